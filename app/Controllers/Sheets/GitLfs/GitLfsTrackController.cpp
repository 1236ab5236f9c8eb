#include "Controllers/Sheets/GitLfs/GitLfsTrackController.h"

#include <QVBoxLayout>

#include "Controllers/Sheets/BranchSheetLayout.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/GitLfs/GetFilesMatchingPatternsGitCommand.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/BackgroundWork.h"
#include "Platform/MainThread.h"

namespace {

const Job::Flags kUserJobFlags{Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent};

} // namespace

GitLfsTrackController::GitLfsTrackController(std::shared_ptr<const GitModule> gitModule,
                                             QString initialPattern)
    : gitModule_(std::move(gitModule))
    , initialPattern_(std::move(initialPattern)) {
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
    return patternTextView ? patternTextView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                           : QStringList();
}

void GitLfsTrackController::refresh(bool isUpdate) {
    if (!isUpdate && patternTextView) {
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
    timer_.stop();
    if (!previewTextView || !matchesLabel)
        return;
    const QStringList typed = patterns();
    const uint64_t generation = ++previewGeneration_;
    const auto show = [this](const GitResult<QStringList>& files) {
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
    runInBackground<GitResult<QStringList>>(
        this,
        [module = gitModule_, typed] { return GetFilesMatchingPatternsGitCommand::execute(*module, typed); },
        [this, generation, show](GitResult<QStringList> files) {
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
    trackJob_.reset();
    const QStringList typed = patterns();
    if (typed.isEmpty() || isOperationInProgress || !gitModule_)
        return;
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue) {
        setStatus(SheetStatus::warning, QStringLiteral("The repository cannot run operations now"));
        return;
    }
    timer_.stop();
    setSubviewsEnabled(contentView(), false);
    patternTextView->setEnabled(false);
    setStatus(SheetStatus::inProgress, QStringLiteral("Tracking\u2026"));
    QPointer<GitLfsTrackController> self(this);
    trackJob_ = Job::create(
        QStringLiteral("LFS Track"), kUserJobFlags, [self, module = gitModule_, typed](JobMonitor&) {
            GitResult<> result = LfsTrackGitCommand::execute(*module, typed);
            runOnMain([self, result = std::move(result)] {
                if (!self)
                    return;
                self->setStatus(SheetStatus::idle);
                self->endSheet(result ? TarnSheetResult::success() : TarnSheetResult::error(result.error()));
            });
        });
    queue->schedule(trackJob_);
}
