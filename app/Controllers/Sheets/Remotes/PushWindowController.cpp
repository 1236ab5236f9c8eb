/*
 * Runs the push sheet: it mirrors the lists of PushSheetModel in pop-ups, explains what a force
 * push would replace, and schedules the push. reloadData() reads the repository and fills the
 * controls; after that, a change of branch, remote or custom destination rebuilds the destination
 * list and the text about replaced commits. Each pop-up's index is used directly as an index into
 * localBranches, remotes or destinations_, so a list and its pop-up have to change together.
 * Reading commits and checking submodules run as jobs whose callbacks first test whether the sheet
 * still exists.
 */
#include "Controllers/Sheets/Remotes/PushWindowController.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/AddCustomPushDestinationController.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

const QString kForcePushTooltip =
    QStringLiteral("Overwrite the remote branch even if it's not an ancestor of the local branch.\n"
                   "- Force push is required for rebase of already published branch.\n"
                   "- Blindly using force push can be dangerous as you can overwrite other users' commits.\n"
                   "- Tarn always uses --force-with-lease which protects from race conditions.");

// A box that is gone counts as off.
bool isOn(const QCheckBox* box) {
    return box && box->isChecked();
}

} // namespace

// A null defaults means the standard user defaults.
PushWindowController::PushWindowController(std::weak_ptr<TabContext> repositoryController,
                                           std::optional<Remote> remoteToSelect,
                                           std::shared_ptr<const LocalBranch> localBranchToSelect,
                                           UserDefaults* defaults)
    : repositoryController_(std::move(repositoryController))
    , remoteToSelect_(std::move(remoteToSelect))
    , localBranchToSelect_(std::move(localBranchToSelect))
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

