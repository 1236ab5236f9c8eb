/*
 * Fills an outline with the files of one commit and shows the selected entry's content beside it.
 * show() stores the module and the commit, resets the model, then restores or sets the selection;
 * a change of selection leads to showSelectedFile(), which fills the content pane. The model asks
 * for folders through loadTreeItems(), which reads gitModule_ at that moment, so the module must
 * be stored before the model is reset. Menu, keys, double click and drag first resolve a row or
 * the selection to an item, then act on either the commit's version or the working tree path.
 */
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Controls/ThemedSplitView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Git/Commands/Blob/GetBlobContentGitCommand.h"
#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Git/Commands/Blob/SaveFileVersionGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Models/LfsLockingSupport.h"
#include "Models/RepositoryRemotes.h"
#include "Models/Submodule.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/Log.h"
#include "UI/Diff/FileContentView.h"
#include "Utils/PathUtilities.h"

namespace {

// Tests a single flag instead of comparing the whole modifier set, so Ctrl+Alt+C passes too;
// keyDown() relies on this and looks at Alt afterwards.
bool commandHeld(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

RevisionFileTreeTabController::RevisionFileTreeTabController(const RevisionDetailsHost& host)
    : host_(host) {
    // The lambdas hold a plain this. lifetime_ is the one strong reference, so lock() fails once
    // the controller is destroyed, and a callback that is still held elsewhere can tell.
    const std::weak_ptr<int> alive = lifetime_;
    model_ = std::make_unique<RevisionFileTreeModel>([this, alive](const Sha& tree, const QString& folder) {
        return alive.lock() ? loadTreeItems(tree, folder) : std::vector<FileTreeItem>{};
    });
    model_->dragData = [this, alive](const FileTreeItem& item) -> QMimeData* {
        if (!alive.lock())
            return nullptr;
        auto* data = new PromisedFilesMimeData;
        // Item, module and commit are captured by value when the drag starts. The promise may run
        // much later, and show() may have moved to another commit by then; the drop still gets the
        // version that was dragged.
        data->setFilePromise([this, alive, item, module = gitModule_, sha = sha_]() -> QStringList {
            const std::optional<QString> folder = PromisedFilesMimeData::makeDragFolder();
            // writeFileVersion() is static and takes all it needs as arguments, so the file can be
            // written even when the controller is gone. Only the failure callback below needs the
            // controller.
            const GitResult<QString> written =
                folder ? writeFileVersion(module.get(), sha, item, *folder)
                       : GitResult<QString>(gitFailure(
                             ResultError::generic(QStringLiteral("Cannot copy ") + item.filePath +
                                                  QStringLiteral(": no private folder for dragged files"))));
            if (written)
                return {*written};
            TARN_LOG_ERROR("dragging {} failed: {}", item.filePath.toStdString(),
                           written.error().description().toStdString());
            // The error is logged in every case, but onDragFailure is a member, so lifetime_ is
            // checked before it is read.
            if (alive.lock() && onDragFailure)
                onDragFailure(written.error().description());
            return {};
        });
        return data;
    };
}

RevisionFileTreeTabController::~RevisionFileTreeTabController() {
    // The outline keeps a plain pointer to model_, which is destroyed with this object, while the
    // widget may live on under its parent. Detaching first keeps the outline from reading a dead
    // model.
    if (outlineView_)
        outlineView_->setModel(nullptr);
    // A widget with a parent is deleted by that parent. Only one that was never put into a window,
    // or was taken out again, is deleted here; view_ is a QPointer and already null if the parent
    // went first.
    if (view_ && !view_->parent())
        delete view_.data();
}

QWidget* RevisionFileTreeTabController::view() {
    // Built on first use. If a parent deletes the widget, the QPointer turns null and the next
    // call builds a new one around the same model_.
    if (!view_)
        setupView();
    return view_;
}

void RevisionFileTreeTabController::setupView() {
    view_ = new QWidget();
    auto* layout = new QHBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new ThemedSplitView(Qt::Horizontal, view_);
    splitter->setAccessibleName(QStringLiteral("File Tree and Content"));
    outlineView_ = new InputEventHandlerOutlineView(splitter);
    outlineView_->setAccessibleName(QStringLiteral("File Tree"));
    outlineView_->setHeaderHidden(true);
    outlineView_->setModel(model_.get());
    outlineView_->setSelectionMode(QAbstractItemView::SingleSelection);
    outlineView_->setDragEnabled(true);
    outlineView_->setDragDropMode(QAbstractItemView::DragOnly);
    outlineView_->setDefaultDropAction(Qt::CopyAction);
    fileContentView_ = new FileContentView(splitter);
    // The member is looked up at the time of the call, so showHistoryForLines may be set or
    // replaced after the view was built.
    fileContentView_->showHistory = [this](const QString& path, int firstLine, int lastLine) {
        if (showHistoryForLines)
            showHistoryForLines(path, firstLine, lastLine);
    };
    splitter->addWidget(outlineView_);
    splitter->addWidget(fileContentView_);
    // The stretch factors share out later resizing 1:3, and the initial sizes 260 and 780 have the
    // same ratio, so the proportions hold from the start.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 780});
    layout->addWidget(splitter);

    const std::weak_ptr<int> alive = lifetime_;
    outlineView_->onDoubleClick = [this, alive](int row) {
        if (alive.lock())
            doubleClicked(row);
    };
    // Returns false when the controller is gone, which reports the key as not taken.
    outlineView_->onKeyDown = [this, alive](QKeyEvent& event) { return alive.lock() && keyDown(event); };
    // Copies the handler just assigned, so this line must stay after it. Both ways a key can
    // arrive then behave the same.
    outlineView_->onPerformKeyEquivalent = outlineView_->onKeyDown;
    outlineView_->onContextMenu = [this, alive](const QList<int>& rows, const QPoint& globalPosition) {
        if (!alive.lock())
            return;
        // A click outside the rows becomes -1. itemAtRow() turns negative rows into no item, so
        // contextMenuItems() returns an empty list.
        const int row = rows.isEmpty() ? -1 : rows.front();
        QMenu menu(outlineView_);
        RevisionChangesMenuModel::toMenu(
            contextMenuItems(row), menu,
            [this, row](const RevisionChangesMenuItem& chosen) { runMenuAction(chosen, row); });
        if (!menu.isEmpty())
            menu.exec(globalPosition);
    };
    // setModel() installs a new selection model, so the connection has to be made after it. The
    // outline is the context object, which ends the connection with the widget; the lifetime_
    // check covers the controller.
    QObject::connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, outlineView_,
                     [this, alive] {
                         if (alive.lock())
                             showSelectedFile();
                     });
}

std::vector<FileTreeItem> RevisionFileTreeTabController::loadTreeItems(const Sha& sha,
                                                                       const QString& parentFolder) const {
    if (!gitModule_)
        return {};
    GitResult<std::vector<FileTreeItem>> items =
        GetRevisionFileTreeGitCommand::execute(*gitModule_, sha, parentFolder);
    // A failure is logged and returned as an empty list, so to the model a folder that could not
    // be read looks the same as an empty one.
    if (!items) {
        TARN_LOG_ERROR("{}", items.error().description().toStdString());
        return {};
    }
    return std::move(*items);
}

void RevisionFileTreeTabController::show(std::shared_ptr<const GitModule> gitModule,
                                         std::shared_ptr<const FullRevisionDetails>,
                                         std::shared_ptr<const RevisionDiffTarget> target,
                                         std::optional<QString> fileToSelect) {
    // Called for its side effect: the outline and the content view used below exist only after
    // setupView().
    view();
    // Without a target there is no commit, and the model is reset to an empty tree further down.
    sha_ = target ? std::optional<Sha>(target->sha()) : std::nullopt;
    gitModule_ = std::move(gitModule);
    fileContentView_->gitModule = gitModule_;
    fileContentView_->tabWidth = host_.tabWidth ? host_.tabWidth() : 4;
    // Both scroll offsets are read before the model is reset, because afterwards the old rows they
    // refer to are gone.
    const QPoint outlinePosition(outlineView_->horizontalScrollBar()->value(),
                                 outlineView_->verticalScrollBar()->value());
    std::optional<int> textPosition;
    // The text offset is kept only if the pane shows text now; other sub views leave textPosition
    // empty and nothing is restored.
    if (auto* text = dynamic_cast<TextContentView*>(fileContentView_->subView()); text && text->codeTextView)
        textPosition = text->codeTextView->verticalScrollBar()->value();
    // The names from the top down to the selected item.
    QStringList chain;
    // selectedItem() points into a node of the model, so the names are copied out before reset().
    // The path "src/ui/a.cpp" gives the chain src, ui, a.cpp. A requested path takes priority, and
    // the old selection is then not recorded.
    if (!fileToSelect)
        if (const FileTreeItem* selected = selectedItem())
            chain = selected->filePath.split(QLatin1Char('/'));

    // Only the top level is loaded here. Deeper folders come through the loader given to the
    // model, which already sees the new gitModule_.
    model_->reset(sha_ ? loadTreeItems(*sha_, QString()) : std::vector<FileTreeItem>{});

    if (fileToSelect) {
        const std::weak_ptr<int> alive = lifetime_;
        // The selection waits for the next turn of the event loop. With the outline as context the
        // timer is dropped if the widget is deleted, and the path is copied because fileToSelect
        // ends with this call.
        QTimer::singleShot(0, outlineView_, [this, alive, path = *fileToSelect] {
            if (alive.lock())
                selectPath(path);
        });
        return;
    }
    // With nothing to select again, no selection change can be counted on to refresh the pane, so
    // it is updated directly.
    if (chain.isEmpty()) {
        showSelectedFile();
        return;
    }
    QModelIndex matched;
    int depth = 0;
    // Follows the old names into the new tree and stops at the first one missing. If src and ui
    // still exist but a.cpp does not, the folder ui ends up selected, with depth 2 of 3.
    for (const QString& name : chain) {
        const QModelIndex next = model_->child(matched, name);
        if (!next.isValid())
            break;
        matched = next;
        ++depth;
        // The selected folder itself comes back open too, as the user left it.
        outlineView_->expand(matched);
    }
    // Not even the first name exists in this commit, so the pane is refreshed for an empty
    // selection.
    if (!matched.isValid()) {
        showSelectedFile();
        return;
    }
    // This emits selectionChanged, whose handler runs at once and loads the content, so the pane
    // already holds the new text when its offset is restored below. Making an index current can
    // also scroll the outline, hence its offsets are set afterwards.
    outlineView_->selectionModel()->setCurrentIndex(matched, QItemSelectionModel::ClearAndSelect);
    outlineView_->horizontalScrollBar()->setValue(outlinePosition.x());
    outlineView_->verticalScrollBar()->setValue(outlinePosition.y());
    // The text offset makes sense only for the same path, that is when every name was found. The
    // sub view is fetched again because loading the content may have replaced it.
    if (depth == chain.size() && textPosition)
        if (auto* text = dynamic_cast<TextContentView*>(fileContentView_->subView());
            text && text->codeTextView)
            text->codeTextView->verticalScrollBar()->setValue(*textPosition);
}

void RevisionFileTreeTabController::selectPath(const QString& path) {
    // Empty parts are dropped, so "/src//a.cpp" is treated as src, a.cpp.
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QModelIndex current;
    for (qsizetype index = 0; index < components.size(); ++index) {
        const QModelIndex next = model_->child(current, components[index]);
        // A missing component ends the call with the selection unchanged; folders opened on the
        // way stay open.
        if (!next.isValid())
            return;
        current = next;
        outlineView_->expand(current);
        const bool more = index + 1 < components.size();
        // Also stops at an entry without children, even if components remain. For "lib/sub/x.txt",
        // where lib/sub has no children, lib/sub itself gets selected.
        if (!more || model_->children(current).empty())
            break;
    }
    if (!current.isValid())
        return;
    outlineView_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    outlineView_->scrollTo(current);
}

const FileTreeItem* RevisionFileTreeTabController::itemAtRow(int row) const {
    if (!outlineView_ || row < 0)
        return nullptr;
    // The leading :: picks the free function that maps a row to a model index; without it the
    // member of the same name would hide it. The returned pointer refers into the model's node, so
    // it must not be kept across a reset.
    const RevisionFileTreeModel::Node* node = model_->node(::itemAtRow(*outlineView_, row));
    return node ? &node->item : nullptr;
}

const FileTreeItem* RevisionFileTreeTabController::selectedItem() const {
    if (!outlineView_)
        return nullptr;
    // The outline is in single selection mode, so the first index stands for the whole selection.
    const QModelIndexList selected = outlineView_->selectionModel()->selectedIndexes();
    const RevisionFileTreeModel::Node* node = selected.isEmpty() ? nullptr : model_->node(selected.front());
    return node ? &node->item : nullptr;
}

void RevisionFileTreeTabController::showSelectedFile() {
    const FileTreeItem* item = selectedItem();
    if (item && item->itemType == FileTreeItemType::file) {
        // Without a module nothing can be read, and the pane keeps what it shows.
        if (!gitModule_)
            return;
        // The blob is read with the item's own treeSha rather than sha_, so the content belongs to
        // the tree the row was loaded from. updateContent() must follow, as the assignment comes
        // first and the display second.
        fileContentView_->content =
            GetBlobContentGitCommand::execute(*gitModule_, item->treeSha, item->filePath);
        fileContentView_->updateContent();
        return;
    }
    if (item && item->itemType == FileTreeItemType::submodule) {
        // A submodule shows the commit it is at.
        fileContentView_->content.reset();
        fileContentView_->showSubmoduleCommit(item->filePath, item->treeSha.hexString());
        return;
    }
    // A folder or an empty selection clears the pane.
    fileContentView_->content.reset();
    fileContentView_->updateContent();
}

QString RevisionFileTreeTabController::workingTreePath(const FileTreeItem& item) const {
    // With a work tree at /work/repo, "src/a.cpp" becomes "/work/repo/src/a.cpp". Whether the path
    // exists there is not checked: a file of an old commit may be long gone. Without a module the
    // path stays relative to the repository.
    return gitModule_ ? QDir(gitWorkTree(*gitModule_)).filePath(item.filePath) : item.filePath;
}

std::optional<CustomCommandEnvironment::SubmoduleParameter>
RevisionFileTreeTabController::submoduleAt(const FileTreeItem& item, const RepositoryData& data) {
    // The snapshot's list is asked first and goes by path alone, so an entry that is a plain file
    // in this commit still counts as a submodule if its path is one now. A submodule entry that is
    // not listed counts as active.
    if (data.submodules())
        for (const Submodule& submodule : data.submodules()->items())
            if (submodule.path() == item.filePath)
                return CustomCommandEnvironment::SubmoduleParameter{submodule.path(), submodule.isActive()};
    if (item.itemType == FileTreeItemType::submodule)
        return CustomCommandEnvironment::SubmoduleParameter{item.filePath, true};
    return std::nullopt;
}

std::optional<QString> RevisionFileTreeTabController::savedVersion(const FileTreeItem& item) const {
    // Both menu actions that open a file come through here and treat an empty result as nothing to
    // open.
    if (!gitModule_ || !sha_)
        return std::nullopt;
    return SaveBlobGitCommand::execute(*gitModule_, sha_->hexString(), item.filePath);
}

std::vector<RevisionChangesMenuItem> RevisionFileTreeTabController::contextMenuItems(int row) const {
    using Item = RevisionChangesMenuItem;
    const FileTreeItem* item = itemAtRow(row);
    const auto data = host_.data();
    // An empty list here means no menu: there must be an item, a module, a commit and a repository
    // snapshot.
    if (!item || !gitModule_ || !sha_ || !data)
        return {};
    const QString path = workingTreePath(*item);
    const std::optional<CustomCommandEnvironment::SubmoduleParameter> submodule = submoduleAt(*item, *data);
    const bool isSubmodule = submodule.has_value();
    const bool directory = item->itemType == FileTreeItemType::directory;
    const auto make = [](const char* title, Action action, bool enabled) {
        Item made;
        // The titles contain "…", which takes several bytes in UTF-8, so they must be decoded as
        // UTF-8.
        made.title = QString::fromUtf8(title);
        made.action = action;
        made.enabled = enabled;
        return made;
    };
    std::vector<Item> items;
    if (!isSubmodule) {
        // Applications are looked up by the working tree path, though the action later opens the
        // saved copy of the commit's version.
        const bool hasDefault = desktop.defaultApplication && desktop.defaultApplication(path).has_value();
        items.push_back(make("Open", Action::open, hasDefault && !directory));
        Item openWith = make("Open With", Action::none, false);
        if (desktop.applicationsForPaths)
            for (const DesktopApplicationChoice& application : desktop.applicationsForPaths({path})) {
                // The title is for display only; the id travels in argument and comes back to
                // runMenuAction(), which hands it to desktop.openWith.
                Item choice = make("", Action::openWith, true);
                choice.title = application.name;
                choice.argument = application.id;
                openWith.submenu.push_back(std::move(choice));
            }
        // The entry stays in the menu, disabled, for a folder or when no application is known.
        openWith.enabled = !directory && !openWith.submenu.empty();
        items.push_back(std::move(openWith));
    }
    items.push_back(make("Show in File Manager", Action::showInFileManager, true));
    items.push_back(Item::separatorItem());
    if (!isSubmodule)
        items.push_back(make("Blame/Timeline…", Action::blame, !directory && !isImageFile(item->filePath)));
    items.push_back(make("History…", Action::history, true));
    if (!isSubmodule) {
        items.push_back(Item::separatorItem());
        items.push_back(make("Save as…", Action::saveAs, !directory));
        // The LFS entry appears only where LFS is initialised. Lock and Unlock are always enabled
        // themselves; the parent entry does the gating, for folders and for remotes without
        // locking.
        if (data->gitLfsInitialized()) {
            const bool lockingRemote = supportsLfsLocking(*data);
            items.push_back(Item::separatorItem());
            Item lfs = make("LFS", Action::none, !directory && lockingRemote);
            lfs.submenu.push_back(make("Lock", Action::lfsLock, true));
            lfs.submenu.push_back(make("Unlock", Action::lfsUnlock, true));
            items.push_back(std::move(lfs));
        }
    }
    // The submodule commands (the user's, then the repository's) on a submodule; the file commands on a file
    // or a folder at this commit.
    RevisionChangesMenuModel::addCustomCommands(
        items, submodule ? RevisionChangesMenuModel::customCommandItems(
                               *data, gitModule_, CustomCommand::Target::submodule, *submodule)
                         : RevisionChangesMenuModel::customCommandItems(
                               *data, gitModule_, CustomCommand::Target::file,
                               CustomCommandEnvironment::RepositoryFileParameter{item->filePath, *sha_}));
    items.push_back(Item::separatorItem());
    Item copy = make("Copy Path", Action::copyPath, true);
    // The shortcuts match the keys that keyDown() handles, so the two places have to change
    // together.
    copy.shortcut = QKeySequence(Qt::CTRL | Qt::Key_C);
    items.push_back(std::move(copy));
    Item full = make("Copy Full Path", Action::copyFullPath, true);
    full.shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C);
    items.push_back(std::move(full));
    return items;
}

