// The dirty check's C entry: arguments, cancellation and the answers the scenario table does not reach.

#include <string>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "tree_fixture.h"

namespace tarn::test {
namespace {

class RepositoryIsDirtyTest : public GitFixture {
protected:
    std::string repo;
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "a\n", "base");
    }
    BtResult is_dirty(uint8_t& dirty, BtCancellationToken* token = nullptr) {
        BtRepoPath path{};
        EXPECT_EQ(bt_repository_open(repo.c_str(), &path), BT_RESULT_SUCCESS);
        const BtResult code = bt_repository_is_dirty(&path, token, &dirty);
        bt_repo_path_free(&path);
        return code;
    }
    std::string last_error() {
        uint8_t buffer[1024];
        const int64_t length = bt_last_error_message(buffer, sizeof buffer);
        return length > 0 ? std::string(reinterpret_cast<char*>(buffer), size_t(length)) : std::string();
    }
};

TEST_F(RepositoryIsDirtyTest, CancelledTokenStopsTheCheckButNotTheConflictScan) {
    BtCancellationToken token = bt_cancellation_token_new();
    bt_cancellation_token_cancel(&token);
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty, &token), BT_RESULT_CANCELED);
    EXPECT_EQ(dirty, 7);
    EXPECT_NE(last_error().find("canceled"), std::string::npos);

    const std::string id = without_newline(git(repo, {"rev-parse", "HEAD:a.txt"}));
    git(repo, {"update-index", "--force-remove", "a.txt"});
    run_process({"git", "update-index", "--index-info"}, repo, git_environment(),
                "100644 " + id + " 1\ta.txt\n100644 " + id + " 3\ta.txt\n");
    EXPECT_EQ(is_dirty(dirty, &token), BT_RESULT_SUCCESS);
    EXPECT_EQ(dirty, 1);
    bt_cancellation_token_free(&token);
}

TEST_F(RepositoryIsDirtyTest, UnsupportedUnlessAnotherChangeDecides) {
    git(repo, {"config", "filter.custom.clean", "cat"});
    write_file("repo/.gitattributes", "*.dat filter=custom\n");
    commit_file(repo, "x.dat", "one\n", "filtered");
    write_file("repo/x.dat", "two\n");
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_UNSUPPORTED);
    EXPECT_EQ(last_error(), "is dirty: worktree changes: unsupported");
    write_file("repo/a.txt", "edited and longer\n");
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_SUCCESS);
    EXPECT_EQ(dirty, 1);
}

TEST_F(RepositoryIsDirtyTest, FailuresBeforeTheChecksHaveNoDirtyContext) {
    write_file("repo/.git/index", "garbage");
    uint8_t dirty = 7;
    EXPECT_EQ(is_dirty(dirty), BT_RESULT_FAILURE);
    EXPECT_TRUE(last_error().starts_with("open index: ")) << last_error();
    EXPECT_EQ(dirty, 7);
}

} // namespace
} // namespace tarn::test