QWidget* PushWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("PushSheet"));
    auto* message = new QLabel(QStringLiteral("Push"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative = new QLabel(QStringLiteral("Push a local branch to a remote repository"), window);
    informative->setWordWrap(true);
    informativeLabel = informative;

    branchesPopUpButton = new QComboBox(window);
    branchesPopUpButton->setIconSize(QSize(14, 14));
    remotesPopUpButton = new QComboBox(window);
    remoteBranchesPopUpButton = new QComboBox(window);
    remoteBranchesPopUpButton->setIconSize(QSize(14, 14));

    // A widget of its own rather than a bare layout, so that reloadData() can hide the label and
    // the pop-up in one go. trackView below is built this way for the same reason.
    remotesView = new QWidget(window);
    auto* remoteRow = new QHBoxLayout(remotesView);
    remoteRow->setContentsMargins(0, 0, 0, 0);
    remoteRow->addWidget(new QLabel(QStringLiteral("Remote:"), remotesView));
    remoteRow->addWidget(remotesPopUpButton, 1);

    trackView = new QWidget(window);
    auto* trackRow = new QHBoxLayout(trackView);
    trackRow->setContentsMargins(0, 0, 0, 0);
    trackCheckBox = new QCheckBox(QStringLiteral("Track (set upstream)"), trackView);
    trackRow->addWidget(trackCheckBox);
    trackRow->addStretch(1);

    pushAllTagsCheckBox = new QCheckBox(QStringLiteral("Push all tags"), window);
    forcePushCheckBox = new QCheckBox(QStringLiteral("Force push"), window);
    forcePushWarningIcon = new ImageView(window);
    forcePushWarningIcon->setImageName(QStringLiteral("NSCaution"));
    forcePushWarningIcon->setFixedSize(16, 16);
    auto* forceRow = new QHBoxLayout;
    forceRow->addWidget(forcePushCheckBox);
    forceRow->addWidget(forcePushWarningIcon);
    forceRow->addStretch(1);
    forcePushReplacesLabel = new QLabel(window);
    forcePushReplacesLabel->setObjectName(QStringLiteral("forcePushReplaces"));
    forcePushReplacesLabel->setWordWrap(true);
    // The text contains branch names, which may hold characters such as "<" or "&"; as plain text
    // they appear as they are instead of being read as markup.
    forcePushReplacesLabel->setTextFormat(Qt::PlainText);
    forcePushReplacesLabel->hide();

    auto* branchRow = new QHBoxLayout;
    branchRow->addWidget(new QLabel(QStringLiteral("Branch:"), window));
    branchRow->addWidget(branchesPopUpButton, 1);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addWidget(new QLabel(QStringLiteral("To:"), window));
    destinationRow->addWidget(remoteBranchesPopUpButton, 1);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addLayout(branchRow);
    column->addWidget(remotesView);
    column->addLayout(destinationRow);
    column->addWidget(trackView);
    column->addWidget(pushAllTagsCheckBox);
    column->addLayout(forceRow);
    column->addWidget(forcePushReplacesLabel);
    column->addStretch(1);
    window->setMinimumWidth(520);

    // activated reports choices of the user, not setCurrentIndex() calls. Filling the pop-ups from
    // code therefore doesn't run these handlers, and the code that fills them calls the follow-up
    // updates itself.
    connect(branchesPopUpButton, &QComboBox::activated, this, [this] { localBranchChanged(); });
    connect(remotesPopUpButton, &QComboBox::activated, this, [this](int index) {
        // Without remotes the pop-up's one entry is "Add Remote…", at index 0, which is a command
        // and not a remote.
        if (remotes.empty() && index == 0) {
            showAddRemoteSheet();
            return;
        }
        remoteChanged();
    });
    // Picking "Custom…" opens the sheet that asks for the destination; customRefspecSheetEnded()
    // later rebuilds this list with the answer.
    connect(remoteBranchesPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<size_t>(index) < destinations_.size() &&
            destinations_[static_cast<size_t>(index)].kind == PushDestination::Kind::custom)
            showCustomRefspecSheet();
        updateReplacedCommits();
    });
    // Unlike activated, toggled fires for setChecked() from code as well, so clearing the box in
    // updateForSelectedLocalBranch() also updates the icon and the label.
    connect(forcePushCheckBox, &QCheckBox::toggled, this, [this] { updateForcePushWarning(); });

    // The toggles work wherever the focus is in the sheet, ahead of the pop-ups' own letter search, and
    // whatever modifier keys are held with the letter.
    const std::pair<Qt::Key, QCheckBox*> toggles[] = {
        {Qt::Key_F, forcePushCheckBox}, {Qt::Key_T, pushAllTagsCheckBox}, {Qt::Key_U, trackCheckBox}};
    // A shortcut matches its modifiers exactly: one for each set of them.
    const Qt::KeyboardModifier modifierKeys[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                                 Qt::MetaModifier};
    for (const auto& [key, box] : toggles) {
        QPointer<QCheckBox> target = box;
        // The four low bits of set stand for the four modifier keys, so the sixteen values cover
        // every combination: 0 is the bare letter, and 5 (bits 0 and 2) is Shift with Alt. With
        // three letters this makes 48 shortcuts.
        for (unsigned set = 0; set < 16; ++set) {
            Qt::KeyboardModifiers modifiers;
            for (unsigned bit = 0; bit < 4; ++bit)
                if (set & (1u << bit))
                    modifiers |= modifierKeys[bit];
            auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, key)), window);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, target] { toggle(target); });
        }
    }
    return window;
}

void PushWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Push"));
    forcePushWarningIcon->setToolTip(kForcePushTooltip);
    // Has to come before checkSubmodules(), which looks at the local branch that reloadData()
    // selects.
    reloadData();
    checkSubmodules();
}

// The shortcuts belong to the window and not to the box, so this check is what keeps a key press
// from changing a disabled box. A hidden track box still toggles, but PushSheetModel::request()
// ignores it for a branch that has an upstream.
void PushWindowController::toggle(QCheckBox* box) {
    if (box && box->isEnabled())
        box->setChecked(!box->isChecked());
}

std::optional<QString> PushWindowController::recentRemote() const {
    const auto controller = repositoryController_.lock();
    // Depends on remotes being current, so reloadData() assigns the new list before it asks for
    // this.
    if (!controller || !controller->repositoryConfig() || remotes.size() < 2)
        return std::nullopt;
    return controller->repositoryConfig()->recentRemote();
}

