/*
 * Checks a commit store that numbers object ids with handles and keeps, per handle, a commit's
 * parents, generation and committer time. The id tests intern generated ids from one thread and
 * from several, and a further test writes the commit columns directly, all without a repository.
 * The rest import a random history into a git repository and compare what the loading functions
 * give with git's own answers. There an id is interned first, its handle goes to a load together
 * with the open database, an Inflater and the store, and the parents come back as handles that the
 * store turns into ids again. Loaded commits stay in the store, so tests that compare the two
 * sources, objects and commit-graph, use a fresh store for each.
 */
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "history_test_support.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"

namespace {

using object_db::commit_store::CommitData;
using object_db::commit_store::kNoGeneration;

// The same seed gives the same ids on every run, so a failure can be repeated. The tests use a
// different seed for each list and count on no id occurring twice by chance.
std::vector<ObjectId> random_ids(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<ObjectId> ids(count);
    for (ObjectId& id : ids)
        for (uint8_t& byte : id.bytes)
            byte = uint8_t(random());
    return ids;
}

// Handles are given out in the order of first interning, starting at 0, so for a list without
// repeats the handle equals the index.
TEST(CommitStoreIds, HandlesAreDenseStableAndRoundTrip) {
    object_db::CommitStore store("/repo/.git");
    std::vector<ObjectId> ids = random_ids(50000, 7);
    // Ids that agree in the eight bytes the table hashes on, and the zero id.
    ObjectId twin = ids[0];
    // Flipping one bit always changes the byte, so the twin differs from ids[0] in the last byte
    // alone. It must get a handle of its own, 50000, instead of being taken for ids[0].
    twin.bytes[19] ^= 1;
    ids.push_back(twin);
    ids.push_back(ObjectId{});
    for (size_t index = 0; index < ids.size(); ++index)
        ASSERT_EQ(store.intern(ids[index]), OidHandle(index));
    // Interning a known id again must return its old handle and add nothing, which the count below
    // confirms. The step of 97 samples 516 of the 50002 ids.
    for (size_t index = 0; index < ids.size(); index += 97) {
        EXPECT_EQ(store.intern(ids[index]), OidHandle(index));
        EXPECT_EQ(store.oid(OidHandle(index)), ids[index]);
    }
    EXPECT_EQ(store.oid_count(), ids.size());
    // Handles run from 0 to size - 1, so size itself is the first one not given out. It has no id,
    // and describe answers with a text for it instead of failing.
    EXPECT_FALSE(store.oid(OidHandle(ids.size())));
    EXPECT_EQ(store.describe(OidHandle(ids.size())),
              fmt::format("unknown oid. handle: OidHandle({})", ids.size()));
    EXPECT_EQ(store.describe(0), ids[0].to_hex());
    EXPECT_EQ(store.path(), "/repo/.git");
}

// Eight threads race to intern the same 20000 ids, each in its own order, along with 2000 ids of
// their own. Whoever comes first, an id must end up with one handle, and the handles must have no
// gaps.
TEST(CommitStoreIds, ConcurrentInterningAgrees) {
    object_db::CommitStore store;
    const std::vector<ObjectId> shared = random_ids(20000, 1);
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread appends to its own inner list and needs no
    // lock.
    std::vector<std::vector<std::pair<ObjectId, OidHandle>>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            std::vector<ObjectId> ids = shared;
            std::shuffle(ids.begin(), ids.end(), std::mt19937(thread));
            const std::vector<ObjectId> own = random_ids(2000, 100 + thread);
            // The thread's own ids go in the middle, at position 10000, so new ids are added in
            // between lookups of shared ones.
            ids.insert(ids.begin() + ids.size() / 2, own.begin(), own.end());
            for (const ObjectId& id : ids)
                seen[thread].emplace_back(id, store.intern(id));
            std::vector<OidHandle> batch;
            // These ids were interned one by one just above, so the batch must return the same
            // handles. Both results are recorded under the same id and compared after the join.
            store.intern_all(own, batch);
            for (size_t i = 0; i < own.size(); ++i)
                seen[thread].emplace_back(own[i], batch[i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Shared ids count once however many threads intern them: 20000 + 8 * 2000 = 36000.
    const size_t total = shared.size() + kThreads * 2000;
    ASSERT_EQ(store.oid_count(), total);
    std::map<ObjectId, OidHandle> handles;
    for (const auto& list : seen)
        for (const auto& [id, handle] : list) {
            // emplace leaves an existing entry alone, so it->second is the first handle seen for
            // the id, and any later one that differs fails the check.
            auto [it, inserted] = handles.emplace(id, handle);
            EXPECT_EQ(it->second, handle) << "two handles for " << id.to_hex();
        }
    std::set<OidHandle> distinct;
    for (const auto& [id, handle] : handles) {
        distinct.insert(handle);
        EXPECT_EQ(store.oid(handle), id);
    }
    // 36000 distinct handles of which the largest is 35999 can only be 0 to 35999, so no handle
    // was skipped or lost in a race.
    EXPECT_EQ(distinct.size(), total);
    EXPECT_EQ(*distinct.rbegin(), OidHandle(total - 1));
}

// A list interned at once gets the handles that interning its ids one by one gives, whatever the list holds:
// sorted ids in long runs of one shard (as a commit-graph lists them), ids the table has, repeats within a
// run and across runs, a run of one.
TEST(CommitStoreIds, InterningAListGivesTheHandlesOfOneByOne) {
    std::vector<ObjectId> sorted = random_ids(5000, 3);
    std::sort(sorted.begin(), sorted.end());
    const std::vector<ObjectId> known = random_ids(300, 4);
    std::vector<ObjectId> mixed = random_ids(2000, 5);
    // Both stores are given the known ids beforehand, so this stretch of 100 is found in the table
    // while the ids around it are new.
    mixed.insert(mixed.begin() + 700, known.begin(), known.begin() + 100);
    mixed.insert(mixed.begin() + 10, mixed.begin() + 500, mixed.begin() + 520); // repeats of later ids
    // Twenty neighbouring ids and five of them a second time. Sorting puts each repeat right
    // beside its equal, so 25 entries may take only 20 new handles.
    std::vector<ObjectId> run_repeats(sorted.begin() + 40, sorted.begin() + 60);
    run_repeats.insert(run_repeats.end(), sorted.begin() + 45, sorted.begin() + 50);
    std::sort(run_repeats.begin(), run_repeats.end());
    const struct {
        const char* name;
        std::vector<ObjectId> ids;
    } cases[] = {
        {"sorted", sorted},
        {"mixed with known ids and repeats", mixed},
        {"repeats within one run", run_repeats},
        {"one id", {known[200]}},
        {"none", {}},
    };
    for (const auto& test : cases) {
        object_db::CommitStore one_by_one;
        object_db::CommitStore at_once;
        std::vector<OidHandle> before;
        // Both stores start from the same 300 ids, taken in the same order, so the numbering that
        // follows can be compared handle by handle.
        at_once.intern_all(known, before);
        for (const ObjectId& id : known)
            one_by_one.intern(id);
        std::vector<OidHandle> expected;
        for (const ObjectId& id : test.ids)
            expected.push_back(one_by_one.intern(id));
        // The entry already present must survive, which shifts the results by one: handles[i + 1]
        // belongs to test.ids[i].
        std::vector<OidHandle> handles = {OidHandle(77)}; // appended to
        at_once.intern_all(test.ids, handles);
        ASSERT_EQ(handles.size(), test.ids.size() + 1) << test.name;
        EXPECT_EQ(handles.front(), OidHandle(77)) << test.name;
        EXPECT_EQ(std::vector<OidHandle>(handles.begin() + 1, handles.end()), expected) << test.name;
        // Equal counts show that a repeated id did not use up an extra handle, even one that was
        // never returned.
        EXPECT_EQ(at_once.oid_count(), one_by_one.oid_count()) << test.name;
        for (size_t i = 0; i < test.ids.size(); ++i)
            ASSERT_EQ(at_once.oid(handles[i + 1]), test.ids[i]) << test.name;
    }
}

TEST(CommitStoreData, ColumnsGrowAndRunsStayWhole) {
    CommitData data;
    // The arguments after the handle are generation, committer time and parents. Storing at 1000
    // in empty data stretches the columns to 1001 entries, and the 1000 slots created on the way
    // must still read as not loaded.
    object_db::commit_store::set_commit_data(data, 1000, 5, 1234, std::vector<OidHandle>{1, 2});
    EXPECT_EQ(data.length(), 1001u);
    for (OidHandle handle = 0; handle < 1000; ++handle)
        ASSERT_FALSE(object_db::commit_store::is_commit_loaded(data, handle));
    // A handle beyond the end of the columns is a valid question, answered as not loaded.
    EXPECT_FALSE(object_db::commit_store::is_commit_loaded(data, 5000));
    auto run = object_db::commit_store::is_commit_loaded(data, 1000);
    ASSERT_TRUE(run);
    EXPECT_EQ(std::vector<OidHandle>(run->begin(), run->end()), (std::vector<OidHandle>{1, 2}));

    // A root commit has no parents but is loaded, so the answer must be an empty run and not the
    // absent value that means not loaded.
    object_db::commit_store::set_commit_data(data, 3, 0, 0, {});
    auto root = object_db::commit_store::is_commit_loaded(data, 3);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->empty());

    std::vector<OidHandle> many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = OidHandle(i + 7);
    object_db::commit_store::set_commit_data(data, 4, 1, 2, many);
    // A run holds at most 255 parents here: of the 300 given, 255 come back.
    EXPECT_EQ(object_db::commit_store::is_commit_loaded(data, 4)->size(), 255u);

    // A second store of one commit wins.
    object_db::commit_store::set_commit_data(data, 1000, 6, 99, std::vector<OidHandle>{9});
    EXPECT_EQ(data.generation[1000], 6u);
    EXPECT_EQ(data.committer_time[1000], 99);
    EXPECT_EQ(object_db::commit_store::is_commit_loaded(data, 1000)->front(), 9u);

    // Wide merges fill many chunks of the parent array; each run comes back whole.
    for (OidHandle handle = 2000; handle < 2400; ++handle) {
        // Gives 1 to 250 parents, for example 1 for handle 2000 and 250 for handle 2249, so no run
        // reaches the 255 seen above. The values handle * 1000 + i never repeat between commits,
        // so a run that spilled into another would show.
        std::vector<OidHandle> parents(handle % 250 + 1);
        for (size_t i = 0; i < parents.size(); ++i)
            parents[i] = handle * 1000 + OidHandle(i);
        // The negative times check that the time column keeps its sign.
        object_db::commit_store::set_commit_data(data, handle, handle, -int64_t(handle), parents);
    }
    for (OidHandle handle = 2000; handle < 2400; ++handle) {
        auto parents = object_db::commit_store::is_commit_loaded(data, handle);
        ASSERT_TRUE(parents);
        ASSERT_EQ(parents->size(), handle % 250 + 1);
        for (size_t i = 0; i < parents->size(); ++i)
            ASSERT_EQ((*parents)[i], handle * 1000 + OidHandle(i));
        EXPECT_EQ(data.committer_time[handle], -int64_t(handle));
    }
}

// Gives each test a repository with 60 random commits and, as the expected answer, the parents git
// reports for them. No commit-graph is written here; tests that want one write it themselves.
class CommitLoading : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
        ids = import_history(repo, tarn::test::random_history(60, 3));
        parents = git_parents(repo, {"--all"});
    }

