#pragma once

// The sheets that create and delete a linked worktree and add a submodule. Each checks its input as it is
// typed and on Submit runs its git steps (WorktreeOperations) as the sheet's job (runSheetJob), which ends
// it with the outcome. Main thread, except the jobs.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Worktree.h"

// The create-worktree sheet: a new branch from the chosen local branch (or HEAD), checked out in a folder
// proposed inside the worktrees' container from the branch name.
class CreateWorktreeController : public TarnSheetController {
    Q_OBJECT
public:
    CreateWorktreeController(std::shared_ptr<const GitModule> gitModule,
                             std::shared_ptr<const LocalBranch> startBranch,
                             std::shared_ptr<const RepositoryWorktrees> worktrees,
                             std::vector<std::shared_ptr<const LocalBranch>> localBranches,
                             std::shared_ptr<CommitStore> commitStore, std::optional<OidHandle> headOidHandle,
                             SubmodulesToUpdate submodulesToUpdate, QString worktreesContainer);

    QPointer<QComboBox> branchesPopUpButton;
    QPointer<AutoCompleteTextField> branchNameTextField;
    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> selectParentDirectoryButton;
    // Called on the main thread with the new worktree's path once it is ready, before the sheet ends.
    std::function<void(const QString& path)> openWorktree;
    // The home folder the path field is shown and read against.
    QString homeFolder;

    // The path field's text trimmed, "~" expanded, as an absolute path.
    QString path() const;
    void setWorktreesContainer(const QString& container);
    void updatePath();
    bool isValid() override;
    void submit() override;

protected:
    // Also off while the sheet's own operation runs.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const LocalBranch> startBranch_;
    std::shared_ptr<const RepositoryWorktrees> worktrees_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::shared_ptr<CommitStore> commitStore_;
    std::optional<OidHandle> headOidHandle_;
    SubmodulesToUpdate submodulesToUpdate_;
    QString worktreesContainer_;
};

// The delete-worktree sheet: removes one linked worktree with force (its local changes are lost); its
// branch stays.
class RemoveWorktreeController : public TarnSheetController {
    Q_OBJECT
public:
    RemoveWorktreeController(std::shared_ptr<const GitModule> gitModule, Worktree worktree);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    const Worktree& worktree() const { return worktree_; }

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    Worktree worktree_;
};

// The add-submodule sheet: the URL and the folder below the repository's root; the folder follows the
// repository name read from the URL. Submit needs both (trimmed); git gets them as typed.
class AddSubmoduleController : public TarnSheetController {
    Q_OBJECT
public:
    // clipboardText prefills an empty URL field when a repository name can be read from it.
    AddSubmoduleController(std::shared_ptr<const GitModule> gitModule, QString clipboardText = QString());

    QPointer<QLineEdit> repositoryUrlTextField;
    QPointer<QLineEdit> folderPathTextField;
    QPointer<QLabel> finalPathHintTextField;
    QPointer<QCheckBox> updateSubmoduleCheckbox;

    bool isValid() override;
    void submit() override;

protected:
    // Also off while the sheet's own operation runs.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void urlChanged();
    void updateFinalPathHint();

    std::shared_ptr<const GitModule> gitModule_;
    QString clipboardText_;
};
