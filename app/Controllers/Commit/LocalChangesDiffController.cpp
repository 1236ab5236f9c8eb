/*
 * Turns a selected file into a diff on screen through cancellable background jobs. A request first
 * compares itself with the running read and with the read behind the shown diff, and schedules a
 * job when neither can answer it. The job works on captured copies and hands its result back to
 * the main thread, where a request count decides whether it is still wanted. Status updates,
 * changed settings and the button for large files all come back through the same request path. An
 * open pop-up is fed from that path too, or by a separate read with its own count.
 */
#include "Controllers/Commit/LocalChangesDiffController.h"

#include <map>
#include <mutex>
#include <utility>

#include <QVBoxLayout>

#include "Controllers/Commit/CommitControllerHost.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controls/WindowFront.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryStatus.h"
#include "Models/ResultError.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "UI/NotificationNames.h"

LocalChangesDiffController::LocalChangesDiffController(std::shared_ptr<CommitControllerHost> host,
                                                       QWidget* place)
    : host_(std::move(host))
    , fileDiffView_(new LocalChangesFileDiffView(place)) {
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fileDiffView_);
    // The callbacks given to the view hold a weak pointer to lifetime_, which dies with this
    // controller. The view belongs to the widget tree and may still call them afterwards; the
    // expired pointer then stops them before they touch this.
    fileDiffView_->onShowLargeUntrackedChanges = [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired() && file_)
            showFile(file_, true);
    };
    fileDiffView_->makeConflictView = [this, alive = std::weak_ptr<int>(lifetime_)]() -> QWidget* {
        return alive.expired() ? nullptr : makeConflictView();
    };
    // The buttons of a submodule's change open it as a tab and update it.
    const auto submoduleAction = [this, alive = std::weak_ptr<int>(lifetime_)](auto hook) {
        // hook is a pointer to a member of LocalChangesHooks, so one lambda serves both buttons.
        // The tab and its hook are looked up at each click, and an unset hook makes the click do
        // nothing.
        return [this, alive, hook](const QString& path) {
            TabContext* tab = !alive.expired() && host_->alive() ? host_->tab() : nullptr;
            if (tab)
                if (const auto& run = tab->commands().localChanges.*hook)
                    run(*tab, path);
        };
    };
    fileDiffView_->openSubmodule = submoduleAction(&LocalChangesHooks::openSubmodule);
    fileDiffView_->updateSubmodule = submoduleAction(&LocalChangesHooks::updateSubmodule);
    installTextMenuItems(*fileDiffView_);
    fileDiffView_->reloadDiff();
    if (NotificationCenter* center = host_->alive() ? host_->notificationCenter() : nullptr)
        statusObserver_ =
            center->addObserver(NotificationName::repositoryStatusUpdated(), host_->notificationSender(),
                                [this, alive = std::weak_ptr<int>(lifetime_)](const Notification&) {
                                    if (!alive.expired())
                                        repositoryStatusUpdated();
                                });
    // Every file view's header stores these settings; the lines of context share their notice with the
    // entire-file switches.
    if (host_->alive()) {
        // Passes on the present choice about large files, so that changing the whitespace or
        // context setting doesn't fold a large file the user had loaded.
        const auto reshow = [this, alive = std::weak_ptr<int>(lifetime_)](const Notification&) {
            if (!alive.expired() && file_)
                showFile(file_, loadsLargeUntrackedFiles_);
        };
        UserDefaults& defaults = host_->settingsDefaults();
        settingObservers_.push_back(defaults.observe(::Settings::diffIgnoreWhitespaces, reshow));
        settingObservers_.push_back(defaults.observe(::Settings::contextSize, reshow));
    }
}

// The pop-up is a window of its own, outside the place given to the view, so it is closed here
// explicitly.
LocalChangesDiffController::~LocalChangesDiffController() {
    if (popUp_)
        popUp_->close();
}

int LocalChangesDiffController::tabWidth() const {
    const auto config = host_->alive() ? host_->repositoryConfig() : nullptr;
    return config ? static_cast<int>(config->tabWidth()) : 4;
}

