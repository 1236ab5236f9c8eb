#pragma once

// The pull sheet: pulls one remote branch into the checked-out branch, by merge or by rebase, optionally
// stashing the local changes first and reapplying them after a clean pull. It lists the remotes (and "Add
// Remote…") and the chosen remote's branches, shows the branch that receives the pull, and warns on a
// detached HEAD. Submit remembers both check boxes, hands the pull to the tab as its job and closes the
// sheet at once (endSheetWithTabJob); the job reports for itself (PullJobs). A tab without a job queue
// keeps the sheet up, its status line saying why. The choices are PullSheetModel's. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Remotes/PullJobs.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class GitPointView;
class TabContext;
class UserDefaults;

class PullWindowController : public TarnSheetController {
    Q_OBJECT
public:
    PullWindowController(std::weak_ptr<TabContext> repositoryController,
                         std::shared_ptr<const RemoteBranch> remoteBranchToSelect = nullptr,
                         UserDefaults* defaults = nullptr);

    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QComboBox> branchesPopUpButton;
    QPointer<GitPointView> destinationGitPointView;
    QPointer<QCheckBox> rebaseCheckBox;
    QPointer<QCheckBox> stashAndReapplyCheckBox;

    std::vector<Remote> remotes;
    std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches;
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches;
    std::shared_ptr<const LocalBranch> activeLocalBranch;
    std::shared_ptr<const RemoteBranch> upstreamOfActiveBranch;

    // Reads the repository afresh and fills both pop-ups; the first load also restores the check boxes.
    void reload(bool keepingInput);
    // Refills the branch pop-up for the selected remote and preselects a branch.
    void updateBranches();
    void showAddRemoteSheet();

    bool isValid() override;
    void submit() override;

    // The pull that Submit schedules for the current choices; none while they are incomplete.
    std::optional<PullRequest> request() const;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::weak_ptr<TabContext> repositoryController_;
    const std::shared_ptr<const RemoteBranch> remoteBranchToSelect_;
    UserDefaults& defaults_;
};
