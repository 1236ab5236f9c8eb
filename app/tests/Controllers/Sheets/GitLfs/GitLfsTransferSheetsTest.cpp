// The Git LFS pull and fetch sheets, the prune job and the track sheet on a tab over a clone, with the
// real git-lfs and a bare remote in the test folder that holds LFS objects (git-lfs reaches a remote on
// the file system without a server): the remote chosen, the job named after it, the files in the working
// tree or the local store afterwards, the errors shown, and the track sheet's preview and tracking.

#include <filesystem>

#include <gtest/gtest.h>

#include "Commands/LfsCommands.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Controllers/Sheets/GitLfs/GitLfsTrackController.h"
#include "Git/LfsPointerRules.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RemoteSheetTestSupport.h"
#include "ToolEnvironment.h"

using tarn::test::waitUntil;

namespace {

namespace fs = std::filesystem;

const std::string kContent = "large binary content\n";

class GitLfsTransferSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    void SetUp() override {
        RemoteSheetTest::SetUp();
        // The remote gets an LFS file through the push of "work"; the clone checks it out as its pointer
        // (it has no LFS filter yet) and then sets Git LFS up.
        git("work", {"lfs", "install", "--local"});
        git("work", {"lfs", "track", "*.bin"});
        write_file("work/big.bin", kContent);
        git("work", {"add", ".gitattributes", "big.bin"});
        git("work", {"commit", "--quiet", "-m", "Add an LFS file"});
        git("work", {"push", "--quiet", "origin", "HEAD:main"});
        git("local", {"pull", "--quiet", "--ff-only"});
        git("local", {"remote", "add", "upstream", path("served/remote.git")});
        // Set up for the user, as git-lfs's packages do: the application trusts filters of the user's
        // configuration, not those that a repository's own configuration names.
        git("local", {"lfs", "install"});
        openLocal();
    }
    bool isPointer(const std::string& file) {
        return LfsPointerRules::isLfsPointer(QString::fromStdString(read_file(file)));
    }
    size_t storedObjects() {
        const fs::path store = path("local/.git/lfs/objects");
        if (!fs::exists(store))
            return 0;
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(store))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
    void waitForSheetEnd(TarnSheetController& sheet) {
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return sheet.presentation() == TarnSheetController::Presentation::ended;
        }));
        waitForJobs();
    }
};

QStringList remoteNames(const GitLfsPullController& sheet) {
    QStringList names;
    for (const Remote& remote : sheet.remotes())
        names.push_back(remote.name());
    return names;
}

TEST_F(GitLfsTransferSheetsTest, PullFromTheChosenRemotePutsTheContentIntoTheWorkingTree) {
    ASSERT_TRUE(isPointer("local/big.bin"));
    const auto sheet = LfsPull::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->kind(), GitLfsPullController::Kind::pull);
    EXPECT_EQ(remoteNames(*sheet), QStringList({"origin", "upstream"}));
    EXPECT_EQ(sheet->selectedIndex(), 0);
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");

    sheet->remotesPopUpButton->setCurrentIndex(1);
    EXPECT_EQ(sheet->selectedIndex(), 1);
    // A refresh of the tab reads the remotes again and chooses origin again.
    sheet->refreshContent(true);
    EXPECT_EQ(sheet->selectedIndex(), 0);
    sheet->setSelectedIndex(1);
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "upstream");

    sheet->submit();
    ASSERT_TRUE(sheet->lastJob());
    // Until the job has ended the sheet, a second Pull cannot be pressed nor another remote chosen.
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_FALSE(sheet->remotesPopUpButton->isEnabled());
    EXPECT_EQ(sheet->lastJob()->name(), "LFS Pull upstream");
    EXPECT_EQ(sheet->lastJob()->flags(),
              Job::Flags(Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent));
    waitForSheetEnd(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(read_file("local/big.bin"), kContent);
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(GitLfsTransferSheetsTest, FetchFillsOnlyTheLocalStore) {
    EXPECT_EQ(storedObjects(), 0u);
    const auto sheet = LfsSheets::showFetch(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->kind(), GitLfsPullController::Kind::fetch);
    sheet->submit();
    ASSERT_TRUE(sheet->lastJob());
    EXPECT_EQ(sheet->lastJob()->name(), "LFS Fetch origin");
    waitForSheetEnd(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(storedObjects(), 1u);
    EXPECT_TRUE(isPointer("local/big.bin"));
}

TEST_F(GitLfsTransferSheetsTest, AFailedPullEndsTheSheetWithItsErrorOnTheTab) {
    git("local", {"remote", "add", "broken", path("nowhere/remote.git")});
    const auto sheet = LfsPull::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(remoteNames(*sheet), QStringList({"broken", "origin", "upstream"}));
    EXPECT_EQ(sheet->selectedIndex(), 1);
    sheet->setSelectedIndex(0);
    sheet->submit();
    waitForSheetEnd(*sheet);
    ASSERT_TRUE(sheet->result.isError());
    EXPECT_EQ(sheet->lastJob()->monitor().progressMessage(), "LFS pull failed");
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors[0].kind(), ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(isPointer("local/big.bin"));
}

TEST_F(GitLfsTransferSheetsTest, WithoutRemotesSubmitDoesNothingAndABrokenConfigurationEndsTheSheet) {
    git("local", {"remote", "remove", "origin"});
    git("local", {"remote", "remove", "upstream"});
    const auto sheet = LfsPull::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->remotes().empty());
    EXPECT_EQ(sheet->remotesPopUpButton->count(), 0);
    sheet->submit();
    EXPECT_FALSE(sheet->lastJob());
    EXPECT_NE(sheet->presentation(), TarnSheetController::Presentation::ended);
    sheet->cancel();

    write_file("local/.git/config", "[remote \"origin\"\n\turl = broken\n");
    const auto broken = LfsPull::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(broken);
    waitForSheetEnd(*broken);
    EXPECT_TRUE(broken->result.isError());
    EXPECT_EQ(controller_->errors.size(), 1u);
}

TEST_F(GitLfsTransferSheetsTest, PruneRunsAtOnceAndShowsOnlyAFailure) {
    const auto job = LfsPrune::shared().execute(*controller_);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name(), "LFS Prune");
    waitForJobs();
    EXPECT_EQ(job->monitor().progressMessage(), "pruning LFS files\u2026");
    EXPECT_TRUE(controller_->errors.empty());

    // A git-lfs that refuses.
    tarn::test::ToolEnvironment tools{fs::path(root())};
    tools.onPath("git-lfs", "echo 'prune refused' >&2\nexit 2\n");
    const auto failing = LfsPrune::shared().execute(*controller_);
    ASSERT_TRUE(failing);
    waitForJobs();
    EXPECT_EQ(failing->monitor().progressMessage(), "LFS prune failed");
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_NE(controller_->errors[0].stdErr().indexOf("prune refused"), -1);
}

