/*
 * Shows the commit to revert, tries the revert out and runs it as a job. For a merge commit, the
 * parent chosen in the pop-up feeds the trial, the submit button and the job alike, through
 * parentNumber and canSubmit. Each change of that parent repeats the trial until the sheet is
 * submitted.
 */
#include "Controllers/Sheets/History/RevertController.h"

#include <QHBoxLayout>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/History/HistorySheetSupport.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Revision/RevertTestGitCommand.h"

QWidget* RevertController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RevertSheet"), 584);
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    auto* parentRow = new QHBoxLayout;
    parentCommitLabel = new QLabel(QStringLiteral("Mainline parent:"), frame.window);
    parentPopUpButton = new QComboBox(frame.window);
    parentRow->addWidget(parentCommitLabel);
    parentRow->addWidget(parentPopUpButton, 1);
    frame.rows->addLayout(parentRow);
    commitChangesCheckbox = new QCheckBox(QStringLiteral("Commit the revert"), frame.window);
    commitChangesCheckbox->setChecked(true);
    frame.rows->addWidget(commitChangesCheckbox);
    // Another mainline parent means another set of changes to undo, so the earlier trial no longer
    // applies. After submit the trial is skipped, as the job may be changing the repository at
    // that time.
    connect(parentPopUpButton, &QComboBox::currentIndexChanged, this, [this] {
        if (!submitted_)
            testForConflicts();
        updateSubmitButton();
    });
    return frame.window;
}

void RevertController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    if (!gitModule || !commitStore || !revision)
        return;
    messageLabel->setText(QStringLiteral("Revert Commit"));
    informativeLabel->setText(QStringLiteral("Undo the changes of the commit on the current branch"));
    submitButton().setText(QStringLiteral("Revert"));
    // With no parent or a single one there is no mainline to choose, so the row is hidden and the
    // pop-up stays empty.
    if (revisionParents.size() < 2) {
        parentPopUpButton->setVisible(false);
        parentCommitLabel->setVisible(false);
    } else {
        // Filling the pop-up moves its current index, which would start a trial through the
        // handler. With the signals blocked, the call further down runs it once, after the rows
        // are complete.
        const QSignalBlocker blocker(parentPopUpButton);
        const GitResult<> filled =
            HistorySheets::fillParentPopUp(*parentPopUpButton, *gitModule, *commitStore, revisionParents);
        if (!filled) {
            updateSubmitButton();
            endSheet(TarnSheetResult::error(filled.error()));
            return;
        }
        if (parentPopUpButton->count() < 2) {
            updateSubmitButton();
            return;
        }
        parentPopUpButton->setVisible(true);
        parentCommitLabel->setVisible(true);
    }
    gitPointView->setGitPoint(revision.get());
    testForConflicts();
    updateSubmitButton();
}

// The flag says whether the commit is a merge. Git refuses to revert a merge without a mainline,
// since it could not tell which side's changes to undo.
std::optional<int> RevertController::parentNumber() const {
    return HistorySheets::parentNumber(*parentPopUpButton, revisionParents.size() >= 2);
}

void RevertController::testForConflicts() {
    if (!gitModule || !revision)
        return;
    // The outcome is shown as advice; neither canSubmit nor submit looks at it, so a revert that
    // will conflict can still be started.
    const auto trial = RevertTestGitCommand::execute(*gitModule, revision->sha(), parentNumber());
    if (trial && *trial == RevertTestGitCommand::TestResult::conflict)
        setStatus(SheetStatus::warning, QStringLiteral("Revert will cause conflicts"));
    else if (trial && *trial == RevertTestGitCommand::TestResult::success)
        setStatus(SheetStatus::success, QStringLiteral("Revert can be done without conflicts"));
}

bool RevertController::canSubmit() {
    const int index = parentPopUpButton->currentIndex();
    // The index counts only for a merge. With 2 parents, 0 and 1 pass and -1, nothing chosen, does
    // not; with 1 parent the empty pop-up's -1 is ignored.
    return !submitted_ &&
           (revisionParents.size() < 2 || (index >= 0 && index < static_cast<int>(revisionParents.size())));
}

void RevertController::submit() {
    if (!gitModule || !revision || submitted_)
        return;
    // Set before the job is scheduled, so that canSubmit, a second submit and the parent handler
    // all see it at once. The restore callback clears it and so opens all three again.
    submitted_ = true;
    runSheetJob(*this, gitModule,
                {.title = QStringLiteral("Revert commit '") + revision->sha().shortHexString() + '\'',
                 .flags = HistorySheets::prominentFlags(),
                 .canceledEndsWithSuccess = true,
                 .restore = [this] { submitted_ = false; }},
                localChangesJobBody(HistoryOperations::revert(gitModule, revision->sha(), parentNumber(),
                                                              commitChangesCheckbox->isChecked(), signingKey,
                                                              submodulesToUpdate)));
}
