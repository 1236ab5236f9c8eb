/*
 * Fills the sheet from the branches, references and remotes handed to the constructor, then turns
 * the state of its boxes into one request for deleteBranches. windowDidLoad picks the wording for
 * one or several branches and counts the commits at stake twice, with the upstreams kept and with
 * them deleted. From then on a toggled box runs through checkboxChanged, which redraws the list
 * and lets updateLostCommits choose between the two stored counts and set the Delete button.
 * submit repeats the loss check, builds the request on the main thread and hands copies to the
 * job.
 */
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"

using namespace BranchReferenceOperations;

RemoveLocalBranchController::RemoveLocalBranchController(
    std::weak_ptr<TabContext> repositoryController, std::shared_ptr<const GitModule> gitModule,
    std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete,
    std::shared_ptr<const RepositoryReferences> references, std::shared_ptr<const RepositoryRemotes> remotes,
    std::optional<Worktree> worktreeToRemove)
    : repositoryController_(std::move(repositoryController))
    , gitModule_(std::move(gitModule))
    , branchesToDelete_(std::move(branchesToDelete))
    , references_(std::move(references))
    , remotes_(std::move(remotes))
    , worktreeToRemove_(std::move(worktreeToRemove)) {
    // Reads the member, not the parameter: the parameter was moved from above and is null by now.
    // Without references the list stays empty.
    if (references_)
        remoteBranches_ = references_->remoteBranches();
}

QWidget* RemoveLocalBranchController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RemoveLocalBranchSheet"), 520);
    sheetHeader = messageLabel;
    sheetDescription = informativeLabel;
    gitPointView = new GitPointView(frame.window);
    frame.rows->addWidget(gitPointView);
    tableView = new QListWidget(frame.window);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    frame.rows->addWidget(tableView);

    auto* remoteRow = new QHBoxLayout;
    deleteRemoteCheckbox = new QCheckBox(frame.window);
    deleteRemoteWarningIcon = new QLabel(QStringLiteral("\u26a0"), frame.window);
    deleteRemoteCheckboxUpstream = new QLabel(frame.window);
    deleteRemoteCheckboxUpstreamIcon = new QLabel(frame.window);
    // Hidden until windowDidLoad finds a single branch whose upstream has an icon; the
    // several-branches path never shows it.
    deleteRemoteCheckboxUpstreamIcon->hide();
    remoteRow->addWidget(deleteRemoteCheckbox);
    remoteRow->addWidget(deleteRemoteCheckboxUpstreamIcon);
    remoteRow->addWidget(deleteRemoteCheckboxUpstream);
    remoteRow->addWidget(deleteRemoteWarningIcon);
    remoteRow->addStretch();
    frame.rows->addLayout(remoteRow);

    // Box, worktree name and warning sign share one container, so hiding it takes the whole row
    // away. Since the box itself is not hidden, eventFilter has to ask for its visibility relative
    // to the window.
    deleteWorktreeContainer = new QWidget(frame.window);
    auto* worktreeRow = new QHBoxLayout(deleteWorktreeContainer);
    worktreeRow->setContentsMargins(0, 0, 0, 0);
    deleteWorktreeCheckbox = new QCheckBox(deleteWorktreeContainer);
    deleteWorktreeCheckboxWorktree = new QLabel(deleteWorktreeContainer);
    deleteWorktreeWarningIcon = new QLabel(QStringLiteral("\u26a0"), deleteWorktreeContainer);
    worktreeRow->addWidget(deleteWorktreeCheckbox);
    worktreeRow->addWidget(deleteWorktreeCheckboxWorktree);
    worktreeRow->addWidget(deleteWorktreeWarningIcon);
    worktreeRow->addStretch();
    frame.rows->addWidget(deleteWorktreeContainer);

    auto* lostRow = new QHBoxLayout;
    deleteLostCommitsCheckbox = new QCheckBox(frame.window);
    deleteLostCommitsWarningIcon = new QLabel(QStringLiteral("\u26a0"), frame.window);
    lostRow->addWidget(deleteLostCommitsCheckbox);
    lostRow->addWidget(deleteLostCommitsWarningIcon);
    lostRow->addStretch();
    frame.rows->addLayout(lostRow);

    // The remote box changes the list and the count, so it needs the full refresh. The lost
    // commits' box changes neither and only has to bring the Delete button up to date.
    connect(deleteRemoteCheckbox, &QCheckBox::toggled, this, [this] { checkboxChanged(); });
    connect(deleteWorktreeCheckbox, &QCheckBox::toggled, this, [this] { checkboxChanged(); });
    connect(deleteLostCommitsCheckbox, &QCheckBox::toggled, this, [this] { updateLostCommits(); });
    frame.window->installEventFilter(this);
    return frame.window;
}

