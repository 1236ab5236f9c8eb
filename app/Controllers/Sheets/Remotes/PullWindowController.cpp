/*
 * Builds the pull sheet, fills it from a fresh reading of the repository and turns the choices
 * into a PullRequest for the tab's queue. reload reads remotes and branches, selects a remote and
 * calls updateBranches, which fills the branch pop-up and updates the submit button; a user's
 * choice of another remote enters at updateBranches. Rows in the pop-ups are positions in remotes
 * and remoteBranches, so a list and its pop-up must change together. submit does nothing unless
 * request can build a complete pull.
 */
#include "Controllers/Sheets/Remotes/PullWindowController.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/PullSheetModel.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Controls/GitPointView.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// Turns a pop-up's row into a vector index. A missing box, no selection (-1) and a row at or past
// count all give none: with 2 remotes, rows 0 and 1 are remotes, while row 2, the "Add Remote…"
// entry, gives none.
std::optional<size_t> indexIn(const QComboBox* box, size_t count) {
    const int index = box ? box->currentIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= count)
        return std::nullopt;
    return static_cast<size_t>(index);
}

} // namespace

// A passed defaults object is kept by reference and must outlive the sheet; null selects the
// standard one.
PullWindowController::PullWindowController(std::weak_ptr<TabContext> repositoryController,
                                           std::shared_ptr<const RemoteBranch> remoteBranchToSelect,
                                           UserDefaults* defaults)
    : repositoryController_(std::move(repositoryController))
    , remoteBranchToSelect_(std::move(remoteBranchToSelect))
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

QWidget* PullWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("PullSheet"));
    auto* message = new QLabel(QStringLiteral("Pull"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative =
        new QLabel(QStringLiteral("Pull changes from a remote branch into the current branch"), window);
    informative->setWordWrap(true);
    informativeLabel = informative;
    remotesPopUpButton = new QComboBox(window);
    branchesPopUpButton = new QComboBox(window);
    branchesPopUpButton->setIconSize(QSize(14, 14));
    destinationGitPointView = new GitPointView(window);
    rebaseCheckBox = new QCheckBox(QStringLiteral("Rebase instead of merge"), window);
    stashAndReapplyCheckBox = new QCheckBox(QStringLiteral("Stash and reapply local changes"), window);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Remote:"), remotesPopUpButton);
    form->addRow(QStringLiteral("Branch:"), branchesPopUpButton);
    form->addRow(QStringLiteral("Into:"), destinationGitPointView);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addLayout(form);
    column->addWidget(rebaseCheckBox);
    column->addWidget(stashAndReapplyCheckBox);
    column->addStretch(1);
    window->setMinimumWidth(480);

    // QComboBox emits activated only for a user's choice, so the filling and preselecting done in
    // reload don't come back through here.
    connect(remotesPopUpButton, &QComboBox::activated, this, [this](int index) {
        // The entry for adding a remote follows the last remote, so its row equals the number of
        // remotes. It must be caught before updateBranches, which would take it as no remote.
        if (static_cast<size_t>(index) == remotes.size()) {
            showAddRemoteSheet();
            return;
        }
        updateBranches();
    });
    updateSubmitButtonOn(branchesPopUpButton, &QComboBox::activated);
    return window;
}

void PullWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Pull"));
    reload(false);
}

void PullWindowController::reload(bool keepingInput) {
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule() || !controller->commitStore() || !remotesPopUpButton) {
        updateSubmitButton();
        return;
    }
    // Emptied before the read, so that after a failed read no row is selected and isValid refuses,
    // even though remotes still holds the earlier list.
    remotesPopUpButton->clear();
    // The reload after adding a remote passes true, which keeps check boxes the user may have
    // changed since the sheet opened.
    if (!keepingInput) {
        rebaseCheckBox->setChecked(defaults_.value(Settings::pullSheetRebase));
        stashAndReapplyCheckBox->setChecked(defaults_.value(Settings::pullSheetStashAndReapply));
    }
    GitResult<PushSheetModel::Contents> read =
        PushSheetModel::read(*controller->gitModule(), *controller->commitStore());
    if (!read) {
        RemoteSheetSupport::endWithError(*this, read.error());
        updateSubmitButton();
        return;
    }
    remotes = read->remotes;
    allRemoteBranches = read->allRemoteBranches;
    // A detached HEAD keeps what an earlier load found.
    if (read->activeBranch) {
        activeLocalBranch = read->activeBranch;
        // Searches the list assigned just above, so it must come after that assignment.
        upstreamOfActiveBranch = PushSheetModel::upstreamRemoteBranch(allRemoteBranches, *activeLocalBranch);
        destinationGitPointView->setGitPoint(activeLocalBranch.get());
    }
    // keepingInput doesn't cover the pop-ups: the remote is chosen by the same rules on each load,
    // not kept from the previous selection.
    const QString remoteName =
        PullSheetModel::initialRemoteName(remotes, remoteBranchToSelect_.get(), upstreamOfActiveBranch.get());
    RemoteSheetSupport::fillRemotes(*remotesPopUpButton, remotes);
    remotesPopUpButton->addItem(QStringLiteral("Add Remote\u2026"));
    remotesPopUpButton->setCurrentIndex(remotesPopUpButton->findText(remoteName, Qt::MatchExactly));
    // An empty name, or a name that matched the entry for adding a remote, ends with no selection;
    // a selected row must stay below the number of remotes.
    if (remoteName.isEmpty() || remotesPopUpButton->currentIndex() >= static_cast<int>(remotes.size()))
        remotesPopUpButton->setCurrentIndex(-1);
    updateBranches();
}

