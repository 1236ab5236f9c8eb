#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/discover.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/files.h"
#include "object_db/refs_db/packed_refs.h"
#include "object_db/refs_db/refs_db.h"

namespace {

namespace fs = std::filesystem;
using object_db::refs_db::RefRecord;
using object_db::refs_db::RefTarget;
using object_db::refs_db::SymbolicTarget;
namespace files = object_db::refs_db::files;

std::string hex(char digit) {
    return std::string(40, digit);
}

ObjectId id(char digit) {
    return *ObjectId::from_hex(hex(digit));
}

std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

template <typename T> std::string error_text(const Result<T>& result) {
    return result ? std::string("<success>") : result.error().to_string();
}

RepoPath repo_path(const std::string& directory) {
    const auto found = object_db::discover_repository(directory);
    EXPECT_TRUE(found) << found.error().to_string();
    return RepoPath{found->work_dir, found->git_dir, found->worktree_git_dir};
}

class Refs : public tarn::test::GitFixture {
protected:
    Result<std::vector<RefRecord>> read(const std::string& directory) {
        const RepoPath paths = repo_path(directory);
        auto db = object_db::open_object_db(paths);
        if (!db)
            return std::unexpected(std::move(db).error());
        return object_db::refs_db::read_references(paths, *db);
    }

    // What git lists under refs/ in a worktree, tags peeled to the object their chain ends at.
    std::vector<RefRecord> git_refs(const std::string& directory) {
        std::vector<RefRecord> refs;
        for (const std::string& line :
             split(git(directory, {"for-each-ref", "--format=%(refname) %(objectname) %(symref)"}), '\n')) {
            const auto fields = split(line, ' ');
            if (fields.size() > 2 && !fields[2].empty()) {
                refs.push_back({fields[0], SymbolicTarget{fields[2]}});
                continue;
            }
            std::string object = fields[1];
            if (fields[0].starts_with("refs/tags/"))
                object = trim(git(directory, {"rev-parse", "--verify", fields[0] + "^{}"}));
            refs.push_back({fields[0], *ObjectId::from_hex(object)});
        }
        return refs;
    }

    // HEAD as git reads it in a worktree.
    RefTarget git_head(const std::string& directory) {
        const auto symbolic = git_result(directory, {"symbolic-ref", "-q", "HEAD"});
        if (symbolic.exit_code == 0)
            return SymbolicTarget{trim(symbolic.out)};
        return *ObjectId::from_hex(trim(git(directory, {"rev-parse", "HEAD"})));
    }

