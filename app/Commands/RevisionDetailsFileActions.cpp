/*
 * Connects the hooks of a commit details pane to the commands that do the work. install stores
 * lambdas in the pane's changes tab and file tree; when a menu item is chosen, they lock the weak
 * tab handle and pass the choice to runChangesAction or runFileTreeAction, which switch on its
 * action. The changes tab can send several rows, files and folders mixed, while the file tree
 * sends one entry with its commit. Hooks that need the repository do nothing once the tab is gone;
 * the desktop hooks work from paths alone.
 */
#include "Commands/RevisionDetailsFileActions.h"

#include "Commands/ExternalEditorCommands.h"
#include "Commands/FileHandoffCommands.h"
#include "Commands/FileHistory.h"
#include "Commands/FileRevisionCommands.h"
#include "Commands/LfsLock.h"
#include "Commands/OpenExternalDiff.h"
#include "Commands/RunCustomCommand.h"
#include "Commands/SubmoduleCommands.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controllers/Shared/TabViews.h"
#include "Models/CustomCommand.h"
#include "Models/RepositoryData.h"
#include "Platform/DesktopOpen.h"

namespace RevisionDetailsFileActions {

namespace {

using Action = RevisionChangesMenuItem::Action;
using Components = std::vector<FileListView::Component>;

// Keeps the order of the rows and drops folders, so the result can be shorter than the selection,
// or empty: the rows a.txt, folder src, b.txt give two files. Callers therefore test for empty
// before they use front().
std::vector<std::shared_ptr<const ChangedFile>> filesOf(const Components& components) {
    std::vector<std::shared_ptr<const ChangedFile>> files;
    for (const auto& component : components) {
        if (component.isFile())
            files.push_back(component.changedFile);
    }
    return files;
}

// Unlike filesOf, this gives one path for each row, folders included, so a selection of one row
// yields exactly one path.
QStringList pathsOf(const Components& components) {
    QStringList paths;
    for (const auto& component : components)
        paths.push_back(component.isFile() ? component.changedFile->path() : component.folderPath);
    return paths;
}

// The two sides of the shown target for an external diff: the commit against its parent (src none) or
// the range's start; a commit against the working tree compares with the working tree's file.
std::optional<OpenExternalDiff::ExternalDiffTarget> externalDiffTarget(const RevisionDiffTarget& target,
                                                                       const ChangedFile& file) {
    // A pointer dynamic_cast gives null when the target is of another kind, so these tests pick
    // the kind one after the other and whatever matches neither is treated as a single commit.
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target))
        return OpenExternalDiff::WorkingDirectoryAndSha{file, target.sha().hexString()};
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        return OpenExternalDiff::Revisions{target.sha().hexString(), range->src().hexString(), file};
    return OpenExternalDiff::Revisions{target.sha().hexString(), std::nullopt, file};
}

// Carries out a choice from the changes tab's menu. Submodule, external diff, blame and save as
// act on the first file of the selection only; reset and the LFS actions take all its files, and
// open with takes folders too.
void runChangesAction(TabContext& controller, const RevisionDiffTarget& target,
                      const RevisionChangesMenuItem& item, const Components& components) {
    const auto module = controller.gitModule();
    if (!module)
        return;
    const auto files = filesOf(components);
    // Its meaning depends on the action: open with reads it as an application's name, reset as the
    // state to go back to.
    const QString& argument = item.argument;
    switch (item.action) {
    case Action::openSubmodule:
        if (!files.empty())
            OpenSubmodule::shared().openSubmodule(controller, *files.front());
        return;
    case Action::openWith: {
        const QStringList paths = pathsOf(components);
        // The menu item carries only a name, so the application is looked up again for these same
        // paths; if none is found, nothing is opened.
        if (const auto application = FileHandoffCommands::applicationNamed(*module, paths, argument))
            FileHandoffCommands::open(*module, paths, application);
        return;
    }
    case Action::externalDiff:
        // A selection made up of folders alone leaves files empty, and front() on an empty vector
        // is undefined behaviour.
        if (!files.empty()) {
            if (const auto diff = externalDiffTarget(target, *files.front()))
                FileHandoffCommands::openExternalDiff(controller, *diff);
        }
        return;
    case Action::reset:
        if (!files.empty())
            ResetFileToStateAtRevision::shared().execute(controller, files, argument);
        return;
    case Action::blame:
        if (!files.empty())
            Blame::shared().execute(controller, files.front(), target.sha());
        return;
    case Action::history:
        // Counts the rows and not the files, because a folder has a history too. With several rows
        // nothing is shown.
        if (components.size() == 1) {
            const FileListView::Component& component = components.front();
            FileHistory::shared().show(controller.views(),
                                       component.isFile()
                                           ? FileHistoryMode::file(component.changedFile->path())
                                           : FileHistoryMode::directory(component.folderPath),
                                       std::optional<Sha>(target.sha()));
        }
        return;
    case Action::saveAs:
        if (!files.empty())
            FileHandoffCommands::saveFileVersion(controller, *files.front(), target.sha().hexString());
        return;
    case Action::lfsLock:
        // Locking makes one call per file, whereas unlocking below collects the paths and makes a
        // single call.
        for (const auto& file : files)
            LfsLock::lock(controller, file->path());
        return;
    case Action::lfsUnlock: {
        QStringList paths;
        for (const auto& file : files)
            paths << file->path();
        // Folders add no path, so a selection of folders alone ends here without a call.
        if (!paths.isEmpty())
            LfsUnlock::unlock(controller, paths);
        return;
    }
    case Action::customCommand:
        // The menu offers the file commands for one row, a file or a folder; either is given its path at
        // the commit.
        if (components.size() == 1 && item.command)
            RunCustomCommand::shared().executeOn(
                controller, *item.command,
                CustomCommandEnvironment::RepositoryFileParameter{pathsOf(components).front(), target.sha()});
        return;
    default:
        // The changes tab carries out the others (open, reveal, copy, show in the file tree) itself.
        return;
    }
}

