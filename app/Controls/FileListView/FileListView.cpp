/*
 * Joins the tree, its model and its row painter into one list widget and passes what the user does
 * on to a delegate, which may be absent. Callers speak in visible row numbers; these are turned
 * into items of the model and then into files, and back again. A reload replaces the rows, so the
 * selection is carried across it by file path, with a fallback to a nearby file when the selected
 * ones are gone. Selection changes, whether by mouse or by code, reach the delegate through the
 * selection model's signal.
 */
#include "Controls/FileListView/FileListView.h"

#include <unordered_set>
#include <vector>

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSet>
#include <QVBoxLayout>

#include "Controls/FileListView/FileListCellView.h"
#include "Controls/FileListView/FolderRowTitles.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"

namespace {

// On macOS Qt reports the Command key as ControlModifier by default, so the same test serves each
// platform.
bool commandHeld(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier);
}

// Ctrl-D and Ctrl-O, which the list itself answers.
bool isListKey(const QKeyEvent& event) {
    return commandHeld(event) && (event.key() == Qt::Key_D || event.key() == Qt::Key_O);
}

// Calls visit for every file row below item (item itself when it is a file), in row order; the walk keeps
// its own stack, so that a tree of any depth takes no call per level.
template <typename Visit> void forEachFile(const FileListViewItem& item, Visit visit) {
    // Children are pushed last to first, so that the first is popped next: for children A and B, B
    // is pushed, then A, and everything below A is visited before B.
    std::vector<const FileListViewItem*> pending{&item};
    while (!pending.empty()) {
        const FileListViewItem* next = pending.back();
        pending.pop_back();
        if (!next->isFolder()) {
            // A visitor that returns false ends the whole walk, not just its folder.
            if (!visit(*next))
                return;
            continue;
        }
        const auto& children = next->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(child->get());
    }
}

} // namespace

FileListView::FileListView(QWidget* parent, UserDefaults* defaults)
    : QWidget(parent)
    , dataSource_(std::make_unique<ChangedFilesDataSource>()) {
    // The order matters: the data source needs its tree before the first reload, and setModel
    // installs a new selection model, so the selectionChanged connection further down has to come
    // after it.
    outlineView_ = new ChangedFileOutlineView(this, defaults);
    outlineView_->setItemDelegate(new FileListCellView(outlineView_));
    dataSource_->setOutlineView(outlineView_);
    outlineView_->setModel(dataSource_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outlineView_);
    setFocusProxy(outlineView_);

    // The callbacks are stored in other objects and one is queued, so they hold a guarded pointer
    // and check it instead of capturing this.
    QPointer<FileListView> weak(this);
    outlineView_->onDoubleClick = [weak](int row) {
        if (weak && weak->delegate_)
            weak->delegate_->fileListViewDidDoubleClickRow(weak, row);
    };
    const auto keys = [weak](QKeyEvent& event) { return weak && weak->handleOutlineKey(event); };
    outlineView_->onKeyDown = keys;
    // Offered before the window's shortcuts too, so that a menu's Ctrl-C does not take the list's copy.
    outlineView_->onPerformKeyEquivalent = keys;
    outlineView_->onColumnResized = [weak] {
        if (!weak || weak->outlineView_->layoutMode() != ChangedFileOutlineView::LayoutMode::combinedList)
            return;
        // Queued, so the delegate is called from the event loop once the resize has returned. A
        // list deleted in the meantime gets no call.
        QMetaObject::invokeMethod(
            weak,
            [weak] {
                if (weak && weak->delegate_)
                    weak->delegate_->fileListViewColumnDidResize(weak);
            },
            Qt::QueuedConnection);
    };
    connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (delegate_)
            delegate_->fileListViewSelectionDidChange(this);
    });

    ChangedFilesDataSource::DragHooks& hooks = dataSource_->dragHooks;
    hooks.writeItems = [weak](const std::vector<const FileListViewItem*>& dragged,
                              PromisedFilesMimeData& data) {
        if (!weak || !weak->delegate_)
            return false;
        QList<int> rows;
        // Items without a row are left out, so the delegate may get fewer rows than items were
        // dragged.
        for (const FileListViewItem* item : dragged) {
            if (const std::optional<int> row = weak->rowForItem(item))
                rows.push_back(*row);
        }
        return weak->delegate_->fileListViewWriteRows(weak, rows, data);
    };
    hooks.validateDrop = [weak](const QMimeData& data, const FileListViewItem* item, int childIndex) {
        if (!weak || !weak->delegate_)
            return Qt::MoveAction;
        return weak->delegate_->fileListViewValidateDrop(weak, data, item, childIndex);
    };
    hooks.acceptDrop = [weak](const QMimeData& data, const FileListViewItem* item, int childIndex) {
        if (!weak || !weak->delegate_)
            return false;
        return weak->delegate_->fileListViewAcceptDrop(weak, data, item, childIndex);
    };
}

