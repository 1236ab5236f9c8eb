#pragma once

// The sheet that starts a lean branch: a new branch from the main branch (local or its upstream), made
// without an upstream and checked out, in one job of the tab (BranchSwitchOperations::createBranch through
// the local-changes engine: stash only when git refuses, stash and reapply, leave as stash with Alt, or
// discard). The name is checked as the user types; a failed creation leaves the typed name for the next
// start sheet of the process, a successful one stores the name's folder as the repository's
// "recentNewBranchPrefix". Main thread.

#include <memory>
#include <optional>

#include <QPointer>

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Models/GitModule.h"

class TabContext;

class LeanBranchingStartController : public CheckoutSheetController {
    Q_OBJECT
public:
    // Set before the sheet is shown, with the fields of the base.
    std::weak_ptr<TabContext> repositoryController;
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const Branch> mainBranch;
    std::optional<QString> recentNewBranchPrefix;

    // The name a failed creation left for the next start sheet of the process; cleared by a success.
    static std::optional<QString>& rememberedBranchName();

    QPointer<AutoCompleteTextField> branchNameTextField;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
