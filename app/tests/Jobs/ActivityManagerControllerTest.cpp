/*
 * Runs jobs on a JobQueue and checks what the activity manager window makes of them: its rows,
 * view modes, selection, coloured output and cancel buttons, and the popover that the status area
 * opens. The fixture makes jobs that either finish before the helper returns or stay held on a
 * Gate, so a test decides which state the window sees. Job actions run beside the test, so tests
 * wait for a status before they read results, and gates must open before the queue goes. Most
 * tests call refresh(true) themselves after a change; the status area test leaves that to the
 * timer.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "AppTestSupport.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "FifoTestSupport.h"
#include "Git/ChildProcess.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitOutputSample.h"
#include "GitRunSupport.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/OutputColoring.h"
#include "Services/PreferencesStore.h"
#include "Services/Theme.h"
#include "UI/ActivityManager/ActivityManagerController.h"
#include "UI/ActivityManager/ActivityManagerTableCellView.h"

namespace {

using namespace std::chrono_literals;
using tarn::test::waitUntil;

// The flags decide where a job is listed. Jobs with kCommand appear among the user jobs, those
// with the background flag added among the background jobs, and the all jobs mode lists both. A
// job with no flags is missing even there.
const Job::Flags kCommand{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
const Job::Flags kBackgroundFetch{kCommand, Job::Flags::background};

// Holds a job's action until the test opens it; the deadline only keeps a failing test from hanging.
class Gate {
public:
    // Sets the flag under the mutex, so that a waiter cannot miss it between its check and its
    // sleep. A gate stays open, so opening it again, as TearDown may do, changes nothing.
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers a gate that was opened before the wait began, and spurious wakeups.
        // The result is ignored: after 20 s the job's action goes on although the gate is still
        // closed.
        opened_.wait_for(lock, 20s, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Receives the addresses that the desktop would open, per scheme, while it lives.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // The handler is registered by the slot's name, so open must remain a slot of that name that
    // takes one QUrl.
    UrlRecorder() {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Handlers are set for the whole process, so they are taken back here for the tests that
    // follow.
    ~UrlRecorder() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

private:
    // Includes the schemes that the window must not open, so that a link followed by mistake shows
    // up in opened instead of starting a program.
    static constexpr const char* kSchemes[] = {"http", "https", "ftp", "file"};
};

// What a text view shows of text: each line break one paragraph.
QString asDisplayed(QString text) {
    // The pair has to go first: with the single '\r' replaced before it, "a\r\nb" would become
    // "a\n\nb", which is two breaks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A cursor's charFormat() describes the character before it. The cursor therefore stands one past
// the start of the match: for a match at 10 it is set to 11 and reads the character at 10. Only
// the first occurrence of part is looked at.
QTextCharFormat formatAt(QTextDocument& document, const QString& part) {
    const QTextCursor found = document.find(part);
    EXPECT_FALSE(found.isNull()) << part.toStdString();
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// Sends both events straight to the widget, so neither the real pointer nor the window system
// takes part. The release names the left button as its cause but lists no button as still held, as
// Qt does for a real click.
void click(QWidget* target, QPoint point) {
    const QPointF local(point);
    const QPointF global(target->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Clicks inside the second character of the first occurrence of part.
void clickText(QTextBrowser& view, const QString& part) {
    const QTextCursor found = view.document()->find(part);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_FALSE(found.isNull()) << part.toStdString();
    QTextCursor at(view.document());
    // Two past the start puts the caret at the right edge of the second character, and the click 2
    // pixels to its left then falls within that character.
    at.setPosition(found.selectionStart() + 2);
    view.setTextCursor(at);
    // Scrolling has to come before cursorRect(), whose result is relative to the viewport and
    // changes when the view scrolls.
    view.ensureCursorVisible();
    const QRect caret = view.cursorRect(at);
    // A text view receives its mouse events at the viewport, which is also the widget that the
    // caret's coordinates refer to.
    click(view.viewport(), QPoint(caret.left() - 2, caret.center().y()));
}

// Gives each test a queue of its own and remembers each gate it hands out, so that no held job is
// left waiting when a test ends early.
class ActivityManagerTest : public tarn::test::GitOutputSampleTest {
protected:
    void SetUp() override {
        GitOutputSampleTest::SetUp();
        registerAppDefaults(defaults());
        queue_ = JobQueue::create();
    }
    // The order matters. Held jobs can finish only once their gates are open, and the queue is
    // dropped only after nothing runs in it, because actions may still use the fixture, as those
    // that call runSampleCommands do.
    void TearDown() override {
        for (const auto& gate : gates_)
            gate->open();
        EXPECT_TRUE(waitUntil([&] { return !queue_->hasRunningJobs(); }));
        queue_.reset();
        GitOutputSampleTest::TearDown();
    }

    // Returns after the job has finished, so jobs made by successive calls have a fixed order in
    // the list. The status finished says only that the action is over: a job whose monitor reports
    // a failure is finished too.
    std::shared_ptr<Job> finishedJob(const QString& name, Job::Flags flags, Job::Action action) {
        const auto job = Job::create(name, flags, std::move(action));
        queue_->schedule(job);
        EXPECT_TRUE(waitUntil([&] { return job->status() == Job::Status::finished; }));
        return job;
    }

    // A job that runs until its gate opens; its cancel action only counts.
    struct HeldJob {
        std::shared_ptr<Job> job;
        std::shared_ptr<Gate> gate;
        // Shared with the job's action, which can outlive this struct, and atomic so that the
        // count holds whichever thread cancels.
        std::shared_ptr<std::atomic<int>> cancels;
    };
    // Returns once the action has set its cancel action and run before, so a test can rely on the
    // output or progress that before reported. The job then stays running until its gate opens.
    HeldJob heldJob(const QString& name, Job::Flags flags, std::function<void(JobMonitor&)> before = {}) {
        auto gate = std::make_shared<Gate>();
        // The fixture keeps the gate too, so TearDown can open it even if a failed ASSERT ended
        // the test before it did.
        gates_.push_back(gate);
        auto cancels = std::make_shared<std::atomic<int>>(0);
        auto started = std::make_shared<std::atomic<bool>>(false);
        const auto job = Job::create(name, flags, [gate, cancels, started, before](JobMonitor& monitor) {
            // Set before started becomes true, so that a cancel sent right after heldJob returns
            // is counted.
            monitor.setCancelationAction([cancels] { ++*cancels; });
            if (before)
                before(monitor);
            *started = true;
            // The action takes no notice of a cancel. A canceled job thus stays unfinished until
            // its gate opens, which lets a test look at the state in between.
            gate->wait();
            monitor.setCancelationAction({});
        });
        queue_->schedule(job);
        EXPECT_TRUE(waitUntil([&] { return started->load(); }));
        return {job, gate, cancels};
    }

    // Built on demand rather than in SetUp, so that a test can first store a view mode or schedule
    // the jobs that the window should find when it opens.
    std::unique_ptr<ActivityManagerController> controller() {
        return std::make_unique<ActivityManagerController>(queue_, defaults());
    }

    // The names come in row order, with the newest job first.
    static std::vector<QString> names(const ActivityManagerController& controller) {
        std::vector<QString> result;
        for (const auto& item : controller.jobs())
            result.push_back(item->name);
        return result;
    }

    // The view mode serves as the button's id in the group; button() returns null for an id that
    // no button has.
    static QAbstractButton* segment(const ActivityManagerController& controller, int mode) {
        return controller.viewModeSegmentedControl->button(mode);
    }

    std::shared_ptr<JobQueue> queue_;
    std::vector<std::shared_ptr<Gate>> gates_;
};

TEST_F(ActivityManagerTest, JobsOfTheQueueAppearAsRowsWithNamesProgressAndStates) {
    // Stored before the window is created, because that is when the mode is taken up. Without it
    // the window would open on the user jobs and "Fetch origin" would be missing.
    byKey(defaults()).set("activityManagerViewMode", qint64(ActivityManagerController::allJobs));
    finishedJob("Fetch origin", kBackgroundFetch,
                [](JobMonitor& monitor) { monitor.setSucceeded("everything is up to date"); });
    finishedJob("Commit", kCommand, [](JobMonitor& monitor) { monitor.setSucceeded("Committed"); });
    const auto push =
        finishedJob("Push", kCommand, [](JobMonitor& monitor) { monitor.setState(JobMonitorState::failed); });
    // This job has no flags and gets no row, so four of the five jobs are listed.
    finishedJob("Refresh Repository", Job::Flags(), [](JobMonitor&) {});
    const HeldJob pull = heldJob("Pull", kCommand, [](JobMonitor& monitor) {
        monitor.update(40, "Receiving objects: 40%", JobMonitorState::inProgress);
    });

    const auto window = controller();
    EXPECT_TRUE(segment(*window, ActivityManagerController::allJobs)->isChecked());
    EXPECT_EQ(names(*window), (std::vector<QString>{"Pull", "Push", "Commit", "Fetch origin"}));
    EXPECT_TRUE(window->jobListFallbackView->isHidden());
    EXPECT_FALSE(window->tableView->isHidden());

    const ActivityManagerTableCellView* running = window->cellView(0);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->jobNameTextField->text(), "Pull");
    EXPECT_EQ(running->jobDetailsTextField->text(), "running");
    EXPECT_EQ(running->finishTimeTextField->text(), "");
    EXPECT_FALSE(running->busyIndicator->isHidden());
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation instead of a
    // value.
    EXPECT_EQ(running->busyIndicator->maximum(), 0);
    ASSERT_FALSE(running->progressIndicator->isHidden());
    // The bar does not show the reported 40 as 0.40; it stands at 0.43. Dividing by the maximum
    // keeps the check independent of the bar's range.
    EXPECT_DOUBLE_EQ(running->progressIndicator->value() / double(running->progressIndicator->maximum()),
                     0.43);
    EXPECT_FALSE(running->cancelButton->isHidden());
    EXPECT_TRUE(running->warningImageView->isHidden());
    // A row without a warning keeps no room for the icon, while the failed row below gives it the
    // full warningImageWidth.
    EXPECT_EQ(running->warningImageView->width(), 0);

    const ActivityManagerTableCellView* failed = window->cellView(1);
    // This job set a state but no text, so the row falls back to a word for the state. "Commit"
    // shows the text that it passed to setSucceeded.
    EXPECT_EQ(failed->jobDetailsTextField->text(), "failed");
    EXPECT_FALSE(failed->warningImageView->isHidden());
    EXPECT_EQ(failed->warningImageView->width(), ActivityManagerTableCellView::warningImageWidth);
    EXPECT_TRUE(failed->cancelButton->isHidden());
    EXPECT_TRUE(failed->busyIndicator->isHidden());
    EXPECT_TRUE(failed->progressIndicator->isHidden());
    // The dereference needs a finish time, which is why the test keeps a job that finishedJob has
    // waited for.
    EXPECT_EQ(failed->finishTimeTextField->text(), shortTimeText(*push->finishTime()));
    EXPECT_TRUE(failed->finishTimeTextField->toolTip().startsWith("Duration: "));
    EXPECT_TRUE(failed->finishTimeTextField->toolTip().endsWith("s"));
    EXPECT_EQ(window->cellView(2)->jobDetailsTextField->text(), "Committed");
    EXPECT_TRUE(window->cellView(2)->warningImageView->isHidden());
    EXPECT_EQ(window->cellView(3)->jobDetailsTextField->text(), "everything is up to date");

    // The first row is selected when the window opens, in the selected look.
    ASSERT_EQ(window->selectedJob(), window->jobs()[0]);
    EXPECT_EQ(window->selectedJobNameLabel->text(), "Pull");
    EXPECT_EQ(window->selectedJobStatusTextField->text(), "running");
    EXPECT_TRUE(window->selectedJobFallbackView->isHidden());
    EXPECT_EQ(running->backgroundStyle(), ActivityManagerTableCellView::BackgroundStyle::emphasized);
    EXPECT_EQ(failed->backgroundStyle(), ActivityManagerTableCellView::BackgroundStyle::normal);
    EXPECT_EQ(running->jobNameTextField->palette().color(QPalette::WindowText),
              Theme::shared().tableViewSelectedTextColor.resolve(running->palette()));
    // An unselected row takes its name and its details from two different theme colours, each
    // resolved against the cell's own palette.
    EXPECT_EQ(failed->jobNameTextField->palette().color(QPalette::WindowText),
              Theme::shared().tableViewTextColor.resolve(failed->palette()));
    EXPECT_EQ(failed->jobDetailsTextField->palette().color(QPalette::WindowText),
              Theme::shared().tableViewText30Color.resolve(failed->palette()));

    // A click on a segment does two things that are checked in turn: it filters the rows, and it
    // stores the mode under the key that the next window reads.
    segment(*window, ActivityManagerController::userJobs)->click();
    EXPECT_EQ(names(*window), (std::vector<QString>{"Pull", "Push", "Commit"}));
    EXPECT_EQ(byKey(defaults()).integerForKey("activityManagerViewMode"),
              ActivityManagerController::userJobs);
    // The job selected so far, "Pull", is not a background job, so the selection has to move to
    // the one row that is left.
    segment(*window, ActivityManagerController::backgroundJobs)->click();
    EXPECT_EQ(names(*window), (std::vector<QString>{"Fetch origin"}));
    EXPECT_EQ(window->selectedJobNameLabel->text(), "Fetch origin");
    EXPECT_EQ(byKey(defaults()).integerForKey("activityManagerViewMode"),
              ActivityManagerController::backgroundJobs);
}

TEST_F(ActivityManagerTest, NewJobsAppearAtTheTopAndRowsFollowTheirJobs) {
    const auto window = controller();
    // With no jobs, both the list and the details give way to their fallback views.
    EXPECT_TRUE(window->jobs().empty());
    EXPECT_FALSE(window->jobListFallbackView->isHidden());
    EXPECT_TRUE(window->tableView->isHidden());
    EXPECT_FALSE(window->selectedJobFallbackView->isHidden());

    const HeldJob first = heldJob("Stage", kCommand);
    window->refresh(true);
    ASSERT_EQ(names(*window), (std::vector<QString>{"Stage"}));
    // Kept to compare pointers later: a different JobItem for the same job means the row was
    // rebuilt, the same one means it was left in place.
    const std::shared_ptr<JobItem> firstItem = window->jobs()[0];
    EXPECT_EQ(window->cellView(0)->jobDetailsTextField->text(), "running");

    // A job at the top replaces every row with a new item.
    const HeldJob second = heldJob("Commit", kCommand);
    window->refresh(true);
    ASSERT_EQ(names(*window), (std::vector<QString>{"Commit", "Stage"}));
    EXPECT_NE(window->jobs()[1], firstItem);
    // The item is new, but it must still refer to the same job.
    EXPECT_EQ(window->jobs()[1]->job, first.job);

    // A job that finishes changes its row only.
    const std::shared_ptr<JobItem> secondItem = window->jobs()[0];
    // The held action reports no result of its own, so the test sets one on the monitor before the
    // gate lets the job finish.
    first.job->monitor().setSucceeded("Staged");
    first.gate->open();
    ASSERT_TRUE(waitUntil([&] { return first.job->status() == Job::Status::finished; }));
    window->refresh(true);
    EXPECT_EQ(window->jobs()[0], secondItem);
    EXPECT_EQ(window->cellView(1)->jobDetailsTextField->text(), "Staged");
    EXPECT_FALSE(window->cellView(1)->finishTimeTextField->text().isEmpty());
    EXPECT_TRUE(window->cellView(1)->cancelButton->isHidden());
}

TEST_F(ActivityManagerTest, TheStoredViewModeSelectsTheSegment) {
    // The action may be empty; such a job still reaches the status finished.
    finishedJob("Commit", kCommand, {});
    finishedJob("Fetch origin", kBackgroundFetch, {});
    // The stored number may be one that no segment stands for. Both 7 and -1 open all jobs. With 0
    // no segment is checked, which QButtonGroup reports as id -1, yet the list still shows the
    // user job "Commit".
    const struct {
        qint64 stored;
        int checked;
        std::vector<QString> listed;
    } cases[] = {
        {7, ActivityManagerController::allJobs, {"Fetch origin", "Commit"}},
        {-1, ActivityManagerController::allJobs, {"Fetch origin", "Commit"}},
        {0, -1, {"Commit"}},
        {3, ActivityManagerController::backgroundJobs, {"Fetch origin"}},
    };
    for (const auto& test : cases) {
        byKey(defaults()).set("activityManagerViewMode", test.stored);
        // Each case needs a new window, since the stored mode is read when one is created.
        const auto window = controller();
        EXPECT_EQ(window->viewModeSegmentedControl->checkedId(), test.checked) << test.stored;
        EXPECT_EQ(names(*window), test.listed) << test.stored;
    }
    // A missing key differs from a stored 0: the window opens with the user jobs segment checked,
    // whereas 0 leaves the segments unchecked.
    byKey(defaults()).removeObjectForKey("activityManagerViewMode");
    EXPECT_EQ(controller()->viewModeSegmentedControl->checkedId(), ActivityManagerController::userJobs);
}

TEST_F(ActivityManagerTest, TheCancelButtonCancelsItsJob) {
    const HeldJob fetch = heldJob("Fetch", kCommand);
    const auto window = controller();
    ActivityManagerTableCellView* cell = window->cellView(0);
    ASSERT_FALSE(cell->cancelButton->isHidden());
    cell->cancelButton->click();
    // The click has set the state and run the cancel action by the time it returns, so nothing has
    // to be waited for here.
    EXPECT_EQ(fetch.job->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(fetch.cancels->load(), 1);

    window->refresh(true);
    // The gate still holds the action, so the job is canceled but not finished, and the row says
    // so without a spinner, button or warning. No job was added, so the same cell is updated and
    // the pointer taken earlier still serves.
    EXPECT_EQ(cell->jobDetailsTextField->text(), "canceling...");
    EXPECT_TRUE(cell->busyIndicator->isHidden());
    EXPECT_TRUE(cell->cancelButton->isHidden());
    EXPECT_TRUE(cell->warningImageView->isHidden());
    EXPECT_EQ(window->selectedJobStatusTextField->text(), "canceling...");

    fetch.gate->open();
    ASSERT_TRUE(waitUntil([&] { return fetch.job->status() == Job::Status::finished; }));
    window->refresh(true);
    // Only when the action has returned does the text change to its final form and the warning
    // icon appear.
    EXPECT_EQ(cell->jobDetailsTextField->text(), "canceled");
    EXPECT_FALSE(cell->warningImageView->isHidden());
    // Finishing must not run the cancel action a second time.
    EXPECT_EQ(fetch.cancels->load(), 1);
}

// A job's git reads that take no monitor of their own (git diff, git status) wait on a FIFO made in place
// of the repository's configuration. The cancel button of the job's row reaches the git that runs, beside
// the job's own cancel action; a git that the canceled job starts afterwards (a job may have to clean up)
// runs under the limit of runs that nobody can cancel. Each ends with an error that says why, and no git
// is left.
TEST_F(ActivityManagerTest, TheCancelButtonEndsTheGitOfItsJob) {
    init_repository("repo");
    const GitModule module(qpath("repo"), qpath("repo/.git"));
    RepositoryConfigTrust::setAnswer(defaults(), module, RepositoryConfigTrust::Answer::trusted);
    const GitRequest diff = gitRequest(module, {"diff"});
    const GitRequest status = gitRequest(module, {"status", "--porcelain"});
    const std::string config = path("repo/.git/config");
    // mkfifo fails if the name exists, so the file has to go first. From here on, opening the
    // configuration for reading blocks until a writer comes, which is why the module and both
    // requests are made before this step.
    std::filesystem::remove(config);
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    // Shortens the limit for runs that nobody can cancel while this object lives, so the second
    // git ends soon. The expected error text further down names the same 300 ms.
    const tarn::test::ScopedUnattendedTimeLimit shortLimit(300ms);
    auto ownCancels = std::make_shared<std::atomic<int>>(0);
    // Filled by the job's action and read by the test only after the job has finished, so it needs
    // no lock.
    auto ends = std::make_shared<QStringList>();
    const auto job = Job::create("Read", kCommand, [=](JobMonitor& monitor) {
        monitor.setCancelationAction([ownCancels] { ++*ownCancels; });
        const GitResponse changes = diff.executeBt(true);
        // A read that succeeds adds an empty string, so the entries keep their places: 0 is git
        // diff and 1 is git status.
        ends->push_back(changes ? QString() : changes.error().toResultError().description());
        const GitResponse read = status.execute(true);
        ends->push_back(read ? QString() : read.error().toResultError().description());
        // This would be a third entry, which makes the size check below fail and print the text.
        // It guards against a git run that replaces the job's cancel action and does not put it
        // back.
        if (!monitor.cancelationAction())
            ends->push_back(QStringLiteral("the job's own cancel action was lost"));
    });
    queue_->schedule(job);
    // Waits until a git really runs, so that the cancel meets the blocked git diff and not the
    // moment before it starts.
    ASSERT_TRUE(tarn::test::eventually([] { return !tarn::test::runningGitChildren().empty(); }));
    const auto window = controller();
    ASSERT_FALSE(window->cellView(0)->cancelButton->isHidden());
    window->cellView(0)->cancelButton->click();
    const auto finished = [&] { return job->status() == Job::Status::finished; };
    if (!tarn::test::eventually(finished, 60s)) {
        // Writers that come and go let a git that the cancel missed go on, so that the test fails instead
        // of hanging.
        while (!finished()) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody reads it, so
            // this loop cannot block itself. If it succeeds, the close gives the waiting git an
            // end of file, as if the configuration were empty.
            const int writer = ::open(config.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "the cancel did not reach the job's git";
    }
    // Must hold before the entries are read by index.
    ASSERT_EQ(ends->size(), 2U) << ends->join('\n').toStdString();
    EXPECT_EQ(ends->at(0), ResultError::canceled().description());
    // git status started after the cancel, so it must report the time limit and not a cancel.
    EXPECT_TRUE(ends->at(1).contains(timeLimitText(QStringLiteral("git"), 300ms)))
        << ends->at(1).toStdString();
    EXPECT_EQ(ownCancels->load(), 1);
    EXPECT_EQ(job->monitor().state(), JobMonitorState::canceled);
    EXPECT_TRUE(tarn::test::runningGitChildren().empty());
}

TEST_F(ActivityManagerTest, ACancelButtonCancelsTheJobOfItsRowAfterTheListChanged) {
    const HeldJob older = heldJob("Fetch origin", kCommand);
    const HeldJob newer = heldJob("Push", kCommand);
    const auto window = controller();
    ASSERT_EQ(names(*window), (std::vector<QString>{"Push", "Fetch origin"}));
    // Rebuilding the rows may delete the button. A QPointer then becomes null instead of dangling,
    // and the ASSERT before the click would notice.
    const QPointer<QToolButton> olderButton = window->cellView(1)->cancelButton;

    // A new job arrives and the rows are rebuilt before the press reaches the window: row 1 now shows
    // "Push".
    const HeldJob newest = heldJob("Pull", kCommand);
    window->refresh(true);
    ASSERT_EQ(names(*window), (std::vector<QString>{"Pull", "Push", "Fetch origin"}));
    ASSERT_TRUE(olderButton);
    // Going by the row number would cancel "Push"; the button has to keep to the job it was made
    // for.
    olderButton->click();
    EXPECT_EQ(older.job->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(newer.job->monitor().state(), JobMonitorState::inProgress);
    EXPECT_EQ(newest.job->monitor().state(), JobMonitorState::inProgress);

    // The button that now stands in row 1 belongs to "Push", so this press cancels that job and
    // leaves "Pull" running.
    window->cellView(1)->cancelButton->click();
    EXPECT_EQ(newer.job->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(newest.job->monitor().state(), JobMonitorState::inProgress);

    // A job that is no longer listed is left alone.
    const QPointer<QToolButton> newestButton = window->cellView(0)->cancelButton;
    // None of the jobs has the background flag, so this empties the list while "Pull" still runs.
    segment(*window, ActivityManagerController::backgroundJobs)->click();
    ASSERT_TRUE(window->jobs().empty());
    ASSERT_TRUE(newestButton);
    newestButton->click();
    EXPECT_EQ(newest.job->monitor().state(), JobMonitorState::inProgress);

    // Back to all jobs: the rows come again, the first one selected.
    segment(*window, ActivityManagerController::allJobs)->click();
    ASSERT_EQ(names(*window), (std::vector<QString>{"Pull", "Push", "Fetch origin"}));
    EXPECT_EQ(window->selectedJob(), window->jobs()[0]);
}

TEST_F(ActivityManagerTest, SelectingARowShowsItsOutputColoured) {
    makeSampleRepositories();
    // "Push" is scheduled first and so lands in row 1. "Commit" in row 0 is selected when the
    // window opens, and its output is what the view shows before the test selects the other row.
    const auto sample = finishedJob("Push", kCommand, [this](JobMonitor& monitor) {
        runSampleCommands(monitor);
        monitor.setFailed("failed to push some refs");
    });
    finishedJob("Commit", kCommand, [](JobMonitor& monitor) {
        monitor.appendOutput("$ git commit -F -\n\n[main 1234567] Message\n");
        monitor.setSucceeded("Committed");
    });
    const auto window = controller();
    window->resize(1000, 500);
    // Shown at a fixed size, because the clicks further down need text that is laid out at real
    // positions.
    window->show();
    QTextBrowser& view = *window->selectedJobOutputTextView;
    EXPECT_TRUE(view.isReadOnly());
    // Long output lines wrap rather than scroll sideways.
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(view.toPlainText(), "$ git commit -F -\n\n[main 1234567] Message\n");

    window->tableView->selectRow(1);
    EXPECT_EQ(window->selectedJobNameLabel->text(), "Push");
    EXPECT_EQ(window->selectedJobStatusTextField->text(), "failed to push some refs");
    EXPECT_EQ(window->selectedJobFinishTimeLabel->text(), shortDateTimeText(*sample->finishTime()));
    const QString output = sample->monitor().output();
    // The colouring can change the text as well as its look, so the expected text goes through it
    // too. asDisplayed then turns carriage returns into the line breaks that the view shows.
    EXPECT_EQ(view.toPlainText(), asDisplayed(colorizeGitOutput(output).string()));

    QTextDocument& document = *view.document();
    const QPalette palette = view.palette();
    const Theme& theme = Theme::shared();
    const QTextCharFormat command = formatAt(document, "$ git push origin main");
    EXPECT_TRUE(command.font().bold());
    EXPECT_EQ(command.font().family(), outputFont(false).family());
    // An error line stands out by its weight: bold, but in the ordinary code colour. A hint is the
    // other way round, with a colour of its own and no bold.
    const QTextCharFormat error = formatAt(document, "error: failed to push some refs");
    EXPECT_TRUE(error.font().bold());
    EXPECT_EQ(error.foreground().color(), theme.codeTextColor.resolve(palette));
    const QTextCharFormat fatal = formatAt(document, "fatal: Needed a single revision");
    EXPECT_TRUE(fatal.font().bold());
    const QTextCharFormat hint = formatAt(document, "hint: Updates were rejected");
    EXPECT_FALSE(hint.font().bold());
    EXPECT_EQ(hint.foreground().color(), theme.errorHintTextColor.resolve(palette));
    const QTextCharFormat warning =
        formatAt(document, "warning: You appear to have cloned an empty repository.");
    EXPECT_EQ(warning.foreground().color(), theme.shellOutputWarningTextColor.resolve(palette));
    const QTextCharFormat remoteWarning = formatAt(document, "warning: the mirror is behind");
    EXPECT_EQ(remoteWarning.foreground().color(), theme.shellOutputWarningTextColor.resolve(palette));
    const QTextCharFormat quiet = formatAt(document, "Enumerating objects:");
    EXPECT_EQ(quiet.foreground().color(), theme.shellOutputNonImportantTextColor.resolve(palette));
    const QString mergeRequest = QString::fromLatin1(tarn::test::kSampleMergeRequestUrl);
    // The search uses only the start of the address, but the anchor must lead to all of it.
    const QTextCharFormat link = formatAt(document, "https://git.example.com/");
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), mergeRequest);
    // The addresses with other schemes, and the one without a scheme, must stay plain text.
    for (const char* plain : {"ftp://mirror.example.com", "file:///etc/passwd", "www.example.com"})
        EXPECT_FALSE(formatAt(document, plain).isAnchor()) << plain;

    // A click on the web address opens it; a click on the other addresses opens nothing.
    UrlRecorder desktop;
    clickText(view, "ftp://mirror.example.com");
    clickText(view, "file:///etc/passwd");
    clickText(view, "www.example.com");
    EXPECT_TRUE(desktop.opened.isEmpty());
    clickText(view, "https://git.example.com/");
    // The click is delivered synchronously, so the address is recorded by the time clickText
    // returns.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl(mergeRequest));
    // Even an anchor that reached the view some other way opens only when it is a web address.
    emit view.anchorClicked(QUrl("file:///etc/passwd"));
    emit view.anchorClicked(QUrl("ftp://mirror.example.com/"));
    // The count is still 1, so the scheme is checked when an anchor is followed and not only when
    // the anchors are made.
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(ActivityManagerTest, ARunningJobsOutputGrowsByItsNewTail) {
    const HeldJob fetch = heldJob("Fetch", kCommand, [](JobMonitor& monitor) {
        monitor.appendOutput(
            "$ git fetch origin\n\nFrom /srv/remote\n   1234567..89abcde  main       -> origin/main\n");
    });
    const auto window = controller();
    QTextBrowser& view = *window->selectedJobOutputTextView;
    struct Change {
        int position;
        int removed;
        int added;
    };
    std::vector<Change> changes;
    // Records each edit of the document. A view that set its whole text again would report removed
    // characters even if the result looked the same.
    QObject::connect(view.document(), &QTextDocument::contentsChange,
                     [&](int position, int removed, int added) {
                         changes.push_back({position, removed, added});
                     });
    const QString first = view.toPlainText();
    // The two characters "->" appear as the single arrow U+2192, so the shown text is one
    // character shorter than the output. A tail cut at the shown length would start one character
    // too early and repeat the last line break.
    EXPECT_TRUE(first.endsWith(QString("main       ") + QChar(0x2192) + " origin/main\n"));

    fetch.job->monitor().appendOutput("error: cannot lock ref\n");
    window->refresh(true);
    // Only the tail is added, after everything already shown, and nothing is shown twice although the
    // shown text is shorter than the output by the arrow.
    EXPECT_EQ(view.toPlainText(), asDisplayed(colorizeGitOutput(fetch.job->monitor().output()).string()));
    ASSERT_FALSE(changes.empty());
    for (const Change& change : changes)
        EXPECT_EQ(change.removed, 0);
    EXPECT_TRUE(formatAt(*view.document(), "error: cannot lock ref").font().bold());

    // Nothing new: nothing changes.
    changes.clear();
    window->refresh(true);
    EXPECT_TRUE(changes.empty());

    // Another job replaces the whole text.
    finishedJob("Commit", kCommand, [](JobMonitor& monitor) { monitor.appendOutput("$ git commit\n"); });
    window->refresh(true);
    window->tableView->selectRow(0);
    EXPECT_EQ(view.toPlainText(), "$ git commit\n");
    window->tableView->selectRow(1);
    // Coming back to "Fetch" has to bring its whole output again, not just a tail added to the
    // text of "Commit".
    EXPECT_EQ(view.toPlainText(), asDisplayed(colorizeGitOutput(fetch.job->monitor().output()).string()));
}

TEST_F(ActivityManagerTest, TheStatusAreaOpensTheWindowWithARefreshTimer) {
    RepositoryStatusView status;
    status.resize(720, 24);
    status.show();
    // Without a queue there are no jobs to show, so the click must open nothing.
    status.showActivityManagerButton()->click();
    EXPECT_EQ(status.activityManagerPopover(), nullptr);

    status.setJobQueue(queue_);
    status.showActivityManagerButton()->click();
    // A QPointer becomes null when the widget is deleted, which is how the test sees further down
    // that the old popover is gone.
    const QPointer<QWidget> popover = status.activityManagerPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::Popup));
    // At least wide enough for the job list and the log beside it, also under a narrow status area.
    EXPECT_EQ(popover->width(), std::max(status.width(), RepositoryStatusView::activityPopoverMinimumWidth));
    ActivityManagerController* window = status.activityManagerController();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->jobQueue(), queue_);
    const QPointer<QTimer> timer = window->refreshTimer;
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    // In milliseconds, so a change in the queue reaches the rows about five times a second.
    EXPECT_EQ(timer->interval(), 200);

    // The timer brings new jobs in.
    finishedJob("Commit", kCommand, [](JobMonitor& monitor) { monitor.setSucceeded("Committed"); });
    // The test does not call refresh itself. The wait has to let the event loop run, or the timer
    // would not fire.
    EXPECT_TRUE(waitUntil([&] { return window->jobs().size() == 1; }));

    // Opening it again closes the one that is open.
    status.showActivityManagerButton()->click();
    const QPointer<QWidget> second = status.activityManagerPopover();
    ASSERT_TRUE(second);
    EXPECT_NE(second, popover);
    // Deletion may come only on a later turn of the event loop, so the test waits for both
    // pointers to become null.
    EXPECT_TRUE(waitUntil([&] { return !popover && !timer; }));

    // Fetched before the close, after which the status area no longer has this popover.
    const QPointer<QTimer> secondTimer = status.activityManagerController()->refreshTimer;
    second->close();
    // Closing takes effect in two steps. The status area forgets the popover and the timer stops
    // at once, while the widgets are still there; they are deleted later, which the last line
    // waits for.
    EXPECT_EQ(status.activityManagerPopover(), nullptr);
    ASSERT_TRUE(secondTimer);
    EXPECT_FALSE(secondTimer->isActive());
    EXPECT_TRUE(waitUntil([&] { return !second; }));
}

TEST_F(ActivityManagerTest, Screenshot) {
    makeSampleRepositories();
    finishedJob("Fetch origin", kBackgroundFetch, [](JobMonitor& monitor) {
        monitor.appendOutput("$ git fetch origin\n\n");
        monitor.setSucceeded("everything is up to date");
    });
    finishedJob("Commit", kCommand, [](JobMonitor& monitor) {
        monitor.appendOutput("$ git commit -F -\n\n[main 1234567] Message\n");
        monitor.setSucceeded("Committed");
    });
    finishedJob("Push", kCommand, [this](JobMonitor& monitor) {
        runSampleCommands(monitor);
        monitor.setFailed("failed to push some refs");
    });
    // Canceled while it is held and released afterwards, which gives the picture a finished row
    // that reads "canceled".
    const HeldJob canceled = heldJob("Stash snapshot", kCommand);
    canceled.job->monitor().cancel();
    canceled.gate->open();
    ASSERT_TRUE(waitUntil([&] { return canceled.job->status() == Job::Status::finished; }));
    // The returned HeldJob is dropped, but gates_ still has the gate. The job therefore keeps
    // running for the picture, and TearDown ends it.
    heldJob("Pull", kCommand, [](JobMonitor& monitor) {
        monitor.update(62, "Receiving objects: 62%", JobMonitorState::inProgress);
    });

    byKey(defaults()).set("activityManagerViewMode", qint64(ActivityManagerController::allJobs));
    const auto window = controller();
    window->resize(1100, 520);
    window->show();
    // Rows count from the newest job: "Pull" is 0, "Stash snapshot" 1 and "Push" 2, so the log
    // shows the sample output.
    window->tableView->selectRow(2);
    ASSERT_EQ(names(*window),
              (std::vector<QString>{"Pull", "Stash snapshot", "Push", "Commit", "Fetch origin"}));
    EXPECT_EQ(window->selectedJobNameLabel->text(), "Push");
    EXPECT_EQ(window->cellView(1)->jobDetailsTextField->text(), "canceled");
    EXPECT_FALSE(window->selectedJobOutputTextView->toPlainText().isEmpty());

    const QString file = tarn::test::saveScreenshot(*window, "activity-window");
    // The test asks only for a file that is not empty; the picture is not compared with another
    // one.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
}

} // namespace

#include "ActivityManagerControllerTest.moc"