// A file of the tree as the commands that take a changed file see it: the file as it is at the commit.
std::shared_ptr<const ChangedFile> treeFile(const FileTreeItem& item) {
    // A tree entry has no change of its own, so the status is a fixed one. Blame and save as,
    // which use this object, are given the commit separately.
    return std::make_shared<const ChangedFile>(std::nullopt, item.filePath, ChangedFile::Status::modified,
                                               ChangedFile::Status::none, false);
}

// The file tree's counterpart of runChangesAction, for a single entry. The commit arrives as an
// argument, so the pane's target is not consulted.
void runFileTreeAction(TabContext& controller, const RevisionChangesMenuItem& chosen,
                       const FileTreeItem& item, const Sha& sha) {
    const bool directory = item.itemType == FileTreeItemType::directory;
    switch (chosen.action) {
    case Action::customCommand: {
        if (!chosen.command)
            return;
        // A submodule's commands get the submodule; a file's or a folder's get its path at the commit.
        const auto data = controller.repositoryData();
        // Recognising a submodule needs the repository's data. While that is not loaded, the entry
        // is handled like a file or folder and its path is passed.
        const auto submodule = data ? RevisionFileTreeTabController::submoduleAt(item, *data) : std::nullopt;
        if (submodule)
            RunCustomCommand::shared().executeOn(controller, *chosen.command, *submodule);
        else
            RunCustomCommand::shared().executeOn(
                controller, *chosen.command,
                CustomCommandEnvironment::RepositoryFileParameter{item.filePath, sha});
        return;
    }
    case Action::history:
        FileHistory::shared().show(controller.views(),
                                   directory ? FileHistoryMode::directory(item.filePath)
                                             : FileHistoryMode::file(item.filePath),
                                   sha);
        return;
    case Action::blame:
        // Blame, save as and the LFS locks apply to files only; for a directory they do nothing,
        // while history above serves both.
        if (!directory)
            Blame::shared().execute(controller, treeFile(item), sha);
        return;
    case Action::saveAs:
        if (!directory)
            FileHandoffCommands::saveFileVersion(controller, *treeFile(item), sha.hexString());
        return;
    case Action::lfsLock:
        if (!directory)
            LfsLock::lock(controller, item.filePath);
        return;
    case Action::lfsUnlock:
        if (!directory)
            LfsUnlock::unlock(controller, {item.filePath});
        return;
    default:
        // The file tree carries out the others (open, reveal, copy) itself.
        return;
    }
}

// Finds the application for an id handed out earlier by applicationsForPaths. The list is asked
// for again with the same paths, so an application that has gone in the meantime gives none.
std::optional<DesktopApplication> applicationWithId(const QStringList& paths, const QString& id) {
    for (DesktopApplication& application : DesktopOpen::applications(paths)) {
        if (application.id == id)
            return std::move(application);
    }
    return std::nullopt;
}

} // namespace

