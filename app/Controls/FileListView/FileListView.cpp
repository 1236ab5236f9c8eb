#include "Controls/FileListView/FileListView.h"

#include <unordered_set>

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSet>
#include <QVBoxLayout>

#include "Controls/FileListView/FileListCellView.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"

namespace {

bool commandHeld(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier);
}

// Ctrl-D and Ctrl-O, which the list itself answers.
bool isListKey(const QKeyEvent& event) {
    return commandHeld(event) && (event.key() == Qt::Key_D || event.key() == Qt::Key_O);
}

void collectFiles(const ChangedFilesDataSource& source, const FileListViewItem& item,
                  std::unordered_set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerHash,
                                     ChangedFile::PointerEqual>& seen,
                  FileListView::Files& files) {
    if (!item.isFolder()) {
        auto file = source.file(item);
        if (seen.insert(file).second)
            files.push_back(std::move(file));
        return;
    }
    for (const auto& child : item.children())
        collectFiles(source, *child, seen, files);
}

} // namespace

FileListView::FileListView(QWidget* parent, UserDefaults* defaults)
    : QWidget(parent)
    , dataSource_(std::make_unique<ChangedFilesDataSource>()) {
    outlineView_ = new ChangedFileOutlineView(this, defaults);
    outlineView_->setItemDelegate(new FileListCellView(outlineView_));
    dataSource_->setOutlineView(outlineView_);
    outlineView_->setModel(dataSource_.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outlineView_);
    setFocusProxy(outlineView_);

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

FileListView::~FileListView() {
    // The tree goes before its model.
    delete outlineView_.data();
}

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

FileListView::Files FileListView::files(const std::vector<const FileListViewItem*>& items) const {
    std::unordered_set<std::shared_ptr<const ChangedFile>, ChangedFile::PointerHash,
                       ChangedFile::PointerEqual>
        seen;
    Files result;
    for (const FileListViewItem* item : items)
        collectFiles(*dataSource_, *item, seen, result);
    return result;
}

FileListView::Files FileListView::selectedFiles() const {
    return files(items(selectedRows()));
}

QList<int> FileListView::selectedRows() const {
    return outlineView_->selectedRowIndexes();
}

int FileListView::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
    const std::optional<int> current = rowForItemIfPresent(*outlineView_, outlineView_->currentIndex());
    if (current && rows.contains(*current))
        return *current;
    return rows.back();
}

QList<int> FileListView::selectedItemIndexes(int clickedRow) const {
    const QList<int> selected = selectedRows();
    if (clickedRow >= 0 && clickedRow < numberOfRows() && !selected.contains(clickedRow))
        return {clickedRow};
    return selected;
}

int FileListView::numberOfRows() const {
    return ::numberOfRows(*outlineView_);
}

const FileListViewItem* FileListView::itemAtRow(int row) const {
    return dataSource_->item(::itemAtRow(*outlineView_, row));
}

std::optional<int> FileListView::rowForItem(const FileListViewItem* item) const {
    if (!item)
        return std::nullopt;
    return rowForItemIfPresent(*outlineView_, dataSource_->indexOf(item));
}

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
    if (preserveSelection)
        remembered = selectedFiles();
    dataSource_->reload(changedFiles, filterString_, animated);
    if (preserveSelection)
        restoreSelection(remembered);
}

void FileListView::restoreSelection(const Files& remembered) {
    const FileListViewItem& root = dataSource_->root();
    if (root.children().empty())
        return;
    QSet<QString> paths;
    for (const auto& file : remembered)
        paths.insert(file->path());
    QList<int> rows;
    const std::function<void(const FileListViewItem&)> walk = [&](const FileListViewItem& item) {
        for (const auto& child : item.children()) {
            if (child->isFolder()) {
                walk(*child);
            } else if (paths.contains(dataSource_->file(*child)->path())) {
                if (const std::optional<int> row = rowForItem(child.get()))
                    rows.push_back(*row);
            }
        }
    };
    walk(root);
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
    return nearestInTree(root, path.split(QLatin1Char('/')), 0);
}

const FileListViewItem* FileListView::nearestInTree(const FileListViewItem& folder,
                                                    const QStringList& components, int index) const {
    const auto& children = folder.children();
    if (index == components.size())
        return children.empty() ? nullptr : children.front().get();
    const QString& component = components[index];
    const bool isFileName = index == components.size() - 1;
    bool previousFolderMatchedEmpty = false;
    for (const auto& child : children) {
        if (previousFolderMatchedEmpty)
            return child.get();
        if (child->isFolder()) {
            if (isFileName)
                continue;
            if (child->title() == component) {
                if (const FileListViewItem* found = nearestInTree(*child, components, index + 1))
                    return found;
                previousFolderMatchedEmpty = true;
                continue;
            }
            if (QString::compare(component, child->title(), Qt::CaseSensitive) < 0)
                return child.get();
            continue;
        }
        // A folder of the path is missing, and files come after every folder.
        if (!isFileName)
            return child.get();
        if (QString::compare(child->title(), component, Qt::CaseSensitive) >= 0)
            return child.get();
    }
    return nullptr;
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
    if (delegate_)
        delegate_->fileListViewSelectionDidChange(this);
}

void FileListView::selectNextFile() {
    const int selected = selectedRow();
    if (selected < 0)
        return;
    const int count = numberOfRows();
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
    const std::function<void(const FileListViewItem&)> walk = [&](const FileListViewItem& item) {
        for (const auto& child : item.children()) {
            if (found)
                return;
            if (child->isFolder())
                walk(*child);
            else if (dataSource_->file(*child)->path() == path)
                found = child.get();
        }
    };
    walk(dataSource_->root());
    // A file inside a collapsed folder is shown: its folders open.
    if (found) {
        for (const FileListViewItem* folder = found->parent(); folder && folder->parent();
             folder = folder->parent())
            outlineView_->expand(dataSource_->indexOf(folder));
    }
    if (const std::optional<int> row = rowForItem(found)) {
        selectRows({*row});
        scrollToRow(*row);
    }
}

void FileListView::updateColumnAutosave() {
    if (outlineView_->layoutMode() != ChangedFileOutlineView::LayoutMode::combinedList)
        return;
    outlineView_->setAutosaveTableColumns(false);
    outlineView_->setAutosaveName(ChangedFileOutlineView::combinedModeAutosaveName());
    outlineView_->setAutosaveTableColumns(true);
}
