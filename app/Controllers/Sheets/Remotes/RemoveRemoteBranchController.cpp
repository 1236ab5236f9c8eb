/*
 * Shows one or several remote branches for confirmation and runs their deletion as a sheet job.
 * loadWindow() creates the widgets and windowDidLoad() fills them, so the first has to come before
 * the second. submit() copies the pinned references and the filter into shared lists that the job
 * may edit. When the job succeeds, finishDelete() stores those lists in the repository and
 * worktree configs and closes the sheet; on failure the configs are not touched here.
 */
#include "Controllers/Sheets/Remotes/RemoveRemoteBranchController.h"

#include <QFontDatabase>
#include <QVBoxLayout>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Git/Commands/Operations/RemoteOperations.h"
#include "Jobs/Job.h"

// Null remotes or references are replaced by empty objects, so submit() can dereference both
// without a check. A null gitModule is kept as it is, and submit() then returns without starting a
// job.
RemoveRemoteBranchController::RemoveRemoteBranchController(
    std::weak_ptr<TabContext> repositoryController, std::shared_ptr<const GitModule> gitModule,
    std::vector<std::shared_ptr<const RemoteBranch>> branches,
    std::shared_ptr<const RepositoryRemotes> remotes,
    std::vector<std::shared_ptr<const LocalBranch>> localBranches,
    std::shared_ptr<const RepositoryReferences> references)
    : repositoryController_(std::move(repositoryController))
    , gitModule_(std::move(gitModule))
    , branches_(std::move(branches))
    , remotes_(remotes ? std::move(remotes) : RepositoryRemotes::empty())
    , localBranches_(std::move(localBranches))
    , references_(references ? std::move(references) : RepositoryReferences::empty()) {}

QWidget* RemoveRemoteBranchController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("RemoveRemoteBranchSheet"));
    sheetHeader = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    sheetHeader->setFont(bold);
    sheetDescription = new QLabel(window);
    sheetTitle = new QLabel(window);
    gitPointView = new GitPointView(window);
    gitPointsView = new GitPointsView(window);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(sheetTitle);
    column->addWidget(gitPointView);
    column->addWidget(gitPointsView);
    column->addStretch(1);
    window->setMinimumWidth(440);
    return window;
}

// Both list widgets sit in the same layout, and the branch count decides which one is visible.
// Zero branches would take the plural path as well and label the button "Delete 0 Branches".
void RemoveRemoteBranchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    if (branches_.size() == 1) {
        listHeight_ = 27;
        // The view receives a bare pointer here; branches_ keeps the branch alive as long as this
        // controller exists.
        gitPointView->setGitPoint(branches_.front().get());
        gitPointView->setVisible(true);
        gitPointView->setFixedHeight(listHeight_);
        gitPointsView->setVisible(false);
        sheetHeader->setText(QStringLiteral("Delete Branch"));
        sheetDescription->setText(QStringLiteral("Delete branch from remote repository"));
        sheetTitle->setText(QStringLiteral("Branch:"));
        submitButton().setText(QStringLiteral("Delete"));
    } else {
        listHeight_ = 82;
        gitPointView->setVisible(false);
        gitPointsView->setVisible(true);
        gitPointsView->setFixedHeight(listHeight_);
        gitPointsView->setGitPoints({branches_.begin(), branches_.end()});
        gitPointsView->reloadData();
        sheetHeader->setText(QStringLiteral("Delete Branches"));
        sheetDescription->setText(QStringLiteral("Delete branches from remote repository"));
        sheetTitle->setText(QStringLiteral("Branches:"));
        submitButton().setText(QStringLiteral("Delete ") + QString::number(branches_.size()) +
                               QStringLiteral(" Branches"));
    }
}

QString RemoveRemoteBranchController::jobName() const {
    // front() is reached with exactly one branch, so an empty list does not touch it. Three
    // branches give "Delete 3 remote branches".
    if (branches_.size() == 1)
        return QStringLiteral("Delete ") + branches_.front()->name();
    return QStringLiteral("Delete ") + QString::number(branches_.size()) + QStringLiteral(" remote branches");
}

void RemoveRemoteBranchController::submit() {
    if (isOperationInProgress || !gitModule_)
        return;
    // Shared by the job, which changes them, and its end, which runs after the job's last change.
    auto pinned = std::make_shared<QStringList>(references_->pinnedReferences());
    // Without a filter the job starts from an empty list, and finishDelete() stores whatever that
    // list holds at the end.
    auto filter = std::make_shared<QStringList>(
        references_->filter() ? references_->filter()->filterReferences() : QStringList());
    runSheetJob(*this, gitModule_,
                {.title = jobName(),
                 .flags = Job::Flags::logged,
                 .inProgressText = QStringLiteral("Deleting\u2026"),
                 .aroundEnd =
                     [this, pinned, filter](const GitResult<>& result, const std::function<void()>& end) {
                         // On success end() is not called, so finishDelete() has to reset the
                         // status and end the sheet itself.
                         if (result)
                             finishDelete(*pinned, *filter);
                         else
                             end();
                     }},
                [module = gitModule_, branches = branches_, remotes = remotes_,
                 localBranches = localBranches_, pinned, filter](JobMonitor& monitor, const SheetJobStatus&) {
                    return RemoteOperations::deleteRemoteBranches(
                        monitor, *module, branches, remotes->items(), *pinned, *filter, localBranches);
                });
}

// Each list replaces the stored one as a whole. If the job took b out of the pins a, b and c, then
// a and c are written; the other config fields are returned as they were received.
void RemoveRemoteBranchController::finishDelete(const QStringList& pinned, const QStringList& filter) {
    // The tab may be gone by now; the configs are then skipped, but the sheet still ends with
    // success.
    if (const auto controller = repositoryController_.lock()) {
        controller->updateRepositoryConfig([pinned](RepositoryConfig::Fields fields) {
            fields.pinnedReferences = pinned;
            return fields;
        });
        controller->updateWorktreeConfig([filter](WorktreeConfig::Fields fields) {
            fields.filterReferences = filter;
            return fields;
        });
    }
    setStatus(SheetStatus::idle);
    endSheet(TarnSheetResult::success());
}
