/*
 * Opens the file history and blame windows of a tab and runs what the user picks in their menus.
 * The ways into a history meet in FileHistory::show: showPath turns a path on disk into a file or
 * directory mode, and HunkHistory turns selected diff text into a range of lines. The windows
 * reach their tab through callbacks that lock a weak handle on each call, so they do nothing once
 * the tab is gone. An opened window is handed to the tab with keepSubWindowUntilClosed, which
 * returns the function to run on closing. The installer connects all this to the tab's command
 * table.
 */
#include "Commands/FileHistory.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "Commands/ClipboardCommands.h"
#include "Commands/ExternalEditorCommands.h"
#include "Commands/FileHandoffCommands.h"
#include "Commands/OpenExternalDiff.h"
#include "Commands/RunCustomCommand.h"
#include "Commands/Shared/RevealInTab.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/GitWorkTree.h"
#include "Models/CustomCommand.h"
#include "Models/Diff/VisualDiffLookups.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryFile.h"
#include "Models/RepositoryReferences.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/NotificationNames.h"

namespace {

// A history to show once its tab has read its first snapshot; a child of the tab's page, which lives as
// long as the tab.
class PendingHistory : public QObject {
public:
    explicit PendingHistory(QObject* page)
        : QObject(page) {}
    // Stored in the object so that the token goes away with it, whether the history was shown or
    // the page was destroyed first.
    ObserverToken observer;
    // Set by the first notification. deleteLater removes the object only when control returns to
    // the event loop, so another notification can still arrive before that and must be ignored.
    bool done = false;
};

// Returns a copy, taken when a window opens. Before the tab's first snapshot the list is empty,
// which lets a blame window open without one.
std::vector<Submodule> submodulesOf(const TabContext& controller) {
    const auto& data = controller.repositoryData();
    if (!data || !data->submodules())
        return {};
    return data->submodules()->items();
}

// Asked anew on each call instead of stored, so a window follows a changed setting. The width is 4
// when the tab has closed or has no configuration.
int tabWidthOf(const std::weak_ptr<TabContext>& weak) {
    const auto controller = weak.lock();
    const auto config = controller ? controller->repositoryConfig() : nullptr;
    return config ? static_cast<int>(config->tabWidth()) : 4;
}

// Through the tab's command table: the separate window's command reaches the commit details' file actions,
// which reach this file.
void openInSeparateWindow(TabViews& controller, const Sha& sha, const std::optional<QString>& path) {
    // The entry may be unset, in which case the request is dropped without a message.
    if (const auto& open = controller.commands().revisionWindows.showRevisionInSeparateWindow)
        open(controller, std::make_shared<const RevisionDiffTarget::Revision>(sha), path);
}

void runMenuItem(TabViews& controller, FileHistoryWindowController& window,
                 const FileHistoryModel::MenuItem& item,
                 const std::vector<std::shared_ptr<RevisionItem>>& rows) {
    using Action = FileHistoryModel::MenuItem::Action;
    const auto module = controller.gitModule();
    // Past this check rows.front() is valid, and the cases below act on that first row; just the
    // diff of two looks at a second.
    if (rows.empty() || !module)
        return;
    const RevisionItem& row = *rows.front();
    const Revision& revision = *row.revision->revision();
    // A row may carry no changed file. The path then falls back to the one the window was opened
    // for, while the cases that need the ChangedFile itself check file and otherwise do nothing.
    const std::shared_ptr<const ChangedFile> file = row.changedFile;
    const QString path = file ? file->path() : window.mode().path;
    switch (item.action) {
    case Action::externalDiffOfTwo:
        // Exactly two rows are needed. For rows A and B the target is {A, B, file}, in the order
        // of rows and with the file taken from A; externalDiff below passes nullopt in place of B.
        if (rows.size() == 2 && file)
            FileHandoffCommands::openExternalDiff(
                controller,
                OpenExternalDiff::Revisions{revision.sha().hexString(), rows[1]->sha().hexString(), *file});
        return;
    case Action::openInSeparateWindow:
        openInSeparateWindow(controller, revision.sha(),
                             FileHistoryModel::separateWindowFile(row, window.selectedRevisions()));
        return;
    case Action::revealInMainWindow:
        // On a folder row the history's own path is revealed, even if the row also has a changed
        // file.
        revealInTab(controller, revision.sha(),
                    row.kind == RevisionItem::Kind::folder ? window.mode().path : path);
        return;
    case Action::open:
        // Opens a copy of the file as it was at this commit, not the one in the working tree. The
        // result is ignored, so a failure to open shows nothing here.
        FileHandoffCommands::openVersion(*module, revision.sha(), path);
        return;
    case Action::openWith:
        // The menu item carries just an application id, so the application is looked up again
        // among those for this path. If it is no longer there, the loop ends and nothing opens.
        for (const DesktopApplication& application : FileHandoffCommands::applications(*module, {path}))
            if (application.id == item.argument) {
                FileHandoffCommands::openVersion(*module, revision.sha(), path, application);
                return;
            }
        return;
    case Action::externalDiff:
        if (file)
            FileHandoffCommands::openExternalDiff(
                controller, OpenExternalDiff::Revisions{revision.sha().hexString(), std::nullopt, *file});
        return;
    case Action::showInFileManager:
        // Unlike open, this points at the file's place in the working tree, because a past version
        // has no location of its own there.
        DesktopOpen::revealInFileManager({FileHandoffCommands::absolutePath(*module, path)});
        return;
    case Action::resetToCommit:
        if (file)
            ResetFileToStateAtRevision::shared().execute(controller, {file}, revision.sha().hexString(),
                                                         &window);
        return;
    case Action::saveAs:
        if (file)
            FileHandoffCommands::saveFileVersion(controller, *file, revision.sha().hexString());
        return;
    case Action::fileCustomCommand:
        // The parameter is built from the same path and commit kinds that fillMenuInput uses for
        // the item's title, so that what runs matches what the menu said. Keep the two in step.
        if (item.command)
            RunCustomCommand::shared().executeOn(
                controller, *item.command,
                CustomCommandEnvironment::RepositoryFileParameter{path, revision.sha()});
        return;
    case Action::revisionCustomCommand:
        if (item.command)
            RunCustomCommand::shared().executeOn(controller, *item.command,
                                                 CustomCommandEnvironment::RevisionParameter{revision.sha()});
        return;
    case Action::copySha:
        CopyRevisionSha::shared().execute({revision});
        return;
    case Action::copyInfo:
        CopyRevisionInfo::shared().execute({revision});
        return;
    case Action::none:
        return;
    }
}

} // namespace

