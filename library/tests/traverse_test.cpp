#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "history_test_support.h"
#include "object_db/commit_graph_read.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"
#include "object_db/traverse.h"

namespace {

namespace fs = std::filesystem;
using object_db::traverse::TopoWalk;
using object_db::traverse::WalkOrder;

class TopoWalkTest : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
        store = std::make_shared<object_db::CommitStore>(repo + "/.git");
    }

    std::shared_ptr<const ObjectDb> open_db(const std::string& repository) {
        auto db = object_db::open_object_db(RepoPath{repository, repository + "/.git", std::nullopt});
        EXPECT_TRUE(db) << db.error().to_string();
        return std::make_shared<const ObjectDb>(db ? std::move(*db) : ObjectDb{});
    }

    std::vector<OidHandle> handles(const std::vector<std::string>& ids) {
        std::vector<OidHandle> result;
        for (const std::string& id : ids)
            result.push_back(store->intern(*ObjectId::from_hex(id)));
        return result;
    }

    Result<TopoWalk> start(const std::vector<std::string>& starts, WalkOrder order,
                           const std::string& repository = {}) {
        return object_db::traverse::init_topo_walk(open_db(repository.empty() ? repo : repository), store,
                                                   order, handles(starts));
    }

    // The rest of a walk as ids.
    std::vector<std::string> drain(TopoWalk& walk, size_t limit = SIZE_MAX) {
        std::vector<std::string> out;
        while (out.size() < limit) {
            auto next = object_db::traverse::next_commit(walk);
            EXPECT_TRUE(next) << next.error().to_string();
            if (!next || !*next)
                break;
            out.push_back(store->oid(**next)->to_hex());
        }
        return out;
    }

    std::vector<std::string> walk_ids(const std::vector<std::string>& starts, WalkOrder order,
                                      const std::string& repository = {}) {
        auto walk = start(starts, order, repository);
        EXPECT_TRUE(walk) << walk.error().to_string();
        return walk ? drain(*walk) : std::vector<std::string>{};
    }

    std::string rev(const std::string& name, const std::string& repository = {}) {
        return tarn::test::split_words(git(repository.empty() ? repo : repository, {"rev-parse", name}))[0];
    }

    std::vector<std::string> tips(const std::string& repository) {
        return tarn::test::split_words(git(repository, {"for-each-ref", "--format=%(objectname)"}));
    }

    // Both orders from every branch tip against git's own walk of the same starts.
    void expect_walks_match_git(const std::string& repository) {
        const std::vector<std::string> starts = tips(repository);
        const auto parents = git_parents(repository, {"--all"});
        for (const auto& [order, option] : {std::pair{WalkOrder::GraphOrder, "--topo-order"},
                                            std::pair{WalkOrder::DateOrder, "--date-order"}}) {
            const std::vector<std::string> ours = walk_ids(starts, order, repository);
            std::vector<std::string> theirs =
                tarn::test::split_words(git(repository, {"rev-list", option, "--all"}));
            tarn::test::expect_topological(ours, parents);
            EXPECT_EQ(std::set<std::string>(ours.begin(), ours.end()),
                      std::set<std::string>(theirs.begin(), theirs.end()))
                << option;
            EXPECT_EQ(ours.size(), theirs.size()) << option;
            if (order == WalkOrder::DateOrder)
                expect_newest_ready_first(ours, parents, repository);
        }
    }

    // Date order: every commit output is the newest (then largest handle) of those whose children have
    // all come out.
    void expect_newest_ready_first(const std::vector<std::string>& order,
                                   const std::map<std::string, std::vector<std::string>>& parents,
                                   const std::string& repository) {
        const std::map<std::string, long> times = commit_times(repository);
        std::map<std::string, int> waiting;
        for (const auto& [commit, list] : parents)
            for (const std::string& parent : list)
                ++waiting[parent];
        std::set<std::pair<long, OidHandle>> ready;
        for (const auto& [commit, _] : parents)
            if (waiting[commit] == 0)
                ready.emplace(times.at(commit), store->intern(*ObjectId::from_hex(commit)));
        for (const std::string& commit : order) {
            ASSERT_FALSE(ready.empty());
            const auto newest = *ready.rbegin();
            ASSERT_EQ(store->oid(newest.second)->to_hex(), commit);
            ready.erase(newest);
            for (const std::string& parent : parents.at(commit))
                if (--waiting[parent] == 0)
                    ready.emplace(times.at(parent), store->intern(*ObjectId::from_hex(parent)));
        }
    }

    std::string repo;
    std::shared_ptr<object_db::CommitStore> store;
};