void RevisionFileTreeTabController::runMenuAction(const RevisionChangesMenuItem& chosen, int row) {
    // The row is resolved again because the menu ran its own event loop, during which the tree may
    // have been reloaded; a row that no longer exists does nothing.
    const FileTreeItem* found = itemAtRow(row);
    if (!found || !gitModule_ || !sha_)
        return;
    // A copy, because found points into the model and the hooks called below may lead to a reset
    // while the item is still in use.
    const FileTreeItem item = *found;
    const QString& argument = chosen.argument;
    switch (chosen.action) {
    case Action::open:
        if (const auto saved = savedVersion(item); saved && desktop.openWithDefaultApplication)
            desktop.openWithDefaultApplication(*saved);
        return;
    case Action::openWith:
        if (const auto saved = savedVersion(item); saved && desktop.openWith)
            desktop.openWith({*saved}, argument);
        return;
    case Action::showInFileManager:
        if (desktop.reveal)
            desktop.reveal({workingTreePath(item)});
        return;
    case Action::copyPath:
        QApplication::clipboard()->setText(item.filePath);
        return;
    case Action::copyFullPath:
        QApplication::clipboard()->setText(workingTreePath(item));
        return;
    // Everything not handled above, such as blame, history, saving, LFS locks and custom commands,
    // goes to fileAction with the commit it applies to.
    default:
        if (fileAction)
            fileAction(chosen, item, *sha_);
        return;
    }
}