FileHistory& FileHistory::shared() {
    return sharedCommand<FileHistory>();
}

FileHistoryWindowController* FileHistory::show(TabViews& controller, const FileHistoryMode& mode,
                                               const std::optional<Sha>& revisionToSelect) const {
    RepositoryTabHost* tab = controller.windowController();
    const auto& data = controller.repositoryData();
    const auto store = controller.commitStore();
    // The checks run in order, each guarding the next dereference. A tab whose snapshot has not
    // been read yet, or whose references have no head, gets nullptr and no message;
    // showPathOnceLoaded exists for the first case.
    if (!tab || !controller.gitModule() || !store || !data || !data->references() ||
        !data->references()->headOidHandle())
        return nullptr;
    std::shared_ptr<const Reference> reference;
    if (revisionToSelect) {
        // The commit to select must be found through a reference, from which the history will
        // start. If none can be given, the error is shown and no window opens, rather than one
        // lacking the commit.
        GitResult<std::shared_ptr<const Reference>> found =
            Blame::targetReference(controller, *revisionToSelect);
        if (!found) {
            controller.showErrorSheet(found.error());
            return nullptr;
        }
        reference = std::move(*found);
    }
    FileHistoryWindowController::Input input;
    input.gitModule = controller.gitModule();
    input.commitStore = store;
    input.submodules = submodulesOf(controller);
    input.mode = mode;
    input.revisionToSelect = revisionToSelect;
    // Without a revision to select, the start fields keep their defaults. Otherwise the history
    // starts at the reference's commit, which may differ from revisionToSelect.
    if (reference) {
        input.start = store->sha(reference->oidHandle());
        input.startName = reference->name();
        input.startIsTag = dynamic_cast<const Tag*>(reference.get()) != nullptr;
    }
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    FileHistoryWindowController::Actions actions;
    // The window can outlive the tab's controller, so this callback and those below hold it weakly
    // and lock it for the length of one call. A strong handle here would keep the tab alive for as
    // long as its window.
    actions.revealInMainWindow = [weak](const Sha& sha, const QString& path) {
        if (const auto owner = weak.lock())
            revealInTab(owner->views(), sha, path);
    };
    actions.openInSeparateWindow = [weak](const Sha& sha, const std::optional<QString>& path) {
        if (const auto owner = weak.lock())
            openInSeparateWindow(owner->views(), sha, path);
    };
    actions.fillMenuInput = [weak](FileHistoryModel::MenuInput& menu, const QString& path) {
        const auto owner = weak.lock();
        if (!owner || !owner->repositoryData())
            return;
        const RepositoryData& repository = *owner->repositoryData();
        // Set only after the early return, so a menu filled for a closed tab, or for one without a
        // snapshot, keeps the value it came with.
        menu.hasRepositoryData = true;
        // The id stored with each name is what runMenuItem later compares with the item's
        // argument.
        if (owner->gitModule())
            for (const DesktopApplication& application :
                 FileHandoffCommands::applications(*owner->gitModule(), {path}))
                menu.editors.emplace_back(application.id, application.name);
        // The commands of one row, titled for its file and commit as they run.
        if (menu.clickedOrSelected.size() != 1 || !owner->gitModule())
            return;
        // Safe to take the front, since the check above leaves exactly one row. With two or more
        // rows the editors are still listed but the custom commands are not.
        const Sha sha = menu.clickedOrSelected.front()->sha();
        menu.fileCustomCommands = RevisionChangesMenuModel::customCommandItems(
            repository, owner->gitModule(), CustomCommand::Target::file,
            CustomCommandEnvironment::RepositoryFileParameter{path, sha});
        menu.revisionCustomCommands = RevisionChangesMenuModel::customCommandItems(
            repository, owner->gitModule(), CustomCommand::Target::revision,
            CustomCommandEnvironment::RevisionParameter{sha});
    };
    actions.tabWidth = [weak] { return tabWidthOf(weak); };
    // The actions are given in two steps, because runMenuItem needs a handle to a window that does
    // not exist yet. This call passes a copy; the completed set replaces it through setActions
    // below. Moving actions here would leave the second set without the callbacks above.
    FileHistoryWindowController* window = FileHistoryWindowController::create(std::move(input), actions);
    const QPointer<FileHistoryWindowController> handle(window);
    actions.runMenuItem = [weak, handle](const FileHistoryModel::MenuItem& item,
                                         const std::vector<std::shared_ptr<RevisionItem>>& rows) {
        const auto owner = weak.lock();
        // Tab and window end independently, so both are checked before the row is acted on.
        if (owner && handle)
            runMenuItem(owner->views(), *handle, item, rows);
    };
    window->setActions(std::move(actions));
    // The diff's text menu: the file in an external editor, and the history of the selected lines, counted
    // in the shown commit's version.
    if (FileDiffView* diff = window->fileDiffView()) {
        diff->addEditorMenuItems = [weak](QMenu& menu, DiffTextView& textView, const ChangedFile& file) {
            if (const auto owner = weak.lock(); owner && owner->gitModule())
                OpenFileInExternalEditor::addMenuItems(menu, *owner->gitModule(), textView, file.path());
        };
        diff->showHistoryForSelectedLines = [weak, handle](DiffTextView& textView, const ChangedFile& file) {
            const auto owner = weak.lock();
            // A commit must be selected, for its sha tells HunkHistory which version the lines are
            // counted in. Passing a sha also makes it read line numbers from the new side of the
            // diff.
            if (owner && handle && !handle->selectedRevisions().empty())
                HunkHistory::show(owner->views(), textView, file.path(),
                                  handle->selectedRevisions().front()->sha());
        };
    }
    // Hooked up before the window is shown, so there is no moment in which the user could close it
    // without the tab being told.
    window->onClose = tab->keepSubWindowUntilClosed(window->window());
    window->showWindow();
    return window;
}