// The handlers capture the shared host and not this, so they need no lifetime check and work alike
// for the view and for a pop-up's view. Each call asks for the tab again, since it may have gone
// since the installation.
void LocalChangesDiffController::installTextMenuItems(FileDiffView& view) {
    const std::shared_ptr<CommitControllerHost> host = host_;
    const auto tab = [host]() -> TabContext* { return host->alive() ? host->tab() : nullptr; };
    view.addEditorMenuItems = [tab](QMenu& menu, DiffTextView& textView, const ChangedFile& file) {
        TabContext* owner = tab();
        if (owner && owner->commands().localChanges.addEditorMenuItems)
            owner->commands().localChanges.addEditorMenuItems(*owner, menu, textView, file);
    };
    // This handler is set just when the hook exists at installation, whereas the editor items'
    // handler is always set and checks its hook when called.
    if (TabContext* owner = tab(); owner && owner->commands().localChanges.historyForSelectedLines)
        view.showHistoryForSelectedLines = [tab](DiffTextView& textView, const ChangedFile& file) {
            TabContext* owner = tab();
            if (owner && owner->commands().localChanges.historyForSelectedLines)
                owner->commands().localChanges.historyForSelectedLines(*owner, textView, file.path());
        };
}

// Runs at the start of every request, so the view has the current module, queue and tab width
// before any content reaches it. With the host gone the view keeps its former values.
void LocalChangesDiffController::prepareView() {
    if (!fileDiffView_ || !host_->alive())
        return;
    fileDiffView_->gitModule = host_->gitModule();
    fileDiffView_->jobQueue = host_->jobQueue();
    fileDiffView_->tabWidth = tabWidth();
}

// Each hook of the panel asks the host anew when called and gives null, no state or no action once
// the host is no longer alive. Hooks that need this controller also check lifetime_, because the
// panel can outlast it.
QWidget* LocalChangesDiffController::makeConflictView() {
    const std::shared_ptr<CommitControllerHost> host = host_;
    auto* panel = new MergeConflictViewController([host]() -> SheetHost* {
        TabContext* tab = host->alive() ? host->tab() : nullptr;
        return tab ? tab->windowSheetHost() : nullptr;
    });
    panel->refreshRepository = [host] {
        if (host->alive())
            host->refresh(Subdomain::repositoryStatusAndChangedFiles);
    };
    panel->currentJobQueue = [host] { return host->alive() ? host->jobQueue() : nullptr; };
    panel->presentError = [host](const ResultError& error) {
        if (host->alive())
            host->showErrorSheet(error);
    };
    panel->currentGitModule = [host] { return host->alive() ? host->gitModule() : nullptr; };
    panel->currentRepositoryState = [host]() -> std::optional<RepositoryState> {
        const auto status = host->alive() ? host->repositoryStatus() : nullptr;
        return status ? std::optional<RepositoryState>(status->repositoryState()) : std::nullopt;
    };
    panel->tabWidth = [this, alive = std::weak_ptr<int>(lifetime_)] {
        return alive.expired() ? 4 : tabWidth();
    };
    panel->stageFiles = [this, alive = std::weak_ptr<int>(lifetime_)](
                            const std::vector<std::shared_ptr<const ChangedFile>>& files) {
        if (!alive.expired() && stageFiles)
            stageFiles(files);
    };
    return panel;
}

// Hands out one mutex for each path and side of the index. The map holds weak pointers, so the
// reads themselves own the mutexes and a finished read leaves just an expired entry behind.
class LocalChangesDiffController::FileLocks {
public:
    // Expired entries are dropped on each call, which keeps the map from growing with every file
    // ever shown. The staged and the unstaged side of one path get different locks, so those two
    // reads don't wait for each other.
    std::shared_ptr<std::mutex> lockFor(const ChangedFile& file) {
        std::erase_if(locks_, [](const auto& entry) { return entry.second.expired(); });
        // A reference into the map: assigning to it below stores the new mutex for the next
        // caller.
        std::weak_ptr<std::mutex>& entry = locks_[{file.path(), file.staged()}];
        std::shared_ptr<std::mutex> lock = entry.lock();
        if (!lock) {
            lock = std::make_shared<std::mutex>();
            entry = lock;
        }
        return lock;
    }

private:
    // Main thread only; a lock lives as long as a read holds it.
    std::map<std::pair<QString, bool>, std::weak_ptr<std::mutex>> locks_;
};

// Forgetting the read matters as much as canceling it: a result already on its way to the main
// thread finds another ticket in running_, or none, and leaves the newer read's entry alone.
void LocalChangesDiffController::cancelRunningLoad() {
    if (running_)
        running_->job->monitor().cancel();
    running_.reset();
}

