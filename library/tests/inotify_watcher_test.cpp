// The inotify reader on real folders: which folders it watches and which messages it sends.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "fs_monitor/inotify_watcher.h"

namespace {

using namespace std::chrono_literals;
namespace message = fs_monitor::ignore_filter::message;

// An upper bound, not a delay: a wait ends as soon as its condition holds, so only a failing one
// costs the full five seconds.
constexpr auto DEADLINE = 5s;

// The callback appends to messages under the mutex and wakes waiters. Messages are not cleared
// during a test, so a wait also accepts an event that came before it began.
class InotifyWatcherTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        auto created =
            fs_monitor::InotifyWatcher::create([this](fs_monitor::ignore_filter::FilterMessage sent) {
                {
                    std::lock_guard lock(mutex);
                    messages.push_back(std::move(sent));
                }
                arrived.notify_all();
            });
        // A fatal failure here makes gtest skip the test body, so the tests use watcher without a
        // null check.
        ASSERT_TRUE(created) << created.error().to_string();
        watcher = std::move(created).value();
    }
    void TearDown() override {
        // The callback uses the mutex, the condition variable and messages. As watcher is declared
        // before them, it would otherwise be destroyed after them.
        watcher.reset();
        GitFixture::TearDown();
    }

    // The path must match exactly; messages of other kinds give a null pointer and are passed
    // over. Returns false once DEADLINE runs out.
    bool wait_for_event(const std::string& changed) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, DEADLINE, [&] {
            return std::any_of(messages.begin(), messages.end(), [&](const auto& sent) {
                const auto* event = std::get_if<message::Event>(&sent);
                return event && event->path == changed;
            });
        });
    }
    // Looks once without waiting, so a test first waits for the event that should bring the state
    // about.
    bool is_watched(const std::string& folder) {
        const auto watched = watcher->watched_paths();
        return std::find(watched.begin(), watched.end(), folder) != watched.end();
    }
    // The reader handles IN_IGNORED when the kernel sends it, which may be a read after the event itself.
    bool eventually_unwatched(const std::string& folder) {
        const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
        while (is_watched(folder)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    std::unique_ptr<fs_monitor::InotifyWatcher> watcher;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<fs_monitor::ignore_filter::FilterMessage> messages;
};

TEST_F(InotifyWatcherTest, WatchesEveryFolderExceptTheObjectStores) {
    const std::string repo = init_repository();
    commit_file(repo, "src/main.c", "int main;\n", "first");
    std::filesystem::create_directories(repo + "/.git/lfs/objects/ab/cd");
    // A folder that is merely named objects, as a branch called objects/x would need, must still
    // be watched.
    std::filesystem::create_directories(repo + "/.git/refs/heads/objects");
    ASSERT_TRUE(watcher->add_root(repo));

    const auto watched = watcher->watched_paths();
    for (const std::string& folder : {repo, repo + "/src", repo + "/.git", repo + "/.git/refs/heads",
                                      repo + "/.git/lfs", repo + "/.git/refs/heads/objects"})
        EXPECT_TRUE(std::find(watched.begin(), watched.end(), folder) != watched.end()) << folder;
    // The prefixes cover the stores and what lies below them, such as .git/lfs/objects/ab/cd.
    for (const std::string& folder : watched) {
        EXPECT_FALSE(folder.starts_with(repo + "/.git/objects")) << folder;
        EXPECT_FALSE(folder.starts_with(repo + "/.git/lfs/objects")) << folder;
    }

    watcher->remove_root(repo);
    EXPECT_TRUE(watcher->watched_paths().empty());
}

TEST_F(InotifyWatcherTest, NewFoldersAreWatchedAndTheirEntriesReported) {
    std::filesystem::create_directories(path("tree"));
    ASSERT_TRUE(watcher->add_root(path("tree")));
    // Made outside and moved in whole: its files were there before any watch.
    write_file("outside/inner/file.txt", "x\n");
    // The rename concerns only the top folder, so the kernel sends nothing for file.txt; its event
    // has to come from listing the moved tree.
    std::filesystem::rename(path("outside"), path("tree/moved"));
    EXPECT_TRUE(wait_for_event(path("tree/moved/inner/file.txt")));
    EXPECT_TRUE(is_watched(path("tree/moved/inner")));

    // The file may be written before or after deeper gets its watch; it must be reported either
    // way.
    std::filesystem::create_directories(path("tree/new/deeper"));
    write_file("tree/new/deeper/f.txt", "f\n");
    EXPECT_TRUE(wait_for_event(path("tree/new/deeper/f.txt")));
    write_file("tree/new/deeper/g.txt", "g\n");
    EXPECT_TRUE(wait_for_event(path("tree/new/deeper/g.txt")));
}

TEST_F(InotifyWatcherTest, FolderMovedInsideKeepsItsWatchesUnderTheNewPath) {
    std::filesystem::create_directories(path("tree/a/b"));
    ASSERT_TRUE(watcher->add_root(path("tree")));
    std::filesystem::rename(path("tree/a"), path("tree/c"));
    ASSERT_TRUE(wait_for_event(path("tree/c")));
    // An inotify watch stays with the folder through a rename, so the path kept for b must change
    // from tree/a/b to tree/c/b.
    EXPECT_TRUE(is_watched(path("tree/c/b")));
    EXPECT_FALSE(is_watched(path("tree/a/b")));
    // The kernel names only the entry, f.txt, so the full path shows which folder path the watcher
    // holds.
    write_file("tree/c/b/f.txt", "f\n");
    EXPECT_TRUE(wait_for_event(path("tree/c/b/f.txt")));
}

TEST_F(InotifyWatcherTest, FoldersMovedOutOrDeletedAreForgotten) {
    std::filesystem::create_directories(path("tree/away/below"));
    std::filesystem::create_directories(path("tree/gone"));
    std::filesystem::create_directories(path("elsewhere"));
    ASSERT_TRUE(watcher->add_root(path("tree")));

    // The folder still exists after the move, so the kernel does not end its watches by itself.
    std::filesystem::rename(path("tree/away"), path("elsewhere/away"));
    ASSERT_TRUE(wait_for_event(path("tree/away")));
    EXPECT_FALSE(is_watched(path("tree/away")));
    EXPECT_FALSE(is_watched(path("tree/away/below")));

    std::filesystem::remove(path("tree/gone"));
    ASSERT_TRUE(wait_for_event(path("tree/gone")));
    // Deletion makes the kernel drop the watch and send IN_IGNORED, hence the polling here and not
    // after the move.
    EXPECT_TRUE(eventually_unwatched(path("tree/gone")));
    EXPECT_TRUE(is_watched(path("tree")));
}

TEST_F(InotifyWatcherTest, MissingRootIsKeptWithoutAWatch) {
    // A missing root counts as success with an empty result, not as an error.
    auto added = watcher->add_root(path("not-there"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->empty());
    EXPECT_TRUE(watcher->watched_paths().empty());
}

} // namespace
