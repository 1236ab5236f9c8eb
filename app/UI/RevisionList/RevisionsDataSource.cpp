/*
 * Feeds the commit list's table with decorated rows and with commit headers read in the
 * background. reload builds the visual graph and drops the old rows; ensureRevisionLoaded, asked
 * for a row, then decorates all rows up to the end of its page and schedules a job for the missing
 * headers, whose result returns through headersArrived on the main thread and reloads the rows.
 * Decoration runs strictly in row order, because graph lines, ahead and behind marks and
 * reachability are carried from one row to the next. The counter list_ ties a running read to the
 * list it was started for.
 */
#include "UI/RevisionList/RevisionsDataSource.h"

#include <algorithm>
#include <utility>

#include "Extensions/Bt/LibraryReads.h"
#include "Jobs/Job.h"
#include "Models/Account.h"
#include "Models/RemoteType.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

namespace {

bool hiddenState(ReferenceFilterState state) {
    return state == ReferenceFilterState::hide || state == ReferenceFilterState::inheritedHide;
}

} // namespace

const RevisionColumnIndexes& revisionColumnIndexes() {
    // A function-local static: made once, safely also when first asked from two threads.
    static const RevisionColumnIndexes columns = [] {
        RevisionColumnIndexes made;
        // These are the table's four columns, so a reload with this set covers whole rows.
        for (const int column : {0, 1, 2, 3})
            made.push_back(column);
        return made;
    }();
    return columns;
}

// DecoratedRevision

const DecoratedRevisionRecord& DecoratedRevision::record() const {
    // The row must be decorated already; there is no check for one beyond records_.
    return source_->records_[static_cast<size_t>(row_)];
}

std::span<const DecoratedReference> DecoratedRevision::references() const {
    // A record stores just where its labels end, and the previous record's end is the start. If
    // row 4 ends at 7 and row 5 at 9, row 5 owns labels 7 and 8. The span points into labels_,
    // which moves when it grows, so it must not be kept while more rows are decorated.
    const uint32_t begin = row_ == 0 ? 0 : source_->records_[static_cast<size_t>(row_ - 1)].referencesEnd;
    return std::span<const DecoratedReference>(source_->labels_)
        .subspan(begin, record().referencesEnd - begin);
}

GraphInfo DecoratedRevision::graphInfo() const {
    const DecoratedRevisionRecord& own = record();
    // The lines use the same scheme as the labels, with linesEnd as the boundary, and the span is
    // just as short-lived.
    const uint32_t begin = row_ == 0 ? 0 : source_->records_[static_cast<size_t>(row_ - 1)].linesEnd;
    return GraphInfo{std::span<const GraphLine>(source_->lines_).subspan(begin, own.linesEnd - begin),
                     own.currentCommitColumn, own.lineId};
}

const std::shared_ptr<const RevisionVisualGraph>& DecoratedRevision::revisionVisualGraph() const {
    return source_->visualGraph_;
}

OidHandle DecoratedRevision::oidHandle() const {
    return source_->visualGraph_->oidHandle(row_);
}

// Answers null while the header is not read yet, and again after its page was freed to make room,
// so callers must cope with a header that goes away. The pointer is good until then.
const RevisionHeader* DecoratedRevision::revisionHeader() const {
    const auto page = static_cast<size_t>(row_ / RevisionsDataSource::headerPageSize);
    if (page >= source_->headerPages_.size() || !source_->headerPages_[page])
        return nullptr;
    const auto& header =
        (*source_->headerPages_[page])[static_cast<size_t>(row_ % RevisionsDataSource::headerPageSize)];
    return header ? &*header : nullptr;
}

std::optional<Revision> DecoratedRevision::makeRevision(const CommitStore& commitStore) const {
    const RevisionHeader* header = revisionHeader();
    if (!header)
        return std::nullopt;
    const OidHandle handle = oidHandle();
    return Revision(commitStore.sha(handle), handle, *header);
}

// RevisionsDataSource

RevisionsDataSource::RevisionsDataSource()
    : headerReader(getRevisionHeaders) {}

// The object has to be owned by a shared_ptr: scheduleHeaderPage gives its jobs weak_from_this(),
// which would be empty otherwise, and the headers read would be dropped on arrival.
std::shared_ptr<RevisionsDataSource> RevisionsDataSource::create() {
    return std::shared_ptr<RevisionsDataSource>(new RevisionsDataSource());
}

