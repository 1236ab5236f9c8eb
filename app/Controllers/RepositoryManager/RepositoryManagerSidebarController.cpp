#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "Controllers/Shared/TabColorPaletteView.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/ExpandedOutlineViewItem.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/NotificationNames.h"

namespace {

using Item = RepositoryManagerItem;

constexpr int itemRole = Qt::UserRole + 1;

QString homeFolder() {
    return QDir::homePath();
}

QString withoutTrailingSlash(QString path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The outline of the two sections. A click or key on a section header leaves the selection as it is: the
// header is no row to select, and choosing it must not take the repository away from the details pane.
class RepositoryOutline : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        if (index.isValid() && !index.parent().isValid())
            return QItemSelectionModel::NoUpdate;
        return QTreeWidget::selectionCommand(index, event);
    }
};

QList<ExpandedOutlineViewItem> expandedOf(const QTreeWidgetItem& row) {
    QList<ExpandedOutlineViewItem> result;
    for (int index = 0; index < row.childCount(); ++index) {
        const QTreeWidgetItem* child = row.child(index);
        const Item* item = RepositoryManagerSidebarController::itemOf(child);
        if (item && item->isDirectory() && child->isExpanded())
            result.push_back({item->title, expandedOf(*child)});
    }
    return result;
}

void expandMatching(QTreeWidgetItem& row, const QList<ExpandedOutlineViewItem>& stored) {
    for (const ExpandedOutlineViewItem& entry : stored) {
        for (int index = 0; index < row.childCount(); ++index) {
            QTreeWidgetItem* child = row.child(index);
            const Item* item = RepositoryManagerSidebarController::itemOf(child);
            if (item && item->isDirectory() && item->title == entry.title) {
                child->setExpanded(true);
                expandMatching(*child, entry.children);
                break;
            }
        }
    }
}

QTreeWidgetItem* findRepository(QTreeWidgetItem& row, const QString& path) {
    for (int index = 0; index < row.childCount(); ++index) {
        QTreeWidgetItem* child = row.child(index);
        const Item* item = RepositoryManagerSidebarController::itemOf(child);
        if (item && item->entry && item->entry->path == path)
            return child;
        if (QTreeWidgetItem* found = findRepository(*child, path))
            return found;
    }
    return nullptr;
}

// A repository row's picture: a dot of the folder's colour label, the repository picture without one.
QIcon repositoryIcon(const QStyle& style, const QString& path) {
    const std::optional<QColor> color = tabColorDrawingColor(tabColorOfFolder(path));
    if (!color)
        return style.standardIcon(QStyle::SP_DriveHDIcon);
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*color);
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(dot);
}

bool shownInTree(const QTreeWidgetItem* row) {
    for (const QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent()) {
        if (!parent->isExpanded())
            return false;
    }
    return true;
}

} // namespace

