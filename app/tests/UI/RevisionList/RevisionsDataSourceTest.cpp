/*
 * Tests how the commit list decorates its rows and loads commit headers page by page in background
 * jobs. The main fixture swaps in a header reader that counts, blocks or fails on demand, feeds
 * the source a made-up line of commits and records what the table is told to redraw. A test
 * typically asks for a row, looks at the pages requested, waits until the jobs settle and then
 * checks headers, reads and redrawn rows. Jobs and the test thread share the log of reads under a
 * mutex, and jobs must end before the fixture goes. A second fixture checks marks, labels and
 * merge rows on repositories made by git.
 */
#include <atomic>
#include <map>
#include <mutex>
#include <numeric>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "CommitListFixture.h"
#include "Extensions/Bt/LibraryReads.h"
#include "LinearHistory.h"
#include "Services/Theme.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

using tarn::test::CommitListFixture;
using tarn::test::waitUntil;

// Adds calls up instead of acting on them. The rows of successive reloads run together in one
// list, while the list of columns gets one entry per call, so its size tells how many row reloads
// there were, even if one names no row.
class RecordingTable : public RevisionTableUpdates {
public:
    void reloadData() override { ++reloads; }
    void insertRows(int64_t first, int64_t end) override { inserted.emplace_back(first, end); }
    void reloadRows(const std::vector<int64_t>& rows) override {
        reloadedRows.insert(reloadedRows.end(), rows.begin(), rows.end());
        reloadedColumns.push_back(std::nullopt);
    }
    void reloadRowsInColumns(const std::vector<int64_t>& rows,
                             const RevisionColumnIndexes& columns) override {
        reloadedRows.insert(reloadedRows.end(), rows.begin(), rows.end());
        reloadedColumns.push_back(columns);
    }
    int reloads = 0;
    // Per reload: its columns, none for all.
    std::vector<std::optional<RevisionColumnIndexes>> reloadedColumns;
    // Half-open ranges: {6000, 6500} stands for rows 6000 to 6499.
    std::vector<std::pair<int64_t, int64_t>> inserted;
    std::vector<int64_t> reloadedRows;
};

// Row r holds handle r + 1 and has the row below as its parent; the last row is a root. A count of
// 3 gives handles 1 2 3, parents 2 3 and starts 0 1 2. The made-up headers use the handle as
// message, so row 250 reads 251.
std::shared_ptr<const RevisionStorage> linearPage(OidHandle count, bool hasMore = false) {
    std::vector<OidHandle> handles, parents;
    std::vector<uint32_t> starts;
    for (OidHandle index = 0; index < count; ++index) {
        handles.push_back(index + 1);
        starts.push_back(static_cast<uint32_t>(parents.size()));
        if (index + 1 < count)
            parents.push_back(index + 2);
    }
    return std::make_shared<const RevisionStorage>(std::move(handles), std::move(parents), std::move(starts),
                                                   hasMore, 0);
}

class RevisionsDataSourceFixture : public CommitListFixture {
protected:
    void SetUp() override {
        CommitListFixture::SetUp();
        repo = init_repository();
        commit_file(repo, "a.txt", "0", "root");
        opened = open(repo);
        queue = JobQueue::create();
        source = RevisionsDataSource::create();
        table = std::make_shared<RecordingTable>();
        source->tableView = table;
    }

    // A list over a made-up page whose headers a counting reader makes up, so that paging is seen alone.
    void useMadeUpPage(std::shared_ptr<const RevisionStorage> storage) {
        // Runs in a job while the test goes on, which is why the log is locked and failNext is
        // atomic. It captures the fixture, so a read once started has to end before the fixture is
        // destroyed.
        source->headerReader = [this](const GitModule&, const std::vector<OidHandle>& handles,
                                      const CommitStore&) -> GitResult<std::vector<RevisionHeader>> {
            // A test that holds the gate keeps every read running until it lets go.
            { std::lock_guard gate(readGate); }
            // The gate was let go at the end of its block, so it holds back only the start of a
            // read. The read is logged before it can fail, so failed reads are counted too.
            std::lock_guard lock(readsLock);
            reads.push_back(handles);
            // Testing and clearing in one step makes exactly one read fail, even if two run at
            // once.
            if (failNext.exchange(false))
                return GitResult<std::vector<RevisionHeader>>(
                    std::unexpected(ResultError::bug("unreadable")));
            std::vector<RevisionHeader> headers;
            for (const OidHandle handle : handles)
                headers.push_back(RevisionHeader{nullptr, {}, QString::number(handle), false, {}});
            return headers;
        };
        // The contents name the same commit store on each call, so headers cached for an earlier
        // made-up page are found again after a reload.
        RevisionsDataSource::Contents contents = baseContents();
        contents.revisionStorage = std::move(storage);
        source->reload(contents);
    }

