/*
 * Follows a change report from the monitor's callback to the one observer that gets it, and checks
 * that pausing keeps reports away. The callback decodes its arguments on the calling thread and
 * queues the report; on the main thread deliver chooses an observer by its monitored path. Simple
 * observers record what they receive, first with hand-made reports and finally with the shared
 * monitor on a real repository. Queued reports arrive only while the main loop runs, so tests of
 * that route have to wait by running it.
 */
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <QStringList>

#include "AppTestSupport.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Platform/MainThread.h"

namespace {

using namespace std::chrono_literals;

// One received report; onMainThread is sampled at the moment of delivery, not when a test looks at
// it.
struct Report {
    uint32_t changes;
    QStringList paths;
    bool onMainThread;
};

// Reports are matched to a tab by comparing their repository id with monitoredPath(), so the path
// given here must equal that id exactly.
class Tab : public FsMonitorObserver {
public:
    Tab(QString path, bool selected)
        : path_(std::move(path))
        , selected_(selected) {}

    QString monitoredPath() const override { return path_; }
    bool isSelectedTab() const override { return selected_; }
    void gitDirectoryDidChange(uint32_t changes, const QStringList& paths) override {
        reports.push_back({changes, paths, isMainThread()});
    }

    std::vector<Report> reports;

private:
    QString path_;
    bool selected_;
};

// Holds plain pointers and owns none of the tabs: a test must keep them alive as long as reports
// can be delivered to them. Without a main window, main stays null.
class Windows : public FsMonitorObservers {
public:
    FsMonitorObserver* mainWindowObserver() const override { return main; }
    std::vector<FsMonitorObserver*> observers() const override { return tabs; }