RepositoryManagerSidebarController::RepositoryManagerSidebarController(RepositoryManager& list, Hooks hooks,
                                                                       SheetHost* sheets, QWidget* parent)
    : QWidget(parent)
    , list_(list)
    , hooks_(std::move(hooks))
    , sheets_(sheets) {
    setObjectName(QStringLiteral("RepositoryManagerSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new RepositoryOutline(this);
    tree_->setObjectName(QStringLiteral("RepositoryManagerOutline"));
    // Its name and its one column's, for screen readers, which read the hidden header's cell too.
    tree_->setAccessibleName(QStringLiteral("Repositories"));
    tree_->setHeaderLabels({QStringLiteral("Repositories")});
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setAcceptDrops(true);
    tree_->viewport()->setAcceptDrops(true);
    tree_->setDragDropMode(QAbstractItemView::DropOnly);
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
    layout->addWidget(tree_);
    connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepScrollPosition(); });

    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (keepingSelection_)
            return;
        // Two or more rows are a selection only when each is a folder or a repository: a source folder
        // joins no other row. Such a change is taken back before anyone hears of it.
        if (!selectionAllowed()) {
            keepingSelection_ = true;
            tree_->selectionModel()->select(allowedSelection_, QItemSelectionModel::ClearAndSelect);
            keepingSelection_ = false;
            return;
        }
        allowedSelection_ = tree_->selectionModel()->selection();
        if (!rebuilding_)
            notifySelection();
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        const std::vector<const Item*> selected = selectedItems();
        if (selected.size() == 1 && selected.front()->entry)
            openRepository(*selected.front()->entry);
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem*) {
        if (!rebuilding_)
            saveExpandedState();
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) {
        if (!rebuilding_)
            saveExpandedState();
    });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int) {
        const Item* item = itemOf(row);
        if (rebuilding_ || !item || !item->entry || row->text(0) == item->title)
            return;
        const QString path = item->entry->path;
        const QString alias = row->text(0);
        // The rebuild deletes the row: leave its signal first.
        QMetaObject::invokeMethod(
            this, [this, path, alias] { renameRepository(path, alias); }, Qt::QueuedConnection);
    });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QTreeWidgetItem* clicked = tree_->itemAt(point);
        std::vector<const Item*> rows;
        if (clicked && !clicked->isSelected()) {
            if (const Item* item = itemOf(clicked))
                rows.push_back(item);
        } else {
            rows = selectedItems();
        }
        // "Open" shows the repository in this tab, which takes the browser (and this sidebar) down while
        // the menu still runs: the menu goes on its own once closed, never with the sidebar on the stack.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        buildMenu(*menu, rows);
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(tree_->viewport()->mapToGlobal(point));
    });

    auto& center = NotificationCenter::defaultCenter();
    QPointer<RepositoryManagerSidebarController> self(this);
    dataObserver_ =
        center.addObserver(NotificationName::repositoryManagerDataUpdated(), [self](const Notification&) {
            if (self)
                self->reloadItems(false);
        });
    infoObserver_ =
        center.addObserver(NotificationName::repositoryInfoChanged(), [self](const Notification&) {
            if (self)
                self->reloadItems(true);
        });
}

RepositoryManagerSidebarController::~RepositoryManagerSidebarController() {
    dataObserver_.reset();
    infoObserver_.reset();
}

const RepositoryManagerItem* RepositoryManagerSidebarController::itemOf(const QTreeWidgetItem* row) {
    return row ? reinterpret_cast<const Item*>(row->data(0, itemRole).value<quintptr>()) : nullptr;
}

void RepositoryManagerSidebarController::load() {
    reloadItems(false);
    if (tree_->topLevelItemCount() > 0) {
        QTreeWidgetItem* recent = tree_->topLevelItem(0);
        if (recent->childCount() > 0 && recent->isExpanded()) {
            tree_->setCurrentItem(recent->child(0));
            recent->child(0)->setSelected(true);
        }
    }
    startAutomaticRescan();
}

void RepositoryManagerSidebarController::startAutomaticRescan() {
    if (list_.sourceDirs.isEmpty() || !hooks_.rescan)
        return;
    const QString home = homeFolder();
    for (const QString& sourceDir : list_.sourceDirs) {
        if (withoutTrailingSlash(sourceDir) == home)
            return;
    }
    QThreadPool::globalInstance()->start([rescan = hooks_.rescan] {
        rescan(false);
        // The rescan queued its changes before it returned: the notification is heard after them.
        runOnMain([] {
            NotificationCenter::defaultCenter().post(NotificationName::repositoryManagerDataUpdated());
        });
    });
}

