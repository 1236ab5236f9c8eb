// The monitor thread's registry and event filter, driven message by message with a hand-moved clock.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "fs_monitor/ignore_filter.h"

namespace {

using namespace std::chrono_literals;
namespace filter_ns = fs_monitor::ignore_filter;
namespace message = fs_monitor::ignore_filter::message;
using filter_ns::TimePoint;

struct Batch {
    std::string id;
    uint32_t kinds;
    std::vector<std::string> paths;
};

class IgnoreFilterTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        filter.now = [this] { return clock; };
    }

    void watch(const std::string& id, const std::string& work_dir, const std::string& git_dir,
               const std::optional<std::string>& worktree_git_dir = std::nullopt) {
        const std::string index_path = worktree_git_dir.value_or(git_dir) + "/index";
        filter_ns::handle_message(filter,
                                  message::Watch{id, work_dir, git_dir, index_path, worktree_git_dir});
        filter_ns::handle_message(filter, message::AddGitDir{id, git_dir});
        if (worktree_git_dir)
            filter_ns::handle_message(filter, message::AddGitDir{id, *worktree_git_dir});
    }
    // A repository at root/repo watched as "repo".
    std::string watch_repository(const std::string& relative = "repo", const std::string& id = "repo") {
        const std::string work_dir = path(relative);
        watch(id, work_dir, work_dir + "/.git");
        return work_dir;
    }

    void event(const std::string& absolute) { filter_ns::handle_message(filter, message::Event{absolute}); }
    void send(filter_ns::FilterMessage sent) { filter_ns::handle_message(filter, std::move(sent)); }
    void advance(std::chrono::milliseconds step) { clock += step; }

    std::vector<Batch> deliver() {
        std::vector<Batch> batches;
        filter_ns::deliver_due(filter,
                               [&](const char* id, uint32_t kinds, const char* const* paths, uint64_t count) {
                                   Batch batch{id, kinds, {}};
                                   for (uint64_t i = 0; i < count; ++i)
                                       batch.paths.emplace_back(paths[i]);
                                   batches.push_back(std::move(batch));
                               });
        return batches;
    }
    // What the repository reports once it has been quiet long enough.
    std::vector<Batch> settle() {
        advance(500ms);
        return deliver();
    }
    // The paths recorded for each event of relative paths (one event after the other, then one delivery).
    std::vector<std::string> recorded(const std::string& work_dir, const std::vector<std::string>& changed) {
        for (const auto& relative : changed)
            event(work_dir + "/" + relative);
        const auto batches = settle();
        if (batches.empty())
            return {};
        EXPECT_EQ(batches.size(), 1u);
        return batches.front().paths;
    }

    filter_ns::RepoFilterState& state(const std::string& id) { return filter.repositories.at(id).state; }

    filter_ns::IgnoreFilter filter;
    TimePoint clock = TimePoint{} + 1h;
};

TEST_F(IgnoreFilterTest, ClassifiesGitDirectoryChanges) {
    const std::string work_dir = init_repository();
    struct Case {
        std::string relative;
        uint32_t kinds; // 0: dropped
    } cases[] = {
        {"objects/ab/cdef", 0},
        {"logs/HEAD", 0},
        {"index.lock", 0},
        {"refs/heads/main", filter_ns::REFS},
        {"refs//heads/main/", filter_ns::REFS},
        {"packed-refs", filter_ns::REFS},
        {"reftable/tables.list", filter_ns::REFTABLE},
        {"rebase-merge/done", filter_ns::OPERATION_STATE},
        {"sequencer/todo", filter_ns::OPERATION_STATE},
        {"MERGE_HEAD", filter_ns::OPERATION_STATE},
        {"BISECT_START", filter_ns::OPERATION_STATE},
        {"config", filter_ns::CONFIG},
        {"HEAD", filter_ns::HEAD},
        {"index", filter_ns::INDEX},
        {"info/exclude", filter_ns::WORKTREE},
        {"modules/lib/index", 0},
        {"", 0},
    };
    for (const auto& [relative, kinds] : cases) {
        SCOPED_TRACE(relative);
        filter = {};
        filter.now = [this] { return clock; };
        watch("repo", work_dir, work_dir + "/.git");
        event(work_dir + "/.git/" + relative);
        const auto batches = settle();
        if (kinds == 0) {
            EXPECT_TRUE(batches.empty());
            continue;
        }
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].kinds, kinds);
        EXPECT_TRUE(batches[0].paths.empty());
    }
}

