/*
 * Runs the application-level sheets and carries their outcome back to the tab. Slow work goes into
 * a job of the tab, whose result is posted to the main thread, where a weak tab handle is tested
 * before the tab is used. Opening and creating share initialiseInJob and differ in what they do
 * when it ends. A finished clone is opened first, and only then is a submodule failure reported,
 * on the tab that shows the clone. Failed submodule updates lead back to the same alert, so the
 * user can retry as often as needed.
 */
#include "Commands/ApplicationSheetCommands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/RemoteUrlForms.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/Sheets/Accounts/AccountsWindowController.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/ErrorSuggestion.h"
#include "Platform/MainThread.h"
#include "Services/RepositoryManager.h"

namespace {

using Action = TabAction;

const Job::Flags kJobFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

// Works on the text alone: "/home/a/src/" and "/home/a/./src" both become "/home/a/src", while
// symbolic links are not resolved.
QString cleaned(const QString& path) {
    return QDir::cleanPath(path);
}

// The tab that shows path afterwards; none when it cannot be opened (the error is shown on tab).
RepositoryTabHost* openAsTab(RepositoryTabHost& tab, const QString& path) {
    WindowManagerInterface* manager = tab.windowManager();
    // Without a window manager the result is none as well, but no error is shown.
    if (!manager)
        return nullptr;
    const auto opened = manager->openRepositoryTab(path);
    if (!opened) {
        tab.showErrorSheet(opened.error());
        return nullptr;
    }
    return *opened;
}

// Declared ahead because the two functions call each other: the alert's first button starts the
// update, and an update that fails opens the alert again.
void updateClonedSubmodules(RepositoryTabHost& tab, const QString& destination);

// A clone whose submodules could not be cloned is complete and open: tab, which shows it, says what git
// reported and offers to clone the submodules again.
void reportSubmodulesFailure(RepositoryTabHost& tab, const QString& destination, const ResultError& error) {
    auto alert = std::make_shared<AlertSheetController>(
        QStringLiteral("The submodules of '") + QDir(destination).dirName() +
            QStringLiteral("' could not be cloned"),
        QStringLiteral("The repository itself was cloned into '") + destination + QStringLiteral("'.\n\n") +
            error.description().trimmed(),
        QStringList{QStringLiteral("Update Submodules"), QStringLiteral("Close")});
    // The alert can stay open for a long time, so its callback holds the tab weakly and does
    // nothing once the tab is gone.
    const RepositoryTabHandle weak(tab);
    tab.showSheet(alert, false, [weak, destination](AlertSheetController& ended) {
        if (weak && ended.response() == AlertSheetController::firstButtonReturn)
            updateClonedSubmodules(*weak, destination);
    });
}

// Clones and checks out the submodules of the clone at destination as a job of tab, the update that the
// submodule menus run; a failure is reported again with the same offer.
void updateClonedSubmodules(RepositoryTabHost& tab, const QString& destination) {
    const RepositoryTabHandle weak(tab);
    tab.jobQueue()->schedule(
        Job::create(QStringLiteral("Update submodules of '") + QDir(destination).dirName() + '\'', kJobFlags,
                    [weak, destination](JobMonitor& monitor) {
                        // Filled on both paths, so that a clone that no longer opens is reported
                        // in the same way as an update that git refused.
                        GitResult<> result;
                        if (auto module = OpenRepositoryGitCommand::execute(destination)) {
                            // The guard lives until the end of this branch: it spans the whole
                            // update and is gone before the result is posted.
                            const auto pause = FsMonitor::PauseGuard::pauseShared(*module);
                            result = UpdateSubmodulesGitCommand::update(**module, std::nullopt, monitor);
                        } else {
                            result = gitFailure(module.error());
                        }
                        // The job body touches no tab. The result moves into this closure, and the
                        // tab is looked up again on the main thread, since it may have closed in
                        // the meantime.
                        runOnMain([weak, destination, result = std::move(result)] {
                            if (!weak)
                                return;
                            // A cancel was the user's own choice and gets no alert. The refresh
                            // below still runs after a cancel or a failure, because some
                            // submodules may have been updated before the stop.
                            if (!result && !result.error().is(ResultError::Kind::canceled))
                                reportSubmodulesFailure(*weak, destination, result.error());
                            if (TabContext* controller = weak->tabContext())
                                controller->refresh(Subdomain::all, std::nullopt, true);
                        });
                    }));
}

// Initialises path in a job of the tab; done runs on the main thread while the tab exists.
void initialiseInJob(RepositoryTabHost& tab, const QString& path,
                     std::function<void(RepositoryTabHost&, const GitResult<>&)> done) {
    // The job can outlive the tab. In that case the folder is still initialised, but done is not
    // called.
    const RepositoryTabHandle weak(tab);
    tab.jobQueue()->schedule(Job::create(QStringLiteral("Initialize '") + QDir(path).dirName() + '\'',
                                         kJobFlags, [weak, path, done = std::move(done)](JobMonitor&) {
                                             // A failure is not handled here: done gets the result
                                             // either way and must test it before it uses the
                                             // repository.
                                             GitResult<> result = initRepository(path);
                                             runOnMain([weak, done, result = std::move(result)] {
                                                 if (weak)
                                                     done(*weak, result);
                                             });
                                         }));
}

std::optional<QString> runFolderDialog(const FolderChoice& choice) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    (void)choice.packagesAsFolders; // folders are folders on this desktop
    const QString chosen =
        QFileDialog::getExistingDirectory(nullptr, choice.title, choice.startFolder, options);
    // The dialog returns an empty string when the user cancels; callers see that as no value and
    // do nothing.
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen);
}

} // namespace

