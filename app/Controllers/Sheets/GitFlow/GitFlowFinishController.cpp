/*
 * Builds one sheet for three kinds of git-flow branch and turns its controls into a finish
 * command. loadWindow creates the controls the kind needs, windowDidLoad ends by calling
 * refreshContent to fill them, and submit copies their values into a function that runs as the
 * sheet's job. Pop-up rows and branches share one order, and selectedIndex is the position in
 * both, so the two have to be filled together. The prefix in gitflow that selected those branches
 * is the one flowName cuts off again.
 */
#include "Controllers/Sheets/GitFlow/GitFlowFinishController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/GitFlow/GitFlowSheetSupport.h"
#include "Git/Commands/GitFlow/FinishGitFlowHotfixGitCommand.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

GitFlowFinishController::GitFlowFinishController(GitFlowBranchKind kind,
                                                 std::shared_ptr<const GitModule> gitModule,
                                                 std::shared_ptr<const RepositoryReferences> references,
                                                 QString branch)
    : kind(kind)
    , gitModule_(std::move(gitModule))
    , references_(std::move(references))
    , branch_(std::move(branch)) {}

// Controls that belong to other kinds are not created and their pointers stay null. The switch in
// submit dereferences them by kind without a check, so the conditions here and the cases there
// have to agree.
QWidget* GitFlowFinishController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(
        *this, QStringLiteral("Finish") + GitFlowSheets::title(kind) + "Controller", 480);
    messageLabel->setText(QStringLiteral("Finish ") + GitFlowSheets::title(kind));
    // The title says it all: no description line under it.
    informativeLabel->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(GitFlowSheets::title(kind) + QLatin1Char(':'), frame.window));
    gitflowBranchesPopUpButton = new QComboBox(frame.window);
    gitflowBranchesPopUpButton->setObjectName(QStringLiteral("branches"));
    connect(gitflowBranchesPopUpButton, &QComboBox::currentIndexChanged, this,
            [this](int index) { selectedIndex = index; });
    row->addWidget(gitflowBranchesPopUpButton, 1);
    frame.rows->addLayout(row);
    const auto box = [&](QPointer<QCheckBox>& outlet, const QString& text, bool checked) {
        outlet = new QCheckBox(text, frame.window);
        outlet->setChecked(checked);
        frame.rows->addWidget(outlet);
    };
    box(deleteBranchesCheckbox, QStringLiteral("Delete the branch after finishing"), true);
    if (kind == GitFlowBranchKind::feature) {
        box(rebaseCheckbox, QStringLiteral("Rebase before merging"), false);
        box(noFastForwardCheckbox, QStringLiteral("Always create a merge commit"), false);
    } else {
        if (kind == GitFlowBranchKind::release)
            box(backMergeIntoDevelopCheckbox, QStringLiteral("Merge back into the development branch"), true);
        messageTextView = new QPlainTextEdit(frame.window);
        messageTextView->setObjectName(QStringLiteral("message"));
        messageTextView->setPlaceholderText(QStringLiteral("Tag message"));
        frame.rows->addWidget(messageTextView);
    }
    return frame.window;
}

void GitFlowFinishController::windowDidLoad() {
    GitOperationSheetController::windowDidLoad();
    if (kind == GitFlowBranchKind::release)
        setupStandardLayoutWithIcon();
    else
        setupStandardLayout();
    submitButton().setText(QStringLiteral("Finish ") + GitFlowSheets::title(kind));
    refreshContent(false);
}

// With the prefix "feature/", "feature/login" gives "login". A name without the prefix comes back
// whole, and so does any name while gitflow is none, because the prefix is then empty.
QString GitFlowFinishController::flowName(const QString& branchName) const {
    const QString prefix = gitflow ? GitFlowSheets::prefix(*gitflow, kind) : QString();
    return branchName.startsWith(prefix) ? branchName.mid(prefix.size()) : branchName;
}

