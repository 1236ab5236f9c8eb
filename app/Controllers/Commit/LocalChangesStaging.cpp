/*
 * Turns actions on the changed files and on selected diff lines into git jobs on the host's queue
 * and brings the results back on the main thread. Staging, unstaging, discarding and line jobs go
 * through runStageJob, which keeps the running one in stageJob_ and the lists disabled until it
 * ends; ignoring, LFS tracking and resolving go through runJob, which does neither. Both pause the
 * file system monitor during the work and use a weak pointer to lifetime_ to drop results that
 * arrive after this object is gone. Afterwards the host takes a status read for a few paths, or is
 * asked to refresh.
 */
#include "Controllers/Commit/LocalChangesStaging.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QSet>

#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Git/Commands/Ignore/IgnorePathsGitCommand.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"
#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesForAmendGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/Diff/UnifiedDiffExport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/FileDiffView.h"

namespace {

using Files = LocalChangesStaging::Files;
using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

// Logged and shown in the status bar.
constexpr Job::Flags kStageJobFlags{3};
// Logged, shown in the status bar and prominent.
constexpr Job::Flags kCommandJobFlags{7};
// Above this many files a request reads the whole status again.
constexpr size_t kFastPathLimit = 1000;

// The pairs git status writes as AA, AU, DD, DU, UA, UD and UU, index first. An added file that is
// modified in the working tree (AM) is not among them.
bool isUnmergedPair(const ChangedFile& file) {
    const Status i = file.indexStatus();
    const Status w = file.worktreeStatus();
    return (i == Status::added && w == Status::added) || (i == Status::added && w == Status::unmerged) ||
           (i == Status::deleted && w == Status::deleted) ||
           (i == Status::deleted && w == Status::unmerged) || (i == Status::unmerged && w == Status::added) ||
           (i == Status::unmerged && w == Status::deleted) ||
           (i == Status::unmerged && w == Status::unmerged);
}

// Staging these changes the set of paths in a way the merge of a few paths cannot follow.
bool forcesFullRefresh(const ChangedFile& file) {
    return file.changeType() == ChangeType::added || file.changeType() == ChangeType::deleted ||
           isUnmergedPair(file);
}

std::vector<Submodule> submodulesOf(const std::shared_ptr<const RepositoryData>& data) {
    const auto& storage = data ? data->submodules() : nullptr;
    return storage ? storage->items() : std::vector<Submodule>{};
}

QStringList patchPaths(const Patch& patch) {
    QStringList paths;
    for (const auto& diff : patch.diffs()) {
        if (diff->oldFilepath())
            paths.append(*diff->oldFilepath());
        else if (diff->newFilepath())
            paths.append(*diff->newFilepath());
    }
    return paths;
}

// The absolute paths of the components in the working tree at top.
QStringList absolutePaths(const QString& top, const std::vector<FileListView::Component>& components) {
    QStringList paths;
    for (const auto& component : components)
        paths.push_back(QDir::cleanPath(
            QDir(top).filePath(component.isFile() ? component.changedFile->path() : component.folderPath)));
    return paths;
}

} // namespace

LocalChangesStaging::LocalChangesStaging(StageFileViewController& lists, Hooks hooks)
    : lists_(lists)
    , hooks_(std::move(hooks)) {}

// Jobs

void LocalChangesStaging::setStageJob(std::shared_ptr<Job> job) {
    // Called with the job when it starts and with null when it ends, so the lists and the hook
    // follow stageJob_ from one place. Focus is given back after the lists are enabled, as a
    // disabled Qt widget takes none.
    stageJob_ = std::move(job);
    lists_.setEnabled(stageJob_ == nullptr);
    if (!stageJob_)
        lists_.focusFileList();
    hooks_.stageJobChanged();
}