TEST_F(TopoWalkTest, MatchesGitWithoutAndWithCommitGraphs) {
    import_history(repo, tarn::test::random_history(150, 11, 5));
    expect_walks_match_git(repo);

    git(repo, {"commit-graph", "write", "--reachable"});
    store = std::make_shared<object_db::CommitStore>();
    expect_walks_match_git(repo);

    // A split chain with commits newer than the graph on top.
    import_history(repo, tarn::test::random_history(60, 12, 5));
    git(repo, {"commit-graph", "write", "--reachable", "--split=no-merge"});
    import_history(repo, tarn::test::random_history(30, 13, 5));
    ASSERT_TRUE(fs::exists(repo + "/.git/objects/info/commit-graphs/commit-graph-chain"));
    store = std::make_shared<object_db::CommitStore>();
    expect_walks_match_git(repo);

    // The same store again: everything is loaded already.
    expect_walks_match_git(repo);
}

// A walk that has loaded its share of the commit-graph one by one reads the rest of the graph at once: the
// store then holds commits that the walk never reaches, each as loading it alone gives it, and the walk's
// order is the one it takes without a commit-graph, commit by commit.
TEST_F(TopoWalkTest, ReadingTheCommitGraphWholeKeepsTheWalk) {
    import_history(repo, tarn::test::random_history(400, 31, 6));
    const std::vector<std::string> all_tips = tips(repo);
    const std::vector<std::string> some_tips(all_tips.begin(), all_tips.begin() + 2);
    const std::vector<std::string> reached =
        tarn::test::split_words(git(repo, {"rev-list", some_tips[0], some_tips[1]}));
    const std::vector<std::string> every = tarn::test::split_words(git(repo, {"rev-list", "--all"}));
    ASSERT_GT(every.size(), reached.size()) << "some commits lie beyond the walk's starts";
    ASSERT_GT(reached.size(), every.size() / object_db::kGraphShareBeforeWholeRead)
        << "the walk loads enough of the graph one by one";

    store = std::make_shared<object_db::CommitStore>();
    const std::vector<std::string> without_graph = walk_ids(some_tips, WalkOrder::GraphOrder);
    EXPECT_EQ(without_graph.size(), reached.size());
    git(repo, {"commit-graph", "write", "--reachable"});
    store = std::make_shared<object_db::CommitStore>();
    EXPECT_EQ(walk_ids(some_tips, WalkOrder::GraphOrder), without_graph);
    store = std::make_shared<object_db::CommitStore>();
    const std::vector<std::string> by_date = walk_ids(some_tips, WalkOrder::DateOrder);
    EXPECT_EQ(by_date.size(), reached.size());
    const auto parents = git_parents(repo, some_tips);
    tarn::test::expect_topological(by_date, parents);
    expect_newest_ready_first(by_date, parents, repo);

    // Every commit of the graph is in the store, with the parents, time and generation that loading it
    // alone from the graph gives.
    auto db = open_db(repo);
    Inflater inflater;
    for (const std::string& id : every) {
        const OidHandle handle = store->intern(*ObjectId::from_hex(id));
        const auto stored = store->read([&](const object_db::commit_store::CommitData& data) {
            const auto run = object_db::commit_store::is_commit_loaded(data, handle);
            return run ? std::optional(std::tuple(std::vector<OidHandle>(run->begin(), run->end()),
                                                  data.generation[handle], data.committer_time[handle]))
                       : std::nullopt;
        });
        ASSERT_TRUE(stored) << id;
        const auto lookup = object_db::lookup_commit(*db, *ObjectId::from_hex(id), inflater);
        ASSERT_TRUE(lookup && *lookup) << id;
        std::vector<OidHandle> expected_parents;
        for (const ObjectId& parent : (*lookup)->parents)
            expected_parents.push_back(store->intern(parent));
        EXPECT_EQ(std::get<0>(*stored), expected_parents) << id;
        EXPECT_EQ(std::get<1>(*stored), (*lookup)->generation) << id;
        EXPECT_EQ(std::get<2>(*stored), (*lookup)->committer_time) << id;
    }
}

