// The stash operations, run against a clone and checked with git.

#include <gtest/gtest.h>

#include "Git/Commands/Operations/StashOperations.h"
#include "RemoteTestSupport.h"

namespace {

class StashOperationsTest : public tarn::test::RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
    }
};

TEST_F(StashOperationsTest, PartialStashOfNoFilesIsRefused) {
    write_file("local/a.txt", "changed a\n");
    JobMonitor monitor;
    const GitResult<> result =
        StashOperations::partialStash(*module("local"), std::nullopt, {}, monitor).result;
    EXPECT_FALSE(result);
    EXPECT_EQ(git("local", {"stash", "list"}), "");
    EXPECT_EQ(git("local", {"status", "--porcelain"}), " M a.txt\n");
}

} // namespace
