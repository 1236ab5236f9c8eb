// The file-system monitor on real folders, through its C entries: what the callback receives, when, and
// when it no longer does.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "fs_monitor/monitor.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An upper bound only: a wait that succeeds returns as soon as its condition holds, so the ten
// seconds are spent only when a test is about to fail.
constexpr auto DEADLINE = 10s;
// Long enough for a stray second batch to show up: the quiet time plus the loop's period, twice over.
constexpr auto QUIET = 1000ms;

// Two calls: the first, without a buffer, returns 0 when there is no error and otherwise the
// bitwise complement of the size to provide, so -14 asks for ~(-14) = 13 bytes. The second fills
// the buffer and returns the length of the text.
std::string take_last_error() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed == 0)
        return {};
    std::vector<uint8_t> buffer(static_cast<size_t>(~needed));
    const int64_t length = bt_last_error_message(buffer.data(), buffer.size());
    return std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(length));
}

// One callback call, copied so that it outlives the call. Paths are a set, so comparisons do not
// depend on the order in which the monitor lists them.
struct Batch {
    std::string id;
    uint32_t kinds;
    std::set<std::string> paths;
    Clock::time_point at;
};

// Collects the callback's batches; tests wait on conditions over them with deadlines.
class Recorder {
public:
    // Static because the C entry takes a plain function pointer; the recorder comes back through
    // context. It runs outside the test's control, so everything it stores is stored under mutex_.
    static void callback(void* context, const char* id, uint32_t kinds, const char* const* paths,
                         uint64_t count) {
        auto* recorder = static_cast<Recorder*>(context);
        // The time is taken before the lock: waiting for the mutex would push it later and let the
        // check of the quiet time pass too easily.
        Batch batch{id, kinds, {}, Clock::now()};
        for (uint64_t i = 0; i < count; ++i)
            batch.paths.insert(paths[i]);
        {
            // The lock ends before notify_all, so a woken test does not run straight into a mutex
            // that is still held.
            std::lock_guard lock(recorder->mutex_);
            // A late batch is counted and still stored, so both calls_after_free and stays_quiet
            // can see it.
            if (recorder->freed_)
                ++recorder->after_free_;
            recorder->batches_.push_back(std::move(batch));
        }
        recorder->arrived_.notify_all();
    }

    // The condition runs with mutex_ held, so it must work on the vector it is given: calling
    // snapshot or another locking member from it would deadlock. It is tested before the first
    // wait, so batches that came earlier count too. False means that the timeout passed.
    bool wait_until(const std::function<bool(const std::vector<Batch>&)>& condition,
                    std::chrono::milliseconds timeout = DEADLINE) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return condition(batches_); });
    }
    // Until the union of a repository's kinds holds bits.
    bool wait_for_kinds(const std::string& id, uint32_t bits) {
        // The bits may be spread over several batches: kinds 1 and 2 together satisfy bits 3.
        // Extra bits do no harm.
        return wait_until([&](const auto& batches) { return (kinds_of(batches, id) & bits) == bits; });
    }
    // Until the union of a repository's paths holds all of wanted.
    bool wait_for_paths(const std::string& id, const std::set<std::string>& wanted) {
        // std::includes needs both ranges sorted, which std::set gives. An empty wanted is
        // satisfied at once, without any batch.
        return wait_until([&](const auto& batches) {
            const auto got = paths_of(batches, id);
            return std::includes(got.begin(), got.end(), wanted.begin(), wanted.end());
        });
    }
    // No further batch (of id, or of anyone) arrives within the quiet time.
    bool stays_quiet(const std::string& id = {}) {
        // The count is taken first and the wait is for a higher one, so a batch that slips in
        // between the two is still noticed. Here the timeout is the good outcome, and a passing
        // call costs the whole of QUIET.
        const auto matching = [&](const std::vector<Batch>& batches) {
            return std::count_if(batches.begin(), batches.end(),
                                 [&](const Batch& batch) { return id.empty() || batch.id == id; });
        };
        const auto before = matching(snapshot());
        return !wait_until([&](const auto& batches) { return matching(batches) > before; }, QUIET);
    }
    // Waits until batches stop coming, then forgets them.
    void settle() {
        // Each new batch starts the window again, so the loop ends only after a full QUIET without
        // one.
        for (;;) {
            size_t seen = snapshot().size();
            if (!wait_until([&](const auto& batches) { return batches.size() > seen; }, QUIET))
                break;
        }
        std::lock_guard lock(mutex_);
        batches_.clear();
    }

    // Forgets without waiting, for callers that have already given late batches their time.
    void clear() {
        std::lock_guard lock(mutex_);
        batches_.clear();
    }
    // Returns a copy, so a test can go through it without the lock while the callback goes on
    // appending.
    std::vector<Batch> snapshot() {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    // To be called once the free has returned: from then on each batch counts as a violation.
    void mark_freed() {
        std::lock_guard lock(mutex_);
        freed_ = true;
    }
    int calls_after_free() {
        std::lock_guard lock(mutex_);
        return after_free_;
    }

    // Works on the vector passed in and takes no lock, so it can be used inside wait_until
    // conditions as well as on a snapshot. An id without batches gives 0.
    static uint32_t kinds_of(const std::vector<Batch>& batches, const std::string& id) {
        uint32_t kinds = 0;
        for (const auto& batch : batches)
            if (batch.id == id)
                kinds |= batch.kinds;
        return kinds;
    }
    static std::set<std::string> paths_of(const std::vector<Batch>& batches, const std::string& id) {
        std::set<std::string> paths;
        for (const auto& batch : batches)
            if (batch.id == id)
                paths.insert(batch.paths.begin(), batch.paths.end());
        return paths;
    }

private:
    // Guards the batches, the freed flag and the late-call count, which the callback and the test
    // both touch.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Batch> batches_;
    bool freed_ = false;
    int after_free_ = 0;
};