std::shared_ptr<const LocalBranch> PushWindowController::selectedLocalBranch() const {
    const int index = branchesPopUpButton ? branchesPopUpButton->currentIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= localBranches.size())
        return nullptr;
    return localBranches[static_cast<size_t>(index)];
}

// While "Add Remote…" is the lone entry, index 0 is not below the size 0, and the result is null.
// Otherwise the pointer leads into remotes and is good until reloadData() replaces that vector.
const Remote* PushWindowController::selectedRemote() const {
    const int index = remotesPopUpButton ? remotesPopUpButton->currentIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= remotes.size())
        return nullptr;
    return &remotes[static_cast<size_t>(index)];
}

void PushWindowController::reloadData() {
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule() || !controller->commitStore()) {
        updateSubmitButton();
        return;
    }
    // Reads before anything is cleared, so a failure leaves the controls and lists as they were.
    GitResult<PushSheetModel::Contents> contents =
        PushSheetModel::read(*controller->gitModule(), *controller->commitStore());
    if (!contents) {
        updateSubmitButton();
        RemoteSheetSupport::endWithError(*this, contents.error());
        return;
    }
    // Unticking the force box below can fire toggled while the pop-ups are already empty and the
    // lists still old. The flag makes updateReplacedCommits() return early until both match again.
    filling_ = true;
    branchesPopUpButton->clear();
    remotesPopUpButton->clear();
    trackCheckBox->setChecked(true);
    pushAllTagsCheckBox->setChecked(defaults_.value(Settings::pushSheetPushAllTags));
    forcePushCheckBox->setChecked(false);

    // Moved into the members first, because recentRemote() and the selection helpers below work on
    // the new lists.
    remotes = std::move(contents->remotes);
    localBranches = std::move(contents->localBranches);
    allRemoteBranches = std::move(contents->allRemoteBranches);
    activeUpstreamRemote_ = contents->activeUpstreamRemote;

    RemoteSheetSupport::fillRemotes(*remotesPopUpButton, remotes);
    if (remotes.empty())
        remotesPopUpButton->addItem(QStringLiteral("Add Remote\u2026"));
    // A single remote leaves nothing to choose, so the row is hidden. With none it stays visible,
    // to offer "Add Remote…".
    remotesView->setVisible(remotes.size() != 1);
    const std::optional<QString> preselected =
        remoteToSelect_ ? std::optional<QString>(remoteToSelect_->name()) : std::nullopt;
    if (const auto index =
            PushSheetModel::initialRemote(remotes, preselected, activeUpstreamRemote_, recentRemote()))
        remotesPopUpButton->setCurrentIndex(static_cast<int>(*index));

    const QIcon branch = RemoteSheetSupport::branchImage();
    for (const auto& local : localBranches)
        branchesPopUpButton->addItem(branch, local->name());
    const std::optional<QString> branchToSelect =
        localBranchToSelect_ ? std::optional<QString>(localBranchToSelect_->name()) : std::nullopt;
    if (const auto index = PushSheetModel::initialLocalBranch(localBranches, branchToSelect))
        branchesPopUpButton->setCurrentIndex(static_cast<int>(*index));
    // Has to be reset before the updates below, or updateForcePushWarning() would skip the text
    // about replaced commits.
    filling_ = false;

    // False keeps the remote set above, which may be the opener's; true would replace it with the
    // one that suits the branch.
    updateForSelectedLocalBranch(false);
    updateRemoteBranches();
    updateForcePushWarning();
    updateSubmitButton();
}

void PushWindowController::updateForSelectedLocalBranch(bool selectRemote) {
    if (repositoryController_.expired())
        return;
    const auto branch = selectedLocalBranch();
    if (!branch)
        return;
    // A branch with an upstream has nothing left to set, so the track row goes away. One without
    // gets the row back with the box ticked, and loses a force tick that was set for the branch
    // before.
    if (branch->upstreamFullReference()) {
        trackCheckBox->setChecked(false);
        trackView->setVisible(false);
    } else {
        trackCheckBox->setChecked(true);
        trackView->setVisible(true);
        forcePushCheckBox->setChecked(false);
    }
    if (!selectRemote)
        return;
    // Changes the remote without running remoteChanged(), so the caller has to rebuild the
    // destinations afterwards, as localBranchChanged() does.
    if (const auto index = PushSheetModel::remoteForLocalBranch(remotes, *branch, recentRemote()))
        remotesPopUpButton->setCurrentIndex(static_cast<int>(*index));
}

