/*
 * Lets the user edit a stash's message and runs the rename as a sheet job. isValid() decides both
 * when the button is enabled and whether submit() goes ahead. The job first confirms that the
 * stash is still listed and then renames it by commit id. The widgets are used on the main thread
 * only; the job works on copies taken when it starts.
 */
#include "Controllers/Sheets/Stashes/RenameStashController.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Git/Commands/Stashes/RenameStashGitCommand.h"
#include "Git/Commands/Stashes/StashEntryCheck.h"
#include "Models/StashMessage.h"

namespace {

// On the job's thread. The commit id, not the selector, names the stash to copy: it cannot move meanwhile.
StepsResult renameStash(const GitModule& gitModule, const StashRevision& stash, const QString& message,
                        JobMonitor& monitor) {
    // Only the success of the lookup matters here; the name it finds is not used. A stash that is
    // no longer found ends the job before anything is copied or dropped.
    if (const GitResult<QString> found =
            StashEntryCheck::currentReflogName(gitModule, stash.sha(), stash.reflogName());
        !found)
        return gitFailure(found.error());
    return RenameStashGitCommand::execute(gitModule, stash.sha().hexString(), message, &monitor);
}

} // namespace

RenameStashController::RenameStashController(std::shared_ptr<const GitModule> gitModule,
                                             std::shared_ptr<const StashRevision> stash)
    : gitModule_(std::move(gitModule))
    , stash_(std::move(stash)) {}

QWidget* RenameStashController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RenameStashSheet"), 480);
    messageLabel->setText(QStringLiteral("Rename Stash"));
    informativeLabel->setText(QStringLiteral("Give the stash a new message"));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Message:"), frame.window);
    row->addWidget(label);
    newStashNameTextField = new QLineEdit(frame.window);
    label->setBuddy(newStashNameTextField);
    row->addWidget(newStashNameTextField, 1);
    frame.rows->addLayout(row);
    return frame.window;
}

void RenameStashController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Rename"));
    // The field starts with the same text that isValid() compares against, so "Rename" is off
    // until the user changes something.
    if (stash_)
        newStashNameTextField->setText(stashDisplayMessage(stash_->header().message));
    // Connected after the initial text is set, so that change is not signalled; the call below
    // sets the button's first state.
    updateSubmitButtonOn(newStashNameTextField, &QLineEdit::textChanged);
    updateSubmitButton();
}

QString RenameStashController::jobName() const {
    return stash_ ? QStringLiteral("Rename stash '") + stash_->reflogName() + '\'' : QString();
}

bool RenameStashController::isValid() {
    setStatus(SheetStatus::idle);
    const QString text = newStashNameTextField ? newStashNameTextField->text() : QString();
    // Compares with the displayed message, not the raw header, because the displayed one is what
    // the field was filled with. The text is not trimmed, so an added space already counts as a
    // change.
    return stash_ && !text.isEmpty() && text != stashDisplayMessage(stash_->header().message);
}

void RenameStashController::submit() {
    // Guards against a second start while the job runs, and against a missing module or stash,
    // which the job dereferences without a test.
    if (isOperationInProgress || !gitModule_ || !stash_ || !isValid())
        return;
    // The lambda holds its own shared pointers and a copy of the text, so the job's thread never
    // reads the field and both objects live as long as the job needs them.
    runSheetJob(*this, gitModule_,
                {.title = jobName(),
                 .flags = Job::Flags::showInStatus,
                 .inProgressText = QStringLiteral("Updating message...")},
                [module = gitModule_, stash = stash_,
                 message = newStashNameTextField->text()](JobMonitor& monitor, const SheetJobStatus&) {
                    return renameStash(*module, *stash, message, monitor);
                });
}