    // Opens the repository as it is on disk at that moment, so tests call it after writing a
    // commit-graph. A failure to open marks the test as failed and yields an empty ObjectDb, since
    // a fatal assertion cannot be used in a function that returns a value.
    ObjectDb open_db() {
        auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        EXPECT_TRUE(db) << db.error().to_string();
        return db ? std::move(*db) : ObjectDb{};
    }

    // Loads every commit git knows and checks what the store then holds.
    // from_graph: whether every generation must come from the graph, or none; nothing checks neither.
    void expect_store_matches_git(const ObjectDb& db, object_db::CommitStore& store,
                                  std::optional<bool> from_graph) {
        Inflater inflater;
        const auto committer_times = commit_times(repo);
        for (const auto& [commit, commit_parents] : parents) {
            const OidHandle handle = store.intern(*ObjectId::from_hex(commit));
            auto info = object_db::get_commit_info(db, handle, inflater, store);
            ASSERT_TRUE(info) << info.error().to_string();
            std::vector<std::string> hex;
            for (const OidHandle parent : info->parents)
                hex.push_back(store.oid(parent)->to_hex());
            EXPECT_EQ(hex, commit_parents);
            EXPECT_EQ(info->committer_time, committer_times.at(commit));
            // An empty optional equals neither true nor false, so with std::nullopt both branches
            // are passed over and the generation goes unchecked.
            if (from_graph == true) {
                EXPECT_LT(info->generation, kNoGeneration);
            } else if (from_graph == false) {
                EXPECT_EQ(info->generation, kNoGeneration);
            }
            // Asks again for the commit just loaded. The outer result tells whether the call
            // failed, the inner one whether there is a commit time at all, so both are tested
            // before the value is read.
            auto time = object_db::load_commits_by_handle(db, handle, inflater, store);
            ASSERT_TRUE(time && *time);
            EXPECT_EQ(**time, committer_times.at(commit));
        }
    }