void RepositoryManagerSidebarController::fill(QTreeWidgetItem* parent, const Item& item) {
    for (const auto& child : item.children) {
        auto* row = new QTreeWidgetItem(parent);
        row->setData(0, itemRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        switch (child->kind) {
        case Item::Kind::section:
            break;
        case Item::Kind::sourceDirectory:
            row->setText(0, child->title);
            row->setToolTip(0, child->sourceDir);
            row->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            flags |= Qt::ItemIsDropEnabled;
            break;
        case Item::Kind::folder:
            row->setText(0, child->title);
            row->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            flags |= Qt::ItemIsDropEnabled;
            break;
        case Item::Kind::repository: {
            row->setText(0, child->title);
            const QString path = child->entry->path;
            // Two rows of one title in a folder: the path tells them apart.
            row->setToolTip(0, RepositoryManager::defaultName(path) + QLatin1Char('\n') + path);
            flags |= Qt::ItemIsEditable;
            configureRepositoryRow(row, path);
            break;
        }
        }
        row->setFlags(flags);
        fill(row, *child);
    }
}

void RepositoryManagerSidebarController::configureRepositoryRow(QTreeWidgetItem* row, const QString& path) {
    row->setIcon(0, repositoryIcon(*style(), path));
    validate(row, path);
}

void RepositoryManagerSidebarController::reloadRepositoryItems(QTreeWidgetItem* section) {
    if (!section)
        return;
    for (int index = 0; index < section->childCount(); ++index) {
        QTreeWidgetItem* child = section->child(index);
        if (const Item* item = itemOf(child); item && item->entry)
            configureRepositoryRow(child, item->entry->path);
        reloadRepositoryItems(child);
    }
}

void RepositoryManagerSidebarController::reloadAllRepositoryItems() {
    for (int index = 0; index < tree_->topLevelItemCount(); ++index)
        reloadRepositoryItems(tree_->topLevelItem(index));
}

void RepositoryManagerSidebarController::setRepositoryColor(const QString& path, TabColor color) {
    if (!FinderColorLabel::setFinderColorLabel(path, color))
        return;
    reloadAllRepositoryItems();
    if (hooks_.colorChanged)
        hooks_.colorChanged(path);
}

std::optional<int> RepositoryManagerSidebarController::ScrollPin::layout(int insetTop, int currentY) {
    if (lastInsetTop == insetTop) {
        pinnedScrollY = currentY;
        return std::nullopt;
    }
    lastInsetTop = insetTop;
    return pinnedScrollY;
}

void RepositoryManagerSidebarController::keepScrollPosition() {
    QScrollBar* bar = tree_->verticalScrollBar();
    if (const std::optional<int> restore = scrollPin_.layout(tree_->viewport()->y(), bar->value()))
        bar->setValue(*restore);
}

void RepositoryManagerSidebarController::validate(QTreeWidgetItem* row, const QString& path) {
    QPointer<RepositoryManagerSidebarController> self(this);
    QThreadPool::globalInstance()->start([self, row, path] {
        const bool missing = OpenRepositoryGitCommand::repositoryKind(path) == RepositoryKind::none;
        runOnMain([self, row, path, missing] {
            // The row may be gone after a rebuild: it is looked up again.
            if (!self || !missing)
                return;
            for (const bool recent : {false, true}) {
                QTreeWidgetItem* shown = self->rowOf(path, recent);
                if (!shown || shown != row)
                    continue;
                shown->setIcon(0, self->style()->standardIcon(QStyle::SP_MessageBoxWarning));
                // The details of a selected row that was found gone say so.
                if (shown == self->tree_->currentItem() && shown->isSelected())
                    self->notifySelection();
            }
        });
    });
}

void RepositoryManagerSidebarController::reloadItems(bool restoreSelection) {
    std::optional<QString> selectedPath;
    int selectedRow = -1;
    if (QTreeWidgetItem* current = tree_->currentItem(); current && current->isSelected()) {
        if (const Item* item = itemOf(current); item && item->entry)
            selectedPath = item->entry->path;
        // The row number among the rows shown, in display order, as the selection is given back below:
        // the rows inside a collapsed folder are not counted.
        int number = 0;
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            if (*it == current) {
                selectedRow = number;
                break;
            }
            if (shownInTree(*it))
                ++number;
        }
    }
    rebuilding_ = true;
    items_.rebuild(list_);
    tree_->clear();
    tree_->setColumnCount(1);
    for (const Item* section : {&items_.recent(), &items_.repositories()}) {
        auto* row = new QTreeWidgetItem(tree_);
        row->setText(0, section->title.toUpper());
        row->setData(0, itemRole, QVariant::fromValue(reinterpret_cast<quintptr>(section)));
        QFont font = row->font(0);
        font.setBold(true);
        row->setFont(0, font);
        row->setFlags(section == &items_.repositories() ? Qt::ItemIsEnabled | Qt::ItemIsDropEnabled
                                                        : Qt::ItemIsEnabled);
        fill(row, *section);
    }
    restoreExpandedState();
    rebuilding_ = false;
    bool selected = false;
    if (restoreSelection) {
        if (selectedPath && selectRepository(*selectedPath)) {
            selected = true;
        } else if (selectedRow >= 0 && !items_.repositories().children.empty()) {
            std::vector<QTreeWidgetItem*> shownRows;
            for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
                if (shownInTree(*it))
                    shownRows.push_back(*it);
            }
            QTreeWidgetItem* row = shownRows[std::min<size_t>(size_t(selectedRow), shownRows.size() - 1)];
            tree_->setCurrentItem(row);
            selected = row->isSelected();
        }
    }
    if (!selected)
        notifySelection();
}