// For commands that leave the lists usable: stageJob_ is neither tested nor set. work runs in the
// job and must not touch this object; done runs on the main thread and is dropped when this object
// is gone. Without a repository or a queue nothing happens, and done is not called.
void LocalChangesStaging::runJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                                 std::function<void(const GitResult<>&)> done) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(Job::create(name, kCommandJobFlags, [=](JobMonitor& monitor) {
        // Monitoring is paused for the work alone and let go before the result is posted, so the
        // pause does not last into the refresh that done asks for.
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        GitResult<> result = work(monitor);
        pause.reset();
        runOnMain([=] {
            if (!alive.expired())
                done(result);
        });
    }));
}

// Staging files

bool LocalChangesStaging::testMergeConflictsResolved(const Files& files) const {
    const auto controller = lockHost();
    const auto module = controller ? controller->gitModule() : nullptr;
    if (!module)
        return true;
    const WorkingDirectoryFileDiff::Settings settings =
        WorkingDirectoryFileDiff::Settings::read(controller->settingsDefaults());
    for (const auto& file : files) {
        if (file->changeType() != ChangeType::unmerged)
            continue;
        // Decided by the file's unmerged diff, as its conflict view shows it: a side that deleted the file
        // ("* Unmerged path") or markers left in it are no resolution, whatever the working-tree file holds.
        const WorkingDirectoryFileDiff::Content content =
            WorkingDirectoryFileDiff::load(module, file, settings, false);
        // Without a diff there is nothing to judge by, and the file does not hold the others back.
        if (!content || !*content)
            continue;
        // The first unresolved file decides for the whole set: with one among five, none of the
        // five is staged.
        if (!LocalChangesFileDiffView::isResolvedConflict(**content)) {
            TARN_LOG_WARNING("{} contains unresolved conflicts and will not be staged", file->path());
            return false;
        }
    }
    return true;
}

// Ends silently while another stage job runs or when the repository, its data or its status is
// absent. An unresolved conflict is answered with a beep before a job exists, so the lists stay
// enabled.
void LocalChangesStaging::stageFiles(const Files& files) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryData() ||
        !controller->repositoryStatus() || stageJob_)
        return;
    if (!testMergeConflictsResolved(files)) {
        QApplication::beep();
        return;
    }
    scheduleStageJob(StageKind::stage, files);
}

void LocalChangesStaging::unstageFiles(const Files& files) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryData() ||
        !controller->repositoryStatus() || stageJob_)
        return;
    scheduleStageJob(StageKind::unstage, files);
}

// Runs work in a job while the lists are disabled, then done on the main thread with the host of
// that moment, which can be null. Callers make sure beforehand that the host has a repository and
// a queue and that stageJob_ is empty, since none of it is tested here. work must bring copies of
// what it needs from this object; done may use this, as the lifetime test comes first.
template <typename Work, typename Done>
void LocalChangesStaging::runStageJob(CommitControllerHost& controller, const QString& name, Work work,
                                      Done done) {
    const auto module = controller.gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(name, kStageJobFlags, [=, this](JobMonitor& monitor) {
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        const auto result = work(*module, monitor);
        pause.reset();
        const JobMonitorState state = monitor.state();
        runOnMain([=, this] {
            if (alive.expired())
                return;
            // stageJob_ is emptied before done, so the lists are enabled again by the time an
            // error is shown or a refresh asked for.
            setStageJob(nullptr);
            done(lockHost(), result, state);
        });
    });
    // Registered before it is queued: the lists are off and a second stage job is refused before
    // this one can start.
    setStageJob(job);
    controller.jobQueue()->schedule(job);
}