void install(TabContext& controller, RevisionDetailsController& details) {
    // The hooks hold the tab weakly so that a pane does not keep a closed tab alive. The pane
    // itself is captured as a plain pointer, since the hooks that use it are stored in the pane's
    // own tabs.
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    RevisionDetailsController* pane = &details;
    RevisionChangesTabController& changes = details.changesTab();
    changes.fileAction = [weak, pane](const RevisionChangesMenuItem& item, const Components& components) {
        const auto owner = weak.lock();
        // The target is read when the action is chosen, not when the hook is installed, so one
        // installation serves whatever commit or range the pane shows later. Without a target
        // nothing runs.
        if (owner && pane->target())
            runChangesAction(*owner, *pane->target(), item, components);
    };
    changes.hasDefaultApplication = [weak](const QString& path) {
        const auto owner = weak.lock();
        return owner && owner->gitModule() &&
               FileHandoffCommands::defaultApplication(*owner->gitModule(), path).has_value();
    };
    changes.editors = [weak](const QStringList& paths) {
        const auto owner = weak.lock();
        // An empty list is the answer both for a tab that is gone and for one without a
        // repository.
        return owner && owner->gitModule() ? FileHandoffCommands::applicationNames(*owner->gitModule(), paths)
                                           : QStringList();
    };

    // The lines of a commit's diff are counted in the commit's own version; those of a comparison with the
    // working tree are the pre-change lines.
    changes.showHistoryForSelectedLines = [weak, pane](DiffTextView& textView, const ChangedFile& file) {
        const auto owner = weak.lock();
        if (!owner || !pane->target())
            return;
        const RevisionDiffTarget& target = *pane->target();
        const bool commit = dynamic_cast<const RevisionDiffTarget::Revision*>(&target) ||
                            dynamic_cast<const RevisionDiffTarget::Range*>(&target);
        HunkHistory::show(owner->views(), textView, file.path(),
                          commit ? std::optional<Sha>(target.sha()) : std::nullopt);
    };
    details.fileTreeTab().showHistoryForLines = [weak, pane](const QString& path, int firstLine,
                                                             int lastLine) {
        const auto owner = weak.lock();
        if (!owner || !pane->target())
            return;
        // The commit travels inside the hunk mode together with the line range, so the separate
        // revision argument stays empty; the file and folder histories above pass it there
        // instead.
        FileHistory::shared().show(owner->views(),
                                   FileHistoryMode::hunk(path, firstLine, lastLine, pane->target()->sha()),
                                   std::nullopt);
    };
    // Blame, history, save as, the LFS locks and the file commands of the file tree's entries.
    RevisionFileTreeTabController& fileTree = details.fileTreeTab();
    // Set only when empty, so a handler already in place survives. The other hooks are overwritten
    // each time install runs.
    if (!fileTree.fileAction)
        fileTree.fileAction = [weak](const RevisionChangesMenuItem& chosen, const FileTreeItem& item,
                                     const Sha& sha) {
            const auto owner = weak.lock();
            if (owner)
                runFileTreeAction(*owner, chosen, item, sha);
        };

    // These hooks capture neither the tab nor the pane: they act on the paths they are given and
    // go on working without an open repository.
    RevisionFileTreeDesktop& desktop = details.fileTreeTab().desktop;
    desktop.defaultApplication = [](const QString& path) -> std::optional<QString> {
        const auto application = DesktopOpen::defaultApplication(path);
        return application ? std::optional<QString>(application->name) : std::nullopt;
    };
    desktop.openWithDefaultApplication = [](const QString& path) {
        DesktopOpen::openWithDefaultApplication({path});
    };
    desktop.applicationsForPaths = [](const QStringList& paths) {
        std::vector<DesktopApplicationChoice> choices;
        // The id goes out with each choice and comes back through openWith, where
        // applicationWithId turns it into the application again; the name and icon are only for
        // display.
        for (const DesktopApplication& application : DesktopOpen::applications(paths))
            choices.push_back({application.id, application.name, QIcon::fromTheme(application.icon)});
        return choices;
    };
    desktop.openWith = [](const QStringList& paths, const QString& id) {
        // The paths must be the ones the choices were listed for, as the lookup searches the
        // applications for exactly these paths.
        if (const auto application = applicationWithId(paths, id))
            DesktopOpen::openWith(*application, paths);
    };
    desktop.reveal = [](const QStringList& paths) { DesktopOpen::revealInFileManager(paths); };
    // A submodule's change in the changes tab opens the submodule as a tab; the text menus of the diff and
    // of the file tree's content open the file in an external editor at the line under the pointer.
    if (FileDiffView* diff = changes.fileDiffView()) {
        diff->openSubmodule = [weak](const QString& path) {
            if (const auto owner = weak.lock())
                OpenSubmodule::shared().openSubmodule(*owner, path);
        };
        diff->addEditorMenuItems = [weak](QMenu& menu, DiffTextView& textView, const ChangedFile& file) {
            // The locked handle is declared in the condition so that it lives through the call and
            // keeps the tab alive while its module is in use.
            if (const auto owner = weak.lock(); owner && owner->gitModule())
                OpenFileInExternalEditor::addMenuItems(menu, *owner->gitModule(), textView, file.path());
        };
    }
    if (FileContentView* content = fileTree.fileContentView())
        content->addExternalEditorItems = [weak](QMenu& menu, CodeTextView& textView, const QString& path) {
            if (const auto owner = weak.lock(); owner && owner->gitModule())
                OpenFileInExternalEditor::addMenuItems(menu, *owner->gitModule(), textView, path);
        };
    // A dragged file that could not be written is shown, not only logged.
    fileTree.onDragFailure = [weak](const QString& message) {
        // The hook delivers plain text, which is wrapped because the error sheet takes a
        // ResultError.
        if (const auto owner = weak.lock())
            owner->showErrorSheet(ResultError::generic(message));
    };
}

} // namespace RevisionDetailsFileActions
