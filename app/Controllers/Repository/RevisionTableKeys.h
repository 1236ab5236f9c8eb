#pragma once

// What keys and a double click do in a repository tab's commit list. Ctrl-C copies the selected commits'
// ids (with Alt their short ids and messages); Ctrl-F opens the list's search bar; Home and End select the
// first and the last commit of the list (with Shift, every row from the current one there); Delete, Left,
// Right, Space and Return run the row actions; a double click on a stash row applies the stash, on a
// commit row checks out its first branch, else the commit itself. Owned by the tab's controller; reads the
// commit list and the commit store of the tab's model and runs the tab's row actions through hooks. Main
// thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Controllers/Repository/RepositoryControllerState.h"

class CommitStore;
class QKeyEvent;
class Reference;
class Revision;
class RevisionsDataSource;
class StashRevision;

class RevisionTableKeys {
public:
    struct Hooks {
        // The selected rows, ascending.
        std::function<std::vector<int64_t>()> selectedRows;
        // The row of the table's current cell, where a keyboard selection starts; none without one.
        std::function<std::optional<int64_t>()> currentRow;
        // Selects exactly rows, scrolling the first of them into view and making it the current row.
        std::function<void(const std::vector<int64_t>&)> selectRows;
        std::function<void(const std::vector<Revision>&)> copyRevisionSha;
        std::function<void(const std::vector<Revision>&)> copyRevisionInfo;
        std::function<void(const std::vector<int64_t>&)> deleteRevisionRows;
        std::function<void(int64_t)> collapseRevisionRow;
        std::function<void(int64_t)> expandRevisionRow;
        std::function<void(const std::vector<int64_t>&)> toggleRevisionPopup;
        std::function<void(const std::vector<int64_t>&)> openRevisionsInWindow;
        std::function<void(const StashRevision&)> applyStash;
        std::function<void(const Reference&)> checkoutBranch;
        std::function<void(const Revision&)> checkoutRevision;
        // The tab's Find: the commit list's context search bar.
        std::function<void()> showFindPanel;
    };

    RevisionTableKeys(const RepositoryModelState& model, Hooks hooks);

    // The rows' commits with their headers. A header the list has not loaded yet (a page never drawn, or
    // one dropped since) is read here, so that a copy or a patch never leaves out a commit's subject; none
    // when a header cannot be read.
    static std::optional<std::vector<Revision>> selectedRevisions(RevisionsDataSource& dataSource,
                                                                  const std::vector<int64_t>& rows,
                                                                  const CommitStore& commitStore);

    // False for every key that is not one of the above, which the table handles.
    bool handleKeyDown(const QKeyEvent& event);
    void handleDoubleClick(int row);

private:
    const RepositoryModelState& model_;
    Hooks hooks_;
};
