/*
 * Checks the compact commit list, which keeps commit handles, one flat array of parent handles
 * and, for each row, the index where its parents start. Most tests build small pages from literal
 * numbers and look at parents, row handles and the joining of pages. The last one creates a real
 * repository, fetches its history through the library two commits at a time, joins the pages and
 * compares the outcome with git's own list. A generation byte ties row handles to one list, so
 * several tests check that it changes.
 */
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/CommitIterator.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"
#include "Models/ListGeneration.h"
#include "Models/RevisionStorage.h"

namespace {

// Rows given as a commit followed by its parents.
std::shared_ptr<const RevisionStorage> page(std::initializer_list<std::vector<OidHandle>> rows,
                                            bool hasMore = true, int64_t timestamp = 1) {
    std::vector<OidHandle> handles;
    std::vector<OidHandle> parents;
    std::vector<uint32_t> starts;
    // A row's start is the number of parents collected so far, so it must be taken before the
    // row's own parents are added. {1}, {2, 1}, {3, 2} gives handles 1, 2, 3, parents 1, 2 and
    // starts 0, 0, 1. Each row needs at least its commit, because front() is read unconditionally.
    for (const std::vector<OidHandle>& row : rows) {
        handles.push_back(row.front());
        starts.push_back(static_cast<uint32_t>(parents.size()));
        parents.insert(parents.end(), row.begin() + 1, row.end());
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents), std::move(starts),
                                                   hasMore, timestamp);
}

// Copies the range into a vector so that a row's parents can be compared as a whole.
std::vector<OidHandle> parentsOf(const RevisionStorage& storage, int64_t row) {
    const auto parents = storage.parents(row);
    return std::vector<OidHandle>(parents.begin(), parents.end());
}

TEST(RevisionStorage, ParentsOfEachRow) {
    // A root, a child, a merge of three heads, and a last row with two parents.
    const auto storage = page({{1}, {2, 1}, {3, 2, 7, 8}, {4, 3, 9}});
    struct Case {
        int64_t row;
        uint32_t count;
        std::vector<OidHandle> parents;
    };
    // A row's parents end where the next row's begin, and those of the last row end with the
    // array. The starts here are 0, 0, 1, 4 and there are six parents, so row 1 has 1 - 0 = 1 and
    // row 3 has 6 - 4 = 2.
    const Case cases[] = {{0, 0, {}}, {1, 1, {1}}, {2, 3, {2, 7, 8}}, {3, 2, {3, 9}}};
    for (const Case& row : cases) {
        EXPECT_EQ(storage->parentCount(row.row), row.count) << row.row;
        EXPECT_EQ(parentsOf(*storage, row.row), row.parents) << row.row;
    }
    auto parents = storage->parents(2);
    EXPECT_EQ(parents.next(), 2u);
    EXPECT_EQ(parents.next(), 7u);
    EXPECT_EQ(parents.next(), 8u);
    EXPECT_EQ(parents.next(), std::nullopt);
}

TEST(RevisionStorage, RowHandlesCarryIndexGenerationAndKind) {
    struct Case {
        uint32_t index;
        uint8_t gen;
        bool stash;
        uint32_t val;
    };
    // The index takes the low 23 bits, the generation the next eight and the stash flag the top
    // bit. The third row fills everything below the flag, which makes maxRowCount 0x7fffff, or
    // 8388607. The last row comes to 0xc0000003.
    const Case cases[] = {
        {0, 0, false, 0},
        {5, 1, false, (1u << 23) | 5},
        {RevisionStorage::maxRowCount, 0xff, false, 0x7fffffff},
        {3, 0x80, true, 0x80000000u | (0x80u << 23) | 3},
    };
    for (const Case& row : cases) {
        const auto handle = row.stash ? RevisionStorage::Handle::stash(row.index, row.gen)
                                      : RevisionStorage::Handle::row(row.index, row.gen);
        EXPECT_EQ(handle.val, row.val);
        EXPECT_EQ(handle.index(), row.index);
        EXPECT_EQ(handle.gen(), row.gen);
        EXPECT_EQ(handle.isStash(), row.stash);
    }

    const auto storage = page({{1}, {2, 1}, {3, 2}});
    std::vector<uint32_t> indexes;
    for (const RevisionStorage::Handle handle : storage->rows()) {
        EXPECT_EQ(handle.gen(), storage->gen());
        EXPECT_FALSE(handle.isStash());
        indexes.push_back(handle.index());
        EXPECT_EQ(storage->rowIndex(handle), handle.index());
    }
    EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 1, 2}));
    auto rows = storage->rows();
    EXPECT_EQ(rows.next(), RevisionStorage::Handle::row(0, storage->gen()));
    EXPECT_EQ(rows.next()->index(), 1u);
    EXPECT_EQ(rows.next()->index(), 2u);
    EXPECT_EQ(rows.next(), std::nullopt);

    // Handles of another list, of the stash list or past the end do not name a row.
    EXPECT_EQ(storage->rowIndex(RevisionStorage::Handle::row(3, storage->gen())), std::nullopt);
    EXPECT_EQ(storage->rowIndex(RevisionStorage::Handle::stash(0, storage->gen())), std::nullopt);
    // The cast wraps 255 to 0, so the neighbouring generation is a different byte whatever was
    // drawn.
    EXPECT_EQ(storage->rowIndex(RevisionStorage::Handle::row(0, static_cast<uint8_t>(storage->gen() + 1))),
              std::nullopt);
    EXPECT_TRUE(RevisionStorage::empty()->rows().begin() == RevisionStorage::empty()->rows().end());
}