    // A list over the first rows of a line of commits made by git, whose headers the library reads.
    void useHistory(int commits, size_t rows) {
        const std::string history = init_repository("long");
        ASSERT_EQ(tarn::test::importLinearHistory(history, commits, git_environment()).exit_code, 0);
        // This also changes the module and store that baseContents hands out. They have to belong
        // to the page given below, whose handles are looked up in that store.
        opened = open(history);
        source->headerReader = [this](const GitModule& module, const std::vector<OidHandle>& handles,
                                      const CommitStore& store) {
            { std::lock_guard gate(readGate); }
            return getRevisionHeaders(module, handles, store);
        };
        RevisionsDataSource::Contents contents = baseContents();
        // The list gets only the start of the page, so that a test can later pass the full page as
        // a longer one with the same first rows.
        contents.revisionStorage = firstRows(*opened.page, rows);
        contents.references = opened.references();
        source->reload(contents);
    }

    // Leaves the page, references and stashes at their defaults; a caller sets what it needs
    // before the reload.
    RevisionsDataSource::Contents baseContents() const {
        RevisionsDataSource::Contents contents;
        contents.jobQueue = queue;
        contents.gitModule = opened.module;
        contents.commitStore = opened.store;
        return contents;
    }

    // Both must hold at the same moment: no job running and no page marked as requested. With
    // readGate held, a read under way can't finish, so a test lets the gate go before it calls
    // this.
    bool settled() {
        return waitUntil(
            [&] { return !queue->hasRunningJobs() && source->activeRevisionHeaderPageRequests().empty(); });
    }
    // Locked because a job may be adding to the log just then. The tests that index the log
    // directly do so after settled.
    size_t readCount() {
        std::lock_guard lock(readsLock);
        return reads.size();
    }

    std::string repo;
    Opened opened;
    std::shared_ptr<JobQueue> queue;
    std::shared_ptr<RevisionsDataSource> source;
    std::shared_ptr<RecordingTable> table;
    std::mutex readsLock;
    // Held by a test to stop reads before they do anything. It is separate from readsLock, so
    // readCount can still be called meanwhile.
    std::mutex readGate;
    std::vector<std::vector<OidHandle>> reads;
    std::atomic<bool> failNext = false;
};