void LocalChangesDiffController::showFile(std::shared_ptr<const ChangedFile> file,
                                          bool loadLargeUntrackedFiles) {
    // Raised before any return, so that clearing the selection also outdates a read still under
    // way.
    const uint64_t generation = ++generation_;
    // Must be worked out before lastFile_ is replaced below, as it compares the new file with the
    // previous one.
    const bool renewsShownFile =
        file && lastFile_ && file->path() == lastFile_->path() && file->staged() == lastFile_->staged();
    if (file) {
        // Example: the user loads a large a.bin, which sets the flag. A refresh then asks for
        // a.bin with false, and the flag stays true because the file is renewed. Selecting b.txt
        // with false clears it, and going back to a.bin starts from false again.
        loadsLargeUntrackedFiles_ = loadLargeUntrackedFiles || (renewsShownFile && loadsLargeUntrackedFiles_);
        lastFile_ = file;
    }
    file_ = std::move(file);
    const bool loadLarge = loadsLargeUntrackedFiles_;
    prepareView();
    const auto module = host_->alive() ? host_->gitModule() : nullptr;
    const auto queue = host_->alive() ? host_->jobQueue() : nullptr;
    // Without a file, or with the host, module or queue gone, the area is emptied at once and no
    // job is made.
    if (!file_ || !module || !queue) {
        cancelRunningLoad();
        show(std::nullopt);
        return;
    }
    // The job captures this copy, since file_ may point to another file by the time it runs.
    const auto shown = file_;
    const WorkingDirectoryFileDiff::Settings settings =
        WorkingDirectoryFileDiff::Settings::read(host_->settingsDefaults());
    const bool amended = shown->staged() && amending && amending();
    // An amended request carries no inputs, so isSameReadAs can't match it and it goes on to the
    // job, where the comparison of stagedSides may still spare the read.
    const Load load{*shown, settings, amended, loadLarge,
                    amended ? std::nullopt : WorkingDirectoryFileDiff::Inputs::read(*module, *shown)};
    // A refresh that finds the file as it was reads nothing again: the diff shown stays (a large one
    // that the user chose to load would otherwise be read and parsed anew on every refresh), and a read
    // of the same diff under way answers the newer request.
    if (running_ && running_->load.isSameReadAs(load)) {
        // The running job looks at its ticket when it delivers. Example: request 5 started the
        // read and request 6 asks for the same; the ticket now says 6, equal to generation_, so
        // the one read answers both. Left at 5, its answer would be dropped and the area would
        // keep the old diff.
        running_->ticket->generation = generation;
        // Once one of the merged requests renews the shown file, the answer counts as a renewal,
        // whatever later requests say.
        running_->ticket->renewsShownFile = running_->ticket->renewsShownFile || renewsShownFile;
        return;
    }
    // Comes before the comparison with the shown diff: if the request has returned to what is on
    // screen, a read for something else must not replace it later.
    cancelRunningLoad();
    if (shownLoad_ && shownLoad_->isSameReadAs(load) && content_)
        return;
    // A staged file's diff is read from the versions it compares, which the job tells first: when they are
    // the ones the shown diff was read from, nothing more is read.
    const std::optional<QString> shownSides =
        shownLoad_ && content_ && shownLoad_->isSameRequestAs(load) ? shownLoad_->staged : std::nullopt;

    if (!fileLocks_)
        fileLocks_ = std::make_shared<FileLocks>();
    const std::shared_ptr<std::mutex> fileLock = fileLocks_->lockFor(*shown);
    // Shared by the job and running_, and changed and read on the main thread alone, so it needs
    // no lock.
    const auto ticket = std::make_shared<Ticket>(Ticket{generation, renewsShownFile});
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(
        QStringLiteral("Loading diff for ") + shown->path(), Job::Flags(), [=, this](JobMonitor& monitor) {
            // An earlier read of the file, replaced by this one and canceled, ends first.
            std::lock_guard guard(*fileLock);
            // Cancellation usually arrives while the job waits for the lock, hence the test right
            // after it.
            if (monitor.state() == JobMonitorState::canceled)
                return;
            // Told before the diff is read, so that a change made meanwhile is read again next time.
            const std::optional<QString> sides =
                WorkingDirectoryFileDiff::stagedSides(*module, *shown, amended);
            if (monitor.state() == JobMonitorState::canceled)
                return;
            // Sides that couldn't be told never count as equal: an empty value on either side
            // leads to a full read.
            if (sides && sides == shownSides) {
                // The diff on screen stays as it is, so just running_ is cleared, and only if it
                // still belongs to this job.
                runOnMain([=, this] {
                    if (!alive.expired() && running_ && running_->ticket == ticket)
                        running_.reset();
                });
                return;
            }
            FileDiffView::Content content =
                amended ? WorkingDirectoryFileDiff::loadAmended(module, shown, settings, loadLarge)
                        : WorkingDirectoryFileDiff::load(module, shown, settings, loadLarge);
            if (monitor.state() == JobMonitorState::canceled)
                return;
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                // Cleared before the generation test, so that an outdated answer doesn't leave a
                // finished job listed as running, for later requests to join in vain.
                if (running_ && running_->ticket == ticket)
                    running_.reset();
                // The last selection wins, not the last read to finish.
                if (generation_ != ticket->generation)
                    return;
                // show() forgets shownLoad_, so the read is recorded after it. In the other order
                // each refresh would find nothing to compare with and read the file again.
                show(content, ticket->renewsShownFile);
                shownLoad_ = load;
                shownLoad_->staged = sides;
            });
        });
    // Set before scheduling, so that running_ already describes the job when it can start.
    running_ = RunningLoad{load, job, ticket};
    queue->schedule(job);
}

