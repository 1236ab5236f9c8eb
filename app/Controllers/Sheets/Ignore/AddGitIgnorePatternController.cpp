/*
 * Lets the user edit ignore patterns with a preview of the files they match, then hands the text
 * to a job. Each edit updates the submit button at once but only restarts a timer for the preview,
 * as that asks git for a file list. updatePreview and submit both stop the timer, so a read that
 * is no longer wanted does not follow. While the job is being set up, submit escapes the text and
 * locks the editor.
 */
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"

#include <QVBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Git/Commands/Ignore/IgnoreFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"

namespace IgnorePatternText {

// Zero takes the plural form as well: "0 files match".
QString matchesLabel(qsizetype count) {
    if (count == 1)
        return QStringLiteral("1 file matches");
    return QString::number(count) + QStringLiteral(" files match");
}

QString escaped(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('#'), QStringLiteral("\\#"));
    return result;
}

// Empty lines are dropped, so "*.log", an empty line and "build/" give two patterns. A line that
// holds just spaces is kept as a pattern.
QStringList patterns(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace IgnorePatternText

AddGitIgnorePatternController::AddGitIgnorePatternController(std::shared_ptr<const GitModule> gitModule,
                                                             QString initialPattern)
    : gitModule_(std::move(gitModule))
    , initialPattern_(std::move(initialPattern)) {
    // Single shot, so a pause in typing gives one preview and not a repeating one.
    timer_.setSingleShot(true);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &AddGitIgnorePatternController::updatePreview);
}

QWidget* AddGitIgnorePatternController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("AddGitIgnorePatternController"), 560);
    messageLabel->setText(QStringLiteral("Add to .gitignore"));
    informativeLabel->setText(QStringLiteral("Patterns are appended to the .gitignore file of the working "
                                             "tree; matching tracked files stop being tracked."));
    const PatternPreviewRows rows = addPatternPreviewRows(frame, QStringLiteral("Patterns, one per line"));
    patternTextView = rows.patterns;
    matchesLabel = rows.matches;
    previewTextView = rows.preview;
    return frame.window;
}

void AddGitIgnorePatternController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Add"));
    patternTextView->setReadOnly(false);
    reload(false);
    // Connected after the first fill, so that the suggested pattern does not start a second preview.
    connect(patternTextView.data(), &QTextEdit::textChanged, this,
            &AddGitIgnorePatternController::textDidChange);
}

bool AddGitIgnorePatternController::canSubmit() {
    return !isOperationInProgress && patternTextView && !patternTextView->toPlainText().trimmed().isEmpty();
}

void AddGitIgnorePatternController::reload(bool keepingInput) {
    if (!keepingInput && patternTextView) {
        // Without the blocker, a reload after the text view is connected would start the timer for
        // a second preview, on top of the one read directly below.
        const QSignalBlocker blocker(patternTextView.data());
        patternTextView->setPlainText(initialPattern_);
    }
    updatePreview();
    updateSubmitButton();
}

void AddGitIgnorePatternController::updatePreview() {
    // This read covers the newest text, so a preview still waiting would only repeat it.
    timer_.stop();
    if (!previewTextView || !matchesLabel || !patternTextView)
        return;
    const QStringList patterns = IgnorePatternText::patterns(patternTextView->toPlainText());
    // No pattern would make git list every file as caught.
    const GitResult<QStringList> files = gitModule_ && !patterns.isEmpty()
                                             ? ListFilesGitCommand::execute(*gitModule_, patterns, true)
                                             : GitResult<QStringList>(QStringList());
    // After a failed read both views are emptied, since the files and the count of an earlier text
    // would not fit the current one.
    if (!files) {
        previewTextView->clear();
        matchesLabel->clear();
        return;
    }
    previewTextView->setPlainText(files->join(QLatin1Char('\n')));
    matchesLabel->setText(IgnorePatternText::matchesLabel(files->size()));
}

void AddGitIgnorePatternController::textDidChange() {
    updateSubmitButton();
    // A newer edit drops the pending preview: it runs once typing pauses.
    timer_.start();
}

void AddGitIgnorePatternController::submit() {
    if (!canSubmit() || isOperationInProgress || !gitModule_)
        return;
    // Taken once, on the main thread, as the whole text with its empty lines; the job works on
    // this copy.
    const QString pattern = IgnorePatternText::escaped(patternTextView->toPlainText());
    // Keeps a pending preview from reading the file list while the job is changing the index.
    timer_.stop();
    // The text view is no control that the sheet's controls include: the patterns stay as they were sent.
    patternTextView->setEnabled(false);
    const std::shared_ptr<Job> scheduled =
        runSheetJob(*this, gitModule_,
                    {.title = QStringLiteral("Add files to .gitignore"),
                     .flags = Job::Flags::logged,
                     .restore = [this] { patternTextView->setEnabled(true); }},
                    [module = gitModule_, pattern](JobMonitor& monitor, const SheetJobStatus&) {
                        // The module and the pattern are captured by value, so the job needs
                        // neither the widgets nor the controller.
                        return IgnoreFilesGitCommand::execute(monitor, module, pattern);
                    });
    // The progress text appears only if a job was really scheduled; a null result leaves the
    // status alone.
    if (scheduled)
        setStatus(SheetStatus::inProgress, QStringLiteral("Adding\u2026"));
}