TEST_F(GitLfsTransferSheetsTest, TrackSheetPreviewsTheMatchesAndTracksThePatterns) {
    write_file("local/art/a.psd", "a");
    write_file("local/art/b.psd", "b");
    write_file("local/c.txt", "c");

    const auto empty = LfsTrack::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->patternTextView->toPlainText(), "");
    EXPECT_EQ(empty->matchesLabel->text(), "0 files match");
    EXPECT_EQ(empty->previewTextView->toPlainText(), "");
    EXPECT_FALSE(empty->isPreviewReading());
    EXPECT_FALSE(empty->submitButton().isEnabled());
    empty->patternTextView->setPlainText("\n\n");
    EXPECT_FALSE(empty->submitButton().isEnabled());
    empty->submit();
    EXPECT_FALSE(empty->trackJob());
    empty->cancel();

    const auto sheet = LfsSheets::showTrack(*controller_, tab_.get(), "*.psd");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPreviewReading(); }));
    EXPECT_EQ(sheet->matchesLabel->text(), "2 files match");
    QStringList preview = sheet->previewTextView->toPlainText().split('\n');
    preview.sort();
    EXPECT_EQ(preview, QStringList({"art/a.psd", "art/b.psd"}));

    // Typing waits for a pause; then one file matches.
    sheet->patternTextView->setPlainText("c.txt\n\n\n*.none\n\nart/a.psd");
    EXPECT_TRUE(sheet->isPreviewPending());
    EXPECT_EQ(sheet->patterns(), QStringList({"c.txt", "*.none", "art/a.psd"}));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPreviewPending() && !sheet->isPreviewReading(); }));
    EXPECT_EQ(sheet->matchesLabel->text(), "2 files match");
    sheet->patternTextView->setPlainText("c.txt");
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPreviewPending() && !sheet->isPreviewReading(); }));
    EXPECT_EQ(sheet->matchesLabel->text(), "1 file matches");
    // A refresh of the tab keeps the typed patterns.
    sheet->refreshContent(true);
    EXPECT_EQ(sheet->patternTextView->toPlainText(), "c.txt");

    sheet->patternTextView->setPlainText("*.psd\ndocs/**");
    sheet->submit();
    ASSERT_TRUE(sheet->trackJob());
    EXPECT_EQ(sheet->trackJob()->name(), "LFS Track");
    waitForSheetEnd(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    const std::string attributes = read_file("local/.gitattributes");
    EXPECT_NE(attributes.find("*.psd filter=lfs diff=lfs merge=lfs -text\n"), std::string::npos)
        << attributes;
    EXPECT_NE(attributes.find("docs/** filter=lfs diff=lfs merge=lfs -text\n"), std::string::npos)
        << attributes;
    EXPECT_TRUE(controller_->errors.empty());
}

} // namespace
