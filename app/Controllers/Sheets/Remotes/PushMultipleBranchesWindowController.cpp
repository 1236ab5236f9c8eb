/*
 * Shows the local branches to push beside the remote branch of each, and schedules one job for all
 * of them. loadWindow makes the empty widgets, windowDidLoad fills them once from the values given
 * to the constructor, and submit passes the same module, remote and branches to
 * RemoteJobs::pushBranchesJob. The tab itself is needed only at submit, for its queue and for the
 * job.
 */
#include "Controllers/Sheets/Remotes/PushMultipleBranchesWindowController.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"

PushMultipleBranchesWindowController::PushMultipleBranchesWindowController(
    std::weak_ptr<TabContext> repositoryController, std::shared_ptr<const GitModule> gitModule, Remote remote,
    std::vector<std::shared_ptr<const LocalBranch>> localBranches,
    std::vector<std::shared_ptr<const RemoteBranch>> allRemoteBranches)
    : repositoryController_(std::move(repositoryController))
    , gitModule_(std::move(gitModule))
    , remote_(std::move(remote))
    , localBranches_(std::move(localBranches))
    , allRemoteBranches_(std::move(allRemoteBranches)) {}

QWidget* PushMultipleBranchesWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("PushMultipleBranchesSheet"));
    sheetHeader = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    sheetHeader->setFont(bold);
    sheetDescription = new QLabel(window);
    tableView = new QTableWidget(window);
    tableView->setColumnCount(2);
    tableView->horizontalHeader()->setVisible(false);
    tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableView->verticalHeader()->setVisible(false);
    // The table only informs. With selection, editing and focus turned off, the user can't take it
    // for a way to choose which branches are pushed.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(tableView, 1);
    window->setMinimumSize(520, 300);
    return window;
}

void PushMultipleBranchesWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    // The number serves both the description and the button: 3 branches give "Push 3 Branches".
    const QString count = QString::number(localBranches_.size());
    sheetHeader->setText(QStringLiteral("Push"));
    sheetDescription->setText(QStringLiteral("Push ") + count +
                              QStringLiteral(" branches to remote repository"));
    submitButton().setText(QStringLiteral("Push ") + count + QStringLiteral(" Branches"));
    // The rows must exist before the loop, because QTableWidget doesn't accept an item outside its
    // row count. It takes ownership of the items it accepts.
    tableView->setRowCount(static_cast<int>(localBranches_.size()));
    // Made once for the whole table, since each row shows the icon of the remote pushed to.
    const QIcon remoteIcon = RemoteSheetSupport::remoteImage(remote_);
    for (size_t row = 0; row < localBranches_.size(); ++row) {
        const LocalBranch& branch = *localBranches_[row];
        tableView->setItem(static_cast<int>(row), 0, new QTableWidgetItem(branch.name()));
        tableView->setItem(static_cast<int>(row), 1, new QTableWidgetItem(remoteIcon, upstreamName(branch)));
    }
}

std::shared_ptr<const RemoteBranch>
PushMultipleBranchesWindowController::upstreamRemoteBranch(const LocalBranch& branch) const {
    // Searches the list the sheet was given, so a remote branch fetched since then isn't found.
    return PushSheetModel::upstreamRemoteBranch(allRemoteBranches_, branch);
}

QString PushMultipleBranchesWindowController::upstreamName(const LocalBranch& branch) const {
    // A branch can have an upstream set and still count as new, when that upstream isn't in the
    // list. For "topic" and the remote "origin", the row then reads "origin/topic (new)".
    if (const auto upstream = upstreamRemoteBranch(branch))
        return upstream->name();
    return remote_.name() + '/' + branch.name() + QStringLiteral(" (new)");
}

void PushMultipleBranchesWindowController::submit() {
    const auto controller = repositoryController_.lock();
    if (!controller)
        return;
    // The names in the second column are for display and aren't passed on; the job gets the remote
    // and the local branches.
    endSheetWithTabJob(*this, controller->jobQueue(),
                       RemoteJobs::pushBranchesJob(gitModule_, remote_, localBranches_, controller));
}