void LocalChangesStaging::scheduleStageJob(StageKind kind, const Files& files) {
    const auto controller = lockHost();
    if (!controller->jobQueue())
        return;
    // What the job needs from the view and the host is taken here on the main thread and captured
    // by value, so switching amend mode meanwhile does not change what a running job does.
    const auto status = controller->repositoryStatus();
    const std::vector<Submodule> submodules = submodulesOf(controller->repositoryData());
    const bool showIgnored = hooks_.showIgnoredFiles();
    const auto statusWithPaths = hooks_.statusWithPaths;
    const bool amend = amending();
    struct Outcome {
        GitResult<> ran;
        bool full = false;
        GitResult<std::shared_ptr<const RepositoryStatus>> fresh;
    };
    runStageJob(
        *controller, LocalChangesTexts::stageJobName(kind == StageKind::unstage, qsizetype(files.size())),
        [=](const GitModule& module, JobMonitor& monitor) {
            // full starts as true above the limit: 1000 files still take the read by paths, 1001
            // do not. fresh starts with the old status and is replaced below when the paths are
            // read.
            Outcome outcome{kind == StageKind::stage ? StageFilesGitCommand::execute(module, files, monitor)
                            : amend ? UnstageFilesForAmendGitCommand::execute(module, files, monitor)
                                    : UnstageFilesGitCommand::execute(module, files, monitor),
                            files.size() > kFastPathLimit, status};
            // One such file is enough: a new file staged with ten modified ones makes the host
            // read the whole status. Unstaging does not ask this.
            if (kind == StageKind::stage)
                for (const auto& file : files)
                    outcome.full = outcome.full || forcesFullRefresh(*file);
            if (outcome.ran && !outcome.full) {
                QStringList paths;
                for (const auto& file : files) {
                    paths.append(file->path());
                    // Unstaging a rename of a.txt to b.txt touches both names, so a.txt is read as
                    // well; else its entry would stay out of date.
                    if (kind == StageKind::unstage && file->oldPath() &&
                        file->changeType() == ChangeType::renamed)
                        paths.append(*file->oldPath());
                }
                outcome.fresh = statusWithPaths(module, status, paths, submodules, showIgnored, monitor);
            }
            return outcome;
        },
        [this](CommitControllerHost* current, const Outcome& outcome, JobMonitorState state) {
            if (!current)
                return;
            if (!outcome.ran) {
                // A cancel is the user's own doing and shows no error, but the status is still
                // read again, as some files may have been handled before it.
                if (state != JobMonitorState::canceled)
                    hooks_.showError(outcome.ran.error());
                current->refresh(Subdomain::repositoryStatus);
            } else if (outcome.full) {
                current->refresh(Subdomain::repositoryStatus);
            } else {
                takeStatus(*current, outcome.fresh);
            }
        });
}

// Either a status arrives or the full read is asked for, so the lists do not stay on the old
// status when reading a few paths failed.
void LocalChangesStaging::takeStatus(CommitControllerHost& host,
                                     const GitResult<std::shared_ptr<const RepositoryStatus>>& fresh) {
    if (fresh) {
        host.updateRepositoryStatus(*fresh);
        return;
    }
    hooks_.showError(fresh.error());
    host.refresh(Subdomain::repositoryStatus);
}

// File-list actions

LocalChangesStaging::Files LocalChangesStaging::shownUnstagedFiles() {
    FileListView* list = lists_.unstagedFileListView();
    Files shown;
    for (const auto& file : list->dataSource()->changedFiles())
        if (ChangedFilesDataSource::matchesFilter(*file, list->filterString()))
            shown.push_back(file);
    return shown;
}

void LocalChangesStaging::stageAll(bool everything) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || stageJob_)
        return;
    // Tests the whole unstaged list, filter or not: staging everything takes in rows the filter
    // hides, and one of them in conflict has to stop it too.
    if (!testMergeConflictsResolved(lists_.unstagedFileListView()->dataSource()->changedFiles())) {
        QApplication::beep();
        return;
    }
    if (!everything) {
        // What the list shows, not what git would find: files the list hides (untracked files while they
        // are hidden, rows the filter leaves out) stay unstaged.
        stageFiles(shownUnstagedFiles());
        return;
    }
    if (!controller->jobQueue())
        return;
    // The command is given no files, so there are no paths to read the status for, and the host
    // refreshes the whole of it, after a failure too.
    runStageJob(
        *controller, QStringLiteral("Stage All"),
        [](const GitModule& module, JobMonitor&) { return StageAllGitCommand::execute(module); },
        [this](CommitControllerHost* current, const GitResult<>& ran, JobMonitorState) {
            if (!ran)
                hooks_.showError(ran.error());
            if (current)
                current->refresh(Subdomain::repositoryStatus);
        });
}

