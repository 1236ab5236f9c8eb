// The one way a sheet runs its job, with real sheets over a clone: what the status line shows, how the
// sheet ends for each outcome, and that a sheet on a tab without a job queue tells so and gives its controls
// back instead of staying locked.

#include <atomic>
#include <functional>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Jobs/JobQueue.h"
#include "RemoteSheetTestSupport.h"

namespace {

using namespace tarn::test;

// Records every in-progress text it is shown.
class RecordingSheet : public TestSheet {
public:
    QStringList texts;
    void setStatus(SheetStatus status, const std::optional<QString>& text) override {
        TestSheet::setStatus(status, text);
        if (status == SheetStatus::inProgress && text)
            texts << *text;
    }
};

class SheetJobTest : public RemoteSheetTest {
protected:
    void SetUp() override {
        RemoteSheetTest::SetUp();
        openLocal();
    }

    // Shows sheet on tab; ended counts its completions.
    template <typename Sheet> void show(PlainTab& tab, const std::shared_ptr<Sheet>& sheet) {
        ASSERT_TRUE(tab.showSheet(sheet, false, [this](Sheet&) { ++ended; }));
    }

    int ended = 0;
};

TEST_F(SheetJobTest, TheStatusShowsTheJobsTextsInOrderAndEachOutcomeEndsTheSheetAsItSays) {
    const ResultError canceled = ResultError::canceled();
    const struct {
        const char* name;
        std::function<SheetJobOutcome()> outcome;
        bool canceledEndsWithSuccess;
        bool endsSheet;
        bool success;
    } cases[] = {
        {"success", [] { return SheetJobOutcome(GitResult<>{}); }, false, true, true},
        {"failure", [] { return SheetJobOutcome(gitFailure(ResultError::generic("broken"))); }, false, true,
         false},
        {"canceled, an error", [&] { return SheetJobOutcome(gitFailure(canceled)); }, false, true, false},
        {"canceled, as finished", [&] { return SheetJobOutcome(gitFailure(canceled)); }, true, true, true},
        {"notice", [] { return SheetJobOutcome::keepOpen(QStringLiteral("Nothing to do")); }, false, false,
         true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ended = 0;
        auto sheet = std::make_shared<RecordingSheet>();
        show(*tab_, sheet);
        int restored = 0;
        bool sawEnd = false;
        EXPECT_TRUE(runSheetJob(*sheet, controller_->gitModule(),
                                {.title = QStringLiteral("Test job"),
                                 .flags = Job::Flags::logged,
                                 .inProgressText = QStringLiteral("Starting\u2026"),
                                 .canceledEndsWithSuccess = item.canceledEndsWithSuccess,
                                 .restore = [&] { ++restored; },
                                 .aroundEnd =
                                     [&](const GitResult<>&, const std::function<void()>& end) {
                                         sawEnd = true;
                                         end();
                                     }},
                                [outcome = item.outcome](JobMonitor&, const SheetJobStatus& status) {
                                    status(QStringLiteral("Working\u2026"));
                                    return outcome();
                                }));
        EXPECT_FALSE(sheet->nameField->isEnabled()) << "the controls are off while the job runs";
        waitForJobs();
        EXPECT_EQ(sheet->texts,
                  (QStringList{QStringLiteral("Starting\u2026"), QStringLiteral("Working\u2026")}));
        EXPECT_EQ(ended, item.endsSheet ? 1 : 0);
        EXPECT_EQ(sawEnd, item.endsSheet);
        if (item.endsSheet) {
            EXPECT_EQ(sheet->result.isSuccess(), item.success);
            EXPECT_EQ(sheet->result.isError(), !item.success);
            EXPECT_EQ(restored, 0);
        } else {
            EXPECT_EQ(restored, 1);
            EXPECT_TRUE(sheet->nameField->isEnabled());
            EXPECT_TRUE(sheet->submitButton().isEnabled());
            EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("Nothing to do"));
            EXPECT_FALSE(sheet->isOperationInProgress);
            sheet->cancel();
        }
    }
}

TEST_F(SheetJobTest, AJobWhoseSheetWentAwayBeforeItStartedRunsNothing) {
    // The queue starts a job at once on a thread of its own, so the job is made first and scheduled only
    // after its sheet has gone.
    auto sheet = std::make_shared<RecordingSheet>();
    show(*tab_, sheet);
    std::atomic<bool> ran = false;
    const std::shared_ptr<Job> job =
        sheetJob(*sheet, controller_->gitModule(), {.title = QStringLiteral("Late"), .flags = Job::Flags{}},
                 [&](JobMonitor&, const SheetJobStatus&) {
                     ran = true;
                     return GitResult<>{};
                 });
    const QPointer<TarnSheetController> weak(sheet.get());
    sheet->cancel();
    sheet.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(weak.isNull());
    tab_->sheetJobQueue()->schedule(job);
    waitForJobs();
    EXPECT_FALSE(ran);
}

// A sheet that closes before its operation runs (a push, fetch or pull) hands the job to its tab and ends;
// without a queue it stays up and says why, and the job never runs.
TEST_F(SheetJobTest, ASheetThatClosesBeforeItsJobRunsHandsItToTheTabOrStaysUpSayingWhy) {
    const struct {
        const char* name;
        std::shared_ptr<JobQueue> queue;
        bool scheduled;
    } cases[] = {
        {"the tab's queue", tab_->sheetJobQueue(), true},
        {"no queue", nullptr, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ended = 0;
        auto sheet = std::make_shared<RecordingSheet>();
        show(*tab_, sheet);
        std::atomic<bool> ran = false;
        const std::shared_ptr<Job> job =
            Job::create(QStringLiteral("After the sheet"), Job::Flags{}, [&](JobMonitor&) { ran = true; });
        EXPECT_EQ(endSheetWithTabJob(*sheet, item.queue, job), item.scheduled);
        QCoreApplication::processEvents();
        waitForJobs();
        EXPECT_EQ(ran, item.scheduled);
        EXPECT_EQ(ended, item.scheduled ? 1 : 0);
        if (item.scheduled) {
            EXPECT_TRUE(sheet->result.isSuccess());
        } else {
            EXPECT_EQ(sheet->statusLabel->text(), sheetJobCannotRunText());
            EXPECT_TRUE(sheet->submitButton().isEnabled());
            sheet->cancel();
        }
    }
}

// A tab that has no job queue (a tab that is going away, a window that lost its repository): real sheets,
// submitted as a user does, keep their controls and say why nothing happened; git is left as it was.
TEST_F(SheetJobTest, SheetsOnATabWithoutAJobQueueSayWhyAndGiveTheirControlsBack) {
    PlainTab noQueue(window_.tabs, QStringLiteral("no queue"), window_.menuLock, nullptr);
    write_file("local/a.txt", "changed\n");
    const auto module = controller_->gitModule();
    const struct {
        const char* name;
        std::function<std::shared_ptr<TarnSheetController>()> make;
        // The control besides the content view's that must be usable again.
        std::function<QWidget*(TarnSheetController&)> alsoBack;
    } cases[] = {
        {"save stash", [&] { return std::make_shared<CreateStashController>(module, &defaults()); }, {}},
        {"save snapshot",
         [&] {
             return std::make_shared<SaveSnapshotController>(
                 module, [] { return QStringLiteral("main"); }, &defaults());
         },
         {}},
        {"add to .gitignore",
         [&] { return std::make_shared<AddGitIgnorePatternController>(module, QStringLiteral("*.txt")); },
         [](TarnSheetController& sheet) -> QWidget* {
             return static_cast<AddGitIgnorePatternController&>(sheet).patternTextView;
         }},
        {"pull LFS files",
         [&] { return std::make_shared<GitLfsPullController>(GitLfsPullController::Kind::pull, module); },
         [](TarnSheetController& sheet) -> QWidget* {
             return static_cast<GitLfsPullController&>(sheet).remotesPopUpButton;
         }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ended = 0;
        const std::shared_ptr<TarnSheetController> sheet = item.make();
        show(noQueue, sheet);
        // A second submit meets the same sheet: nothing was left half-locked by the first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(sheet->submitButton().isEnabled());
            sheet->submitButton().click();
            QCoreApplication::processEvents();
            EXPECT_EQ(ended, 0) << "the sheet stays up";
            EXPECT_TRUE(sheet->statusLabel->isVisibleTo(sheet->window()));
            EXPECT_EQ(sheet->statusLabel->text(), sheetJobCannotRunText());
            EXPECT_FALSE(sheet->isOperationInProgress);
            EXPECT_TRUE(sheet->cancelButton->isEnabled());
            EXPECT_TRUE(sheet->submitButton().isEnabled());
            if (item.alsoBack) {
                EXPECT_TRUE(item.alsoBack(*sheet)->isEnabled());
            }
        }
        sheet->cancelButton->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(git("local", {"stash", "list"}), "");
    EXPECT_EQ(git("local", {"status", "--porcelain"}), " M a.txt\n");
}

} // namespace
