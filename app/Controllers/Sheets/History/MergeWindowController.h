#pragma once

// The merge sheet: merges one reference (a local or remote branch or a tag) into a local branch. It shows
// both, says at once whether the merge will conflict, offers the merge types (the last one used is
// remembered as "mergeType"), and runs the merge as one job of the tab (HistoryOperations::merge: the
// destination is checked out first when it is not the current branch), whose steps show in the status
// line; the job ends the sheet. A source the destination holds already is
// said to be up to date, with no merge offered. Its controls are disabled from submit on, so that one sheet
// merges once. Set the fields, then present it. Main thread.

#include <memory>
#include <optional>

#include <QComboBox>
#include <QPointer>

#include "Controllers/SheetFramework/LocalChangesSheetJob.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"

class UserDefaults;

class MergeWindowController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> destination;
    // A reference or a commit.
    std::shared_ptr<const GitPoint> source;
    SubmodulesToUpdate submodulesToUpdate;
    std::optional<QString> signingKey;
    // Where "mergeType" is kept; the application's store when none.
    UserDefaults* defaults = nullptr;

    QPointer<GitPointView> currentGitPointView;
    QPointer<GitPointView> anotherGitPointView;
    // The merge types at their raw values; item 2 is a separator.
    QPointer<QComboBox> optionsPopUpButton;

    // The type of the submitted merge; none before submit.
    std::optional<MergeType> submittedMergeType() const { return submitted_; }

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    bool isValid() override { return !mergedAlready_; }

private:
    std::optional<MergeType> submitted_;
    // The destination holds the source already: there is nothing to merge.
    bool mergedAlready_ = false;
};