void RemoveLocalBranchController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    if (branchesToDelete_.size() == 1) {
        const auto& branch = branchesToDelete_.front();
        gitPointView->setVisible(true);
        tableView->setVisible(false);
        sheetHeader->setText(QStringLiteral("Delete Branch"));
        sheetDescription->setText(QStringLiteral("Delete local branch from your repository"));
        submitButton().setText(QStringLiteral("Delete"));
        gitPointView->setGitPoint(branch.get());
        // The remote box is disabled, not hidden, when the branch has no upstream; it is then
        // still unchecked, and eventFilter skips disabled boxes, so request() asks for no remote
        // deletion.
        if (const auto upstream = upstreamBranch(*branch, remoteBranches_)) {
            deleteRemoteCheckbox->setText(QStringLiteral("Also delete remote branch"));
            deleteRemoteCheckbox->setEnabled(true);
            deleteRemoteCheckboxUpstream->setText(upstream->name());
            deleteRemoteCheckboxUpstream->setVisible(true);
            const QIcon icon = upstreamRemoteIcon(*upstream);
            deleteRemoteCheckboxUpstreamIcon->setPixmap(icon.pixmap(16, 16));
            deleteRemoteCheckboxUpstreamIcon->setVisible(!icon.isNull());
        } else {
            deleteRemoteCheckbox->setText(QStringLiteral("Also delete corresponding remote branch"));
            deleteRemoteCheckbox->setEnabled(false);
            deleteRemoteCheckboxUpstream->setVisible(false);
        }
        deleteWorktreeContainer->setVisible(worktreeToRemove_.has_value());
        if (worktreeToRemove_) {
            deleteWorktreeCheckboxWorktree->setText(QFileInfo(worktreeToRemove_->path()).fileName());
            deleteWorktreeCheckbox->setText(QStringLiteral("Also delete worktree"));
        }
    } else {
        gitPointView->setVisible(false);
        tableView->setVisible(true);
        sheetHeader->setText(QStringLiteral("Delete Branches"));
        sheetDescription->setText(QStringLiteral("Delete local branches from your repository"));
        submitButton().setText(QStringLiteral("Delete ") + QString::number(branchesToDelete_.size()) +
                               QStringLiteral(" Branches"));
        deleteRemoteCheckbox->setText(QStringLiteral("Also delete corresponding remote branches"));
        // One branch with an upstream is enough to enable the box. With three branches of which
        // one tracks a remote branch, the box is on offer and only that one row gains an arrow
        // when it is ticked.
        deleteRemoteCheckbox->setEnabled(
            std::any_of(branchesToDelete_.begin(), branchesToDelete_.end(), [&](const auto& branch) {
                return upstreamBranch(*branch, remoteBranches_) != nullptr;
            }));
        deleteRemoteCheckboxUpstream->setVisible(false);
        // With its container hidden the worktree box cannot be ticked by mouse or by the W key, so
        // a request for several branches carries no worktree path.
        deleteWorktreeContainer->setVisible(false);
    }
    if (gitModule_) {
        // Starts from the request the boxes describe and overrides only deleteRemote, so both
        // counts can be taken without touching the remote box. A failed count becomes an empty
        // optional, which is kept apart from a count of 0.
        const auto count = [this](bool withUpstreams) -> std::optional<int> {
            DeleteBranchesRequest counted = request();
            counted.deleteRemote = withUpstreams;
            const GitResult<int> lost = lostCommitCount(*gitModule_, counted);
            return lost ? std::optional<int>(*lost) : std::nullopt;
        };
        // Both answers are read up front, so toggling the remote box later only switches between
        // stored numbers. Without a module both stay empty.
        lostKeepingUpstreams_ = count(false);
        lostWithUpstreams_ = count(true);
    }
    // Must come after the counts are stored: this first pass hides the warning signs, fills the
    // list and sets the Delete button from them.
    checkboxChanged();
}

void RemoveLocalBranchController::checkboxChanged() {
    deleteRemoteWarningIcon->setVisible(deleteRemoteCheckbox->isChecked());
    deleteWorktreeWarningIcon->setVisible(deleteWorktreeCheckbox->isChecked());
    reloadTable();
    updateLostCommits();
}

// The null check lets this be called before loadWindow has made the box; the answer is then the
// count with the upstreams kept.
std::optional<int> RemoveLocalBranchController::lostCommits() const {
    return deleteRemoteCheckbox && deleteRemoteCheckbox->isChecked() ? lostWithUpstreams_
                                                                     : lostKeepingUpstreams_;
}

// Keeps the box, its text and the Delete button in step with the current count. Suppose 3 commits
// are lost with the upstreams kept and 5 with them deleted: ticking the remote box moves the count
// from 3 to 5, clears an agreement given for 3 and disables Delete until the box is ticked again.
// If both counts are 3, the agreement survives the toggle.
void RemoveLocalBranchController::updateLostCommits() {
    const std::optional<int> lost = lostCommits();
    // A new number is agreed to anew.
    if (lost != shownLostCount_) {
        shownLostCount_ = lost;
        // Clearing the box would emit toggled and re-enter this method; the blocker holds the
        // signal back, and the lines below do the refresh once.
        const QSignalBlocker quiet(deleteLostCommitsCheckbox);
        deleteLostCommitsCheckbox->setChecked(false);
    }
    // An unknown count is treated like 0 here: the box stays hidden and Delete is enabled.
    const bool losesCommits = lost.value_or(0) > 0;
    deleteLostCommitsCheckbox->setVisible(losesCommits);
    deleteLostCommitsWarningIcon->setVisible(losesCommits);
    if (losesCommits)
        deleteLostCommitsCheckbox->setText(
            *lost == 1 ? QStringLiteral("Also delete 1 commit that is on no other branch")
                       : QStringLiteral("Also delete %1 commits that are on no other branch").arg(*lost));
    // While a job runs the button is left as it is, so a refresh cannot enable it for a second
    // submit.
    if (!isOperationInProgress)
        submitButton().setEnabled(!losesCommits || deleteLostCommitsCheckbox->isChecked());
}