RevisionsDataSource::Contents
RevisionsDataSource::contentsOf(const RepositoryData& data, std::weak_ptr<JobQueue> jobQueue,
                                std::shared_ptr<const GitModule> gitModule,
                                std::shared_ptr<const CommitStore> commitStore) {
    Contents contents;
    contents.revisionStorage = data.revisionStorage();
    contents.references = data.references();
    contents.stashes = data.stashes();
    contents.worktrees = data.worktrees();
    contents.remotes = data.remotes();
    contents.collapseState = data.collapseState();
    contents.showStashesInRevisionList = data.showStashesInRevisionList();
    contents.reflog = data.reflog();
    contents.jobQueue = std::move(jobQueue);
    contents.gitModule = std::move(gitModule);
    contents.commitStore = std::move(commitStore);
    return contents;
}

// Forgets everything derived from the rows, but keeps the header cache, which goes by commit and
// not by row. Callers replace visualGraph_ first and tell the table afterwards.
void RevisionsDataSource::resetList() {
    pageRequests_.clear();
    failedPages_.clear();
    deferredPage_.reset();
    passedPages_.clear();
    // Reads still running carry the old number, so headersArrived discards their headers instead
    // of putting them on rows of the new list.
    ++list_;
    loadedPageOrder_.clear();
    records_.clear();
    lines_.clear();
    labels_.clear();
    headerPages_.clear();
    reachableChildren_.clear();
    hasReachableChildren_ = false;
    aheadChildren_.clear();
    behindChildren_.clear();
    // Starts as true so that the seeds set at row 0 are followed; the row where both sides meet
    // turns it off.
    hasAheadBehindChildren_ = true;
    ctx1_.clear();
    ctx2_.clear();
    rowLimitLogged_ = false;
}

void RevisionsDataSource::clear() {
    // This also drops the git module, the commit store and the job queue, so ensureRevisionLoaded
    // returns at once until the next reload.
    contents_ = Contents{};
    contents_.stashes =
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{});
    visualGraph_ = RevisionVisualGraph::empty();
    headerCache_.removeAll();
    resetList();
    filterContainsActiveBranch_ = false;
    contextSearch_.reset();
    sidebarSearch.reset();
    reloadAll();
}

void RevisionsDataSource::reload(Contents contents) {
    // An OidHandle has its meaning within one commit store, so cached headers survive a reload of
    // the same store but not a change to another one.
    if (contents.commitStore != contents_.commitStore)
        headerCache_.removeAll();
    contents_ = std::move(contents);
    const RepositoryReferences& references = *contents_.references;
    visualGraph_ = std::make_shared<const RevisionVisualGraph>(
        contents_.revisionStorage, *references.referenceStorage(), *references.filter(), contents_.stashes,
        contents_.showStashesInRevisionList, contents_.reflog, contents_.collapseState);
    resetList();
    records_.reserve(static_cast<size_t>(visualGraph_->rowCount()));
    const auto& active = references.activeBranch();
    // Worked out once per list; makeDecoratedRevision needs it for every row.
    filterContainsActiveBranch_ = active && references.filter()->isFiltered(active->fullReference());
    reloadAll();
}

// Extends the list by a longer page of history without a reset. Records, headers and running reads
// stay valid because the rows shown so far keep their numbers, which is why the graph is built
// with the collapse state of the current one.
void RevisionsDataSource::updateRevisions(std::shared_ptr<const RevisionStorage> storage,
                                          std::optional<RevisionContextSearch> contextSearch) {
    if (storage->rowCount() == visualGraph_->revisionStorage()->rowCount())
        return;
    const RepositoryReferences& references = *contents_.references;
    const int64_t oldCount = rowCount();
    contents_.revisionStorage = storage;
    visualGraph_ = std::make_shared<const RevisionVisualGraph>(
        std::move(storage), *references.referenceStorage(), *references.filter(), contents_.stashes,
        contents_.showStashesInRevisionList, contents_.reflog, visualGraph_->collapseState());
    contextSearch_ = std::move(contextSearch);
    const int64_t newCount = rowCount();
    if (newCount > oldCount) {
        if (const auto table = tableView.lock())
            table->insertRows(oldCount, newCount);
    }
}

bool RevisionsDataSource::hasHeader(int64_t row) const {
    return row < decoratedCount() && decoratedRevision(row).revisionHeader() != nullptr;
}