TEST_F(RevisionsDataSourceFixture, HeaderPagesLoadForTheRowShownAndOnePageAhead) {
    useMadeUpPage(linearPage(1000));
    // Pages are 200 rows long, so row 250 is on page 1, rows 200 to 399. Decoration runs from the
    // top to the end of that page, hence 400.
    source->ensureRevisionLoaded(250);
    EXPECT_EQ(source->decoratedCount(), 400);
    EXPECT_EQ(source->activeRevisionHeaderPageRequests(), (std::vector<int64_t>{1}));
    // A second row of the same page before the job returns starts nothing.
    source->ensureRevisionLoaded(260);
    ASSERT_TRUE(settled());
    ASSERT_EQ(readCount(), 1u);
    EXPECT_EQ(reads[0].size(), 200u);
    EXPECT_EQ(source->decoratedRevision(250).revisionHeader()->message, QString::number(251));
    EXPECT_EQ(source->decoratedRevision(199).revisionHeader(), nullptr);
    EXPECT_EQ(table->reloadedRows.size(), 200u);

    // A loaded row in the first half of its page asks for nothing; in the second half, for the next page.
    source->ensureRevisionLoaded(250);
    EXPECT_TRUE(source->activeRevisionHeaderPageRequests().empty());
    // Row 310 is 110 rows into page 1, past its middle, whereas row 250 is only 50 rows in.
    source->ensureRevisionLoaded(310);
    EXPECT_EQ(source->activeRevisionHeaderPageRequests(), (std::vector<int64_t>{2}));
    EXPECT_EQ(source->decoratedCount(), 600);
    ASSERT_TRUE(settled());
    EXPECT_NE(source->decoratedRevision(400).revisionHeader(), nullptr);

    // Headers come from the cache after a reload with the same store, without the reader.
    useMadeUpPage(linearPage(1000));
    source->ensureRevisionLoaded(450);
    // Checked before settled, as cached headers are there at once. Row 450 is 50 rows into page 2,
    // so page 3 is not prefetched and the count of reads stays at two.
    EXPECT_NE(source->decoratedRevision(450).revisionHeader(), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(readCount(), 2u);
}

TEST_F(RevisionsDataSourceFixture, OnlyThePagesUsedLastStayLoaded) {
    // Ten pages more than may stay loaded, so the loop pushes out pages 0 to 9.
    const int64_t pages = RevisionsDataSource::loadedHeaderPageLimit + 10;
    useMadeUpPage(linearPage(static_cast<OidHandle>(pages * RevisionsDataSource::headerPageSize)));
    for (int64_t page = 0; page < pages; ++page) {
        // The first row of a page lies in its first half, so each step reads one page and
        // prefetches none.
        source->ensureRevisionLoaded(page * RevisionsDataSource::headerPageSize);
        ASSERT_TRUE(settled());
        // The page read is kept while the reader stays on it.
        ASSERT_NE(source->decoratedRevision(page * RevisionsDataSource::headerPageSize).revisionHeader(),
                  nullptr);
        EXPECT_LE(source->loadedHeaderPageCount(), RevisionsDataSource::loadedHeaderPageLimit);
    }
    EXPECT_EQ(source->loadedHeaderPageCount(), RevisionsDataSource::loadedHeaderPageLimit);
    // The first page was let go, and the header cache holds only the last pages: coming back reads it again.
    EXPECT_EQ(source->decoratedRevision(0).revisionHeader(), nullptr);
    const size_t readsBefore = readCount();
    source->ensureRevisionLoaded(0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(readCount(), readsBefore + 1);
    ASSERT_NE(source->decoratedRevision(0).revisionHeader(), nullptr);
    EXPECT_EQ(source->decoratedRevision(0).revisionHeader()->message, QString::number(1));

    // A page used again moves to the back: the next page read lets go of the one used longest ago instead.
    const int64_t oldest = (pages - static_cast<int64_t>(RevisionsDataSource::loadedHeaderPageLimit) + 1) *
                           RevisionsDataSource::headerPageSize;
    const int64_t next = oldest + RevisionsDataSource::headerPageSize;
    ASSERT_NE(source->decoratedRevision(oldest).revisionHeader(), nullptr);
    // The page is loaded, so this reads nothing; the call only marks it as used last.
    source->ensureRevisionLoaded(oldest);
    // Page 1 went during the loop, so this is a real read that needs room. Page 12 makes way,
    // because page 11 has just been used.
    source->ensureRevisionLoaded(RevisionsDataSource::headerPageSize);
    ASSERT_TRUE(settled());
    EXPECT_NE(source->decoratedRevision(oldest).revisionHeader(), nullptr);
    EXPECT_EQ(source->decoratedRevision(next).revisionHeader(), nullptr);
}

TEST_F(RevisionsDataSourceFixture, AReaderThatOutrunsTheReadsGetsTheLastPageItAskedFor) {
    useMadeUpPage(linearPage(4000));
    // Taken before the first request, so that no read can end while the four pages are being asked
    // for.
    std::unique_lock gate(readGate);
    for (const int64_t page : {0, 5, 10, 15})
        source->ensureRevisionLoaded(page * RevisionsDataSource::headerPageSize);
    // Two reads are under way and one page waits. Page 10 waited first, then page 15 took its
    // place, as only the latest request is kept.
    EXPECT_EQ(source->activeRevisionHeaderPageRequests(), (std::vector<int64_t>{0, 5}));
    EXPECT_EQ(source->deferredRevisionHeaderPage(), std::optional<int64_t>(15));
    // Has to come before settled, which would otherwise wait for reads that are stuck at the gate.
    gate.unlock();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(source->deferredRevisionHeaderPage());
    // Page 10 was passed over before any read ended; page 15 was read once a read ended.
    EXPECT_EQ(readCount(), 3u);
    EXPECT_EQ(source->decoratedRevision(10 * RevisionsDataSource::headerPageSize).revisionHeader(), nullptr);
    EXPECT_NE(source->decoratedRevision(15 * RevisionsDataSource::headerPageSize).revisionHeader(), nullptr);
    // Its rows were redrawn once a read ended, so that a view still showing them would ask again.
    EXPECT_NE(std::ranges::find(table->reloadedRows, 10 * RevisionsDataSource::headerPageSize),
              table->reloadedRows.end());
}

TEST_F(RevisionsDataSourceFixture, PrefetchAtTheEndOfAFullList) {
    useMadeUpPage(linearPage(400));
    // This first call finds row 310 without a header and reads page 1 alone. Only the second call,
    // with the page loaded, looks ahead.
    source->ensureRevisionLoaded(310);
    ASSERT_TRUE(settled());
    source->ensureRevisionLoaded(310);
    // Page 2 holds no rows: it is requested, but nothing more is decorated and no commit is read.
    EXPECT_EQ(source->activeRevisionHeaderPageRequests(), (std::vector<int64_t>{2}));
    EXPECT_EQ(source->decoratedCount(), 400);
    ASSERT_TRUE(settled());
    EXPECT_EQ(readCount(), 1u);

    // One row fewer leaves page 1 with rows 200 to 398. The list ends inside that page, so no page
    // 2 is asked for.
    useMadeUpPage(linearPage(399));
    source->ensureRevisionLoaded(310);
    ASSERT_TRUE(settled());
    source->ensureRevisionLoaded(310);
    EXPECT_TRUE(source->activeRevisionHeaderPageRequests().empty());
    // Its page 1 came from the cache of the earlier list.
    EXPECT_EQ(readCount(), 1u);
}

TEST_F(RevisionsDataSourceFixture, AFailedPageIsReportedAndReadAgainOnlyAfterAReload) {
    useMadeUpPage(linearPage(300));
    std::vector<QString> failures;
    source->onHeaderLoadFailed = [&](const ResultError& error) { failures.push_back(error.description()); };
    // Set before the request, since the job may read as soon as it is scheduled.
    failNext = true;
    source->ensureRevisionLoaded(10);
    ASSERT_TRUE(settled());
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(source->decoratedRevision(10).revisionHeader(), nullptr);
    EXPECT_EQ(source->failedRevisionHeaderPages(), (std::vector<int64_t>{0}));

    // Repaints and hovers of the failed page's rows schedule no new read; other pages are still read.
    for (const int64_t row : {10, 11, 199, 10})
        source->ensureRevisionLoaded(row);
    // Row 199 is in the second half of page 0, yet it does not prefetch page 1, because its own
    // page never loaded.
    EXPECT_TRUE(source->activeRevisionHeaderPageRequests().empty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(readCount(), 1u);
    source->ensureRevisionLoaded(250);
    ASSERT_TRUE(settled());
    EXPECT_EQ(readCount(), 2u);
    EXPECT_NE(source->decoratedRevision(250).revisionHeader(), nullptr);
    EXPECT_EQ(source->decoratedRevision(10).revisionHeader(), nullptr);

    // A reload tries again.
    useMadeUpPage(linearPage(300));
    EXPECT_TRUE(source->failedRevisionHeaderPages().empty());
    source->ensureRevisionLoaded(10);
    ASSERT_TRUE(settled());
    // The failed read of page 0, the read of page 1 and now the second try at page 0.
    EXPECT_EQ(readCount(), 3u);
    EXPECT_NE(source->decoratedRevision(10).revisionHeader(), nullptr);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(RevisionsDataSourceFixture, HeadersOfAReplacedListAreDropped) {
    useMadeUpPage(linearPage(300));
    source->ensureRevisionLoaded(10);
    // The new list has the same handles and store, so the headers of the first job would fit it.
    // They are dropped all the same, because a reload starts a new list, unlike updateRevisions.
    useMadeUpPage(linearPage(300));
    ASSERT_TRUE(settled());
    EXPECT_EQ(source->decoratedCount(), 0);
    source->ensureRevisionLoaded(10);
    ASSERT_TRUE(settled());
    // The first job's headers were not cached: the second read them again.
    EXPECT_EQ(readCount(), 2u);
    EXPECT_EQ(reads[1].size(), 200u);
}

// A longer page of history continues the list: headers read meanwhile are kept and their rows redrawn,
// and the rows the page gained meanwhile are redrawn too, so that those shown ask for their own.
TEST_F(RevisionsDataSourceFixture, HeadersReadWhileALongerPageArrivesAreKept) {
    constexpr int commits = 1200;
    // With 150 rows page 0 is not full, so the longer page adds rows to a header page that is
    // already being read.
    useHistory(commits, 150);
    // If an assertion ends the test early, the lock's destructor opens the gate before the fixture
    // goes, and no job stays blocked.
    std::unique_lock gate(readGate);
    source->ensureRevisionLoaded(10);
    ASSERT_EQ(source->activeRevisionHeaderPageRequests(), (std::vector<int64_t>{0}));
    source->updateRevisions(opened.page, std::nullopt);
    ASSERT_EQ(source->rowCount(), commits);
    gate.unlock();
    ASSERT_TRUE(settled());
    const auto subject = [&](int64_t row) {
        const RevisionHeader* header = source->decoratedRevision(row).revisionHeader();
        return header ? header->message : QString();
    };
    // The newest of the 1200 commits is change 1199, so row r shows change 1199 - r: 1189 at row
    // 10 and 1049 at row 150.
    EXPECT_EQ(subject(10), "change 1189");
    // Row 150 belongs to page 0 too, but the job had been given the handles of the first 150 rows
    // only.
    EXPECT_EQ(subject(150), QString());
    std::vector<int64_t> page(RevisionsDataSource::headerPageSize);
    std::iota(page.begin(), page.end(), 0);
    // Comparing the lists checks the order as well: rows 0 to 149 with new headers and the gained
    // rows 150 to 199 are redrawn once each.
    EXPECT_EQ(table->reloadedRows, page);

    // A gained row asked for again reads its header.
    source->ensureRevisionLoaded(150);
    ASSERT_TRUE(settled());
    EXPECT_EQ(subject(150), "change 1049");
    EXPECT_EQ(subject(10), "change 1189");
}

TEST_F(RevisionsDataSourceFixture, MoreCommitsAreAskedForNearTheEnd) {
    int asked = 0;
    source->onFetchRevisionsNeeded = [&] { ++asked; };
    // The flag says that history goes on after this page. Asking starts well before its end: row
    // 500 of 6000 is too early, row 1000 is not.
    useMadeUpPage(linearPage(6000, true));
    source->ensureRevisionLoaded(500);
    EXPECT_EQ(asked, 0);
    source->ensureRevisionLoaded(1000);
    EXPECT_EQ(asked, 1);

    // A longer page inserts the new rows; the decorated rows and their lanes go on where they stopped.
    const int64_t decorated = source->decoratedCount();
    // The first 6000 rows keep their handles, so only the 500 after them are inserted. The search
    // comes in with the same call and counts as present although it has no matches.
    source->updateRevisions(linearPage(6500), RevisionContextSearch{"x", {}});
    EXPECT_EQ(table->inserted, (std::vector<std::pair<int64_t, int64_t>>{{6000, 6500}}));
    EXPECT_EQ(source->decoratedCount(), decorated);
    ASSERT_TRUE(source->contextSearch());
    // Goes on from the first row not yet decorated, since the lanes of a row follow from the rows
    // above it.
    source->decorateRows(decorated, 6500);
    EXPECT_EQ(source->decoratedRevision(6499).graphInfo().lines[0], (GraphLine{0, 0, 0, graphNone}));
    // A page of the same length changes nothing.
    const auto graph = source->visualGraph();
    // The call is ignored as a whole: the graph stays the same object, and the missing search
    // passed along does not clear the one in place.
    source->updateRevisions(linearPage(6500), std::nullopt);
    EXPECT_EQ(source->visualGraph(), graph);
    EXPECT_TRUE(source->contextSearch());
    ASSERT_TRUE(settled());
}

TEST_F(RevisionsDataSourceFixture, APageAtTheRowLimitStopsAskingForMore) {
    // Every commit filtered out, so that the end of the list is reached without decorating millions of rows.
    const auto storage = linearPage(RevisionStorage::maxRowCount, true);
    // Handles in the page run from 1 up to its row count, so this HEAD is on no row and the filter
    // leaves nothing to show.
    const auto references = std::make_shared<const ReferenceStorage>(
        QStringList{"HEAD"}, std::vector<OidHandle>{RevisionStorage::maxRowCount + 10}, 0,
        std::vector<QDateTime>{}, QStringList{}, QStringList{}, std::vector<UpstreamTrackingReference>{});
    auto filter = std::make_shared<const ReferenceFilter>(*references, QStringList{}, QStringList{}, true,
                                                          std::nullopt);
    RevisionsDataSource::Contents contents = baseContents();
    contents.revisionStorage = storage;
    contents.references = std::make_shared<const RepositoryReferences>(references, filter, QStringList{});
    source->reload(contents);
    ASSERT_EQ(source->rowCount(), 0);
    int asked = 0;
    source->onFetchRevisionsNeeded = [&] { ++asked; };
    // Capturing begins after the reload, so the line counted below was written by the request for
    // a row.
    tarn::test::LogCapture log;
    // The page is marked as having more, but it already holds as many rows as a page may, so
    // nothing is asked for and a log line says so. Asking for row 0 of an empty list is allowed.
    source->ensureRevisionLoaded(0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(log.linesContaining("stops loading").size(), 1u);
    ASSERT_TRUE(settled());
}

TEST_F(RevisionsDataSourceFixture, ContextSearchNavigationAndReloads) {
    useMadeUpPage(linearPage(10));
    source->decorateRows(0, 10);
    EXPECT_EQ(source->nextContextSearchMatch(0, true), std::nullopt);
    // Rows 2, 5 and 8 hold handles 3, 6 and 9.
    source->setContextSearch(RevisionContextSearch{"fix", {3, 6, 9}});
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{2, 5, 8}));
    // The flag counts the start row itself and lets the search wrap: from row 5 it finds 5 instead
    // of 8, and from row 9, below the last match, it returns to row 2. Without the flag the search
    // stops at the bottom, and the search upwards stops at the top.
    EXPECT_EQ(source->nextContextSearchMatch(5, false), 8);
    EXPECT_EQ(source->nextContextSearchMatch(5, true), 5);
    EXPECT_EQ(source->nextContextSearchMatch(9, false), std::nullopt);
    EXPECT_EQ(source->nextContextSearchMatch(9, true), 2);
    EXPECT_EQ(source->previousContextSearchMatch(5), 2);
    EXPECT_EQ(source->previousContextSearchMatch(2), std::nullopt);

    // Same text: only rows whose membership changed reload; other text: old and new matches.
    table->reloadedRows.clear();
    // Row 2 matches before and after and is left alone. Rows 5 and 8 stop matching, and row 6,
    // which holds handle 7, begins to.
    source->setContextSearch(RevisionContextSearch{"fix", {3, 7}});
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{5, 6, 8}));
    table->reloadedRows.clear();
    source->setContextSearch(RevisionContextSearch{"other", {}});
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{2, 6}));
    // A search without matches is still present.
    EXPECT_TRUE(source->contextSearch());
    EXPECT_EQ(source->nextContextSearchMatch(0, true), std::nullopt);
}

