/*
 * Exercises the table that maps commit ids to small handles and back, its sharing between tabs,
 * and the iterators that page through history using it. Some tests build real repositories with
 * git and open them; those about plain conversion need only a GitModule made from two paths. A
 * handle has meaning only together with the store that issued it, so the paging test gives one
 * store to every library call and resolves the returned handles with that same store.
 */
#include <memory>
#include <vector>

#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Models/Reference.h"
#include "Models/Revision.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Trims first, so a line end after the id does no harm. The text must hold a valid id, because the
// result is unwrapped without a check.
Sha sha(const std::string& hex) {
    return Sha::fromHexString(qs(hex).trimmed()).value();
}

class CommitStoreTest : public tarn::test::GitFixture {
protected:
    // A failed open is recorded but does not stop the test; the caller gets null and has to assert
    // on it before dereferencing.
    std::shared_ptr<const GitModule> open(const std::string& folder) {
        auto module = OpenRepositoryGitCommand::execute(qs(folder));
        EXPECT_TRUE(module.has_value());
        return module ? *module : nullptr;
    }

    // The handles of one batch's commits, in batch order.
    static std::vector<OidHandle> commits(const BtCommitBatch& batch) {
        std::vector<OidHandle> handles;
        // entries is one flat array and starts gives the position where each commit's run begins;
        // the first entry of a run is the commit itself. With starts {0, 3} the result is
        // entries[0] and entries[3], and what lies between is skipped.
        for (uint64_t index = 0; index < batch.starts_len; ++index)
            handles.push_back(batch.entries[batch.starts[index]]);
        return handles;
    }

    // Fetches one page from iterator into handles; the continuation, or null when the fetch failed.
    std::shared_ptr<CommitIterator> fetch(const CommitIterator& iterator, const CommitStore& store,
                                          uint64_t pageSize, std::vector<OidHandle>& handles) {
        BtCommitBatch batch{};
        BtCommitIterator next{};
        const BtResult code = bt_commit_iterator_fetch(iterator.handle(), pageSize, 1, nullptr, 0,
                                                       store.handle(), nullptr, &batch, &next);
        EXPECT_EQ(code, BT_RESULT_SUCCESS);
        if (code != BT_RESULT_SUCCESS)
            return nullptr;
        // The handles are copied out before the batch and its arrays are freed.
        handles = commits(batch);
        bt_commit_batch_free(&batch);
        // Wrapped only after a successful fetch; from here the continuation has its own owner,
        // separate from the iterator it came from.
        return std::make_shared<CommitIterator>(next);
    }
};

TEST_F(CommitStoreTest, TabsOfOneRepositoryAndItsWorktreesShareOneStore) {
    const std::string repository = init_repository();
    commit_file(repository, "a.txt", "a\n", "first");
    git(repository, {"worktree", "add", "--quiet", path("wt")});
    const std::string other = init_repository("other");

    const auto main = open(repository);
    const auto worktree = open(path("wt"));
    const auto different = open(other);
    ASSERT_TRUE(main && worktree && different);

    // From here on this list hides the fixture's open() method, so all modules have to be opened
    // above it.
    std::vector<std::shared_ptr<CommitStore>> open;
    // forModule searches the list but does not add to it. The caller appends the new store, and
    // only then do the next calls find it.
    const auto first = CommitStore::forModule(*main, open);
    EXPECT_EQ(first->identifier(), qs(repository + "/.git"));
    open.push_back(first);
    EXPECT_EQ(CommitStore::forModule(*main, open), first);
    // The worktree has a different folder but the same underlying git directory, which is what
    // identifies a store.
    EXPECT_EQ(CommitStore::forModule(*worktree, open), first);
    const auto second = CommitStore::forModule(*different, open);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->identifier(), qs(other + "/.git"));
}