void RevisionsDataSource::setHeader(int64_t row, const RevisionHeader& header) {
    // With pages of 100 rows, row 250 would go to page 2, slot 50.
    const auto page = static_cast<size_t>(row / headerPageSize);
    if (page >= headerPages_.size())
        headerPages_.resize(page + 1);
    if (!headerPages_[page]) {
        // The page used longest ago makes room. The row that a reader asked for last is on a page just
        // touched, so a header it is reading is never the one freed.
        if (loadedPageOrder_.size() >= loadedHeaderPageLimit) {
            headerPages_[loadedPageOrder_.front()].reset();
            loadedPageOrder_.erase(loadedPageOrder_.begin());
        }
        headerPages_[page] = std::make_unique<HeaderPage>(static_cast<size_t>(headerPageSize));
        loadedPageOrder_.push_back(page);
    }
    auto& slot = (*headerPages_[page])[static_cast<size_t>(row % headerPageSize)];
    // A filled slot is left alone, so a header someone is reading is not replaced under them.
    if (!slot)
        slot = header;
}

// Called for a row that is about to be read. It may ask for more history, marks the row's header
// page as recently used, and schedules this page, or the next one ahead of time.
void RevisionsDataSource::ensureRevisionLoaded(int64_t row) {
    if (!contents_.gitModule || !contents_.commitStore || contents_.jobQueue.expired())
        return;
    const RevisionStorage& storage = *visualGraph_->revisionStorage();
    const int64_t count = rowCount();
    // More history is wanted once the end is near: with a distance of 200 and 1000 rows, from row
    // 800 on.
    if (storage.hasMore() && count - row <= fetchDistance) {
        if (storage.rowCount() >= RevisionStorage::maxRowCount) {
            if (!rowLimitLogged_) {
                TARN_LOG_WARNING("The commit list stops loading at {} commits: a row index has 23 bits",
                                 storage.rowCount());
                rowLimitLogged_ = true;
            }
        } else if (onFetchRevisionsNeeded) {
            onFetchRevisionsNeeded();
        }
    }

    int64_t page = row / headerPageSize;
    // This has to come before any scheduling: headers taken from the cache can free a page there,
    // and the one in use must not be the oldest.
    if (static_cast<size_t>(page) < headerPages_.size() && headerPages_[static_cast<size_t>(page)])
        touchHeaderPage(static_cast<size_t>(page));
    if (row < decoratedCount() && hasHeader(row)) {
        const int64_t start = headerPageSize * page;
        const int64_t end = std::min(headerPageSize * (page + 1), count);
        const int64_t middle = start + (end - start) / 2;
        // A loaded row past the middle of its page fetches the next page early. With pages of 100
        // and 450 rows, row 140 asks for nothing, while row 160 is past 150 and goes on to page 2,
        // unless 300 rows are decorated and row 200 has its header.
        if (!(middle <= row && row < end && page < count / headerPageSize))
            return;
        if (decoratedCount() >= headerPageSize * (page + 2) && hasHeader(headerPageSize * (page + 1)))
            return;
        ++page;
    }
    scheduleHeaderPage(page);
}

int64_t RevisionsDataSource::headerPageEnd(int64_t page) const {
    return std::min(headerPageSize * (page + 1), rowCount());
}