// Feature ticks are reset to the stored values on each call, so a tick changed since the last
// Finish is dropped. Each early return below leaves the pop-up empty.
void GitFlowFinishController::refreshContent(bool) {
    if (kind == GitFlowBranchKind::feature && deleteBranchesCheckbox) {
        const UserDefaults& store = sheetDefaults(defaults);
        deleteBranchesCheckbox->setChecked(store.value(Settings::gitFlowFinishFeatureDeleteBranches));
        rebaseCheckbox->setChecked(store.value(Settings::gitFlowFinishFeatureRebase));
        noFastForwardCheckbox->setChecked(store.value(Settings::gitFlowFinishFeatureNoFastForward));
    }
    if (!gitflowBranchesPopUpButton)
        return;
    {
        // Emptied without a choice of the user: the index is the sheet's own.
        const QSignalBlocker quiet(gitflowBranchesPopUpButton);
        // Unblocked, clearing a filled pop-up would signal index -1, and the handler would
        // overwrite selectedIndex before it is saved in keep below.
        gitflowBranchesPopUpButton->clear();
    }
    if (!gitModule_)
        return;
    // A repository without complete git-flow settings is passed over silently here; an unreadable
    // configuration file is still logged.
    const std::optional<GitFlowSettings> settings =
        GitFlowSheets::readSettings(*gitModule_, __FUNCTION__, false);
    if (!settings)
        return;
    const QString prefix = GitFlowSheets::prefix(*settings, kind);
    // Without references the list stays empty. An empty prefix matches each local branch, since
    // any name starts with the empty string.
    std::vector<std::shared_ptr<const LocalBranch>> ofKind;
    if (references_)
        for (const auto& branch : references_->localBranches())
            if (branch->name().startsWith(prefix, Qt::CaseSensitive))
                ofKind.push_back(branch);
    branches = GitFlowSheets::sortedByName(std::move(ofKind));
    gitflow = settings;
    // The branch the sheet was opened for wins on each reload. If it is not listed, the previous
    // position is kept, by row and not by name.
    const int keep = selectedIndex;
    selectedIndex =
        GitFlowSheets::fillBranchPopUp(*gitflowBranchesPopUpButton, branches, branch_).value_or(keep);
    // Filling leaves the pop-up on row 0 with its signals blocked, so the row has to be set here.
    // If the kept row is 3 and two branches remain, Qt clears the choice and signals -1, which
    // selectedIndex takes over and submit refuses.
    gitflowBranchesPopUpButton->setCurrentIndex(selectedIndex);
    if (hasSubmitButton())
        submitButton().setEnabled(!branches.empty());
}

void GitFlowFinishController::submit() {
    // The size check also covers an empty list, where selectedIndex may still be 0. A running
    // operation blocks a second start.
    if (!gitflow || !gitModule_ || isOperationInProgress || selectedIndex < 0 ||
        size_t(selectedIndex) >= branches.size())
        return;
    const QString name = flowName(branches[size_t(selectedIndex)]->name());
    const bool deleteBranch = deleteBranchesCheckbox && deleteBranchesCheckbox->isChecked();
    std::function<GitResult<>(JobMonitor&)> run;
    switch (kind) {
    case GitFlowBranchKind::feature: {
        const bool rebase = rebaseCheckbox->isChecked();
        const bool noFastForward = noFastForwardCheckbox->isChecked();
        UserDefaults& store = sheetDefaults(defaults);
        // Stored before the job starts, so the choices are remembered even when the finish fails.
        store.set(Settings::gitFlowFinishFeatureRebase, rebase);
        store.set(Settings::gitFlowFinishFeatureDeleteBranches, deleteBranch);
        store.set(Settings::gitFlowFinishFeatureNoFastForward, noFastForward);
        // Captures copies of the values and a share of the module, so the job reads no widget and
        // the module outlives the run.
        run = [module = gitModule_, name, rebase, deleteBranch, noFastForward](JobMonitor& monitor) {
            return FinishGitFlowFeatureGitCommand::execute(*module, name, rebase, deleteBranch, noFastForward,
                                                           monitor);
        };
        break;
    }
    case GitFlowBranchKind::release:
        // The command takes the opposite of the checkbox: a ticked back-merge box passes
        // noBackMerge as false.
        run = [module = gitModule_, name, deleteBranch,
               noBackMerge = !backMergeIntoDevelopCheckbox->isChecked(),
               message = messageTextView->toPlainText()](JobMonitor& monitor) {
            return FinishGitFlowReleaseGitCommand::execute(*module, name, deleteBranch, noBackMerge, message,
                                                           monitor);
        };
        break;
    case GitFlowBranchKind::hotfix:
        run = [module = gitModule_, name, deleteBranch,
               message = messageTextView->toPlainText()](JobMonitor& monitor) {
            return FinishGitFlowHotfixGitCommand::execute(*module, name, deleteBranch, message, monitor);
        };
        break;
    }
    runSheetJob(
        *this, gitModule_,
        GitFlowSheets::sheetJob(
            QStringLiteral("Finish Git Flow ") + GitFlowSheets::title(kind) + QStringLiteral(" '") + name +
                '\'',
            QStringLiteral("Finishing ") + gitFlowKindName(kind) + QStringLiteral("\u2026"),
            QStringLiteral("finish the ") + gitFlowKindName(kind) + QStringLiteral(" '") + name + '\''),
        [run = std::move(run)](JobMonitor& monitor, const SheetJobStatus&) { return run(monitor); });
}