FileHistoryWindowController* FileHistory::showPath(TabViews& controller, const QString& absolutePath) const {
    const auto module = controller.gitModule();
    if (!module)
        return nullptr;
    const QDir root(gitWorkTree(*module));
    // With the root /w/app, /w/app/src/a.cpp becomes "src/a.cpp". The root itself becomes "." and
    // /w/other/x becomes "../other/x", and both are refused. A path on another Windows drive stays
    // absolute, which is what the last test catches.
    const QString relative = QDir::cleanPath(root.relativeFilePath(absolutePath));
    if (relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("../")) ||
        QDir::isAbsolutePath(relative))
        return nullptr;
    // The disk decides between the two modes, so a path that no longer exists is treated as a
    // file.
    return show(controller,
                QFileInfo(absolutePath).isDir() ? FileHistoryMode::directory(relative)
                                                : FileHistoryMode::file(relative),
                std::nullopt);
}

void FileHistory::showPathOnceLoaded(TabViews& controller, const QString& absolutePath) const {
    RepositoryTabHost* tab = controller.windowController();
    // With a snapshot present there may be no further update to wait for, so the history is shown
    // at once.
    if (!tab || controller.repositoryData()) {
        showPath(controller, absolutePath);
        return;
    }
    // A tab just opened reads its first snapshot in a job; the history opens when the snapshot is there.
    // The wait ends with the tab.
    auto* waiting = new PendingHistory(tab->sheetHostWidget());
    const QPointer<PendingHistory> pending(waiting);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    waiting->observer = controller.notificationCenter()->addObserver(
        NotificationName::repositoryDataUpdated(), controller.notificationSender(),
        [pending, weak, absolutePath](const Notification&) {
            if (!pending || pending->done)
                return;
            // Marked before showPath runs, so an update sent while the window is opening cannot
            // open a second one. There is one attempt: if showPath refuses the path, later updates
            // do not try again.
            pending->done = true;
            pending->deleteLater();
            if (const auto owner = weak.lock())
                FileHistory::shared().showPath(owner->views(), absolutePath);
        });
}

