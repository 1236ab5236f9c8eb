#pragma once

// The model behind the commit list of one repository tab: the current visible rows, the rows decorated so
// far (strictly in row order, since the lanes and the row marks walk the rows from the top), the lists they
// are decorated with, and the two searches that highlight rows. Commit headers are loaded lazily, a page
// of 200 rows at a time, by jobs on the tab's queue, through a cache of the 400 most recently used; only
// the 50 pages used last stay loaded (a page left behind is read again when a reader comes back to it), and
// at most 2 pages are read at once (a reader that outruns the reads gets the last page it asked for next,
// and the rows of the pages it asked for meanwhile are reloaded when a read ends, so that those still shown
// ask again). Headers read for a list that only grew since are kept: its rows begin with the same commits.
// The owner is asked for more commits when the reader comes within 5000 rows of the end.
//
// Storage is flat: the decorated rows are plain records in one vector, every row's graph segments share
// one arena and every row's labels another, the walks' sets are bitmaps over the commit handles, and
// headers live in blocks per loaded page. All state belongs to the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobQueue.h"
#include "Models/CollapseState.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Revision.h"
#include "Models/RevisionSearch.h"
#include "Models/RevisionStorage.h"
#include "UI/RevisionList/DecoratedRevision.h"
#include "UI/RevisionList/GraphLanes.h"
#include "UI/RevisionList/RevisionVisualGraph.h"
#include "Utils/LRUCache.h"
#include "Utils/OidHandleSet.h"

// Column indexes of the commit table, in ascending order.
using RevisionColumnIndexes = std::vector<int>;

// The columns that the two commit searches redraw when their marks on rows change: 0 to 3, the first four
// columns of the commit table. Made once, on first use, and never changed.
const RevisionColumnIndexes& revisionColumnIndexes();

// What the data source tells the commit table.
class RevisionTableUpdates {
public:
    virtual ~RevisionTableUpdates() = default;
    virtual void reloadData() = 0;
    // Rows first up to, not including, end were added at the end, without animation.
    virtual void insertRows(int64_t first, int64_t end) = 0;
    // The rows in all columns.
    virtual void reloadRows(const std::vector<int64_t>& rows) = 0;
    // The rows in the given columns only; a column the table does not have is left out.
    virtual void reloadRowsInColumns(const std::vector<int64_t>& rows,
                                     const RevisionColumnIndexes& columns) = 0;
};

class RevisionsDataSource : public std::enable_shared_from_this<RevisionsDataSource> {
public:
    static constexpr int64_t headerPageSize = 200;
    static constexpr size_t headerCacheCapacity = 400;
    // Header pages kept loaded at once: several screens around the view whatever the history's length.
    static constexpr size_t loadedHeaderPageLimit = 50;
    // Header pages read at once.
    static constexpr size_t headerPageReadLimit = 2;
    // More commits are asked for when at most this many rows remain below the row shown.
    static constexpr int64_t fetchDistance = 5000;
    static constexpr const char* headerJobName = "Load revision headers";

    // Reads the headers of handles in their order; getRevisionHeaders unless replaced.
    using HeaderReader = std::function<GitResult<std::vector<RevisionHeader>>(
        const GitModule&, const std::vector<OidHandle>&, const CommitStore&)>;

    // Everything a reload of the commit list takes from the repository model and the tab.
    struct Contents {
        std::shared_ptr<const RevisionStorage> revisionStorage = RevisionStorage::empty();
        std::shared_ptr<const RepositoryReferences> references = RepositoryReferences::empty();
        std::shared_ptr<const RepositoryStashes> stashes = RepositoryStashes::empty();
        std::shared_ptr<const RepositoryWorktrees> worktrees = RepositoryWorktrees::empty();
        std::shared_ptr<const RepositoryRemotes> remotes = RepositoryRemotes::empty();
        std::shared_ptr<const CollapseState> collapseState = CollapseState::empty();
        bool showStashesInRevisionList = true;
        bool reflog = false;
        std::weak_ptr<JobQueue> jobQueue;
        std::shared_ptr<const GitModule> gitModule;
        std::shared_ptr<const CommitStore> commitStore;
    };

    // The parts of a snapshot that the commit list shows, with the tab's queue, module and store.
    static Contents contentsOf(const RepositoryData& data, std::weak_ptr<JobQueue> jobQueue,
                               std::shared_ptr<const GitModule> gitModule,
                               std::shared_ptr<const CommitStore> commitStore);

    // A data source is always shared: header jobs hold it weakly.
    static std::shared_ptr<RevisionsDataSource> create();
    RevisionsDataSource(const RevisionsDataSource&) = delete;
    RevisionsDataSource& operator=(const RevisionsDataSource&) = delete;

    // Empty lists, the shared empty graph, no repository; then the table reloads.
    void clear();
    // A new list from the model: new rows, no decorated rows, no page requests, the walks and lanes from
    // the top; the header cache is emptied when the commit store changed. Then the table reloads.
    void reload(Contents contents);
    // A longer page arrived. Same commit count: nothing changes and the search is dropped. Otherwise the new
    // graph replaces the current one (whose rows it begins with), the context search becomes the given one,
    // and the added rows are inserted.
    void updateRevisions(std::shared_ptr<const RevisionStorage> storage,
                         std::optional<RevisionContextSearch> contextSearch);

    // Decorates up to the end of the row's page, loads or starts loading its headers, prefetches the next
    // page from the second half of a loaded page, and asks for more commits near the end. Call it before
    // reading a row.
    void ensureRevisionLoaded(int64_t row);
    // Appends the decorations of rows from (the current decorated count) up to to, at most the row count.
    void decorateRows(int64_t from, int64_t to);

