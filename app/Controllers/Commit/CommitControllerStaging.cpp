// The local changes view's staging side: whole files staged, unstaged and discarded as jobs of the tab,
// chosen lines applied to the index or the working tree, the file-list actions, and the context menus of
// the lists with their ignore and LFS submenus. Git runs only in the jobs.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Shared/FileStatusRefresh.h"
#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Controllers/Sheets/AlertSheetController.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"
#include "Git/Commands/Ignore/IgnorePathsGitCommand.h"
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"
#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageAllGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesForAmendGitCommand.h"
#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"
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
#include "Utils/PathUtilities.h"

namespace {

using Files = StageFileViewDelegate::Files;
using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

// Logged and shown in the status bar.
constexpr Job::Flags kStageJobFlags{3};
// Logged, shown in the status bar and prominent.
constexpr Job::Flags kCommandJobFlags{7};
// Above this many files a request reads the whole status again.
constexpr size_t kFastPathLimit = 1000;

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

// base with the fresh state of paths merged in; the merge is traced in the job's output.
GitResult<std::shared_ptr<const RepositoryStatus>>
statusWithPaths(const GitModule& module, const std::shared_ptr<const RepositoryStatus>& base,
                const QStringList& paths, const std::vector<Submodule>& submodules, bool showIgnored,
                JobMonitor& trace) {
    if (paths.isEmpty())
        return base;
    const GetChangedFilesGitCommand reader;
    const auto fresh = reader.execute(module, paths, submodules, showIgnored);
    if (!fresh)
        return gitFailure(fresh.error());
    auto staged = FileStatusRefresh::compareStatus(base->staged(), paths, (*fresh)->staged, trace);
    auto unstaged = FileStatusRefresh::compareStatus(base->unstaged(), paths, (*fresh)->unstaged, trace);
    const int64_t count = ChangedFile::changedFilesCount(staged, unstaged);
    return std::make_shared<const RepositoryStatus>(base->repositoryState(), std::move(staged),
                                                    std::move(unstaged), count);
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

// Jobs

void CommitController::setStageJob(std::shared_ptr<Job> job) {
    stageJob_ = std::move(job);
    stageFileViewController_.setEnabled(stageJob_ == nullptr);
    if (!stageJob_)
        stageFileViewController_.focusFileList();
    updateCommitButtons();
}

void CommitController::finishStageJob() {
    setStageJob(nullptr);
}

void CommitController::runJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                              std::function<void(const GitResult<>&)> done) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    controller->jobQueue()->schedule(Job::create(name, kCommandJobFlags, [=](JobMonitor& monitor) {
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

bool CommitController::testMergeConflictsResolved(const Files& files) const {
    const auto controller = lockHost();
    const auto module = controller ? controller->gitModule() : nullptr;
    if (!module)
        return true;
    const QDir top(module->path());
    for (const auto& file : files) {
        if (file->changeType() != ChangeType::unmerged)
            continue;
        QFile content(top.filePath(file->path()));
        // No working copy (a side deleted it): nothing to look at, as for a diff that cannot be read.
        if (!QFileInfo(content).isFile() || !content.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = content.readAll();
        const bool text = !bytes.left(8000).contains('\0');
        if (!text || bytes.contains("<<<<<")) {
            TARN_LOG_WARNING("{} contains unresolved conflicts and will not be staged", file->path());
            return false;
        }
    }
    return true;
}

void CommitController::stageFiles(const Files& files) {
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

void CommitController::unstageFiles(const Files& files) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryData() ||
        !controller->repositoryStatus() || stageJob_)
        return;
    scheduleStageJob(StageKind::unstage, files);
}

void CommitController::scheduleStageJob(StageKind kind, const Files& files) {
    const auto controller = lockHost();
    if (!controller->jobQueue())
        return;
    const auto module = controller->gitModule();
    const auto status = controller->repositoryStatus();
    const std::vector<Submodule> submodules = submodulesOf(controller->repositoryData());
    const bool showIgnored = showIgnoredFiles();
    const bool amend = amendCheckBox_ && amendCheckBox_->isChecked();
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(
        LocalChangesTexts::stageJobName(kind == StageKind::unstage, qsizetype(files.size())), kStageJobFlags,
        [=, this](JobMonitor& monitor) {
            std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
            GitResult<> ran = kind == StageKind::stage
                                  ? StageFilesGitCommand::execute(*module, files, monitor)
                              : amend ? UnstageFilesForAmendGitCommand::execute(*module, files, monitor)
                                      : UnstageFilesGitCommand::execute(*module, files, monitor);
            bool full = files.size() > kFastPathLimit;
            if (kind == StageKind::stage)
                for (const auto& file : files)
                    full = full || forcesFullRefresh(*file);
            GitResult<std::shared_ptr<const RepositoryStatus>> fresh = status;
            if (ran && !full) {
                QStringList paths;
                for (const auto& file : files) {
                    paths.append(file->path());
                    if (kind == StageKind::unstage && file->oldPath() &&
                        file->changeType() == ChangeType::renamed)
                        paths.append(*file->oldPath());
                }
                fresh = statusWithPaths(*module, status, paths, submodules, showIgnored, monitor);
            }
            pause.reset();
            const JobMonitorState state = monitor.state();
            runOnMain([=, this] {
                if (alive.expired())
                    return;
                finishStageJob();
                const auto current = lockHost();
                if (!current)
                    return;
                if (!ran) {
                    if (state != JobMonitorState::canceled)
                        showError(ran.error());
                    current->refresh(Subdomain::repositoryStatus);
                } else if (full) {
                    current->refresh(Subdomain::repositoryStatus);
                } else if (!fresh) {
                    showError(fresh.error());
                    current->refresh(Subdomain::repositoryStatus);
                } else {
                    current->updateRepositoryStatus(*fresh);
                }
            });
        });
    setStageJob(job);
    controller->jobQueue()->schedule(job);
}

// File-list actions

CommitController::Files CommitController::shownUnstagedFiles() {
    FileListView* list = stageFileViewController_.unstagedFileListView();
    Files shown;
    for (const auto& file : list->dataSource()->changedFiles())
        if (ChangedFilesDataSource::matchesFilter(*file, list->filterString()))
            shown.push_back(file);
    return shown;
}

void CommitController::stageAll(bool everything) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || stageJob_)
        return;
    if (!testMergeConflictsResolved(
            stageFileViewController_.unstagedFileListView()->dataSource()->changedFiles())) {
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
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(QStringLiteral("Stage All"), kStageJobFlags, [=, this](JobMonitor&) {
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        const GitResult<> ran = StageAllGitCommand::execute(*module);
        pause.reset();
        runOnMain([=, this] {
            if (alive.expired())
                return;
            finishStageJob();
            if (!ran)
                showError(ran.error());
            if (const auto current = lockHost())
                current->refresh(Subdomain::repositoryStatus);
        });
    });
    setStageJob(job);
    controller->jobQueue()->schedule(job);
}

void CommitController::toggleStageOfSelection() {
    if (stageFileViewController_.selectedComponents().empty())
        return;
    FileListView* staged = stageFileViewController_.stagedFileListView();
    if (!staged->components(staged->selectedRows()).empty())
        unstageFiles(staged->selectedFiles());
    else
        stageFiles(stageFileViewController_.unstagedFileListView()->selectedFiles());
}

void CommitController::toggleStageAll() {
    const Files& unstaged = stageFileViewController_.unstagedFileListView()->dataSource()->changedFiles();
    const Files& staged = stageFileViewController_.stagedFileListView()->dataSource()->changedFiles();
    if (unstaged.empty() && !staged.empty())
        unstageFiles(staged);
    else
        stageAll();
}

void CommitController::discardSelectedFiles() {
    FileListView* list = stageFileViewController_.unstagedFileListView();
    const Files files = clickedFiles(*list);
    if (!files.empty())
        discardChangedFiles(files);
}

void CommitController::askWithAlert(const LocalChangesConfirmation& question,
                                    std::function<void(bool)> answer) {
    const auto controller = lockHost();
    SheetHost* sheets = controller && controller->tab() ? controller->tab()->windowSheetHost() : nullptr;
    if (!sheets)
        return;
    auto alert =
        AlertSheetController::destructive(question.message, question.informativeText, question.buttons);
    sheets->showSheet(alert, false, [answer = std::move(answer)](AlertSheetController& shown) {
        answer(shown.response() == AlertSheetController::firstButtonReturn);
    });
}

void CommitController::discardChangedFiles(const Files& files) {
    QSet<QString> filePaths;
    QStringList submodulePaths;
    for (const auto& file : files) {
        if (file->isSubmodule()) {
            if (!submodulePaths.contains(file->path()))
                submodulePaths.append(file->path());
        } else {
            filePaths.insert(file->path());
        }
    }
    const auto discardSubmodules = [this](const QStringList& paths) {
        const auto controller = lockHost();
        const auto& hook = LocalChangesHooks::shared().discardSubmoduleChanges;
        if (!paths.isEmpty() && controller && controller->tab() && hook)
            hook(*controller->tab(), paths);
    };
    if (filePaths.isEmpty()) {
        discardSubmodules(submodulePaths);
        return;
    }
    const std::weak_ptr<int> alive = lifetime_;
    const auto ask =
        confirm ? confirm
                : [this](const LocalChangesConfirmation& question, std::function<void(bool)> answer) {
                      askWithAlert(question, std::move(answer));
                  };
    ask(LocalChangesTexts::discardFiles(int(filePaths.size())), [=, this](bool accepted) {
        if (!accepted || alive.expired() || stageJob_)
            return;
        const auto controller = lockHost();
        if (!controller || !controller->gitModule() || !controller->jobQueue())
            return;
        const auto module = controller->gitModule();
        auto job =
            Job::create(QStringLiteral("Discard Changes"), kStageJobFlags, [=, this](JobMonitor& monitor) {
                std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
                const GitResult<> discarded = DiscardFilesGitCommand::execute(*module, files, monitor);
                pause.reset();
                const JobMonitorState state = monitor.state();
                runOnMain([=, this] {
                    if (alive.expired())
                        return;
                    // Also after a cancel: the lists come back, and what was done before it shows.
                    finishStageJob();
                    const auto current = lockHost();
                    if (!current)
                        return;
                    if (state == JobMonitorState::canceled) {
                        current->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles);
                        return;
                    }
                    if (!discarded)
                        showError(discarded.error());
                    current->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles |
                                     Subdomain::submodules);
                    discardSubmodules(submodulePaths);
                });
            });
        setStageJob(job);
        controller->jobQueue()->schedule(job);
    });
}

void CommitController::showQuickLook() {
    if (diffController_)
        diffController_->openPopUp();
}

void CommitController::openWithDefaultApplications(const Components& components) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    DesktopOpen::openWithDefaultApplication(absolutePaths(controller->gitModule()->path(), components));
}