void LocalChangesStaging::toggleStageOfSelection() {
    if (lists_.selectedComponents().empty())
        return;
    FileListView* staged = lists_.stagedFileListView();
    // A selection in the staged list wins: its files are unstaged, and the unstaged list is looked
    // at when nothing is selected there.
    if (!staged->components(staged->selectedRows()).empty())
        unstageFiles(staged->selectedFiles());
    else
        stageFiles(lists_.unstagedFileListView()->selectedFiles());
}

void LocalChangesStaging::toggleStageAll() {
    const Files& unstaged = lists_.unstagedFileListView()->dataSource()->changedFiles();
    const Files& staged = lists_.stagedFileListView()->dataSource()->changedFiles();
    // Unstages when nothing is left to stage. Without a filter, 2 unstaged and 3 staged files lead
    // to staging the 2 first; a second call then finds the unstaged list empty and unstages the
    // staged files.
    if (unstaged.empty() && !staged.empty())
        unstageFiles(staged);
    else
        stageAll(false);
}

void LocalChangesStaging::discardSelectedFiles() {
    // Keys and the button act on the selection alone: a row right-clicked earlier is not what they mean.
    const Files files = lists_.unstagedFileListView()->selectedFiles();
    if (!files.empty())
        discardChangedFiles(files);
}

void LocalChangesStaging::discardChangedFiles(const Files& files) {
    QSet<QString> filePaths;
    QStringList submodulePaths;
    // The paths deleted from disk, for the question.
    QSet<QString> deletedPaths;
    // Files and submodules part here because they are discarded in different ways: files by a git
    // command after a question, submodules through a hook. A path occurring twice is kept once on
    // either side.
    for (const auto& file : files) {
        if (file->isSubmodule()) {
            if (!submodulePaths.contains(file->path()))
                submodulePaths.append(file->path());
        } else {
            filePaths.insert(file->path());
            // The command's own rule decides, so the question announces as deleted what the job
            // would delete.
            if (DiscardFilesGitCommand::discardAction(*file) ==
                DiscardFilesGitCommand::Discard::deleteFromDisk)
                deletedPaths.insert(file->path());
        }
    }
    const auto discardSubmodules = [this](const QStringList& paths) {
        const auto controller = lockHost();
        if (paths.isEmpty() || !controller || !controller->tab())
            return;
        if (const auto& discard = controller->tab()->commands().localChanges.discardSubmoduleChanges)
            discard(*controller->tab(), paths);
    };
    if (filePaths.isEmpty()) {
        discardSubmodules(submodulePaths);
        return;
    }
    const std::weak_ptr<int> alive = lifetime_;
    // For a.txt and b.txt modified and c.txt untracked, restored is [a.txt, b.txt] and deleted is
    // [c.txt]. QSet has no fixed order, hence the sorting.
    QStringList restored = (filePaths - deletedPaths).values();
    QStringList deleted = deletedPaths.values();
    restored.sort();
    deleted.sort();
    hooks_.confirm(LocalChangesTexts::discardFiles(restored, deleted), [=, this](bool accepted) {
        // Time passes while the question is open, so what was true before it is tested again;
        // alive goes before stageJob_, which is a member of an object that may be gone.
        if (!accepted || alive.expired() || stageJob_)
            return;
        const auto controller = lockHost();
        if (!controller || !controller->gitModule() || !controller->jobQueue())
            return;
        runStageJob(
            *controller, QStringLiteral("Discard Changes"),
            [=](const GitModule& module, JobMonitor& monitor) {
                return DiscardFilesGitCommand::execute(module, files, monitor);
            },
            [=, this](CommitControllerHost* current, const GitResult<>& discarded, JobMonitorState state) {
                // Also after a cancel: the lists come back, and what was done before it shows.
                if (!current)
                    return;
                // After a cancel the submodules are left alone and no error is shown.
                if (state == JobMonitorState::canceled) {
                    current->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles);
                    return;
                }
                if (!discarded)
                    hooks_.showError(discarded.error());
                current->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles |
                                 Subdomain::submodules);
                discardSubmodules(submodulePaths);
            });
    });
}