    void setContextSearch(std::optional<RevisionContextSearch> search);
    const std::optional<RevisionContextSearch>& contextSearch() const { return contextSearch_; }
    // Reloads every decorated row; after a change of sidebarSearch.
    void refreshSearchHighlights();
    std::optional<int64_t> nextContextSearchMatch(int64_t from, bool wrapAround) const;
    std::optional<int64_t> previousContextSearchMatch(int64_t before) const;
    // The row of the merge that merged the row's branch, else the topmost row that continues it through
    // first parents, else none.
    std::optional<int64_t> mergeRow(int64_t row);

    // The labels of a row's references, same order.
    static std::vector<DecoratedReference>
    decorateReferences(std::span<const std::shared_ptr<const Reference>> references,
                       const std::vector<Remote>& remotes, const RepositoryWorktrees& worktrees,
                       uint8_t lineId);

    const std::shared_ptr<const RevisionVisualGraph>& visualGraph() const { return visualGraph_; }
    int64_t rowCount() const { return visualGraph_->rowCount(); }
    int64_t decoratedCount() const { return static_cast<int64_t>(records_.size()); }
    // A decorated row (below decoratedCount()).
    DecoratedRevision decoratedRevision(int64_t row) const { return DecoratedRevision(*this, row); }
    const std::vector<int64_t>& activeRevisionHeaderPageRequests() const { return pageRequests_; }
    // The pages whose read failed since the last reload or clear; they are not read again until then.
    const std::vector<int64_t>& failedRevisionHeaderPages() const { return failedPages_; }
    // The page that waits for a read to finish before it is read itself.
    std::optional<int64_t> deferredRevisionHeaderPage() const { return deferredPage_; }
    // The header pages loaded now.
    size_t loadedHeaderPageCount() const { return loadedPageOrder_.size(); }
    bool filterContainsActiveBranch() const { return filterContainsActiveBranch_; }

    const std::shared_ptr<const RepositoryReferences>& references() const { return contents_.references; }
    const std::shared_ptr<const RepositoryStashes>& stashes() const { return contents_.stashes; }
    const std::shared_ptr<const RepositoryWorktrees>& worktrees() const { return contents_.worktrees; }
    const std::shared_ptr<const RepositoryRemotes>& remotes() const { return contents_.remotes; }
    const std::shared_ptr<const GitModule>& gitModule() const { return contents_.gitModule; }
    const std::shared_ptr<const CommitStore>& commitStore() const { return contents_.commitStore; }
    bool showStashesInRevisionList() const { return contents_.showStashesInRevisionList; }
    bool reflog() const { return contents_.reflog; }

    // Bytes held by the decorated rows, their arenas and the walks' sets (not the headers).
    size_t decorationMemoryUse() const;

    std::weak_ptr<RevisionTableUpdates> tableView;
    // Asks the owner to load the next page of commits.
    std::function<void()> onFetchRevisionsNeeded;
    // A header page could not be read; its rows stay blank until the next reload or clear.
    std::function<void(const ResultError&)> onHeaderLoadFailed;
    std::optional<RevisionSearch> sidebarSearch;
    HeaderReader headerReader;

private:
    friend class DecoratedRevision;

    RevisionsDataSource();
    void resetList();
    void makeDecoratedRevision(int64_t row);
    void reserveLines(int64_t row);
    bool hasHeader(int64_t row) const;
    void setHeader(int64_t row, const RevisionHeader& header);
    // The end of the page's rows in the current list.
    int64_t headerPageEnd(int64_t page) const;
    void scheduleHeaderPage(int64_t page);
    void scheduleDeferredHeaderPage();
    // Marks a loaded page as the one used last.
    void touchHeaderPage(size_t page);
    // end: the end of the page's rows when it was asked for.
    void headersArrived(int64_t page, uint64_t list, int64_t end, const std::vector<int64_t>& rows,
                        const std::vector<OidHandle>& handles,
                        GitResult<std::vector<RevisionHeader>> headers);
    void reloadRows(const std::vector<int64_t>& rows) const;
    void reloadRowsInColumns(const std::vector<int64_t>& rows, const RevisionColumnIndexes& columns) const;
    void reloadAll() const;

    using HeaderPage = std::vector<std::optional<RevisionHeader>>;

    Contents contents_;
    std::shared_ptr<const RevisionVisualGraph> visualGraph_ = RevisionVisualGraph::empty();
    std::vector<DecoratedRevisionRecord> records_;
    std::vector<GraphLine> lines_;
    std::vector<DecoratedReference> labels_;
    std::vector<std::unique_ptr<HeaderPage>> headerPages_;
    // The loaded pages, the one used longest ago first.
    std::vector<size_t> loadedPageOrder_;
    std::optional<int64_t> deferredPage_;
    // Pages asked for while every read ran, other than the deferred one: their rows are reloaded when a read
    // ends, and the reader asks again for those it still shows.
    std::vector<int64_t> passedPages_;
    // Counts the lists since the first; a longer page of history continues the list and keeps its count.
    uint64_t list_ = 0;
    bool filterContainsActiveBranch_ = false;
    std::optional<RevisionContextSearch> contextSearch_;
    LRUCache<OidHandle, RevisionHeader> headerCache_{headerCacheCapacity};
    std::vector<int64_t> pageRequests_;
    // Pages whose read failed: a read that fails once (a damaged object, a removed repository) fails again,
    // and every repaint or hover of their rows would schedule another failing job.
    std::vector<int64_t> failedPages_;
    OidHandleSet reachableChildren_;
    bool hasReachableChildren_ = false;
    OidHandleSet aheadChildren_;
    OidHandleSet behindChildren_;
    bool hasAheadBehindChildren_ = true;
    GetRevisionsContext ctx1_{128};
    GetRevisionsContext ctx2_{128};
    bool rowLimitLogged_ = false;
};
