#pragma once

// The sheet that finishes a lean branch by merging it into the local main (LeanBranchingFinish.h). It
// checks once, when it opens, that the branch is in step with its upstream and with the main branch and
// keeps Submit off otherwise; on submit it runs the finish as one job of the tab, whose texts go to the
// status line and whose outcome ends the sheet (runSheetJob). Main thread.

#include <memory>

#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/LeanBranching/LeanBranchingFinishRun.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class LeanBranchingFinishController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    // The snapshot's references when the sheet was opened.
    std::shared_ptr<const RepositoryReferences> repositoryReferences;
    std::shared_ptr<CommitStore> commitStore;
    std::optional<QString> configuredMainBranch;
    bool noFastForward = false;
    std::optional<QString> signingKey;
    SubmodulesToUpdate submodulesToUpdate;

    QPointer<GitPointView> currentBranchGitPointView;
    QPointer<GitPointView> mainBranchGitPointView;

    bool isValid() override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    FinishBranches branches() const;
};
