// The Git LFS pull and fetch runs against a stand-in git-lfs that records its arguments and the progress
// file it was given: the argument lists, the progress file, and git-lfs's failure as the run's.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/LfsTransferGitCommands.h"
#include "OperationTestSupport.h"
#include "ToolEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Each test installs its own git-lfs script with standIn(), runs a command and then reads the
// record. The script must come first, as SetUp only prepares the place for it.
class LfsTransferGitCommandsTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        gitModule_ = module();
        ASSERT_TRUE(gitModule_);
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(fs::path(root()));
    }
    void TearDown() override {
        tools_.reset();
        IndexOperationTest::TearDown();
    }
    // Records its arguments, one a line, then whether the progress file exists, then runs body.
    void standIn(const std::string& body) {
        // Single quotes keep the path one shell word even if it has blanks in it.
        const std::string record = "'" + path("lfs.record") + "'";
        // The first redirection overwrites, so the record holds only the latest run. The progress
        // file is looked for while git-lfs runs, which is the time when it has to exist. If either
        // test fails, the echo is skipped and body still runs.
        tools_->onPath("git-lfs",
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record +
                           "\n[ -n \"$GIT_LFS_PROGRESS\" ] && [ -f \"$GIT_LFS_PROGRESS\" ] && echo "
                           "progress-file >> " +
                           record + "\n" + body);
    }
    // Leaves the record in place; the next run replaces it.
    std::vector<std::string> recorded() {
        std::vector<std::string> lines;
        std::ifstream in(path("lfs.record"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::shared_ptr<const GitModule> gitModule_;
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
};

TEST_F(LfsTransferGitCommandsTest, PullAndFetchNameTheirRemoteAndFollowTheProgressFile) {
    standIn("exit 0\n");
    JobMonitor monitor;
    // Without a remote nothing follows "pull", so the choice is left to git-lfs.
    ASSERT_TRUE(LfsPullGitCommand::execute(*gitModule_, std::nullopt, monitor));
    // The last line is not an argument: it shows that GIT_LFS_PROGRESS named an existing file
    // during the run.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"pull", "progress-file"}));
    ASSERT_TRUE(LfsPullGitCommand::execute(*gitModule_, QStringLiteral("upstream"), monitor));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"pull", "upstream", "progress-file"}));
    ASSERT_TRUE(LfsFetchGitCommand::execute(*gitModule_, QStringLiteral("origin"), monitor));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"fetch", "origin", "progress-file"}));
    // The monitor served all three runs, so this is the text of the last one, the fetch.
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("fetching LFS files\u2026"));
}

TEST_F(LfsTransferGitCommandsTest, AFailingRunCarriesGitLfsWords) {
    standIn("echo 'batch response: not found' >&2\nexit 2\n");
    JobMonitor monitor;
    const GitResult<> pulled = LfsPullGitCommand::execute(*gitModule_, std::nullopt, monitor);
    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().kind(), ResultError::Kind::gitUnknownError);
    // The script writes only to its error output, and the two outputs must not be mixed in the
    // error.
    EXPECT_TRUE(pulled.error().stdOut().isEmpty());
    // Looks for the words inside the text, because git may add lines of its own around them.
    EXPECT_TRUE(pulled.error().stdErr().contains(QStringLiteral("batch response: not found")));
    EXPECT_EQ(monitor.state(), JobMonitorState::failed);
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("LFS pull failed"));

    JobMonitor silent;
    // Replaces the first script with one that prints nothing, so the failure rests on the exit
    // status alone.
    standIn("exit 1\n");
    EXPECT_FALSE(LfsFetchGitCommand::execute(*gitModule_, QStringLiteral("origin"), silent));
    EXPECT_EQ(silent.progressMessage(), QStringLiteral("LFS fetch failed"));
}

} // namespace
