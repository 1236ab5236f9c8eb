/*
 * Runs JobQueue on real threads and checks what a job, its monitor, the queue's log and the active
 * job look like while jobs run and after they end. Gate holds a job inside its action, so a test
 * can look at the running state and then let the job go. Job actions mostly capture the test's
 * locals by reference, so a test opens its gate and waits for its jobs to finish before it
 * returns. The registry tests at the end cover ending queues together: cancelation, a bounded wait
 * for the threads, and refusal of later jobs.
 */
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <QThread>

#include "AppTestSupport.h"
#include "Jobs/JobQueue.h"

namespace {

using namespace std::chrono_literals;
using tarn::test::waitUntil;

// Holds job actions until the test opens it; the deadline only keeps a failing test from hanging.
class Gate {
public:
    // Nothing closes the gate again, so a wait that begins after this call returns at once.
    void open() {
        {
            // The flag changes under the mutex so that a waiter cannot test it, miss the
            // notification and then sleep until the deadline.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Several jobs may wait on one gate, so all of them are woken.
        opened_.notify_all();
    }
    // Gives true once the gate is open and false after 20 seconds. The jobs here ignore the
    // result: after the deadline they simply run on, and the test's own checks report the failure.
    bool wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, 20s, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

bool finished(const std::shared_ptr<Job>& job) {
    return job->status() == Job::Status::finished;
}

// True for an empty list as well, so callers fill the list first.
bool allFinished(const std::vector<std::shared_ptr<Job>>& jobs) {
    return std::all_of(jobs.begin(), jobs.end(), finished);
}

// Logged jobs enter the queue's log; a prominent one is active as soon as it runs and, if it has a
// message, for just under two seconds after it ends.
const Job::Flags kCommand{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

TEST(JobQueueTest, RunsAJobOnAThreadOfItsOwnReportingToItsMonitor) {
    const auto queue = JobQueue::create();
    auto captured = std::make_shared<int>(0);
    // Starts as true, so a job that never ran would fail the check below.
    std::atomic<bool> onMain{true};
    const auto job = Job::create("Commit", kCommand, [&, captured](JobMonitor& monitor) {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        monitor.appendOutput("git commit -F -\n");
        // Both values are replaced by setSucceeded, which sets the progress to 100 and the message
        // to "Committed".
        monitor.update(50, "Committing", JobMonitorState::inProgress);
        monitor.setSucceeded("Committed");
    });
    const std::weak_ptr<int> watch = captured;
    // From here the action's copy is the only owner, so the weak pointer expires exactly when the
    // job lets its action go.
    captured.reset();
    queue->schedule(job);
    ASSERT_TRUE(waitUntil([&] { return finished(job); }));

    EXPECT_FALSE(onMain);
    EXPECT_EQ(job->monitor().state(), JobMonitorState::succeeded);
    EXPECT_EQ(job->monitor().progress(), 100);
    EXPECT_EQ(job->monitor().progressMessage(), "Committed");
    EXPECT_EQ(job->monitor().output(), "git commit -F -\n");
    ASSERT_TRUE(job->startTime() && job->finishTime());
    EXPECT_LE(*job->startTime(), *job->finishTime());
    EXPECT_FALSE(job->hasAction());
    EXPECT_TRUE(watch.expired());
    // Checked without another wait: once a job reads as finished, the queue must no longer count
    // it as running.
    EXPECT_FALSE(queue->hasRunningJobs());
}

TEST(JobQueueTest, CancelRunsTheCancelActionOnceAndTheJobEndsCanceled) {
    tarn::test::LogCapture log;
    const auto queue = JobQueue::create();
    Gate interrupted;
    std::atomic<int> cancelations{0};
    std::atomic<bool> ready{false};
    const auto job = Job::create("Fetch origin", kCommand, [&](JobMonitor& monitor) {
        monitor.setCancelationAction([&] {
            ++cancelations;
            interrupted.open();
        });
        // Set only after the cancel action is stored, so that a cancel made once ready is seen
        // finds an action to run.
        ready = true;
        interrupted.wait();
        // The action refers to the test's locals, so it is taken back before the job ends.
        monitor.setCancelationAction(nullptr);
    });
    queue->schedule(job);
    ASSERT_TRUE(waitUntil([&] { return ready.load(); }));
    EXPECT_EQ(job->status(), Job::Status::running);
    EXPECT_EQ(queue->runningJob("Fetch origin"), job);

    job->monitor().cancel();
    // The monitor is already canceled here, so neither the action nor the log line may come a
    // second time.
    job->monitor().cancel();
    ASSERT_TRUE(waitUntil([&] { return finished(job); }));
    EXPECT_EQ(cancelations, 1);
    // The job's action returned without setting a state of its own, and finishing must not turn
    // the canceled state into another.
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(job->monitor().progressMessage(), "canceled");
    const auto lines = log.linesContaining("Job 'Fetch origin' canceled");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::info);
}

TEST(JobQueueTest, ThreadsAreNotCappedAtTheCoreCount) {
    // Jobs that block (a credential prompt waits up to 120 s) must not keep the others from running: more
    // jobs than cores all run at once.
    const auto queue = JobQueue::create();
    // With 8 cores this gives 18 jobs, with one core 4: more than a pool of one thread per core
    // could run together.
    const int count = std::max(1, QThread::idealThreadCount()) * 2 + 2;
    Gate release;
    std::atomic<int> started{0};
    std::vector<std::shared_ptr<Job>> jobs;
    for (int index = 0; index < count; ++index) {
        jobs.push_back(Job::create(QString("Waiting %1").arg(index), {}, [&](JobMonitor&) {
            ++started;
            release.wait();
        }));
        queue->schedule(jobs.back());
    }
    // The result is kept and asserted only after the gate is open, since a failed ASSERT returns
    // at once and would leave jobs waiting on locals that are going away.
    const bool allStarted = waitUntil([&] { return started.load() == count; });
    // Read while every started job is still held, because threads may end once the gate opens.
    EXPECT_GE(queue->threadCount(), static_cast<size_t>(count));
    release.open();
    ASSERT_TRUE(allStarted) << started.load() << " of " << count << " jobs started";
    ASSERT_TRUE(waitUntil([&] { return allFinished(jobs); }));
    EXPECT_FALSE(queue->hasRunningJobs());
}

TEST(JobQueueTest, TheLogKeepsTheLast50LoggedJobsNewestFirst) {
    const auto queue = JobQueue::create();
    std::vector<std::shared_ptr<Job>> logged;
    std::vector<std::shared_ptr<Job>> all;
    for (int index = 1; index <= 51; ++index) {
        // A job with a null action still passes through the queue and finishes.
        logged.push_back(Job::create(QString("Job %1").arg(index), Job::Flags::logged, nullptr));
        queue->schedule(logged.back());
        all.push_back(logged.back());
        // One unlogged job goes in between Job 10 and Job 11. It must take no place in the log: 52
        // jobs are scheduled, 51 are logged and 50 are kept.
        if (index == 10) {
            all.push_back(Job::create("Refresh Repository", {}, nullptr));
            queue->schedule(all.back());
        }
    }
    ASSERT_TRUE(waitUntil([&] { return allFinished(all); }));

    const auto jobs = queue->loggedJobs([](const Job&) { return true; });
    ASSERT_EQ(jobs.size(), 50u);
    // Index 0 is logged[50], which is Job 51, and index 49 is logged[1], which is Job 2. Job 1 at
    // logged[0] has dropped out.
    for (size_t index = 0; index < jobs.size(); ++index)
        EXPECT_EQ(jobs[index], logged[50 - index]) << index;
    // Jobs 1, 11, 21, 31, 41 and 51 end in "1". Job 1 has left the log, so five remain, from Job
    // 51 down to Job 11.
    const auto named = queue->loggedJobs([](const Job& job) { return job.name().endsWith("1"); });
    ASSERT_EQ(named.size(), 5u);
    EXPECT_EQ(named.front()->name(), "Job 51");
    EXPECT_EQ(named.back()->name(), "Job 11");
}

TEST(JobQueueTest, TheLogVersionRisesOnceForAnUnloggedJobAndTwiceForALoggedOne) {
    const auto queue = JobQueue::create();
    // The checks compare with this value, so they do not depend on where the count begins.
    const uint32_t start = queue->jobLogVersion();
    Gate release;
    const auto hidden = Job::create("Refresh changed files", {}, [&](JobMonitor&) { release.wait(); });
    queue->schedule(hidden);
    // Scheduling an unlogged job leaves the version alone; its one step has come by the time it is
    // finished.
    EXPECT_EQ(queue->jobLogVersion(), start);
    EXPECT_TRUE(queue->hasRunningJobs());
    release.open();
    ASSERT_TRUE(waitUntil([&] { return finished(hidden); }));
    EXPECT_EQ(queue->jobLogVersion(), start + 1);
    EXPECT_FALSE(queue->hasRunningJobs());
    EXPECT_TRUE(queue->loggedJobs([](const Job&) { return true; }).empty());

    const auto shown = Job::create("Create branch", Job::Flags::logged, nullptr);
    queue->schedule(shown);
    ASSERT_TRUE(waitUntil([&] { return finished(shown); }));
    // One step came from the unlogged job and two from this one, which makes three.
    EXPECT_EQ(queue->jobLogVersion(), start + 3);
}

TEST(JobQueueTest, RunningJobByNameIsTheFirstScheduled) {
    const auto queue = JobQueue::create();
    Gate release;
    std::atomic<int> started{0};
    const auto action = [&](JobMonitor&) {
        ++started;
        release.wait();
    };
    const auto first = Job::create("Fetch origin", {}, action);
    const auto second = Job::create("Fetch origin", {}, action);
    queue->schedule(first);
    queue->schedule(second);
    // With both jobs inside their actions, the lookup below has two running candidates and must
    // choose by the order of scheduling.
    ASSERT_TRUE(waitUntil([&] { return started.load() == 2; }));
    EXPECT_EQ(queue->runningJob("Fetch origin"), first);
    // The whole name has to match; a prefix finds nothing.
    EXPECT_EQ(queue->runningJob("Fetch"), nullptr);
    release.open();
    ASSERT_TRUE(waitUntil([&] { return finished(first) && finished(second); }));
    EXPECT_EQ(queue->runningJob("Fetch origin"), nullptr);
}

TEST(JobQueueActiveJobTest, AnEmptyLogHasNoActiveJob) {
    // No time is passed here. The tests below pass one, so they can check the time limits without
    // sleeping.
    EXPECT_EQ(JobQueue::create()->activeJob(), nullptr);
}

TEST(JobQueueActiveJobTest, ARunningShownJobIsActiveAfterHalfAMillisecondAndNeverAfterItEnds) {
    const auto queue = JobQueue::create();
    Gate release;
    const auto job =
        Job::create("Stage", {Job::Flags::logged, Job::Flags::showInStatus}, [&](JobMonitor& monitor) {
            monitor.update(0, "Staging", JobMonitorState::inProgress);
            release.wait();
            monitor.setSucceeded("Staged");
        });
    queue->schedule(job);
    // The start time is read next, so it must be set; the message shows that the action has begun
    // and is held by the gate.
    ASSERT_TRUE(waitUntil([&] { return job->startTime() && job->monitor().progressMessage(); }));
    const Job::Time start = *job->startTime();
    // The limit lies between these two moments: 400 microseconds after the start is too early, 600
    // is late enough.
    EXPECT_EQ(queue->activeJob(start + 400us), nullptr);
    EXPECT_EQ(queue->activeJob(start + 600us), job);
    release.open();
    ASSERT_TRUE(waitUntil([&] { return finished(job); }));
    // The job ends with the message "Staged" but is not prominent, so it does not stay active even
    // at the moment it finishes.
    EXPECT_EQ(queue->activeJob(*job->finishTime()), nullptr);
}

TEST(JobQueueActiveJobTest, AFinishedProminentJobWithAMessageStaysActiveForUnderTwoSeconds) {
    const auto queue = JobQueue::create();
    const auto job =
        Job::create("Push", kCommand, [](JobMonitor& monitor) { monitor.setSucceeded("Pushed"); });
    queue->schedule(job);
    ASSERT_TRUE(waitUntil([&] { return finished(job); }));
    const Job::Time finish = *job->finishTime();
    EXPECT_EQ(queue->activeJob(finish), job);
    // The end of the span is excluded: 1999 ms still counts, 2000 ms does not.
    EXPECT_EQ(queue->activeJob(finish + 1999ms), job);
    EXPECT_EQ(queue->activeJob(finish + 2s), nullptr);

    const auto silent = Job::create("Prune", kCommand, nullptr);
    queue->schedule(silent);
    ASSERT_TRUE(waitUntil([&] { return finished(silent); }));
    // The newer job has no message, so the older one with a message is found behind it.
    EXPECT_EQ(queue->activeJob(finish), job);
    // Push is past its two seconds here. Prune ended later and is still within two seconds of its
    // end, so null also shows that a job without a message does not linger.
    EXPECT_EQ(queue->activeJob(finish + 2s), nullptr);
}

TEST(JobQueueActiveJobTest, TheNewestQualifyingJobWinsAndUnloggedJobsAreNeverActive) {
    const auto queue = JobQueue::create();
    Gate release;
    std::atomic<int> started{0};
    const auto action = [&](JobMonitor&) {
        ++started;
        release.wait();
    };
    const auto older = Job::create("Pull", kCommand, action);
    const auto newer = Job::create("Push", kCommand, action);
    // Scheduled last and shown in the status, so it would win if the log were not what decides.
    const auto unlogged = Job::create("Status", Job::Flags::showInStatus, action);
    queue->schedule(older);
    queue->schedule(newer);
    queue->schedule(unlogged);
    ASSERT_TRUE(waitUntil([&] { return started.load() == 3; }));
    // A running prominent job is active at once.
    EXPECT_EQ(queue->activeJob(*newer->startTime()), newer);
    release.open();
    ASSERT_TRUE(waitUntil([&] { return finished(older) && finished(newer) && finished(unlogged); }));
}

// The end of the program's jobs: running jobs are canceled and their threads are gone when endAll
// returns; nothing starts afterwards; a job that does not listen cannot hold the end past its bound.
// Each test ends a registry of its own, so that the program's queues keep working.

// Set when the thread that touched it has ended: thread-local objects go as their thread exits.
struct ThreadEndMark {
    // Shared with the test, so the flag is still there whichever of the two ends first. It is null
    // on a thread that never set it.
    std::shared_ptr<std::atomic<bool>> ended;
    ~ThreadEndMark() {
        if (ended)
            *ended = true;
    }
};
thread_local ThreadEndMark threadEndMark;

TEST(JobQueueRegistryTest, EndingCancelsTheRunningJobAndReturnsOnlyOnceItsThreadHasEnded) {
    JobQueue::Registry registry;
    const auto queue = JobQueue::create(registry);
    Gate released;
    std::atomic<bool> ready{false};
    const auto threadEnded = std::make_shared<std::atomic<bool>>(false);
    // A refresh that waits until it is canceled, as a git run does.
    const auto job = Job::create("Refresh Repository", kCommand, [&](JobMonitor& monitor) {
        // Ties the flag to the thread this job runs on.
        threadEndMark.ended = threadEnded;
        // The job's way out: endAll cancels the monitor, which opens the gate and lets the action
        // return.
        monitor.setCancelationAction([&] { released.open(); });
        ready = true;
        released.wait();
        monitor.setCancelationAction(nullptr);
    });
    queue->schedule(job);
    ASSERT_TRUE(waitUntil([&] { return ready.load(); }));
    EXPECT_FALSE(*threadEnded);

    // True means that the threads ended within the bound. The checks after it do not wait, because
    // all of it must hold when endAll returns.
    EXPECT_TRUE(registry.endAll(JobQueue::Registry::exitBound));
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(job->status(), Job::Status::finished);
    EXPECT_TRUE(*threadEnded);
    EXPECT_EQ(queue->threadCount(), 0u);
    EXPECT_FALSE(queue->hasRunningJobs());
    EXPECT_TRUE(queue->ended());
}

TEST(JobQueueRegistryTest, AfterTheEndNoJobRunsOnAnEndedOrANewQueue) {
    JobQueue::Registry registry;
    const auto queue = JobQueue::create(registry);
    EXPECT_FALSE(registry.ended());
    // With no job scheduled there is nothing to wait for, and the end succeeds.
    ASSERT_TRUE(registry.endAll(JobQueue::Registry::exitBound));
    EXPECT_TRUE(registry.ended());
    const auto later = JobQueue::create(registry);
    EXPECT_TRUE(later->ended());
    for (const auto& target : {queue, later}) {
        std::atomic<bool> ran{false};
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = held;
        const auto job = Job::create("Fetch origin", kCommand, [&ran, held](JobMonitor&) { ran = true; });
        // Leaves the job's action as the only owner, so the weak pointer shows when the action is
        // released.
        held.reset();
        target->schedule(job);
        // No wait is needed: an ended queue finishes the job as canceled within schedule itself,
        // without a thread.
        EXPECT_EQ(job->status(), Job::Status::finished);
        EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
        // What the job held is let go at once.
        EXPECT_TRUE(watch.expired());
        EXPECT_FALSE(ran);
        EXPECT_FALSE(target->hasRunningJobs());
        EXPECT_EQ(target->threadCount(), 0u);
    }
    // Another registry's queues are untouched.
    const auto other = JobQueue::create();
    const auto job = Job::create("Status", {}, nullptr);
    other->schedule(job);
    EXPECT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
    EXPECT_NE(job->monitor().state(), JobMonitorState::canceled);
}

TEST(JobQueueRegistryTest, AJobThatIgnoresItsCancelHoldsTheEndOnlyUntilTheBound) {
    tarn::test::LogCapture log;
    JobQueue::Registry registry;
    const auto queue = JobQueue::create(registry);
    Gate released;
    std::atomic<bool> ready{false};
    // Stores no cancel action, so a cancel changes the monitor but cannot wake the job.
    const auto stuck = Job::create("Stuck", kCommand, [&](JobMonitor&) {
        ready = true;
        released.wait();
    });
    queue->schedule(stuck);
    ASSERT_TRUE(waitUntil([&] { return ready.load(); }));

    EXPECT_FALSE(registry.endAll(1ms));
    // The monitor reads canceled although the action is still waiting; the job's status becomes
    // finished only after the gate opens.
    EXPECT_EQ(stuck->monitor().state(), JobMonitorState::canceled);
    const auto lines = log.linesContaining("still running");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Stuck"), std::string::npos) << lines[0].text;
    released.open();
    ASSERT_TRUE(waitUntil([&] { return stuck->status() == Job::Status::finished; }));
    // A finished status speaks of the job, not of its thread, so the thread's end is awaited
    // separately. The argument is a point in time, not a duration.
    EXPECT_TRUE(queue->waitForThreads(std::chrono::steady_clock::now() + JobQueue::Registry::exitBound));
}

} // namespace
