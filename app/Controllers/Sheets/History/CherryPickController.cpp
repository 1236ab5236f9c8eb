/*
 * Lets the user pick commits onto the current branch after a trial for conflicts. loadWindow()
 * builds the controls and their connections; windowDidLoad() fills them for one commit or for
 * several and runs the first trial. A new choice of parent runs the trial again. The trial and the
 * real pick both take their input from shas() and parentNumber(), so the status speaks of the same
 * picks that submit() hands to the job. submitted_ marks the time from submit until the job's
 * restore hook.
 */
#include "Controllers/Sheets/History/CherryPickController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/History/HistorySheetSupport.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Revision/CherryPickTestGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

QWidget* CherryPickController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("CherryPickSheet"), 520);
    gitPointsArea = new QWidget(frame.window);
    auto* area = new QVBoxLayout(gitPointsArea);
    area->setContentsMargins(0, 0, 0, 0);
    gitPointView = new GitPointView(gitPointsArea);
    gitPointsView = new GitPointsView(gitPointsArea);
    area->addWidget(gitPointView);
    area->addWidget(gitPointsView);
    auto* parentRow = new QHBoxLayout;
    parentCommitLabel = new QLabel(QStringLiteral("Parent:"), gitPointsArea);
    parentPopUpButton = new QComboBox(gitPointsArea);
    parentRow->addWidget(parentCommitLabel);
    parentRow->addWidget(parentPopUpButton, 1);
    area->addLayout(parentRow);
    frame.rows->addWidget(gitPointsArea);
    commitChangesCheckbox = new QCheckBox(QStringLiteral("Commit the picked changes"), frame.window);
    commitChangesCheckbox->setChecked(true);
    appendOriginShaCheckbox =
        new QCheckBox(QStringLiteral("Append the origin commit's id to the message"), frame.window);
    frame.rows->addWidget(commitChangesCheckbox);
    frame.rows->addWidget(appendOriginShaCheckbox);
    // The origin id goes into a commit message, so it makes no sense without a commit. Switching
    // the commit off clears and disables the box; switching it on again enables the box but leaves
    // it unchecked.
    connect(commitChangesCheckbox, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            appendOriginShaCheckbox->setChecked(false);
        appendOriginShaCheckbox->setEnabled(on);
    });
    // The changes of a merge commit depend on the parent they are taken against, so an earlier
    // trial says nothing about the new choice. After submit no trial is started.
    connect(parentPopUpButton, &QComboBox::currentIndexChanged, this, [this] {
        if (!submitted_)
            testForConflicts();
    });
    return frame.window;
}

void CherryPickController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    if (!gitModule || !commitStore || revisions.empty())
        return;
    messageLabel->setText(QStringLiteral("Cherry Pick"));
    informativeLabel->setText(QStringLiteral("Apply the changes of the commits onto the current branch"));
    // loadWindow() left the commit box checked, so the append box is enabled here and may take the
    // remembered value.
    appendOriginShaCheckbox->setChecked(
        sheetDefaults(defaults).value(Settings::cherryPickSheetAppendOriginSha));
    parentPopUpButton->setVisible(false);
    parentCommitLabel->setVisible(false);
    if (revisions.size() == 1) {
        gitPointsArea->setFixedHeight(26);
        gitPointView->setGitPoint(revisions.front().get());
        gitPointView->setVisible(true);
        gitPointsView->setVisible(false);
        if (isMergeRevision) {
            // Clearing and filling the pop-up changes its current index, and each change would run
            // a trial through the connection made in loadWindow(). Blocked, the whole load runs
            // one trial, at its end.
            const QSignalBlocker blocker(parentPopUpButton);
            const GitResult<> filled = HistorySheets::fillParentPopUp(*parentPopUpButton, *gitModule,
                                                                      *commitStore, firstRevisionParents);
            // Without its parents a merge commit cannot be offered for picking, so the sheet ends
            // with the error and no trial runs.
            if (!filled) {
                endSheet(TarnSheetResult::error(filled.error()));
                return;
            }
            if (parentPopUpButton->count() < 2)
                return;
            gitPointsArea->setFixedHeight(54);
            parentPopUpButton->setVisible(true);
            parentCommitLabel->setVisible(true);
        }
        submitButton().setText(QStringLiteral("Cherry Pick"));
    } else {
        gitPointsArea->setFixedHeight(82);
        gitPointView->setVisible(false);
        gitPointsView->setVisible(true);
        // Copies the shared pointers, in the order of revisions, which is also the order shas()
        // gives to git.
        gitPointsView->setGitPoints({revisions.begin(), revisions.end()});
        gitPointsView->reloadData();
        submitButton().setText(QStringLiteral("Cherry Pick ") + QString::number(revisions.size()) +
                               QStringLiteral(" commits"));
    }
    testForConflicts();
}

QList<Sha> CherryPickController::shas() const {
    QList<Sha> result;
    for (const auto& revision : revisions)
        result << revision->sha();
    return result;
}

std::optional<int> CherryPickController::parentNumber() const {
    // The pop-up holds the parents of the first commit only, so several commits give no number
    // even when isMergeRevision is set. For a single merge commit with the second item selected,
    // index 1 gives parent 2.
    return HistorySheets::parentNumber(*parentPopUpButton, isMergeRevision && revisions.size() == 1);
}

void CherryPickController::testForConflicts() {
    if (!gitModule)
        return;
    // Runs in the calling thread, so the window waits for the answer. A trial that fails, or ends
    // as neither conflict nor success, sets no status.
    const auto trial = CherryPickTestGitCommand::execute(*gitModule, shas(), parentNumber());
    if (trial && *trial == CherryPickTestGitCommand::TestResult::conflict)
        setStatus(SheetStatus::warning, QStringLiteral("Cherry pick will cause conflicts"));
    else if (trial && *trial == CherryPickTestGitCommand::TestResult::success)
        setStatus(SheetStatus::success, QStringLiteral("Cherry pick can be done without conflicts"));
}

void CherryPickController::submit() {
    if (!gitModule || revisions.empty() || submitted_)
        return;
    const bool commit = commitChangesCheckbox->isChecked();
    const bool appendOrigin = appendOriginShaCheckbox->isChecked();
    // Stored before the job starts, so the choice is remembered whatever the job's outcome. With
    // the commit box off this stores false, as the toggle handler has cleared the append box.
    sheetDefaults(defaults).set(Settings::cherryPickSheetAppendOriginSha, appendOrigin);
    // Set before the job is scheduled, so that neither a second submit nor a change of the pop-up
    // gets past its check while the job runs.
    submitted_ = true;
    // All choices are read here and passed by value into the operation; later changes to the
    // controls do not reach it.
    runSheetJob(
        *this, gitModule,
        {.title = QStringLiteral("Cherry Pick"),
         .flags = Job::Flags{Job::Flags::logged},
         .alsoDisabled = {gitPointsArea},
         .canceledEndsWithSuccess = true,
         .restore =
             [this, commit] {
                 submitted_ = false;
                 // Uses the commit choice as submitted to keep the rule of the toggle handler: the
                 // append box is enabled only while the commit box is checked.
                 appendOriginShaCheckbox->setEnabled(commit);
             }},
        localChangesJobBody(HistoryOperations::cherryPick(gitModule, shas(), commit, appendOrigin,
                                                          parentNumber(), signingKey, submodulesToUpdate)));
}
