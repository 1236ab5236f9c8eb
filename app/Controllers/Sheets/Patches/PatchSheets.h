#pragma once

// The save-as-patch sheet (one commit, a range of commits or a stash into a patch file, after a save panel)
// and the apply-patch sheet (a patch file or clipboard text, into the working tree or, for a patch with
// commit headers when asked, as commits). Lists and dry runs are quick reads on the main thread; writing
// and applying run as the sheet's job (runSheetJob; the apply through PatchOperations). Main thread, except
// the jobs.

#include <functional>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointsView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Operations/PatchOperations.h"
#include "Models/GitModule.h"
#include "Models/Revision.h"

class UserDefaults;

class SaveAsPatchController : public TarnSheetController {
    Q_OBJECT
public:
    SaveAsPatchController(std::shared_ptr<const GitModule> gitModule,
                          std::shared_ptr<CommitStore> commitStore,
                          std::shared_ptr<const Revision> dstRevision, std::optional<Sha> src,
                          UserDefaults* defaults = nullptr);

    QPointer<QLabel> revisionsLabel;
    QPointer<GitPointsView> gitPointsView;
    // Asks where to save, starting at the proposed path; none when the user cancels. A save panel by
    // default.
    std::function<std::optional<QString>(const QString& proposedPath)> chooseFile;

    const std::vector<std::shared_ptr<const Revision>>& revisions() const { return revisions_; }
    int listHeight() const { return listHeight_; }
    QString suggestedFileName() const;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const Revision> dstRevision_;
    std::optional<Sha> src_;
    UserDefaults* defaults_;
    std::vector<std::shared_ptr<const Revision>> revisions_;
    int listHeight_ = 0;
};

class ApplyPatchController : public TarnSheetController {
    Q_OBJECT
public:
    // A patch file.
    ApplyPatchController(std::shared_ptr<const GitModule> gitModule, QString patchPath,
                         std::optional<QString> signingKey, UserDefaults* defaults = nullptr);
    // Clipboard text.
    ApplyPatchController(std::shared_ptr<const GitModule> gitModule, QByteArray patchText,
                         std::optional<QString> signingKey);

    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> selectPatchFileButton;
    QPointer<QCheckBox> createCommitsCheckbox;
    QPointer<QWidget> createCommitCheckboxView;
    QPointer<QWidget> locationView;
    QPointer<QWidget> stackView;

    bool patchContainsCommitHeader() const { return patchContainsCommitHeader_; }
    bool isClipboardMode() const { return patchText_.has_value(); }
    // The dry run; its outcome in the status area.
    void checkPatch();
    // After an edit of the path field (or a file chosen).
    void pathChanged();
    bool isValid() override;
    void submit() override;

protected:
    // Also off while the sheet's own operation runs.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    PatchOperations::PatchSource source() const;

    std::shared_ptr<const GitModule> gitModule_;
    std::optional<QString> patchPath_;
    std::optional<QByteArray> patchText_;
    std::optional<QString> signingKey_;
    UserDefaults* defaults_ = nullptr;
    bool patchContainsCommitHeader_ = false;
};
