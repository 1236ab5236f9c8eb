/*
 * Lets the user choose a remote and runs a Git LFS pull or fetch for it as a job; the kind given
 * at construction selects the texts, the job name and the command. The choice lives in
 * selectedIndex_, an index into remotes_, and the pop-up lists the same remotes in step with it.
 * reloadRemotes refills both, when the window loads and again at each refresh, and carries the
 * choice over by name. submit then copies what the job needs, because the job may go on after the
 * sheet has closed.
 */
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Git/Commands/GitLfs/LfsTransferGitCommands.h"
#include "Git/GitConfigFile.h"
#include "Jobs/Job.h"
#include "Models/RepositoryRemotes.h"

namespace {

const Job::Flags kUserJobFlags{Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent};

} // namespace

GitLfsPullController::GitLfsPullController(Kind kind, std::shared_ptr<const GitModule> gitModule)
    : kind_(kind)
    , gitModule_(std::move(gitModule)) {}

QString GitLfsPullController::jobName(Kind kind, const QString& remote) {
    return (kind == Kind::pull ? QStringLiteral("LFS Pull ") : QStringLiteral("LFS Fetch ")) + remote;
}

// Static, so that the job can call it without a controller, which may be gone by then.
GitResult<> GitLfsPullController::run(Kind kind, JobMonitor& monitor, const GitModule& gitModule,
                                      const QString& remote) {
    return kind == Kind::pull ? LfsPullGitCommand::execute(gitModule, remote, monitor)
                              : LfsFetchGitCommand::execute(gitModule, remote, monitor);
}

QWidget* GitLfsPullController::loadWindow() {
    const bool pull = kind_ == Kind::pull;
    const BranchSheetFrame frame = makeBranchSheetFrame(
        *this, pull ? QStringLiteral("GitLfsPullController") : QStringLiteral("GitLfsFetchController"), 460);
    messageLabel->setText(pull ? QStringLiteral("Pull LFS Files") : QStringLiteral("Fetch LFS Files"));
    informativeLabel->setText(pull ? QStringLiteral("Downloads the Git LFS files of the checked-out commit "
                                                    "from the remote and puts them into the working tree.")
                                   : QStringLiteral("Downloads the Git LFS files of the remote into the "
                                                    "repository's local LFS store."));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Remote:"), frame.window));
    remotesPopUpButton = new QComboBox(frame.window);
    row->addWidget(remotesPopUpButton, 1);
    frame.rows->addLayout(row);
    return frame.window;
}

void GitLfsPullController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(kind_ == Kind::pull ? QStringLiteral("Pull") : QStringLiteral("Fetch"));
    // Connected before the first reloadRemotes. An index of -1 means that the pop-up has no
    // current entry; it is ignored, so only a real entry replaces the stored choice.
    connect(remotesPopUpButton.data(), &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            selectedIndex_ = index;
    });
    reloadRemotes();
}

// Stores the index even when the pop-up cannot show it: -1 records that there is no remote and
// leaves the pop-up untouched. When the pop-up does move, its signal writes the same value back,
// which changes nothing.
void GitLfsPullController::setSelectedIndex(int index) {
    selectedIndex_ = index;
    if (remotesPopUpButton && index >= 0 && index < remotesPopUpButton->count())
        remotesPopUpButton->setCurrentIndex(index);
}

// Order matters here: the name of the chosen remote has to be taken from the old list before
// remotes_ is replaced, since the same index may mean another remote afterwards. A failed read
// empties the list, so that canSubmit gives false, and ends the sheet with the error.
void GitLfsPullController::reloadRemotes() {
    if (!remotesPopUpButton || !gitModule_)
        return;
    {
        // Emptying the pop-up is no choice of the user's.
        const QSignalBlocker blocker(remotesPopUpButton.data());
        remotesPopUpButton->clear();
    }
    const auto read = readRepositoryRemotes(*gitModule_);
    if (!read) {
        remotes_.clear();
        RemoteSheetSupport::endWithError(*this, read.error());
        return;
    }
    // On the first load the index is 0 and the list is empty, so 0 < 0 fails and no name is
    // carried over.
    const QString chosen = selectedIndex_ >= 0 && static_cast<size_t>(selectedIndex_) < remotes_.size()
                               ? remotes_[static_cast<size_t>(selectedIndex_)].name()
                               : QString();
    remotes_ = (*read)->items();
    {
        // An empty combo box makes its first added item current and would report that as a choice;
        // the signals stay blocked until the list is filled.
        const QSignalBlocker blocker(remotesPopUpButton.data());
        RemoteSheetSupport::fillRemotes(*remotesPopUpButton, remotes_);
    }
    // origin when there is one; else the remote chosen before, while it is still there. One that went away
    // leaves the first remote chosen, as the pop-up shows it, and no remote at all leaves Submit off.
    const auto indexOf = [this](const QString& name) {
        for (size_t i = 0; i < remotes_.size(); ++i)
            if (remotes_[i].name() == name)
                return static_cast<int>(i);
        return -1;
    };
    // For example, with "backup" and "upstream" listed and index 1 chosen, a new list holding only
    // "upstream" gives -1 for "origin", then 0 for "upstream", so the choice survives although its
    // index changed.
    int index = indexOf(QStringLiteral("origin"));
    if (index < 0 && !chosen.isEmpty())
        index = indexOf(chosen);
    if (index < 0)
        index = remotes_.empty() ? -1 : 0;
    setSelectedIndex(index);
    updateSubmitButton();
}

// The sign is tested before the cast, since -1 as size_t would become a huge number. Index 0 with
// an empty list is refused too.
bool GitLfsPullController::canSubmit() {
    return selectedIndex_ >= 0 && static_cast<size_t>(selectedIndex_) < remotes_.size();
}

// The remotes are read again whether or not the refresh is forced.
void GitLfsPullController::refreshContent(bool) {
    reloadRemotes();
}

void GitLfsPullController::submit() {
    // Reset before the checks, so that a submit that schedules nothing does not leave the previous
    // job in lastJob.
    lastJob_.reset();
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= remotes_.size() || !gitModule_)
        return;
    // The remote's name and the kind are copied out here, and the job's closure holds no pointer
    // to the controller: the sheet can be closed, or its list reloaded, while the download runs.
    const QString remote = remotes_[static_cast<size_t>(selectedIndex_)].name();
    const Kind kind = kind_;
    lastJob_ = runSheetJob(*this, gitModule_,
                           {.title = jobName(kind, remote),
                            .flags = kUserJobFlags,
                            .inProgressText = kind == Kind::pull ? QStringLiteral("Pulling LFS files\u2026")
                                                                 : QStringLiteral("Fetching LFS files\u2026"),
                            // A download can take long: the user may close the sheet and leave it to the tab.
                            .outlivesSheet = true},
                           [kind, module = gitModule_, remote](JobMonitor& monitor, const SheetJobStatus&) {
                               return run(kind, monitor, *module, remote);
                           });
}