    FsMonitorObserver* main = nullptr;
    std::vector<FsMonitorObserver*> tabs;
};

// Installs windows as the receivers of reports while it lives.
class ObserversScope {
public:
    // The registration is static and would otherwise carry over into the next test, which is why
    // the destructor clears it.
    explicit ObserversScope(std::shared_ptr<Windows> windows) { FsMonitor::setObservers(std::move(windows)); }
    ~ObserversScope() { FsMonitor::setObservers(nullptr); }
};

// Runs the main loop for a while, so that queued reports arrive.
void spin(std::chrono::milliseconds duration) {
    // The condition is never true, so this lasts for the whole duration.
    tarn::test::waitUntil([] { return false; }, duration);
}

TEST(FsMonitorDeliveryTest, TheMainWindowFirstThenTheFirstSelectedTabThenAnyTab) {
    auto windows = std::make_shared<Windows>();
    ObserversScope scope(windows);
    Tab main("/r/main", true);
    Tab other("/r/other", true);
    Tab background("/r/background", false);
    Tab unselectedTwin("/r/twin", false);
    Tab selectedTwin("/r/twin", true);
    windows->main = &main;
    // The order matters: the unselected twin stands before the selected one with the same path, so
    // taking the first match by path alone would pick the wrong tab.
    windows->tabs = {&other, &main, &background, &unselectedTwin, &selectedTwin};

    // deliver hands over the report before it returns, so the checks below need no main loop. The
    // id "/r/nowhere" matches no observer, and its report is dropped.
    FsMonitor::deliver("/r/main", 2, {"a"});
    FsMonitor::deliver("/r/other", 4, {});
    FsMonitor::deliver("/r/background", 4, {});
    FsMonitor::deliver("/r/twin", 64, {"b"});
    FsMonitor::deliver("/r/nowhere", 1, {});

    ASSERT_EQ(main.reports.size(), 1u);
    EXPECT_EQ(main.reports[0].changes, 2u);
    EXPECT_EQ(main.reports[0].paths, QStringList{"a"});
    EXPECT_EQ(other.reports.size(), 1u);
    // A repository that no selected tab shows goes to its tab anyway, which keeps it until it is shown.
    ASSERT_EQ(background.reports.size(), 1u);
    EXPECT_EQ(background.reports[0].changes, 4u);
    EXPECT_TRUE(unselectedTwin.reports.empty());
    ASSERT_EQ(selectedTwin.reports.size(), 1u);
    EXPECT_EQ(selectedTwin.reports[0].paths, QStringList{"b"});

    // The main window's repository gets its reports even when its tab says otherwise (another window has
    // the focus), and without a main window the selected tab gets them.
    Tab mainUnselected("/r/m", false);
    // This observer is not in tabs and not selected; being the main window's is enough. "/r/main"
    // is then reported with no main window and reaches its tab through the list, as that tab's
    // second report.
    windows->main = &mainUnselected;
    FsMonitor::deliver("/r/m", 1, {});
    EXPECT_EQ(mainUnselected.reports.size(), 1u);
    windows->main = nullptr;
    FsMonitor::deliver("/r/main", 1, {});
    EXPECT_EQ(main.reports.size(), 2u);
}

TEST(FsMonitorDeliveryTest, TheCallbackDecodesOnItsThreadAndDeliversOnTheMainThread) {
    auto windows = std::make_shared<Windows>();
    ObserversScope scope(windows);
    Tab tab("/r/\xc3\xa9t\xc3\xa9", true);
    // Collects the reports whose repository id could not be decoded, since those arrive with an
    // empty id.
    Tab empty("", true);
    windows->tabs = {&tab, &empty};

    std::thread monitorThread([] {
        // The array lives only as long as this function, so the callback has to copy the names
        // before it returns. The null entry is left out: four entries come in, three names arrive.
        const char* paths[] = {"one", nullptr, "bad\xff", "\xc3\xa9"};
        fsMonitorCallback(nullptr, "/r/\xc3\xa9t\xc3\xa9", 65, paths, 4);
        // Not UTF-8, and null: both become the empty id.
        fsMonitorCallback(nullptr, "/r/\xff", 1, nullptr, 0);
        fsMonitorCallback(nullptr, nullptr, 2, paths, 0);
    });
    // Once joined, all three reports are queued, so the empty list below shows that none was
    // delivered from the monitor's thread.
    monitorThread.join();
    // Nothing runs before the main loop does.
    EXPECT_TRUE(tab.reports.empty());
    // These two were sent after the tab's report, so waiting for them covers that one as well.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return empty.reports.size() == 2; }));

    ASSERT_EQ(tab.reports.size(), 1u);
    EXPECT_EQ(tab.reports[0].changes, 65u);
    // A name that is not UTF-8 keeps its byte, as the file-name codec holds it (U+DC00 plus the byte).
    EXPECT_EQ(tab.reports[0].paths,
              (QStringList{"one", QString("bad") + QChar(0xdcff), QString(QChar(0xe9))}));
    EXPECT_TRUE(tab.reports[0].onMainThread);
    EXPECT_TRUE(empty.reports[0].paths.isEmpty());
    EXPECT_EQ(empty.reports[1].changes, 2u);
}

// Counts the pauses and resumes a guard sends, and can fail them.
class CountingMonitor : public FsMonitor {
public:
    // Has no library handle. That is enough because a guard calls only pause and resume, and both
    // are overridden here.
    CountingMonitor()
        : FsMonitor(BtFsMonitor{nullptr}) {}

    GitResult<> pause(const GitModule&) override {
        // Counted before the outcome is chosen, so calls that fail are counted too.
        ++pauses;
        return fail ? gitFailure(ResultError::generic("no pause")) : GitResult<>();
    }
    GitResult<> resume(const GitModule&) override {
        ++resumes;
        return fail ? gitFailure(ResultError::generic("no resume")) : GitResult<>();
    }