// Returns a reference to the one stored function, so assigning to it replaces the dialog for the
// open and the create command alike, until it is assigned again.
FolderChooser& folderChooser() {
    static FolderChooser chooser = runFolderDialog;
    return chooser;
}

// Also decides which folder create refuses: with "/home/a/src" as the first source folder that one
// is refused, and with no source folders it is the home folder.
QString repositoryStartFolder() {
    const QStringList& sources = RepositoryManager::shared().sourceDirs;
    return sources.isEmpty() ? QDir::homePath() : sources.front();
}

// Open

ShowOpenRepositorySheetCommand& ShowOpenRepositorySheetCommand::shared() {
    return sharedCommand<ShowOpenRepositorySheetCommand>();
}

void ShowOpenRepositorySheetCommand::execute(RepositoryTabHost& tab) const {
    const std::optional<QString> chosen = folderChooser()(FolderChoice{
        QStringLiteral("Open a directory that contains a Git repository"), repositoryStartFolder(), true});
    if (chosen)
        openRepository(tab, *chosen);
}

// A null result does not mean failure. It is returned when the repository was opened, when an
// error was shown instead, and when the tab did not accept the alert. Only the offer to initialise
// yields a sheet.
std::shared_ptr<AlertSheetController>
ShowOpenRepositorySheetCommand::openRepository(RepositoryTabHost& tab, const QString& path) const {
    const auto opened = OpenRepositoryGitCommand::execute(path);
    if (opened) {
        // The module opened above serves only as a test here; openAsTab hands the path to the
        // window manager, and an error from that step is shown on the tab.
        openAsTab(tab, path);
        return nullptr;
    }
    // A folder with a ".git" of its own that does not open (a file naming no git directory, a bare
    // repository, a file git would wait on) is no place for a new repository: git would work on whatever
    // that entry names. The reason is shown instead.
    const QFileInfo dotGit(path + QStringLiteral("/.git"));
    // exists() follows links and is false for a ".git" link whose target is missing. The second
    // test catches that case, so such a folder is not offered for initialising either.
    if (dotGit.exists() || dotGit.isSymLink()) {
        (void)tab.showErrorSheet(opened.error());
        return nullptr;
    }
    auto alert = std::make_shared<AlertSheetController>(
        QStringLiteral("The '") + path + QStringLiteral("' directory is not a git repository"),
        QStringLiteral("Do you want to initialize a new git repository there?"),
        QStringList{QStringLiteral("Initialize"), QStringLiteral("Cancel")});
    const RepositoryTabHandle weak(tab);
    const bool shown = tab.showSheet(alert, false, [weak, path](AlertSheetController& ended) {
        // Cancel ends here without touching the folder.
        if (!weak || ended.response() != AlertSheetController::firstButtonReturn)
            return;
        // The job ends later, so its callback takes the tab as a parameter instead of capturing
        // it: initialiseInJob passes one that it has just found alive.
        initialiseInJob(*weak, path, [path](RepositoryTabHost& done, const GitResult<>& result) {
            if (!result)
                done.showErrorSheet(result.error());
            else
                openAsTab(done, path);
        });
    });
    return shown ? alert : nullptr;
}