TEST_F(IgnoreFilterTest, BurstIsDeliveredOnceAfterTheQuietTime) {
    const std::string work_dir = watch_repository();
    event(work_dir + "/a.txt");
    advance(200ms);
    event(work_dir + "/a.txt");
    event(work_dir + "/.git/index");
    advance(399ms);
    EXPECT_TRUE(deliver().empty());
    advance(1ms);
    const auto batches = deliver();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].id, "repo");
    EXPECT_EQ(batches[0].kinds, filter_ns::WORKTREE | filter_ns::INDEX);
    EXPECT_EQ(batches[0].paths, std::vector<std::string>{"a.txt"});
    advance(5s);
    EXPECT_TRUE(deliver().empty());
}

// A name that is not UTF-8 is reported as its bytes, and two such names that differ only in those bytes
// stay two paths.
TEST_F(IgnoreFilterTest, PathsAreReportedAsTheirBytes) {
    const std::string work_dir = watch_repository();
    const std::vector<std::string> names{"bad\xff\xfename.txt", "bad\xfe\xffname.txt"};
    std::vector<std::string> paths = recorded(work_dir, names);
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

TEST_F(IgnoreFilterTest, SteadyStreamIsDeliveredEveryTwoSeconds) {
    const std::string work_dir = watch_repository();
    std::vector<std::chrono::milliseconds> delivered_at;
    for (auto elapsed = 0ms; elapsed <= 5000ms; elapsed += 100ms) {
        event(work_dir + "/log.txt");
        if (!deliver().empty())
            delivered_at.push_back(elapsed);
        advance(100ms);
    }
    EXPECT_EQ(delivered_at, (std::vector<std::chrono::milliseconds>{2000ms, 4100ms}));
    EXPECT_EQ(settle().size(), 1u);
}

TEST_F(IgnoreFilterTest, TooManyPathsGiveUpTheListAndReportTheIndex) {
    const std::string work_dir = watch_repository();
    for (int i = 0; i <= 1000; ++i)
        event(work_dir + "/file" + std::to_string(i));
    const auto batches = settle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].kinds, filter_ns::INDEX | filter_ns::WORKTREE);
    EXPECT_TRUE(batches[0].paths.empty());

    // The next batch keeps its paths again.
    EXPECT_EQ(recorded(work_dir, {"again.txt"}), std::vector<std::string>{"again.txt"});
}

TEST_F(IgnoreFilterTest, PauseDropsPendingAndResumeWaitsForTheGrace) {
    const std::string work_dir = watch_repository();
    event(work_dir + "/before.txt");
    send(message::Pause{"repo"});
    event(work_dir + "/during.txt");
    event(work_dir + "/.git/HEAD");
    send(message::Pause{"repo"});
    EXPECT_TRUE(settle().empty());
    send(message::Rescan{});
    EXPECT_TRUE(settle().empty());

    send(message::Resume{"repo"});
    advance(300ms);
    event(work_dir + "/echo.txt");
    advance(200ms);
    event(work_dir + "/after.txt");
    const auto batches = settle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].paths, std::vector<std::string>{"after.txt"});
    EXPECT_EQ(batches[0].kinds, filter_ns::WORKTREE);
}

TEST_F(IgnoreFilterTest, WatchAgainReplacesTheRecord) {
    const std::string work_dir = watch_repository();
    write_file("repo/.gitignore", "build/\n");
    EXPECT_TRUE(recorded(work_dir, {"build/out.o"}).empty());
    ASSERT_TRUE(state("repo").last_ignored_dir);
    event(work_dir + "/pending.txt");

    watch_repository();
    EXPECT_FALSE(state("repo").last_ignored_dir);
    EXPECT_FALSE(state("repo").ignore_stack);
    EXPECT_TRUE(settle().empty());
}

