// Staged changes: the tree against the index, with the cache tree's shortcuts and the early exit.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/diff_index.h"
#include "object_db/index/index.h"
#include "tree_fixture.h"

namespace tarn::test {
namespace {

using object_db::FileChange;

// "A", "D" or "M", a tab and the path, a line for each change, as `git diff --cached --name-status` says.
std::string name_status(const std::vector<FileChange>& changes) {
    std::string lines;
    for (const FileChange& change : changes) {
        if (change.get_if<FileChange::Added>())
            lines += "A\t" + change.path() + "\n";
        else if (change.get_if<FileChange::Deleted>())
            lines += "D\t" + change.path() + "\n";
        else
            lines += "M\t" + change.path() + "\n";
    }
    return lines;
}

class DiffIndexTest : public GitFixture {
protected:
    std::string repo;
    RepoPath paths;
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        paths = RepoPath{repo, repo + "/.git", std::nullopt};
        for (int i = 0; i < 300; ++i)
            write_file(fmt::format("repo/d{}/f{}.txt", i % 7, i), fmt::format("file {}\n", i));
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-q", "-m", "base"});
    }
    Result<std::vector<FileChange>> diff(bool early_exit, bool with_head = true) {
        const auto db = *object_db::open_object_db(paths);
        const auto index = *object_db::index::open_index(paths);
        Inflater inflater;
        std::optional<ObjectId> head;
        if (with_head)
            head = ObjectId::from_hex(git(repo, {"rev-parse", "HEAD"}));
        return object_db::diff_index::diff_tree_to_index(paths, db, inflater, index, head, early_exit,
                                                         utils::CancelFlag());
    }
};

TEST_F(DiffIndexTest, CommittedIndexHasNoChanges) {
    const auto index = *object_db::index::open_index(paths);
    ASSERT_TRUE(index.cache_tree && index.cache_tree->oid);
    auto changes = diff(false);
    ASSERT_TRUE(changes) << changes.error().to_string();
    EXPECT_TRUE(changes->empty());
}

TEST_F(DiffIndexTest, MatchesGitDiffCachedWithoutACacheTree) {
    write_file("repo/d3/f3.txt", "changed\n");
    write_file("repo/d9/new.txt", "new\n");
    git(repo, {"add", "d3/f3.txt", "d9/new.txt"});
    git(repo, {"rm", "-q", "--cached", "d5/f5.txt"});
    git(repo, {"update-index", "--chmod=+x", "d1/f1.txt"});
    auto changes = diff(false);
    ASSERT_TRUE(changes) << changes.error().to_string();
    EXPECT_EQ(name_status(*changes), git(repo, {"diff", "--cached", "--name-status", "--no-renames"}));

    auto first = diff(true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);
}

// The trees the walk opens are read ahead of it a level at a time; these indexes make it open many trees
// (more than one part of a batch), packed with deltas in two packs and loose, the same tree in many places,
// with the cache tree skipping some folders and not others. So many folders side by side are compared on
// the pool's threads, each with its own index entries, whose changes must still come in the walk's order.
TEST_F(DiffIndexTest, TreesReadAheadGiveWhatGitSays) {
    for (int version = 0; version < 3; ++version) {
        for (int i = 0; i < 1100; ++i) {
            write_file(fmt::format("repo/w/f{:04}/a.txt", i),
                       fmt::format("a {} {}\n", i, i % 5 ? 0 : version));
            write_file(fmt::format("repo/w/f{:04}/same/s.txt", i), "the same in every folder\n");
        }
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-q", "-m", fmt::format("version {}", version)});
        if (version == 0)
            git(repo, {"repack", "-q", "-a", "-d", "-f"});
        if (version == 1)
            git(repo, {"repack", "-q", "-d"});
    }
    const std::string tracked = git(repo, {"ls-files", "-s"});
    const std::string blob = git(repo, {"rev-parse", "HEAD:d0/f0.txt"}).substr(0, 40);
    const auto add = [&](const std::string& path) {
        return std::vector<std::string>{"update-index", "--add", "--cacheinfo",
                                        "100644," + blob + "," + path};
    };
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> steps;
    };
    const Case cases[] = {
        {"empty index", {{"read-tree", "--empty"}}},
        {"some folders removed, others valid in the cache tree",
         {{"read-tree", "HEAD"}, {"rm", "-r", "-q", "--cached", "w/f1*", "d3"}}},
        {"some folders changed",
         {{"read-tree", "HEAD"}, {"rm", "-q", "--cached", "w/f0200/a.txt", "w/f0650/same/s.txt"}}},
        // No folder of w valid in the cache tree, so that every one is read and compared; entries added after
        // the last of a folder's tree, beside it in both orders, in place of a folder and in folders the tree
        // does not have.
        {"files added inside, beside and in place of folders",
         {{"read-tree", "HEAD"},
          {"rm", "-r", "-q", "--cached", "w"},
          {"reset", "-q", "HEAD", "--", "w"},
          add("w/f0100/zz.txt"),
          add("w/f0100/same/zz.txt"),
          add("w/f0100.txt"),
          add("w/f01000"),
          add("w/f0300-new/x.txt"),
          {"rm", "-r", "-q", "--cached", "w/f0400"},
          add("w/f0400"),
          add("w/f1099/zz/new.txt"),
          add("w/zz.txt"),
          add("zz/new.txt")}},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        for (const auto& step : scenario.steps)
            git(repo, step);
        auto changes = diff(false);
        ASSERT_TRUE(changes) << changes.error().to_string();
        EXPECT_EQ(name_status(*changes), git(repo, {"diff", "--cached", "--name-status", "--no-renames"}));
    }
    // Every entry added again, so that no folder is valid in the cache tree: every tree is read, and none
    // differs.
    git(repo, {"read-tree", "HEAD"});
    ASSERT_EQ(
        run_process({"git", "update-index", "--index-info"}, repo, git_environment(), tracked).exit_code, 0);
    ASSERT_EQ(git(repo, {"diff", "--cached", "--name-status"}), "");
    const auto index = *object_db::index::open_index(paths);
    ASSERT_FALSE(index.cache_tree && index.cache_tree->oid);
    auto changes = diff(false);
    ASSERT_TRUE(changes) << changes.error().to_string();
    EXPECT_EQ(name_status(*changes), "");
}