// Linux lists one entry here for each thread of the process, the calling one included. Tests
// compare two counts rather than rely on the absolute number.
size_t thread_count() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Gives each test a repository with one commit and a running monitor that watches nothing yet, so
// a test decides when reports may begin.
class FsMonitorTest : public tarn::test::GitFixture {
protected:
    // The commit is made before any watch exists, so its writes are not among the changes a test
    // sees.
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "a\n", "first");
        ASSERT_EQ(bt_fs_monitor_new(&recorder, Recorder::callback, &monitor), BT_RESULT_SUCCESS);
    }
    void TearDown() override {
        // A test may have freed the monitor itself, which leaves inner null; the check avoids a
        // second free. The free comes before the fixture's cleanup and before the recorder goes
        // away, since the monitor holds a raw pointer to it.
        if (monitor.inner)
            bt_fs_monitor_free(&monitor);
        GitFixture::TearDown();
    }

    // The record only borrows the strings' characters, which live until this call returns. A null
    // worktree_git_dir stands for a repository that is not a linked worktree.
    BtResult watch(const std::string& id, const std::string& work_dir, const std::string& git_dir,
                   const char* worktree_git_dir = nullptr) {
        const BtRepoPath paths{work_dir.c_str(), git_dir.c_str(), worktree_git_dir};
        return bt_fs_monitor_watch(&monitor, id.c_str(), &paths);
    }
    // An ASSERT returns only from the function it stands in, so a failure here is recorded but the
    // calling test runs on.
    void watch_repo() {
        ASSERT_EQ(watch("repo", repo, repo + "/.git"), BT_RESULT_SUCCESS) << take_last_error();
    }

    std::string repo;
    Recorder recorder;
    BtFsMonitor monitor{};
};