// Create

ShowCreateRepositorySheetCommand& ShowCreateRepositorySheetCommand::shared() {
    return sharedCommand<ShowCreateRepositorySheetCommand>();
}

void ShowCreateRepositorySheetCommand::execute(RepositoryTabHost& tab) const {
    const std::optional<QString> chosen = folderChooser()(
        FolderChoice{QStringLiteral("Choose or create an empty folder for the new repository"),
                     repositoryStartFolder(), false});
    if (chosen)
        create(tab, *chosen);
}

// Returns an alert only when the folder is refused. Null usually means that the job was queued,
// not that the repository exists; the outcome appears on the tab later.
std::shared_ptr<AlertSheetController> ShowCreateRepositorySheetCommand::create(RepositoryTabHost& tab,
                                                                               const QString& path) const {
    // Both paths are cleaned first, so that a trailing slash from either side does not hide a
    // match. Only the start folder itself is refused: "/home/a/src/new" passes where "/home/a/src"
    // does not.
    if (cleaned(path) == cleaned(repositoryStartFolder()))
        return showCreateError(QStringLiteral("It's not a good idea to make your source folder a repository. "
                                              "Please create a subfolder instead."),
                               tab);
    // Tested before the job starts, because git init also succeeds on an existing repository and
    // would not report the mistake.
    if (OpenRepositoryGitCommand::repositoryKind(path) != RepositoryKind::none)
        return showCreateError(
            QStringLiteral("The selected path is already a git repository. Please select another folder."),
            tab);
    // Unlike the open command, which opens a tab by path, this shows the new repository in the tab
    // the command came from.
    initialiseInJob(tab, path, [path](RepositoryTabHost& done, const GitResult<>& result) {
        if (!result) {
            done.showErrorSheet(result.error());
            return;
        }
        // A repository that cannot be opened right after it was made shows nothing; it stays on disk.
        if (auto module = OpenRepositoryGitCommand::execute(path))
            done.showRepository(std::move(*module), true);
    });
    return nullptr;
}

std::shared_ptr<AlertSheetController>
ShowCreateRepositorySheetCommand::showCreateError(const QString& message, SheetHost& host) {
    auto alert = std::make_shared<AlertSheetController>(QStringLiteral("Cannot create new git repository"),
                                                        message, QStringList{QStringLiteral("Close")});
    // The alert only informs, so its end callback is empty.
    return host.showSheet(alert, false, [](AlertSheetController&) {}) ? alert : nullptr;
}

// Clone

ShowCloneSheetCommand& ShowCloneSheetCommand::shared() {
    return sharedCommand<ShowCloneSheetCommand>();
}