void CommitController::openExternalDiff(const FileListView::Component& component) {
    const auto controller = lockHost();
    const auto& hook = LocalChangesHooks::shared().openExternalDiff;
    if (!component.isFile() || !controller || !controller->gitModule() || !controller->tab() || !hook ||
        !amendCheckBox_)
        return;
    hook(*controller->tab(), component.changedFile, amendCheckBox_->isChecked());
}

void CommitController::copyPaths(const Components& components, bool fullPaths) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return;
    const QDir top(controller->gitModule()->path());
    QStringList lines;
    for (const auto& component : components) {
        const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
        lines.append(fullPaths ? top.filePath(path) : path);
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// Lines

void CommitController::applySelectedLines(CommitDiffTextView& view, PartialDiffKind kind) {
    applyLines(view.selectedPatch(kind), kind, view.isNewOrUntracked);
}

void CommitController::applyLines(const std::shared_ptr<const Patch>& patch, PartialDiffKind kind,
                                  bool newOrUntracked) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryStatus() ||
        !controller->jobQueue() || stageJob_)
        return;
    if (!patch || patch->diffs().empty())
        return;
    const std::optional<QByteArray> bytes = unifiedDiffData(*patch->diffs().front());
    if (!bytes)
        return;
    const QStringList paths = patchPaths(*patch);
    const auto module = controller->gitModule();
    const auto status = controller->repositoryStatus();
    const std::vector<Submodule> submodules = submodulesOf(controller->repositoryData());
    const bool showIgnored = showIgnoredFiles();
    const std::weak_ptr<int> alive = lifetime_;
    const QString name = kind == PartialDiffKind::stage     ? QStringLiteral("Stage Lines")
                         : kind == PartialDiffKind::unstage ? QStringLiteral("Unstage Lines")
                                                            : QStringLiteral("Discard Lines");
    auto job = Job::create(name, kStageJobFlags, [=, this](JobMonitor& monitor) {
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        const GitResult<> applied = kind == PartialDiffKind::stage
                                        ? ApplyPartialPatchGitCommand::stage(*module, *bytes)
                                    : kind == PartialDiffKind::unstage
                                        ? ApplyPartialPatchGitCommand::unstage(*module, *bytes)
                                        : ApplyPartialPatchGitCommand::applyToWorkingTree(*module, *bytes);
        GitResult<std::shared_ptr<const RepositoryStatus>> fresh = status;
        if (!newOrUntracked)
            fresh = statusWithPaths(*module, status, paths, submodules, showIgnored, monitor);
        pause.reset();
        runOnMain([=, this] {
            if (alive.expired())
                return;
            finishStageJob();
            const auto current = lockHost();
            if (!current)
                return;
            // A locked repository is said too: the lines were not applied, and nothing else would tell.
            if (!applied)
                showError(applied.error());
            if (newOrUntracked) {
                current->refresh(Subdomain::repositoryStatusAndChangedFiles);
            } else if (!fresh) {
                showError(fresh.error());
                current->refresh(Subdomain::repositoryStatus);
            } else {
                current->updateRepositoryStatus(*fresh);
            }
        });
    });
    setStageJob(job);
    controller->jobQueue()->schedule(job);
}