void RevisionsDataSource::scheduleHeaderPage(int64_t page) {
    const int64_t start = headerPageSize * page;
    const int64_t end = headerPageEnd(page);
    // Decoration happens at once and fills every gap from the last decorated row, so a jump far
    // down the list decorates all the rows in between in this call.
    if (decoratedCount() <= end)
        decorateRows(decoratedCount(), end);
    // A page being read is not read twice, and a failed one is not tried again until resetList
    // forgets the failure.
    if (std::find(pageRequests_.begin(), pageRequests_.end(), page) != pageRequests_.end() ||
        std::find(failedPages_.begin(), failedPages_.end(), page) != failedPages_.end())
        return;
    if (pageRequests_.size() >= headerPageReadLimit) {
        // Reads of pages the reader has already left behind would pile up; the last page asked for is read
        // as soon as a read ends, and the one it replaces is asked for again if its rows are still shown.
        if (deferredPage_ && *deferredPage_ != page &&
            std::find(passedPages_.begin(), passedPages_.end(), *deferredPage_) == passedPages_.end())
            passedPages_.push_back(*deferredPage_);
        deferredPage_ = page;
        return;
    }
    // The page gets its read now; leaving it deferred would read it a second time.
    if (deferredPage_ == page)
        deferredPage_.reset();
    // Noted before the job starts, so that further rows of this page find the request and do not
    // schedule another.
    pageRequests_.push_back(page);

    std::vector<int64_t> rows;
    std::vector<OidHandle> handles;
    for (int64_t row = start; row < end; ++row) {
        const OidHandle handle = visualGraph_->oidHandle(row);
        if (const RevisionHeader* header = headerCache_.value(handle)) {
            // The reader asking for the row reads it right after this call; no reload from inside it.
            setHeader(row, *header);
        } else {
            rows.push_back(row);
            handles.push_back(handle);
        }
    }
    const auto queue = contents_.jobQueue.lock();
    auto job =
        Job::create(QString::fromLatin1(headerJobName), Job::Flags{},
                    [gitModule = contents_.gitModule, commitStore = contents_.commitStore,
                     rows = std::move(rows), handles = std::move(handles), page, list = list_, end,
                     reader = headerReader, weakSource = weak_from_this()](JobMonitor&) mutable {
                        GitResult<std::vector<RevisionHeader>> headers =
                            handles.empty()
                                ? GitResult<std::vector<RevisionHeader>>(std::vector<RevisionHeader>{})
                                : reader(*gitModule, handles, *commitStore);
                        runOnMain([weakSource, page, list, end, rows = std::move(rows),
                                   handles = std::move(handles), headers = std::move(headers)]() mutable {
                            // The source may be gone by now; the result is then dropped.
                            if (const auto source = weakSource.lock())
                                source->headersArrived(page, list, end, rows, handles, std::move(headers));
                        });
                    });
    queue->schedule(job);
}

void RevisionsDataSource::headersArrived(int64_t page, uint64_t list, int64_t end,
                                         const std::vector<int64_t>& rows,
                                         const std::vector<OidHandle>& handles,
                                         GitResult<std::vector<RevisionHeader>> headers) {
    std::erase(pageRequests_, page);
    // The destructor runs on every way out of this function, including a failure or a replaced
    // list, and after the rows were reloaded. Without it a deferred page would wait until some row
    // asked again.
    struct ScheduleDeferredPage {
        RevisionsDataSource& source;
        ~ScheduleDeferredPage() { source.scheduleDeferredHeaderPage(); }
    } scheduleDeferredPage{*this};
    if (!headers) {
        TARN_LOG_ERROR("Cannot load the headers of page {}: {}", page, headers.error().description());
        // A failure of a list replaced meanwhile says nothing about the new list's pages.
        if (list == list_)
            failedPages_.push_back(page);
        if (onHeaderLoadFailed)
            onHeaderLoadFailed(headers.error());
        return;
    }
    // A longer page of history replaces the graph but keeps its rows, so only a reload drops the headers.
    if (list != list_)
        return;
    // Rows, handles and headers belong together by position; if the reader answers with fewer
    // headers, the rest is ignored.
    const size_t count = std::min({rows.size(), handles.size(), headers->size()});
    std::vector<int64_t> loaded;
    loaded.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        // The cache takes the header in any case, while a slot is filled just for a decorated row.
        headerCache_.setValue((*headers)[index], handles[index]);
        if (rows[index] < decoratedCount()) {
            setHeader(rows[index], (*headers)[index]);
            loaded.push_back(rows[index]);
        }
    }
    // Rows the page gained while it was read were asked for during the read, which kept them from asking
    // for their own: a reload makes those still shown ask again.
    for (int64_t row = end; row < headerPageEnd(page); ++row)
        loaded.push_back(row);
    reloadRows(loaded);
}

void RevisionsDataSource::scheduleDeferredHeaderPage() {
    // Another request may have taken the free place already; the deferred page then waits for the
    // next read to end.
    if (pageRequests_.size() >= headerPageReadLimit)
        return;
    if (deferredPage_) {
        const int64_t page = *deferredPage_;
        deferredPage_.reset();
        // A page that starts beyond the last row has nothing to read.
        if (page * headerPageSize < rowCount())
            scheduleHeaderPage(page);
    }
    // After the deferred page took the free read: a passed page still shown is asked for next.
    std::vector<int64_t> rows;
    // The list is emptied before the reload, because rows that ask again can put pages back on it.
    for (const int64_t page : std::exchange(passedPages_, {})) {
        for (int64_t row = headerPageSize * page; row < headerPageEnd(page); ++row)
            rows.push_back(row);
    }
    reloadRows(rows);
}

