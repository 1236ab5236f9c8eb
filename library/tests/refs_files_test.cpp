#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/discover.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/files.h"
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

TEST(PackedRefs, Grammar) {
    const std::string a = hex('a');
    const std::string b = hex('b');
    const auto parsed =
        files::parse_packed_refs("# pack-refs with: peeled fully-peeled sorted \n"
                                 "^" +
                                 b + "\n" +                   // before any record
                                 a + " refs/heads/main\r\n" + // CR dropped
                                 "# another comment\n\n" + a + " refs/tags/v1\n^" + b + " trailing text\n" +
                                 a + " refs/tags/v2\n^" + hex('g') + "\n" + // bad peel
                                 a.substr(1) + "  refs/heads/short\n" +     // 39 digits
                                 hex('z') + " refs/heads/bad-hex\n" + a + "xrefs/heads/no-blank\n" + "abc\n" +
                                 "ABCDEFABCDEFABCDEFABCDEFABCDEFABCDEFABCD refs/heads/upper");
    ASSERT_TRUE(parsed) << parsed.error().to_string();
    const std::vector<RefRecord> expected = {
        {"refs/heads/main", id('a')},
        {"refs/tags/v1", id('b')},
        {"refs/tags/v2", id('a')},
        {"refs/heads/upper", *ObjectId::from_hex("abcdefabcdefabcdefabcdefabcdefabcdefabcd")}};
    EXPECT_EQ(*parsed, expected);

    EXPECT_TRUE(files::parse_packed_refs(a + " refs/heads/main\n")) << "a file without header";
    EXPECT_EQ(
        error_text(files::parse_packed_refs("# pack-refs with: peeled sorted\n" + a + " refs/heads/main\n")),
        "validate header: Unsupported packed-refs format. Missing 'fully-peeled' header");
    EXPECT_EQ(error_text(files::parse_packed_refs(a + " refs/heads/main\n# pack-refs with: peeled\n")),
              "validate header: Unsupported packed-refs format. Missing 'fully-peeled' header");
    EXPECT_EQ(error_text(files::parse_packed_refs("# pack-refs with: fully-peeled \xff\n"))
                  .rfind("validate header: invalid utf-8", 0),
              0u);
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
    auto loose = files::read_loose_refs(git_dir(), paths, db);
    ASSERT_TRUE(loose) << loose.error().to_string();
    object_db::refs_db::sort_refs_by_name(*loose);
    const std::vector<RefRecord> expected = {
        {"refs/heads/alias", SymbolicTarget{"refs/heads/main"}},
        {"refs/heads/caf\xe9", id('3')},
        {"refs/heads/feature/deep/x", id('2')},
        {"refs/heads/main", id('1')},
        {"refs/remotes/origin/main", *ObjectId::from_hex("abcdefabcdefabcdefabcdefabcdefabcdefabcd")}};
    EXPECT_EQ(*loose, expected);

    put("refs/heads/short", hex('1').substr(1) + "\n");
    EXPECT_EQ(error_text(object_db::refs_db::read_references(paths, db)),
              "read loose refs: parse oid in '" + git_dir() + "/refs/heads/short': OID length must be 40");
    put("refs/heads/short", hex('q'));
    EXPECT_EQ(error_text(object_db::refs_db::read_references(paths, db)),
              "read loose refs: parse oid in '" + git_dir() + "/refs/heads/short': invalid hex value");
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

} // namespace
