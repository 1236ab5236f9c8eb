#pragma once

// The create-branch sheet: makes a new local branch at a start point (a commit, a branch or a tag) and,
// when its check box is on, checks it out, all in one job of the tab (BranchSwitchOperations::createBranch)
// whose steps show in the status line. The name is checked as the user types (the reference name rules,
// then the local branches without regard to case), rewritten by the reference formatter, and completed
// with the folders that existing branch names use. The sheet remembers the check box, the local-changes
// choice, the folder of the last new branch (per repository) and, after a failure, the typed name (for
// the whole process). Set the fields, then present it. Main thread.

#include <memory>
#include <optional>

#include <QCheckBox>
#include <QPointer>

#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Controls/AutoCompleteTextField.h"
#include "Models/GitPoint.h"
#include "Models/Sha.h"

class TabContext;

class CreateBranchWindowController : public CheckoutSheetController {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 586;
    static constexpr int heightWithLocalChanges = 259;
    static constexpr int heightWithoutLocalChanges = 191;

    // Set before the sheet is shown, with the fields of the base.
    std::weak_ptr<TabContext> repositoryController;
    std::shared_ptr<const GitPoint> gitPoint;
    Sha gitPointSha;

    // The name a failed creation left for the next sheet of the process; cleared by a success.
    static std::optional<QString>& unsubmittedBranchName();

    // Outlets, none before the window has loaded.
    QPointer<AutoCompleteTextField> branchNameTextField;
    QPointer<QCheckBox> checkoutCheckbox;

    void submit() override;
    void checkoutCheckboxChanged();
    void updateLocalChangesOptions();
    void updateSubmitButtonTitle();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