void CommitController::stageSelectedLines(CommitDiffTextView& view) {
    applySelectedLines(view, PartialDiffKind::stage);
}

void CommitController::unstageSelectedLines(CommitDiffTextView& view) {
    applySelectedLines(view, PartialDiffKind::unstage);
}

void CommitController::toggleStageOfSelectedLines(CommitDiffTextView& view) {
    applySelectedLines(view, view.isStaged() ? PartialDiffKind::unstage : PartialDiffKind::stage);
}

void CommitController::discardSelectedLines(CommitDiffTextView& view) {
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
    const auto ask =
        confirm ? confirm
                : [this](const LocalChangesConfirmation& question, std::function<void(bool)> answer) {
                      askWithAlert(question, std::move(answer));
                  };
    ask(LocalChangesTexts::discardLines(int(count)), [=, this](bool accepted) {
        if (accepted && !alive.expired())
            applyLines(patch, PartialDiffKind::discard, newOrUntracked);
    });
}

// Ignore, LFS, resolving

void CommitController::ignorePaths(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    runJob(
        QStringLiteral("Ignore Files"),
        [paths, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor& monitor) -> GitResult<> {
            return IgnorePathsGitCommand::execute(*module, paths, &monitor);
        },
        [this](const GitResult<>& result) {
            if (!result)
                showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus);
        });
}