TEST(RevisionStorage, AppendingRebasesTheNextPagesParents) {
    const auto first = page({{10}, {11, 10}}, true, 111);
    const auto second = page({{12, 11, 5}, {13, 12}, {14}}, false, 222);
    // The second page's starts, 0, 2, 3, count from its own first parent. The first page has one
    // parent, so they become 1, 3, 4 behind the first page's 0, 0. Without the shift, row 2 would
    // read its parents from the first page's part of the array.
    const auto joined = first->appending(*second);
    ASSERT_TRUE(joined);
    const RevisionStorage& storage = **joined;
    EXPECT_EQ(storage.handles(), (std::vector<OidHandle>{10, 11, 12, 13, 14}));
    EXPECT_EQ(storage.parentHandles(), (std::vector<OidHandle>{10, 11, 5, 12}));
    EXPECT_EQ(storage.parentsIndexes(), (std::vector<uint32_t>{0, 0, 1, 3, 4}));
    EXPECT_EQ(parentsOf(storage, 2), (std::vector<OidHandle>{11, 5}));
    EXPECT_EQ(storage.parentCount(4), 0u);
    // Whether more commits follow is known by the page added last, while the timestamp stays that
    // of the first page.
    EXPECT_FALSE(storage.hasMore());
    EXPECT_EQ(storage.timestamp(), 111);
    // A new generation: handles of the first page no longer validate.
    EXPECT_NE(storage.gen(), first->gen());
    EXPECT_EQ(storage.rowIndex(RevisionStorage::Handle::row(0, first->gen())), std::nullopt);

    // A page without rows still matters: its hasMore replaces the old one, so the list can learn
    // that it is complete.
    const auto withEmpty = first->appending(*page({}, false, 9));
    ASSERT_TRUE(withEmpty);
    EXPECT_EQ((*withEmpty)->handles(), first->handles());
    EXPECT_EQ((*withEmpty)->parentHandles(), first->parentHandles());
    EXPECT_FALSE((*withEmpty)->hasMore());
    EXPECT_EQ((*withEmpty)->timestamp(), 111);
}