// Keeps loadedPageOrder_ sorted from the page used longest ago to the latest, with one entry per
// page. The page must be loaded, since setHeader frees whatever stands at the front. The early
// return spares the search while reading stays within one page.
void RevisionsDataSource::touchHeaderPage(size_t page) {
    if (!loadedPageOrder_.empty() && loadedPageOrder_.back() == page)
        return;
    std::erase(loadedPageOrder_, page);
    loadedPageOrder_.push_back(page);
}

void RevisionsDataSource::decorateRows(int64_t from, int64_t to) {
    const int64_t end = std::min(to, rowCount());
    // Rows already decorated are skipped. from must not lie beyond decoratedCount(), since a
    // record's position in records_ is its row.
    for (int64_t row = std::max(from, decoratedCount()); row < end; ++row)
        makeDecoratedRevision(row);
}

// Appends the record, lines and labels of one row. It must run once per row, in order from row 0,
// because it uses up what the rows above left in the child sets and the graph contexts.
void RevisionsDataSource::makeDecoratedRevision(int64_t row) {
    const RevisionVisualGraph& graph = *visualGraph_;
    const RepositoryReferences& references = *contents_.references;
    const ReferenceFilter& filter = *references.filter();
    const OidHandle handle = graph.oidHandle(row);
    const std::span<const OidHandle> parents = graph.visibleParentHandles(row);

    if (row == 0) {
        const auto& active = references.activeBranch();
        // The active branch's commit seeds the ahead side and its upstream's commit the behind
        // side. Without an upstream among the references both sets stay empty and no row is
        // marked.
        if (active && active->upstreamFullReference()) {
            for (const auto& reference : references.items()) {
                if (reference->fullReference() == *active->upstreamFullReference()) {
                    aheadChildren_.insert(active->oidHandle());
                    behindChildren_.insert(reference->oidHandle());
                    break;
                }
            }
        }
    }

    DecoratedRevisionRecord record;
    record.row = static_cast<int32_t>(row);
    record.isHead = references.headOidHandle() && *references.headOidHandle() == handle;

    if (hasAheadBehindChildren_) {
        const bool ahead = aheadChildren_.contains(handle);
        const bool behind = behindChildren_.contains(handle);
        // Both sides meet here, so marking ends. With local commits L2, L1 and upstream commit U1
        // all above the shared commit B, L2 and L1 are ahead, U1 is behind, and B and everything
        // below it stay unmarked.
        if (ahead && behind) {
            hasAheadBehindChildren_ = false;
            aheadChildren_.clear();
            behindChildren_.clear();
        } else if (ahead || behind) {
            OidHandleSet& children = ahead ? aheadChildren_ : behindChildren_;
            children.remove(handle);
            // The mark moves on to the parents as drawn, so it does not follow the hidden side of
            // a collapsed merge.
            for (const OidHandle parent : parents)
                children.insert(parent);
            record.aheadBehind = ahead ? AheadBehindState::ahead : AheadBehindState::behind;
        }
    }

    // When the filter leaves out the active branch, every row counts as reachable. Otherwise
    // reachability starts at the HEAD row and passes down through the drawn parents; rows above
    // HEAD do not get it.
    if (!filter.filterReferences().isEmpty() && !filterContainsActiveBranch_) {
        record.isReachable = true;
    } else if (!record.isHead) {
        if (hasReachableChildren_ && reachableChildren_.remove(handle)) {
            for (const OidHandle parent : parents)
                reachableChildren_.insert(parent);
            record.isReachable = true;
        }
    } else {
        reachableChildren_.clear();
        hasReachableChildren_ = true;
        for (const OidHandle parent : parents)
            reachableChildren_.insert(parent);
        record.isReachable = true;
    }

    reserveLines(row);
    // The two contexts swap places from row to row: row 0 passes ctx1_ then ctx2_, row 1 the
    // reverse. What one row leaves behind is thus the next row's input without a copy, which works
    // just in unbroken row order.
    const bool even = row % 2 == 0;
    const GraphInfo info =
        computeGraphInfo(even ? ctx1_ : ctx2_, even ? ctx2_ : ctx1_, handle, parents, lines_);
    record.currentCommitColumn = info.currentCommitColumn;
    record.lineId = info.lineId;
    record.linesEnd = static_cast<uint32_t>(lines_.size());

    const auto found = references.referencesByOidHandle().find(handle);
    if (found != references.referencesByOidHandle().end()) {
        std::vector<std::shared_ptr<const Reference>> rowReferences;
        rowReferences.reserve(found->second.size());
        for (const uint32_t index : found->second) {
            const auto& reference = references.items()[index];
            if (filter.isHideEnabled() && hiddenState(filter.stateOf(reference->fullReference())))
                continue;
            rowReferences.push_back(reference);
        }
        std::vector<DecoratedReference> labels = decorateReferences(rowReferences, contents_.remotes->items(),
                                                                    *contents_.worktrees, record.lineId);
        std::move(labels.begin(), labels.end(), std::back_inserter(labels_));
    }
    // Set for a row without labels too: it then equals the previous end, which gives an empty span
    // and the right start for the next row.
    record.referencesEnd = static_cast<uint32_t>(labels_.size());
    records_.push_back(record);
}