const QList<CommandDescriptor>& FileHistory::commandDescriptors() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<CommandDescriptor> descriptors{CommandDescriptor{
        QStringLiteral("File History\u2026"),
        {CommandDescriptor::Argument{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile,
                                     std::nullopt}},
        [](const QVariantList& arguments, TabContext* controller, bool) {
            FileHistory::shared().execute(arguments, controller);
        }}};
    return descriptors;
}

void FileHistory::execute(const QVariantList& arguments, TabContext* controller) const {
    // The type is compared exactly because QVariant::value gives a default-constructed object on a
    // mismatch, which would open a history for an empty path.
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<RepositoryFile>() ||
        !controller)
        return;
    show(controller->views(), FileHistoryMode::file(arguments.first().value<RepositoryFile>().filePath),
         std::nullopt);
}

void FileHistory::chooseFileAndShow(TabContext& controller) const {
    const auto module = controller.gitModule();
    if (!module)
        return;
    QWidget* parent = controller.dialogParent();
    // The dialog starts in the working tree but lets the user walk out of it; showPath then does
    // the refusing, without a message. An empty result means the dialog was cancelled.
    const QString chosen = QFileDialog::getOpenFileName(parent ? parent->window() : nullptr,
                                                        QStringLiteral("File History"), gitWorkTree(*module));
    if (!chosen.isEmpty())
        showPath(controller.views(), chosen);
}

namespace HunkHistory {

std::optional<Selection> selection(std::shared_ptr<const VisualPatch> patch, int64_t location,
                                   int64_t length) {
    // A bare caret has length 0 and selects no lines.
    if (!patch || length <= 0)
        return std::nullopt;
    const QString& text = patch->string;
    const int64_t size = text.size();
    // end is one past the last selected character. If a line break stands there, upper steps back
    // by one to stay on the line before it. In "ab\ncd\n", of size 6, selecting "cd" gives
    // location 3 and end 5; position 5 is a line break, so upper is 4. Selecting "cd\n" gives end
    // 6, past the text, so position 5 is examined instead and upper is 5.
    const int64_t end = location + length;
    const int64_t probe = end >= size ? size - 1 : end;
    const int64_t upper =
        probe >= 0 && text[static_cast<qsizetype>(probe)] == QLatin1Char('\n') ? end - 1 : end;
    return Selection{location, upper, std::move(patch)};
}

std::optional<Selection> selection(const DiffTextView& textView) {
    // Cursor positions are used directly as offsets into the patch's string, so this holds only
    // while the view's document matches that string character for character.
    const QTextCursor cursor = textView.textCursor();
    return selection(textView.visualPatch(), cursor.selectionStart(),
                     cursor.selectionEnd() - cursor.selectionStart());
}

std::optional<std::pair<int64_t, int64_t>> lineRange(const Selection& selection, bool inNewFile) {
    // Both ends must map to a line of the chosen side. If either has no number there, the failure
    // is logged with its position and no range is returned, rather than half of one.
    const auto first = fileLineNumber(selection.patch->visualDiff, selection.lower, inNewFile);
    if (!first) {
        TARN_LOG_ERROR("failed to find start line at {}", selection.lower);
        return std::nullopt;
    }
    const auto last = fileLineNumber(selection.patch->visualDiff, selection.upper, inNewFile);
    if (!last) {
        TARN_LOG_ERROR("failed to find end line at {}", selection.upper);
        return std::nullopt;
    }
    // Keeps the range from running backwards: a first line of 12 with a last line of 10 gives 12
    // to 12.
    return std::pair(*first, std::max(*first, *last));
}

std::optional<FileHistoryMode> mode(const Selection& selection, const QString& path,
                                    const std::optional<Sha>& lineRevision) {
    // The presence of lineRevision picks the side of the diff. With a commit, lines are counted in
    // the new file, that commit's version; without one, in the old file. The same lineRevision
    // goes into the mode, so numbers and version stay paired.
    const auto range = lineRange(selection, lineRevision.has_value());
    if (!range)
        return std::nullopt;
    return FileHistoryMode::hunk(path, range->first, range->second, lineRevision);
}

void show(TabViews& controller, const DiffTextView& textView, const QString& path,
          const std::optional<Sha>& lineRevision) {
    const auto selected = selection(textView);
    if (!selected)
        return;
    // The nullopt is the commit to select in the window, a different thing from lineRevision,
    // which is already inside the mode.
    if (const auto history = mode(*selected, path, lineRevision))
        FileHistory::shared().show(controller, *history, std::nullopt);
}

} // namespace HunkHistory