void LocalChangesDiffController::show(const std::optional<FileDiffView::Content>& content,
                                      bool renewsShownFile) {
    // Content without a recorded read matches no later request. After the area was emptied,
    // selecting the same file therefore reads it again.
    shownLoad_.reset();
    content_ = content;
    if (fileDiffView_) {
        fileDiffView_->content = content;
        fileDiffView_->reloadDiff(renewsShownFile);
    }
    // The pop-up follows the file shown beside the lists; while several files are selected the area shows
    // none and the pop-up keeps the file it shows.
    if (popUp_ && popUp_->isVisible() && (file_ || !popUpFile_)) {
        // Outdates a separate read for the pop-up, whose late answer would otherwise cover the
        // content put in here.
        ++popUpGeneration_;
        popUp_->show(content, tabWidth());
    }
}

// Looks for the shown file in the new status and requests it with the fresh object. If neither
// list has that path on that side, for example after an unstaged file was staged whole, the
// present diff stays until the selection changes.
void LocalChangesDiffController::repositoryStatusUpdated() {
    if (!file_)
        return;
    const auto status = host_->alive() ? host_->repositoryStatus() : nullptr;
    if (!status)
        return;
    // The same path on the same side of the index, as the new status has it.
    for (const auto* list : {&status->unstaged(), &status->staged()}) {
        for (const auto& candidate : *list) {
            if (candidate && candidate->path() == file_->path() && candidate->staged() == file_->staged()) {
                // Large files aren't asked for here; showFile sees the same path and side and
                // keeps the user's earlier choice.
                showFile(candidate);
                return;
            }
        }
    }
}

// A visible pop-up is just brought forward and keeps its content, whatever file is passed. One
// that was closed is replaced by a new window with newly installed callbacks.
void LocalChangesDiffController::openPopUp(std::shared_ptr<const ChangedFile> file) {
    if (popUp_ && popUp_->isVisible()) {
        bringToFront(*popUp_->window());
        return;
    }
    if (!host_->alive())
        return;
    popUp_ = std::make_unique<DiffPopUpWindowController>(host_->gitModule(), host_->jobQueue(),
                                                         host_->settingsDefaults());
    const std::weak_ptr<int> alive = lifetime_;
    popUp_->onSelectPrevious = [this, alive] {
        if (!alive.expired() && selectPrevious)
            selectPrevious();
    };
    popUp_->onSelectNext = [this, alive] {
        if (!alive.expired() && selectNext)
            selectNext();
    };
    // The pop-up's file is the diff area's when one file is selected; with several selected the area
    // shows none and the pop-up reads its first file itself.
    popUp_->onShowLargeUntrackedChanges = [this, alive] {
        if (alive.expired())
            return;
        // Going through showFile loads the large file in the view and in the pop-up with one read;
        // loadIntoPopUp fills the pop-up alone.
        if (file_)
            showFile(file_, true);
        else if (popUpFile_)
            loadIntoPopUp(popUpFile_, true);
    };
    if (FileDiffView* view = popUp_->fileDiffView())
        installTextMenuItems(*view);
    popUp_->showWindow();
    popUpFile_ = file;
    const bool shownByTheView =
        file && file_ && file->path() == file_->path() && file->staged() == file_->staged();
    // content_ may still be empty here while the view's read is running. The pop-up then opens
    // empty and show() fills it when that read delivers.
    if (shownByTheView || !file) {
        ++popUpGeneration_;
        popUp_->show(file ? content_ : std::nullopt, tabWidth());
        return;
    }
    // Emptied first, so the window doesn't wait for the read before it has a defined state.
    popUp_->show(std::nullopt, tabWidth());
    loadIntoPopUp(std::move(file));
}

