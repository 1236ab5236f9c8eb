#pragma once

// The sheet that adds ignore patterns to the working tree's ".gitignore": the user types patterns, one a
// line, and sees which tracked and untracked files they catch (a quick read on the main thread, run 0.2
// seconds after the last edit). Submit escapes every "#", then a job of the tab takes caught tracked files
// out of the index (they stay on disk) and appends the text. Main thread, except the job.

#include <memory>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/PlaceHolderTextView.h"
#include "Models/GitModule.h"

namespace IgnorePatternText {

// "1 file matches" for one file, else the count followed by " files match".
QString matchesLabel(qsizetype count);
// The typed text as it is appended: every "#" written as "\#", so that no line turns into a comment.
QString escaped(const QString& text);
// The non-empty lines of the text.
QStringList patterns(const QString& text);

} // namespace IgnorePatternText

class AddGitIgnorePatternController : public TarnSheetController {
    Q_OBJECT
public:
    AddGitIgnorePatternController(std::shared_ptr<const GitModule> gitModule, QString initialPattern);

    QPointer<PlaceHolderTextView> patternTextView;
    QPointer<PlaceHolderTextView> previewTextView;
    QPointer<QLabel> matchesLabel;

    // Whether the text holds more than white space and no operation of the sheet runs.
    bool canSubmit() override;
    // With keepingInput false the suggested pattern replaces the text; then the preview is read again.
    void reload(bool keepingInput);
    void updatePreview();
    // The preview waiting for typing to pause.
    bool isPreviewPending() const { return timer_.isActive(); }
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void textDidChange();

    QTimer timer_;
    std::shared_ptr<const GitModule> gitModule_;
    QString initialPattern_;
};
