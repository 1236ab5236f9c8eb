#pragma once

// The sheets that check a branch out into a new linked worktree: a local branch as it is, or a remote
// branch through the local branch that tracks it or else a new tracking branch. They propose a folder in
// "<tree>-worktrees" beside the main working tree (shown relative to the home folder), take a typed path
// trimmed with "~" expanded and a relative one from the repository's working tree, refuse a branch that
// some worktree has checked out already, and after creating the worktree copy the current worktree's
// settings without the draft, update its submodules and hand its path to openWorktree. Main thread,
// except the job.

#include <functional>
#include <memory>
#include <optional>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryWorktrees.h"

class CheckoutBranchAsWorktreeController : public TarnSheetController {
    Q_OBJECT
public:
    CheckoutBranchAsWorktreeController(std::shared_ptr<const GitModule> gitModule,
                                       std::shared_ptr<const RepositoryWorktrees> worktrees,
                                       std::shared_ptr<const LocalBranch> branch,
                                       SubmodulesToUpdate submodulesToUpdate);

    QPointer<GitPointView> gitPointView;
    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> selectParentDirectoryButton;

    // Called on the main thread with the new worktree's path once it is ready, before the sheet ends.
    std::function<void(const QString& path)> openWorktree;
    // Whether the current worktree's settings are copied to the new one.
    bool copyWorktreeSettings = true;
    // The home folder the path field is shown and read against.
    QString homeFolder;

    const QString& worktreesContainer() const { return worktreesContainer_; }
    // The field's text resolved to an absolute path; empty for a blank field.
    QString worktreePath() const;
    // Makes container the folder proposals go into, and shows the proposal.
    void setWorktreesContainer(const QString& container);

    bool isValid() override;
    void submit() override;

protected:
    // A remote branch's sheet: checks out localBranch when it tracks remoteBranch, else a new branch.
    CheckoutBranchAsWorktreeController(std::shared_ptr<const GitModule> gitModule,
                                       std::shared_ptr<const RepositoryWorktrees> worktrees,
                                       std::shared_ptr<const RemoteBranch> remoteBranch,
                                       std::shared_ptr<const LocalBranch> localBranch,
                                       SubmodulesToUpdate submodulesToUpdate);

    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void selectParentDirectory();
    // The branch name the folder and the check use.
    QString checkName() const;

    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RepositoryWorktrees> worktrees_;
    std::shared_ptr<const LocalBranch> branch_;
    std::shared_ptr<const RemoteBranch> remoteBranch_;
    SubmodulesToUpdate submodulesToUpdate_;
    QString worktreesContainer_;
};

class CheckoutRemoteBranchAsWorktreeController : public CheckoutBranchAsWorktreeController {
    Q_OBJECT
public:
    CheckoutRemoteBranchAsWorktreeController(std::shared_ptr<const GitModule> gitModule,
                                             std::shared_ptr<const RepositoryWorktrees> worktrees,
                                             std::shared_ptr<const RemoteBranch> remoteBranch,
                                             std::shared_ptr<const LocalBranch> localBranch,
                                             SubmodulesToUpdate submodulesToUpdate)
        : CheckoutBranchAsWorktreeController(std::move(gitModule), std::move(worktrees),
                                             std::move(remoteBranch), std::move(localBranch),
                                             std::move(submodulesToUpdate)) {}
};