void CommitController::trackWithLfs(const QString& path) {
    runJob(
        QStringLiteral("LFS Track"),
        [path, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor&) {
            return LfsTrackGitCommand::trackFile(*module, path);
        },
        [this](const GitResult<>& result) {
            // Shown: otherwise a path that did not get tracked looks as if it had.
            if (!result)
                showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus);
        });
}

void CommitController::resolveWithVersion(const Files& files, int version) {
    // Only files that are in conflict: taking a side of any other file would overwrite its changes.
    Files unmerged;
    for (const auto& file : files)
        if (file->changeType() == ChangeType::unmerged)
            unmerged.push_back(file);
    if (unmerged.empty())
        return;
    const auto side = version == 1 ? UnmergedFileVersionType::local : UnmergedFileVersionType::remote;
    runJob(
        QStringLiteral("Resolve Conflicts"),
        [unmerged, side, module = lockHost() ? lockHost()->gitModule() : nullptr](JobMonitor&) {
            return ResolveConflictGitCommand::execute(*module, unmerged, side);
        },
        [this](const GitResult<>& result) {
            if (!result)
                showError(result.error());
            if (const auto controller = lockHost())
                controller->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles);
        });
}

// Context menus

bool CommitController::isUnstagedList(const FileListView& list) {
    return &list == stageFileViewController_.unstagedFileListView();
}