TEST_F(IgnoreFilterTest, UnwatchOfOneOfTwoSharingAGitDirectoryKeepsTheOther) {
    const std::string work_dir = init_repository();
    watch("first", work_dir, work_dir + "/.git");
    watch("second", work_dir, work_dir + "/.git");
    send(message::Unwatch{"first"});
    event(work_dir + "/.git/HEAD");
    const auto batches = settle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].id, "second");
    EXPECT_EQ(batches[0].kinds, filter_ns::HEAD);
    send(message::Unwatch{"never watched"});
    EXPECT_EQ(filter.repositories.size(), 1u);
}

TEST_F(IgnoreFilterTest, RescanMarksTheRepositoriesItConcerns) {
    const std::string one = watch_repository("one", "one");
    const std::string two = watch_repository("two", "two");
    event(one + "/a.txt");
    send(message::Rescan{one + "/deep/folder"});
    auto batches = settle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].id, "one");
    EXPECT_EQ(batches[0].kinds, filter_ns::ALL_GIT_DIR_KINDS | filter_ns::WORKTREE);
    EXPECT_TRUE(batches[0].paths.empty());

    send(message::Rescan{path("")});
    EXPECT_EQ(settle().size(), 2u);
    send(message::Rescan{});
    batches = settle();
    ASSERT_EQ(batches.size(), 2u);
    for (const auto& batch : batches) {
        EXPECT_EQ(batch.kinds, 63u);
        EXPECT_TRUE(batch.paths.empty());
    }
}

TEST_F(IgnoreFilterTest, IgnoredFoldersAreDroppedAndTrackedFilesInsideThemKept) {
    const std::string work_dir = init_repository();
    commit_file(work_dir, ".gitignore", "build/\n", "ignore build");
    write_file("repo/build/keep.txt", "kept\n");
    git(work_dir, {"add", "-f", "build/keep.txt"});
    watch_repository();

    EXPECT_TRUE(recorded(work_dir, {"build/out.o"}).empty());
    EXPECT_EQ(state("repo").last_ignored_dir, "build");
    EXPECT_TRUE(recorded(work_dir, {"build/tmp/x"}).empty());
    EXPECT_EQ(recorded(work_dir, {"build/keep.txt", "src/main.c", "build/other.o"}),
              (std::vector<std::string>{"build/keep.txt", "src/main.c"}));
    EXPECT_TRUE(recorded(work_dir, {""}).empty());
}

TEST_F(IgnoreFilterTest, IgnoreRuleChangesAreSeenByTheNextCheck) {
    const std::string work_dir = init_repository();
    watch_repository();
    EXPECT_EQ(recorded(work_dir, {"notes.txt"}), std::vector<std::string>{"notes.txt"});

    // The new rules count as a change of the working tree that names no path, also beside a named one.
    write_file("repo/.git/info/exclude", "notes.txt\n");
    event(work_dir + "/a.txt");
    event(work_dir + "/.git/info/exclude");
    const auto excluded = settle();
    ASSERT_EQ(excluded.size(), 1u);
    EXPECT_EQ(excluded[0].kinds, filter_ns::WORKTREE);
    EXPECT_TRUE(excluded[0].paths.empty());
    EXPECT_TRUE(recorded(work_dir, {"notes.txt"}).empty());

    EXPECT_EQ(recorded(work_dir, {"a.log"}), std::vector<std::string>{"a.log"});
    write_file("repo/.gitignore", "*.log\n");
    EXPECT_EQ(recorded(work_dir, {".gitignore"}), std::vector<std::string>{".gitignore"});
    EXPECT_TRUE(recorded(work_dir, {"a.log"}).empty());

    write_file("repo/.gitignore", "*.log\n.gitignore\n");
    EXPECT_TRUE(recorded(work_dir, {".gitignore"}).empty());

    // A configuration change reloads the rules and the index too.
    write_file("repo/.gitignore", "");
    git(work_dir, {"config", "core.excludesFile", path("global-ignore")});
    write_file("global-ignore", "*.tmp\n");
    EXPECT_EQ(recorded(work_dir, {".gitignore", "x.tmp"}), (std::vector<std::string>{".gitignore", "x.tmp"}));
    event(work_dir + "/.git/config");
    const auto batches = settle();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].kinds, filter_ns::CONFIG);
    EXPECT_TRUE(recorded(work_dir, {"x.tmp"}).empty());
}