    std::string repo;
    std::vector<std::string> ids;
    // Commit id to parent ids, in git's order. It is a snapshot, so a test that imports more
    // commits has to fill it again.
    std::map<std::string, std::vector<std::string>> parents;
};

TEST_F(CommitLoading, FromObjectsThenFromTheCommitGraph) {
    object_db::CommitStore objects_store;
    expect_store_matches_git(open_db(), objects_store, false);
    git(repo, {"commit-graph", "write", "--reachable"});
    // A new store is needed, because the first one already holds these commits with kNoGeneration.
    object_db::CommitStore graph_store;
    expect_store_matches_git(open_db(), graph_store, true);
    // A generation from the graph is the corrected commit date: at least the committer time.
    const ObjectDb db = open_db();
    Inflater inflater;
    auto found = object_db::lookup_commit(db, *ObjectId::from_hex(ids.back()), inflater);
    ASSERT_TRUE(found && *found);
    EXPECT_GE((*found)->generation, uint64_t((*found)->committer_time));
}

// A walk reads every commit into one record, loaded or stored, from its objects and from the commit-graph:
// each read gives that commit's own parents whole, whatever the record held before (a merge before a
// commit with one parent or none, and the other way round).
TEST_F(CommitLoading, OneRecordReusedForEveryCommit) {
    const auto committer_times = commit_times(repo);
    // The order matters: once written, the commit-graph stays in the repository, so the pass over
    // plain objects has to come first.
    for (const bool graph : {false, true}) {
        if (graph)
            git(repo, {"commit-graph", "write", "--reachable"});
        const ObjectDb db = open_db();
        object_db::CommitStore store;
        Inflater inflater;
        object_db::CommitInfo info;
        // Twice over: loading each commit, then reading it back from the store.
        for (int pass = 0; pass < 2; ++pass) {
            // The map is sorted by commit id, which has nothing to do with history, so commits
            // with different numbers of parents follow each other in mixed order.
            for (const auto& [commit, commit_parents] : parents) {
                const OidHandle handle = store.intern(*ObjectId::from_hex(commit));
                auto read = object_db::get_commit_info_into(db, handle, inflater, store, info);
                ASSERT_TRUE(read) << read.error().to_string();
                std::vector<std::string> hex;
                for (const OidHandle parent : info.parents)
                    hex.push_back(store.oid(parent)->to_hex());
                EXPECT_EQ(hex, commit_parents) << commit << (graph ? " from the graph" : " from objects");
                EXPECT_EQ(info.committer_time, committer_times.at(commit));
                // Compares two truth values: the generation must be a real one exactly when the
                // graph was written.
                EXPECT_EQ(info.generation < kNoGeneration, graph) << commit;
            }
        }
    }
}

