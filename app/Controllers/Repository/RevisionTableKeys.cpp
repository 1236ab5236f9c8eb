#include "Controllers/Repository/RevisionTableKeys.h"

#include <algorithm>

#include <QKeyEvent>

#include "Extensions/Bt/LibraryReads.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "Platform/Log.h"
#include "Platform/Pasteboard.h"
#include "UI/RevisionList/RevisionsDataSource.h"

std::optional<std::vector<Revision>> RevisionTableKeys::selectedRevisions(RevisionsDataSource& dataSource,
                                                                          const std::vector<int64_t>& rows,
                                                                          const CommitStore& commitStore) {
    const auto graph = dataSource.visualGraph();
    std::vector<std::optional<RevisionHeader>> headers;
    std::vector<OidHandle> unloaded;
    for (int64_t row : rows) {
        dataSource.ensureRevisionLoaded(row);
        const RevisionHeader* header =
            row < dataSource.decoratedCount() ? dataSource.decoratedRevision(row).revisionHeader() : nullptr;
        headers.push_back(header ? std::optional(*header) : std::nullopt);
        if (!header)
            unloaded.push_back(graph->oidHandle(row));
    }
    if (!unloaded.empty()) {
        if (!dataSource.gitModule())
            return std::nullopt;
        auto read = getRevisionHeaders(*dataSource.gitModule(), unloaded, commitStore);
        if (!read) {
            TARN_LOG_WARNING("Cannot read the headers of the selected commits: {}",
                             read.error().description());
            return std::nullopt;
        }
        auto next = read->begin();
        for (auto& header : headers) {
            if (!header && next != read->end())
                header = *next++;
        }
    }
    std::vector<Revision> revisions;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!headers[i])
            return std::nullopt;
        const OidHandle handle = graph->oidHandle(rows[i]);
        revisions.emplace_back(commitStore.sha(handle), handle, std::move(*headers[i]));
    }
    return revisions;
}

RevisionTableKeys::RevisionTableKeys(const RepositoryModelState& model, Hooks hooks)
    : model_(model)
    , hooks_(std::move(hooks)) {}

bool RevisionTableKeys::handleKeyDown(const QKeyEvent& event) {
    // The Edit menu's Find serves a focused text; in the list the same key opens the list's search.
    if (event.matches(QKeySequence::Find)) {
        if (hooks_.showFindPanel)
            hooks_.showFindPanel();
        return true;
    }
    if (event.key() == Qt::Key_Home || event.key() == Qt::Key_End) {
        // The table's own Home and End move along the row's cells; in the list they go to its ends.
        const int64_t count = model_.revisionsDataSource_->rowCount();
        if (count == 0)
            return true;
        const int64_t target = event.key() == Qt::Key_Home ? 0 : count - 1;
        std::vector<int64_t> rows{target};
        if (event.modifiers() & Qt::ShiftModifier) {
            // The rows from the current one to the end, the end first so that it is the one shown.
            const int64_t from = std::clamp<int64_t>(hooks_.currentRow().value_or(target), 0, count - 1);
            const int64_t step = from < target ? -1 : 1;
            for (int64_t row = target + step; row != from + step; row += step)
                rows.push_back(row);
        }
        hooks_.selectRows(rows);
        return true;
    }
    const std::vector<int64_t> rows = hooks_.selectedRows();
    switch (event.key()) {
    case Qt::Key_C: {
        if (!(event.modifiers() & Qt::ControlModifier) || !model_.commitStore_)
            return false;
        if (const auto revisions =
                selectedRevisions(*model_.revisionsDataSource_, rows, *model_.commitStore_)) {
            if (event.modifiers() & Qt::AltModifier)
                hooks_.copyRevisionInfo(*revisions);
            else
                hooks_.copyRevisionSha(*revisions);
        }
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        hooks_.deleteRevisionRows(rows);
        return true;
    case Qt::Key_Left:
        if (rows.empty())
            return false;
        hooks_.collapseRevisionRow(rows.front());
        return true;
    case Qt::Key_Right:
        if (rows.empty())
            return false;
        hooks_.expandRevisionRow(rows.front());
        return true;
    case Qt::Key_Space:
        hooks_.toggleRevisionPopup(rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        hooks_.openRevisionsInWindow(rows);
        return true;
    default:
        return false;
    }
}

void RevisionTableKeys::handleDoubleClick(int row) {
    RevisionsDataSource& dataSource = *model_.revisionsDataSource_;
    if (row < 0 || row >= dataSource.rowCount() || !model_.commitStore_)
        return;
    dataSource.ensureRevisionLoaded(row);
    if (row >= dataSource.decoratedCount())
        return;
    const DecoratedRevision decorated = dataSource.decoratedRevision(row);
    if (!decorated.revisionHeader())
        return;
    const auto& graph = decorated.revisionVisualGraph();
    if (graph->isStash(row)) {
        const auto& stashes = *graph->stashes();
        if (const auto index = stashes.itemIndex(graph->visibleItems()[static_cast<size_t>(row)]))
            hooks_.applyStash(*stashes.items()[*index]);
        return;
    }
    for (const DecoratedReference& label : decorated.references()) {
        if (dynamic_cast<const Branch*>(label.reference.get())) {
            hooks_.checkoutBranch(*label.reference);
            return;
        }
    }
    if (const auto revision = decorated.makeRevision(*model_.commitStore_))
        hooks_.checkoutRevision(*revision);
}
