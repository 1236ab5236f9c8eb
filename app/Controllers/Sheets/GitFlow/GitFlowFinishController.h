#pragma once

// The sheets that finish a git-flow feature, release or hotfix: the local branches of that kind (their
// names begin with the configured prefix, compared exactly), with the branch the sheet was opened for
// preselected, and the options of the kind: for a feature delete, rebase and no fast-forward (remembered
// in "gitFlowFinishFeatureDeleteBranches", "gitFlowFinishFeatureRebase" and
// "gitFlowFinishFeatureNoFastForward", stored when Finish is pressed); for a release delete, back-merge
// into the development branch and the tag message; for a hotfix delete and the tag message. The settings
// are read afresh from the repository's configuration file each time the list is reloaded (when the sheet
// opens and when its tab is refreshed). Finish runs the finish as the job "Finish Git Flow Feature
// '<name>'" (Release, Hotfix) with the name without its prefix; the sheet ends with the outcome. In the
// hotfix sheet Control-Return finishes from the tag message too. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

#include "Controllers/SheetFramework/GitOperationSheetController.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
#include "Models/GitFlowSettings.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class UserDefaults;

class GitFlowFinishController : public GitOperationSheetController {
    Q_OBJECT
public:
    GitFlowFinishController(GitFlowBranchKind kind, std::shared_ptr<const GitModule> gitModule,
                            std::shared_ptr<const RepositoryReferences> references, QString branch);

    const GitFlowBranchKind kind;
    // Where the feature options are remembered; the application's store when none.
    UserDefaults* defaults = nullptr;
    std::optional<GitFlowSettings> gitflow;
    int selectedIndex = 0;
    std::vector<std::shared_ptr<const LocalBranch>> branches;

    QPointer<QComboBox> gitflowBranchesPopUpButton;
    QPointer<QCheckBox> deleteBranchesCheckbox;
    QPointer<QCheckBox> rebaseCheckbox;               // feature only
    QPointer<QCheckBox> noFastForwardCheckbox;        // feature only
    QPointer<QCheckBox> backMergeIntoDevelopCheckbox; // release only
    QPointer<QPlainTextEdit> messageTextView;         // release and hotfix

    // The branch name without the kind's prefix.
    QString flowName(const QString& branchName) const;

    void refreshContent(bool force) override;
    void submit() override;

protected:
    bool submitsOnControlReturn() const override { return kind == GitFlowBranchKind::hotfix; }
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RepositoryReferences> references_;
    QString branch_;
};
