#pragma once

// The checkout-revision sheet: checks out a commit, or a tag's commit, by its id, which leaves HEAD
// detached. It shows the commit or tag, offers the three local-changes choices while tracked files have
// changes (the remembered choice applies also when they are hidden), and runs the switch as one job of the
// tab (BranchSwitchOperations::checkoutRevision) whose steps show in the status line; the job ends the
// sheet with its outcome. Set the fields, then present it. Main thread.

#include <memory>

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/Sha.h"

class CheckoutRevisionController : public CheckoutSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown, with the fields of the base.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const GitPoint> gitPoint;
    Sha gitPointSha;

    // A tag's name, or the first seven digits of the commit's id: the job's and the stash's name for it.
    QString gitPointShortName() const;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