// The two loading calls treat such objects differently: load_commits_by_handle succeeds with an
// empty time, while get_commit_info returns an error.
TEST_F(CommitLoading, MissingAndNonCommitObjects) {
    const ObjectDb db = open_db();
    object_db::CommitStore store;
    Inflater inflater;
    const ObjectId tree = *ObjectId::from_hex(git(repo, {"rev-parse", "b0^{tree}"}));
    // A well-formed id of forty digits that no object in the repository has.
    const ObjectId missing = *ObjectId::from_hex(std::string(40, 'e'));
    const OidHandle tree_handle = store.intern(tree);
    const OidHandle missing_handle = store.intern(missing);

    auto tree_time = object_db::load_commits_by_handle(db, tree_handle, inflater, store);
    ASSERT_TRUE(tree_time) << tree_time.error().to_string();
    EXPECT_FALSE(*tree_time);
    auto missing_time = object_db::load_commits_by_handle(db, missing_handle, inflater, store);
    ASSERT_TRUE(missing_time) << missing_time.error().to_string();
    EXPECT_FALSE(*missing_time);
    // Only two ids were interned, so handle 77 stands for none. That is an error even here, unlike
    // an id whose object is absent.
    EXPECT_EQ(object_db::load_commits_by_handle(db, 77, inflater, store).error().to_string(),
              "resolve oid handle 77");

    EXPECT_EQ(object_db::get_commit_info(db, missing_handle, inflater, store).error().to_string(),
              "find commit " + missing.to_hex());
    auto not_commit = object_db::get_commit_info(db, tree_handle, inflater, store);
    ASSERT_FALSE(not_commit);
    // A wrong object type can be told apart from other failures, so callers need not compare
    // message texts.
    EXPECT_TRUE(object_db::is_not_commit_error(not_commit.error()));
    // Not one of the failed loads may leave an entry behind; the columns have not even grown.
    EXPECT_EQ(store.read([](const CommitData& data) { return data.length(); }), 0u);

    auto absent = object_db::lookup_commit(db, missing, inflater);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
}