QStringList LocalChangesStaging::absolutePaths(const Components& components) const {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return {};
    // The leading :: picks the free function, which the member of the same name hides here.
    return ::absolutePaths(gitWorkTree(*controller->gitModule()), components);
}

void LocalChangesStaging::openWithDefaultApplications(const Components& components) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    DesktopOpen::openWithDefaultApplication(absolutePaths(components));
}

void LocalChangesStaging::revealInFileManager(const Components& components) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    DesktopOpen::revealInFileManager(absolutePaths(components));
}

void LocalChangesStaging::openExternalDiff(const FileListView::Component& component) {
    const auto controller = lockHost();
    if (!component.isFile() || !controller || !controller->gitModule() || !controller->tab())
        return;
    if (const auto& open = controller->tab()->commands().localChanges.openExternalDiff)
        open(*controller->tab(), component.changedFile, amending());
}

void LocalChangesStaging::copyPaths(const Components& components, bool fullPaths) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    const QDir top(gitWorkTree(*controller->gitModule()));
    QStringList lines;
    // One line per row, with folders not expanded: src/a.txt and the folder doc give two lines, in
    // full form /repo/src/a.txt and /repo/doc for a working tree at /repo.
    for (const auto& component : components) {
        const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
        lines.append(fullPaths ? top.filePath(path) : path);
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// Lines

void LocalChangesStaging::applySelectedLines(CommitDiffTextView& view, PartialDiffKind kind) {
    applyLines(view.selectedPatch(kind), kind, view.isNewOrUntracked);
}

// Takes a finished patch and not the view, so it can run after a question, when the view's
// selection may have changed. The tests for a running stage job and for the repository are made
// here for both ways in.
void LocalChangesStaging::applyLines(const std::shared_ptr<const Patch>& patch, PartialDiffKind kind,
                                     bool newOrUntracked) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryStatus() ||
        !controller->jobQueue() || stageJob_)
        return;
    if (!patch || patch->diffs().empty())
        return;
    // The bytes are made from the patch's first diff, before the job exists; a diff that yields
    // none ends here without a job.
    const std::optional<QByteArray> bytes = unifiedDiffData(*patch->diffs().front());
    if (!bytes)
        return;
    const QStringList paths = patchPaths(*patch);
    const auto status = controller->repositoryStatus();
    const std::vector<Submodule> submodules = submodulesOf(controller->repositoryData());
    const bool showIgnored = hooks_.showIgnoredFiles();
    const auto statusWithPaths = hooks_.statusWithPaths;
    const QString name = kind == PartialDiffKind::stage     ? QStringLiteral("Stage Lines")
                         : kind == PartialDiffKind::unstage ? QStringLiteral("Unstage Lines")
                                                            : QStringLiteral("Discard Lines");
    struct Outcome {
        GitResult<> applied;
        GitResult<std::shared_ptr<const RepositoryStatus>> fresh;
    };
    runStageJob(
        *controller, name,
        [=](const GitModule& module, JobMonitor& monitor) {
            Outcome outcome{kind == PartialDiffKind::stage
                                ? ApplyPartialPatchGitCommand::stage(module, *bytes)
                            : kind == PartialDiffKind::unstage
                                ? ApplyPartialPatchGitCommand::unstage(module, *bytes)
                                : ApplyPartialPatchGitCommand::applyToWorkingTree(module, *bytes),
                            status};
            // For a new or untracked file the read by paths is skipped, and the completion has the
            // host refresh status and changed files instead.
            if (!newOrUntracked)
                outcome.fresh = statusWithPaths(module, status, paths, submodules, showIgnored, monitor);
            return outcome;
        },
        [=, this](CommitControllerHost* current, const Outcome& outcome, JobMonitorState) {
            if (!current)
                return;
            // A locked repository is said too: the lines were not applied, and nothing else would tell.
            if (!outcome.applied)
                hooks_.showError(outcome.applied.error());
            // After a failed apply fresh was read all the same, so the lists still take the status
            // found then.
            if (newOrUntracked)
                current->refresh(Subdomain::repositoryStatusAndChangedFiles);
            else
                takeStatus(*current, outcome.fresh);
        });
}

