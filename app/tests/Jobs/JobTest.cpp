/*
 * Checks Job and JobMonitor directly, without a queue, so status changes and actions run on the
 * test's own thread except where a test starts writers. The job tests follow ids, the times
 * recorded with each status, the single run of the action and the algebra of the flags. The
 * monitor tests follow progress, final states and cancelation, including how a cancel passes to
 * linked monitors. Most count the calls of an action, because how often it runs matters as much as
 * the state left behind.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"

namespace {

TEST(JobIdAllocatorTest, StartsAtOneAndWrapsToZeroAfter99999) {
    // An allocator of its own starts from the beginning, whatever ids other tests have used.
    JobIdAllocator allocator;
    EXPECT_EQ(allocator.next(), 1);
    // ASSERT stops at the first wrong id instead of reporting thousands that follow from it.
    for (int64_t expected = 2; expected <= 99999; ++expected)
        ASSERT_EQ(allocator.next(), expected);
    // Zero comes only by wrapping, so the first round has 99999 ids and each later one 100000.
    EXPECT_EQ(allocator.next(), 0);
    EXPECT_EQ(allocator.next(), 1);
}

TEST(JobTest, JobsTakeConsecutiveIdsAndStartPendingWithAFreshMonitor) {
    const auto first = Job::create("first", {}, nullptr);
    const auto second = Job::create("second", Job::Flags::logged, nullptr);
    // The remainder covers the wrap: if the first id is 99999, the second is (99999 + 1) % 100000
    // = 0.
    EXPECT_EQ(second->id(), (first->id() + 1) % 100000);
    EXPECT_EQ(first->status(), Job::Status::pending);
    EXPECT_FALSE(first->startTime());
    EXPECT_FALSE(first->finishTime());
    EXPECT_NE(&first->monitor(), &second->monitor());
    // The monitor is in progress from the start, although the job itself is still pending.
    EXPECT_EQ(first->monitor().state(), JobMonitorState::inProgress);
    // Progress and message are absent at first, which differs from a progress of 0 or an empty
    // text.
    EXPECT_FALSE(first->monitor().progress());
    EXPECT_FALSE(first->monitor().progressMessage());
    EXPECT_EQ(first->monitor().output(), "");
}

TEST(JobTest, StatusChangesRecordTheirTimeOnce) {
    const auto job = Job::create("job", {}, nullptr);
    job->setStatus(Job::Status::running);
    const auto start = job->startTime();
    ASSERT_TRUE(start);
    // Setting the same status again must keep the first time, or the job's start would move.
    job->setStatus(Job::Status::running);
    EXPECT_EQ(job->startTime(), start);
    job->setStatus(Job::Status::finished);
    const auto finish = job->finishTime();
    ASSERT_TRUE(finish);
    EXPECT_GE(*finish, *start);
    job->setStatus(Job::Status::finished);
    EXPECT_EQ(job->finishTime(), finish);
    // The date is the same moment as the start time, cut to whole milliseconds.
    EXPECT_EQ(job->startDate()->toMSecsSinceEpoch(),
              std::chrono::duration_cast<std::chrono::milliseconds>(start->time_since_epoch()).count());
}

TEST(JobTest, TheActionRunsOnceAndIsReleasedRightAfter) {
    auto captured = std::make_shared<int>(0);
    const auto job = Job::create("job", {}, [captured](JobMonitor& monitor) {
        ++*captured;
        monitor.appendOutput("ran\n");
    });
    // The two owners are the test and the stored action, so creating the job left no further copy
    // behind.
    EXPECT_EQ(captured.use_count(), 2);
    job->runAction();
    // The action is already gone, so this call does nothing.
    job->runAction();
    EXPECT_EQ(*captured, 1);
    // Back to one owner while the job still exists: what an action captures does not live as long
    // as its job.
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(job->hasAction());
    EXPECT_EQ(job->monitor().output(), "ran\n");
}

TEST(JobFlagsTest, AListOfFlagsIsTheirUnionWithTheFullSetAlgebra) {
    Job::Flags flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
    // The bits are logged 1, showInStatus 2 and prominent 4, which add up to 7.
    EXPECT_EQ(flags.rawValue(), 7);
    flags.insert(Job::Flags::background);
    // Background is bit 8: 7 + 8 = 15. Removing prominent then leaves 15 - 4 = 11.
    EXPECT_EQ(flags.rawValue(), 15);
    flags.remove(Job::Flags::prominent);
    EXPECT_EQ(flags.rawValue(), 11);
    EXPECT_TRUE(flags.contains(Job::Flags::logged));
    EXPECT_FALSE(flags.contains(Job::Flags::prominent));
    EXPECT_TRUE(Job::Flags::logged.isSubset(flags));
    EXPECT_TRUE(Job::Flags::prominent.isDisjoint(flags));
    EXPECT_EQ((Job::Flags::logged | Job::Flags::showInStatus).rawValue(), 3);
    // 11 and (1 + 4) share bit 1 alone, which is logged.
    EXPECT_EQ((flags & Job::Flags{Job::Flags::logged, Job::Flags::prominent}), Job::Flags::logged);
    // Logged is set in 11, so the exclusive or clears it: 11 - 1 = 10.
    EXPECT_EQ((flags ^ Job::Flags::logged).rawValue(), 10);
    EXPECT_TRUE(Job::Flags().isEmpty());
    EXPECT_FALSE(flags.isEmpty());
}

TEST(JobMonitorTest, UpdateStoresAndTellsTheProgressActionUnderTheLock) {
    const auto monitor = JobMonitor::create();
    int told = 0;
    monitor->setProgressAction([&] { ++told; });
    monitor->update(42.5, "Receiving objects", JobMonitorState::inProgress);
    // The action has run by the time update returns, so a plain int is enough to count it.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(monitor->progress(), 42.5);
    EXPECT_EQ(monitor->progressMessage(), "Receiving objects");
    // Nothing caps the value.
    monitor->update(250, "more", JobMonitorState::inProgress);
    EXPECT_EQ(monitor->progress(), 250);
    EXPECT_EQ(told, 2);
}

TEST(JobMonitorTest, FinalStatesSetFullProgressAndRunNoAction) {
    const auto monitor = JobMonitor::create();
    int told = 0;
    int canceled = 0;
    monitor->setProgressAction([&] { ++told; });
    monitor->setCancelationAction([&] { ++canceled; });
    monitor->setFailed("fatal: no");
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);
    EXPECT_EQ(monitor->progress(), 100);
    EXPECT_EQ(monitor->progressMessage(), "fatal: no");
    // A final state is not locked: a later result replaces the state and the message.
    monitor->setSucceeded("everything is up to date");
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
    EXPECT_EQ(monitor->progressMessage(), "everything is up to date");
    EXPECT_EQ(told, 0);
    EXPECT_EQ(canceled, 0);
    // Reaching a final state leaves both actions stored; they are just not called.
    EXPECT_TRUE(monitor->progressAction());
    EXPECT_TRUE(monitor->cancelationAction());
    monitor->setState(JobMonitorState::inProgress);
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
}

TEST(JobMonitorTest, CancelRunsTheActionOncePerCancelation) {
    const auto monitor = JobMonitor::create();
    int canceled = 0;
    monitor->setCancelationAction([&] { ++canceled; });
    monitor->cancel();
    monitor->cancel();
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_EQ(monitor->progressMessage(), "canceled");
    // The action stays stored; back in progress, a further cancel runs it again.
    monitor->update(10, "again", JobMonitorState::inProgress);
    // An update with the in-progress state lifts the cancelation, which is what lets the next
    // cancel count as a new one.
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
    monitor->cancel();
    EXPECT_EQ(canceled, 2);
}

TEST(JobMonitorTest, CancelWithoutAnActionOnlySetsMessageAndState) {
    const auto monitor = JobMonitor::create();
    monitor->update(5, "working", JobMonitorState::inProgress);
    monitor->cancel();
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_EQ(monitor->progressMessage(), "canceled");
    // Cancel keeps the progress reached so far, unlike setFailed and setSucceeded, which set it to
    // 100.
    EXPECT_EQ(monitor->progress(), 5);
}

// A monitor linked to a job's, as work on a thread beside the job's own has: a cancel of the job's reaches
// it, also one that came before the link, while a linked monitor that is gone is passed over; a cancel of
// the linked one alone leaves the job running. Each monitor's own cancel action runs once.
TEST(JobMonitorTest, ACancelReachesTheLinkedMonitorsThatStillExist) {
    // Each case is a small script of these steps, run in order on a fresh pair of monitors.
    enum class Step { link, cancelJob, cancelLinked, linkAnotherAndDropIt };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Gives both the expected state and the expected number of action runs: one if canceled,
        // otherwise none.
        bool jobCanceled;
        bool linkedCanceled;
    };
    using enum Step;
    const Case cases[] = {
        {"cancel after linking", {link, cancelJob}, true, true},
        {"cancel before linking", {cancelJob, link}, true, true},
        {"a linked monitor gone", {linkAnotherAndDropIt, link, linkAnotherAndDropIt, cancelJob}, true, true},
        {"canceled twice", {link, cancelJob, cancelJob}, true, true},
        {"the linked one canceled alone", {link, cancelLinked}, false, true},
        {"never linked", {cancelJob}, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto job = JobMonitor::create();
        const auto linked = JobMonitor::create();
        int jobActions = 0;
        int linkedActions = 0;
        job->setCancelationAction([&] { ++jobActions; });
        linked->setCancelationAction([&] { ++linkedActions; });
        for (const Step step : test.steps) {
            switch (step) {
            case link:
                job->addLinkedMonitor(linked);
                break;
            case cancelJob:
                job->cancel();
                break;
            case cancelLinked:
                linked->cancel();
                break;
            case linkAnotherAndDropIt: {
                // The test's only pointer to this monitor goes at the end of the block, so a later
                // cancel of the job meets a link whose monitor may be gone.
                auto gone = JobMonitor::create();
                job->addLinkedMonitor(gone);
                break;
            }
            }
        }
        EXPECT_EQ(job->state() == JobMonitorState::canceled, test.jobCanceled);
        // One run is expected even in the case that cancels the job twice.
        EXPECT_EQ(jobActions, test.jobCanceled ? 1 : 0);
        EXPECT_EQ(linked->state() == JobMonitorState::canceled, test.linkedCanceled);
        // When the cancel came before the link, adding the link is what cancels this monitor and
        // runs its action.
        EXPECT_EQ(linkedActions, test.linkedCanceled ? 1 : 0);
    }
}

TEST(JobMonitorTest, OutputIsAppendedFromManyThreads) {
    const auto monitor = JobMonitor::create();
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&] {
            // Four writers with 250 lines each give 1000. Counting whole lines shows that none was
            // lost or broken by another writer.
            for (int line = 0; line < 250; ++line)
                monitor->appendOutput("line\n");
        });
    // The threads use the monitor by reference and must end before the output is read.
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(monitor->output().count("line\n"), 1000);
}

TEST(JobMonitorTest, EachStandaloneRunGetsItsOwnMonitor) {
    // Two git runs outside any job at the same time: canceling one must not cancel the other, nor run
    // its cancel action, nor mix their output.
    const auto first = JobMonitor::standalone();
    const auto second = JobMonitor::standalone();
    // The checks below mean something only if these are two different monitors.
    ASSERT_NE(first, second);
    int firstCanceled = 0;
    int secondCanceled = 0;
    first->setCancelationAction([&] { ++firstCanceled; });
    second->setCancelationAction([&] { ++secondCanceled; });
    first->appendOutput("git clone\n");
    first->cancel();
    EXPECT_EQ(firstCanceled, 1);
    EXPECT_EQ(secondCanceled, 0);
    EXPECT_EQ(second->state(), JobMonitorState::inProgress);
    EXPECT_EQ(second->output(), "");
}

} // namespace