// Members are destroyed before QWidget deletes its children. Without this delete the tree would
// outlive dataSource_, the model it is attached to.
FileListView::~FileListView() {
    // The tree goes before its model.
    delete outlineView_.data();
}

// Returns whether the key was used. The keys handled here count as used even without a delegate,
// so they do not travel on to a menu or a parent widget. With Alt held, Ctrl-C passes true to the
// delegate's copy call.
bool FileListView::handleOutlineKey(const QKeyEvent& event) {
    if (!commandHeld(event))
        return false;
    switch (event.key()) {
    case Qt::Key_C:
        if (delegate_)
            delegate_->fileListViewCopy(this, event.modifiers().testFlag(Qt::AltModifier));
        return true;
    case Qt::Key_Up:
        if (delegate_)
            delegate_->fileListViewCommandUpArrow(this);
        return true;
    case Qt::Key_Down:
        if (delegate_)
            delegate_->fileListViewCommandDownArrow(this);
        return true;
    default:
        return false;
    }
}

bool FileListView::event(QEvent* event) {
    // The list's own keys go before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isListKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press, which
        // then arrives in keyPressEvent.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (!isListKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (delegate_) {
        if (event->key() == Qt::Key_D)
            delegate_->fileListViewOpenExternalDiff(this);
        else
            delegate_->fileListViewOpenFile(this);
    }
    event->accept();
}

// Expands folders into the files below them and keeps each file once, in the order first met. If a
// folder holding a.cpp and b.cpp is given together with a.cpp itself, the result is a.cpp, b.cpp.
FileListView::Files FileListView::files(const std::vector<const FileListViewItem*>& items) const {
    std::unordered_set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerHash,
                       ChangedFile::PointerEqual>
        seen;
    Files result;
    for (const FileListViewItem* item : items)
        forEachFile(*item, [&](const FileListViewItem& row) {
            auto file = dataSource_->file(row);
            if (seen.insert(file).second)
                result.push_back(std::move(file));
            return true;
        });
    return result;
}

FileListView::Files FileListView::selectedFiles() const {
    return files(items(selectedRows()));
}

QList<int> FileListView::selectedRows() const {
    return outlineView_->selectedRowIndexes();
}

// Prefers the current row, but only while it is selected, since the current index can stay on a
// row that was deselected. Otherwise the last entry of selectedRows() is taken; -1 means nothing
// is selected.
int FileListView::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
    const std::optional<int> current = rowForItemIfPresent(*outlineView_, outlineView_->currentIndex());
    if (current && rows.contains(*current))
        return *current;
    return rows.back();
}

// A click outside the selection acts on that row alone. With rows 2 and 3 selected, clicking 5
// gives {5}, while clicking 3 or passing -1 gives {2, 3}.
QList<int> FileListView::selectedItemIndexes(int clickedRow) const {
    const QList<int> selected = selectedRows();
    if (clickedRow >= 0 && clickedRow < numberOfRows() && !selected.contains(clickedRow))
        return {clickedRow};
    return selected;
}

int FileListView::numberOfRows() const {
    // The leading :: is needed: without it the name would find this member, not the free function.
    return ::numberOfRows(*outlineView_);
}

const FileListViewItem* FileListView::itemAtRow(int row) const {
    return dataSource_->item(::itemAtRow(*outlineView_, row));
}

// Null is accepted, so the result of a search can be passed in unchecked.
std::optional<int> FileListView::rowForItem(const FileListViewItem* item) const {
    if (!item)
        return std::nullopt;
    return rowForItemIfPresent(*outlineView_, dataSource_->indexOf(item));
}

// Returns the items in row order whatever the order of rows. Rows without an item are dropped, so
// positions in the result need not match those in rows.
std::vector<const FileListViewItem*> FileListView::items(const QList<int>& rows) const {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    std::vector<const FileListViewItem*> result;
    for (int row : sorted) {
        if (const FileListViewItem* item = itemAtRow(row))
            result.push_back(item);
    }
    return result;
}