TEST_F(TopoWalkTest, ShallowCloneStopsAtTheShallowCommits) {
    import_history(repo, tarn::test::random_history(80, 21, 3));
    git(root(), {"clone", "--quiet", "--depth", "4", "--no-single-branch", "file://" + repo, "shallow"});
    const std::string shallow = path("shallow");
    const std::vector<std::string> cut = tarn::test::split_words(read_file(shallow + "/.git/shallow"));
    ASSERT_FALSE(cut.empty());
    expect_walks_match_git(shallow);

    // The store still holds the parents of a shallow commit that it loaded.
    const ObjectId first_cut = *ObjectId::from_hex(cut[0]);
    const OidHandle handle = store->intern(first_cut);
    const auto commit_parents = git_parents(repo, {cut[0], "-1"});
    auto loaded = store->read([&](const auto& data) {
        auto run = object_db::commit_store::is_commit_loaded(data, handle);
        return run ? std::optional<size_t>(run->size()) : std::nullopt;
    });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, commit_parents.at(cut[0]).size());
}

TEST_F(TopoWalkTest, SmallHistories) {
    const std::string a = commit_file("repo", "f", "1", "A");
    const std::string b = commit_file("repo", "f", "2", "B");
    const std::string c = commit_file("repo", "f", "3", "C");
    for (WalkOrder order : {WalkOrder::GraphOrder, WalkOrder::DateOrder}) {
        EXPECT_EQ(walk_ids({c}, order), (std::vector<std::string>{c, b, a}));
        // An ancestor among the starts, and duplicates, come out once and in place.
        EXPECT_EQ(walk_ids({a, c, a, b, c}, order), (std::vector<std::string>{c, b, a}));
    }

    // A start that names a tree is dropped; a walk whose only start is one ends at once.
    const std::string tree = rev("HEAD^{tree}");
    EXPECT_EQ(walk_ids({tree, b}, WalkOrder::GraphOrder), (std::vector<std::string>{b, a}));
    EXPECT_TRUE(walk_ids({tree}, WalkOrder::DateOrder).empty());

    // So is one that names a missing object (a reference left behind by a lost object): the rest of
    // history still reads.
    const std::string missing(40, 'd');
    EXPECT_EQ(walk_ids({missing, b}, WalkOrder::DateOrder), (std::vector<std::string>{b, a}));
    auto only_missing = start({missing}, WalkOrder::GraphOrder);
    ASSERT_TRUE(only_missing) << only_missing.error().to_string();
    EXPECT_TRUE(walk_ids({missing}, WalkOrder::GraphOrder).empty());
}

TEST_F(TopoWalkTest, GraphOrderFollowsTheLastParentFirst) {
    // main: A - P1 - M, with M merging side: A - S1 - P2; dates put P2 before P1.
    const std::string a = commit_file("repo", "f", "a", "A");
    git(repo, {"checkout", "--quiet", "-b", "side"});
    const std::string s1 = commit_file("repo", "s", "1", "S1");
    const std::string p2 = commit_file("repo", "s", "2", "P2");
    git(repo, {"checkout", "--quiet", "main"});
    const std::string p1 = commit_file("repo", "f", "b", "P1");
    commit_file("repo", "g", "x", "unused");
    git(repo, {"reset", "--quiet", "--hard", "HEAD^"});
    git(repo, {"merge", "--quiet", "--no-ff", "-m", "M", "side"});
    const std::string m = rev("HEAD");
    EXPECT_EQ(walk_ids({m}, WalkOrder::GraphOrder), (std::vector<std::string>{m, p2, s1, p1, a}));
    // Date order takes the newer parent first: P1 was committed after P2.
    EXPECT_EQ(walk_ids({m}, WalkOrder::DateOrder), (std::vector<std::string>{m, p1, p2, s1, a}));

    git(repo, {"commit-graph", "write", "--reachable"});
    store = std::make_shared<object_db::CommitStore>();
    EXPECT_EQ(walk_ids({m}, WalkOrder::GraphOrder), (std::vector<std::string>{m, p2, s1, p1, a}));
}

