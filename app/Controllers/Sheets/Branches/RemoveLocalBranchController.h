#pragma once

// The delete-branches sheet: deletes one or several local branches and, when asked, the remote branches
// they track and, for a single branch, the worktree it is checked out in. When the branches hold commits
// that are on no other branch (nor on an upstream that stays), the sheet says how many and Delete waits
// for the box that agrees to lose them; only then is the deletion forced. The R key toggles the remote box
// and the W key the worktree box. Pins and filter entries of what was deleted are dropped after a full
// success only. Main thread, except the job.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/Worktree.h"

class TabContext;

class RemoveLocalBranchController : public TarnSheetController {
    Q_OBJECT
public:
    RemoveLocalBranchController(std::weak_ptr<TabContext> repositoryController,
                                std::shared_ptr<const GitModule> gitModule,
                                std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete,
                                std::shared_ptr<const RepositoryReferences> references,
                                std::shared_ptr<const RepositoryRemotes> remotes,
                                std::optional<Worktree> worktreeToRemove);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<GitPointView> gitPointView;
    QPointer<QListWidget> tableView;
    QPointer<QCheckBox> deleteRemoteCheckbox;
    QPointer<QLabel> deleteRemoteWarningIcon;
    QPointer<QLabel> deleteRemoteCheckboxUpstream;
    // The hosting icon of the upstream's remote, beside its name.
    QPointer<QLabel> deleteRemoteCheckboxUpstreamIcon;
    QPointer<QWidget> deleteWorktreeContainer;
    QPointer<QCheckBox> deleteWorktreeCheckbox;
    QPointer<QLabel> deleteWorktreeWarningIcon;
    QPointer<QLabel> deleteWorktreeCheckboxWorktree;
    // "Also delete 3 commits that are on no other branch": shown while the deletion would lose commits.
    QPointer<QCheckBox> deleteLostCommitsCheckbox;
    QPointer<QLabel> deleteLostCommitsWarningIcon;

    // The worktree chosen for deletion; set on submit, read by the opener.
    std::optional<Worktree> removedWorktree;

    // "Delete '<name>'" for one branch, "Delete <N> branches" for several.
    QString jobName() const;
    // The commits the deletion would lose with the remote box as it is; none when they could not be
    // counted (the job counts again and refuses to lose any then).
    std::optional<int> lostCommits() const;
    // The rows of the list: each branch, with an arrow, its upstream and its remote's hosting icon while the
    // remote box is on.
    void reloadTable();
    // The hosting icon of the remote that upstream belongs to; none for a remote not listed.
    QIcon upstreamRemoteIcon(const RemoteBranch& upstream) const;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkboxChanged();
    // Shows the lost commits' box for the current count and enables Delete once the loss is agreed to.
    void updateLostCommits();
    BranchReferenceOperations::DeleteBranchesRequest request() const;

    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete_;
    std::shared_ptr<const RepositoryReferences> references_;
    std::shared_ptr<const RepositoryRemotes> remotes_;
    std::optional<Worktree> worktreeToRemove_;
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches_;
    // The counts read when the sheet loaded, without and with the upstreams deleted too.
    std::optional<int> lostKeepingUpstreams_;
    std::optional<int> lostWithUpstreams_;
    std::optional<int> shownLostCount_;
};
