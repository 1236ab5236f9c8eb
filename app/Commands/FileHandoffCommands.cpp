/*
 * Copies, saves, opens and diffs files of a tab's repository. Paths come in relative to the
 * working tree, and absolutePath completes them before the desktop is asked to open them. The two
 * saves ask for a destination first; scheduleJob then runs the git and disk work on a job and
 * takes the result back to the main thread, where the tab is looked up again through a weak
 * handle. openExternalDiff builds its own job, because its failures belong in the job's output and
 * not in an error window. The installer at the end puts these functions behind the window's
 * actions and the local changes hooks.
 */
#include "Commands/FileHandoffCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "Commands/ExternalEditorCommands.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Git/Commands/Blob/SaveFileVersionGitCommand.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/Patch/WorkingDirectoryPatchGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Pasteboard.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"
#include "UI/FileContent/BinaryContentActions.h"

namespace FileHandoffCommands {

namespace {

// Runs body on a job of the tab; a failure goes to the tab's error window while the tab is there.
std::shared_ptr<Job> scheduleJob(TabContext& controller, const QString& name,
                                 std::function<GitResult<>(const GitModule&, JobMonitor&)> body,
                                 std::function<void()> succeeded = {}) {
    // Both are read before the job exists, and module is then captured by the job, so the body can
    // run git without touching the tab. A tab lacking either gives a null job, which callers pass
    // on as "nothing started".
    const auto queue = controller.jobQueue();
    const auto module = controller.gitModule();
    if (!queue || !module)
        return nullptr;
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto job = Job::create(
        name, Job::Flags(7),
        [weak, module, body = std::move(body), succeeded = std::move(succeeded)](JobMonitor& monitor) {
            // A job cancelled while it waited in the queue never starts its body, so it writes
            // nothing and reports nothing.
            if (monitor.state() == JobMonitorState::canceled)
                return;
            GitResult<> result = body(*module, monitor);
            // The error window and succeeded belong to the main thread. The tab may be gone by
            // then: in that case neither the error nor succeeded is delivered, although the body's
            // work on disk stays done.
            runOnMain([weak, result = std::move(result), succeeded] {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                // A cancelled run is dropped silently, and succeeded is skipped for it as for any
                // other failure.
                if (!result) {
                    if (!result.error().is(ResultError::Kind::canceled))
                        owner->showErrorSheet(result.error());
                } else if (succeeded) {
                    succeeded();
                }
            });
        });
    queue->schedule(job);
    return job;
}

QString quoted(const QString& name) {
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

QString absolutePath(const GitModule& gitModule, const QString& relativePath) {
    // For a working tree /w/app, "src/lib/" gives /w/app/src/lib and an empty path gives /w/app
    // itself. QDir::filePath hands back a path that is already absolute, so such input is not
    // joined to the working tree.
    return QDir::cleanPath(QDir(gitWorkTree(gitModule)).filePath(relativePath));
}

void copyPath(const QString& relativePath) {
    copyToPasteboard(relativePath);
}

void copyFullPath(const GitModule& gitModule, const QString& relativePath) {
    copyToPasteboard(absolutePath(gitModule, relativePath));
}

QString saveDirectory(const GitModule& gitModule, const QString& relativePath,
                      const QStringList& sourceDirs) {
    // The file itself need not exist: a version from an old commit may belong to a folder since
    // removed from the working tree, and the panel still needs a place to open in.
    if (const auto existing = FileManager::nearestExistingDirectory(absolutePath(gitModule, relativePath)))
        return *existing;
    // Just the list's emptiness is checked here, not whether its first folder is present on disk.
    if (!sourceDirs.isEmpty())
        return sourceDirs.front();
    return QDir::homePath();
}

QString proposedPatchName(const GitModule& gitModule, const QDateTime& now) {
    // The locale's short time with its seconds: the medium form.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // A short format such as "HH:mm" becomes "HH:mm:ss"; one that already has seconds is kept, so
    // they never appear twice. With seconds, two patches proposed within the same minute get
    // different names.
    if (!format.contains(QLatin1String("ss")))
        format.replace(QLatin1String("mm"), QStringLiteral("mm:ss"));
    QString time = QLocale().toString(now.time(), format);
    // A colon is not allowed in Windows file names, and blanks are awkward in a shell. "2:05:09
    // PM" becomes "2-05-09-PM".
    time.replace(QLatin1Char(':'), QLatin1Char('-'));
    time.replace(QLatin1Char(' '), QLatin1Char('-'));
    // U+202F is the narrow no-break space that some locales put before AM or PM; the replacement
    // of the plain space above does not match it.
    time.replace(QChar(0x202F), QLatin1Char('-'));
    // With the repository at /w/app and the time 14:05:09 the result is "app-14-05-09.patch". It
    // carries no date, so the same name can come up again on another day.
    return QDir(gitModule.path()).dirName() + QLatin1Char('-') + time + QStringLiteral(".patch");
}

QString patchDirectory(const UserDefaults& defaults) {
    // A stored but empty value counts as none, since it would name no folder for the panel.
    if (const auto stored = defaults.value(Settings::recentPatchDirectory); stored && !stored->isEmpty())
        return *stored;
    return QDir::homePath();
}

std::shared_ptr<Job> saveFileVersion(TabContext& controller, const ChangedFile& file, const QString& sha) {
    const auto module = controller.gitModule();
    if (!module)
        return nullptr;
    // The bare file name serves twice: as the name proposed in the panel and, in quotes, in the
    // job names.
    const QString name = QFileInfo(file.path()).fileName();
    const auto destination = BinaryContentActions::savePanel()(
        controller.dialogParent(),
        saveDirectory(*module, file.path(), RepositoryManager::shared().sourceDirs), name);
    if (!destination)
        return nullptr;
    // Worked out before the job is made, so the lambda carries plain strings and needs neither
    // file nor the caller's sha once this function has returned.
    const QString revision = SaveFileVersionGitCommand::revision(file, sha);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The stored bytes are read on the job's thread; an LFS object is then fetched in a job of its own.
    return scheduleJob(
        controller, QStringLiteral("Save ") + quoted(name),
        [weak, name, revision, path = file.path(), destination = *destination](const GitModule& gitModule,
                                                                               JobMonitor&) -> GitResult<> {
            auto version = SaveFileVersionGitCommand::read(gitModule, revision, path);
            if (!version)
                return gitFailure(version.error());
            // An ordinary file ends here, written with the bytes git stores. For an LFS file those
            // bytes are just the pointer, which must not land in the destination.
            if (!version->lfsPointer)
                return SaveFileVersionGitCommand::write(destination, version->bytes);
            // scheduleJob reads the tab, so the second job has to be started from the main thread.
            // If the tab has closed meanwhile, no download is started and the destination is left
            // unwritten.
            runOnMain([weak, name, pointer = *version->lfsPointer, destination] {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                scheduleJob(
                    *owner, QStringLiteral("Downloading ") + quoted(name),
                    [pointer, destination](const GitModule& module, JobMonitor& monitor) -> GitResult<> {
                        auto content = GetLfsFileContentGitCommand::execute(module, pointer, monitor);
                        if (!content)
                            return gitFailure(content.error());
                        return SaveFileVersionGitCommand::write(destination, *content);
                    });
            });
            // Success here means that the download was handed on, not that the file exists. A
            // caller waiting on the returned job must not take its end for the end of an LFS save.
            return {};
        });
}

std::shared_ptr<Job> saveAsPatch(TabContext& controller, const Files& files, bool amend,
                                 UserDefaults& defaults) {
    // An empty selection is turned away before the panel, so the user is not asked to name a patch
    // with nothing in it.
    const auto module = controller.gitModule();
    if (!module || files.empty())
        return nullptr;
    const auto destination = BinaryContentActions::savePanel()(
        controller.dialogParent(), patchDirectory(defaults), proposedPatchName(*module));
    if (!destination)
        return nullptr;
    // For /home/u/patches/a.patch the remembered folder is /home/u/patches. It is stored by the
    // succeeded callback alone, so a failed or cancelled save leaves the earlier folder in place,
    // and so does a tab closed before the callback runs.
    const QString folder = QFileInfo(*destination).absolutePath();
    // The callback keeps this bare pointer, so defaults must outlive the job.
    UserDefaults* store = &defaults;
    return scheduleJob(
        controller, QStringLiteral("Save as Patch"),
        [files = WorkingDirectoryPatchGitCommand::uniqueFiles(files), amend,
         destination = *destination](const GitModule& gitModule, JobMonitor&) -> GitResult<> {
            auto patch = WorkingDirectoryPatchGitCommand::execute(gitModule, files, amend);
            if (!patch)
                return gitFailure(patch.error());
            return WorkingDirectoryPatchGitCommand::write(destination, *patch);
        },
        [store, folder] { store->set(Settings::recentPatchDirectory, folder); });
}

std::shared_ptr<Job> openExternalDiff(TabContext& controller, OpenExternalDiff::ExternalDiffTarget target) {
    const auto queue = controller.jobQueue();
    const auto module = controller.gitModule();
    if (!queue || !module)
        return nullptr;
    // The job captures module and target but no tab handle: it reports through its monitor alone
    // and can finish after the tab has closed.
    auto job = Job::create(QString::fromLatin1(externalDiffJobName), Job::Flags(7),
                           [module, target = std::move(target)](JobMonitor& monitor) {
                               const GitResult<> result = OpenExternalDiff::execute(monitor, target, *module);
                               // Git's own words are already in the output; a tool that cannot start is not.
                               if (!result && !result.error().is(ResultError::Kind::canceled))
                                   monitor.appendOutput(result.error().description() + QLatin1Char('\n'));
                           });
    queue->schedule(job);
    return job;
}

std::optional<DesktopApplication> defaultApplication(const GitModule& gitModule,
                                                     const QString& relativePath) {
    return DesktopOpen::defaultApplication(absolutePath(gitModule, relativePath));
}

std::vector<DesktopApplication> applications(const GitModule& gitModule, const QStringList& relativePaths) {
    QStringList paths;
    for (const QString& path : relativePaths)
        paths.push_back(absolutePath(gitModule, path));
    return DesktopOpen::applications(paths);
}

QStringList applicationNames(const GitModule& gitModule, const QStringList& relativePaths) {
    QStringList names;
    for (const DesktopApplication& application : applications(gitModule, relativePaths))
        names.push_back(application.name);
    return names;
}

std::optional<DesktopApplication> applicationNamed(const GitModule& gitModule,
                                                   const QStringList& relativePaths, const QString& name) {
    // The list is asked for afresh, so an application that has disappeared since the menu was
    // built gives nullopt. When two applications share a name, the first one listed wins.
    for (DesktopApplication& application : applications(gitModule, relativePaths))
        if (application.name == name)
            return std::move(application);
    return std::nullopt;
}

bool open(const GitModule& gitModule, const QStringList& relativePaths,
          const std::optional<DesktopApplication>& application) {
    QStringList paths;
    for (const QString& path : relativePaths)
        paths.push_back(absolutePath(gitModule, path));
    // True or false comes straight from DesktopOpen; without a chosen application, the paths go to
    // the default one together, in a single call.
    return application ? DesktopOpen::openWith(*application, paths)
                       : DesktopOpen::openWithDefaultApplication(paths);
}

bool openVersion(const GitModule& gitModule, const Sha& sha, const QString& relativePath,
                 const std::optional<DesktopApplication>& application) {
    const std::optional<QString> saved =
        SaveBlobGitCommand::execute(gitModule, sha.hexString(), relativePath);
    // Stop here, or an application would be launched on a file that was never written.
    if (!saved)
        return false;
    return application ? DesktopOpen::openWith(*application, {*saved})
                       : DesktopOpen::openWithDefaultApplication({*saved});
}

void installFileHandoffCommands(TabCommands& commands) {
    using Action = TabAction;
    // These handlers may be called for a tab without a repository, where they do nothing.
    commands.actions.set(Action::openRepositoryInTerminal, [](RepositoryTabHost& tab, bool) {
        if (tab.gitModule())
            OpenRepositoryInTerminal::open(tab.gitModule()->path());
    });
    commands.actions.set(Action::revealRepositoryInFinder, [](RepositoryTabHost& tab, bool) {
        if (tab.gitModule())
            DesktopOpen::revealInFileManager({tab.gitModule()->path()});
    });

    LocalChangesHooks& hooks = commands.localChanges;
    // The hook drops the returned job. Passing WorkingDirectoryAndHead selects the local change,
    // with amend handed through unchanged.
    hooks.openExternalDiff = [](LocalChangesHooks::Tab& tab, const std::shared_ptr<const ChangedFile>& file,
                                bool amend) {
        if (file)
            openExternalDiff(tab, OpenExternalDiff::WorkingDirectoryAndHead{*file, amend});
    };
    hooks.addEditorMenuItems = [](LocalChangesHooks::Tab& tab, QMenu& menu, DiffTextView& textView,
                                  const ChangedFile& file) {
        if (tab.gitModule())
            OpenFileInExternalEditor::addMenuItems(menu, *tab.gitModule(), textView, file.path());
    };
    // Hooks have no settings argument, so the patch folder is remembered in the standard defaults,
    // shared by tabs that save through here.
    hooks.saveAsPatch = [](LocalChangesHooks::Tab& tab, const LocalChangesHooks::Files& files, bool amend) {
        saveAsPatch(tab, files, amend, UserDefaults::standard());
    };
}

} // namespace FileHandoffCommands
