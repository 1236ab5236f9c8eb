/*
 * Builds the rebase sheet, fills it from the fields its presenter set, and turns the user's
 * choices into a single rebase job. loadWindow creates the widgets, and windowDidLoad then fills
 * them, tries the rebase out and reads the branches that could move along. That list,
 * localBranches_, is shared state: it decides whether the checkbox and the table show, and whether
 * submit asks git to move branches at all. submitted_ blocks a second submit until the job's
 * restore callback clears it.
 */
#include "Controllers/Sheets/History/RebaseController.h"

#include <algorithm>

#include <QFormLayout>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/History/HistorySheetSupport.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Rebase/RebaseTestGitCommand.h"
#include "Models/Revision.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

// Full forms leave git nothing to resolve: a short name can fit both a branch and a tag, and a
// shortened id can fit several objects. The short forms from ontoShortName are for text shown to
// the user and must not be passed to git in place of these.
QString RebaseController::ontoArgument(const GitPoint& point) {
    if (const auto* reference = dynamic_cast<const Reference*>(&point))
        return reference->fullReference();
    if (const auto* revision = dynamic_cast<const Revision*>(&point))
        return revision->sha().hexString();
    // Reached by a point that is neither a reference nor a revision; its own object name is then
    // passed on as it is.
    return point.objectName();
}

QString RebaseController::ontoShortName(const GitPoint& point) {
    if (const auto* reference = dynamic_cast<const Reference*>(&point))
        return reference->name();
    if (const auto* revision = dynamic_cast<const Revision*>(&point))
        return revision->sha().shortHexString();
    return point.friendlyName();
}

QWidget* RebaseController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RebaseSheet"), 520);
    auto* form = new QFormLayout;
    currentGitPointView = new GitPointView(frame.window);
    anotherGitPointView = new GitPointView(frame.window);
    form->addRow(QStringLiteral("Rebase:"), currentGitPointView);
    form->addRow(QStringLiteral("Onto:"), anotherGitPointView);
    frame.rows->addLayout(form);
    // The checkbox gets a container of its own so that it can be hidden as a unit when no branch
    // would move, and so that submit can name it among the widgets to disable.
    updateRefsCheckboxContainer = new QWidget(frame.window);
    auto* container = new QVBoxLayout(updateRefsCheckboxContainer);
    container->setContentsMargins(0, 0, 0, 0);
    updateRefsCheckbox = new QCheckBox(QStringLiteral("Also move the branches in the rebased range"),
                                       updateRefsCheckboxContainer);
    container->addWidget(updateRefsCheckbox);
    frame.rows->addWidget(updateRefsCheckboxContainer);
    tableViewContainer = new QWidget(frame.window);
    auto* table = new QVBoxLayout(tableViewContainer);
    table->setContentsMargins(0, 0, 0, 0);
    tableView = new QListWidget(tableViewContainer);
    // The rows only inform: the checkbox moves all the listed branches or none of them, so there
    // is nothing to select.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    table->addWidget(tableView);
    frame.rows->addWidget(tableViewContainer);
    stashAndReapplyCheckbox =
        new QCheckBox(QStringLiteral("Stash local changes and reapply them afterwards"), frame.window);
    frame.rows->addWidget(stashAndReapplyCheckbox);
    // This can fire before the branches are known, when windowDidLoad restores a ticked checkbox.
    // The list is still empty then, so the table just stays hidden.
    connect(updateRefsCheckbox, &QCheckBox::toggled, this, [this] { updateTableVisibility(); });
    return frame.window;
}

