#pragma once

// The sheet that starts a lean branch: a new branch from the main branch (local or its upstream), made
// without an upstream and checked out, in one job of the tab (BranchSwitchOperations::createBranch through
// the local-changes engine: stash only when git refuses, stash and reapply, leave as stash with Alt, or
// discard). The name is checked as the user types; a failed creation leaves the typed name for the next
// start sheet of the process, a successful one stores the name's folder as the repository's
// "recentNewBranchPrefix". Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QPointer>

#include "Controllers/Sheets/LocalChangesOptionsView.h"
#include "Controllers/Sheets/LocalChangesSheetJob.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"

class RepositoryControllerInterface;
class UserDefaults;

class LeanBranchingStartController : public TarnSheetController {
    Q_OBJECT
public:
    std::weak_ptr<RepositoryControllerInterface> repositoryController;
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const Branch> mainBranch;
    SubmodulesToUpdate submodulesToUpdate;
    bool workingDirectoryIsDirty = false;
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    std::optional<QString> recentNewBranchPrefix;
    // Where the sheet's choices are kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    // None before the window has loaded.
    std::optional<std::vector<std::shared_ptr<const LocalBranch>>> localBranches;

    // The name a failed creation left for the next start sheet of the process; cleared by a success.
    static std::optional<QString>& rememberedBranchName();

    QPointer<AutoCompleteTextField> branchNameTextField;
    QPointer<GitPointView> gitPointView;
    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    bool isValid() override;
    void submit() override;
    void controlTextDidChange();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetLifetime lifetime_ = makeSheetLifetime();
};
