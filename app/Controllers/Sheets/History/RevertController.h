#pragma once

// The revert sheet: reverts one commit on the current branch. It shows the commit, says at once whether
// the revert will conflict, lets the user choose whether to commit the revert and, for a merge commit,
// which parent is the mainline, and runs it as one job of the tab (HistoryOperations::revert); the job ends
// the sheet. Its controls are disabled from submit on. Set the fields, then present it. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "Controllers/SheetFramework/LocalChangesSheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Revision.h"

class RevertController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<CommitStore> commitStore;
    std::shared_ptr<const Revision> revision;
    // In parent order.
    std::vector<Sha> revisionParents;
    SubmodulesToUpdate submodulesToUpdate;
    std::optional<QString> signingKey;

    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> commitChangesCheckbox;
    QPointer<QComboBox> parentPopUpButton;
    QPointer<QLabel> parentCommitLabel;

    std::optional<int> parentNumber() const;
    void testForConflicts();
    void submit() override;

protected:
    // Not once submitted; with two or more parents, one of them chosen.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    bool submitted_ = false;
};