BlameWindowController* openBlameWindow(TabViews& controller, const Blame::Request& request) {
    RepositoryTabHost* tab = controller.windowController();
    const auto store = controller.commitStore();
    // The file is required, since the window and its saveAs callback both use it. The snapshot is
    // not checked, unlike in FileHistory::show.
    if (!tab || !controller.gitModule() || !store || !request.file)
        return nullptr;
    BlameWindowController::Input input;
    input.gitModule = controller.gitModule();
    input.commitStore = store;
    input.submodules = submodulesOf(controller);
    input.changedFile = request.file;
    input.sha = request.sha;
    // Without a target reference, start is left unset.
    if (request.targetReference)
        input.start = store->sha(request.targetReference->oidHandle());
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    BlameWindowController::Actions actions;
    actions.openInSeparateWindow = [weak](const Sha& sha, const QString& path) {
        if (const auto owner = weak.lock())
            openInSeparateWindow(owner->views(), sha, path);
    };
    actions.revealInMainWindow = [weak](const Sha& sha, const QString& path) {
        if (const auto owner = weak.lock())
            revealInTab(owner->views(), sha, path);
    };
    // The callback shares ownership of the file, so saving still works after the request has been
    // destroyed. The commit comes from the window on each call and need not be the one blame was
    // opened at.
    actions.saveAs = [weak, file = request.file](const Sha& sha) {
        if (const auto owner = weak.lock())
            FileHandoffCommands::saveFileVersion(*owner, *file, sha.hexString());
    };
    actions.copySha = [](const Revision& revision) { CopyRevisionSha::shared().execute({revision}); };
    actions.copyInfo = [](const Revision& revision) { CopyRevisionInfo::shared().execute({revision}); };
    actions.tabWidth = [weak] { return tabWidthOf(weak); };
    // No callback here needs the window itself, so the full set can be moved in at creation,
    // without the second step the history window takes.
    BlameWindowController* window = BlameWindowController::create(std::move(input), std::move(actions));
    window->onClose = tab->keepSubWindowUntilClosed(window->window());
    window->showWindow();
    return window;
}

void installBlameAndHistoryWindows(TabCommands& commands) {
    // The returned window pointer is dropped: the tab keeps the window until it closes.
    commands.handOffs.openBlameWindow = [](TabContext& controller, const Blame::Request& request) {
        openBlameWindow(controller.views(), request);
    };
    Blame::installLocalChangesItem(commands.localChanges);
    // The caller says whether the path is a folder, so nothing is looked up on disk and a deleted
    // folder still gets a directory history.
    commands.localChanges.fileHistory = [](TabContext& tab, const QString& path, bool folder) {
        FileHistory::shared().show(tab.views(),
                                   folder ? FileHistoryMode::directory(path) : FileHistoryMode::file(path),
                                   std::nullopt);
    };
    // The lines of a local change are counted in the version before the change.
    commands.localChanges.historyForSelectedLines = [](TabContext& tab, const DiffTextView& textView,
                                                       const QString& path) {
        HunkHistory::show(tab.views(), textView, path, std::nullopt);
    };
}