// Expects a file: it is used without a null test, and both callers check it before. An earlier
// read for the pop-up is canceled even when no new one can start.
void LocalChangesDiffController::loadIntoPopUp(std::shared_ptr<const ChangedFile> file,
                                               bool loadLargeUntrackedFiles) {
    if (popUpLoad_)
        popUpLoad_->monitor().cancel();
    popUpLoad_.reset();
    const auto module = host_->alive() ? host_->gitModule() : nullptr;
    const auto queue = host_->alive() ? host_->jobQueue() : nullptr;
    if (!module || !queue)
        return;
    const WorkingDirectoryFileDiff::Settings settings =
        WorkingDirectoryFileDiff::Settings::read(host_->settingsDefaults());
    const bool amended = file->staged() && amending && amending();
    if (!fileLocks_)
        fileLocks_ = std::make_shared<FileLocks>();
    // Taken from the same FileLocks as the view's reads, so a read for the pop-up also waits for
    // the view's read of that file, and the other way round.
    const std::shared_ptr<std::mutex> fileLock = fileLocks_->lockFor(*file);
    popUpFile_ = file;
    // The job keeps this number and compares it on delivery. Example: it starts as 3, then a
    // single selected file fills the pop-up and raises the count to 4, so the late answer is
    // dropped. With several files selected, show() leaves the count at 3 and the answer is shown.
    const uint64_t generation = ++popUpGeneration_;
    const std::weak_ptr<int> alive = lifetime_;
    popUpLoad_ = Job::create(
        QStringLiteral("Loading diff for ") + file->path(), Job::Flags(), [=, this](JobMonitor& monitor) {
            std::lock_guard guard(*fileLock);
            if (monitor.state() == JobMonitorState::canceled)
                return;
            FileDiffView::Content content =
                amended
                    ? WorkingDirectoryFileDiff::loadAmended(module, file, settings, loadLargeUntrackedFiles)
                    : WorkingDirectoryFileDiff::load(module, file, settings, loadLargeUntrackedFiles);
            // Saves the trip to the main thread; a cancellation after this point is caught there
            // by the count or by the missing pop-up.
            if (monitor.state() == JobMonitorState::canceled)
                return;
            runOnMain([=, this] {
                // A file shown in the pop-up meanwhile stays.
                if (alive.expired() || popUpGeneration_ != generation || !popUp_ || !popUp_->isVisible())
                    return;
                popUp_->show(content, tabWidth());
            });
        });
    queue->schedule(popUpLoad_);
}

// The text view may exist without a child, so both are tested before the move.
void LocalChangesDiffController::goToPreviousChange() {
    if (TextDiffView* host = fileDiffView_ ? fileDiffView_->textDiffView() : nullptr; host && host->child())
        host->child()->goToPreviousChange();
}

void LocalChangesDiffController::goToNextChange() {
    if (TextDiffView* host = fileDiffView_ ? fileDiffView_->textDiffView() : nullptr; host && host->child())
        host->child()->goToNextChange();
}

// Besides the cancellation, dropping popUp_ makes an answer already on its way find no window.
// Forgetting popUpFile_ lets the next pop-up start without the former file.
void LocalChangesDiffController::closePopUp() {
    if (popUpLoad_)
        popUpLoad_->monitor().cancel();
    popUpLoad_.reset();
    if (popUp_)
        popUp_->close();
    popUp_.reset();
    popUpFile_.reset();
}
