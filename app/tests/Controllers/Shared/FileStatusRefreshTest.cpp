/*
 * Exercises refreshing the status of a few paths and merging the answer into the status the
 * controller already holds. The fixture commits two files and runs one full refresh, so each test
 * starts from a clean status. Tests then change files behind the controller's back, ask for
 * certain paths, and wait for the job queue before reading the result. One test calls the merge
 * directly to check the trace it writes.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Shared/FileStatusRefresh.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"

using tarn::test::TestRepositoryController;
using tarn::test::waitUntil;

namespace {

// Keeps the order of the files, so comparisons also check how the merged list is sorted.
std::vector<std::string> paths(const RepositoryStatus::ChangedFiles& files) {
    std::vector<std::string> result;
    for (const auto& file : files)
        result.push_back(file->path().toStdString());
    return result;
}

class FileStatusRefreshTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        commit_file(repo_, "b.txt", "1", "second");
        const auto opened = tarn::test::openRepository(repo_);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->repositoryRefresh().setUserDefaults(&defaults());
        // Gives the controller a complete status first; the partial refreshes need one to merge
        // into.
        controller_->refresh(Subdomain::all, std::nullopt, false);
        idle();
    }
    // Jobs must finish before the controller is released, and both come before the base fixture's
    // own clean-up.
    void TearDown() override {
        idle();
        controller_.reset();
        GitRunTest::TearDown();
    }
    // An empty queue is not enough: processing events afterwards delivers results still waiting in
    // this thread's event loop.
    void idle() {
        EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        QCoreApplication::processEvents();
    }
    void refreshPaths(const QStringList& list) {
        controller_->refreshFileStatus(list);
        idle();
    }
    // Reads the full status directly rather than through the job queue, keeping the controller's
    // current repository state and replacing the file lists and count.
    std::shared_ptr<const RepositoryStatus> readStatus() const {
        auto files = GetChangedFilesGitCommand{}.execute(*controller_->gitModule(), std::vector<Submodule>{},
                                                         false, false, nullptr);
        EXPECT_TRUE(files.has_value());
        return std::make_shared<const RepositoryStatus>(
            controller_->repositoryStatus()->repositoryState(), (*files)->staged, (*files)->unstaged,
            ChangedFile::changedFilesCount((*files)->staged, (*files)->unstaged));
    }

    NotificationCenter center_;
    std::string repo_;
    std::shared_ptr<TestRepositoryController> controller_;
};

} // namespace

TEST_F(FileStatusRefreshTest, RequestedPathsAreAddedAndDroppedOthersStay) {
    write_file("repo/c.txt", "untracked");
    controller_->refresh(Subdomain::repositoryStatusAndChangedFiles, std::nullopt, false);
    idle();
    ASSERT_EQ(paths(controller_->repositoryStatus()->unstaged()), std::vector<std::string>{"c.txt"});

    write_file("repo/a.txt", "changed");
    // The file goes without the controller being told, so its entry is now stale.
    std::remove(path("repo/c.txt").c_str());
    refreshPaths({"a.txt"});
    // c.txt was not asked about, so it stays although it is gone.
    EXPECT_EQ(paths(controller_->repositoryStatus()->unstaged()),
              (std::vector<std::string>{"a.txt", "c.txt"}));

    // Writing "1" restores the committed content, and adding the unchanged b.txt stages nothing.
    // With c.txt asked about this time, both old entries must go.
    write_file("repo/a.txt", "1");
    git(repo_, {"add", "b.txt"});
    refreshPaths({"a.txt", "c.txt"});
    EXPECT_TRUE(controller_->repositoryStatus()->unstaged().empty());
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 0);
}

TEST_F(FileStatusRefreshTest, StagedAndUnstagedPathCountsOnce) {
    // HEAD has "1", the index "staged" and the working tree "and more", so the path differs at
    // both stages. It appears in both lists but adds 1 to the count, not 2.
    write_file("repo/a.txt", "staged");
    git(repo_, {"add", "a.txt"});
    write_file("repo/a.txt", "and more");
    refreshPaths({"a.txt"});
    EXPECT_EQ(paths(controller_->repositoryStatus()->staged()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(paths(controller_->repositoryStatus()->unstaged()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(controller_->repositoryStatus()->changedFilesCount(), 1);
}

TEST_F(FileStatusRefreshTest, EmptyPathListSchedulesNothing) {
    const auto status = controller_->repositoryStatus();
    controller_->refreshFileStatus({});
    // Checked straight after the call, without waiting, since a wait would hide a job that had
    // been scheduled.
    EXPECT_FALSE(controller_->jobQueue()->hasRunningJobs());
    EXPECT_EQ(controller_->repositoryStatus(), status);
}

TEST_F(FileStatusRefreshTest, NewerStatusIsNotSetBackByAnOlderMerge) {
    write_file("repo/a.txt", "changed");
    // Deliberately no idle() here: the newer status has to arrive before this job's result is
    // merged.
    controller_->refreshFileStatus({"a.txt"});
    // A full status arrives while the job runs; its entry for another path must survive the merge.
    write_file("repo/d.txt", "new");
    controller_->updateRepositoryStatus(readStatus());
    idle();
    // Merging into the status held at request time would give a.txt alone, as d.txt did not exist
    // then.
    EXPECT_EQ(paths(controller_->repositoryStatus()->unstaged()),
              (std::vector<std::string>{"a.txt", "d.txt"}));
}

TEST_F(FileStatusRefreshTest, MergeIsTraced) {
    write_file("repo/a.txt", "changed");
    // Empty after the set-up, which is why the trace shows nothing under "Old:" and marks a.txt
    // with "+" as added.
    const auto old = controller_->repositoryStatus()->unstaged();
    auto fresh =
        GetChangedFilesGitCommand{}.execute(*controller_->gitModule(), QStringList{"a.txt"}, {}, false);
    ASSERT_TRUE(fresh.has_value());
    auto monitor = JobMonitor::create();
    const auto merged = FileStatusRefresh::compareStatus(old, {"a.txt"}, (*fresh)->unstaged, *monitor);
    EXPECT_EQ(paths(merged), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(
        monitor->output().toStdString(),
        "Old:\n\nRequest:\na.txt\n\nResponse:\nM  a.txt\n\nRefreshed:\n+ M  a.txt\n\nResult:\nM  a.txt\n");
}