void RevisionFileTreeTabController::doubleClicked(int row) {
    const FileTreeItem* item = itemAtRow(row);
    if (!item || !gitModule_)
        return;
    // The working tree's file, not the commit's version.
    const QString path = workingTreePath(*item);
    // The default application is asked for first, so a path that has none is left alone. The
    // commit does not matter here, and the type of the item is not tested.
    if (desktop.defaultApplication && desktop.defaultApplication(path) && desktop.openWithDefaultApplication)
        desktop.openWithDefaultApplication(path);
}

bool RevisionFileTreeTabController::keyDown(const QKeyEvent& event) {
    // False leaves the key to the outline's normal handling; this also happens below when nothing
    // is selected.
    if (!commandHeld(event) || event.key() != Qt::Key_C || !gitModule_)
        return false;
    const FileTreeItem* item = selectedItem();
    if (!item)
        return false;
    QApplication::clipboard()->setText(event.modifiers().testFlag(Qt::AltModifier) ? workingTreePath(*item)
                                                                                   : item->filePath);
    return true;
}

GitResult<QString> RevisionFileTreeTabController::writeFileVersion(const GitModule* gitModule,
                                                                   const std::optional<Sha>& sha,
                                                                   const FileTreeItem& item,
                                                                   const QString& folder) {
    // "src/ui/a.cpp" written into /tmp/d gives /tmp/d/a.cpp: the folders of the path are not
    // recreated. A path ending in "/" has no file name, and the destination then uses "file".
    const QString name = QFileInfo(item.filePath).fileName();
    const QString destination = QDir(folder).filePath(name.isEmpty() ? QStringLiteral("file") : name);
    const auto failure = [&](const QString& why) {
        return gitFailure(ResultError::generic(QStringLiteral("Cannot copy ") + item.filePath +
                                               QStringLiteral(" to ") + destination +
                                               QStringLiteral(". Error: '") + why + QLatin1Char('\'')));
    };
    // The drag promise passes module.get() and an optional commit, either of which may be empty,
    // so both are checked before they are dereferenced below.
    if (!gitModule || !sha)
        return failure(QStringLiteral("the repository or the commit is gone"));
    const GitResult<SaveFileVersionGitCommand::StoredVersion> version =
        SaveFileVersionGitCommand::read(*gitModule, sha->hexString(), item.filePath);
    // Git's own error is passed on unchanged; only failures found here get the "Cannot copy"
    // wording.
    if (!version)
        return gitFailure(version.error());
    // Checked before anything is opened, so a rejected name creates no file.
    if (!SaveBlobGitCommand::isSafeFileName(name))
        return failure(QStringLiteral("the name cannot be a file name"));
    QFile file(destination);
    // Opening with WriteOnly would truncate an existing file. Refusing it also matters for the
    // clean-up below, which removes the destination.
    if (file.exists())
        return failure(QStringLiteral("a file of that name exists"));
    // write() may only fill a buffer, so the byte count alone does not prove success; flush()
    // brings out errors such as a full disk. A short write counts as a failure as well.
    if (!file.open(QIODevice::WriteOnly) || file.write(version->bytes) != version->bytes.size() ||
        !file.flush()) {
        // The message is read first because close() clears the file's error. The partial file is
        // then removed so that no truncated copy remains.
        const QString why = file.errorString();
        file.close();
        file.remove();
        return failure(why);
    }
    return destination;
}

QMimeData* RevisionFileTreeTabController::dragData(int row) const {
    const FileTreeItem* item = itemAtRow(row);
    // The model's hook, set in the constructor, builds the data. Only plain files get any, so a
    // drag of a folder or submodule carries nothing.
    return item && model_->dragData && item->itemType == FileTreeItemType::file ? model_->dragData(*item)
                                                                                : nullptr;
}