void PushWindowController::updateRemoteBranches() {
    // Both are emptied before the check for a remote, so that without one no old destination can
    // be submitted.
    remoteBranchesPopUpButton->clear();
    destinations_.clear();
    const Remote* remote = selectedRemote();
    if (!remote)
        return;
    const auto branch = selectedLocalBranch();
    PushDestinations list =
        PushSheetModel::destinations(*remote, branch.get(), allRemoteBranches, customRefspec);
    const QIcon image = RemoteSheetSupport::branchImage();
    // A separator takes up an index in the pop-up just as it does in destinations_. Leaving it out
    // on either side would shift every later entry: with "new" at 0 and a separator at 1, the
    // first branch is 2 in both.
    for (const PushDestination& entry : list.entries) {
        if (entry.kind == PushDestination::Kind::separator)
            remoteBranchesPopUpButton->insertSeparator(remoteBranchesPopUpButton->count());
        else
            remoteBranchesPopUpButton->addItem(entry.branchImage ? image : QIcon(), entry.title);
    }
    destinations_ = std::move(list.entries);
    // Without a selection, as in a list made for no local branch, the pop-up stays on the first
    // entry, which Qt made current when it was added.
    if (list.selected)
        remoteBranchesPopUpButton->setCurrentIndex(static_cast<int>(*list.selected));
}

void PushWindowController::updateForcePushWarning() {
    if (forcePushWarningIcon)
        forcePushWarningIcon->setVisible(isOn(forcePushCheckBox));
    updateReplacedCommits();
}

void PushWindowController::updateReplacedCommits() {
    // Counted up before any return, so that each call, even one that just hides the label, makes
    // the answer of an earlier job outdated.
    const int request = ++replacedRequest_;
    if (!forcePushReplacesLabel || filling_)
        return;
    // Captures the bare this pointer, and the job's callback below uses it too: there it may be
    // called only after self has been found to be alive.
    const auto show = [this](const QString& text) {
        forcePushReplacesLabel->setText(text);
        forcePushReplacesLabel->show();
        // The sheet grows to show the list whole; it never shrinks under the user.
        if (QWidget* frame = window(); frame && frame->layout()) {
            QLayout& layout = *frame->layout();
            layout.activate();
            // The label wraps, so the height needed depends on the width the window has now. A
            // window 300 high grows to 360 when 360 is wanted, and stays at 300 when 250 is.
            const int wanted = layout.hasHeightForWidth() ? layout.totalHeightForWidth(frame->width())
                                                          : frame->sizeHint().height();
            if (wanted > frame->height())
                frame->resize(frame->width(), wanted);
        }
    };
    const Remote* remote = selectedRemote();
    const auto branch = selectedLocalBranch();
    const auto controller = repositoryController_.lock();
    if (!isOn(forcePushCheckBox) || !remote || !branch || !controller || !controller->gitModule() ||
        !controller->commitStore()) {
        forcePushReplacesLabel->hide();
        return;
    }
    const int index = remoteBranchesPopUpButton->currentIndex();
    // The same fallback as in submit(), so the text describes the destination that the push would
    // get.
    const PushDestination destination = index >= 0 && size_t(index) < destinations_.size()
                                            ? destinations_[size_t(index)]
                                            : PushDestination::toUpstream();
    const auto replaced =
        PushSheetModel::replacedRemoteBranch(*remote, *branch, destination, allRemoteBranches);
    if (!replaced) {
        show(QLatin1Char('\'') + remote->name() +
             QStringLiteral("' has no branch by that name that Tarn has fetched: the push replaces no commit "
                            "Tarn knows of."));
        return;
    }
    const std::shared_ptr<JobQueue> queue = controller->jobQueue();
    if (!queue)
        return;
    const CommitStore& store = *controller->commitStore();
    // Stands in the label until the job answers.
    show(QStringLiteral("Reading the commits of '") + replaced->name() + QStringLiteral("'\u2026"));
    QPointer<PushWindowController> self(this);
    // The callback can run after this function has returned, so it gets copies of the names
    // instead of references to the branches.
    const QString remoteName = replaced->name();
    const QString localName = branch->name();
    queue->schedule(RemoteJobs::replacedCommitsJob(
        controller->gitModule(), store.sha(replaced->oidHandle()), store.sha(branch->oidHandle()),
        [self, request, show, remoteName,
         localName](const GitResult<ReplacedCommitsGitCommand::Replaced>& result) {
            // Drops an answer when the sheet is gone, when a newer call was made or when force is
            // off by now. If job 4 is still reading as the user picks another destination,
            // replacedRequest_ becomes 5 and the result of 4 is ignored.
            if (!self || request != self->replacedRequest_ || !isOn(self->forcePushCheckBox))
                return;
            show(result ? RemoteJobs::replacedCommitsText(remoteName, localName, *result)
                        : QStringLiteral("Tarn could not read the commits of '") + remoteName +
                              QStringLiteral("': ") + result.error().description());
        }));
}