void LocalChangesStaging::toggleStageOfSelectedLines(CommitDiffTextView& view) {
    applySelectedLines(view, view.isStaged() ? PartialDiffKind::unstage : PartialDiffKind::stage);
}

void LocalChangesStaging::discardSelectedLines(CommitDiffTextView& view) {
    const std::shared_ptr<const Patch> patch = view.selectedPatch(PartialDiffKind::discard);
    if (!patch)
        return;
    const int64_t count = patch->changedLineCount();
    if (count == 0)
        return;
    // The lines are taken now: the question takes the pointer off the diff, and with it goes the hovered
    // hunk that the stage bar stood for.
    const bool newOrUntracked = view.isNewOrUntracked;
    const std::weak_ptr<int> alive = lifetime_;
    hooks_.confirm(LocalChangesTexts::discardLines(int(count)), [=, this](bool accepted) {
        // A job started or a repository closed while the question was open is caught by
        // applyLines, which tests for both.
        if (accepted && !alive.expired())
            applyLines(patch, PartialDiffKind::discard, newOrUntracked);
    });
}

// Ignore, LFS, resolving

void LocalChangesStaging::ignorePaths(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // module may be captured as null, but runJob schedules nothing without a repository, so the
    // job can dereference it. The same holds for the LFS and resolving jobs below.
    runJob(
        QStringLiteral("Ignore Files"),
        [paths, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor& monitor) -> GitResult<> {
            return IgnorePathsGitCommand::execute(*module, paths, &monitor);
        },
        [this](const GitResult<>& result) {
            if (!result)
                hooks_.showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus);
        });
}

void LocalChangesStaging::trackWithLfs(const QString& path) {
    runJob(
        QStringLiteral("LFS Track"),
        [path, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor&) {
            return LfsTrackGitCommand::trackFile(*module, path);
        },
        [this](const GitResult<>& result) {
            // Shown: otherwise a path that did not get tracked looks as if it had.
            if (!result)
                hooks_.showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus);
        });
}

void LocalChangesStaging::resolveWithVersion(const Files& files, int version) {
    // Only files that are in conflict: taking a side of any other file would overwrite its changes.
    Files unmerged;
    // Of three selected files with one in conflict, just that one is resolved; with none, no job
    // is started.
    for (const auto& file : files)
        if (file->changeType() == ChangeType::unmerged)
            unmerged.push_back(file);
    if (unmerged.empty())
        return;
    // 1 is the local side; another value, such as the menu's 2, is the remote one.
    const auto side = version == 1 ? UnmergedFileVersionType::local : UnmergedFileVersionType::remote;
    runJob(
        QStringLiteral("Resolve Conflicts"),
        [unmerged, side, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor&) {
            return ResolveConflictGitCommand::execute(*module, unmerged, side);
        },
        [this](const GitResult<>& result) {
            if (!result)
                hooks_.showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles);
        });
}

// The clicked rows

std::vector<FileListView::Component> LocalChangesStaging::clickedComponents(FileListView& list) {
    // clickedRow lets a row outside the selection win: with rows 2 to 4 selected, a right-click on
    // row 7 gives row 7, and one on row 3 gives rows 2 to 4. A folder stays one component.
    return list.components(list.selectedItemIndexes(list.outlineView()->clickedRow()));
}

LocalChangesStaging::Files LocalChangesStaging::clickedFiles(FileListView& list) {
    // The same rows as in clickedComponents, but resolved to files, so a folder yields the files
    // below it.
    return list.files(list.items(list.selectedItemIndexes(list.outlineView()->clickedRow())));
}