// A tree that is read ahead and does not read leaves the trees read ahead, and the walk that opens it
// reports it; one folder of the same contents at two depths is read again at the second.
TEST_F(DiffIndexTest, ATreeThatDoesNotReadIsReportedWhereverItIsOpened) {
    write_file("repo/m/s/x.txt", "x\n");
    write_file("repo/m/t/u/s/x.txt", "x\n");
    git(repo, {"add", "-A"});
    git(repo, {"commit", "-q", "-m", "twice the same folder"});
    const std::string missing = git(repo, {"rev-parse", "HEAD:m/s"}).substr(0, 40);
    ASSERT_EQ(git(repo, {"rev-parse", "HEAD:m/t/u/s"}).substr(0, 40), missing);
    std::filesystem::remove(path("repo/.git/objects/" + missing.substr(0, 2) + "/" + missing.substr(2)));
    git(repo, {"read-tree", "--empty"});
    auto changes = diff(false);
    ASSERT_FALSE(changes);
    EXPECT_NE(changes.error().to_string().find(missing), std::string::npos) << changes.error().to_string();
}

TEST_F(DiffIndexTest, UnbornHeadAddsEverythingButIntentToAdd) {
    write_file("repo/planned.txt", "p\n");
    git(repo, {"add", "-N", "planned.txt"});
    auto changes = diff(false, false);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->size(), 300u);
}

TEST_F(DiffIndexTest, CancelledBeforeTheWalk) {
    git(repo, {"rm", "-q", "--cached", "d5/f5.txt"});
    const auto db = *object_db::open_object_db(paths);
    const auto index = *object_db::index::open_index(paths);
    Inflater inflater;
    const uint8_t cancelled = 1;
    auto changes = object_db::diff_index::diff_tree_to_index(
        paths, db, inflater, index, ObjectId::from_hex(git(repo, {"rev-parse", "HEAD"})), false,
        utils::CancelFlag(&cancelled));
    ASSERT_FALSE(changes);
    EXPECT_TRUE(changes.error().is_canceled());
}

TEST(NormalizeIndexMode, KeepsOnlyKnownModes) {
    EXPECT_EQ(object_db::diff_index::normalize_index_mode(0100664), 0100644u);
    EXPECT_EQ(object_db::diff_index::normalize_index_mode(0100755), 0100755u);
    EXPECT_EQ(object_db::diff_index::normalize_index_mode(0120000), 0120000u);
    EXPECT_EQ(object_db::diff_index::normalize_index_mode(0160000), 0160000u);
    EXPECT_EQ(object_db::diff_index::normalize_index_mode(040000), 040000u);
}

} // namespace
} // namespace tarn::test