bool RepositoryManagerSidebarController::selectRepository(const QString& path) {
    QTreeWidgetItem* row = rowOf(path);
    if (!row)
        return false;
    if (shownInTree(row)) {
        tree_->clearSelection();
        tree_->setCurrentItem(row);
        row->setSelected(true);
    }
    return true;
}

QTreeWidgetItem* RepositoryManagerSidebarController::rowOf(const QString& path, bool recentSection) const {
    QTreeWidgetItem* section = tree_->topLevelItem(recentSection ? 0 : 1);
    return section ? findRepository(*section, path) : nullptr;
}

std::vector<const RepositoryManagerItem*> RepositoryManagerSidebarController::selectedItems() const {
    std::vector<const Item*> result;
    for (QTreeWidgetItemIterator it(tree_, QTreeWidgetItemIterator::Selected); *it; ++it) {
        if (const Item* item = itemOf(*it))
            result.push_back(item);
    }
    return result;
}

bool RepositoryManagerSidebarController::selectionAllowed() const {
    const std::vector<const Item*> selected = selectedItems();
    return selected.size() < 2 || std::all_of(selected.begin(), selected.end(), [](const Item* item) {
               return item->kind == Item::Kind::folder || item->kind == Item::Kind::repository;
           });
}

void RepositoryManagerSidebarController::notifySelection() {
    const std::vector<const Item*> selected = selectedItems();
    if (selectionChanged)
        selectionChanged(selected.size() == 1 && selected.front()->entry ? selected.front()->entry
                                                                         : std::nullopt);
}

void RepositoryManagerSidebarController::saveExpandedState() const {
    QList<ExpandedOutlineViewItem> expanded;
    for (int index = 0; index < tree_->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = tree_->topLevelItem(index);
        if (row->isExpanded())
            expanded.push_back({itemOf(row)->title, expandedOf(*row)});
    }
    UserDefaults::standard().set(Settings::expandedRepositoryManagerItems,
                                 ExpandedOutlineViewItem::propertyList(expanded));
}

void RepositoryManagerSidebarController::restoreExpandedState() {
    const std::optional<QList<ExpandedOutlineViewItem>> stored = expandedRepositoryManagerItems();
    if (!stored) {
        for (int index = 0; index < tree_->topLevelItemCount(); ++index)
            tree_->topLevelItem(index)->setExpanded(true);
        return;
    }
    for (const ExpandedOutlineViewItem& entry : *stored) {
        for (int index = 0; index < tree_->topLevelItemCount(); ++index) {
            QTreeWidgetItem* row = tree_->topLevelItem(index);
            if (itemOf(row)->title == entry.title) {
                row->setExpanded(true);
                expandMatching(*row, entry.children);
                break;
            }
        }
    }
}