// The searches' marks redraw the first four columns only: the same text and matches collect no row,
// clearing a search redraws what it matched, and a refresh of the highlights redraws every row.
TEST_F(RevisionsDataSourceFixture, SearchMarksRedrawTheFourSearchColumns) {
    EXPECT_EQ(revisionColumnIndexes(), (RevisionColumnIndexes{0, 1, 2, 3}));
    // Comparing addresses shows that one shared object is returned, not a new set for each call.
    EXPECT_EQ(&revisionColumnIndexes(), &revisionColumnIndexes());
    useMadeUpPage(linearPage(6));
    source->decorateRows(0, 6);
    // Drops whatever setting up the list redrew, so that the rows and columns below come from the
    // searches alone.
    table->reloadedRows.clear();
    table->reloadedColumns.clear();

    source->setContextSearch(RevisionContextSearch{"fix", {2, 4}});
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{1, 3}));
    source->setContextSearch(RevisionContextSearch{"fix", {2, 4}});
    source->setContextSearch(std::nullopt);
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{1, 3, 1, 3}));
    source->setContextSearch(std::nullopt);
    source->refreshSearchHighlights();
    EXPECT_EQ(table->reloadedRows, (std::vector<int64_t>{1, 3, 1, 3, 0, 1, 2, 3, 4, 5}));
    // Five calls but three reloads: repeating a search and clearing one that is already gone do
    // not reach the table at all, not even with an empty list of rows.
    ASSERT_EQ(table->reloadedColumns.size(), 3u);
    for (const auto& columns : table->reloadedColumns)
        EXPECT_EQ(columns, revisionColumnIndexes());
}