// The graph only speeds loading up: one that cannot be read is left aside and the commits come from their
// objects, as git reads them.
TEST_F(CommitLoading, UnreadableCommitGraphIsReadAround) {
    write_file(repo + "/.git/objects/info/commit-graph", "not a graph");
    const ObjectDb db = open_db();
    object_db::CommitStore store;
    Inflater inflater;
    const OidHandle handle = store.intern(*ObjectId::from_hex(ids[0]));
    const int64_t time = std::stoll(git(repo, {"log", "-1", "--format=%ct", ids[0]}));
    const size_t parents = tarn::test::split_words(git(repo, {"log", "-1", "--format=%P", ids[0]})).size();
    // The second round asks the same store for the same commit, so the answer must hold both on
    // first loading and once the commit is stored.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto info = object_db::get_commit_info(db, handle, inflater, store);
        ASSERT_TRUE(info) << info.error().to_string();
        EXPECT_EQ(info->committer_time, time);
        EXPECT_EQ(info->parents.size(), parents);
    }
}

TEST_F(CommitLoading, ThreadsLoadingTheSameCommitsAgree) {
    git(repo, {"commit-graph", "write", "--reachable"});
    // Commits newer than the graph come from their objects.
    import_history(repo, tarn::test::random_history(20, 9));
    // Without this the 20 new commits would be missing from the expected parents, and neither the
    // threads nor the final check would touch them.
    parents = git_parents(repo, {"--all"});
    const ObjectDb db = open_db();
    object_db::CommitStore store;
    std::vector<ObjectId> all;
    for (const auto& [commit, _] : parents)
        all.push_back(*ObjectId::from_hex(commit));
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([&, thread] {
            // Each thread has an Inflater of its own; the database and the store are what they
            // share.
            Inflater inflater;
            std::vector<ObjectId> order = all;
            std::shuffle(order.begin(), order.end(), std::mt19937(thread));
            for (const ObjectId& id : order) {
                const OidHandle handle = store.intern(id);
                // Only failed calls are counted here. Whether the values are right is checked
                // after the join, from the store the threads filled together.
                if (!object_db::get_commit_info(db, handle, inflater, store) ||
                    !object_db::load_commits_by_handle(db, handle, inflater, store))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // Older commits have a generation from the graph and the newer ones do not, so neither
    // expectation would fit them all.
    expect_store_matches_git(db, store, std::nullopt);
}

} // namespace