    int pauses = 0;
    int resumes = 0;
    bool fail = false;
};

TEST(FsMonitorPauseGuardTest, ResumesExactlyOnce) {
    const auto module = std::make_shared<const GitModule>("/r/repo", "/r/repo/.git");
    CountingMonitor monitor;
    {
        // The guard pauses in its constructor and resumes on release() or in its destructor,
        // whichever comes first.
        FsMonitor::PauseGuard guard(monitor, module);
        EXPECT_EQ(monitor.pauses, 1);
        EXPECT_EQ(monitor.resumes, 0);
        EXPECT_FALSE(guard.released());
        guard.release();
        // The second release does nothing, and neither does the destructor at the end of the
        // block, so the count stays at 1 outside it.
        guard.release();
        EXPECT_TRUE(guard.released());
        EXPECT_EQ(monitor.resumes, 1);
    }
    EXPECT_EQ(monitor.resumes, 1);
    { FsMonitor::PauseGuard dropped(monitor, module); }
    EXPECT_EQ(monitor.pauses, 2);
    EXPECT_EQ(monitor.resumes, 2);
}

TEST(FsMonitorPauseGuardTest, FailuresAreLoggedAndTheGuardStillWorks) {
    const auto module = std::make_shared<const GitModule>("/r/repo", "/r/repo/.git");
    CountingMonitor monitor;
    monitor.fail = true;
    tarn::test::LogCapture log;
    { FsMonitor::PauseGuard guard(monitor, module); }
    // The resume is attempted although the pause failed, so a guard sends both calls in every
    // case.
    EXPECT_EQ(monitor.resumes, 1);
    ASSERT_EQ(log.linesContaining("failed to pause:\nno pause").size(), 1u);
    ASSERT_EQ(log.linesContaining("failed to resume:\nno resume").size(), 1u);
    EXPECT_EQ(log.linesContaining("failed to pause:")[0].level, spdlog::level::err);
}

TEST(FsMonitorPauseGuardTest, AModuleNotOpenedThroughTheLibraryIsNotWatched) {
    FsMonitor* monitor = FsMonitor::shared();
    ASSERT_NE(monitor, nullptr);
    // Made from paths alone, this module lacks the record that opening through the library
    // provides, and watching it is reported as a bug in the program, not as a failure of the
    // library.
    const GitModule module("/r/repo", "/r/repo/.git");
    const GitResult<> watched = monitor->watch(module, module.path());
    ASSERT_FALSE(watched.has_value());
    EXPECT_TRUE(watched.error().is(ResultError::Kind::bug));
}

class FsMonitorTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = init_repository();
        commit_file(repository_, "a.txt", "a\n", "first");
        auto opened = OpenRepositoryGitCommand::execute(QString::fromStdString(repository_));
        ASSERT_TRUE(opened.has_value());
        module_ = *opened;
        windows_ = std::make_shared<Windows>();
        tab_ = std::make_unique<Tab>(module_->path(), true);
        windows_->tabs = {tab_.get()};
        // The observers are installed before watching starts, so even the first report has a
        // receiver. The tab, the watch call and the reports all use the module's path as the id.
        FsMonitor::setObservers(windows_);
        monitor_ = FsMonitor::shared();
        ASSERT_NE(monitor_, nullptr);
        ASSERT_TRUE(monitor_->watch(*module_, module_->path()).has_value());
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks. The shared
    // monitor lives longer than this test, so the repository has to be unwatched here, before the
    // observers go.
    void TearDown() override {
        if (monitor_ && module_) {
            EXPECT_TRUE(monitor_->unwatch(*module_).has_value());
        }
        FsMonitor::setObservers(nullptr);
        GitFixture::TearDown();
    }

    std::string repository_;
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<Windows> windows_;
    std::unique_ptr<Tab> tab_;
    FsMonitor* monitor_ = nullptr;
};

TEST_F(FsMonitorTest, ChangesMadeWithGitReachTheTabButNotWhilePaused) {
    commit_file(repository_, "b.txt", "b\n", "second");
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !tab_->reports.empty(); }));
    // A reference into the vector: it must not be used after the clear() further down.
    const Report& report = tab_->reports.front();
    EXPECT_TRUE(report.onMainThread);
    // A commit moves a branch and rewrites the index, and one report must carry both bits together
    // with the changed file's name.
    EXPECT_NE(report.changes & BT_FS_CHANGE_REFS, 0u);
    EXPECT_NE(report.changes & BT_FS_CHANGE_INDEX, 0u);
    EXPECT_TRUE(report.paths.contains("b.txt"));

    // Let the first burst end, then change the repository under a guard: nothing arrives, not even after
    // the resume.
    spin(1s);
    tab_->reports.clear();
    {
        // pauseShared acts on the shared monitor, the one that watches this repository. The guard
        // must stay alive for the whole block, because its destruction is what resumes.
        const auto guard = FsMonitor::PauseGuard::pauseShared(module_);
        ASSERT_NE(guard, nullptr);
        commit_file(repository_, "c.txt", "c\n", "third");
        spin(1200ms);
        EXPECT_TRUE(tab_->reports.empty());
    }
    // The guard is gone by now; this wait would catch changes that had been held back during the
    // pause and sent on resuming.
    spin(800ms);
    EXPECT_TRUE(tab_->reports.empty());

    // After that the repository is reported again.
    write_file("repo/d.txt", "d\n");
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !tab_->reports.empty(); }));
    EXPECT_TRUE(tab_->reports.front().paths.contains("d.txt"));
}

} // namespace