void PushWindowController::localBranchChanged() {
    // Comes first because it may select another remote, and the destination list is built for the
    // selected one.
    updateForSelectedLocalBranch(true);
    // A typed destination belongs to the pair it was typed for. It has to be dropped before
    // updateRemoteBranches(), which would otherwise add and select it again.
    customRefspec.reset();
    updateRemoteBranches();
    updateReplacedCommits();
    updateSubmitButton();
}

// Leaves the track and force boxes alone, since they depend on the local branch and not on the
// remote.
void PushWindowController::remoteChanged() {
    customRefspec.reset();
    updateRemoteBranches();
    updateReplacedCommits();
    updateSubmitButton();
}

// The "Add Remote…" entry doesn't count as a remote, so a repository without remotes is not valid
// for a push.
bool PushWindowController::isValid() {
    return selectedRemote() && selectedLocalBranch();
}

void PushWindowController::submit() {
    const Remote* remote = selectedRemote();
    const auto branch = selectedLocalBranch();
    if (!remote || !branch)
        return;
    const int destinationIndex = remoteBranchesPopUpButton->currentIndex();
    // Taken as a copy, so the entry no longer depends on destinations_ while the sheet ends.
    const PushDestination destination =
        destinationIndex >= 0 && static_cast<size_t>(destinationIndex) < destinations_.size()
            ? destinations_[static_cast<size_t>(destinationIndex)]
            : PushDestination::toUpstream();
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule())
        return;
    const bool allTags = isOn(pushAllTagsCheckBox);
    // Stored on submit and not on each click, so closing the sheet without pushing leaves the
    // default as it was. reloadData() reads it back for the next sheet.
    defaults_.set(Settings::pushSheetPushAllTags, allTags);
    // The same limit as in recentRemote(): with a single remote there was no choice worth
    // remembering, and an older entry is kept.
    if (remotes.size() >= 2) {
        const QString name = remote->name();
        controller->updateRepositoryConfig([name](RepositoryConfig::Fields fields) {
            fields.recentRemote = name;
            return fields;
        });
    }
    // Built from the allRemoteBranches that the label about replaced commits was made from, so the
    // expected commit of a forced push is the one the user was told about. The request owns its
    // remote and shares the branches, so it can outlive the sheet.
    PushRequest request = PushSheetModel::request(controller->gitModule(), *remote, branch, destination,
                                                  isOn(trackCheckBox), allTags, isOn(forcePushCheckBox),
                                                  allRemoteBranches, controller->commitStore().get());
    endSheetWithTabJob(*this, controller->jobQueue(), RemoteJobs::pushJob(std::move(request), controller));
}

