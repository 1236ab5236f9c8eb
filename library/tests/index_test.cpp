/*
 * Checks the index reader from two sides. Tests built on IndexTest drive a real git in a scratch
 * repository, read the resulting index through open_index and compare it entry by entry with git's
 * own listing. The IndexParse and Ewah tests instead assemble files byte by byte with
 * IndexBuilder, tree_node and the ewah helpers, reaching layouts and faults git does not write,
 * and compare exact error texts. A parsed index can refer into the bytes it was read from, so the
 * hand-made files are held in variables that outlive the index under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include <fmt/format.h>

#include "GitFixture.h"
#include "object_db/index/ewah.h"
#include "object_db/index/index.h"
#include "object_db/index/split_index.h"

namespace {

namespace idx = object_db::index;

// One entry as git ls-files --stage --debug prints it.
struct GitEntry {
    uint32_t mode = 0;
    std::string oid;
    int stage = 0;
    std::string path;
    uint32_t ctime_s = 0, ctime_ns = 0, mtime_s = 0, mtime_ns = 0;
    uint32_t dev = 0, ino = 0, uid = 0, gid = 0, size = 0;
    // The flag word as git holds it in memory, wider than the 16 bits stored on disk. The extended
    // flags of an entry sit 16 bits higher here, so the on-disk skip-worktree bit 0x4000 shows up
    // as bit 30.
    uint32_t flags = 0;
};

// Lines that start without a space open a new entry, and the indented lines after them fill in the
// newest one. The output therefore has to begin with an entry line, or back() would be called on
// an empty vector. Without -z git quotes unusual names, so the paths compared this way need to be
// plain ones.
std::vector<GitEntry> parse_ls_files_debug(const std::string& output) {
    std::vector<GitEntry> entries;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            GitEntry entry;
            // The path is cut off at the tab before the rest is split on white space, so a path
            // that contains spaces stays whole.
            const size_t tab = line.find('\t');
            entry.path = line.substr(tab + 1);
            std::istringstream head(line.substr(0, tab));
            std::string mode;
            head >> mode >> entry.oid >> entry.stage;
            // git prints the mode in octal, so base 8 turns "100644" into the number 0100644, the
            // form the index stores.
            entry.mode = static_cast<uint32_t>(std::stoul(mode, nullptr, 8));
            entries.push_back(entry);
            continue;
        }
        GitEntry& entry = entries.back();
        unsigned a = 0, b = 0;
        // sscanf stops at the first literal that does not match, so a result of 2 means both the
        // label and the two numbers were found. The labels differ, hence at most one branch takes
        // a line, and a line that fits none of them is passed over.
        if (std::sscanf(line.c_str(), "  ctime: %u:%u", &a, &b) == 2) {
            entry.ctime_s = a, entry.ctime_ns = b;
        } else if (std::sscanf(line.c_str(), "  mtime: %u:%u", &a, &b) == 2) {
            entry.mtime_s = a, entry.mtime_ns = b;
        } else if (std::sscanf(line.c_str(), "  dev: %u\tino: %u", &a, &b) == 2) {
            entry.dev = a, entry.ino = b;
        } else if (std::sscanf(line.c_str(), "  uid: %u\tgid: %u", &a, &b) == 2) {
            entry.uid = a, entry.gid = b;
        } else if (std::sscanf(line.c_str(), "  size: %u\tflags: %x", &a, &b) == 2) {
            entry.size = a, entry.flags = b;
        }
    }
    return entries;
}

// Holds one fresh repository per test. Tests change it through git and files, then read it back
// with open(), which looks at the disk anew on every call.
class IndexTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
    }

    // A failed read is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The caller then gets an empty index and runs on, so its own checks usually
    // fail as well.
    idx::Index open() {
        auto index = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt});
        EXPECT_TRUE(index.has_value()) << (index ? "" : index.error().to_string());
        return index ? std::move(*index) : idx::Index{};
    }

    // Every field of every entry agrees with git's own listing.
    void expect_agrees_with_git(const idx::Index& index, std::vector<std::string> extra_args = {}) {
        // The listing is taken at the moment of the call, so the index passed in must have been
        // read after the last git command that changed the file. extra_args go behind the fixed
        // options; the sparse test uses them for --sparse.
        std::vector<std::string> args = {"ls-files", "--stage", "--debug"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        const auto expected = parse_ls_files_debug(git(repo_, args));
        // Stops here on a different count, because the loop below uses positions from git's list
        // to index ours. Entries are matched by position, so the order is checked along with the
        // contents.
        ASSERT_EQ(index.entries.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const idx::IndexEntry& ours = index.entries[i];
            const GitEntry& theirs = expected[i];
            SCOPED_TRACE(theirs.path);
            EXPECT_EQ(idx::entry_path(index, ours), theirs.path);
            EXPECT_EQ(ours.mode, theirs.mode);
            EXPECT_EQ(ours.oid.to_hex(), theirs.oid);
            EXPECT_EQ(ours.stage, theirs.stage);
            // The stage is checked twice, against the printed column and against bits 12 and 13 of
            // the flags: a flag word of 0x3000 shifted down by 12 gives stage 3.
            EXPECT_EQ(ours.stage, (theirs.flags >> 12) & 3);
            EXPECT_EQ(ours.ctime.seconds, theirs.ctime_s);
            EXPECT_EQ(ours.ctime.nanoseconds, theirs.ctime_ns);
            EXPECT_EQ(ours.mtime.seconds, theirs.mtime_s);
            EXPECT_EQ(ours.mtime.nanoseconds, theirs.mtime_ns);
            EXPECT_EQ(ours.dev, theirs.dev);
            EXPECT_EQ(ours.ino, theirs.ino);
            EXPECT_EQ(ours.uid, theirs.uid);
            EXPECT_EQ(ours.gid, theirs.gid);
            EXPECT_EQ(ours.size, theirs.size);
            EXPECT_EQ(ours.assume_valid, (theirs.flags & 0x8000) != 0);
            // Bits 30 and 29 are the on-disk extended flags 0x4000 and 0x2000 moved up by 16.
            // Entries without extended flags have both bits clear, so these two checks hold for
            // version 2 files too.
            EXPECT_EQ(ours.skip_worktree, (theirs.flags & (1u << 30)) != 0);
            EXPECT_EQ(ours.intent_to_add, (theirs.flags & (1u << 29)) != 0);
        }
    }

    // Searches the raw bytes of the index, paths included, so a signature looked for here must not
    // also occur in a file name of the test.
    bool file_contains(const std::string& needle) {
        return read_file(repo_ + "/.git/index").find(needle) != std::string::npos;
    }

    // Files of every kind, a gitlink, an assume-unchanged entry and a three-stage conflict.
    void make_varied_index() {
        commit_file(repo_, "conflict.txt", "base\n", "base");
        git(repo_, {"checkout", "-q", "-b", "side"});
        commit_file(repo_, "conflict.txt", "side\n", "side");
        git(repo_, {"checkout", "-q", "main"});
        commit_file(repo_, "conflict.txt", "main\n", "main");
        // The merge has to fail, since the conflict is what puts stages 1, 2 and 3 of conflict.txt
        // into the index.
        ASSERT_NE(git_result(repo_, {"merge", "-q", "side"}).exit_code, 0) << "the merge must conflict";
        write_file(repo_ + "/src/lib/deep/file.c", "int x;\n");
        write_file(repo_ + "/src/lib/other.c", "int y;\n");
        write_file(repo_ + "/tool.sh", "#!/bin/sh\n");
        // The execute bit must be set before the add, so that git can record mode 100755 next to
        // the ordinary 100644.
        std::filesystem::permissions(repo_ + "/tool.sh", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        std::filesystem::create_symlink("src/lib/other.c", repo_ + "/link");
        write_file(repo_ + "/assumed.txt", "a\n");
        // The paths are named one by one. Adding everything would also stage conflict.txt and so
        // replace its three stages with a single merged entry.
        git(repo_, {"add", "--", "src", "tool.sh", "link", "assumed.txt"});
        // With --cacheinfo git records the gitlink from the given mode and id alone, so neither a
        // submodule nor the commit with that id has to exist.
        git(repo_, {"update-index", "--add", "--cacheinfo",
                    "160000,1111111111111111111111111111111111111111,vendor/sub"});
        // Flags an entry that is already in the index, so it has to follow the add.
        git(repo_, {"update-index", "--assume-unchanged", "assumed.txt"});
    }

    std::string repo_;
};

TEST_F(IndexTest, Version2AgreesWithGit) {
    make_varied_index();
    git(repo_, {"update-index", "--index-version", "2"});
    const idx::Index index = open();
    EXPECT_EQ(index.version, 2u);
    EXPECT_TRUE(index.path_bytes.empty()) << "paths stay in the mapping";
    EXPECT_NE(index.mtime_seconds, 0u);
    expect_agrees_with_git(index);
    // The lookup gives the first entry of a path, which for a conflicted one is its lowest stage.
    // Stage 3 thus lies two places further on, and the bound is checked for that place before
    // anything is read.
    const size_t conflict = idx::find_path_position(index.entries, index, "conflict.txt");
    ASSERT_LT(conflict + 2, index.entries.size());
    EXPECT_EQ(index.entries[conflict].stage, 1);
    EXPECT_EQ(index.entries[conflict + 2].stage, 3);
}

TEST_F(IndexTest, Version3WithSkipWorktreeAndIntentToAddAgreesWithGit) {
    make_varied_index();
    git(repo_, {"update-index", "--index-version", "3"});
    // Version 3 differs from 2 by the extended flags, and git falls back to writing 2 when no
    // entry has one. The skip-worktree and intent-to-add flags set here are what keeps the file at
    // version 3.
    git(repo_, {"update-index", "--skip-worktree", "tool.sh"});
    write_file(repo_ + "/new.txt", "n\n");
    git(repo_, {"add", "-N", "new.txt"});
    const idx::Index index = open();
    EXPECT_EQ(index.version, 3u);
    expect_agrees_with_git(index);
    // Indexes straight with the position found. For an absent path that would be the place where
    // it belongs, possibly one past the end, so this is for paths known to be in the index.
    const auto flagged = [&](std::string_view path) {
        return index.entries[idx::find_path_position(index.entries, index, path)];
    };
    EXPECT_TRUE(flagged("tool.sh").skip_worktree);
    EXPECT_TRUE(flagged("new.txt").intent_to_add);
    EXPECT_TRUE(flagged("assumed.txt").assume_valid);
}

TEST_F(IndexTest, Version4PathCompressionAgreesWithGit) {
    make_varied_index();
    git(repo_, {"update-index", "--index-version", "4"});
    // Puts extended flags into a version 4 file as well, so that an entry with two more bytes
    // ahead of its compressed path is read among entries without them.
    git(repo_, {"update-index", "--skip-worktree", "src/lib/other.c"});
    const idx::Index index = open();
    EXPECT_EQ(index.version, 4u);
    // A version 4 entry stores just the part of its path that differs from the one before. The
    // whole path appears nowhere in the file and has to be put together in path_bytes, whereas
    // version 2 leaves that buffer empty.
    EXPECT_FALSE(index.path_bytes.empty());
    expect_agrees_with_git(index);
}

// With its paths moved out of the file's mapping and the mapping's pages given back, an index of every
// version (and one merged from a split index) still agrees with git entry by entry, and lookups by path
// still find them.
TEST_F(IndexTest, PathsMovedIntoTheBufferAgreeWithGit) {
    make_varied_index();
    const std::vector<std::vector<std::string>> rewrites = {
        {"update-index", "--index-version", "2"},
        {"update-index", "--index-version", "3", "--skip-worktree", "tool.sh"},
        {"update-index", "--index-version", "4"},
        {"update-index", "--index-version", "2", "--split-index"},
    };
    // The rewrites build on one another in the same repository: the skip-worktree flag set in the
    // second round is still there in the third and fourth.
    for (const std::vector<std::string>& rewrite : rewrites) {
        // Labels the round with the version and, if there is one, the option after it, as in "2
        // --split-index".
        SCOPED_TRACE(rewrite[2] + (rewrite.size() > 3 ? " " + rewrite[3] : ""));
        git(repo_, rewrite);
        idx::Index index = open();
        const size_t entries = index.entries.size();
        // The paths are moved first and the pages given back second, so that everything compared
        // from here on takes its paths from the buffer. The entry count was noted before, to show
        // that the move neither drops nor adds an entry.
        idx::move_paths_into_buffer(index);
        idx::release_mapped_pages(index);
        EXPECT_TRUE(index.paths_in_buffer);
        ASSERT_EQ(index.entries.size(), entries);
        expect_agrees_with_git(index);
        // After the move a lookup has to read paths from the buffer as well. The bound is checked
        // first because the position of a missing path can be the size of the list.
        const size_t deep = idx::find_path_position(index.entries, index, "src/lib/deep/file.c");
        ASSERT_LT(deep, index.entries.size());
        EXPECT_EQ(idx::entry_path(index, index.entries[deep]), "src/lib/deep/file.c");
        EXPECT_TRUE(idx::has_entries_under(index, "src/lib"));
        EXPECT_TRUE(idx::is_gitlink_at(index, "vendor/sub"));
    }
}

TEST_F(IndexTest, CacheTreeGivesTreeIdsAndInvalidatedSubtrees) {
    commit_file(repo_, "src/a/x.c", "x\n", "one");
    commit_file(repo_, "src/b/y.c", "y\n", "two");
    commit_file(repo_, "top.txt", "t\n", "three");
    idx::Index index = open();
    ASSERT_TRUE(index.cache_tree.has_value());
    const idx::CacheTree& tree = *index.cache_tree;
    // The root counts the files below it at any depth: src/a/x.c, src/b/y.c and top.txt make 3.
    // Its children are directories alone, which is why top.txt does not appear among them.
    EXPECT_EQ(tree.entry_count, 3);
    ASSERT_TRUE(tree.oid);
    // git ends its output with a newline, so one is added to our id before comparing.
    EXPECT_EQ(tree.oid->to_hex() + "\n", git(repo_, {"rev-parse", "HEAD^{tree}"}));
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(idx::cache_tree_name(tree, tree.children[0]), "src");
    EXPECT_EQ(tree.children[0].oid->to_hex() + "\n", git(repo_, {"rev-parse", "HEAD:src"}));
    ASSERT_EQ(tree.children[0].children.size(), 2u);
    EXPECT_EQ(idx::cache_tree_name(tree, tree.children[0].children[1]), "b");

    // Staging src/b/y.c makes git drop the ids of each directory above it: the root, src and
    // src/b. src/a has no changed file and keeps its count of 1.
    write_file(repo_ + "/src/b/y.c", "changed\n");
    git(repo_, {"add", "src/b/y.c"});
    // Assigning to index replaces the cache tree that the reference tree was bound to, so from
    // here on the nodes are reached through index again.
    index = open();
    ASSERT_TRUE(index.cache_tree.has_value());
    EXPECT_LT(index.cache_tree->entry_count, 0);
    EXPECT_FALSE(index.cache_tree->oid.has_value());
    const idx::CacheTreeNode& src = index.cache_tree->children[0];
    EXPECT_LT(src.entry_count, 0);
    EXPECT_EQ(src.children[0].entry_count, 1) << "src/a is still valid";
}

// The cache of trees found from the end of the index file alone is the one reading the whole file gives:
// with every subtree valid, with some invalidated, behind an untracked-cache extension, behind resolve-undo
// records so many that the cache of trees lies well before the file's last 16 KiB, and none where the file
// has none; the end of a file cut inside the extension gives none.
TEST_F(IndexTest, CacheTreePeekedFromTheFileEndIsTheOneTheIndexHolds) {
    const RepoPath paths{repo_, repo_ + "/.git", std::nullopt};
    // Every node's path and entry count, parents first.
    auto nodes = [](const std::optional<idx::CacheTree>& tree) {
        std::vector<std::pair<std::string, int64_t>> out;
        if (!tree)
            return out;
        out.emplace_back("", tree->entry_count);
        // A lambda has no name to call itself by, so it receives itself as the first argument. A
        // directory deep inside t is listed as "/t/deep", right after "/t".
        auto add = [&](auto& self, const std::vector<idx::CacheTreeNode>& children,
                       const std::string& dir) -> void {
            for (const idx::CacheTreeNode& node : children) {
                const std::string path = dir + "/" + std::string(idx::cache_tree_name(*tree, node));
                out.emplace_back(path, node.entry_count);
                self(self, node.children, path);
            }
        };
        add(add, tree->children, "");
        return out;
    };
    // Each case writes its files, then runs its git commands.
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::vector<std::string>> commands;
        bool has_tree;
        // At least how far from the file's end the cache of trees begins.
        size_t tree_from_end = 0;
        // Run before the files are written.
        std::function<void()> prepare;
    };
    // 300 files changed on two branches, merged with a conflict in each and every conflict resolved.
    auto resolve_conflicts = [&] {
        auto write_all = [&](const std::string& content) {
            for (int file = 0; file < 300; ++file)
                write_file(repo_ + fmt::format("/conflict/f{:03}.txt", file), content);
        };
        write_all("base\n");
        git(repo_, {"add", "conflict"});
        git(repo_, {"commit", "-q", "-m", "base"});
        git(repo_, {"checkout", "-q", "-b", "side"});
        write_all("side\n");
        git(repo_, {"commit", "-q", "-a", "-m", "side"});
        git(repo_, {"checkout", "-q", "main"});
        write_all("main\n");
        git(repo_, {"commit", "-q", "-a", "-m", "main"});
        EXPECT_NE(git_result(repo_, {"merge", "-q", "side"}).exit_code, 0);
        // Writing new content and adding it settles all the conflicts. No commit follows here, so
        // the directories involved have no valid tree id until the write-tree command of the case
        // runs.
        write_all("merged\n");
        git(repo_, {"add", "conflict"});
    };
    // "staged only" has no cache of trees, as nothing has been committed yet. The path t/TREE puts
    // the signature's four letters among the entries on purpose, and write-tree in the last case
    // fills in the tree ids again without a commit. Cases that leave out the last two members get
    // a distance of 0 and an empty prepare.
    const std::vector<Case> cases = {
        {"staged only", {"t/a.sh"}, {{"add", "t"}}, false},
        {"committed",
         {"t/b.sh", "t/TREE", "t/deep/c.sh", "Documentation/d.txt", "top.c"},
         {{"add", "."}, {"commit", "-q", "-m", "c"}},
         true},
        {"invalidated", {"t/deep/e.sh"}, {{"add", "t"}}, true},
        {"untracked cache",
         {},
         {{"config", "core.untrackedCache", "true"},
          {"update-index", "--untracked-cache"},
          {"status", "--porcelain"}},
         true},
        {"behind resolve-undo records", {}, {{"write-tree"}}, true, size_t(16) << 10, resolve_conflicts},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.prepare)
            test.prepare();
        for (const std::string& file : test.files)
            write_file(repo_ + "/" + file, "TREE\n");
        for (const std::vector<std::string>& command : test.commands)
            git(repo_, command);
        const idx::Index index = open();
        ASSERT_EQ(index.cache_tree.has_value(), test.has_tree);
        // Compares the tree found from the end with the one from the full read. In the case
        // without a tree both sides are empty lists, and the checks below, which need the
        // extension's position, are skipped.
        EXPECT_EQ(nodes(idx::peek_cache_tree(paths)), nodes(index.cache_tree));
        if (!test.has_tree)
            continue;
        const std::string file = read_file(repo_ + "/.git/index");
        // Searches backwards because the path t/TREE holds the same letters, and entries come
        // before extensions in the file.
        const size_t tree_at = file.rfind("TREE");
        ASSERT_NE(tree_at, std::string::npos);
        EXPECT_GE(file.size() - tree_at, test.tree_from_end);
        // A tail that starts exactly at the signature gives the whole tree. Started one byte later
        // it begins with "REE", has no complete extension left, and yields nothing. The temporary
        // string lives to the end of the statement, by which time nodes has copied the names.
        EXPECT_EQ(nodes(idx::cache_tree_from_tail(file.substr(tree_at))), nodes(index.cache_tree));
        EXPECT_FALSE(idx::cache_tree_from_tail(file.substr(tree_at + 1)));
    }
}

TEST_F(IndexTest, OptionalExtensionsWrittenByGitAreSkipped) {
    commit_file(repo_, "c.txt", "base\n", "base");
    git(repo_, {"checkout", "-q", "-b", "side"});
    commit_file(repo_, "c.txt", "side\n", "side");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "c.txt", "main\n", "main");
    git_result(repo_, {"merge", "-q", "side"});
    // Resolving the conflict is what makes git write the REUC extension, so the merge above has to
    // come first.
    write_file(repo_ + "/c.txt", "resolved\n");
    git(repo_, {"add", "c.txt"});
    git(repo_, {"config", "core.untrackedCache", "true"});
    // The settings take effect when git next writes the index, so they have to stand before the
    // update-index and status commands below.
    git(repo_, {"config", "index.recordEndOfIndexEntries", "true"});
    git(repo_, {"config", "index.recordOffsetTable", "true"});
    git(repo_, {"config", "index.threads", "2"});
    write_file(repo_ + "/untracked.txt", "u\n");
    git(repo_, {"update-index", "--untracked-cache"});
    git(repo_, {"status", "--porcelain"});
    // Makes sure the extensions are really in the file. Without this check the comparison would
    // also pass on an index that has nothing to skip.
    for (const char* signature : {"REUC", "UNTR", "EOIE"})
        ASSERT_TRUE(file_contains(signature)) << signature << " was not written";
    const idx::Index index = open();
    expect_agrees_with_git(index);
}

TEST_F(IndexTest, SparseIndexIsNoted) {
    commit_file(repo_, "src/a.c", "a\n", "one");
    commit_file(repo_, "other/b.c", "b\n", "two");
    // With src as the one chosen directory, git stores other/ as a single directory entry in place
    // of other/b.c.
    git(repo_, {"sparse-checkout", "init", "--cone", "--sparse-index"});
    git(repo_, {"sparse-checkout", "set", "src"});
    const idx::Index index = open();
    EXPECT_TRUE(index.sparse);
    // Without --sparse git would expand the directory entry into its files, and its listing would
    // no longer match what is in the file.
    expect_agrees_with_git(index, {"--sparse"});
}

// A split index is read with its shared index: the entries equal git's listing after replacements (staged
// edits), deletions and additions, and after git folds it back into one file.
TEST_F(IndexTest, SplitIndexAgreesWithGit) {
    for (int i = 0; i < 12; ++i)
        write_file(repo_ + fmt::format("/f{:02}.txt", i), fmt::format("{}\n", i));
    git(repo_, {"add", "-A"});
    git(repo_, {"commit", "-q", "-m", "files"});
    // At 100 percent git does not write a new shared index however much changes, so the edits
    // below stay in the split part. The comparison of the shared paths further down relies on
    // this.
    git(repo_, {"config", "splitIndex.maxPercentChange", "100"});
    git(repo_, {"update-index", "--split-index"});
    expect_agrees_with_git(open());
    const std::string shared = git(repo_, {"rev-parse", "--shared-index-path"});
    ASSERT_FALSE(shared.empty()) << "the index is split";

    // f03 and f07 become replacements, while a-first.txt and new.txt sort before and after all the
    // shared entries, so additions are merged at both ends. Of the two deletions, f05 lies in the
    // middle and f11 is the last shared entry.
    write_file(repo_ + "/f03.txt", "changed\n");
    write_file(repo_ + "/f07.txt", "changed too\n");
    write_file(repo_ + "/new.txt", "new\n");
    write_file(repo_ + "/a-first.txt", "sorts first\n");
    git(repo_, {"add", "f03.txt", "f07.txt", "new.txt", "a-first.txt"});
    git(repo_, {"rm", "-q", "--cached", "f05.txt", "f11.txt"});
    EXPECT_EQ(git(repo_, {"rev-parse", "--shared-index-path"}), shared) << "the shared index stays";
    expect_agrees_with_git(open());

    // Folds everything back into one file, so that the last comparison reads an index without a
    // link to a shared one.
    git(repo_, {"update-index", "--no-split-index"});
    expect_agrees_with_git(open());
}

// What a listener hears while an index is read: the count to expect, then batches in file order, each left
// where it lies.
class RecordingListener final : public idx::ParseListener {
public:
    void expect(size_t entries) override {
        EXPECT_TRUE(batches.empty()) << "told what to expect after the first batch";
        expected.push_back(entries);
    }
    // Paths are resolved from the path_bytes handed to the call, because the index that will own
    // them has not been returned yet.
    void parsed(const idx::IndexEntry* entries, size_t count, std::string_view path_bytes) override {
        batches.push_back({entries, count});
        for (size_t i = 0; i < count; ++i)
            paths.emplace_back(idx::entry_path(path_bytes, entries[i]));
    }
    void discard() override { ++discards; }

    std::vector<std::pair<const idx::IndexEntry*, size_t>> batches;
    std::vector<std::string> paths;
    // A list and not a single number, so that being told twice what to expect would show up in the
    // comparison.
    std::vector<size_t> expected;
    int discards = 0;
};

// Every entry is handed on once, in order, where the index returned keeps it, as many as the listener was
// told to expect; batches of versions 2 and 3 end where a folder's entries end unless a folder has too many
// for one batch.
TEST_F(IndexTest, ListenerHearsEveryEntryWhereTheIndexKeepsIt) {
    // Gives folders of 3, 10, 17, 24, 150, 38, 45, 52 and 59 files, which with top.txt makes 399
    // entries. Folder d4 is more than twice the 64 entries the check below goes by, so it has to
    // be split, while the others can stay whole.
    for (int folder = 0; folder < 9; ++folder)
        for (int file = 0; file < (folder == 4 ? 150 : 7 * folder + 3); ++file)
            write_file(repo_ + fmt::format("/d{}/f{:03}.txt", folder, file), "x\n");
    write_file(repo_ + "/top.txt", "t\n");
    git(repo_, {"add", "-A"});
    for (const char* version : {"2", "3", "4"}) {
        SCOPED_TRACE(version);
        git(repo_, {"update-index", "--index-version", version});
        RecordingListener listener;
        auto read = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt}, &listener);
        ASSERT_TRUE(read.has_value()) << read.error().to_string();
        const idx::Index& index = *read;
        EXPECT_EQ(listener.discards, 0);
        std::vector<std::string> paths;
        for (const idx::IndexEntry& entry : index.entries)
            paths.emplace_back(idx::entry_path(index, entry));
        EXPECT_EQ(listener.paths, paths);
        size_t next = 0;
        for (const auto& [entries, count] : listener.batches) {
            // Equal addresses show that the entries are not copied or moved after they were handed
            // on, and that the batches follow each other without gap or overlap. The reader must
            // therefore not let its entry list reallocate once the first batch is out.
            EXPECT_EQ(entries, index.entries.data() + next);
            // A batch of fewer than 64 entries that is not the last must end with its folder.
            // Batches of 64 or more may stop inside one, as in d4, and version 4 is left out.
            if (std::string(version) != "4" && next + count < index.entries.size() && count < 64) {
                // For d0/f002.txt this gives "d0". A path without a slash is returned whole,
                // because substr takes npos as the full length, so top.txt counts as a folder of
                // its own.
                const auto folder = [&](size_t i) {
                    const std::string& path = paths[i];
                    return path.substr(0, path.rfind('/'));
                };
                EXPECT_NE(folder(next + count - 1), folder(next + count)) << "batch ends inside a folder";
            }
            next += count;
        }
        EXPECT_EQ(next, index.entries.size());
        EXPECT_EQ(listener.expected, std::vector<size_t>{index.entries.size()});
        // Versions 2 and 3 must arrive in several batches. For version 4 there may be no more than
        // one, and since the counts add up to the whole index, that one holds everything.
        EXPECT_EQ(listener.batches.size() > 1, std::string(version) != "4");
    }
}

// The entries handed on from a file that turns out split or malformed are discarded, before they go.
TEST_F(IndexTest, ListenerHearsOfEntriesThatGo) {
    for (int i = 0; i < 300; ++i)
        write_file(repo_ + fmt::format("/f{:03}.txt", i), "x\n");
    git(repo_, {"add", "-A"});
    git(repo_, {"commit", "-q", "-m", "files"});
    const std::string index_path = repo_ + "/.git/index";
    const std::string whole = read_file(index_path);
    {
        RecordingListener listener;
        // An entry named like f000.txt takes 72 bytes, so half the file ends near the 150th of 300
        // entries. Enough is parsed for batches to go out before the read fails.
        write_file(index_path, whole.substr(0, whole.size() / 2));
        EXPECT_FALSE(idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt}, &listener).has_value());
        EXPECT_FALSE(listener.batches.empty());
        EXPECT_EQ(listener.discards, 1);
    }
    // The whole file has to be back before git is asked to split it.
    write_file(index_path, whole);
    git(repo_, {"update-index", "--split-index"});
    // Staging one change gives the split file an entry of its own. That entry is handed on and
    // then discarded, because the merged list with the shared index takes its place, though the
    // read succeeds.
    write_file(repo_ + "/f050.txt", "changed\n");
    git(repo_, {"add", "f050.txt"});
    RecordingListener listener;
    auto split = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt}, &listener);
    ASSERT_TRUE(split.has_value()) << split.error().to_string();
    EXPECT_EQ(split->entries.size(), 300u);
    EXPECT_EQ(listener.discards, 1);
}

TEST_F(IndexTest, SplitIndexNeedsItsSharedIndex) {
    commit_file(repo_, "a.txt", "a\n", "one");
    git(repo_, {"update-index", "--split-index"});
    std::string shared = repo_ + "/" + git(repo_, {"rev-parse", "--shared-index-path"});
    // Drops the newline at the end of git's output; otherwise the path would name no file.
    shared.pop_back();
    const std::string kept = read_file(shared);
    std::filesystem::remove(shared);
    auto missing = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt});
    ASSERT_FALSE(missing.has_value());
    // rfind with position 0 tests for a prefix. The text after it is left open, as it comes from
    // the system's error.
    EXPECT_EQ(
        missing.error().to_string().rfind("read shared index '" + shared + "': failed to open index", 0), 0u)
        << missing.error().to_string();

    // Another file under the name: its checksum is not the id the link names.
    const std::string other = read_file(repo_ + "/.git/index");
    // The file put in place is a well-formed index, so it is the comparison of ids that has to
    // refuse it.
    write_file(shared, other);
    auto wrong = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt});
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().to_string().rfind("broken index, expect ", 0), 0u) << wrong.error().to_string();
    write_file(shared, kept);
    // With the right file back the same call works, which ties both failures to the shared file
    // and not to the split index.
    EXPECT_TRUE(idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt}));
}

TEST_F(IndexTest, MissingIndexIsEmptyButAnUnreadableOneIsAnError) {
    // A new repository has no index file until something is staged. The result is a version 2
    // index with nothing behind it: no storage and no cache tree.
    const idx::Index empty = open();
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.version, 2u);
    EXPECT_FALSE(empty.storage);
    EXPECT_FALSE(empty.cache_tree);

    // A directory can be opened for reading but not mapped, so the error comes one step later than
    // for a file that cannot be opened.
    std::filesystem::create_directory(repo_ + "/.git/index");
    auto directory = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt});
    ASSERT_FALSE(directory.has_value()) << "an empty index would make every file look deleted";
    EXPECT_EQ(directory.error().messages().front(), "failed to mmap index");

    std::filesystem::remove(repo_ + "/.git/index");
    // The target is relative to the link's own folder, so the link points at itself and opening it
    // fails with a loop error. That is not the same as a missing file and must not give an empty
    // index.
    std::filesystem::create_symlink("index", repo_ + "/.git/index");
    auto loop = idx::open_index(RepoPath{repo_, repo_ + "/.git", std::nullopt});
    ASSERT_FALSE(loop.has_value());
    EXPECT_EQ(loop.error().to_string().rfind("failed to open index: ", 0), 0u);
}

TEST_F(IndexTest, LinkedWorktreeReadsItsOwnIndex) {
    commit_file(repo_, "a.txt", "a\n", "one");
    git(repo_, {"worktree", "add", "-q", "-b", "topic", path("wt")});
    write_file(path("wt/only-here.txt"), "w\n");
    git(path("wt"), {"add", "only-here.txt"});
    // The third member names the worktree's private directory, and that is where the index is
    // taken from. The worktree has a.txt from its checkout plus only-here.txt, which makes two
    // entries, while the main index keeps its one.
    auto index = idx::open_index(RepoPath{path("wt"), repo_ + "/.git", repo_ + "/.git/worktrees/wt"});
    ASSERT_TRUE(index);
    EXPECT_EQ(index->entries.size(), 2u);
    EXPECT_EQ(open().entries.size(), 1u);
}

TEST_F(IndexTest, PathLookups) {
    git(repo_,
        {"update-index", "--add", "--cacheinfo", "100644,e69de29bb2d1d6434b8b29ae775ad8c2e48c5391,src"});
    git(repo_,
        {"update-index", "--add", "--cacheinfo", "100644,e69de29bb2d1d6434b8b29ae775ad8c2e48c5391,srcx/a"});
    idx::Index index = open();
    EXPECT_FALSE(idx::has_entries_under(index, "src")) << "only the file src and srcx/a";
    // The file src has to go first, as git refuses an entry src/a beside a file called src.
    git(repo_, {"update-index", "--force-remove", "src"});
    git(repo_,
        {"update-index", "--add", "--cacheinfo", "100644,e69de29bb2d1d6434b8b29ae775ad8c2e48c5391,src/a"});
    index = open();
    EXPECT_TRUE(idx::has_entries_under(index, "src"));
    // The index now holds src/a and srcx/a, and a lookup gives the first position whose path is
    // not less than the one asked for. "src/" lands on 0, "src/b" falls between the two and gives
    // 1, and "zzz" gives 2, the size. Callers thus have to compare the path themselves to know
    // whether it was found.
    EXPECT_EQ(idx::find_path_position(index.entries, index, "src/a"), 0u);
    EXPECT_EQ(idx::find_path_position(index.entries, index, "src/"), 0u);
    EXPECT_EQ(idx::find_path_position(index.entries, index, "src/b"), 1u);
    EXPECT_EQ(idx::find_path_position(index.entries, index, "srcx/a"), 1u);
    EXPECT_EQ(idx::find_path_position(index.entries, index, "zzz"), index.entries.size());

    // A conflicted submodule: stages 1 to 3 only.
    const std::string stages = "160000 1111111111111111111111111111111111111111 1\tmod\n"
                               "160000 2222222222222222222222222222222222222222 2\tmod\n"
                               "160000 3333333333333333333333333333333333333333 3\tmod\n";
    const auto output =
        tarn::test::run_process({"git", "update-index", "--index-info"}, repo_, git_environment(), stages);
    ASSERT_EQ(output.exit_code, 0) << output.err;
    index = open();
    EXPECT_TRUE(idx::is_gitlink_at(index, "mod"));
    // Looking up "src" leads to src/a and "mo" leads to mod, so the answer needs a comparison of
    // the whole path and not of its beginning.
    EXPECT_FALSE(idx::is_gitlink_at(index, "src"));
    EXPECT_FALSE(idx::is_gitlink_at(index, "mo"));
}

// Hand-made index files for what git never writes.
class IndexBuilder {
public:
    // Writes the 12-byte header, so the first entry starts at offset 12, the offset seen in many
    // of the expected messages.
    explicit IndexBuilder(uint32_t version, uint32_t count) {
        bytes_ = "DIRC";
        be32(version);
        be32(count);
    }

    // flags_high supplies the top flag bits, extended adds the second flag word, and name_length
    // overrides the length field without changing the name itself. Left alone, the field holds the
    // true length, capped at 0xFFF.
    IndexBuilder& entry(std::string_view path, uint16_t flags_high = 0, std::optional<uint16_t> extended = {},
                        std::optional<uint16_t> name_length = {}, uint32_t mode = 0100644) {
        const size_t start = bytes_.size();
        fixed(flags_high, extended, name_length.value_or(std::min<size_t>(path.size(), 0xFFF)), mode);
        bytes_ += path;
        const size_t nul = bytes_.size();
        // Pads the entry to a multiple of 8 bytes counted from its start, with 1 to 8 NULs. The
        // name "a" ends at 63 and gives 64 bytes with one NUL, while "ab" ends at 64 and gives 72
        // with eight.
        const size_t padded = start + ((nul - start) / 8) * 8 + 8;
        bytes_.append(padded - nul, '\0');
        return *this;
    }

    // The strip count is passed in its encoded bytes, so multi-byte encodings can be written out.
    // name_length is the length of the finished path and not of the suffix: "d" placed on top of
    // "a/b/" has 5. Version 4 entries end with one NUL and have no padding.
    IndexBuilder& v4_entry(std::string_view strip_varint, std::string_view suffix, uint16_t name_length) {
        fixed(0, std::nullopt, name_length, 0100644);
        bytes_ += strip_varint;
        bytes_ += suffix;
        bytes_ += '\0';
        return *this;
    }

    IndexBuilder& extension(std::string_view signature, std::string_view data) {
        bytes_ += signature;
        be32(static_cast<uint32_t>(data.size()));
        bytes_ += data;
        return *this;
    }

    IndexBuilder& raw(std::string_view data) {
        bytes_ += data;
        return *this;
    }

    // Appends 20 fixed bytes where the checksum belongs. Passing false leaves the file ending at
    // the last byte written, so that a cut falls exactly where a case wants it.
    std::string finish(bool checksum = true) const {
        return checksum ? bytes_ + std::string(20, '\x5A') : bytes_;
    }

private:
    void be32(uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_ += static_cast<char>((value >> shift) & 0xFF);
    }
    void be16(uint16_t value) {
        bytes_ += static_cast<char>(value >> 8);
        bytes_ += static_cast<char>(value & 0xFF);
    }
    // The fixed part is 62 bytes: ten numbers of 4 bytes, a 20-byte id and 2 bytes of flags. With
    // extended flags it is 64, so the name starts two bytes later.
    void fixed(uint16_t flags_high, std::optional<uint16_t> extended, size_t name_length, uint32_t mode) {
        for (int i = 0; i < 6; ++i)
            be32(static_cast<uint32_t>(i + 1)); // ctime, mtime, dev, ino
        be32(mode);
        be32(7); // uid
        be32(8); // gid
        be32(9); // size
        bytes_.append(20, '\x11');
        // Giving extended flags also sets bit 0x4000, which tells the reader that two more bytes
        // follow. entry("b", 0x2000, 0x4000) stores 0x6001 here: stage 2, extended, length 1.
        be16(static_cast<uint16_t>(flags_high | (extended ? 0x4000 : 0) | (name_length & 0xFFF)));
        if (extended)
            be16(*extended);
    }

    std::string bytes_;
};

// If the parse succeeds, the failure is recorded and an empty text returned, so the caller's
// comparison against a message fails too.
std::string parse_error(const std::string& bytes) {
    auto index = idx::parse_index(bytes, 0);
    EXPECT_FALSE(index.has_value());
    return index ? std::string() : index.error().to_string();
}

// Copies the paths, so the result may outlive the index and its bytes.
std::vector<std::string> paths_of(const idx::Index& index) {
    std::vector<std::string> paths;
    for (const auto& entry : index.entries)
        paths.emplace_back(idx::entry_path(index, entry));
    return paths;
}

TEST(IndexParse, MalformedFilesGiveTheirErrors) {
    // The header promises two entries but one follows. It takes 64 bytes, so the second would
    // start at 76, which is the offset the message has to name.
    std::string truncated = IndexBuilder(2, 2).entry("a").finish(false);
    struct Case {
        std::string bytes;
        std::string expected;
    };
    std::string bad_v2 = IndexBuilder(2, 1).entry("abc").finish();
    bad_v2[12 + 62 + 3] = 'x'; // the NUL after the name
    // The length field claims 200 bytes, so the end of the name would be at 274 in a file of 104
    // bytes. The reader must check the bound before it looks for the NUL there.
    std::string past_end = IndexBuilder(2, 1).entry("abc", 0, std::nullopt, 200).finish();
    // A length field of 0xFFF makes the reader search for the NUL. Cutting the file right after
    // "ab" removes the padding, and the 'z' bytes that follow contain no NUL either.
    std::string unterminated = IndexBuilder(2, 1).entry("ab", 0, std::nullopt, 0xFFF).finish(false);
    unterminated.resize(12 + 62 + 2);
    unterminated += std::string(20, 'z');
    // The smallest file is 32 bytes, header plus checksum, so 31 is refused. Literals with a NUL
    // inside carry an explicit length, or they would end there. A signature that starts with a
    // lower-case letter is mandatory, hence the error for the unknown one, whose invalid byte is
    // shown as the replacement character. The count of 0xFFFFFFFF has to fail at the first entry,
    // at offset 12.
    const Case cases[] = {
        {"", "index file too small"},
        {IndexBuilder(2, 0).finish().substr(0, 31), "index file too small"},
        {"DIRX" + IndexBuilder(2, 0).finish().substr(4), "invalid index signature"},
        {IndexBuilder(1, 0).finish(), "unsupported index version 1"},
        {IndexBuilder(5, 0).finish(), "unsupported index version 5"},
        {truncated + std::string(20, 'z'), fmt::format("unexpected end of index at offset {}", 12 + 64)},
        {IndexBuilder(3, 1).raw(std::string(60, '\0') + std::string("\x40\x00", 2)).finish(false),
         "unexpected end of index reading extended flags"},
        {bad_v2, "name of length 3 at offset 12 is not NUL-terminated"},
        {past_end, "name of length 200 at offset 12 is not NUL-terminated"},
        {unterminated, "unterminated path in index entry"},
        {IndexBuilder(4, 1).v4_entry("\x01", "a", 1).finish(),
         "v4 strip length 1 exceeds previous path length 0"},
        {IndexBuilder(4, 2).v4_entry(std::string_view("\x00", 1), "abc", 3).v4_entry("\x04", "d", 1).finish(),
         "v4 strip length 4 exceeds previous path length 3"},
        {IndexBuilder(4, 1).v4_entry(std::string_view("\x00", 1), "abcde", 3).finish(),
         "name length mismatch: flags say 3, actual 5"},
        {IndexBuilder(4, 1).raw(std::string(62, '\0')).finish(false),
         "unexpected end of index reading v4 path at offset 12"},
        {IndexBuilder(4, 1).raw(std::string(62, '\0') + "\x80").finish(false),
         "unexpected end of index reading v4 path at offset 12"},
        {IndexBuilder(4, 1).raw(std::string(62, '\0') + std::string(1, '\0') + "abc").finish(false),
         "unterminated path in v4 index entry"},
        {IndexBuilder(2, 1).entry("a").extension("link", std::string(19, '\0')).finish(),
         "corrupt link extension (too short)"},
        {IndexBuilder(2, 0).extension("l\xFFnk", "").finish(),
         "unsupported mandatory index extension 'l\xEF\xBF\xBDnk'"},
        {IndexBuilder(2, 0xFFFFFFFF).finish(), "unexpected end of index at offset 12"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(parse_error(bytes), expected) << expected;
}

TEST(IndexParse, EntryLayouts) {
    // An empty index of exactly 32 bytes; a bad checksum is not checked.
    // The parsed index refers into its bytes, so each file is kept in a local.
    const std::string empty_bytes = IndexBuilder(2, 0).finish();
    auto empty = idx::parse_index(empty_bytes, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());

    // Version 2 ignores the extended bit: the name starts at 62.
    const std::string v2_bytes =
        IndexBuilder(2, 1).raw(std::string(60, '\0') + "\x40\x03" + "abc" + std::string(3, '\0')).finish();
    // The flags are 0x4003, the extended bit with length 3. If the bit were obeyed in version 2,
    // the name would be taken from offset 64 of the entry, where just the "c" is left.
    auto v2 = idx::parse_index(v2_bytes, 0);
    ASSERT_TRUE(v2) << v2.error().to_string();
    EXPECT_EQ(paths_of(*v2), std::vector<std::string>{"abc"});

    // A long name (length field 0xFFF) is found by its NUL, and the next entry follows the padding.
    const std::string long_name(5000, 'n');
    // 5000 does not fit in 12 bits, so the field is capped at 0xFFF, or 4095. Taken as the real
    // length it would cut the name short and put the next entry in the wrong place; with its
    // padding the first entry takes 5064 bytes.
    const std::string long_bytes = IndexBuilder(2, 2).entry(long_name).entry("z").finish();
    auto long_index = idx::parse_index(long_bytes, 0);
    ASSERT_TRUE(long_index) << long_index.error().to_string();
    EXPECT_EQ(paths_of(*long_index), (std::vector<std::string>{long_name, "z"}));

    // Version 3 extended flags and the stage bits.
    const std::string v3_bytes = IndexBuilder(3, 3)
                                     .entry("a", 0x8000)
                                     .entry("b", 0x2000, 0x4000)
                                     .entry("c", 0x3000, 0x2000 | 0x1000)
                                     .finish();
    auto v3 = idx::parse_index(v3_bytes, 0);
    ASSERT_TRUE(v3) << v3.error().to_string();
    EXPECT_TRUE(v3->entries[0].assume_valid);
    EXPECT_EQ(v3->entries[1].stage, 2);
    EXPECT_TRUE(v3->entries[1].skip_worktree);
    EXPECT_FALSE(v3->entries[1].intent_to_add);
    EXPECT_EQ(v3->entries[2].stage, 3);
    EXPECT_TRUE(v3->entries[2].intent_to_add);
    EXPECT_EQ(v3->entries[2].uid, 7u);

    // Version 4: 'a/b/c' then strip 1 and "d" gives 'a/b/d'; a two-byte varint strips 128.
    const std::string long_prefix(200, 'p');
    // The third entry strips all 5 bytes of "a/b/d" before adding its 200. The fourth strips by a
    // varint in which each further byte adds one before shifting: 0x80 0x00 gives (0 + 1) * 128 +
    // 0 = 128, leaving 72 bytes of the 200, and "q" makes 73.
    const std::string v4_bytes = IndexBuilder(4, 4)
                                     .v4_entry(std::string_view("\x00", 1), "a/b/c", 5)
                                     .v4_entry("\x01", "d", 5)
                                     .v4_entry("\x05", long_prefix, 200)
                                     .v4_entry(std::string_view("\x80\x00", 2), "q", 73)
                                     .finish();
    auto v4 = idx::parse_index(v4_bytes, 0);
    ASSERT_TRUE(v4) << v4.error().to_string();
    EXPECT_EQ(paths_of(*v4),
              (std::vector<std::string>{"a/b/c", "a/b/d", long_prefix, std::string(72, 'p') + "q"}));
}

// One record of the cache of trees: name, NUL, count, space, number of subtrees, newline, then the
// id if there is one. The count is passed as text so that cases can put in something that is no
// number. A negative count marks an invalid directory, which has no id.
std::string tree_node(std::string_view name, std::string_view count, int subtrees, bool with_oid) {
    std::string node(name);
    node += '\0';
    node += count;
    node += ' ';
    node += std::to_string(subtrees);
    node += '\n';
    if (with_oid)
        node.append(20, '\x22');
    return node;
}

TEST(IndexParse, CacheTreeShapes) {
    // Records are laid out parents first, and each takes as many of the following subtrees as it
    // announces. zeta announces none, so alpha is the root's second child, and inner belongs to
    // alpha.
    const std::string unsorted = tree_node("", "3", 2, true) + tree_node("zeta", "1", 0, true) +
                                 tree_node("alpha", "-1", 1, false) + tree_node("inner", "1", 0, true);
    const std::string bytes = IndexBuilder(2, 0).extension("TREE", unsorted).finish();
    auto index = idx::parse_index(bytes, 0);
    ASSERT_TRUE(index && index->cache_tree);
    const idx::CacheTree& tree = *index->cache_tree;
    ASSERT_EQ(tree.children.size(), 2u);
    EXPECT_EQ(idx::cache_tree_name(tree, tree.children[0]), "alpha") << "children come back sorted";
    EXPECT_FALSE(tree.children[0].oid.has_value());
    EXPECT_EQ(tree.children[0].entry_count, -1);
    EXPECT_EQ(idx::cache_tree_name(tree, tree.children[0].children[0]), "inner");
    EXPECT_EQ(idx::cache_tree_name(tree, tree.children[1]), "zeta");

    const std::string malformed[] = {
        tree_node("", "3", 1, true),                    // a child is missing
        tree_node("", "x", 0, false),                   // no digit
        tree_node("", "99999999999999999999", 0, true), // overflow
        tree_node("", "1", 0, false),                   // the id is cut off
        tree_node("", "-1", 1000000, false),            // more children than the data can hold
        std::string("\0-1 -1\n", 7),                    // a negative subtree count
    };
    for (const std::string& data : malformed) {
        // The file also has an ordinary entry, to show that a cache tree that cannot be read is
        // dropped without losing the entries.
        const std::string file = IndexBuilder(2, 1).entry("a").extension("TREE", data).finish();
        auto parsed = idx::parse_index(file, 0);
        ASSERT_TRUE(parsed) << "a bad cache tree never fails the read";
        EXPECT_FALSE(parsed->cache_tree.has_value());
        EXPECT_EQ(parsed->entries.size(), 1u);
    }

    // Hostile nesting: within the depth limit it parses, beyond it the cache tree is dropped, no crash.
    const auto nested = [](int depth) {
        std::string data = tree_node("", "-1", 1, false);
        for (int i = 0; i < depth; ++i)
            data += tree_node("d", "-1", i + 1 < depth ? 1 : 0, false);
        return data;
    };
    const std::string deep_bytes = IndexBuilder(2, 0).extension("TREE", nested(2048)).finish();
    auto deep_ok = idx::parse_index(deep_bytes, 0);
    ASSERT_TRUE(deep_ok);
    EXPECT_TRUE(deep_ok->cache_tree.has_value());
    const std::string too_deep_bytes = IndexBuilder(2, 0).extension("TREE", nested(2049)).finish();
    auto too_deep = idx::parse_index(too_deep_bytes, 0);
    ASSERT_TRUE(too_deep);
    EXPECT_FALSE(too_deep->cache_tree.has_value());
}

// Writes the lowest given number of bytes, highest first, and drops whatever lies above them; with
// 4 bytes the shifts are 24, 16, 8 and 0.
void append_be(std::string& out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// An EWAH bitmap as git writes it: here one marker word followed by literal words holding the bits.
std::string ewah_bits(const std::vector<unsigned>& bits) {
    const size_t words = bits.empty() ? 0 : bits.back() / 64 + 1;
    std::vector<uint64_t> literals(words, 0);
    for (const unsigned bit : bits)
        literals[bit / 64] |= uint64_t(1) << (bit % 64);
    std::string out;
    append_be(out, words * 64, 4);
    append_be(out, words + 1, 4);
    // In a marker word bit 0 is the value of the run, the next 32 bits are its length in words,
    // and the literal count starts at bit 33. This one has no run and just counts the literals.
    // The final field of the bitmap gives the position of the last marker, here word 0.
    append_be(out, uint64_t(words) << 33, 8);
    for (const uint64_t literal : literals)
        append_be(out, literal, 8);
    append_be(out, 0, 4);
    return out;
}

// A run of ones: one marker word whose run covers run_words words.
std::string ewah_run_of_ones(uint32_t run_words) {
    std::string out;
    append_be(out, uint64_t(run_words) * 64, 4);
    append_be(out, 1, 4);
    append_be(out, 1 | (uint64_t(run_words) << 1), 8);
    append_be(out, 0, 4);
    return out;
}

TEST(Ewah, RunsAndLiteralWords) {
    namespace ewah = object_db::index::ewah;
    const auto literal = ewah::read_bitmap(ewah_bits({0, 5, 63, 64, 130}), 200);
    ASSERT_TRUE(literal) << literal.error().to_string();
    EXPECT_EQ(literal->set_bits, (std::vector<uint32_t>{0, 5, 63, 64, 130}));
    // The reader reports how many bytes it used, since in a split index a second bitmap follows
    // directly after the first.
    EXPECT_EQ(literal->size_in_bytes, ewah_bits({0, 5, 63, 64, 130}).size());

    // A run of zeros, a run of ones and a literal word after them.
    std::string mixed;
    append_be(mixed, 256, 4);
    append_be(mixed, 3, 4);
    append_be(mixed, 2 << 1, 8);                             // two words of zeros, no literal
    append_be(mixed, 1 | (1 << 1) | (uint64_t(1) << 33), 8); // one word of ones, one literal
    // The runs cover bits 0 to 127 with zeros and 128 to 191 with ones, so this word begins at bit
    // 192. Its lowest and highest bits are set, which gives 192 and 255.
    append_be(mixed, 0x8000000000000001ull, 8);
    append_be(mixed, 1, 4);
    // The bytes of "tail" must not be taken for part of the bitmap; size_in_bytes is compared with
    // the length without them.
    const auto runs = ewah::read_bitmap(mixed + "tail", 256);
    ASSERT_TRUE(runs) << runs.error().to_string();
    std::vector<uint32_t> expected;
    for (uint32_t bit = 128; bit < 192; ++bit)
        expected.push_back(bit);
    expected.push_back(192);
    expected.push_back(255);
    EXPECT_EQ(runs->set_bits, expected);
    EXPECT_EQ(runs->size_in_bytes, mixed.size());

    // The limit is exclusive: with 10 allowed, bit 9 is the highest. For the long run the message
    // names its last bit, 4294967295 * 64 - 1, which needs 64-bit arithmetic.
    EXPECT_EQ(ewah::read_bitmap(ewah_bits({10}), 10).error().to_string(), "ewah bitmap sets bit 10 of 10");
    EXPECT_EQ(ewah::read_bitmap(ewah_run_of_ones(0xFFFFFFFF), 100).error().to_string(),
              "ewah bitmap sets bit 274877906879 of 100")
        << "a huge run is refused without enumerating it";
    EXPECT_EQ(ewah::read_bitmap("\0\0\0", 10).error().to_string(), "corrupt ewah bitmap: eof before length");
    // The whole bitmap has 28 bytes. Cutting at 12 ends inside the marker word, and cutting at 24
    // keeps both words but loses the last field, so each cut must give its own message.
    EXPECT_EQ(ewah::read_bitmap(ewah_bits({1}).substr(0, 12), 10).error().to_string(),
              "corrupt ewah bitmap: eof in data");
    EXPECT_EQ(ewah::read_bitmap(ewah_bits({1}).substr(0, 24), 10).error().to_string(),
              "corrupt ewah bitmap: eof before rlw");
    std::string overlong;
    append_be(overlong, 64, 4);
    append_be(overlong, 1, 4);
    // The marker promises three literal words although the word count of 1 covers the marker
    // alone.
    append_be(overlong, uint64_t(3) << 33, 8);
    append_be(overlong, 0, 4);
    EXPECT_EQ(ewah::read_bitmap(overlong, 10).error().to_string(),
              "corrupt ewah bitmap: literal words past the end");
}

// Split indexes made by hand for what git never writes: each bitmap fault has its message.
TEST(IndexParse, SplitIndexMerging) {
    const std::string shared_bytes = IndexBuilder(2, 4).entry("a").entry("b").entry("c").entry("d").finish();
    const auto shared = idx::parse_index(shared_bytes, 0);
    ASSERT_TRUE(shared) << shared.error().to_string();
    // The same 20 bytes that finish() puts at the end of the shared file, so the link names that
    // file's checksum.
    const std::string id(20, '\x5A');
    // The link extension holds the id, then the bitmap of deleted positions, then the bitmap of
    // replaced ones. Positions refer to the shared index, where a, b, c and d are 0 to 3.
    const auto split = [&](IndexBuilder builder, const std::string& bitmaps) {
        return builder.extension("link", id + bitmaps).finish();
    };
    // Runs the two steps of reading a split index by hand, and either step can return its error.
    // The returned index may still refer to bytes, so the caller has to keep them.
    const auto merged = [&](const std::string& bytes) -> Result<idx::Index> {
        BT_ASSIGN_OR_RETURN(idx::Index index, idx::parse_index(bytes, 0));
        if (!index.link)
            return std::unexpected(Error("no link"));
        BT_TRY(idx::merge_shared_index(index, *index.link, *shared));
        return index;
    };

    // b replaced (by an entry with mode 100755), c deleted, "bb" and "e" added.
    const std::string bytes =
        split(IndexBuilder(2, 3).entry("", 0, std::nullopt, std::nullopt, 0100755).entry("bb").entry("e"),
              ewah_bits({2}) + ewah_bits({1}));
    const auto index = merged(bytes);
    ASSERT_TRUE(index) << index.error().to_string();
    EXPECT_EQ(paths_of(*index), (std::vector<std::string>{"a", "b", "bb", "d", "e"}));
    EXPECT_EQ(index->entries[1].mode, 0100755u);
    EXPECT_EQ(index->entries[0].mode, 0100644u);

    // An added merged entry replaces every stage of its path; an added stage replaces only its own.
    const std::string staged_bytes =
        IndexBuilder(2, 3).entry("a", 0x1000).entry("a", 0x2000).entry("b").finish();
    const auto staged_shared = idx::parse_index(staged_bytes, 0);
    ASSERT_TRUE(staged_shared);
    // Both bitmaps are empty, so nothing is deleted or replaced by position. The two stages of a
    // disappear solely because the added entry has stage 0.
    const std::string resolved_bytes = split(IndexBuilder(2, 1).entry("a"), ewah_bits({}) + ewah_bits({}));
    auto resolved = idx::parse_index(resolved_bytes, 0);
    ASSERT_TRUE(resolved);
    ASSERT_TRUE(idx::merge_shared_index(*resolved, *resolved->link, *staged_shared));
    EXPECT_EQ(paths_of(*resolved), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(resolved->entries[0].stage, 0);

    struct Case {
        std::string bytes;
        std::string error;
    };
    // The bitmaps may use bits 0 to 3, as the shared index has four entries. Deleting 4 is one too
    // far, and a full word of ones is reported by its last bit, 63. Each replaced position needs
    // exactly one nameless entry at the front: two positions with one entry fail, as do one
    // position with two nameless entries and a replacement that has a name.
    const Case cases[] = {
        {split(IndexBuilder(2, 1).entry(""), ewah_bits({}) + ewah_bits({0, 1})),
         "too many replacements (2 vs 1)"},
        {split(IndexBuilder(2, 1).entry("named"), ewah_bits({}) + ewah_bits({0})),
         "corrupt link extension, entry 0 should have zero length name"},
        {split(IndexBuilder(2, 1).entry(""), ewah_bits({0}) + ewah_bits({0})),
         "entry 0 is marked as both replaced and deleted"},
        {split(IndexBuilder(2, 2).entry("").entry(""), ewah_bits({}) + ewah_bits({0})),
         "corrupt link extension, entry 1 should have a name"},
        {split(IndexBuilder(2, 0), ewah_bits({4}) + ewah_bits({})),
         "corrupt delete bitmap in link extension: ewah bitmap sets bit 4 of 4"},
        {split(IndexBuilder(2, 0), ewah_bits({}) + ewah_run_of_ones(1)),
         "corrupt replace bitmap in link extension: ewah bitmap sets bit 63 of 4"},
        {split(IndexBuilder(2, 0), ewah_bits({}) + ewah_bits({}) + "x"),
         "garbage at the end of link extension"},
        {split(IndexBuilder(2, 0), ewah_bits({})), "corrupt replace bitmap in link extension: "
                                                   "corrupt ewah bitmap: eof before length"},
    };
    for (const auto& [case_bytes, error] : cases) {
        const auto result = merged(case_bytes);
        // Gives an unexpected success a text of its own, so it fails the comparison and is easy to
        // recognise in the output.
        EXPECT_EQ(result ? std::string("<success>") : result.error().to_string(), error);
    }
}

TEST(IndexParse, ExtensionScan) {
    // The contents of the skipped extensions are junk on purpose, as they must not be interpreted.
    // sdir is different: it starts with a lower-case letter, carries no data, and its mere
    // presence marks the index as sparse.
    const std::string skipped_bytes = IndexBuilder(2, 1)
                                          .entry("a")
                                          .extension("REUC", "junk")
                                          .extension("sdir", "")
                                          .extension("UNTR", "x")
                                          .extension("FSMN", "token")
                                          .extension("IEOT", "offsets")
                                          .extension("EOIE", std::string(24, '\0'))
                                          .finish();
    auto skipped = idx::parse_index(skipped_bytes, 0);
    ASSERT_TRUE(skipped) << skipped.error().to_string();
    EXPECT_TRUE(skipped->sparse);
    EXPECT_FALSE(skipped->cache_tree);

    // An extension whose size runs past the data ends the scan quietly.
    const std::string oversized_bytes = IndexBuilder(2, 1).entry("a").raw("TREE\x7F\xFF\xFF\xFF").finish();
    auto oversized = idx::parse_index(oversized_bytes, 0);
    ASSERT_TRUE(oversized);
    EXPECT_FALSE(oversized->cache_tree);
}

TEST(IndexParse, ReadsAFileAndReleasesItOnError) {
    const std::string dir = ::testing::TempDir();
    // The process id in the name keeps test runs that go on at the same time from using each
    // other's file.
    const std::string path = dir + "/tarn-index-test-" + std::to_string(::getpid());
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read.
        std::ofstream out(path, std::ios::binary);
        out << IndexBuilder(2, 1).entry("hello").finish();
    }
    auto index = idx::read_index(path);
    ASSERT_TRUE(index) << index.error().to_string();
    EXPECT_TRUE(index->storage);
    EXPECT_EQ(paths_of(*index), std::vector<std::string>{"hello"});
    // What the paths refer to must go along with the index when it is moved, and must not depend
    // on the address of the old object.
    const idx::Index moved = std::move(*index);
    EXPECT_EQ(paths_of(moved), std::vector<std::string>{"hello"}) << "paths survive a move";
    { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
    // The file has been emptied by now, after the last use of moved, whose paths may lie in that
    // same file. An empty file has to give the same message as empty bytes given to the parser.
    EXPECT_EQ(idx::read_index(path).error().to_string(), "index file too small");
    std::filesystem::remove(path);
    // Reading a path directly reports a missing file as an error; the empty index for a missing
    // file comes from open_index.
    EXPECT_EQ(idx::read_index(path).error().to_string(),
              "failed to open index: No such file or directory (os error 2)");
}

} // namespace