std::vector<FileListView::Component> CommitController::clickedComponents(FileListView& list) {
    return list.components(list.selectedItemIndexes(list.outlineView()->clickedRow()));
}

CommitController::Files CommitController::clickedFiles(FileListView& list) {
    return list.files(list.items(list.selectedItemIndexes(list.outlineView()->clickedRow())));
}

void CommitController::contextMenuNeedsUpdate(QMenu& menu, FileListView& list) {
    renderMenu(menu, fileListMenu(list), optionKeyPressed_);
}

MenuModel CommitController::ignoreMenu(const FileListView::Component& component) {
    const auto openSheet = [this](const QString& pattern) -> std::function<void()> {
        if (!LocalChangesHooks::shared().showIgnorePatternSheet)
            return nullptr;
        return [this, pattern] {
            const auto current = lockHost();
            const auto& sheet = LocalChangesHooks::shared().showIgnorePatternSheet;
            if (current && current->tab() && current->gitModule() && sheet)
                sheet(*current->tab(), pattern);
        };
    };
    const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
    const QString name = QFileInfo(path).fileName();
    MenuModel model;
    const std::weak_ptr<int> alive = lifetime_;
    if (!component.isFile()) {
        model.push_back(
            MenuEntry::item(QStringLiteral("Ignore All Files in '%1'\u2026").arg(name), openSheet(path)));
    } else {
        model.push_back(MenuEntry::item(QStringLiteral("Ignore ") + name, [this, alive, path] {
            if (!alive.expired())
                ignorePaths({path});
        }));
        const QString ext = QFileInfo(name).suffix();
        if (!ext.isEmpty())
            model.push_back(MenuEntry::item(QStringLiteral("Ignore All .%1 Files\u2026").arg(ext),
                                            openSheet(QStringLiteral("*.") + ext)));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Custom Pattern\u2026"), openSheet(path)));
    return model;
}

MenuModel CommitController::lfsMenu(const FileListView::Component& component, bool lockingAvailable) {
    const auto& hooks = LocalChangesHooks::shared();
    const auto forTab =
        [this](std::function<void(RepositoryControllerInterface&)> run) -> std::function<void()> {
        return [this, run = std::move(run)] {
            const auto current = lockHost();
            if (current && current->tab() && current->gitModule())
                run(*current->tab());
        };
    };
    const auto openSheet = [&](const QString& pattern) -> std::function<void()> {
        if (!hooks.showLfsTrackSheet)
            return nullptr;
        return forTab([pattern](RepositoryControllerInterface& tab) {
            if (LocalChangesHooks::shared().showLfsTrackSheet)
                LocalChangesHooks::shared().showLfsTrackSheet(tab, pattern);
        });
    };
    const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
    const QString name = QFileInfo(path).fileName();
    const std::weak_ptr<int> alive = lifetime_;
    MenuModel model;
    if (!component.isFile()) {
        model.push_back(MenuEntry::item(QStringLiteral("Track All Files in '%1'\u2026").arg(name),
                                        openSheet(path + QStringLiteral("/**"))));
    } else {
        model.push_back(MenuEntry::item(QStringLiteral("Track ") + name, [this, alive, path] {
            if (!alive.expired())
                trackWithLfs(path);
        }));
        const QString ext = QFileInfo(name).suffix();
        if (!ext.isEmpty())
            model.push_back(MenuEntry::item(QStringLiteral("Track All .%1 Files\u2026").arg(ext),
                                            openSheet(QStringLiteral("*.") + ext)));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Custom Pattern\u2026"), openSheet(path)));
    if (component.isFile() && lockingAvailable) {
        model.push_back(MenuEntry::separator());
        model.push_back(MenuEntry::item(QStringLiteral("Lock"),
                                        hooks.lfsLock ? forTab([path](RepositoryControllerInterface& tab) {
                                            if (LocalChangesHooks::shared().lfsLock)
                                                LocalChangesHooks::shared().lfsLock(tab, path);
                                        })
                                                      : nullptr));
        model.push_back(MenuEntry::item(QStringLiteral("Unlock"),
                                        hooks.lfsUnlock ? forTab([path](RepositoryControllerInterface& tab) {
                                            if (LocalChangesHooks::shared().lfsUnlock)
                                                LocalChangesHooks::shared().lfsUnlock(tab, path);
                                        })
                                                        : nullptr));
    }
    return model;
}

MenuModel CommitController::fileListMenu(FileListView& list) {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule())
        return {};
    const Files files = clickedFiles(list);
    if (files.empty())
        return {};
    const std::vector<FileListView::Component> components = clickedComponents(list);
    const bool unstaged = isUnstagedList(list);
    const auto& hooks = LocalChangesHooks::shared();
    const auto data = controller->repositoryData();
    const bool lfs = data && data->gitLfsInitialized();
    const std::weak_ptr<int> alive = lifetime_;
    // Runs with the tab, while this view and the tab are there.
    const auto withTab =
        [this, alive](std::function<void(RepositoryControllerInterface&)> run) -> std::function<void()> {
        return [this, alive, run = std::move(run)] {
            if (alive.expired())
                return;
            const auto current = lockHost();
            if (current && current->tab() && current->gitModule())
                run(*current->tab());
        };
    };
    const auto mine = [alive](auto method) -> std::function<void()> {
        return [alive, method] {
            if (!alive.expired())
                method();
        };
    };

    MenuEntry open = MenuEntry::item(QStringLiteral("Open"),
                                     mine([this, components] { openWithDefaultApplications(components); }),
                                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_O));
    MenuModel applications;
    const QStringList paths = absolutePaths(controller->gitModule()->path(), components);
    for (const DesktopApplication& application : DesktopOpen::applications(paths))
        applications.push_back(MenuEntry::item(
            application.name, [application, paths] { DesktopOpen::openWith(application, paths); }));
    MenuEntry openWith = MenuEntry::menu(QStringLiteral("Open With"), std::move(applications));
    MenuEntry externalDiff =
        MenuEntry::off(QStringLiteral("External Diff"), QKeySequence(Qt::CTRL | Qt::Key_D));
    MenuEntry showInFolder = MenuEntry::item(QStringLiteral("Show in File Manager"), mine([this, components] {
                                                 const auto current = lockHost();
                                                 if (!current || !current->gitModule())
                                                     return;
                                                 DesktopOpen::revealInFileManager(
                                                     absolutePaths(current->gitModule()->path(), components));
                                             }));
    MenuEntry blame = MenuEntry::off(QStringLiteral("Blame/Timeline\u2026"));
    MenuEntry history = MenuEntry::off(QStringLiteral("History\u2026"));
    MenuEntry ignore = MenuEntry::menu(QStringLiteral("Ignore"), {});
    MenuEntry lfsEntry = MenuEntry::menu(QStringLiteral("LFS"), {});
    std::optional<MenuEntry> openSubmodule;
    MenuEntry discard = MenuEntry::item(QStringLiteral("Discard Changes\u2026"),
                                        mine([this, files] { discardChangedFiles(files); }),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));

    const auto historyOf = [&](const QString& path, bool folder) -> std::function<void()> {
        if (!hooks.fileHistory)
            return nullptr;
        return withTab([path, folder](RepositoryControllerInterface& tab) {
            if (LocalChangesHooks::shared().fileHistory)
                LocalChangesHooks::shared().fileHistory(tab, path, folder);
        });
    };

    if (components.size() == 1) {
        const FileListView::Component& component = components.front();
        const QString path = component.isFile() ? component.changedFile->path() : component.folderPath;
        if (!component.isFile()) {
            history = MenuEntry::item(history.title, historyOf(path, true));
        } else if (component.changedFile->isSubmodule()) {
            if (hooks.openSubmodule)
                openSubmodule = MenuEntry::item(QStringLiteral("Open Submodule in New Tab"),
                                                withTab([path](RepositoryControllerInterface& tab) {
                                                    if (LocalChangesHooks::shared().openSubmodule)
                                                        LocalChangesHooks::shared().openSubmodule(tab, path);
                                                }));
            else
                openSubmodule = MenuEntry::off(QStringLiteral("Open Submodule in New Tab"));
            discard = MenuEntry::item(
                QStringLiteral("Discard Submodule Changes\u2026"),
                hooks.discardSubmoduleChanges ? withTab([path](RepositoryControllerInterface& tab) {
                    if (LocalChangesHooks::shared().discardSubmoduleChanges)
                        LocalChangesHooks::shared().discardSubmoduleChanges(tab, {path});
                })
                                              : nullptr,
                discard.shortcut);
            if (component.changedFile->changeType() != ChangeType::added)
                history = MenuEntry::item(history.title, historyOf(path, false));
        } else {
            const ChangeType type = component.changedFile->changeType();
            const auto file = component.changedFile;
            if (type != ChangeType::added && type != ChangeType::deleted && hooks.openExternalDiff)
                externalDiff = MenuEntry::item(externalDiff.title, mine([this, file] {
                                                   openExternalDiff(FileListView::Component::file(file));
                                               }),
                                               externalDiff.shortcut);
            if (type != ChangeType::added && type != ChangeType::deleted && !isImageFile(path) && hooks.blame)
                blame = MenuEntry::item(blame.title, withTab([path](RepositoryControllerInterface& tab) {
                                            if (LocalChangesHooks::shared().blame)
                                                LocalChangesHooks::shared().blame(tab, path);
                                        }));
            if (type != ChangeType::added)
                history = MenuEntry::item(history.title, historyOf(path, false));
        }
        const QString name = QFileInfo(path).fileName();
        if (unstaged && name != QStringLiteral(".gitignore") && name != QStringLiteral(".gitattributes"))
            ignore = MenuEntry::menu(ignore.title, ignoreMenu(component));
        if (lfs)
            lfsEntry = MenuEntry::menu(lfsEntry.title,
                                       lfsMenu(component, controller->tab() && hooks.lfsLockingAvailable &&
                                                              hooks.lfsLockingAvailable(*controller->tab())));
    } else {
        bool anyFile = false;
        QStringList paths;
        for (const auto& component : components) {
            if (!component.isFile() || component.changedFile->isSubmodule())
                continue;
            anyFile = true;
            const QString& path = component.changedFile->path();
            if (path != QStringLiteral(".gitignore") && path != QStringLiteral(".gitattributes"))
                paths.append(path);
        }
        if (!anyFile)
            open.disable();
        if (unstaged && !paths.isEmpty())
            ignore = MenuEntry::menu(ignore.title,
                                     {MenuEntry::item(QStringLiteral("Ignore %1 Files").arg(paths.size()),
                                                      mine([this, paths] { ignorePaths(paths); }))});
    }

    MenuModel model;
    if (openSubmodule) {
        model.push_back(*openSubmodule);
    } else {
        model.push_back(open);
        model.push_back(openWith);
        model.push_back(externalDiff);
    }
    model.push_back(showInFolder);
    model.push_back(MenuEntry::separator());
    model.push_back(blame);
    model.push_back(history);
    if (std::any_of(files.begin(), files.end(),
                    [](const auto& file) { return file->changeType() == ChangeType::unmerged; })) {
        // Each side by the name the operation in progress gives it.
        QString local = QStringLiteral("Mine");
        QString remote = QStringLiteral("Theirs");
        if (const auto controller = lockHost(); controller && controller->repositoryStatus()) {
            const RepositoryState& state = controller->repositoryStatus()->repositoryState();
            if (const auto point = state.localGitPoint())
                local = point->friendlyName();
            if (const auto point = state.remoteGitPoint())
                remote = point->friendlyName();
        }
        model.push_back(MenuEntry::separator());
        model.push_back(MenuEntry::item(QStringLiteral("Resolve Using '") + local + QLatin1Char('\''),
                                        mine([this, files] { resolveWithVersion(files, 1); })));
        model.push_back(MenuEntry::item(QStringLiteral("Resolve Using '") + remote + QLatin1Char('\''),
                                        mine([this, files] { resolveWithVersion(files, 2); })));
    }
    model.push_back(MenuEntry::separator());
    const QKeySequence stageKey(Qt::CTRL | Qt::Key_S);
    const QKeySequence allKey(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S);
    if (unstaged) {
        model.push_back(
            MenuEntry::item(QStringLiteral("Stage"), mine([this, files] { stageFiles(files); }), stageKey));
        model.push_back(discard);
        model.push_back(MenuEntry::separator());
        model.push_back(
            MenuEntry::item(QStringLiteral("Stage All"), mine([this] { stageAll(false); }), allKey));
        // Only asked for: what the list hides (untracked files while hidden, rows the filter leaves out)
        // is staged too.
        const auto config = controller->worktreeConfig();
        if ((config && config->hideUntrackedFiles()) || !list.filterString().isEmpty())
            model.push_back(MenuEntry::item(QStringLiteral("Stage All, Hidden Files Too"),
                                            mine([this] { stageAll(true); })));
    } else {
        model.push_back(MenuEntry::item(QStringLiteral("Unstage"),
                                        mine([this, files] { unstageFiles(files); }), stageKey));
        model.push_back(MenuEntry::separator());
        model.push_back(MenuEntry::item(
            QStringLiteral("Unstage All"), mine([this] {
                unstageFiles(stageFileViewController_.stagedFileListView()->dataSource()->changedFiles());
            }),
            allKey));
    }
    model.push_back(MenuEntry::separator());
    model.push_back(ignore);
    if (lfs)
        model.push_back(lfsEntry);
    model.push_back(MenuEntry::separator());
    QSet<QString> distinct;
    for (const auto& file : files)
        distinct.insert(file->path());
    model.push_back(MenuEntry::item(LocalChangesTexts::stashTitle(distinct.size()),
                                    hooks.createPartialStash && controller->repositoryStatus()
                                        ? withTab([files](RepositoryControllerInterface& tab) {
                                              if (LocalChangesHooks::shared().createPartialStash)
                                                  LocalChangesHooks::shared().createPartialStash(tab, files);
                                          })
                                        : nullptr));
    model.push_back(MenuEntry::item(
        QStringLiteral("Save as Patch\u2026"), hooks.saveAsPatch ? mine([this] {
            Files chosen = stageFileViewController_.unstagedFileListView()->selectedFiles();
            if (chosen.empty())
                chosen = stageFileViewController_.stagedFileListView()->selectedFiles();
            const auto current = lockHost();
            if (chosen.empty() || !current || !current->tab() || !LocalChangesHooks::shared().saveAsPatch)
                return;
            LocalChangesHooks::shared().saveAsPatch(*current->tab(), chosen,
                                                    amendCheckBox_ && amendCheckBox_->isChecked());
        })
                                                                 : nullptr));
    // Offered for one file only: a command takes one path.
    if (files.size() == 1 && data && hooks.customCommandItems && controller->tab())
        for (MenuEntry& entry : hooks.customCommandItems(*controller->tab(), files.front()->path()))
            model.push_back(std::move(entry));
    model.push_back(MenuEntry::separator());
    model.push_back(MenuEntry::item(QStringLiteral("Copy Path"),
                                    mine([this, components] { copyPaths(components, false); }),
                                    QKeySequence(Qt::CTRL | Qt::Key_C)));
    MenuEntry full = MenuEntry::item(QStringLiteral("Copy Full Path"),
                                     mine([this, components] { copyPaths(components, true); }),
                                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    full.alternate = true;
    model.push_back(full);
    return model;
}
