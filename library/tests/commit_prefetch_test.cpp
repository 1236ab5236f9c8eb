#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "history_test_support.h"
#include "object_db/commit_prefetch.h"
#include "object_db/commit_store.h"
#include "object_db/object_db.h"

namespace {

class CommitPrefetch : public tarn::test::HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        repo = init_repository();
    }

    // Prefetches from the given commits, or from every reference; answers which commits of
    // `git rev-list --all` the store then holds.
    std::set<std::string> prefetched(object_db::CommitStore& store, std::vector<std::string> starts = {},
                                     const std::vector<std::string>& shallow = {}) {
        auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
        EXPECT_TRUE(db) << db.error().to_string();
        if (!db)
            return {};
        if (starts.empty())
            starts = tarn::test::split_words(git(repo, {"for-each-ref", "--format=%(objectname)"}));
        std::vector<OidHandle> handles;
        for (const std::string& start : starts)
            handles.push_back(store.intern(*ObjectId::from_hex(start)));
        for (const std::string& commit : shallow)
            db->shallow.insert(*ObjectId::from_hex(commit));
        object_db::prefetch_commits(*db, store, handles);
        return loaded_of(store, tarn::test::split_words(git(repo, {"rev-list", "--all"})));
    }

    // Which of commits the store holds.
    static std::set<std::string> loaded_of(object_db::CommitStore& store,
                                           const std::vector<std::string>& commits) {
        std::set<std::string> loaded;
        for (const std::string& commit : commits) {
            const OidHandle handle = store.intern(*ObjectId::from_hex(commit));
            if (store.read([&](const auto& data) { return data.is_loaded(handle); }))
                loaded.insert(commit);
        }
        return loaded;
    }

    // The parents the store holds for a loaded commit, as ids.
    static std::vector<std::string> stored_parents(object_db::CommitStore& store, const std::string& commit) {
        const OidHandle handle = store.intern(*ObjectId::from_hex(commit));
        const std::vector<OidHandle> handles = store.read([&](const auto& data) {
            const auto parents = object_db::commit_store::is_commit_loaded(data, handle);
            return parents ? std::vector<OidHandle>(parents->begin(), parents->end())
                           : std::vector<OidHandle>{};
        });
        std::vector<std::string> ids;
        for (const OidHandle parent : handles)
            ids.push_back(store.oid(parent)->to_hex());
        return ids;
    }

    std::string line_of(const std::vector<std::string>& args) {
        std::string text = git(repo, args);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string repo;
};

TEST_F(CommitPrefetch, LoadsWhatHasNoGraphDataAndStopsAtTheGraph) {
    import_history(repo, tarn::test::random_history(120, 51, 4));
    const std::vector<std::string> all = tarn::test::split_words(git(repo, {"rev-list", "--all"}));
    {
        object_db::CommitStore store;
        EXPECT_EQ(prefetched(store).size(), all.size());
    }

    // Commits newer than the graph are read; of those in the graph only what they name as parents.
    git(repo, {"commit-graph", "write", "--reachable"});
    import_history(repo, tarn::test::random_history(20, 52, 4));
    object_db::CommitStore store;
    const std::set<std::string> loaded = prefetched(store);
    const std::set<std::string> old(all.begin(), all.end());
    size_t newer = 0;
    for (const std::string& commit : tarn::test::split_words(git(repo, {"rev-list", "--all"}))) {
        if (old.contains(commit))
            continue;
        ++newer;
        EXPECT_TRUE(loaded.contains(commit)) << commit;
    }
    EXPECT_GT(newer, 0u);
    EXPECT_LT(loaded.size(), newer + all.size() / 2);
}

TEST_F(CommitPrefetch, ReadingThePacksLoadsTheirCommitsOutsideTheGraph) {
    // In the graph: the first import. Packed outside it: a second import, commits stored as deltas of each
    // other, and a branch deleted afterwards. Loose: one commit on top.
    const std::vector<std::string> graphed = import_history(repo, tarn::test::random_history(40, 61, 3));
    git(repo, {"commit-graph", "write", "--reachable"});
    const std::vector<std::string> imported = import_history(repo, tarn::test::random_history(40, 62, 3));
    const std::string tree = line_of({"rev-parse", imported.back() + "^{tree}"});
    std::string tip = imported.back();
    std::vector<std::string> long_messages;
    for (int index = 0; index < 12; ++index) {
        tip = line_of({"commit-tree", tree, "-p", tip, "-m", std::string(3000, 'm') + std::to_string(index)});
        long_messages.push_back(tip);
    }
    git(repo, {"update-ref", "refs/heads/long", tip});
    const std::string unreachable = line_of({"commit-tree", tree, "-p", tip, "-m", "dropped"});
    git(repo, {"update-ref", "refs/heads/dropped", unreachable});
    git(repo, {"-c", "repack.writeBitmaps=false", "repack", "-a", "-d", "-f", "-q"});
    git(repo, {"update-ref", "-d", "refs/heads/dropped"});
    const std::string loose = line_of({"commit-tree", tree, "-p", tip, "-m", "loose"});
    git(repo, {"update-ref", "refs/heads/long", loose});

    auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    ASSERT_TRUE(db) << db.error().to_string();
    object_db::CommitStore store;
    object_db::read_packed_commits(*db, store);

    std::vector<std::string> packed = tarn::test::split_words(git(repo, {"rev-list", "--all"}));
    packed.erase(std::remove(packed.begin(), packed.end(), loose), packed.end());
    packed.push_back(unreachable);
    std::set<std::string> expected;
    const std::set<std::string> in_graph(graphed.begin(), graphed.end());
    for (const std::string& commit : packed)
        if (!in_graph.contains(commit))
            expected.insert(commit);
    std::vector<std::string> asked = packed;
    asked.push_back(loose);
    EXPECT_EQ(loaded_of(store, asked), expected);
    for (const std::string& commit : long_messages)
        EXPECT_TRUE(expected.contains(commit)) << commit;
    // What was read equals what git reads.
    for (const std::string& commit : expected) {
        std::vector<std::string> parents =
            tarn::test::split_words(git(repo, {"rev-list", "--parents", "-n1", commit}));
        parents.erase(parents.begin());
        EXPECT_EQ(stored_parents(store, commit), parents) << commit;
    }
}

