/*
 * Previews the files matched by the typed patterns and tracks those patterns with Git LFS. An edit
 * reaches updatePreview() through the single-shot timer, while loading and refreshing call it
 * directly. updatePreview() runs the git listing in the background and shows the answer only if
 * its number still equals previewGeneration_. submit() takes the patterns afresh from the text
 * view, not from the last preview, so it need not wait for one.
 */
#include "Controllers/Sheets/GitLfs/GitLfsTrackController.h"

#include <QVBoxLayout>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Git/Commands/GitLfs/GetFilesMatchingPatternsGitCommand.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Jobs/Job.h"
#include "Platform/BackgroundWork.h"

namespace {

const Job::Flags kUserJobFlags{Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent};

} // namespace

GitLfsTrackController::GitLfsTrackController(std::shared_ptr<const GitModule> gitModule,
                                             QString initialPattern)
    : gitModule_(std::move(gitModule))
    , initialPattern_(std::move(initialPattern)) {
    // Single shot, so start() on a running timer begins the 200 ms again: three keystrokes 50 ms
    // apart give one preview, 200 ms after the third.
    timer_.setSingleShot(true);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &GitLfsTrackController::updatePreview);
}

QWidget* GitLfsTrackController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("GitLfsTrackController"), 560);
    messageLabel->setText(QStringLiteral("Track with Git LFS"));
    informativeLabel->setText(QStringLiteral("Files matching these patterns are stored with Git LFS from now "
                                             "on. The patterns are added to .gitattributes."));
    const PatternPreviewRows rows =
        addPatternPreviewRows(frame, QStringLiteral("Patterns, one per line, such as *.psd"));
    patternTextView = rows.patterns;
    matchesLabel = rows.matches;
    previewTextView = rows.preview;
    return frame.window;
}

void GitLfsTrackController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Track"));
    patternTextView->setReadOnly(false);
    refresh(false);
    // Connected after the first fill, so that the initial pattern does not start a second preview.
    connect(patternTextView.data(), &QTextEdit::textChanged, this, &GitLfsTrackController::textDidChange);
}

QStringList GitLfsTrackController::patterns() const {
    // Only lines of zero length are dropped and nothing is trimmed: "*.psd", an empty line and "
    // a" give the two patterns "*.psd" and " a", and a line holding one space counts as a pattern.
    return patternTextView ? patternTextView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                           : QStringList();
}

void GitLfsTrackController::refresh(bool isUpdate) {
    if (!isUpdate && patternTextView) {
        // refreshContent(false) can come here after textChanged is connected. Without the blocker
        // the fill would start the timer and cause a second preview after the direct call below.
        const QSignalBlocker blocker(patternTextView.data());
        patternTextView->setPlainText(initialPattern_);
    }
    updatePreview();
    updateSubmitButton();
}

void GitLfsTrackController::textDidChange() {
    updateSubmitButton();
    // A newer edit restarts the wait: the preview is read once typing pauses.
    timer_.start();
}

void GitLfsTrackController::updatePreview() {
    // A direct call makes a waiting timer needless, as the text is read right here.
    timer_.stop();
    if (!previewTextView || !matchesLabel)
        return;
    const QStringList typed = patterns();
    // Counted up before the check for empty patterns, so that clearing the text also outdates a
    // running read: read 4 is under way, the text is emptied, the count becomes 5, and answer 4 is
    // dropped when it comes.
    const uint64_t generation = ++previewGeneration_;
    const auto show = [this](const GitResult<QStringList>& files) {
        // A failed read blanks the list and the label and shows no error. An empty list that was
        // read well still sets the label, for a count of 0.
        if (!files) {
            previewTextView->clear();
            matchesLabel->clear();
            return;
        }
        previewTextView->setPlainText(files->join(QLatin1Char('\n')));
        matchesLabel->setText(IgnorePatternText::matchesLabel(files->size()));
    };
    if (typed.isEmpty() || !gitModule_) {
        previewReading_ = false;
        show(QStringList());
        return;
    }
    previewReading_ = true;
    // The work gets its own copies of the module pointer and the patterns, because widgets may be
    // read on the main thread only. The answer handler is the part that touches the sheet.
    runInBackground<GitResult<QStringList>>(
        this,
        [module = gitModule_, typed] { return GetFilesMatchingPatternsGitCommand::execute(*module, typed); },
        [this, generation, show](GitResult<QStringList> files) {
            // An overtaken read leaves before previewReading_ is cleared, since the flag by then
            // speaks for the newer read or was already cleared for empty patterns.
            if (generation != previewGeneration_)
                return;
            previewReading_ = false;
            show(files);
        });
}

bool GitLfsTrackController::canSubmit() {
    return !isOperationInProgress && !patterns().isEmpty();
}

void GitLfsTrackController::submit() {
    // Dropped before the checks, so that trackJob() gives none when this submit returns early, and
    // not the job of an earlier one.
    trackJob_.reset();
    const QStringList typed = patterns();
    if (typed.isEmpty() || isOperationInProgress || !gitModule_)
        return;
    timer_.stop();
    // The text view is no control that the sheet's controls include: the patterns stay as they were sent.
    patternTextView->setEnabled(false);
    // The job works on the copy in typed. The restore hook undoes the disabling above, which this
    // class did itself.
    trackJob_ = runSheetJob(*this, gitModule_,
                            {.title = QStringLiteral("LFS Track"),
                             .flags = kUserJobFlags,
                             .restore = [this] { patternTextView->setEnabled(true); }},
                            [module = gitModule_, typed](JobMonitor&, const SheetJobStatus&) {
                                return LfsTrackGitCommand::execute(*module, typed);
                            });
    if (trackJob_)
        setStatus(SheetStatus::inProgress, QStringLiteral("Tracking\u2026"));
}