void RepositoryManagerSidebarController::showAlert(const QString& message, const QString& informative,
                                                   const QStringList& buttons,
                                                   std::function<void()> confirmed) {
    // Nothing leaves the list unasked: without a window to ask on, nothing happens.
    if (!sheets_) {
        TARN_LOG_WARNING("No window to ask on: {}", message);
        return;
    }
    auto alert = AlertSheetController::destructive(message, informative, buttons);
    sheets_->showSheet(alert, false, [confirmed = std::move(confirmed)](AlertSheetController& sheet) {
        if (sheet.response() == AlertSheetController::firstButtonReturn)
            confirmed();
    });
}

void RepositoryManagerSidebarController::openRepository(const RepositoryManager::Repository& entry) {
    const GitResult<> opened = hooks_.openRepository ? hooks_.openRepository(entry.path)
                                                     : GitResult<>(std::unexpected(ResultError::notFound()));
    if (opened)
        return;
    TARN_LOG_ERROR("Cannot open repository {}: {}", entry.path, opened.error().description());
    QPointer<RepositoryManagerSidebarController> self(this);
    const QString path = entry.path;
    showAlert(QStringLiteral("Repository Not Found"),
              QStringLiteral("'") + path +
                  QStringLiteral(
                      "' was deleted or moved. Do you want to remove the repository reference from Tarn?"),
              {QStringLiteral("Remove repository"), QStringLiteral("Cancel")}, [self, path] {
                  if (!self)
                      return;
                  self->list_.removeRepository(path);
                  self->list_.save();
                  self->reloadItems(true);
              });
}

void RepositoryManagerSidebarController::renameRepository(const QString& path, const QString& alias) {
    list_.setAlias(path, alias);
    list_.save();
    NotificationCenter::defaultCenter().post(NotificationName::repositoryInfoChanged(), nullptr, path);
}

void RepositoryManagerSidebarController::addRepositoryFolders(const QStringList& paths) {
    QStringList kept;
    for (const QString& path : paths) {
        const QString folder = withoutTrailingSlash(path);
        if (OpenRepositoryGitCommand::repositoryKind(folder) == RepositoryKind::repository)
            kept.push_back(folder);
        else if (hooks_.scanFolder)
            hooks_.scanFolder(folder);
    }
    list_.addRepositories(kept, false);
    list_.save();
}

void RepositoryManagerSidebarController::confirmRemoveRepositories(const std::vector<const Item*>& rows) {
    QStringList paths;
    for (const Item* item : rows) {
        if (item->entry)
            paths.push_back(item->entry->path);
    }
    const qsizetype count = paths.size();
    const QString message =
        count == 1 ? QStringLiteral("Do you want to remove the selected repository from Tarn?")
                   : QStringLiteral("Do you want to remove %1 repositories from Tarn?").arg(count);
    const QString informative = count == 1 ? QStringLiteral("The repository will remain on disk")
                                           : QStringLiteral("The repositories will remain on disk");
    const QString button = count == 1 ? QStringLiteral("Remove repository")
                                      : QStringLiteral("Remove %1 repositories").arg(count);
    QPointer<RepositoryManagerSidebarController> self(this);
    showAlert(message, informative, {button, QStringLiteral("Cancel")}, [self, paths] {
        if (!self)
            return;
        for (const QString& path : paths)
            self->list_.removeRepository(path);
        self->list_.save();
        self->reloadItems(true);
    });
}