// Past the limit of commits read one after the other, the rest comes from the packs.
TEST_F(CommitPrefetch, ALongLineIsReadThroughThePacks) {
    std::vector<tarn::test::FakeCommit> line(object_db::kCommitsBeforePackRead + 100);
    for (size_t index = 0; index < line.size(); ++index) {
        line[index].branch = "main";
        line[index].time = 1700000000 + long(index);
        if (index == 0)
            line[index].first_on_branch = true;
        else
            line[index].parents = {int(index) - 1};
    }
    line.push_back({{5}, 1800000000, "side", false});
    const std::vector<std::string> ids = import_history(repo, line);
    git(repo, {"update-ref", "-d", "refs/heads/side"});
    object_db::CommitStore store;
    EXPECT_EQ(prefetched(store).size(), line.size() - 1);
    // The side commit, which no reference reaches any more, came with the pack.
    EXPECT_EQ(loaded_of(store, {ids.back()}).size(), 1u);

    // Below the limit nothing but the line is read.
    object_db::CommitStore short_store;
    EXPECT_EQ(prefetched(short_store, {ids[100]}).size(), 101u);
    EXPECT_TRUE(loaded_of(short_store, {ids.back()}).empty());
}

// A pack of many thousand commits is read in many parts by all threads at once: every commit comes out
// with the parents git gives it, none twice.
TEST_F(CommitPrefetch, ReadingAPackInManyPartsLoadsEveryCommitOnce) {
    import_history(repo, tarn::test::random_history(24000, 71, 6));
    git(repo, {"-c", "repack.writeBitmaps=false", "repack", "-a", "-d", "-f", "-q"});
    auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    ASSERT_TRUE(db) << db.error().to_string();
    object_db::CommitStore store;
    object_db::read_packed_commits(*db, store);

    std::istringstream lines(git(repo, {"rev-list", "--all", "--parents"}));
    std::vector<std::string> commits;
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> words = tarn::test::split_words(line);
        const std::string commit = words.front();
        words.erase(words.begin());
        ASSERT_EQ(stored_parents(store, commit), words) << commit;
        commits.push_back(commit);
    }
    EXPECT_GT(commits.size(), 16000u);
    EXPECT_EQ(loaded_of(store, commits).size(), commits.size());
    // Nothing but these commits and their parents was handed a place.
    EXPECT_EQ(store.oid_count(), commits.size());
}

TEST_F(CommitPrefetch, StopsAtShallowCommitsAndLoadedOnes) {
    std::vector<std::string> line;
    for (int i = 0; i < 6; ++i)
        line.push_back(commit_file("repo", "f", std::to_string(i), "c"));
    {
        object_db::CommitStore store;
        EXPECT_EQ(prefetched(store, {line[5]}, {line[3]}),
                  (std::set<std::string>{line[5], line[4], line[3]}));
    }
    // A commit loaded before ends the line too: what lies behind it was loaded with it.
    object_db::CommitStore store;
    EXPECT_EQ(prefetched(store, {line[2]}, {line[2]}), (std::set<std::string>{line[2]}));
    EXPECT_EQ(prefetched(store, {line[5]}), (std::set<std::string>{line[5], line[4], line[3], line[2]}));
    // Not so a start that was loaded alone (as a branch's date loads it): its line is followed.
    object_db::CommitStore alone;
    EXPECT_EQ(prefetched(alone, {line[5]}, {line[5]}), (std::set<std::string>{line[5]}));
    EXPECT_EQ(prefetched(alone, {line[5]}), std::set<std::string>(line.begin(), line.end()));
}

// The offsets of a window's entries come sorted whatever their order and spread: each case against
// std::sort, from none to many thousands, with offsets that differ only in the low or the high digit.
TEST(CommitPrefetchOffsets, SortsEveryWindowAsStdSortDoes) {
    constexpr uint32_t kTop = (uint32_t(1) << object_db::kSortedOffsetBits) - 1;
    std::mt19937 random(7);
    const auto spread = [&](size_t count, uint32_t mask) {
        std::vector<uint32_t> offsets(count);
        for (uint32_t& offset : offsets)
            offset = static_cast<uint32_t>(random()) & mask;
        return offsets;
    };
    const std::vector<std::pair<std::string, std::vector<uint32_t>>> cases = {
        {"none", {}},
        {"one", {12345}},
        {"descending", {kTop, kTop - 1, 1u << 14, (1u << 14) - 1, 16384 + 3, 3, 0}},
        {"equal low digits", {(5u << 14) | 9, (2u << 14) | 9, (7u << 14) | 9, 9}},
        {"equal high digits", {(5u << 14) | 9, (5u << 14) | 2, (5u << 14) | 16383, 5u << 14}},
        {"duplicates", {77, 3, 77, 3, kTop, 0, kTop}},
        {"low bits only", spread(5000, (1u << 14) - 1)},
        {"whole range", spread(200000, kTop)},
    };
    for (const auto& [name, given] : cases) {
        std::vector<uint32_t> sorted = given;
        object_db::sort_window_offsets(sorted);
        std::vector<uint32_t> expected = given;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << name;
    }
}

} // namespace
