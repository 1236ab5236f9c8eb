#pragma once

// The stash and snapshot sheets: create a stash (message, stage new files), stash some files, apply a
// stash (optionally deleting it), delete stashes, and save a snapshot (renaming a stash has a sheet file of
// its own beside these). Each reads its input and runs its git steps (StashOperations) as the sheet's job
// (runSheetJob), which ends it with the outcome. Their choices are remembered in the user defaults they are
// given. Main thread, except the jobs.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSet>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Stashes/StashSheetSupport.h"
#include "Controls/GitPointView.h"
#include "Controls/GitPointsView.h"
#include "Controls/ImageView.h"
#include "Models/GitModule.h"

class UserDefaults;

// The create-stash sheet: "Save Stash" stashes every local change.
class CreateStashController : public TarnSheetController {
    Q_OBJECT
public:
    CreateStashController(std::shared_ptr<const GitModule> gitModule, UserDefaults* defaults = nullptr);

    QPointer<QLineEdit> stashMessageTextField;
    QPointer<QCheckBox> stageNewFilesCheckbox;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    UserDefaults* defaults_;
};

// The partial-stash sheet: one row per changed path with a check box; "Stash" stashes the ticked files.
// Submit is disabled while no row is ticked, so that an empty choice never stashes everything.
class CreatePartialStashController : public TarnSheetController {
    Q_OBJECT
public:
    CreatePartialStashController(std::shared_ptr<const GitModule> gitModule,
                                 const StashSheetSupport::Files& selectedFiles,
                                 const StashSheetSupport::Files& changedFiles);

    QPointer<QListWidget> tableView;
    QPointer<QLineEdit> stashMessageTextField;

    const StashSheetSupport::Files& allChangedFiles() const { return allChangedFiles_; }
    // The ticked rows' files, in row order.
    StashSheetSupport::Files tickedFiles() const;
    bool isValid() override;
    void submit() override;

protected:
    // Also off while the sheet's own operation runs.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    StashSheetSupport::Files allChangedFiles_;
    QSet<QString> preselectedFiles_;
    std::shared_ptr<const GitModule> gitModule_;
};

// The apply-stash sheet: "Apply" applies the stash, or pops it when "Delete stash after applying" is on.
class ApplyStashController : public TarnSheetController {
    Q_OBJECT
public:
    ApplyStashController(std::shared_ptr<const GitModule> gitModule,
                         std::shared_ptr<const StashRevision> stash, UserDefaults* defaults = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> deleteAfterApplyCheckbox;
    QPointer<ImageView> deleteAfterApplyWarningIcon;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const StashRevision> stash_;
    UserDefaults* defaults_;
};

// The delete-stashes sheet, for one stash or several (dropped highest index first).
class RemoveStashController : public TarnSheetController {
    Q_OBJECT
public:
    RemoveStashController(std::shared_ptr<const GitModule> gitModule, StashSheetSupport::Stashes stashes);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QLabel> stashLabel;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPoints;
    // The height of the badge or list area: 27 for one stash, 82 for several.
    int listHeight() const { return listHeight_; }

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    StashSheetSupport::Stashes stashes_;
    int listHeight_ = 27;
};

// The save-snapshot sheet. branchName gives, at Submit, the name a snapshot without a message is named
// after. A working tree without changes keeps the sheet open with "No local changes to save".
class SaveSnapshotController : public TarnSheetController {
    Q_OBJECT
public:
    SaveSnapshotController(std::shared_ptr<const GitModule> gitModule, std::function<QString()> branchName,
                           UserDefaults* defaults = nullptr);

    QPointer<QLineEdit> stashMessageTextField;
    QPointer<QCheckBox> stageNewFilesCheckbox;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::function<QString()> branchName_;
    UserDefaults* defaults_;
};