// Reads the boxes directly, so it needs the widgets made by loadWindow. Missing remotes become an
// empty list, and the worktree path and the agreed count stay empty unless their box is ticked.
BranchReferenceOperations::DeleteBranchesRequest RemoveLocalBranchController::request() const {
    DeleteBranchesRequest made{branchesToDelete_, deleteRemoteCheckbox->isChecked(), remoteBranches_,
                               remotes_ ? remotes_->items() : std::vector<Remote>{}, std::nullopt};
    if (worktreeToRemove_ && deleteWorktreeCheckbox->isChecked())
        made.worktreePath = worktreeToRemove_->path();
    // Passes the number the user agreed to rather than a plain yes: with 5 shown and ticked, the
    // request carries 5.
    if (deleteLostCommitsCheckbox->isChecked())
        made.confirmedLostCommits = lostCommits().value_or(0);
    return made;
}

// Matches by remote name and takes the first hit. Without remotes, or without a match, the icon is
// null, which the caller in windowDidLoad uses to hide its label.
QIcon RemoveLocalBranchController::upstreamRemoteIcon(const RemoteBranch& upstream) const {
    if (remotes_)
        for (const Remote& remote : remotes_->items())
            if (remote.name() == upstream.remote())
                return RemoteSheetSupport::remoteImage(remote);
    return {};
}

// Rebuilds every row instead of editing them; clear() deletes the old items and the list owns the
// new ones. With the remote box ticked, a branch fix whose upstream is named origin/fix reads "fix
// → origin/fix", and a branch without an upstream keeps its bare name.
void RemoveLocalBranchController::reloadTable() {
    tableView->clear();
    for (const auto& branch : branchesToDelete_) {
        QString text = branch->name();
        QIcon icon;
        if (deleteRemoteCheckbox->isChecked()) {
            if (const auto upstream = upstreamBranch(*branch, remoteBranches_)) {
                text += QStringLiteral(" \u2192 ") + upstream->name();
                icon = upstreamRemoteIcon(*upstream);
            }
        }
        tableView->addItem(new QListWidgetItem(icon, text));
    }
}

// Installed on the sheet's window, so it sees keys sent to the window itself, including those a
// focused child left unhandled. Keys are ignored while a job runs, because its request has already
// been made.
bool RemoveLocalBranchController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !isOperationInProgress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QCheckBox* box = key == Qt::Key_R   ? deleteRemoteCheckbox.data()
                         : key == Qt::Key_W ? deleteWorktreeCheckbox.data()
                                            : nullptr;
        // Enabled and visible are both required, so a key cannot tick a box the user could not
        // click. Toggling emits the same signal as a click and leads to the same refresh.
        if (box && box->isEnabled() && box->isVisibleTo(window())) {
            box->toggle();
            return true;
        }
    }
    return TarnSheetController::eventFilter(watched, event);
}

QString RemoveLocalBranchController::jobName() const {
    if (branchesToDelete_.size() == 1)
        return QStringLiteral("Delete '") + branchesToDelete_.front()->name() + '\'';
    return QStringLiteral("Delete ") + QString::number(branchesToDelete_.size()) +
           QStringLiteral(" branches");
}

void RemoveLocalBranchController::submit() {
    if (isOperationInProgress)
        return;
    // Holds even if submit is reached by some way other than the Delete button, whose enabled
    // state follows the same rule.
    if (lostCommits().value_or(0) > 0 && !deleteLostCommitsCheckbox->isChecked())
        return;
    const DeleteBranchesRequest request = this->request();
    // Recorded before the job starts, so a set value tells what was chosen, not that the worktree
    // is gone.
    if (request.worktreePath)
        removedWorktree = worktreeToRemove_;
    // Shared between the job, which hands the lists to deleteBranches, and the end hook, which
    // stores them; two separate copies would cut the hook off from the job's changes.
    auto lists =
        std::make_shared<ReferenceLists>(BranchReferenceSheetSupport::referenceLists(references_.get()));
    // The job captures the module, request and lists by value and not this, so it reads no widget
    // or member from its thread.
    runSheetJob(*this, gitModule_,
                {.title = jobName(),
                 .flags = Job::Flags::logged,
                 .aroundEnd = BranchReferenceSheetSupport::storingReferenceListsOnSuccess(
                     repositoryController_, lists)},
                [module = gitModule_, request, lists](JobMonitor& monitor, const SheetJobStatus& status) {
                    return deleteBranches(monitor, *module, request, *lists, status);
                });
}