TEST_F(TopoWalkTest, EqualTimesInDateOrderTakeTheLargerHandle) {
    std::vector<tarn::test::FakeCommit> history = {
        {{}, 1000, "main", true}, {{0}, 2000, "x"}, {{0}, 2000, "y"}};
    const std::vector<std::string> ids = import_history(repo, history);
    store->intern(*ObjectId::from_hex(ids[2]));
    EXPECT_EQ(walk_ids({ids[1], ids[2]}, WalkOrder::DateOrder),
              (std::vector<std::string>{ids[1], ids[2], ids[0]}));
    store = std::make_shared<object_db::CommitStore>();
    store->intern(*ObjectId::from_hex(ids[1]));
    EXPECT_EQ(walk_ids({ids[1], ids[2]}, WalkOrder::DateOrder),
              (std::vector<std::string>{ids[2], ids[1], ids[0]}));
}

TEST_F(TopoWalkTest, AnOldStartDoesNotHoldBackTheFirstCommits) {
    // A line of 400 commits and an unrelated line of 3 older ones; starts at the tip, at an old commit of
    // the long line (a tag, say) and at the short line.
    std::vector<tarn::test::FakeCommit> history = {
        {{}, 100, "old", true}, {{0}, 200, "old"}, {{1}, 300, "old"}};
    for (int i = 0; i < 400; ++i)
        history.push_back({i == 0 ? std::vector<int>{} : std::vector<int>{i + 2}, 1000L + i, "main", i == 0});
    const std::vector<std::string> ids = import_history(repo, history);
    git(repo, {"commit-graph", "write", "--reachable"});
    for (WalkOrder order : {WalkOrder::GraphOrder, WalkOrder::DateOrder}) {
        store = std::make_shared<object_db::CommitStore>();
        auto walk = start({ids[2], ids[10], ids.back()}, order);
        ASSERT_TRUE(walk) << walk.error().to_string();
        const std::vector<std::string> first = drain(*walk, 10);
        EXPECT_EQ(first, std::vector<std::string>(ids.rbegin(), ids.rbegin() + 10));
        const size_t loaded = store->read([](const object_db::commit_store::CommitData& data) {
            size_t count = 0;
            for (OidHandle handle = 0; handle < data.length(); ++handle)
                count += data.is_loaded(handle);
            return count;
        });
        EXPECT_LT(loaded, 40u);
        std::vector<std::string> all = first;
        for (const std::string& id : drain(*walk))
            all.push_back(id);
        std::vector<std::string> expected(ids.rbegin(), ids.rend() - 3);
        expected.insert(expected.end(), {ids[2], ids[1], ids[0]});
        EXPECT_EQ(all, expected);
    }
}

TEST_F(TopoWalkTest, AStartReachedFromAnotherStartWaitsForAllItsChildren) {
    // S <- C <- T and C <- D <- U, with U's clock behind: the starts T, S, U sort so that S comes up
    // before C, whose other child D waits for U.
    const std::vector<tarn::test::FakeCommit> history = {
        {{}, 500, "s", true}, {{0}, 600, "c"}, {{1}, 1000, "t"}, {{1}, 700, "d"}, {{3}, 100, "u"}};
    const std::vector<std::string> ids = import_history(repo, history);
    const std::vector<std::string> expected = {ids[2], ids[4], ids[3], ids[1], ids[0]};
    for (const bool graph : {false, true}) {
        if (graph)
            git(repo, {"commit-graph", "write", "--reachable"});
        for (WalkOrder order : {WalkOrder::GraphOrder, WalkOrder::DateOrder}) {
            store = std::make_shared<object_db::CommitStore>();
            EXPECT_EQ(walk_ids({ids[2], ids[0], ids[4]}, order), expected) << graph;
        }
    }
}

