#pragma once

// Checking out a commit or a tag (a detached checkout) always goes through the checkout-revision sheet.
// showCheckoutRevisionSheet() prepares and presents it for a repository tab; the CheckoutRevision command
// opens it for one commit, the sidebar's double click and the tag menu for a tag. When the sheet ends, an
// error is shown in the tab's error window, and the head, references, status, stashes, submodules and
// worktrees are read again whatever the result.

#include <memory>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitPoint.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

class CheckoutRevisionController;
class TabContext;
class SheetHost;
class TarnSheetController;

// Presents the sheet for gitPoint, which stands for the commit sha, on host (the sheets of the tab's
// window). Nothing without a host, and nothing while the repository is not fully open (no module, commit
// store, status or data). The submodules that the tab updates after a checkout are updated afterwards.
// Returns the sheet when one was presented.
std::shared_ptr<CheckoutRevisionController>
showCheckoutRevisionSheet(TabContext& repositoryController, SheetHost* host,
                          std::shared_ptr<const GitPoint> gitPoint, const Sha& sha);

class CheckoutRevision {
public:
    static CheckoutRevision& shared();

    // Opens the sheet for the commit.
    void execute(TabContext& repositoryController, SheetHost* host,
                 const std::shared_ptr<const Revision>& revision) const;

    // The end of the sheet: an error goes to the tab's error window; then everything is read again.
    static void sheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController);
};