// Unlike files(), this keeps a folder as one component with its path and does not expand it.
std::vector<FileListView::Component> FileListView::components(const QList<int>& rows) const {
    std::vector<Component> result;
    for (const FileListViewItem* item : items(rows)) {
        if (item->isFolder())
            result.push_back(Component::folder(item->path()));
        else
            result.push_back(Component::file(dataSource_->file(*item)));
    }
    return result;
}

// Replaces the selection; an empty list clears it. The last valid row given becomes the current
// one, which is what selectedRow() then reports.
void FileListView::selectRows(const QList<int>& rows) {
    QItemSelection selection;
    QModelIndex last;
    for (int row : rows) {
        const QModelIndex index = ::itemAtRow(*outlineView_, row);
        if (!index.isValid())
            continue;
        selection.select(index, index);
        last = index;
    }
    QItemSelectionModel* model = outlineView_->selectionModel();
    // Set before the selection, so that a delegate asking for selectedRow() during
    // selectionChanged already sees the new current row. NoUpdate leaves the selection itself to
    // the call below.
    if (last.isValid())
        model->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::scrollToRow(int row) {
    const QModelIndex index = ::itemAtRow(*outlineView_, row);
    if (index.isValid())
        outlineView_->scrollTo(index);
}

void FileListView::reloadItems(const Files& changedFiles, bool preserveSelection, bool animated) {
    Files remembered;
    // Must be read before the reload, while the selected rows still belong to the old contents. A
    // selected folder is remembered by its files.
    if (preserveSelection)
        remembered = selectedFiles();
    dataSource_->reload(changedFiles, filterString_, animated);
    if (preserveSelection)
        restoreSelection(remembered);
}

// Tries, in order: the files with the remembered paths, the first file row at or after the place
// of the last remembered path, and the last item. With a, b and c listed and b selected, removing
// b selects c; had c been selected and removed, b would be selected.
void FileListView::restoreSelection(const Files& remembered) {
    const FileListViewItem& root = dataSource_->root();
    if (root.children().empty())
        return;
    QSet<QString> paths;
    // Compared by path, because a reload may bring new objects for the same files.
    for (const auto& file : remembered)
        paths.insert(file->path());
    QList<int> rows;
    forEachFile(root, [&](const FileListViewItem& item) {
        if (paths.contains(dataSource_->file(item)->path()))
            if (const std::optional<int> row = rowForItem(&item))
                rows.push_back(*row);
        return true;
    });
    if (!rows.isEmpty()) {
        std::sort(rows.begin(), rows.end());
        selectRows(rows);
        return;
    }
    if (remembered.empty()) {
        selectRows({});
        return;
    }
    const FileListViewItem* nearest = nearestItem(remembered.back()->path());
    const std::optional<int> start = rowForItem(nearest);
    if (start) {
        const int count = numberOfRows();
        // The nearest item may be a folder, so the search goes on down the rows to a file.
        for (int row = *start; row < count; ++row) {
            const FileListViewItem* item = itemAtRow(row);
            if (item && !item->isFolder()) {
                selectRows({row});
                scrollToRow(row);
                return;
            }
        }
    }
    selectLastItem();
}

// Follows the last child at each level to the end of the tree. If that item has no row, the
// selection is cleared.
void FileListView::selectLastItem() {
    const FileListViewItem& root = dataSource_->root();
    if (root.children().empty())
        return;
    const FileListViewItem* item = root.children().back().get();
    while (item->isFolder() && !item->children().empty())
        item = item->children().back().get();
    const std::optional<int> row = rowForItem(item);
    if (!row) {
        selectRows({});
        return;
    }
    selectRows({*row});
    scrollToRow(*row);
}

// Gives the item where a removed path would have stood, or null if nothing follows it. In a flat
// list of a.c, m.c and z.c, the path n.c leads to z.c.
const FileListViewItem* FileListView::nearestItem(const QString& path) const {
    const FileListViewItem& root = dataSource_->root();
    if (dataSource_->rowsLayout() != ChangedFileOutlineView::LayoutMode::tree) {
        for (const auto& child : root.children()) {
            if (child->isFolder())
                continue;
            // Code-point order, as the lists are sorted.
            if (QString::compare(dataSource_->file(*child)->path(), path, Qt::CaseSensitive) > 0)
                return child.get();
        }
        return nullptr;
    }
    return nearestInTree(root, FolderRowTitles::treeTitles(path), 0);
}

// Each pass goes one folder deeper or returns. Take src/ui/b.cpp, where src holds the folder ui
// and the file main.cpp, and ui holds only a.cpp: src and ui are matched, a.cpp sorts before
// b.cpp, so nothing is found in ui and the sibling after it, main.cpp, is returned.
const FileListViewItem* FileListView::nearestInTree(const FileListViewItem& start,
                                                    const QStringList& components, int first) const {
    // Down the folders of the path, one level after another; each matched folder is kept with its
    // position, since when nothing below it stands at or after the path, the row after it does.
    std::vector<std::pair<const FileListViewItem*, size_t>> matched;
    const FileListViewItem* folder = &start;
    for (qsizetype index = first;; ++index) {
        const auto& children = folder->children();
        const FileListViewItem* found = nullptr;
        const FileListViewItem* deeper = nullptr;
        // Reached only when first is already the end of components, since the last component is
        // compared with files and never leads deeper.
        if (index == components.size()) {
            found = children.empty() ? nullptr : children.front().get();
        } else {
            const QString& component = components[index];
            const bool isFileName = index == components.size() - 1;
            for (size_t i = 0; i < children.size() && !found && !deeper; ++i) {
                const FileListViewItem* child = children[i].get();
                if (child->isFolder()) {
                    // The last component names a file, and files stand after the folders, so
                    // folders are passed over.
                    if (isFileName)
                        continue;
                    if (child->title() == component) {
                        matched.emplace_back(folder, i);
                        deeper = child;
                    } else if (QString::compare(component, child->title(), Qt::CaseSensitive) < 0) {
                        // The folder looked for is missing and this is the first one sorted after
                        // it: for lib among app and net, app is passed and net is taken.
                        found = child;
                    }
                    continue;
                }
                // A folder of the path is missing, and files come after every folder.
                if (!isFileName || QString::compare(child->title(), component, Qt::CaseSensitive) >= 0)
                    found = child;
            }
        }
        if (deeper) {
            folder = deeper;
            continue;
        }
        if (found)
            return found;
        // Deepest level first, because the closest following row is the next sibling of the
        // innermost matched folder. Only if that folder is the last child does the level above
        // count.
        for (auto level = matched.rbegin(); level != matched.rend(); ++level) {
            const auto& siblings = level->first->children();
            if (level->second + 1 < siblings.size())
                return siblings[level->second + 1].get();
        }
        return nullptr;
    }
}

void FileListView::selectFirstFile() {
    const int count = numberOfRows();
    for (int row = 0; row < count; ++row) {
        const FileListViewItem* item = itemAtRow(row);
        if (item && !item->isFolder()) {
            selectRows({row});
            scrollToRow(row);
            return;
        }
    }
    // With no file row the selection is left alone and no signal comes from it, so the delegate is
    // called directly.
    if (delegate_)
        delegate_->fileListViewSelectionDidChange(this);
}

void FileListView::selectNextFile() {
    const int selected = selectedRow();
    if (selected < 0)
        return;
    const int count = numberOfRows();
    // Looks at no more than ten rows: from row 4, rows 5 to 14. If they are all folders, the
    // selection stays.
    for (int row = selected + 1; row < count && row <= selected + 10; ++row) {
        const FileListViewItem* item = itemAtRow(row);
        if (item && !item->isFolder()) {
            selectRows({row});
            return;
        }
    }
}

void FileListView::selectFile(const QString& path) {
    const FileListViewItem* found = nullptr;
    // Walks the items, not the visible rows, so files in collapsed folders are found too. It stops
    // at the first match.
    forEachFile(dataSource_->root(), [&](const FileListViewItem& item) {
        if (dataSource_->file(item)->path() == path)
            found = &item;
        return found == nullptr;
    });
    // A file inside a collapsed folder is shown: its folders open.
    if (found) {
        // Stops short of the root, the only item without a parent, which has no index to expand.
        // The row number is asked for afterwards, because expanding moves rows.
        for (const FileListViewItem* folder = found->parent(); folder && folder->parent();
             folder = folder->parent())
            outlineView_->expand(dataSource_->indexOf(folder));
    }
    if (const std::optional<int> row = rowForItem(found)) {
        selectRows({*row});
        scrollToRow(*row);
    }
}

// Does nothing outside the combined layout. The name is changed only while autosaving is off; keep
// these three calls in this order.
void FileListView::updateColumnAutosave() {
    if (outlineView_->layoutMode() != ChangedFileOutlineView::LayoutMode::combinedList)
        return;
    outlineView_->setAutosaveTableColumns(false);
    outlineView_->setAutosaveName(ChangedFileOutlineView::combinedModeAutosaveName());
    outlineView_->setAutosaveTableColumns(true);
}