TEST_F(RevisionsDataSourceFixture, ASnapshotReloadsTheListAndClearEmptiesIt) {
    // SetUp opened the repository when it had one commit, so the page, references and store come
    // from a second opening that sees both.
    commit_file(repo, "a.txt", "1", "second");
    const Opened reopened = open(repo);
    RepositoryData::Fields fields = RepositoryData::empty()->fields();
    fields.references = reopened.references();
    fields.revisionStorage = reopened.page;
    fields.stashes = reopened.stashes;
    const RepositoryData data(fields);
    source->reload(RevisionsDataSource::contentsOf(data, queue, reopened.module, reopened.store));
    EXPECT_EQ(source->rowCount(), 2);
    EXPECT_EQ(source->visualGraph()->revisionStorage(), reopened.page);
    EXPECT_EQ(source->commitStore(), reopened.store);
    source->ensureRevisionLoaded(0);
    EXPECT_EQ(source->decoratedCount(), 2);
    ASSERT_TRUE(settled());
    // No reader was put in for this test, so the message is read from the repository itself. Row 1
    // is the commit made in SetUp.
    EXPECT_EQ(source->decoratedRevision(1).revisionHeader()->message, "root");

    const int reloads = table->reloads;
    source->clear();
    EXPECT_EQ(table->reloads, reloads + 1);
    EXPECT_EQ(source->rowCount(), 0);
    EXPECT_EQ(source->decoratedCount(), 0);
    EXPECT_EQ(source->commitStore(), nullptr);
    // Without a repository, rows are neither decorated nor loaded.
    source->ensureRevisionLoaded(0);
    EXPECT_TRUE(source->activeRevisionHeaderPageRequests().empty());
}