void RebaseController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    // The frame keeps room on the left for the application icon, as the other branch sheets show it.
    setupStandardLayoutWithIcon();
    if (!gitModule || !srcBranch || !rebaseOn)
        return;
    messageLabel->setText(QStringLiteral("Rebase"));
    informativeLabel->setText(QStringLiteral("Rebase '") + srcBranch->name() + QStringLiteral("' onto '") +
                              ontoShortName(*rebaseOn) + '\'');
    submitButton().setText(QStringLiteral("Rebase"));
    currentGitPointView->setGitPoint(srcBranch.get());
    anotherGitPointView->setGitPoint(rebaseOn.get());
    updateRefsCheckbox->setChecked(sheetDefaults(defaults).value(Settings::rebaseSheetUpdateRefs));
    stashAndReapplyCheckbox->setChecked(sheetDefaults(defaults).value(Settings::rebaseSheetAutostash));
    const QString onto = ontoArgument(*rebaseOn);
    if (commitStore) {
        // The trial is advice. If it cannot be run, no status is set and loading goes on, and
        // submit does not look at its outcome.
        const auto trial = RebaseTestGitCommand::execute(*gitModule, *srcBranch, onto, *commitStore);
        if (trial && *trial == RebaseTestGitCommand::TestResult::conflict)
            setStatus(SheetStatus::warning, QStringLiteral("Rebase will cause conflicts"));
        else if (trial && *trial == RebaseTestGitCommand::TestResult::success)
            setStatus(SheetStatus::success, QStringLiteral("Rebase can be done without conflicts"));
    }
    const auto branches = HistoryOperations::updateRefsBranches(*gitModule, srcBranch->fullReference(), onto);
    // Unlike a failed trial, a failure here ends the sheet: without the list it could not tell the
    // user which other branches the rebase may move.
    if (!branches) {
        endSheet(TarnSheetResult::error(branches.error()));
        return;
    }
    localBranches_ = *branches;
    tableView->clear();
    const QIcon icon = NamedImage::image(Theme::shared().resourceBranch);
    // The prefix is cut by its length of 11 characters, without a check, so "refs/heads/topic"
    // shows as "topic". This relies on each name being a full local branch name; localBranches_
    // itself keeps the full names.
    for (const QString& name : localBranches_)
        tableView->addItem(new QListWidgetItem(icon, name.mid(QStringLiteral("refs/heads/").size())));
    updateRefsCheckboxContainer->setVisible(!localBranches_.empty());
    // Needed even though the toggle handler calls the same method: a checkbox whose state did not
    // change sends no signal, and an earlier signal came before the list was filled.
    updateTableVisibility();
}

void RebaseController::updateTableVisibility() {
    if (!localBranches_.empty() && updateRefsCheckbox->isChecked()) {
        // The height fits the rows up to maxTableViewHeight. With rows of 18 pixels and no
        // spacing, 3 branches give 3 * 18 + 2 = 56, while 6 give 110 and are held at 90, where the
        // list scrolls. The lower bound of 1 covers a size hint of -1, which Qt returns when it
        // has no such row.
        const int row = std::max(tableView->sizeHintForRow(0), 1) + tableView->spacing();
        tableViewContainer->setFixedHeight(
            std::min<int>(maxTableViewHeight, row * static_cast<int>(localBranches_.size()) + 2));
        tableViewContainer->setVisible(true);
    } else {
        tableViewContainer->setFixedHeight(0);
        tableViewContainer->setVisible(false);
    }
}

void RebaseController::submit() {
    if (!gitModule || !srcBranch || !rebaseOn || submitted_)
        return;
    const bool updateRefs = !localBranches_.empty() && updateRefsCheckbox->isChecked();
    const bool autostash = stashAndReapplyCheckbox->isChecked();
    // The checkbox's own state is stored, not updateRefs. With no branch to move, updateRefs is
    // false whatever the user prefers, and storing it would wipe the remembered choice.
    sheetDefaults(defaults).set(Settings::rebaseSheetUpdateRefs, updateRefsCheckbox->isChecked());
    sheetDefaults(defaults).set(Settings::rebaseSheetAutostash, autostash);
    submitted_ = true;
    // A ticked box alone does not stash: with a clean working directory there is nothing to put
    // aside, so the job runs with noStash.
    const CheckoutStashMode mode =
        autostash && workingDirectoryIsDirty ? CheckoutStashMode::stashFirst : CheckoutStashMode::noStash;
    // Shared by the rebase operation, which is handed it to fill, and the aroundEnd callback,
    // which reads it. Shared ownership keeps the vector alive after submit has returned.
    const auto leftOut = std::make_shared<std::vector<LeftOutCommitsGitCommand::Commit>>();
    runSheetJob(*this, gitModule,
                {.title = QStringLiteral("Rebase '") + srcBranch->name() + QStringLiteral("' onto '") +
                          ontoShortName(*rebaseOn) + '\'',
                 .flags = HistorySheets::prominentFlags(),
                 .alsoDisabled = {updateRefsCheckboxContainer},
                 .canceledEndsWithSuccess = true,
                 .restore = [this] { submitted_ = false; },
                 .aroundEnd =
                     [this, leftOut](const GitResult<>& result, const std::function<void()>& end) {
                         // Copied before end() runs, so that whoever reacts to the sheet's end
                         // already finds the commits in leftOutCommits(). After a failure the
                         // member keeps its earlier value.
                         if (result)
                             leftOutCommits_ = *leftOut;
                         end();
                     }},
                localChangesJobBody(HistoryOperations::rebase(gitModule, srcBranch, ontoArgument(*rebaseOn),
                                                              signingKey, updateRefs, submodulesToUpdate,
                                                              QDateTime::currentDateTime(), leftOut),
                                    false, mode));
}