void PushWindowController::showCustomRefspecSheet() {
    const Remote* remote = selectedRemote();
    const auto branch = selectedLocalBranch();
    const auto controller = repositoryController_.lock();
    SheetHost* host = RemoteSheetSupport::hostOf(*this);
    if (!remote || !branch || !controller || !host)
        return;
    // The field starts with the last custom destination stored for this repository, or with the
    // local branch's name if there is none.
    std::optional<QString> remembered;
    if (controller->repositoryConfig())
        remembered = controller->repositoryConfig()->pushLastCustomRefspec();
    auto sheet = std::make_shared<AddCustomPushDestinationController>(remote->name(),
                                                                      remembered.value_or(branch->name()));
    // This sheet may be destroyed while the other one is open; the pointer is then null and the
    // answer is dropped.
    QPointer<PushWindowController> self(this);
    // On top of this sheet, which stays up below it.
    host->showSheet(sheet, true, [self](AddCustomPushDestinationController& ended) {
        if (self)
            self->customRefspecSheetEnded(ended.outRefspec);
    });
}

void PushWindowController::customRefspecSheetEnded(const std::optional<QString>& refspec) {
    // Without a refspec the custom entry disappears and the stored one is overwritten with none
    // too. The rebuild below then moves the selection from "Custom…" back to the default, the new
    // or the like-named entry.
    customRefspec = refspec;
    if (const auto controller = repositoryController_.lock(); controller && controller->gitModule()) {
        controller->updateRepositoryConfig([refspec](RepositoryConfig::Fields fields) {
            fields.pushLastCustomRefspec = refspec;
            return fields;
        });
    }
    // Has to follow the assignment above, as the list takes its custom entry from customRefspec.
    updateRemoteBranches();
    updateReplacedCommits();
    updateSubmitButton();
}

void PushWindowController::showAddRemoteSheet() {
    const auto controller = repositoryController_.lock();
    SheetHost* host = RemoteSheetSupport::hostOf(*this);
    // The command may be unset, in which case choosing the entry does nothing.
    if (!controller || !host || !controller->commands().remoteSheets.showAddRemoteSheet)
        return;
    const auto& show = controller->commands().remoteSheets.showAddRemoteSheet;
    QPointer<PushWindowController> self(this);
    // Held weakly, so a callback that is kept for long doesn't keep a closed tab alive.
    std::weak_ptr<TabContext> weakController = controller;
    show(*controller, *host, [self, weakController] {
        // The tab is refreshed even if this sheet is gone by then, since a new remote concerns the
        // whole tab. The sheet reads the repository again on its own through reloadData().
        if (const auto strong = weakController.lock())
            strong->refresh(Subdomain::remotes | Subdomain::references, std::nullopt, true);
        if (self)
            self->reloadData();
    });
}

// Runs once, from windowDidLoad(), so the warning concerns the branch that was preselected;
// picking another one doesn't repeat the check.
void PushWindowController::checkSubmodules() {
    const auto branch = selectedLocalBranch();
    const auto controller = repositoryController_.lock();
    if (!branch || !controller || !controller->gitModule() || !controller->commitStore() ||
        !controller->repositoryData())
        return;
    QStringList paths;
    if (const auto& submodules = controller->repositoryData()->submodules()) {
        for (const Submodule& submodule : submodules->items())
            paths.append(submodule.path());
    }
    // Without submodules there is nothing to look for, and no job is started.
    if (paths.isEmpty())
        return;
    const std::shared_ptr<JobQueue> queue = controller->jobQueue();
    if (!queue)
        return;
    // Resolved to a commit id now, so the job doesn't depend on the branch object or on a later
    // selection.
    const Sha sha = controller->commitStore()->sha(branch->oidHandle());
    QPointer<PushWindowController> self(this);
    queue->schedule(RemoteJobs::unpushedSubmodulesJob(
        controller->gitModule(), sha, std::move(paths), [self](const GitResult<QStringList>& result) {
            // The check merely adds a hint: a failed one is passed over in silence and doesn't
            // stop the push.
            if (!self || !result)
                return;
            if (const auto warning = RemoteJobs::unpushedSubmodulesWarning(*result))
                self->setStatus(SheetStatus::warning, warning);
        }));
}
