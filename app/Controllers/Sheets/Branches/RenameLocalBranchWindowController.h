#pragma once

// The rename-branch sheet: renames one local branch and, when its upstream is a remote branch of the same
// short name and the check box is on, that remote branch too (deleting the old name only while it still
// points where the sheet saw it) and the branch's upstream. Pins and filter entries follow the renamed
// branches after a full success only. The name is checked as the user types. Main thread, except the job.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryReferences.h"

class TabContext;

class RenameLocalBranchWindowController : public TarnSheetController {
    Q_OBJECT
public:
    RenameLocalBranchWindowController(std::weak_ptr<TabContext> repositoryController,
                                      std::shared_ptr<const RepositoryReferences> repositoryReferences,
                                      std::shared_ptr<const GitModule> gitModule,
                                      std::shared_ptr<const LocalBranch> branch,
                                      std::optional<QString> newName = std::nullopt);

    QPointer<AutoCompleteTextField> newBranchNameTextField;
    QPointer<QCheckBox> renameRemoteBranchCheckbox;

    // The upstream offered for renaming; set when the window loads.
    const std::shared_ptr<const RemoteBranch>& remoteBranch() const { return remoteBranch_; }

    bool isValid() override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const RepositoryReferences> repositoryReferences_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const LocalBranch> branch_;
    std::optional<QString> newName_;
    std::shared_ptr<const RemoteBranch> remoteBranch_;
    QString remoteBranchId_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches_;
};
