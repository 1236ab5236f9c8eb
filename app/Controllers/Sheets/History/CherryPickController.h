#pragma once

// The cherry-pick sheet: applies one or more commits onto the current branch, in history order (oldest
// first, whatever order they were chosen in; the presenter orders them). It shows the commits, says at
// once whether the picks will conflict, lets the user choose whether to commit the result and whether to
// append the origin commit's id ("-x", remembered as "cherryPickSheetAppendOriginSha"), and for a single
// merge commit which parent the pick is taken against. Runs as one job of the tab
// (HistoryOperations::cherryPick); the job ends the sheet. Its controls are disabled from submit on. Set
// the fields, then present it. Main thread.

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
#include "Controls/GitPointsView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Revision.h"

class UserDefaults;

class CherryPickController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<CommitStore> commitStore;
    // Oldest first.
    std::vector<std::shared_ptr<const Revision>> revisions;
    // The parents of the first commit, in parent order.
    std::vector<Sha> firstRevisionParents;
    bool isMergeRevision = false;
    SubmodulesToUpdate submodulesToUpdate;
    std::optional<QString> signingKey;
    UserDefaults* defaults = nullptr;

    QPointer<QWidget> gitPointsArea;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    QPointer<QCheckBox> commitChangesCheckbox;
    QPointer<QCheckBox> appendOriginShaCheckbox;
    QPointer<QComboBox> parentPopUpButton;
    QPointer<QLabel> parentCommitLabel;

    // The ids in the order git picks them.
    QList<Sha> shas() const;
    std::optional<int> parentNumber() const;
    void testForConflicts();
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    bool submitted_ = false;
};
