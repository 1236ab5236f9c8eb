/*
 * Offers the merge of one reference into a local branch and tells beforehand how it would go.
 * windowDidLoad() first finds out whether there is anything to merge and tries the merge only if
 * there is. Two members then gate submit(): mergedAlready_ rules it out for good, while submitted_
 * holds the chosen type and blocks a second run until the restore hook empties it. The position in
 * the options pop-up doubles as the raw value of the merge type, both when loading and when
 * submitting.
 */
#include "Controllers/Sheets/History/MergeWindowController.h"

#include <QFormLayout>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/History/HistorySheetSupport.h"
#include "Git/Commands/Merge/MergeTestGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

QWidget* MergeWindowController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("MergeSheet"), 520);
    auto* form = new QFormLayout;
    currentGitPointView = new GitPointView(frame.window);
    anotherGitPointView = new GitPointView(frame.window);
    optionsPopUpButton = new QComboBox(frame.window);
    optionsPopUpButton->addItem(QStringLiteral("Fast-forward if possible"));
    optionsPopUpButton->addItem(QStringLiteral("Always create a merge commit"));
    // The separator takes up index 2, so squashing is item 3 and merging without a commit item 4.
    // These positions are read as raw values of MergeType; moving, adding or removing an item
    // changes what a stored or selected type means.
    optionsPopUpButton->insertSeparator(2);
    optionsPopUpButton->addItem(QStringLiteral("Squash into staged changes"));
    optionsPopUpButton->addItem(QStringLiteral("Merge without committing"));
    form->addRow(QStringLiteral("Into:"), currentGitPointView);
    form->addRow(QStringLiteral("Merge:"), anotherGitPointView);
    form->addRow(QStringLiteral("Options:"), optionsPopUpButton);
    frame.rows->addLayout(form);
    return frame.window;
}

void MergeWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    // The texts and the trial below dereference all three, so a sheet lacking one stays unfilled;
    // submit() refuses it by the same check.
    if (!gitModule || !destination || !source)
        return;
    setupStandardLayoutWithIcon();
    messageLabel->setText(QStringLiteral("Merge"));
    informativeLabel->setText(QStringLiteral("Merge '") + source->friendlyName() +
                              QStringLiteral("' into '") + destination->name() + '\'');
    submitButton().setText(QStringLiteral("Merge"));
    currentGitPointView->setGitPoint(destination.get());
    anotherGitPointView->setGitPoint(source.get());
    // A branch that the destination holds already would be "merged" by git saying "Already up to date":
    // nothing to offer.
    mergedAlready_ = MergeTestGitCommand::isMerged(*gitModule, *source, destination->fullReference());
    // With nothing to merge the trial is skipped, and unknown takes the place of its result.
    const auto trial =
        mergedAlready_ ? GitResult<MergeTestGitCommand::TestResult>(MergeTestGitCommand::TestResult::unknown)
                       : MergeTestGitCommand::execute(*gitModule, *source, destination->fullReference());
    // Tested first, since being up to date is a finding of its own and not a trial result. A trial
    // that failed or gave unknown sets no status, and the merge is still offered.
    if (mergedAlready_)
        setStatus(SheetStatus::success, QStringLiteral("Already up to date: '") + destination->name() +
                                            QStringLiteral("' has every commit of '") +
                                            source->friendlyName() +
                                            QStringLiteral("', so there is nothing to merge"));
    else if (trial && *trial == MergeTestGitCommand::TestResult::conflict)
        setStatus(SheetStatus::warning, QStringLiteral("Merge will cause conflicts"));
    else if (trial && *trial == MergeTestGitCommand::TestResult::success)
        setStatus(SheetStatus::success, QStringLiteral("Merge can be done without conflicts"));
    // Has to come after mergedAlready_ is set, because isValid() answers from it.
    updateSubmitButton();
    // Selects the remembered type by its raw value, which is the item's index with the separator
    // counted.
    optionsPopUpButton->setCurrentIndex(
        HistoryOperations::rawValue(sheetDefaults(defaults).value(Settings::mergeType)));
}

void MergeWindowController::submit() {
    if (!gitModule || !destination || !source || submitted_ || mergedAlready_)
        return;
    const std::optional<MergeType> type =
        HistoryOperations::mergeTypeFromRawValue(optionsPopUpButton->currentIndex());
    // An index that stands for no merge type ends here, before anything is stored or marked as
    // submitted.
    if (!type)
        return;
    // Remembered before the job runs, so the next sheet offers this type even if the merge fails
    // or is canceled.
    sheetDefaults(defaults).set(Settings::mergeType, *type);
    // One sheet merges once: a second click while the job runs must not start a second merge.
    submitted_ = type;
    // The restore hook empties submitted_, after which submit() works again and
    // submittedMergeType() gives none. The title for source topic and destination main reads
    // "Merge 'topic' into 'main'".
    runSheetJob(*this, gitModule,
                {.title = QStringLiteral("Merge '") + source->friendlyName() + QStringLiteral("' into '") +
                          destination->name() + '\'',
                 .flags = Job::Flags{Job::Flags::logged},
                 .canceledEndsWithSuccess = true,
                 .restore = [this] { submitted_.reset(); }},
                localChangesJobBody(HistoryOperations::merge(gitModule, destination, source, *type,
                                                             signingKey, submodulesToUpdate)));
}