TEST_F(FsMonitorTest, BurstOfEditsIsOneBatchAfterTheQuietTime) {
    watch_repo();
    write_file("repo/a.txt", "changed\n");
    write_file("repo/b.txt", "new\n");
    write_file("repo/c.txt", "new\n");
    // Read after the last write has returned, so the measured gap can be shorter than the real one
    // but not longer. The batch must still come at least 400 ms later, which shows that the wait
    // starts again with each edit.
    const auto last_write = Clock::now();

    ASSERT_TRUE(recorder.wait_until([](const auto& batches) { return !batches.empty(); }));
    // Without this wait, a burst split in two could pass as one batch.
    EXPECT_TRUE(recorder.stays_quiet());
    const auto batches = recorder.snapshot();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].id, "repo");
    // Compared for equality, not by mask: an edit in the work tree must not bring bits of the git
    // directory along.
    EXPECT_EQ(batches[0].kinds, BT_FS_CHANGE_WORKTREE);
    EXPECT_EQ(batches[0].paths, (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_GE(batches[0].at - last_write, 400ms);
}

TEST_F(FsMonitorTest, GitDirectoryChangesComeWithTheirKinds) {
    watch_repo();
    // Gives the later git add something to stage. Settling then removes the edit's own batch,
    // whose path would break the check below that batches carry none.
    write_file("repo/a.txt", "staged\n");
    recorder.settle();
    struct Case {
        std::vector<std::string> git_args;
        uint32_t expected;
    } cases[] = {
        {{"add", "a.txt"}, BT_FS_CHANGE_INDEX},
        {{"update-ref", "refs/heads/other", "HEAD"}, BT_FS_CHANGE_REFS},
        {{"pack-refs", "--all"}, BT_FS_CHANGE_REFS},
        {{"checkout", "--quiet", "-b", "topic"}, BT_FS_CHANGE_HEAD},
        {{"config", "tarn.test", "yes"}, BT_FS_CHANGE_CONFIG},
    };
    // The cases build on each other in one repository: add stages the edit made above, and
    // pack-refs packs the branch that update-ref has just made. Only the expected bits are
    // required, since one command can touch more, as checkout -b also writes a ref.
    for (const auto& [git_args, expected] : cases) {
        SCOPED_TRACE(git_args.front());
        git(repo, git_args);
        EXPECT_TRUE(recorder.wait_for_kinds("repo", expected));
        // Changes in the git directory are told by their kinds alone. The streamed path is
        // evaluated only on failure, when the set is known not to be empty.
        for (const auto& batch : recorder.snapshot())
            EXPECT_TRUE(batch.paths.empty()) << *batch.paths.begin();
        recorder.settle();
    }
}

TEST_F(FsMonitorTest, IgnoredFilesAreDroppedAndTrackedFilesInIgnoredFoldersKept) {
    // The ignore rule and the tracked file are in place before the watch starts, so only the three
    // writes below can be reported.
    commit_file(repo, ".gitignore", "build/\n", "ignore build");
    write_file("repo/build/keep.txt", "kept\n");
    // git refuses to add an ignored path without -f. Once it is in the index the file is tracked,
    // and the ignore rule no longer applies to it.
    git(repo, {"add", "-f", "build/keep.txt"});
    git(repo, {"commit", "--quiet", "-m", "keep"});
    watch_repo();

    write_file("repo/build/out.o", "object\n");
    write_file("repo/build/deeper/more.o", "object\n");
    write_file("repo/build/keep.txt", "changed\n");
    ASSERT_TRUE(recorder.wait_for_paths("repo", {"build/keep.txt"}));
    EXPECT_TRUE(recorder.stays_quiet());
    // Equality shows that both object files were dropped, including the one in a folder created
    // after the watch began.
    EXPECT_EQ(Recorder::paths_of(recorder.snapshot(), "repo"), std::set<std::string>{"build/keep.txt"});
}

TEST_F(FsMonitorTest, PausedRepositoryReportsNothingAndDropsWhatWasPending) {
    watch_repo();
    // Not waited for: the pause has to come while this change is still held back by the quiet
    // time.
    write_file("repo/before.txt", "x\n");
    ASSERT_EQ(bt_fs_monitor_pause(&monitor, "repo"), BT_RESULT_SUCCESS);
    write_file("repo/during.txt", "x\n");
    // Touches the index too, so the silence is tested for the git directory as well as for the
    // work tree.
    git(repo, {"add", "during.txt"});
    EXPECT_TRUE(recorder.stays_quiet());

    ASSERT_EQ(bt_fs_monitor_resume(&monitor, "repo"), BT_RESULT_SUCCESS);
    // Changes just after the resume still count as the paused operation's own.
    std::this_thread::sleep_for(600ms);
    write_file("repo/after.txt", "x\n");
    ASSERT_TRUE(recorder.wait_for_paths("repo", {"after.txt"}));
    // Nothing was cleared since the start, so equality also proves that before.txt and during.txt
    // were not delivered late.
    EXPECT_EQ(Recorder::paths_of(recorder.snapshot(), "repo"), std::set<std::string>{"after.txt"});
}

TEST_F(FsMonitorTest, UnwatchStopsReports) {
    watch_repo();
    write_file("repo/one.txt", "x\n");
    ASSERT_TRUE(recorder.wait_for_paths("repo", {"one.txt"}));
    // Clears the first file's reports out of the way, so that a batch seen after the unwatch can
    // only come from the watch going on.
    recorder.settle();
    ASSERT_EQ(bt_fs_monitor_unwatch(&monitor, "repo"), BT_RESULT_SUCCESS);
    write_file("repo/two.txt", "x\n");
    git(repo, {"add", "two.txt"});
    EXPECT_TRUE(recorder.stays_quiet());
    // Unwatching an unknown id is a success, so a caller need not keep track of what is still
    // watched.
    EXPECT_EQ(bt_fs_monitor_unwatch(&monitor, "never watched"), BT_RESULT_SUCCESS);
}

TEST_F(FsMonitorTest, FilesOfNewFoldersAreReported) {
    watch_repo();
    // inotify watches single folders, not trees. By the time a new folder gets its watch, deeper
    // and f.txt may already exist, so its content has to be looked up as well.
    std::filesystem::create_directories(repo + "/sub/deeper");
    write_file("repo/sub/deeper/f.txt", "f\n");
    write_file("outside/inner/file.txt", "x\n");
    // A move brings in a whole tree with one event for its top folder; the file inside causes none
    // of its own.
    std::filesystem::rename(path("outside"), repo + "/moved");
    ASSERT_TRUE(recorder.wait_for_paths("repo", {"sub/deeper/f.txt", "moved/inner/file.txt"}));
    recorder.settle();

    // The second round shows that the new folders were given watches and not merely listed once on
    // arrival.
    write_file("repo/sub/deeper/g.txt", "g\n");
    write_file("repo/moved/inner/h.txt", "h\n");
    EXPECT_TRUE(recorder.wait_for_paths("repo", {"sub/deeper/g.txt", "moved/inner/h.txt"}));
}

TEST_F(FsMonitorTest, FreeEndsTheThreadsAndNoCallbackFollows) {
    // The fixture's monitor goes first, so that its threads are not part of the baseline.
    bt_fs_monitor_free(&monitor);
    const size_t threads_before = thread_count();
    ASSERT_EQ(bt_fs_monitor_new(&recorder, Recorder::callback, &monitor), BT_RESULT_SUCCESS);
    EXPECT_EQ(thread_count(), threads_before + 2);
    watch_repo();
    // Leaves a change waiting for its quiet time when the free comes, the moment at which a late
    // callback is most likely.
    write_file("repo/pending.txt", "x\n");
    bt_fs_monitor_free(&monitor);
    recorder.mark_freed();
    EXPECT_EQ(monitor.inner, nullptr);
    // Counted without any wait, so both threads must have ended by the time the free returns.
    EXPECT_EQ(thread_count(), threads_before);
    EXPECT_TRUE(recorder.stays_quiet());
    EXPECT_EQ(recorder.calls_after_free(), 0);
}

// Frees its monitor from the first callback and counts the calls.
struct SelfFreeing {
    // The free runs inside the monitor's own call, so it must not wait for that call to end. Only
    // the first call frees; a later one is counted but does not free again. The mutex is held
    // throughout, so a test that sees calls above 0 also sees the free completed.
    static void callback(void* context, const char*, uint32_t, const char* const*, uint64_t) {
        auto* self = static_cast<SelfFreeing*>(context);
        {
            std::lock_guard lock(self->mutex);
            if (++self->calls == 1)
                bt_fs_monitor_free(&self->monitor);
        }
        self->called.notify_all();
    }
    BtFsMonitor monitor{};
    std::mutex mutex;
    std::condition_variable called;
    int calls = 0;
};

TEST_F(FsMonitorTest, FreeFromTheCallbackEndsTheCalls) {
    SelfFreeing self;
    ASSERT_EQ(bt_fs_monitor_new(&self, SelfFreeing::callback, &self.monitor), BT_RESULT_SUCCESS);
    const std::string git_dir = repo + "/.git";
    const BtRepoPath repository{repo.c_str(), git_dir.c_str(), nullptr};
    ASSERT_EQ(bt_fs_monitor_watch(&self.monitor, "one", &repository), BT_RESULT_SUCCESS);
    // Two ids on one repository make a single edit due for two reports. The first one frees the
    // monitor, and the second must then not be delivered.
    ASSERT_EQ(bt_fs_monitor_watch(&self.monitor, "two", &repository), BT_RESULT_SUCCESS);
    write_file("repo/x.txt", "x\n");
    std::unique_lock lock(self.mutex);
    ASSERT_TRUE(self.called.wait_for(lock, DEADLINE, [&] { return self.calls > 0; }));
    // Running into the timeout is the wanted result. The lock is held again afterwards, so reading
    // inner does not race with the callback.
    EXPECT_FALSE(self.called.wait_for(lock, QUIET, [&] { return self.calls > 1; }));
    EXPECT_EQ(self.monitor.inner, nullptr);
}

TEST_F(FsMonitorTest, LinkedWorktreeAndMainRepositoryAreReportedApart) {
    // The path is relative to the repository, so the linked work tree lies inside the main one and
    // its files are also below the main root.
    git(repo, {"worktree", "add", "--quiet", "-b", "side", "wt"});
    const std::string git_dir = repo + "/.git";
    // A linked worktree keeps its own HEAD and index here, while branches stay in the shared git
    // directory.
    const std::string worktree_git_dir = git_dir + "/worktrees/wt";
    ASSERT_EQ(watch("main", repo, git_dir), BT_RESULT_SUCCESS) << take_last_error();
    ASSERT_EQ(watch("wt", repo + "/wt", git_dir, worktree_git_dir.c_str()), BT_RESULT_SUCCESS)
        << take_last_error();

    // A change, what its own repository must report, and what the other must not. With ~0u the
    // other may receive nothing at all; the checkout steps leave out the bits a shared branch may
    // cause.
    struct Step {
        std::function<void()> change;
        std::string id;
        uint32_t kinds;
        std::set<std::string> paths;
        std::string other;
        uint32_t not_for_other; // bits the other repository must not receive
    } steps[] = {
        {[&] { write_file("repo/wt/new.txt", "wt\n"); },
         "wt",
         BT_FS_CHANGE_WORKTREE,
         {"new.txt"},
         "main",
         ~0u},
        {[&] { write_file("repo/a.txt", "main\n"); }, "main", BT_FS_CHANGE_WORKTREE, {"a.txt"}, "wt", ~0u},
        {[&] {
             git(repo + "/wt", {"add", "new.txt"});
         },
         "wt",
         BT_FS_CHANGE_INDEX,
         {},
         "main",
         ~0u},
        {[&] {
             git(repo, {"add", "a.txt"});
         },
         "main",
         BT_FS_CHANGE_INDEX,
         {},
         "wt",
         ~0u},
        // The new branch is shared; HEAD is the main worktree's own.
        {[&] {
             git(repo, {"checkout", "--quiet", "-b", "elsewhere"});
         },
         "main",
         BT_FS_CHANGE_HEAD,
         {},
         "wt",
         BT_FS_CHANGE_HEAD | BT_FS_CHANGE_INDEX | BT_FS_CHANGE_WORKTREE},
        {[&] {
             git(repo + "/wt", {"checkout", "--quiet", "-b", "aside"});
         },
         "wt",
         BT_FS_CHANGE_HEAD,
         {},
         "main",
         BT_FS_CHANGE_HEAD | BT_FS_CHANGE_INDEX | BT_FS_CHANGE_WORKTREE},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const auto& step = steps[i];
        step.change();
        EXPECT_TRUE(recorder.wait_for_kinds(step.id, step.kinds));
        EXPECT_TRUE(recorder.wait_for_paths(step.id, step.paths));
        // The result is not needed: the call gives a stray report to the other repository time to
        // arrive before the snapshot.
        recorder.stays_quiet();
        const auto batches = recorder.snapshot();
        EXPECT_EQ(Recorder::kinds_of(batches, step.other) & step.not_for_other, 0u);
        EXPECT_EQ(Recorder::paths_of(batches, step.id), step.paths);
        // kinds_of and paths_of join all stored batches, so leftovers of one step would count in
        // the next.
        recorder.clear();
    }
}

TEST_F(FsMonitorTest, ArgumentsAreChecked) {
    const std::string git_dir = repo + "/.git";
    const BtRepoPath repository{repo.c_str(), git_dir.c_str(), nullptr};
    struct Case {
        // Wrapped in a function so that the call and the reading of its error happen together in
        // the loop below.
        std::function<BtResult()> call;
        std::string context;
    } cases[] = {
        {[&] { return bt_fs_monitor_watch(&monitor, "\xff", &repository); }, "fs monitor watch id: "},
        {[&] {
             // A lead byte of a two-byte UTF-8 sequence with nothing after it, while 0xff cannot
             // occur in UTF-8 at all. Both are refused as text, and the message names the
             // argument.
             const BtRepoPath bad{"\xc3", git_dir.c_str(), nullptr};
             return bt_fs_monitor_watch(&monitor, "id", &bad);
         },
         "fs monitor watch work_dir: "},
        {[&] {
             const BtRepoPath bad{repo.c_str(), git_dir.c_str(), "\xc3"};
             return bt_fs_monitor_watch(&monitor, "id", &bad);
         },
         "fs monitor watch worktree_git_dir: "},
        {[&] {
             const BtRepoPath relative{"relative/work", git_dir.c_str(), nullptr};
             return bt_fs_monitor_watch(&monitor, "id", &relative);
         },
         "fs monitor watch work_dir: path is not absolute: 'relative/work'"},
        {[&] { return bt_fs_monitor_unwatch(&monitor, "\xff"); }, "fs monitor unwatch id: "},
        {[&] { return bt_fs_monitor_pause(&monitor, "\xff"); }, "fs monitor pause id: "},
        {[&] { return bt_fs_monitor_resume(&monitor, "\xff"); }, "fs monitor resume id: "},
        {[&] { return bt_fs_monitor_set_submodules(&monitor, "\xff", nullptr, 0); },
         "fs monitor set_submodules id: "},
        {[&] {
             // The good path comes first, so the check has to go past the first element. The id is
             // not watched, yet the bad path is still what the error reports.
             const char* paths[] = {"lib", "\xff"};
             return bt_fs_monitor_set_submodules(&monitor, "id", paths, 2);
         },
         "fs monitor set_submodules path: "},
    };
    for (const auto& [call, context] : cases) {
        SCOPED_TRACE(context);
        EXPECT_EQ(call(), BT_RESULT_FAILURE);
        // Only the beginning is compared, which leaves the wording of the underlying text error
        // open.
        EXPECT_TRUE(take_last_error().starts_with(context));
    }
}

// Uses the C++ monitor directly, because its roots and kernel watches cannot be seen through the C
// entries used above. The recorder is a fixture member and so outlives the monitor each test holds
// locally.
class MonitorStateTest : public tarn::test::GitFixture {
protected:
    std::unique_ptr<fs_monitor::Monitor> make_monitor(fs_monitor::InotifyWatcher::Options options = {}) {
        auto created = fs_monitor::Monitor::create(&recorder, Recorder::callback, options);
        EXPECT_TRUE(created) << (created ? "" : created.error().to_string());
        return created ? std::move(created).value() : nullptr;
    }
    Recorder recorder;
};

TEST_F(MonitorStateTest, NestedRepositoriesShareOneRootUntilTheOuterIsUnwatched) {
    const std::string outer = init_repository("outer");
    const std::string inner = init_repository("outer/inner");
    auto monitor = make_monitor();
    ASSERT_TRUE(monitor->watch("inner", inner, inner + "/.git", std::nullopt));
    EXPECT_EQ(monitor->roots(), std::vector<std::string>{inner});
    // The outer root covers the inner one, so one root is left although two repositories are
    // watched.
    ASSERT_TRUE(monitor->watch("outer", outer, outer + "/.git", std::nullopt));
    EXPECT_EQ(monitor->roots(), std::vector<std::string>{outer});

    ASSERT_TRUE(monitor->unwatch("outer"));
    // The inner repository needs its own root again, and the write below checks that it really
    // gets events, not just an entry in the list.
    EXPECT_EQ(monitor->roots(), std::vector<std::string>{inner});
    write_file("outer/inner/x.txt", "x\n");
    EXPECT_TRUE(recorder.wait_for_paths("inner", {"x.txt"}));
}

TEST_F(MonitorStateTest, SameRepositoryUnderTwoIdsKeepsItsWatchUntilBothAreGone) {
    const std::string repo = init_repository();
    auto monitor = make_monitor();
    ASSERT_TRUE(monitor->watch("a", repo, repo + "/.git", std::nullopt));
    ASSERT_TRUE(monitor->watch("b", repo, repo + "/.git", std::nullopt));
    ASSERT_TRUE(monitor->unwatch("a"));
    EXPECT_EQ(monitor->roots(), std::vector<std::string>{repo});
    write_file("repo/y.txt", "y\n");
    EXPECT_TRUE(recorder.wait_for_paths("b", {"y.txt"}));
    ASSERT_TRUE(monitor->unwatch("b"));
    EXPECT_TRUE(monitor->roots().empty());
    // Checks the watcher as well as the root list: a root could be gone while its folders still
    // held kernel watches.
    EXPECT_TRUE(monitor->watcher().watched_paths().empty());
}

TEST_F(MonitorStateTest, LostEventQueueBecomesARescan) {
    const std::string repo = init_repository();
    auto monitor = make_monitor();
    ASSERT_TRUE(monitor->watch("repo", repo, repo + "/.git", std::nullopt));

    // The usual kernel limit, kept when the file cannot be opened.
    size_t queue_limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_limit;
    // Keep the reader busy while more events are queued than the kernel keeps.
    monitor->watcher().run_on_reader([&] {
        // Two files are written in turn because inotify merges an event with an identical one at
        // the end of the queue. With one file the writes would collapse and the queue would not
        // fill.
        const int first = ::open((repo + "/first").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int second = ::open((repo + "/second").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // With a limit of 16384 this makes 16484 writes, enough to overflow while the reader is
        // busy here and takes nothing out.
        for (size_t i = 0; i < queue_limit + 100; ++i)
            EXPECT_EQ(::write(i % 2 ? second : first, "x", 1), 1);
        ::close(first);
        ::close(second);
    });
    ASSERT_TRUE(recorder.wait_until([](const auto& batches) {
        // All six low bits must come in one batch without paths: after lost events nobody can say
        // what changed, so everything is reported as changed.
        return std::any_of(batches.begin(), batches.end(), [](const Batch& batch) {
            return (batch.kinds & 63) == 63 && batch.paths.empty();
        });
    }));
    recorder.settle();

    // Watching goes on after the rescan, new folders included.
    write_file("repo/later/z.txt", "z\n");
    EXPECT_TRUE(recorder.wait_for_paths("repo", {"later/z.txt"}));
}

TEST_F(MonitorStateTest, FullWatchTableBecomesARescan) {
    const std::string repo = init_repository();
    // Thirty folders against a limit of 20 watches, so the table is full before the work tree is
    // covered. The watch call still succeeds.
    for (int i = 0; i < 30; ++i)
        std::filesystem::create_directories(repo + "/folder" + std::to_string(i));
    auto monitor = make_monitor(fs_monitor::InotifyWatcher::Options{.watch_limit = 20});
    ASSERT_TRUE(monitor->watch("repo", repo, repo + "/.git", std::nullopt));
    EXPECT_TRUE(recorder.wait_for_kinds("repo", 63));
    recorder.settle();

    // The table is still full, so another folder must lead to a new rescan report; the settle
    // above makes sure that the first one is not counted again.
    std::filesystem::create_directories(repo + "/one-more");
    EXPECT_TRUE(recorder.wait_for_kinds("repo", 63));
}

} // namespace
