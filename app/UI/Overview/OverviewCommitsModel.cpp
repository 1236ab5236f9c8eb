/*
 * Serves a flat list of commits whose headers are fetched page by page on demand. A view's data()
 * call goes through header(), which starts a background read by requestPage() when the page is
 * absent and yields nothing for now; pageArrived() stores the page and emits dataChanged, so the
 * view asks again. pages_ and requested_ run in parallel with one slot per page, and generation_
 * ties a read to the rows it was started for. revision() instead reads a single missing header on
 * the calling thread.
 */
#include "UI/Overview/OverviewCommitsModel.h"

#include <algorithm>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Platform/BackgroundWork.h"
#include "Platform/Log.h"
#include "UI/Overview/OverviewCommitRowDelegate.h"

OverviewCommitsModel::OverviewCommitsModel(QObject* parent)
    : QAbstractListModel(parent)
    , headerReader(getRevisionHeaders) {}

void OverviewCommitsModel::setCommits(std::vector<Sha> shas, std::shared_ptr<const GitModule> gitModule,
                                      std::shared_ptr<const CommitStore> commitStore) {
    beginResetModel();
    // Reads still running for the old rows carry the previous number, so pageArrived() drops them
    // instead of storing them under the new rows.
    ++generation_;
    shas_ = std::move(shas);
    gitModule_ = std::move(gitModule);
    commitStore_ = std::move(commitStore);
    // Rounds up so that a partly filled last page gets a slot: 250 rows give (250 + 99) / 100 = 3
    // pages, and no rows give 0.
    const size_t pages = (shas_.size() + pageSize - 1) / pageSize;
    pages_.assign(pages, nullptr);
    requested_.assign(pages, false);
    // Dropped replies return before they decrement the counter, so it has to restart from zero
    // here.
    pending_ = 0;
    endResetModel();
}

int OverviewCommitsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shas_.size());
}

int OverviewCommitsModel::loadedPageCount() const {
    return int(std::count_if(pages_.begin(), pages_.end(), [](const auto& page) { return page != nullptr; }));
}

bool OverviewCommitsModel::hasHeader(int row) const {
    return row >= 0 && size_t(row) < shas_.size() && pages_[size_t(row) / pageSize] != nullptr;
}

const RevisionHeader* OverviewCommitsModel::header(int row) const {
    if (row < 0 || size_t(row) >= shas_.size())
        return nullptr;
    const size_t page = size_t(row) / pageSize;
    if (!pages_[page]) {
        requestPage(page);
        return nullptr;
    }
    // Points into the stored page, so it stays valid until setCommits() replaces the pages; do not
    // keep it beyond that.
    return &pages_[page]->headers[size_t(row) % pageSize];
}

std::shared_ptr<const Revision> OverviewCommitsModel::revision(int row) const {
    if (row < 0 || size_t(row) >= shas_.size())
        return nullptr;
    const Sha& sha = shas_[size_t(row)];
    if (const auto& page = pages_[size_t(row) / pageSize]) {
        // Row 250 is slot 50 of page 2; handles and headers share this position.
        const size_t at = size_t(row) % pageSize;
        return std::make_shared<const Revision>(sha, page->handles[at], page->headers[at]);
    }
    // One commit, for a menu or a reveal of a row whose page is still on its way.
    if (!gitModule_ || !commitStore_)
        return nullptr;
    const OidHandle handle = commitStore_->oidHandle(sha);
    // Blocks the caller until the read is done. The result is not put into pages_, so another call
    // for the same row reads again.
    const auto headers = headerReader(*gitModule_, {handle}, *commitStore_);
    if (!headers || headers->empty()) {
        if (!headers)
            TARN_LOG_ERROR("Cannot read the header of an overview commit: {}", headers.error().description());
        return nullptr;
    }
    return std::make_shared<const Revision>(sha, handle, headers->front());
}

void OverviewCommitsModel::requestPage(size_t page) const {
    // The flag stays set after a failed read too, which keeps repaints from repeating that read
    // until setCommits() clears it.
    if (requested_[page] || !gitModule_ || !commitStore_)
        return;
    requested_[page] = true;
    ++pending_;
    const size_t start = page * pageSize;
    const size_t end = std::min(shas_.size(), start + pageSize);
    // The worker gets its own copy of the ids, since setCommits() may replace shas_ while it runs.
    std::vector<Sha> shas(shas_.begin() + std::ptrdiff_t(start), shas_.begin() + std::ptrdiff_t(end));
    auto* self = const_cast<OverviewCommitsModel*>(this);
    // The first function uses nothing but its captures; the shared pointers keep the module and
    // the store alive even if the model moves on to others. The reader is copied as well, so
    // replacing headerReader affects later reads only.
    runInBackground<GitResult<Page>>(
        self,
        [shas = std::move(shas), module = gitModule_, store = commitStore_,
         reader = headerReader]() -> GitResult<Page> {
            Page read;
            read.handles.reserve(shas.size());
            for (const Sha& sha : shas)
                read.handles.push_back(store->oidHandle(sha));
            auto headers = reader(*module, read.handles, *store);
            if (!headers)
                return std::unexpected(headers.error());
            // header() and revision() index the headers by the row's place in the page without a
            // further check, so a page with another count must not be stored.
            if (headers->size() != read.handles.size())
                return gitFailure(ResultError::bug(QStringLiteral("The library read %1 headers of %2 commits")
                                                       .arg(headers->size())
                                                       .arg(read.handles.size())));
            read.headers = std::move(*headers);
            return read;
        },
        [self, generation = generation_, page](GitResult<Page> result) {
            self->pageArrived(generation, page, std::move(result));
        });
}

void OverviewCommitsModel::pageArrived(quint64 generation, size_t page, GitResult<Page> result) {
    // Tested before the counter is touched, because setCommits() already reset it for the new
    // rows.
    if (generation != generation_)
        return;
    --pending_;
    if (!result) {
        // The rows stay empty; the page is not asked for again for these rows.
        TARN_LOG_ERROR("Cannot read the headers of the overview's commits: {}", result.error().description());
        return;
    }
    pages_[page] = std::make_shared<const Page>(std::move(*result));
    const int first = int(page * pageSize);
    // The last page may be short: page 2 of 250 rows ends at min(250, 300) - 1 = 249.
    const int last = int(std::min(shas_.size(), (page + 1) * pageSize)) - 1;
    emit dataChanged(index(first), index(last));
}

QVariant OverviewCommitsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Whatever the role, asking for a row in an absent page starts the read of that page.
    const RevisionHeader* header = this->header(index.row());
    if (!header)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return header->message;
    case Qt::ToolTipRole:
        return header->author ? header->author->name() + QStringLiteral(" <") + header->author->email() +
                                    QStringLiteral(">")
                              : QVariant();
    case OverviewCommitRowDelegate::authorNameRole:
        return header->author ? header->author->name() : QString();
    case OverviewCommitRowDelegate::authorEmailRole:
        return header->author ? header->author->email() : QString();
    case OverviewCommitRowDelegate::dateRole:
        return mediumDateText(header->authorDate);
    case OverviewCommitRowDelegate::hasBodyRole:
        return header->hasBody;
    case OverviewCommitRowDelegate::hasAuthorRole:
        return header->author != nullptr;
    default:
        return {};
    }
}