    void expect_agreement(const std::string& directory) {
        const auto refs = read(directory);
        ASSERT_TRUE(refs) << directory << ": " << refs.error().to_string();
        std::vector<RefRecord> roots;
        std::vector<RefRecord> others;
        for (const auto& ref : *refs)
            (ref.name.starts_with("refs/") ? others : roots).push_back(ref);
        EXPECT_EQ(others, git_refs(directory)) << directory;
        ASSERT_FALSE(roots.empty());
        EXPECT_EQ(refs->front().name.starts_with("refs/"), false) << "root references come first";
        const auto head =
            std::find_if(roots.begin(), roots.end(), [](const RefRecord& r) { return r.name == "HEAD"; });
        ASSERT_NE(head, roots.end()) << directory;
        EXPECT_EQ(head->target, git_head(directory)) << directory;

        // resolve_head agrees with rev-parse.
        const auto resolved = object_db::refs_db::resolve_head(repo_path(directory));
        ASSERT_TRUE(resolved) << resolved.error().to_string();
        ASSERT_TRUE(*resolved);
        EXPECT_EQ((*resolved)->to_hex(), trim(git(directory, {"rev-parse", "HEAD"}))) << directory;
    }
};

TEST_F(Refs, AgreeWithGitInEveryWorktree) {
    const std::string repo = init_repository();
    commit_file("repo", "a", "1", "first");
    git(repo, {"tag", "-a", "v1", "-m", "v1"});
    commit_file("repo", "a", "2", "second");
    git(repo, {"tag", "light"});
    git(repo, {"tag", "-a", "v1-again", "v1", "-m", "a tag of a tag"});
    git(repo, {"tag", "-a", "tree-tag", "HEAD^{tree}", "-m", "a tree"});
    git(repo, {"branch", "feature"});
    git(repo, {"branch", "topic"});
    git(repo, {"update-ref", "refs/remotes/origin/main", "HEAD"});
    git(repo, {"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    git(repo, {"pack-refs", "--all"});
    ASSERT_TRUE(fs::exists(repo + "/.git/packed-refs"));

    // Loose refs that hide packed ones, loose annotated tags, a tag chain, a branch naming a tag object.
    commit_file("repo", "a", "3", "third");
    git(repo, {"branch", "-f", "feature", "HEAD"});
    git(repo, {"tag", "-a", "v2", "-m", "v2"});
    git(repo, {"tag", "-a", "v2-again", "v2", "-m", "again"});
    git(repo, {"update-ref", "refs/keep/names-a-tag", trim(git(repo, {"rev-parse", "v2"}))});
    git(repo, {"symbolic-ref", "refs/heads/alias", "refs/heads/main"});
    write_file(repo + "/a", "dirty");
    git(repo, {"stash", "--quiet"});
    git(repo, {"update-ref", "refs/bisect/good", "HEAD~1"});
    git(repo, {"update-ref", "refs/worktree/main-only", "HEAD"});
    git(repo, {"update-ref", "ORIG_HEAD", "HEAD~1"});

    git(repo, {"worktree", "add", "--quiet", "-b", "wt-branch", root() + "/wt"});
    commit_file("wt", "b", "1", "in the worktree");
    git(path("wt"), {"update-ref", "refs/bisect/bad", "HEAD"});
    git(path("wt"), {"update-ref", "refs/worktree/mine", "HEAD~1"});
    git(repo, {"worktree", "add", "--quiet", "--detach", root() + "/wt2", "HEAD~1"});

    for (const std::string& directory : {repo, path("wt"), path("wt2")})
        expect_agreement(directory);

    const auto main_refs = read(repo);
    ASSERT_TRUE(main_refs);
    const auto feature = std::find_if(main_refs->begin(), main_refs->end(),
                                      [](const RefRecord& r) { return r.name == "refs/heads/feature"; });
    ASSERT_NE(feature, main_refs->end());
    EXPECT_EQ(std::get<ObjectId>(feature->target).to_hex(), trim(git(repo, {"rev-parse", "main"})))
        << "the loose file wins over packed-refs";
    const auto names_tag = std::find_if(main_refs->begin(), main_refs->end(),
                                        [](const RefRecord& r) { return r.name == "refs/keep/names-a-tag"; });
    ASSERT_NE(names_tag, main_refs->end());
    EXPECT_EQ(std::get<ObjectId>(names_tag->target).to_hex(), trim(git(repo, {"rev-parse", "v2"})))
        << "outside refs/tags/ the tag object's id is kept";
    std::vector<std::string> roots;
    for (const auto& ref : *main_refs)
        if (!ref.name.starts_with("refs/"))
            roots.push_back(ref.name);
    EXPECT_EQ(roots, (std::vector<std::string>{"HEAD", "ORIG_HEAD"}));
}

// What git lists for a repository whose files a test wrote by hand: its references under refs/ (tags
// peeled) and the names it leaves out with a warning; nothing when git refuses the repository.
struct GitListing {
    std::vector<RefRecord> refs;
    std::vector<std::string> ignored;
};

class RefListings : public Refs {
protected:
    std::optional<GitListing> git_listing(const std::string& directory) {
        const auto listed =
            git_result(directory, {"for-each-ref", "--format=%(refname) %(objectname) %(symref)"});
        if (listed.exit_code != 0)
            return std::nullopt;
        GitListing listing;
        for (const std::string& line : split(listed.out, '\n')) {
            const auto fields = split(line, ' ');
            if (fields.size() > 2 && !fields[2].empty()) {
                listing.refs.push_back({fields[0], SymbolicTarget{fields[2]}});
                continue;
            }
            std::string object = fields[1];
            if (fields[0].starts_with("refs/tags/"))
                object = trim(git(directory, {"rev-parse", "--verify", fields[0] + "^{}"}));
            listing.refs.push_back({fields[0], *ObjectId::from_hex(object)});
        }
        for (const std::string& line : split(listed.err, '\n')) {
            for (const std::string prefix :
                 {"warning: ignoring ref with broken name ", "warning: ignoring broken ref "})
                if (line.starts_with(prefix))
                    listing.ignored.push_back(line.substr(prefix.size()));
        }
        std::sort(listing.ignored.begin(), listing.ignored.end());
        return listing;
    }

    // The library's listing of the same repository in the same shape.
    std::optional<GitListing> our_listing(const std::string& directory, std::string* error = nullptr) {
        const RepoPath paths = repo_path(directory);
        auto db = object_db::open_object_db(paths);
        if (!db)
            return std::nullopt;
        std::vector<object_db::refs_db::SkippedRef> skipped;
        auto refs = object_db::refs_db::read_references(paths, *db, &skipped);
        if (!refs) {
            if (error)
                *error = refs.error().to_string();
            return std::nullopt;
        }
        GitListing listing;
        for (auto& ref : *refs)
            if (ref.name.starts_with("refs/"))
                listing.refs.push_back(std::move(ref));
        // git shows a control character of a name as "?".
        for (const auto& ref : skipped) {
            std::string name = ref.name;
            for (size_t at = name.find("\\x"); at != std::string::npos; at = name.find("\\x", at + 1))
                if (at + 4 <= name.size() && (name[at + 2] == '0' || name[at + 2] == '1'))
                    name.replace(at, 4, "?");
            listing.ignored.push_back(std::move(name));
        }
        return listing;
    }

    void expect_same_listing(const std::string& directory, const std::string& label) {
        const auto theirs = git_listing(directory);
        std::string error;
        const auto ours = our_listing(directory, &error);
        ASSERT_EQ(ours.has_value(), theirs.has_value()) << label << ": " << error;
        if (!ours)
            return;
        EXPECT_EQ(ours->refs, theirs->refs) << label;
        EXPECT_EQ(ours->ignored, theirs->ignored) << label;
    }
};

// A printable name for a byte string in a test's label.
std::string shown(const std::string& bytes) {
    std::string text;
    for (const char c : bytes)
        text += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                    ? fmt::format("\\x{:02x}", static_cast<unsigned char>(c))
                    : std::string(1, c);
    return text;
}

// Each packed-refs text is read by git and by the library: both list the same references (annotated tags
// peeled, from the peel line or from the object), leave out the same broken names, or both refuse the
// file. The resolution of a branch through the same file (what status does for HEAD) fails exactly when
// the listing fails.
TEST_F(RefListings, PackedRefsAgreeWithGit) {
    const std::string repo = init_repository();
    const std::string c = commit_file("repo", "a", "1", "first");
    git(repo, {"tag", "-a", "v1", "-m", "v1"});
    git(repo, {"tag", "-a", "v1-again", "v1", "-m", "a tag of a tag"});
    const std::string t = trim(git(repo, {"rev-parse", "v1"}));
    const std::string tt = trim(git(repo, {"rev-parse", "v1-again"}));
    git(repo, {"pack-refs", "--all"});
    const std::string written_by_git = read_file("repo/.git/packed-refs");
    std::string upper = c;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string main = c + " refs/heads/main\n";

    const std::vector<std::string> texts = {
        written_by_git,
        // Written by an older git: peel lines for tags only, or no header at all.
        "# pack-refs with: peeled \n" + main + t + " refs/heads/names-a-tag\n" + t + " refs/tags/v1\n^" + c +
            "\n",
        "# pack-refs with: peeled sorted \n" + main + t + " refs/tags/v1\n^" + c + "\n" + tt +
            " refs/tags/v1-again\n^" + c + "\n",
        // "peeled" without "fully-peeled" and annotated tags without their peel lines: git's listing peels
        // them from the objects.
        "# pack-refs with: peeled \n" + main + t + " refs/tags/v1\n" + tt + " refs/tags/v1-again\n",
        "# pack-refs with: peeled sorted \n" + main + t + " refs/heads/names-a-tag\n" + t + " refs/tags/v1\n",
        main + t + " refs/tags/v1\n" + tt + " refs/tags/v1-again\n" + c + " refs/tags/light\n",
        "# pack-refs with: sorted \n" + main + t + " refs/tags/v1\n",
        "# pack-refs with: peeled\xff\n" + main,
        "",
        "# pack-refs with: peeled fully-peeled sorted \n",
        upper + " refs/heads/main\n",
        c + "\trefs/heads/main\n",
        // Names git leaves out with a warning.
        c + " refs/heads/main\r\n" + c + " refs/heads/other\n",
        main + c + " refs/heads/main junk\n",
        main + c + " refs/heads/ma..ster\n" + c + " refs/heads/.hidden\n" + c + " refs/heads/x.lock\n",
        // Damaged files git refuses.
        "garbage\n" + main,
        main + "\n",
        c + " refs/heads/main",
        "# pack-refs with: peeled fully-peeled sorted ",
        main + "^" + c + "\n^" + c + "\n",
        "^" + c + "\n" + main,
        main + "^" + c + " junk\n",
        main + "# pack-refs with: peeled fully-peeled \n",
        "# hello\n" + main,
        "# pack-refs\n" + main,
        c.substr(1) + " refs/heads/short\n" + main,
        c + "  refs/heads/main\n",
        c + " \n",
    };
    for (const std::string& text : texts) {
        write_file("repo/.git/packed-refs", text);
        expect_same_listing(repo, shown(text));

        const auto listed = our_listing(repo);
        const auto resolved = files::resolve_ref(repo + "/.git", repo + "/.git", "refs/heads/main", 5);
        EXPECT_EQ(resolved.has_value(), listed.has_value())
            << "one notion of a damaged file: " << shown(text);
        if (resolved && listed) {
            const auto branch = std::find_if(listed->refs.begin(), listed->refs.end(),
                                             [](const RefRecord& r) { return r.name == "refs/heads/main"; });
            EXPECT_EQ(resolved->has_value(), branch != listed->refs.end()) << shown(text);
            if (resolved->has_value() && branch != listed->refs.end()) {
                EXPECT_EQ(RefTarget{**resolved}, branch->target) << shown(text);
            }
        }
    }
}

TEST(PackedRefs, Records) {
    const std::string a = hex('a');
    const std::string b = hex('b');
    namespace packed = object_db::refs_db::packed_refs;
    const auto parsed =
        packed::parse("# pack-refs with: peeled sorted \n" + a + " refs/heads/main\n" + a +
                      " refs/tags/v1\n^" + b + "\n" + a + " refs/tags/v2\n" + a + " refs/heads/bad..name\n");
    ASSERT_TRUE(parsed) << parsed.error().to_string();
    EXPECT_TRUE(parsed->traits.peeled && parsed->traits.sorted && !parsed->traits.fully_peeled);
    ASSERT_EQ(parsed->refs.size(), 3u);
    EXPECT_EQ(parsed->refs[0].name, "refs/heads/main");
    EXPECT_FALSE(parsed->refs[0].peel_known) << "with 'peeled' only tags are known";
    EXPECT_EQ(parsed->refs[1].peeled, id('b'));
    EXPECT_TRUE(parsed->refs[1].peel_known);
    EXPECT_EQ(parsed->refs[2].peeled, std::nullopt);
    EXPECT_FALSE(parsed->refs[2].peel_known) << "'peeled' alone leaves a tag to be read from its object";
    EXPECT_EQ(parsed->skipped, (std::vector<object_db::refs_db::SkippedRef>{
                                   {"refs/heads/bad..name", "is not a valid reference name"}}));

    const auto fully = packed::parse("# pack-refs with: peeled fully-peeled \n" + a + " refs/heads/main\n");
    ASSERT_TRUE(fully);
    EXPECT_TRUE(fully->refs[0].peel_known);
    const auto none = packed::parse(a + " refs/tags/v1\n");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->refs[0].peel_known) << "without a header nothing is known";

    // Messages quote the line as text, whatever bytes it holds.
    EXPECT_EQ(error_text(packed::parse("bad\xff\x01line\nmore\n")),
              "unexpected line in packed-refs: 'bad\\xff\\x01line'");
    EXPECT_EQ(error_text(packed::parse(a + " refs/heads/main")),
              "unterminated line in packed-refs: '" + a + " refs/heads/main'");
    EXPECT_EQ(error_text(packed::parse(a + " refs/../x\n")),
              "packed reference name is dangerous: 'refs/../x'");
}

TEST(RefNames, FollowGitsRules) {
    using object_db::refs_db::is_safe_ref_name;
    using object_db::refs_db::is_valid_ref_name;
    for (const char* name : {"refs/heads/main", "HEAD", "refs/heads/a.b", "refs/heads/\xc3\xa9", "refs/x@y",
                             "refs/heads/a-b_c", "main"})
        EXPECT_TRUE(is_valid_ref_name(name)) << name;
    for (const char* name : {"",
                             "@",
                             "refs/heads/",
                             "/refs/heads/x",
                             "refs//x",
                             "refs/heads/.x",
                             "refs/heads/x.lock",
                             "refs/heads/a..b",
                             "refs/heads/x.",
                             "refs/heads/a@{b",
                             "refs/heads/a b",
                             "refs/heads/a~",
                             "refs/heads/a^",
                             "refs/heads/a:b",
                             "refs/heads/a?",
                             "refs/heads/a*",
                             "refs/heads/a[",
                             "refs/heads/a\\b",
                             "refs/heads/a\x7f",
                             "refs/heads/a\r"})
        EXPECT_FALSE(is_valid_ref_name(name)) << shown(name);
    for (const char* name : {"refs/heads/a..b", "refs/heads/x\r", "FOO_BAR"})
        EXPECT_TRUE(is_safe_ref_name(name)) << shown(name);
    for (const char* name :
         {"", " refs/heads/x", "refs/", "refs/../x", "refs/a//b", "refs/a/./b", "refs/a/", "foo"})
        EXPECT_FALSE(is_safe_ref_name(name)) << shown(name);
}

// A stray file under refs/, an empty file left by a power cut and one holding garbage do not end the
// listing: git lists the others and names these in a warning, and so does the library.
TEST_F(RefListings, BrokenLooseFilesAreLeftOutAsGitDoes) {
    const std::string repo = init_repository();
    const std::string c = commit_file("repo", "a", "1", "first");
    git(repo, {"tag", "-a", "v1", "-m", "v1"});
    git(repo, {"branch", "packed-too"});
    git(repo, {"pack-refs", "--all"});
    git(repo, {"branch", "loose"});
    const std::vector<std::pair<std::string, std::string>> files = {
        {"notes.txt", "some notes\n"},
        {"empty", ""},
        {"garbage", "garbage\n"},
        {"short", c.substr(1) + "\n"},
        {"null", std::string(40, '0') + "\n"},
        {"lead", "   " + c + "\n"},
        {"a..b", c + "\n"},
        {"sp ace", c + "\n"},
        {"packed-too", "\n"}, // an empty loose file hides the packed record of its name
        {"no-newline", c},
        {"extra", c + " extra text\n"},
        {"crlf", c + "\r\n"},
        {"tab", c + "\t\n"},
        {"upper", c.substr(0, 20) + "ABCDEF" + c.substr(26) + "\n"},
        {"sym", "ref:refs/heads/main\n"},
    };
    for (const auto& [name, content] : files)
        write_file("repo/.git/refs/heads/" + name, content);
    expect_same_listing(repo, "loose files");

    const auto ours = our_listing(repo);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->ignored,
              (std::vector<std::string>{"refs/heads/a..b", "refs/heads/empty", "refs/heads/garbage",
                                        "refs/heads/lead", "refs/heads/notes.txt", "refs/heads/null",
                                        "refs/heads/packed-too", "refs/heads/short", "refs/heads/sp ace"}));
    // HEAD still resolves, as for git.
    EXPECT_EQ(object_db::refs_db::resolve_head(repo_path(repo)).value(), ObjectId::from_hex(c));
}

TEST(RootRefs, NameClasses) {
    for (const char* name :
         {"HEAD", "ORIG_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "AUTO_MERGE", "BISECT_EXPECTED_REV",
          "NOTES_MERGE_PARTIAL", "NOTES_MERGE_REF", "MERGE_AUTOSTASH", "A-B_HEAD"})
        EXPECT_TRUE(object_db::refs_db::is_root_ref(name)) << name;
    for (const char* name : {"", "FETCH_HEAD", "MERGE_HEAD", "head", "Head", "HEAD2", "_HEAD2", "CONFIG",
                             "refs/heads/x", "ORIG_HEAD.lock"})
        EXPECT_FALSE(object_db::refs_db::is_root_ref(name)) << name;
}

class RefFiles : public tarn::test::GitFixture {
protected:
    std::string git_dir() { return path("g"); }
    void put(const std::string& relative, const std::string& content) {
        fs::create_directories(fs::path(git_dir() + "/" + relative).parent_path());
        std::ofstream(git_dir() + "/" + relative, std::ios::binary) << content;
    }
};

TEST_F(RefFiles, RootReferenceFiles) {
    put("HEAD", "ref: refs/heads/main\n");
    put("ORIG_HEAD", hex('1') + "\n");
    put("CHERRY_PICK_HEAD", hex('2') + "\r\nmore");
    put("AUTO_MERGE", hex('3'));
    put("FETCH_HEAD", hex('4') + "\t\tbranch 'main' of x\n");
    put("MERGE_HEAD", hex('5') + "\n");
    put("REVERT_HEAD", "ref:");
    put("BISECT_HEAD", "garbage that is long enough");
    put("lowercase_HEAD", hex('6'));
    put("HEAD1", hex('7'));
    fs::create_directories(git_dir() + "/NOTES_MERGE_REF");
    const auto refs = files::read_root_refs(git_dir());
    ASSERT_TRUE(refs) << refs.error().to_string();
    const std::vector<RefRecord> expected = {{"AUTO_MERGE", id('3')},
                                             {"CHERRY_PICK_HEAD", id('2')},
                                             {"HEAD", SymbolicTarget{"refs/heads/main"}},
                                             {"ORIG_HEAD", id('1')}};
    EXPECT_EQ(*refs, expected);

    fs::remove(git_dir() + "/HEAD");
    fs::create_symlink(git_dir() + "/ORIG_HEAD", git_dir() + "/HEAD");
    const auto with_link = files::read_root_refs(git_dir());
    ASSERT_TRUE(with_link);
    for (const auto& ref : *with_link)
        EXPECT_NE(ref.name, "HEAD") << "a HEAD that is a symbolic link is not listed";
    EXPECT_FALSE(files::read_root_refs(path("missing")));
}

TEST_F(RefFiles, LooseReferenceFiles) {
    put("refs/heads/main", hex('1') + "\n");
    put("refs/heads/feature/deep/x", hex('2') + " \t\n");
    put("refs/heads/alias", "ref: refs/heads/main\n");
    put("refs/heads/x.lock", "junk");
    put("refs/heads/.tmp", "junk");
    put("refs/remotes/origin/main", "ABCDEFABCDEFABCDEFABCDEFABCDEFABCDEFABCD");
    // A name in a legacy encoding is listed with its bytes, as packed-refs lists it.
    put("refs/heads/caf\xe9", hex('3') + "\n");
    const RepoPath paths{path("w"), git_dir(), std::nullopt};
    const ObjectDb db;
    std::vector<object_db::refs_db::SkippedRef> none;
    auto loose = files::read_loose_refs(git_dir(), paths, db, none);
    ASSERT_TRUE(loose) << loose.error().to_string();
    EXPECT_TRUE(none.empty()) << "lock files and hidden files are not references";
    object_db::refs_db::sort_refs_by_name(*loose);
    const std::vector<RefRecord> expected = {
        {"refs/heads/alias", SymbolicTarget{"refs/heads/main"}},
        {"refs/heads/caf\xe9", id('3')},
        {"refs/heads/feature/deep/x", id('2')},
        {"refs/heads/main", id('1')},
        {"refs/remotes/origin/main", *ObjectId::from_hex("abcdefabcdefabcdefabcdefabcdefabcdefabcd")}};
    EXPECT_EQ(*loose, expected);

    // A file that holds no id is left out with its reason; the listing goes on.
    for (const std::string& content : {hex('1').substr(1) + "\n", hex('q'), std::string()}) {
        put("refs/heads/short", content);
        std::vector<object_db::refs_db::SkippedRef> skipped;
        const auto listed = object_db::refs_db::read_references(paths, db, &skipped);
        ASSERT_TRUE(listed) << listed.error().to_string();
        EXPECT_EQ(listed->size(), expected.size());
        EXPECT_EQ(skipped, (std::vector<object_db::refs_db::SkippedRef>{
                               {"refs/heads/short", content.empty() ? "is empty" : "holds no object id"}}));
    }
    fs::remove_all(git_dir() + "/refs");
    EXPECT_EQ(
        error_text(object_db::refs_db::read_references(paths, db))
            .rfind("read loose refs: read files in '" + git_dir() + "/refs': No such file or directory", 0),
        0u);
}

TEST_F(RefFiles, UnreadablePackedRefsIsAnError) {
    put("HEAD", "ref: refs/heads/main\n");
    put("refs/heads/main", hex('1'));
    const RepoPath paths{path("w"), git_dir(), std::nullopt};
    const ObjectDb db;
    ASSERT_TRUE(object_db::refs_db::read_references(paths, db));
    // A symbolic link that points at itself cannot be examined or read.
    fs::create_symlink(git_dir() + "/packed-refs", git_dir() + "/packed-refs");
    EXPECT_EQ(error_text(object_db::refs_db::read_references(paths, db))
                  .rfind("read packed refs: read packed-refs file at '" + git_dir() + "': ", 0),
              0u);
    const auto resolved = files::resolve_ref(git_dir(), git_dir(), "refs/heads/other", 5);
    EXPECT_FALSE(resolved) << "the branch might be in the unreadable packed-refs";
}

TEST_F(RefFiles, HeadFile) {
    put("HEAD", "ref: refs/heads/main\n");
    EXPECT_EQ(*files::read_head_symref(git_dir()), RefTarget{SymbolicTarget{"refs/heads/main"}});
    put("HEAD", hex('A') + "\n");
    EXPECT_EQ(*files::read_head_symref(git_dir()), RefTarget{*ObjectId::from_hex(hex('a'))});
    put("HEAD", "garbage  \n");
    EXPECT_EQ(error_text(files::read_head_symref(git_dir())), "parse ref 'garbage'");
    put("HEAD", "ref: \xff\n");
    EXPECT_EQ(error_text(files::read_head_symref(git_dir())).rfind("invalid utf-8", 0), 0u);
    EXPECT_EQ(error_text(files::read_head_symref(path("none"))), "No such file or directory (os error 2)");
}

TEST_F(RefFiles, ResolvingThroughFilesAndPackedRefs) {
    const std::string worktree = git_dir() + "/worktrees/wt";
    for (int i = 1; i < 5; ++i)
        put("refs/heads/r" + std::to_string(i), "ref: refs/heads/r" + std::to_string(i + 1) + "\n");
    put("refs/heads/r5", hex('5') + "\n");
    put("refs/heads/s5", "ref: refs/heads/r5\n");
    for (int i = 1; i < 5; ++i)
        put("refs/heads/s" + std::to_string(i), "ref: refs/heads/s" + std::to_string(i + 1) + "\n");
    put("packed-refs", "# pack-refs with: peeled fully-peeled sorted \n" + hex('7') + " refs/heads/packed\n" +
                           hex('8') + " refs/tags/annotated\n^" + hex('9') + "\n");
    put("refs/heads/escape", "ref: ../../outside\n");
    put("refs/heads/garbage", "not an id\n");
    put("worktrees/wt/refs/bisect/bad", hex('b'));
    put("refs/bisect/bad", hex('c'));
    put("worktrees/wt/ORIG_HEAD", "ref: refs/heads/r5\n");
    const auto resolve = [&](const std::string& name, const std::string& own = "") {
        const auto result = files::resolve_ref(own.empty() ? git_dir() : own, git_dir(), name, 5);
        if (!result)
            return "error: " + result.error().to_string();
        return *result ? (*result)->to_hex() : std::string("nothing");
    };
    EXPECT_EQ(resolve("refs/heads/r1"), hex('5')) << "five files, the fifth holding the id";
    EXPECT_EQ(resolve("refs/heads/s1"), "nothing") << "the fifth file is still symbolic";
    EXPECT_EQ(resolve("refs/heads/packed"), hex('7'));
    EXPECT_EQ(resolve("refs/tags/annotated"), hex('8')) << "peeled lines are not used";
    EXPECT_EQ(resolve("refs/heads/missing"), "nothing");
    EXPECT_EQ(resolve("refs/heads/escape"), "nothing");
    EXPECT_EQ(resolve("refs/bisect/bad", worktree), hex('b'));
    EXPECT_EQ(resolve("ORIG_HEAD", worktree), hex('5'));
    EXPECT_EQ(resolve("refs/heads/garbage"),
              "error: parse oid in '" + git_dir() + "/refs/heads/garbage': OID length must be 40");
    fs::create_symlink(git_dir() + "/refs/heads/loop", git_dir() + "/refs/heads/loop");
    EXPECT_EQ(
        resolve("refs/heads/loop").rfind("error: read reference file '" + git_dir() + "/refs/heads/loop'", 0),
        0u);

    // resolve_head: detached, symbolic, unborn, broken.
    const RepoPath paths{path("w"), git_dir(), std::nullopt};
    put("HEAD", "ref: refs/heads/r1\n");
    EXPECT_EQ(object_db::refs_db::resolve_head(paths).value(), id('5'));
    put("HEAD", hex('e') + "\n");
    EXPECT_EQ(object_db::refs_db::resolve_head(paths).value(), id('e'));
    put("HEAD", "ref: refs/heads/unborn\n");
    EXPECT_EQ(object_db::refs_db::resolve_head(paths).value(), std::nullopt);
    put("HEAD", "ref: refs/heads/garbage\n");
    EXPECT_FALSE(object_db::refs_db::resolve_head(paths)) << "a corrupt branch is not an unborn one";
    put("HEAD", "junk\n");
    EXPECT_EQ(error_text(object_db::refs_db::resolve_head(paths)),
              "read head in '" + git_dir() + "': parse ref 'junk'");
}

// A tag that cannot be peeled (its object is missing or does not parse) is listed naming the object
// itself, as git lists it, and every other reference is read.
TEST_F(Refs, TagsThatCannotBePeeledAreListedAsTheyStand) {
    const std::string repo = init_repository();
    const std::string commit = commit_file("repo", "a", "1", "first");
    // What the reading gives for the one tag, after checking that the branch is still read.
    const auto tag_target = [&](const std::string& tag) -> std::string {
        auto refs = read(repo);
        if (!refs)
            return "error: " + refs.error().to_string();
        std::string found = "not listed";
        bool branch = false;
        for (const RefRecord& ref : *refs) {
            if (ref.name == "refs/heads/main")
                branch = true;
            if (ref.name == "refs/tags/" + tag)
                if (const auto* id = std::get_if<ObjectId>(&ref.target))
                    found = id->to_hex();
        }
        return branch ? found : "branch lost";
    };

    const std::string missing = hex('d');
    write_file(repo + "/.git/refs/tags/missing", missing + "\n");
    EXPECT_EQ(tag_target("missing"), missing);
    fs::remove(repo + "/.git/refs/tags/missing");

    const auto literal_tag = [&](const std::string& content) {
        return trim(
            tarn::test::run_process({"git", "hash-object", "-t", "tag", "-w", "--literally", "--stdin"}, repo,
                                    git_environment(), content)
                .out);
    };
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"no-type", "object " + commit + "\nbogus x\n"},
             {"bad-kind", "object " + commit + "\ntype blob2\ntag x\n"},
             {"no-object", "tree " + commit + "\ntype commit\n"}}) {
        const std::string tag = literal_tag(content);
        write_file(repo + "/.git/refs/tags/" + name, tag + "\n");
        EXPECT_EQ(tag_target(name), tag) << name;
        fs::remove(repo + "/.git/refs/tags/" + name);
    }
}