class DecorationFixture : public CommitListFixture {
protected:
    // Gives no queue, module or store, because decorating needs only the page and what is known
    // about its references; headers stay unread. Null worktrees or remotes leave the defaults of
    // the contents in place.
    std::shared_ptr<RevisionsDataSource>
    decorate(const Opened& opened, QStringList filter = {}, QStringList hidden = {},
             std::shared_ptr<const RepositoryWorktrees> worktrees = nullptr,
             std::shared_ptr<const RepositoryRemotes> remotes = nullptr) {
        auto source = RevisionsDataSource::create();
        RevisionsDataSource::Contents contents;
        contents.revisionStorage = opened.page;
        contents.references = opened.references(filter, hidden);
        contents.stashes = opened.stashes;
        if (worktrees)
            contents.worktrees = worktrees;
        if (remotes)
            contents.remotes = remotes;
        source->reload(contents);
        source->decorateRows(0, source->rowCount());
        return source;
    }

    // rev-parse ends its output with a newline, which the cut to 40 hex digits removes, so the id
    // can serve as a map key.
    std::string id(const std::string& repository, const std::string& revision) {
        return git(repository, {"rev-parse", revision}).substr(0, 40);
    }
};

TEST_F(DecorationFixture, RowMarksFollowHeadAndTheUpstream) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "0", "old");
    commit_file(repo, "a.txt", "1", "base");
    git(repo, {"checkout", "--quiet", "-b", "up"});
    commit_file(repo, "u.txt", "1", "upstream 1");
    // The remote reference takes over the commit made on the local branch, so after the branch is
    // deleted only the upstream reaches it.
    git(repo, {"update-ref", "refs/remotes/origin/main", "up"});
    git(repo, {"checkout", "--quiet", "main"});
    git(repo, {"branch", "--quiet", "-D", "up"});
    commit_file(repo, "a.txt", "2", "local 1");
    commit_file(repo, "a.txt", "3", "local 2");
    git(repo, {"config", "remote.origin.url", root() + "/nowhere"});
    git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
    git(repo, {"config", "branch.main.remote", "origin"});
    git(repo, {"config", "branch.main.merge", "refs/heads/main"});
    // This branch starts at main's last commit, so its own commit is a child of HEAD and not
    // reachable from it.
    git(repo, {"checkout", "--quiet", "-b", "newer"});
    commit_file(repo, "n.txt", "1", "newer 1");
    git(repo, {"checkout", "--quiet", "main"});
    write_file("repo/a.txt", "dirty");
    git(repo, {"stash", "--quiet"});
    const Opened opened = open(repo);

    struct Expected {
        AheadBehindState aheadBehind;
        bool reachable;
        bool head;
    };
    // main and its upstream part at main~2. The two commits above it on main are ahead, the one on
    // origin/main is behind, and main~2 and main~3 are on both sides. The stash row gets no mark,
    // though it was made on main.
    std::map<std::string, Expected> expected = {
        {id(repo, "newer"), {AheadBehindState::none, false, false}},
        {id(repo, "main"), {AheadBehindState::ahead, true, true}},
        {id(repo, "main~1"), {AheadBehindState::ahead, true, false}},
        {id(repo, "origin/main"), {AheadBehindState::behind, false, false}},
        {id(repo, "main~2"), {AheadBehindState::none, true, false}},
        {id(repo, "main~3"), {AheadBehindState::none, true, false}},
        {id(repo, "stash@{0}"), {AheadBehindState::none, false, false}},
    };
    const auto source = decorate(opened);
    ASSERT_EQ(source->decoratedCount(), static_cast<int64_t>(expected.size()));
    for (int64_t row = 0; row < source->decoratedCount(); ++row) {
        const DecoratedRevision revision = source->decoratedRevision(row);
        // Looked up by commit id, so the test does not depend on the order of the rows. An id that
        // is not expected makes at throw, which fails the test.
        const Expected& want = expected.at(opened.sha(revision.oidHandle()));
        SCOPED_TRACE(row);
        EXPECT_EQ(revision.aheadBehind(), want.aheadBehind);
        EXPECT_EQ(revision.isReachable(), want.reachable);
        EXPECT_EQ(revision.isHead(), want.head);
    }

    // A filter that leaves the checked-out branch out makes every row reachable.
    const auto filtered = decorate(opened, {"refs/heads/newer"});
    for (int64_t row = 0; row < filtered->decoratedCount(); ++row)
        EXPECT_TRUE(filtered->decoratedRevision(row).isReachable());
}

