#include <set>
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
        std::set<std::string> loaded;
        for (const std::string& commit : tarn::test::split_words(git(repo, {"rev-list", "--all"}))) {
            const OidHandle handle = store.intern(*ObjectId::from_hex(commit));
            if (store.read([&](const auto& data) { return data.is_loaded(handle); }))
                loaded.insert(commit);
        }
        return loaded;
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
}

} // namespace