void RepositoryManagerSidebarController::confirmRemoveFolders(const std::vector<const Item*>& rows) {
    QStringList folders;
    for (const Item* item : rows)
        folders.push_back(item->folderPath());
    const qsizetype count = folders.size();
    const QString message = count == 1 ? QStringLiteral("Do you want to remove the selected folder?")
                                       : QStringLiteral("Do you want to remove %1 folders?").arg(count);
    const QString button =
        count == 1 ? QStringLiteral("Remove folder") : QStringLiteral("Remove %1 folders").arg(count);
    QPointer<RepositoryManagerSidebarController> self(this);
    showAlert(message, QStringLiteral("Included repositories will be removed from Tarn."),
              {button, QStringLiteral("Cancel")}, [self, folders] {
                  if (!self)
                      return;
                  self->list_.removeFolders(folders);
                  self->list_.save();
                  self->reloadItems(true);
              });
}

void RepositoryManagerSidebarController::buildMenu(QMenu& menu, const std::vector<const Item*>& rows) {
    menu.clear();
    QPointer<RepositoryManagerSidebarController> self(this);
    const auto add = [&menu, self](const QString& title,
                                   std::function<void(RepositoryManagerSidebarController&)> action) {
        QAction* item = menu.addAction(title);
        QObject::connect(item, &QAction::triggered, &menu, [self, action = std::move(action)] {
            if (self)
                action(*self);
        });
        return item;
    };
    const auto rescan = [&] {
        add(QStringLiteral("Rescan Repositories…"), [](RepositoryManagerSidebarController& sidebar) {
            if (sidebar.hooks_.showRescanSheet)
                sidebar.hooks_.showRescanSheet();
        });
    };
    const auto remove = [&](std::vector<const Item*> items, bool folders) {
        QAction* item =
            add(QStringLiteral("Remove…"), [items, folders](RepositoryManagerSidebarController& sidebar) {
                if (folders)
                    sidebar.confirmRemoveFolders(items);
                else
                    sidebar.confirmRemoveRepositories(items);
            });
        item->setShortcut(QKeySequence(Qt::Key_Delete));
    };
    if (rows.empty()) {
        rescan();
        return;
    }
    if (rows.size() == 1) {
        const Item* row = rows.front();
        switch (row->kind) {
        case Item::Kind::repository: {
            const RepositoryManager::Repository entry = *row->entry;
            add(QStringLiteral("Open"),
                [entry](RepositoryManagerSidebarController& sidebar) { sidebar.openRepository(entry); });
            add(QStringLiteral("Show in File Manager"), [entry](RepositoryManagerSidebarController& sidebar) {
                if (sidebar.hooks_.reveal)
                    sidebar.hooks_.reveal({entry.path});
            });
            if (QAction* move = hooks_.moveToWorkspaceMenuItem
                                    ? hooks_.moveToWorkspaceMenuItem(menu, entry.path)
                                    : nullptr) {
                menu.addSeparator();
                menu.addAction(move);
            }
            menu.addSeparator();
            // The row chosen is the one edited: in "Recent" when the menu came from there.
            const auto& recent = items_.recent().children;
            const bool inRecent = std::any_of(recent.begin(), recent.end(),
                                              [row](const auto& child) { return child.get() == row; });
            add(QStringLiteral("Rename"), [entry, inRecent](RepositoryManagerSidebarController& sidebar) {
                QTreeWidgetItem* shown = sidebar.rowOf(entry.path, inRecent);
                if (!shown || !shownInTree(shown))
                    return;
                sidebar.tree_->clearSelection();
                sidebar.tree_->setCurrentItem(shown);
                sidebar.tree_->editItem(shown, 0);
            });
            remove(rows, false);
            menu.addSeparator();
            rescan();
            menu.addSeparator();
            auto* colors = new QWidgetAction(&menu);
            colors->setObjectName(QStringLiteral("TabColorPalette"));
            auto* palette = new TabColorPaletteView();
            palette->setSelectedColor(tabColorOfFolder(entry.path));
            palette->resize(palette->sizeHint());
            palette->onSelect = [self, path = entry.path, &menu](TabColor color) {
                if (self)
                    self->setRepositoryColor(path, color);
                else
                    FinderColorLabel::setFinderColorLabel(path, color);
                menu.close();
            };
            colors->setDefaultWidget(palette);
            menu.addAction(colors);
            return;
        }
        case Item::Kind::sourceDirectory: {
            const QString folder = row->sourceDir;
            add(QStringLiteral("Show in File Manager"),
                [folder](RepositoryManagerSidebarController& sidebar) {
                    if (sidebar.hooks_.reveal)
                        sidebar.hooks_.reveal({folder});
                });
            return;
        }
        case Item::Kind::folder:
            remove(rows, true);
            menu.addSeparator();
            rescan();
            return;
        case Item::Kind::section:
            if (row == &items_.repositories()) {
                add(QStringLiteral("Add Repository…"), [](RepositoryManagerSidebarController& sidebar) {
                    if (!sidebar.hooks_.chooseFolders)
                        return;
                    const QStringList chosen = sidebar.hooks_.chooseFolders();
                    if (chosen.isEmpty())
                        return;
                    sidebar.addRepositoryFolders(chosen);
                    sidebar.reloadItems(true);
                });
                add(QStringLiteral("Clone…"), [](RepositoryManagerSidebarController& sidebar) {
                    if (sidebar.hooks_.showCloneSheet)
                        sidebar.hooks_.showCloneSheet();
                });
                menu.addSeparator();
                rescan();
            }
            return;
        }
    }
    // Several rows: removed together only when they share their folder.
    const bool allRepositories =
        std::all_of(rows.begin(), rows.end(), [](const Item* item) { return item->entry.has_value(); });
    const bool allFolders = std::all_of(rows.begin(), rows.end(),
                                        [](const Item* item) { return item->kind == Item::Kind::folder; });
    bool sameFolder = true;
    for (const Item* item : rows) {
        if (allRepositories)
            sameFolder = sameFolder &&
                         RepositoryManager::relativeFolder(item->entry->path, list_.sourceDirs) ==
                             RepositoryManager::relativeFolder(rows.front()->entry->path, list_.sourceDirs);
        else if (allFolders)
            sameFolder = sameFolder && item->parentPath == rows.front()->parentPath;
    }
    if ((allRepositories || allFolders) && sameFolder)
        remove(rows, allFolders);
    menu.addSeparator();
    rescan();
}