TEST_F(DecorationFixture, LabelsWithIconsColoursAndHiddenReferences) {
    const std::string repo = init_repository();
    // All references below point at this one commit, so a single row has to carry every label.
    commit_file(repo, "a.txt", "0", "base");
    git(repo, {"tag", "v1"});
    git(repo, {"branch", "alias"});
    git(repo, {"branch", "wt"});
    git(repo, {"update-ref", "refs/remotes/origin/main", "HEAD"});
    git(repo, {"update-ref", "refs/remotes/gone/main", "HEAD"});
    const Opened opened = open(repo);
    const auto worktrees = std::make_shared<const RepositoryWorktrees>(
        std::nullopt, std::vector<Worktree>{Worktree("/elsewhere", "refs/heads/wt", false, false)});
    // Only origin is listed. Its GitHub URL picks the GitHub icon, while the remote reference
    // under gone finds no remote and gets the plain server icon.
    const auto remotes = std::make_shared<const RepositoryRemotes>(
        std::vector<Remote>{Remote("origin", RepositoryUrl("https://github.com/ada/repo.git"))});
    // alias is hidden and gets no label, although its commit stays in the list through the other
    // references.
    const auto source = decorate(opened, {}, {"refs/heads/alias"}, worktrees, remotes);
    ASSERT_EQ(source->decoratedCount(), 1);
    const DecoratedRevision row = source->decoratedRevision(0);
    std::map<QString, std::pair<std::optional<QString>, std::optional<uint8_t>>> labels;
    for (const DecoratedReference& label : row.references())
        labels[label.reference->fullReference()] = {label.icon, label.graphColumn};
    const Theme& theme = Theme::shared();
    const uint8_t lineId = row.graphInfo().lineId;
    using Label = std::pair<std::optional<QString>, std::optional<uint8_t>>;
    // Local and remote branches carry the id of the row's own line; the tag has neither an icon
    // nor a line.
    const std::map<QString, Label> expected = {
        {"refs/heads/main", {std::nullopt, lineId}},
        {"refs/heads/wt", {QString("WorktreeIcon"), lineId}},
        {"refs/remotes/origin/main", {theme.resourceGitHub, lineId}},
        {"refs/remotes/gone/main", {theme.resourceRemoteServer, lineId}},
        {"refs/tags/v1", {std::nullopt, std::nullopt}},
    };
    EXPECT_EQ(labels, expected);
}