TEST_F(IgnoreFilterTest, IgnoreCaseFindsTrackedPathsInAnyCase) {
    const std::string work_dir = init_repository();
    commit_file(work_dir, ".gitignore", "*.MD\n", "ignore markdown");
    write_file("repo/readme.md", "hello\n");
    git(work_dir, {"add", "-f", "readme.md"});
    watch_repository();
    EXPECT_TRUE(recorded(work_dir, {"README.MD"}).empty());

    git(work_dir, {"config", "core.ignorecase", "true"});
    event(work_dir + "/.git/config");
    settle();
    EXPECT_EQ(recorded(work_dir, {"README.MD", "OTHER.MD"}), std::vector<std::string>{"README.MD"});
}

TEST_F(IgnoreFilterTest, RepositoryWithoutAnIndexStillAppliesIgnoreRules) {
    const std::string work_dir = init_repository();
    write_file("repo/.gitignore", "*.tmp\n");
    watch_repository();
    ASSERT_FALSE(std::filesystem::exists(work_dir + "/.git/index"));
    EXPECT_EQ(recorded(work_dir, {"a.txt", "b.tmp"}), std::vector<std::string>{"a.txt"});
}

class IgnoreFilterSubmoduleTest : public IgnoreFilterTest {
protected:
    // repo with submodule "lib" (its git directory in repo/.git/modules/lib) that ignores "*.o" and
    // tracks "tracked.c".
    void SetUp() override {
        IgnoreFilterTest::SetUp();
        const std::string source = init_repository("libsource");
        write_file("libsource/.gitignore", "*.o\n");
        git(source, {"add", ".gitignore"});
        commit_file(source, "tracked.c", "int x;\n", "library");
        work_dir = init_repository();
        commit_file(work_dir, "README", "top\n", "top");
        git(work_dir, {"-c", "protocol.file.allow=always", "submodule", "--quiet", "add", source, "lib"});
        git(work_dir, {"commit", "--quiet", "-m", "add lib"});
        ASSERT_TRUE(std::filesystem::is_regular_file(work_dir + "/lib/.git"));
        watch_repository();
    }
    std::string work_dir;
};

TEST_F(IgnoreFilterSubmoduleTest, RegisteredSubmoduleChangesAreReportedAsTheSubmodule) {
    send(message::SetSubmodules{"repo", {"lib"}});
    EXPECT_EQ(recorded(work_dir, {"lib/src/new.c"}), std::vector<std::string>{"lib"});
    EXPECT_EQ(recorded(work_dir, {"lib/tracked.c"}), std::vector<std::string>{"lib"});
    EXPECT_EQ(recorded(work_dir, {"lib"}), std::vector<std::string>{"lib"});
    EXPECT_TRUE(recorded(work_dir, {"lib/x.o"}).empty());

    // Tracking the ignored file inside the submodule changes its index below the parent's git directory.
    write_file("repo/lib/x.o", "object\n");
    git(work_dir + "/lib", {"add", "-f", "x.o"});
    event(work_dir + "/.git/modules/lib/index");
    EXPECT_TRUE(settle().empty());
    EXPECT_EQ(recorded(work_dir, {"lib/x.o"}), std::vector<std::string>{"lib"});
}

TEST_F(IgnoreFilterSubmoduleTest, GitlinkOfTheIndexCountsAsASubmoduleWithoutRegistration) {
    EXPECT_EQ(recorded(work_dir, {"lib/src/new.c"}), std::vector<std::string>{"lib"});
    EXPECT_TRUE(recorded(work_dir, {"lib/x.o"}).empty());
}

TEST_F(IgnoreFilterSubmoduleTest, SubmoduleWithoutGitDirectoryCountsAsChangedAsAWhole) {
    std::filesystem::remove(work_dir + "/lib/.git");
    EXPECT_EQ(recorded(work_dir, {"lib/x.o"}), std::vector<std::string>{"lib"});
    EXPECT_EQ(recorded(work_dir, {"lib/.git"}), std::vector<std::string>{"lib"});
}