bool RepositoryManagerSidebarController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::vector<const Item*> selected = selectedItems();
        const bool press = event->type() == QEvent::KeyPress;
        if (press && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (selected.size() == 1 && selected.front()->entry) {
                openRepository(*selected.front()->entry);
                return true;
            }
            return false;
        }
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && !selected.empty()) {
            const bool folders = std::all_of(selected.begin(), selected.end(), [](const Item* item) {
                return item->kind == Item::Kind::folder;
            });
            const bool repositories = std::all_of(selected.begin(), selected.end(),
                                                  [](const Item* item) { return item->entry.has_value(); });
            if (!folders && !repositories)
                return false;
            // The list takes the key before any shortcut of the window does, as its "Remove…" item shows.
            event->accept();
            if (!press)
                return true;
            if (folders)
                confirmRemoveFolders(selected);
            else
                confirmRemoveRepositories(selected);
            return true;
        }
        return false;
    }
    if (watched == tree_->viewport() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        keepScrollPosition();
    if (watched == tree_->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDropEvent*>(event);
        const QTreeWidgetItem* target = tree_->itemAt(drag->position().toPoint());
        const Item* item = itemOf(target);
        const bool allowed = drag->mimeData()->hasUrls() && item &&
                             (item->kind == Item::Kind::folder || item == &items_.repositories());
        if (event->type() == QEvent::DragEnter && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        if (allowed)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (watched == tree_->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const Item* item = itemOf(tree_->itemAt(drop->position().toPoint()));
        if (!item || !(item->kind == Item::Kind::folder || item == &items_.repositories()))
            return true;
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile());
        }
        addRepositoryFolders(paths);
        reloadItems(true);
        drop->acceptProposedAction();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