TEST_F(TopoWalkTest, ACopyAdvancesAlone) {
    import_history(repo, tarn::test::random_history(40, 5));
    auto walk = start(tips(repo), WalkOrder::GraphOrder);
    ASSERT_TRUE(walk);
    const std::vector<std::string> head = drain(*walk, 10);
    TopoWalk copy = *walk;
    const std::vector<std::string> rest_of_copy = drain(copy);
    const std::vector<std::string> rest = drain(*walk);
    EXPECT_EQ(rest, rest_of_copy);
    EXPECT_FALSE(rest.empty());
    // Exhausted stays exhausted.
    auto done = object_db::traverse::next_commit(*walk);
    ASSERT_TRUE(done);
    EXPECT_FALSE(*done);
}

// A parent whose object is lost ends the history there, as git's own log ends there: the walk yields the
// commits above it, each without it as a parent, and notes it once as unreadable.
TEST_F(TopoWalkTest, ALostParentEndsTheHistoryThereAndIsNotedOnce) {
    const std::string a = commit_file("repo", "f", "1", "A");
    const std::string b = commit_file("repo", "f", "2", "B");
    const std::string c = commit_file("repo", "f", "3", "C");
    // Remove A's object: B's parent cannot be read.
    fs::remove(repo + "/.git/objects/" + a.substr(0, 2) + "/" + a.substr(2));
    for (WalkOrder order : {WalkOrder::GraphOrder, WalkOrder::DateOrder}) {
        store = std::make_shared<object_db::CommitStore>(repo + "/.git");
        auto walk = start({c}, order);
        ASSERT_TRUE(walk) << walk.error().to_string();
        EXPECT_EQ(drain(*walk), (std::vector<std::string>{c, b}));
        EXPECT_EQ(walk->unreadable, handles({a}));
        auto parents = object_db::traverse::get_commit_parents(*walk, handles({b}).front());
        ASSERT_TRUE(parents) << parents.error().to_string();
        EXPECT_TRUE(parents->empty());
        EXPECT_EQ(walk->unreadable, handles({a})) << "noted once";
    }
}

// The queue gives its entries largest first, starts and pushed entries alike, as one heap of them all
// would: pushes before, between and after pops; starts above, among and below them; entries that differ
// only in their time or only in their handle.
TEST(WalkQueue, PopsInTheOrderOfOneHeap) {
    using object_db::traverse::QueueEntry;
    uint32_t seed = 7;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const auto entry = [&](uint32_t handle) { return QueueEntry{next(6), int64_t(next(4)) - 1, handle}; };
    for (int round = 0; round < 50; ++round) {
        std::vector<QueueEntry> held; // what the queue holds
        for (uint32_t handle = 0; handle < uint32_t(round % 9); ++handle)
            held.push_back(entry(handle));
        object_db::traverse::WalkQueue queue;
        queue.set_starts(held);
        const auto pop_largest = [&] {
            const auto largest = std::max_element(held.begin(), held.end());
            EXPECT_EQ(queue.top(), *largest) << "round " << round;
            EXPECT_EQ(queue.pop(), *largest) << "round " << round;
            held.erase(largest);
        };
        for (uint32_t handle = 100; handle < 140; ++handle) {
            if (next(3) == 0 && !held.empty()) {
                pop_largest();
            } else {
                held.push_back(entry(handle));
                queue.push(held.back());
            }
            EXPECT_EQ(queue.empty(), held.empty());
        }
        while (!held.empty())
            pop_largest();
        EXPECT_TRUE(queue.empty());
    }
}

} // namespace