TEST(RevisionStorage, AJoinPastTheHandleLimitIsRefused) {
    // Only the row count matters here, so all rows share one handle and have no parents. The list
    // is exactly full: joining an empty page leaves the count as it is and succeeds, while one
    // more row is refused with an error.
    const std::vector<OidHandle> many(RevisionStorage::maxRowCount, 1);
    const RevisionStorage full(many, {}, std::vector<uint32_t>(many.size(), 0), true, 0);
    EXPECT_TRUE(full.appending(*page({})).has_value());
    const auto refused = full.appending(*page({{2}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::generic);
}

TEST(ListGeneration, ADrawnByteDiffersFromTheOneItReplaces) {
    // A draw that ignored the replaced byte would repeat it only about once in 256 times, so each
    // byte is tried twenty times: 5120 draws, with some 20 repeats to be expected from such a
    // mistake.
    for (int replaced = 0; replaced < 256; ++replaced) {
        for (int round = 0; round < 20; ++round)
            ASSERT_NE(drawListGeneration(static_cast<uint8_t>(replaced)), replaced);
    }
    // Two storages from equal input draw their bytes independently.
    bool differed = false;
    const auto first = page({{1}});
    // Two lists may share a byte by chance, so a single equal pair proves nothing; one difference
    // within 64 attempts is enough.
    for (int round = 0; round < 64 && !differed; ++round)
        differed = page({{1}})->gen() != first->gen();
    EXPECT_TRUE(differed);
}

} // namespace

namespace {

using RevisionStorageFixture = tarn::test::GitFixture;

// A page made from a library batch, as the commit list's loader makes it.
std::shared_ptr<const RevisionStorage> pageFromBatch(const BtCommitBatch& batch, int64_t timestamp) {
    // In a batch, a commit's entries are its own handle followed by its parents, so the batch's
    // starts count the commits too and must be rebuilt for the parents alone. Starts 0, 1 with
    // entries 1, 2, 1 give handles 1, 2, parents 1 and starts 0, 0.
    std::vector<OidHandle> handles, parents;
    std::vector<uint32_t> starts;
    for (uint64_t commit = 0; commit < batch.starts_len; ++commit) {
        const uint64_t start = batch.starts[commit];
        // The last commit has no following start, so its entries run to the end of the array.
        const uint64_t end = commit + 1 < batch.starts_len ? batch.starts[commit + 1] : batch.entries_len;
        handles.push_back(batch.entries[start]);
        starts.push_back(static_cast<uint32_t>(parents.size()));
        parents.insert(parents.end(), batch.entries + start + 1, batch.entries + end);
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents), std::move(starts),
                                                   batch.has_more != 0, timestamp);
}

TEST_F(RevisionStorageFixture, PagesJoinedFromTheLibraryAgreeWithGit) {
    const std::string repository = init_repository();
    for (int index = 0; index < 3; ++index)
        commit_file(repository, "a.txt", std::to_string(index), "main " + std::to_string(index));
    // The side branch starts at the first of the three main commits and adds three of its own;
    // with the merge that makes seven commits, one of them having two parents.
    git(repository, {"checkout", "--quiet", "-b", "side", "HEAD~2"});
    for (int index = 0; index < 3; ++index)
        commit_file(repository, "b.txt", std::to_string(index), "side " + std::to_string(index));
    git(repository, {"checkout", "--quiet", "main"});
    git(repository, {"merge", "--quiet", "--no-ff", "-m", "merge side", "side"});
    // Cuts off the line feed that follows the 40 digits in git's output.
    const std::string tip = git(repository, {"rev-parse", "HEAD"}).substr(0, 40);

    const auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(repository)).value();
    // Handles are resolved to ids through this store, so the same one serves each fetch and the
    // lookups at the end.
    CommitStore store(*module);
    const BtOid tipOid = toBtOid(Sha::parsing(std::string_view(tip)));
    BtCommitIterator first{};
    ASSERT_EQ(bt_commit_iterator_new(btRepoPath(*module), &tipOid, 1, 0, 1, store.handle(), nullptr, &first),
              BT_RESULT_SUCCESS);
    auto iterator = std::make_shared<CommitIterator>(first);
    const int64_t timestamp = iterator->timestamp();

    // Pages of two commits, joined one by one.
    std::shared_ptr<const RevisionStorage> joined = RevisionStorage::empty();
    // The starting list is empty, so the row count forces the first fetch whatever its hasMore
    // says.
    for (int fetches = 0; joined->rowCount() == 0 || joined->hasMore(); ++fetches) {
        // Ends the test if hasMore never turns false; seven commits in twos need far fewer rounds.
        ASSERT_LT(fetches, 20);
        BtCommitBatch batch{};
        BtCommitIterator next{};
        ASSERT_EQ(bt_commit_iterator_fetch(iterator->handle(), 2, 1, nullptr, 0, store.handle(), nullptr,
                                           &batch, &next),
                  BT_RESULT_SUCCESS);
        const auto page = pageFromBatch(batch, iterator->timestamp());
        // The page has copied the entries it needs, so the batch can be released before the page
        // is used.
        bt_commit_batch_free(&batch);
        iterator = std::make_shared<CommitIterator>(next);
        const uint8_t previous = joined->gen();
        // The first page is taken as it is. Joined to the empty list it would get that list's
        // timestamp, because appending() keeps the left one, and the check after the loop would
        // fail.
        auto appended = joined->rowCount() == 0 ? GitResult<std::shared_ptr<const RevisionStorage>>(page)
                                                : joined->appending(*page);
        ASSERT_TRUE(appended);
        joined = *appended;
        // The first page draws its generation independently of the empty list and may match it by
        // chance; only a join guarantees a different byte.
        if (fetches > 0) {
            EXPECT_NE(joined->gen(), previous);
        }
    }
    EXPECT_EQ(joined->timestamp(), timestamp);

    // Each row with its parents in git's parent order, every commit once.
    std::map<std::string, std::vector<std::string>> rows;
    for (const RevisionStorage::Handle handle : joined->rows()) {
        std::vector<std::string> parents;
        for (const OidHandle parent : joined->parents(handle.index()))
            parents.push_back(store.sha(parent).hexString().toStdString());
        // emplace() reports false for a key already there, so a commit that appears on two pages
        // fails here.
        EXPECT_TRUE(
            rows.emplace(store.sha(joined->handles()[handle.index()]).hexString().toStdString(), parents)
                .second);
    }
    std::map<std::string, std::vector<std::string>> expected;
    std::istringstream lines(git(repository, {"rev-list", "--parents", "main"}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string commit;
        words >> commit;
        // Looking up the commit creates its entry even when no parents follow on the line, so the
        // root commit is expected too, with an empty list.
        std::vector<std::string>& parents = expected[commit];
        for (std::string parent; words >> parent;)
            parents.push_back(parent);
    }
    // The maps are sorted by id, so this compares commits and the order of their parents, but not
    // the order of the rows.
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(joined->rowCount(), 7u);
}

} // namespace