// The graph lines of a long history take tens of megabytes, and growing them by doubling copies them all
// within one frame of scrolling. Once a page of rows shows how many lines a row takes, room for every row of
// the list is taken at once, and twice as much whenever that runs out (room not yet written costs no memory).
void RevisionsDataSource::reserveLines(int64_t row) {
    // Acts when the lines are about eight ninths full: with a capacity of 9000, 7999 lines still
    // return here and 8000 do not. Waiting for one page of rows also keeps row from being zero in
    // the division below.
    if (row < headerPageSize || lines_.size() + lines_.size() / 8 < lines_.capacity())
        return;
    const double linesPerRow = static_cast<double>(lines_.size()) / static_cast<double>(row);
    // If 100 rows took 400 lines, a list of 50000 rows gets room for 4 * 1.5 * 50000 = 300000
    // lines.
    const auto wanted = static_cast<size_t>(linesPerRow * 1.5 * static_cast<double>(rowCount()));
    lines_.reserve(std::max(wanted, 2 * lines_.capacity()));
}

std::vector<DecoratedReference>
RevisionsDataSource::decorateReferences(std::span<const std::shared_ptr<const Reference>> references,
                                        const std::vector<Remote>& remotes,
                                        const RepositoryWorktrees& worktrees, uint8_t lineId) {
    std::vector<DecoratedReference> labels;
    labels.reserve(references.size());
    // Remote branches get the icon of their remote's service, from its account if it has one and
    // else from its address; a remote not in the list gets the plain server icon. Local branches
    // get an icon if a worktree has them. Both take the row's line id as graph column, and other
    // references keep neither.
    for (const auto& reference : references) {
        DecoratedReference label{reference, std::nullopt, std::nullopt};
        if (const auto* remoteBranch = dynamic_cast<const RemoteBranch*>(reference.get())) {
            const auto remote = std::find_if(remotes.begin(), remotes.end(), [&](const Remote& candidate) {
                return candidate.name() == remoteBranch->remote();
            });
            if (remote != remotes.end()) {
                const RemoteType type = remote->account() ? remote->account()->serviceType()
                                                          : remote->repositoryUrl().remoteType();
                label.icon = remoteTypeImage(type);
            } else {
                label.icon = Theme::shared().resourceRemoteServer;
            }
            label.graphColumn = lineId;
        } else if (dynamic_cast<const LocalBranch*>(reference.get())) {
            const auto& byReference = worktrees.worktreesByFullReference();
            if (!byReference.isEmpty() && byReference.contains(reference->fullReference()))
                label.icon = QStringLiteral("WorktreeIcon");
            label.graphColumn = lineId;
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

void RevisionsDataSource::setContextSearch(std::optional<RevisionContextSearch> search) {
    const bool sameText = (!contextSearch_ && !search) ||
                          (contextSearch_ && search && contextSearch_->searchString == search->searchString);
    std::vector<int64_t> rows;
    for (int64_t row = 0; row < decoratedCount(); ++row) {
        const OidHandle handle = visualGraph_->oidHandle(row);
        const bool before = contextSearch_ && contextSearch_->matches.contains(handle);
        const bool after = search && search->matches.contains(handle);
        // With the same text just the rows that gained or lost their match change. With a new text
        // the highlight differs as well, so all old and new matches are repainted: going from {A,
        // B} to {B, C} gives A and C in the first case, and A, B and C in the second.
        if (sameText ? before != after : before || after)
            rows.push_back(row);
    }
    // Replaced before the reload, so that the table finds the new search when it asks.
    contextSearch_ = std::move(search);
    reloadRowsInColumns(rows, revisionColumnIndexes());
}

void RevisionsDataSource::refreshSearchHighlights() {
    std::vector<int64_t> rows(static_cast<size_t>(decoratedCount()));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = static_cast<int64_t>(row);
    reloadRowsInColumns(rows, revisionColumnIndexes());
}

std::optional<int64_t> RevisionsDataSource::nextContextSearchMatch(int64_t from, bool wrapAround) const {
    if (!contextSearch_)
        return std::nullopt;
    const auto matches = [&](int64_t row) {
        return contextSearch_->matches.contains(visualGraph_->oidHandle(row));
    };
    for (int64_t row = std::max<int64_t>(from, 0); row < rowCount(); ++row) {
        // Without wrapping, from itself does not count; with it, from is the first candidate. For
        // matches at 2 and 7, from 7 gives none without wrapping and 7 with it, and from 8 wraps
        // to 2. A from of -1 lets row 0 count either way.
        if ((row != from || wrapAround) && matches(row))
            return row;
    }
    if (wrapAround && from >= 1) {
        for (int64_t row = 0; row < std::min(from, rowCount()); ++row) {
            if (matches(row))
                return row;
        }
    }
    return std::nullopt;
}

std::optional<int64_t> RevisionsDataSource::previousContextSearchMatch(int64_t before) const {
    if (!contextSearch_ || before < 1)
        return std::nullopt;
    // Looks strictly above before and does not wrap; a value beyond the list starts at the last
    // row.
    for (int64_t row = std::min(before, rowCount()) - 1; row >= 0; --row) {
        if (contextSearch_->matches.contains(visualGraph_->oidHandle(row)))
            return row;
    }
    return std::nullopt;
}

// Finds the merge that brought a commit in, by walking up and collecting the commits that reach it
// through first parents. If F1 is the first parent of F2, and F2 the second parent of M, the walk
// from F1 collects F2 and answers M's row. Without such a merge the answer is the topmost commit
// collected, or none.
std::optional<int64_t> RevisionsDataSource::mergeRow(int64_t row) {
    ensureRevisionLoaded(row);
    std::unordered_set<OidHandle> targets{visualGraph_->oidHandle(row)};
    std::optional<int64_t> result;
    for (int64_t above = row - 1; above >= 0; --above) {
        // A stash has the commit it was made on as parent and would otherwise be taken for a
        // descendant.
        if (visualGraph_->isStash(above))
            continue;
        // Uses all parents, not the drawn ones, so a collapsed merge is found too.
        const std::span<const OidHandle> parents = visualGraph_->parentHandles(above);
        if (parents.empty())
            continue;
        if (targets.contains(parents[0])) {
            targets.insert(visualGraph_->oidHandle(above));
            result = above;
        } else if (parents.size() >= 2 && targets.contains(parents[1])) {
            return above;
        }
    }
    return result;
}

void RevisionsDataSource::reloadRows(const std::vector<int64_t>& rows) const {
    if (rows.empty())
        return;
    // The table is held weakly; once it is gone, or before one is set, nothing is reloaded.
    if (const auto table = tableView.lock())
        table->reloadRows(rows);
}

void RevisionsDataSource::reloadRowsInColumns(const std::vector<int64_t>& rows,
                                              const RevisionColumnIndexes& columns) const {
    if (rows.empty() || columns.empty())
        return;
    if (const auto table = tableView.lock())
        table->reloadRowsInColumns(rows, columns);
}

void RevisionsDataSource::reloadAll() const {
    if (const auto table = tableView.lock())
        table->reloadData();
}

// Counts reserved room rather than used room. Of the header pages just the pointers are included,
// not the headers, and the header cache is left out.
size_t RevisionsDataSource::decorationMemoryUse() const {
    return records_.capacity() * sizeof(DecoratedRevisionRecord) + lines_.capacity() * sizeof(GraphLine) +
           labels_.capacity() * sizeof(DecoratedReference) + reachableChildren_.memoryUse() +
           aheadChildren_.memoryUse() + behindChildren_.memoryUse() +
           (ctx1_.lines.capacity() + ctx2_.lines.capacity()) * sizeof(GetRevisionsContext::Line) +
           headerPages_.capacity() * sizeof(std::unique_ptr<HeaderPage>) +
           loadedPageOrder_.capacity() * sizeof(size_t);
}