TEST_F(CommitStoreTest, HandlesAndIdsConvertBothWays) {
    const GitModule module("/r/repo", "/r/repo/.git");
    CommitStore store(module);
    const Sha one = sha("1111111111111111111111111111111111111111");
    // Both ids begin with the same digits, so a lookup that compared only a leading part would
    // hand out one handle for two commits.
    const Sha two = sha("1111111111111111222222222222222222222222");
    // Handle 0 stands for the zero id even in a store that has not been given any id yet.
    EXPECT_EQ(store.sha(0), Sha{});
    const OidHandle first = store.oidHandle(one);
    EXPECT_EQ(store.oidHandle(one), first);
    const OidHandle second = store.oidHandle(two);
    EXPECT_NE(second, first);
    EXPECT_EQ(store.sha(first), one);
    EXPECT_EQ(store.sha(second), two);
}

TEST_F(CommitStoreTest, TheCommitOfAGitPoint) {
    const GitModule module("/r/repo", "/r/repo/.git");
    CommitStore store(module);
    const Sha tip = sha("0123456789abcdef0123456789abcdef01234567");
    const OidHandle handle = store.oidHandle(tip);

    // A revision carries its own id, so it resolves although this id was never entered in the
    // store. The branch and the tag below carry only a handle and depend on the store.
    const Revision revision(sha("89abcdef0123456789abcdef0123456789abcdef"), 12345, RevisionHeader{});
    EXPECT_EQ(store.handle(revision), revision.sha());
    const LocalBranch branch(handle, "refs/heads/main", "main", QDateTime(), true, std::nullopt);
    EXPECT_EQ(store.handle(branch), tip);
    const Tag tag(handle, "refs/tags/v1", "v1", QDateTime());
    EXPECT_EQ(store.handle(tag), tip);
    // A handle this store never handed out names no commit: the zero id, not nothing.
    const Tag stranger(handle + 100, "refs/tags/v2", "v2", QDateTime());
    EXPECT_EQ(store.handle(stranger), Sha{});
    // A symbolic reference names another reference and holds no commit, so the answer is no value,
    // unlike the zero id for an unknown handle.
    EXPECT_EQ(store.handle(SymbolicReference("HEAD", "HEAD")), std::nullopt);
}

TEST_F(CommitStoreTest, IteratorsOfAChainAreReleasedIndependently) {
    const std::string repository = init_repository();
    std::vector<Sha> history;
    // Seven commits read in pages of three give 3, 3 and 1. The newest comes first, so the pages
    // begin at history[6], history[3] and history[0].
    for (int index = 0; index < 7; ++index)
        history.push_back(
            sha(commit_file(repository, "f.txt", std::to_string(index), "c" + std::to_string(index))));
    const auto module = open(repository);
    ASSERT_TRUE(module);
    const auto store = std::make_shared<CommitStore>(*module);

    const BtOid tip{history.back().s0, history.back().s1, history.back().s2, history.back().s3,
                    history.back().s4};
    BtCommitIterator created{};
    ASSERT_EQ(bt_commit_iterator_new(btRepoPath(*module), &tip, 1, 0, 0, store->handle(), nullptr, &created),
              BT_RESULT_SUCCESS);
    auto first = std::make_shared<CommitIterator>(created);
    EXPECT_EQ(first->iteratedCount(), 0u);
    EXPECT_TRUE(first->hasMore());

    std::vector<OidHandle> page;
    auto second = fetch(*first, *store, 3, page);
    ASSERT_TRUE(second);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(store->sha(page[0]), history[6]);
    EXPECT_EQ(second->iteratedCount(), 3u);
    // The timestamp is handed on from one iterator to its continuation, while the count goes on
    // growing.
    EXPECT_EQ(second->timestamp(), first->timestamp());

    // Dropping the older iterator leaves its continuation usable.
    first.reset();
    auto third = fetch(*second, *store, 3, page);
    ASSERT_TRUE(third);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(store->sha(page[0]), history[3]);
    auto last = fetch(*third, *store, 3, page);
    ASSERT_TRUE(last);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(store->sha(page[0]), history[0]);
    EXPECT_EQ(last->iteratedCount(), 7u);
    // The last page holds one commit out of a possible three, and the end is known without
    // fetching an empty page.
    EXPECT_FALSE(last->hasMore());
}

} // namespace
