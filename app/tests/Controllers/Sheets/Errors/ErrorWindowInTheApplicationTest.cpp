// The error window in the composed application: its fixes run what the tab's command table gives them, as
// the composition fills it, and run as the sheet's job on the tab's queue.

#include <memory>

#include <QPushButton>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"

namespace {

using tarn::test::waitUntil;
using Presentation = TarnSheetController::Presentation;

class ErrorWindowInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

// A tag that the remote moved cannot be fetched over the local one: the tab's fetch says so, and "Force
// Fetch" runs that fetch again with force as the error window's job, after which the tag is the remote's.
TEST_F(ErrorWindowInTheApplicationTest, ForceFetchRunsTheTabsFetchAsTheSheetsJob) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    moveTagOnTheRemote();
    Window& tab = open("clone");

    const ErrorWindowHooks& hooks = controller(tab).commands().errorWindow;
    ASSERT_TRUE(hooks.fetch && hooks.lfsUnlock && hooks.commit && hooks.openUrl && hooks.showFetchFailure);
    const Remote remote(QStringLiteral("origin"), RepositoryUrl(qpath("remote.git")));
    const auto monitor = JobMonitor::standalone();
    const GitResult<> failed = hooks.fetch(controller(tab).gitModule(), remote, true, false, *monitor);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().is(ResultError::Kind::tagMismatch))
        << failed.error().description().toStdString();

    const auto sheet = std::dynamic_pointer_cast<ErrorWindowController>(tab.showErrorSheet(failed.error()));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->firstButton->text(), QStringLiteral("Force Fetch"));
    sheet->firstButton->click();
    // The sheet's job: its controls are off until it has ended.
    EXPECT_FALSE(sheet->firstButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet->presentation() == Presentation::ended; }));
    EXPECT_TRUE(sheet->result.isSuccess()) << sheet->result.resultError()->description().toStdString();
    EXPECT_EQ(git("clone", {"rev-parse", "v1"}), git("remote.git", {"rev-parse", "v1"}));
    EXPECT_EQ(tab.jobQueue()
                  ->loggedJobs([](const Job& job) { return job.name() == QStringLiteral("Force fetch"); })
                  .size(),
              1u);
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

} // namespace