// defaults is a plain pointer that the callbacks keep, through the retry as well, so it must
// outlive the sheet and any error window that follows it.
std::shared_ptr<CloneController> ShowCloneSheetCommand::execute(RepositoryTabHost& tab,
                                                                std::optional<QString> defaultUrl,
                                                                UserDefaults* defaults) const {
    auto sheet = std::make_shared<CloneController>(std::move(defaultUrl),
                                                   RemoteUrlForms::defaultCloneDirectory(), defaults);
    const RepositoryTabHandle weak(tab);
    // Carries the whole outcome of the clone, which arrives after the sheet has closed. The url
    // and destination come as arguments, so the sheet itself need not be captured.
    sheet->cloneDidEnd = [weak, defaults](const QString& url, const QString& destination,
                                          const GitResult<CloneGitCommand::Cloned>& result) {
        if (!weak)
            return;
        if (result) {
            // The tab that ends up showing the clone, if there is one. It stays null when the
            // clone could not be opened, and a submodule alert then goes to the tab the clone was
            // started from.
            RepositoryTabHost* shown = nullptr;
            // A tab that has a context is left as it is and the clone is opened through the window
            // manager; a tab without one shows the clone itself.
            if (weak->tabContext()) {
                shown = openAsTab(*weak, destination);
            } else if (auto module = OpenRepositoryGitCommand::execute(destination)) {
                weak->showRepository(std::move(*module), true);
                shown = weak.get();
            }
            // The clone counts as a success even when its submodules failed, so this is tested
            // inside the success branch and after the clone has been opened.
            if (result->submodulesFailure)
                reportSubmodulesFailure(shown ? *shown : *weak, destination, *result->submodulesFailure);
            return;
        }
        // A canceled clone has taken away what it made; there is nothing to report.
        if (result.error().is(ResultError::Kind::canceled))
            return;
        weak->refreshContent();
        // The sheet closed when the clone began: the URL the user typed comes back with the sheet again.
        weak->showErrorSheet(
            result.error(),
            ErrorSuggestion{
                QStringLiteral("Tarn could not clone into '") +
                    QFileInfo(QDir::cleanPath(destination)).fileName() +
                    QStringLiteral("'. Open the clone sheet again with the same URL to change what "
                                   "git refused."),
                QStringLiteral("Back to Clone"), [weak, url, defaults] {
                    // Runs the command anew with the same url and defaults, so another failure
                    // brings the same offer again.
                    if (weak)
                        ShowCloneSheetCommand::shared().execute(*weak, url, defaults);
                }});
    };
    // The end callback is empty because the sheet closes before the clone is done; cloneDidEnd
    // does the work.
    return tab.showSheet(sheet, false, [](CloneController&) {}) ? sheet : nullptr;
}

// Accounts

ShowAccountsSheetCommand& ShowAccountsSheetCommand::shared() {
    return sharedCommand<ShowAccountsSheetCommand>();
}

std::shared_ptr<AccountsWindowController> ShowAccountsSheetCommand::execute(RepositoryTabHost& tab) const {
    auto sheet = std::make_shared<AccountsWindowController>();
    const RepositoryTabHandle weak(tab);
    // Passes no defaults, so the clone sheet gets a null pointer for them, as it does from the
    // window action.
    sheet->openClone = [weak](const QString& url) {
        if (weak)
            ShowCloneSheetCommand::shared().execute(*weak, url);
    };
    return tab.showSheet(sheet, false, [](AccountsWindowController&) {}) ? sheet : nullptr;
}

// Installation

void installApplicationSheetCommands(TabCommands& commands) {
    // Each action looks up its shared command when it is triggered, not when it is installed. The
    // bool argument is unused, and the sheets that the clone and accounts commands return are
    // ignored.
    commands.actions.set(Action::openRepository, [](RepositoryTabHost& tab, bool) {
        ShowOpenRepositorySheetCommand::shared().execute(tab);
    });
    commands.actions.set(Action::showCreateNewRepositorySheet, [](RepositoryTabHost& tab, bool) {
        ShowCreateRepositorySheetCommand::shared().execute(tab);
    });
    commands.actions.set(Action::showCloneSheet,
                         [](RepositoryTabHost& tab, bool) { ShowCloneSheetCommand::shared().execute(tab); });
    commands.actions.set(Action::showAccountsSheet, [](RepositoryTabHost& tab, bool) {
        ShowAccountsSheetCommand::shared().execute(tab);
    });
}