TEST_F(DecorationFixture, HeadersAndMergeRowsOfARealHistory) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "0", "base");
    git(repo, {"checkout", "--quiet", "-b", "feature"});
    commit_file(repo, "f.txt", "1", "feature 1");
    commit_file(repo, "f.txt", "2", "feature 2");
    git(repo, {"checkout", "--quiet", "main"});
    commit_file(repo, "a.txt", "1", "main 1");
    git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge feature", "feature"});
    // Without the branch, the two feature commits are listed only through the merge at main.
    git(repo, {"branch", "--quiet", "-D", "feature"});
    git(repo, {"checkout", "--quiet", "-b", "topic"});
    commit_file(repo, "t.txt", "1", "topic 1");
    commit_file(repo, "t.txt", "2", "topic 2");
    git(repo, {"checkout", "--quiet", "main"});
    const Opened opened = open(repo);
    const auto queue = JobQueue::create();
    const auto source = RevisionsDataSource::create();
    RevisionsDataSource::Contents contents;
    contents.revisionStorage = opened.page;
    contents.references = opened.references();
    contents.jobQueue = queue;
    contents.gitModule = opened.module;
    contents.commitStore = opened.store;
    source->reload(contents);

    // Seven commits fit into one page of headers, so this one call decorates and loads the whole
    // list.
    source->ensureRevisionLoaded(0);
    ASSERT_TRUE(waitUntil([&] { return source->activeRevisionHeaderPageRequests().empty(); }));
    std::map<std::string, int64_t> rowOf;
    for (int64_t row = 0; row < source->rowCount(); ++row) {
        const auto revision = source->decoratedRevision(row).makeRevision(*opened.store);
        ASSERT_TRUE(revision);
        const std::string sha = revision->sha().hexString().toStdString();
        rowOf[sha] = row;
        EXPECT_EQ(revision->header().message.toStdString() + "\n",
                  git(repo, {"log", "-1", "--format=%s", sha}));
    }
    // main^2 is feature 2, and ~1 goes on to feature 1, whose line runs up into the merge at main.
    // No merge takes topic in, so its lower commit gives the tip of the line, and the tip itself
    // gives none.
    EXPECT_EQ(source->mergeRow(rowOf.at(id(repo, "main^2~1"))), rowOf.at(id(repo, "main")));
    EXPECT_EQ(source->mergeRow(rowOf.at(id(repo, "topic"))), std::nullopt);
    EXPECT_EQ(source->mergeRow(rowOf.at(id(repo, "topic~1"))), rowOf.at(id(repo, "topic")));
    // The queue belongs to this test alone, and the wait above looked only at page requests, so
    // its jobs are waited for before it goes.
    ASSERT_TRUE(waitUntil([&] { return !queue->hasRunningJobs(); }));
}

} // namespace