void PullWindowController::updateBranches() {
    if (!branchesPopUpButton)
        return;
    // The pop-up and its list are emptied together, so with no remote selected both stay empty and
    // the sheet can't be submitted.
    branchesPopUpButton->clear();
    remoteBranches.clear();
    if (const std::optional<size_t> remote = indexIn(remotesPopUpButton, remotes.size())) {
        remoteBranches = PullSheetModel::branchesOfRemote(allRemoteBranches, remotes[*remote].name());
        // Added in the order of remoteBranches, so that row n stands for remoteBranches[n] when
        // request reads the choice.
        for (const auto& branch : remoteBranches)
            branchesPopUpButton->addItem(RemoteSheetSupport::branchImage(), branch->shortName());
        const std::optional<size_t> selected =
            PullSheetModel::initialBranch(remoteBranches, remoteBranchToSelect_.get(),
                                          upstreamOfActiveBranch.get(), activeLocalBranch.get());
        // Set even when nothing matched, because a QComboBox selects its first item by itself when
        // filled. Without the -1, a branch that no rule chose would stand ready to be pulled.
        branchesPopUpButton->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
    }
    updateSubmitButton();
}

bool PullWindowController::isValid() {
    const auto controller = repositoryController_.lock();
    if (!controller)
        return false;
    // Detached means a head commit without an active branch, so a repository with no head commit
    // gets no warning. The warning doesn't affect the answer: with a remote and a branch chosen,
    // the pull can still be submitted.
    if (const auto& data = controller->repositoryData(); data && data->references() &&
                                                         data->references()->headOidHandle() &&
                                                         !data->references()->activeBranch())
        setStatus(SheetStatus::warning, QStringLiteral("You are in detached HEAD state"));
    return indexIn(remotesPopUpButton, remotes.size()) && indexIn(branchesPopUpButton, remoteBranches.size());
}

std::optional<PullRequest> PullWindowController::request() const {
    const auto controller = repositoryController_.lock();
    const std::optional<size_t> remote = indexIn(remotesPopUpButton, remotes.size());
    const std::optional<size_t> branch = indexIn(branchesPopUpButton, remoteBranches.size());
    // Besides both choices, the tab's data and status must be loaded, since the active branch and
    // the local changes are read from them.
    if (!controller || !controller->gitModule() || !controller->repositoryData() ||
        !controller->repositoryStatus() || !remote || !branch)
        return std::nullopt;
    const auto& references = controller->repositoryData()->references();
    PullRequest request;
    request.gitModule = controller->gitModule();
    request.remote = remotes[*remote];
    request.targetBranch = remoteBranches[*branch];
    // Compares with the tab's current active branch, not with activeLocalBranch from the sheet's
    // last load, so a checkout made while the sheet is open counts.
    request.branchArgument = PullSheetModel::branchArgument(
        references ? references->activeBranch().get() : nullptr, request.targetBranch);
    request.rebase = rebaseCheckBox->isChecked();
    request.stashAndReapply = stashAndReapplyCheckBox->isChecked();
    request.fetchTags = defaults_.value(Settings::fetchAllTags);
    // A reading of this moment. Should changes made later block the pull, the retry in PullJobs
    // sets this flag itself.
    request.hasLocalChanges = controller->repositoryStatus()->hasTrackedChanges();
    request.submodules = PullJobs::submodulesToUpdate(*controller);
    return request;
}

void PullWindowController::submit() {
    std::optional<PullRequest> pull = request();
    if (!pull)
        return;
    // Saved once the request is complete and before the job is scheduled, so both choices are
    // remembered even when the pull fails later.
    defaults_.set(Settings::pullSheetRebase, pull->rebase);
    defaults_.set(Settings::pullSheetStashAndReapply, pull->stashAndReapply);
    const auto controller = repositoryController_.lock();
    // pull is moved from here and must not be read afterwards. The job takes the tab as a weak
    // pointer, so a waiting job doesn't keep a closed tab alive.
    endSheetWithTabJob(*this, controller->jobQueue(), PullJobs::pullJob(std::move(*pull), controller));
}

void PullWindowController::showAddRemoteSheet() {
    const auto controller = repositoryController_.lock();
    SheetHost* host = RemoteSheetSupport::hostOf(*this);
    if (!controller || !host || !controller->commands().remoteSheets.showAddRemoteSheet)
        return;
    const auto& show = controller->commands().remoteSheets.showAddRemoteSheet;
    // The callback may run after this sheet is gone; a QPointer turns null when its object is
    // deleted. The tab is held weakly for the same reason.
    QPointer<PullWindowController> self(this);
    std::weak_ptr<TabContext> weakController = controller;
    show(*controller, *host, [self, weakController] {
        // The tab is refreshed even if the sheet has gone, because the new remote concerns the tab
        // as well.
        if (const auto strong = weakController.lock())
            strong->refresh(Subdomain::remotes | Subdomain::references, std::nullopt, true);
        // reload reads the repository itself, so it doesn't depend on the refresh above having
        // finished.
        if (self)
            self->reload(true);
    });
}