// The submodule watched too (open in a tab of its own): a change inside it concerns both, each by its own
// rules, the parent seeing it as a change of the submodule; the parent's own files concern the parent
// alone, the submodule's git directory (inside the parent's) the submodule, and its index also the
// parent's view of what the submodule tracks.
TEST_F(IgnoreFilterSubmoduleTest, AWatchedSubmoduleAndItsParentBothReceiveItsChanges) {
    watch("lib", work_dir + "/lib", work_dir + "/.git/modules/lib");
    struct Case {
        std::string changed;
        std::vector<Batch> expected; // in id order
    } cases[] = {
        {"lib/src/new.c",
         {{"lib", filter_ns::WORKTREE, {"src/new.c"}}, {"repo", filter_ns::WORKTREE, {"lib"}}}},
        {"lib/tracked.c",
         {{"lib", filter_ns::WORKTREE, {"tracked.c"}}, {"repo", filter_ns::WORKTREE, {"lib"}}}},
        {"lib/x.o", {}},
        {"README", {{"repo", filter_ns::WORKTREE, {"README"}}}},
        {".git/modules/lib/HEAD", {{"lib", filter_ns::HEAD, {}}}},
        {".git/HEAD", {{"repo", filter_ns::HEAD, {}}}},
    };
    for (const auto& [changed, expected] : cases) {
        SCOPED_TRACE(changed);
        event(work_dir + "/" + changed);
        const std::vector<Batch> got = settle();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, expected[i].id);
            EXPECT_EQ(got[i].kinds, expected[i].kinds);
            EXPECT_EQ(got[i].paths, expected[i].paths);
        }
    }

    // Tracking the ignored file inside the submodule changes its index: both then report the file.
    write_file("repo/lib/x.o", "object\n");
    git(work_dir + "/lib", {"add", "-f", "x.o"});
    event(work_dir + "/.git/modules/lib/index");
    const std::vector<Batch> indexed = settle();
    ASSERT_EQ(indexed.size(), 1u);
    EXPECT_EQ(indexed[0].id, "lib");
    EXPECT_EQ(indexed[0].kinds, filter_ns::INDEX);
    event(work_dir + "/lib/x.o");
    const std::vector<Batch> got = settle();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].paths, std::vector<std::string>{"x.o"});
    EXPECT_EQ(got[1].id, "repo");
    EXPECT_EQ(got[1].paths, std::vector<std::string>{"lib"});
}

TEST_F(IgnoreFilterTest, LinkedWorktreeAndMainRepositoryKeepTheirChangesApart) {
    const std::string main_dir = init_repository("main");
    commit_file(main_dir, "a.txt", "a\n", "first");
    git(main_dir, {"worktree", "add", "--quiet", "-b", "side", "wt"});
    const std::string git_dir = main_dir + "/.git";
    watch("main", main_dir, git_dir);
    watch("wt", main_dir + "/wt", git_dir, git_dir + "/worktrees/wt");

    struct Case {
        std::string changed;
        std::vector<std::pair<std::string, uint32_t>> expected; // id and kinds, in id order
    } cases[] = {
        {"main/a.txt", {{"main", filter_ns::WORKTREE}}},
        {"main/wt/a.txt", {{"wt", filter_ns::WORKTREE}}},
        {"main/.git/HEAD", {{"main", filter_ns::HEAD}}},
        {"main/.git/index", {{"main", filter_ns::INDEX}}},
        {"main/.git/MERGE_HEAD", {{"main", filter_ns::OPERATION_STATE}}},
        {"main/.git/worktrees/wt/HEAD", {{"wt", filter_ns::HEAD}}},
        {"main/.git/worktrees/wt/index", {{"wt", filter_ns::INDEX}}},
        {"main/.git/refs/heads/side", {{"main", filter_ns::REFS}, {"wt", filter_ns::REFS}}},
        {"main/.git/config", {{"main", filter_ns::CONFIG}, {"wt", filter_ns::CONFIG}}},
    };
    for (const auto& [changed, expected] : cases) {
        SCOPED_TRACE(changed);
        event(path(changed));
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const auto& batch : settle())
            got.emplace_back(batch.id, batch.kinds);
        EXPECT_EQ(got, expected);
    }
}

} // namespace