// Tags whose objects lie in a pack are peeled from one batch read of the pack; each ends where git's own
// peeling ends it, whether the tag is a loose file or a packed-refs record without its peel line: an
// annotated tag, a tag of a tag, tags of a tree and of a blob, a light tag, a tag whose object was left
// loose beside the pack, and tags whose objects do not parse, which name the tag object itself.
TEST_F(Refs, TagsInAPackArePeeledAsGitPeelsThem) {
    const std::string repo = init_repository();
    const std::string commit = commit_file("repo", "a", "1", "first");
    git(repo, {"tag", "-a", "annotated", "-m", "annotated"});
    git(repo, {"tag", "-a", "of-a-tag", "annotated", "-m", "a tag of a tag"});
    git(repo, {"tag", "-a", "of-that", "of-a-tag", "-m", "a tag of a tag of a tag"});
    git(repo, {"tag", "-a", "of-a-tree", "HEAD^{tree}", "-m", "a tree"});
    git(repo, {"tag", "-a", "of-a-blob", "HEAD:a", "-m", "a blob"});
    git(repo, {"tag", "light"});
    const auto literal_tag = [&](const std::string& content) {
        return trim(
            tarn::test::run_process({"git", "hash-object", "-t", "tag", "-w", "--literally", "--stdin"}, repo,
                                    git_environment(), content)
                .out);
    };
    std::map<std::string, std::string> broken;
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"no-type", "object " + commit + "\nbogus x\n"},
             {"bad-kind", "object " + commit + "\ntype blob2\ntag x\n"},
             {"no-object", "tree " + commit + "\ntype commit\n"}}) {
        broken[name] = literal_tag(content);
        write_file(repo + "/.git/refs/tags/" + name, broken[name] + "\n");
    }
    // Every object into one pack as it stands (git's repack refuses the broken tags), then one more tag
    // whose object stays loose.
    std::string objects;
    for (const auto& entry : fs::recursive_directory_iterator(repo + "/.git/objects")) {
        const std::string file = entry.path().string();
        const std::string folder = entry.path().parent_path().filename().string();
        if (entry.is_regular_file() && folder.size() == 2 && folder != "pa" && folder != "in")
            objects += folder + entry.path().filename().string() + "\n";
    }
    tarn::test::run_process({"git", "pack-objects", "-q", ".git/objects/pack/pack"}, repo, git_environment(),
                            objects);
    git(repo, {"prune-packed"});
    git(repo, {"tag", "-a", "loose", "-m", "its object is loose"});

    const auto expected = [&](const std::string& name) {
        if (broken.contains(name))
            return broken[name];
        return trim(git(repo, {"rev-parse", "--verify", "refs/tags/" + name + "^{}"}));
    };
    const auto tags_read = [&] {
        std::map<std::string, std::string> tags;
        const auto refs = read(repo);
        EXPECT_TRUE(refs) << refs.error().to_string();
        if (refs)
            for (const RefRecord& ref : *refs)
                if (ref.name.starts_with("refs/tags/"))
                    tags[ref.name.substr(10)] = std::get<ObjectId>(ref.target).to_hex();
        return tags;
    };
    const std::vector<std::string> names = {"annotated", "of-a-tag", "of-that",  "of-a-tree", "of-a-blob",
                                            "light",     "no-type",  "bad-kind", "no-object", "loose"};
    ASSERT_NE(git(repo, {"count-objects", "-v"}).find("in-pack: 1"), std::string::npos);
    const auto loose_tags = tags_read();
    ASSERT_EQ(loose_tags.size(), names.size());
    for (const std::string& name : names)
        EXPECT_EQ(loose_tags.at(name), expected(name)) << "loose file refs/tags/" << name;

    // The same tags as packed-refs records without peel lines, which the objects peel; the broken ones
    // name their tag objects there too, and hide no other reference.
    std::string packed = "# pack-refs with: sorted \n";
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        packed += trim(read_file(repo + "/.git/refs/tags/" + name)) + " refs/tags/" + name + "\n";
        fs::remove(repo + "/.git/refs/tags/" + name);
    }
    write_file(repo + "/.git/packed-refs", packed);
    const auto packed_tags = tags_read();
    ASSERT_EQ(packed_tags.size(), sorted.size());
    for (const std::string& name : sorted)
        EXPECT_EQ(packed_tags.at(name), expected(name)) << "packed-refs record refs/tags/" << name;
}

} // namespace
