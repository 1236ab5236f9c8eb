#include "UI/Sidebar/NavigationOutlineViewManager.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "Controls/ControlFonts.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Controls/ReferenceTextField.h"
#include "Models/GitModule.h"
#include "Models/RepositoryStatus.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Pasteboard.h"
#include "Services/RepositoryManager.h"
#include "Services/Theme.h"
#include "UI/NotificationNames.h"
#include "UI/Sidebar/SidebarItems.h"

namespace {

const QString kLocalChanges = QStringLiteral("Local Changes");
const QString kAllCommits = QStringLiteral("All Commits");
// Children of the title row carry this id; the title row itself 0.
constexpr quintptr kEntryId = 1;

} // namespace

NavigationOutlineView::NavigationOutlineView(QWidget* parent)
    : InputEventHandlerOutlineView(parent) {
    header()->hide();
    // The title row has no disclosure triangle and stays expanded.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
}

// The three rows; built once.
class NavigationOutlineViewManager::Model : public QAbstractItemModel {
public:
    Model() {
        // The two entries keep no parent: they are only ever shown here.
        titleItem->setChildren({uncommittedChangesItem, allCommitsItem});
    }

    const std::shared_ptr<RepositoryTitleSidebarItem> titleItem =
        std::make_shared<RepositoryTitleSidebarItem>(QStringLiteral("Workspace"));
    const SidebarItemPtr uncommittedChangesItem =
        std::make_shared<SidebarItem>(kLocalChanges, std::weak_ptr<FolderSidebarItem>(),
                                      NamedImage::image(Theme::shared().resourceUncommittedChanges));
    const SidebarItemPtr allCommitsItem =
        std::make_shared<SidebarItem>(kAllCommits, std::weak_ptr<FolderSidebarItem>(),
                                      NamedImage::image(Theme::shared().resourceCommitList));
    int reloads = 0;

    void reloadAll() {
        beginResetModel();
        endResetModel();
        ++reloads;
    }
    void reloadEntry(Entry entry) {
        const QModelIndex changed = index(entry, 0, index(0, 0));
        emit dataChanged(changed, changed);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (column != 0)
            return {};
        if (!parent.isValid())
            return row == 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
        if (parent.internalId() == 0 && (row == localChanges || row == allCommits))
            return createIndex(row, 0, kEntryId);
        return {};
    }
    QModelIndex parent(const QModelIndex& child) const override {
        return child.isValid() && child.internalId() == kEntryId ? createIndex(0, 0, quintptr(0))
                                                                 : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        if (!parent.isValid())
            return 1;
        return parent.internalId() == 0 ? 2 : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    // The hidden header's one cell, which screen readers read, is named, not numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::AccessibleTextRole)
            return QStringLiteral("Navigation");
        return QAbstractItemModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Only the two entries can be selected.
        return index.internalId() == kEntryId ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const bool isTitle = index.internalId() == 0;
        const SidebarItem& item = isTitle ? *titleItem : *titleItem->children()[size_t(index.row())];
        switch (role) {
        // The title row shows its own cell (name, parent and menu) over the row; the row itself paints
        // nothing, or the name would show twice.
        case Qt::DisplayRole:
            return isTitle ? QVariant() : QVariant(item.title());
        // The title row is read by the repository's name that its cell shows.
        case Qt::AccessibleTextRole:
            return item.title();
        case Qt::DecorationRole:
            return isTitle || item.image().isNull() ? QVariant() : QVariant(item.image());
        case Qt::ToolTipRole:
            return item.toolTip() ? QVariant(*item.toolTip()) : QVariant();
        case Qt::FontRole:
            return isTitle ? systemFontOfSize(13, QFont::Medium) : systemFontOfSize(13);
        case Qt::SizeHintRole:
            return QSize(0, std::max(rowHeight, QFontMetrics(systemFontOfSize(13)).height() + 6));
        default:
            return {};
        }
    }
};

// The title row: the parent's name, the repository's name and the menu button.
class NavigationOutlineViewManager::TitleCell : public QWidget, public ReferenceTextFieldDelegate {
public:
    TitleCell(NavigationOutlineViewManager& manager, QWidget* parent)
        : QWidget(parent)
        , manager_(manager)
        , parentTextField(new ReferenceTextField(this))
        , nameField(new QLineEdit(this))
        , button(new QToolButton(this)) {
        // The parent repository's name, in the size of the name beside it: plain while the pointer is
        // elsewhere, a link while it is over it.
        const QFont font = systemFontOfSize(13, QFont::Medium);
        QFont underlined = font;
        underlined.setUnderline(true);
        parentTextField->setNormalFontAttributes({font, Theme::shared().labelColor});
        parentTextField->setHoveredFontAttributes({underlined, Theme::shared().hyperlinkTextColor});
        parentTextField->referenceDelegate.set(this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 2, 0);
        layout->setSpacing(0);
        layout->addWidget(parentTextField);
        nameField->setFrame(false);
        nameField->setReadOnly(true);
        // Shown, not edited, until the user renames the repository: only then is it a stop for Tab.
        nameField->setFocusPolicy(Qt::ClickFocus);
        nameField->setAccessibleName(QStringLiteral("Repository name"));
        nameField->setFont(systemFontOfSize(13, QFont::Medium));
        QPalette palette = nameField->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        nameField->setPalette(palette);
        layout->addWidget(nameField, 1);
        QObject::connect(nameField, &QLineEdit::editingFinished, nameField, [&manager] {
            if (!manager.nameField()->isReadOnly())
                manager.repositoryRenamed();
        });
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIcon(NamedImage::image(Theme::shared().resourceTriangleDown));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QStringLiteral("Repository Menu"));
        auto* menu = new QMenu(button);
        // The first item is the button's own entry, as a pop-up button has it.
        menu->addAction(QString())->setVisible(false);
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [&manager, menu] { manager.menuNeedsUpdate(*menu); });
        button->setMenu(menu);
        layout->addWidget(button);
    }

    ~TitleCell() override { parentTextField->referenceDelegate.set(nullptr); }

    void referenceTextFieldClicked(ReferenceTextField&) override { manager_.referenceTextFieldClicked(); }

    void fill(const QString& title, const std::optional<QString>& parentName, const QString& toolTip) {
        parentTextField->setStringValue(parentName ? *parentName + QStringLiteral(": ") : QString());
        parentTextField->setVisible(parentName.has_value());
        if (nameField->isReadOnly())
            nameField->setText(title);
        nameField->setToolTip(toolTip);
    }

    NavigationOutlineViewManager& manager_;
    ReferenceTextField* const parentTextField;
    QLineEdit* const nameField;
    QToolButton* const button;
};

NavigationOutlineViewManager::NavigationOutlineViewManager()
    : model_(std::make_unique<Model>()) {}

NavigationOutlineViewManager::~NavigationOutlineViewManager() {
    delete outlineView_.data();
}

NavigationOutlineView* NavigationOutlineViewManager::outlineView() {
    if (outlineView_)
        return outlineView_;
    auto* view = new NavigationOutlineView;
    view->setAccessibleName(QStringLiteral("Navigation"));
    view->setModel(model_.get());
    outlineView_ = view;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { selectionDidChange(); });
    // A reload drops the title row's cell and its expansion: both come back.
    QObject::connect(model_.get(), &QAbstractItemModel::modelReset, view, [this] {
        outlineView_->expandAll();
        titleCell_ = new TitleCell(*this, nullptr);
        outlineView_->setIndexWidget(titleIndex(), titleCell_);
        showTitleCell();
    });
    model_->reloadAll();
    // The title row is as tall as its cell; the two entries take a row each, as tall as their text needs.
    const int titleHeight = std::max(rowHeight, titleCell_ ? titleCell_->sizeHint().height() : 0);
    const int entryHeight = std::max(rowHeight, QFontMetrics(systemFontOfSize(13)).height() + 6);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedHeight(titleHeight + 2 * entryHeight + 2 * view->frameWidth() + 6);
    return view;
}

void NavigationOutlineViewManager::showTitleCell() {
    const RepositoryTitleSidebarItem& item = *model_->titleItem;
    titleCell_->fill(item.title(), item.parentName(), item.toolTip().value_or(QString()));
    // The parent's name tells where the parent lies.
    const auto controller = repositoryController.lock();
    const auto module = controller ? controller->gitModule() : nullptr;
    if (item.parentName() && module && module->parentRepoPath())
        titleCell_->parentTextField->setToolTip(*item.parentName() + QLatin1Char('\n') +
                                                *module->parentRepoPath());
}

QString NavigationOutlineViewManager::title() const {
    return model_->titleItem->title();
}
const std::optional<QString>& NavigationOutlineViewManager::parentName() const {
    return model_->titleItem->parentName();
}
QString NavigationOutlineViewManager::titleToolTip() const {
    return model_->titleItem->toolTip().value_or(QString());
}
QAbstractItemModel* NavigationOutlineViewManager::model() const {
    return model_.get();
}
QModelIndex NavigationOutlineViewManager::titleIndex() const {
    return model_->index(0, 0);
}
int NavigationOutlineViewManager::reloadCount() const {
    return model_->reloads;
}

QModelIndex NavigationOutlineViewManager::entryIndex(Entry entry) const {
    return model_->index(entry, 0, titleIndex());
}

QString NavigationOutlineViewManager::entryTitle(Entry entry) const {
    return entryIndex(entry).data().toString();
}

ReferenceTextField* NavigationOutlineViewManager::parentTextField() {
    outlineView();
    return titleCell_ ? titleCell_->parentTextField : nullptr;
}

QLineEdit* NavigationOutlineViewManager::nameField() {
    outlineView();
    return titleCell_ ? titleCell_->nameField : nullptr;
}

QToolButton* NavigationOutlineViewManager::titleMenuButton() {
    outlineView();
    return titleCell_ ? titleCell_->button : nullptr;
}

void NavigationOutlineViewManager::updateRepositoryTitle(const std::optional<QString>& parentName,
                                                         const std::optional<QString>& name,
                                                         const std::optional<QString>& path) {
    if (!name || !path)
        return;
    RepositoryTitleSidebarItem& item = *model_->titleItem;
    if (item.title() == *name && item.parentName() == parentName)
        return;
    item.setParentName(parentName);
    item.setTitle(*name);
    if (parentName) {
        item.setToolTip(*parentName + QStringLiteral(": ") + *name + QLatin1Char('\n') + *path);
    } else {
        item.setToolTip(*name + QLatin1Char('\n') + *path);
    }
    // The reload keeps the entry that is selected.
    std::optional<Entry> selected;
    if (outlineView_)
        for (const Entry entry : {localChanges, allCommits})
            if (outlineView_->selectionModel()->isSelected(entryIndex(entry)))
                selected = entry;
    model_->reloadAll();
    if (selected)
        selectEntry(*selected);
}

void NavigationOutlineViewManager::selectEntry(Entry entry) {
    NavigationOutlineView* view = outlineView();
    selectionChangingInProgress_ = true;
    view->selectionModel()->select(entryIndex(entry), QItemSelectionModel::ClearAndSelect);
    view->selectionModel()->setCurrentIndex(entryIndex(entry), QItemSelectionModel::NoUpdate);
    selectionChangingInProgress_ = false;
}

void NavigationOutlineViewManager::updateLocalChangesCount(const RepositoryStatus* status) {
    const int64_t count = status ? status->changedFilesCount() : 0;
    model_->uncommittedChangesItem->setTitle(count < 1 ? kLocalChanges
                                                       : kLocalChanges + QStringLiteral(" (") +
                                                             QString::number(count) + QLatin1Char(')'));
    model_->reloadEntry(localChanges);
}

void NavigationOutlineViewManager::selectionDidChange() {
    if (selectionChangingInProgress_ || !outlineView_)
        return;
    const QModelIndexList selected = outlineView_->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex& index = selected.front();
    if (index == entryIndex(allCommits)) {
        if (actions.showAllCommits)
            actions.showAllCommits();
    } else if (index == entryIndex(localChanges)) {
        if (actions.showLocalChanges)
            actions.showLocalChanges();
    } else {
        return;
    }
    if (actions.clearReferenceSelection)
        actions.clearReferenceSelection();
}

void NavigationOutlineViewManager::menuNeedsUpdate(QMenu& menu) {
    const QList<QAction*> items = menu.actions();
    for (qsizetype index = 1; index < items.size(); ++index) {
        menu.removeAction(items[index]);
        items[index]->deleteLater();
    }
    const auto controller = repositoryController.lock();
    const std::shared_ptr<const GitModule> module = controller ? controller->gitModule() : nullptr;
    // A submodule and a linked worktree take their names from elsewhere.
    const bool renamable = !module || (!module->parentRepoPath() && !module->worktreeGitDir());
    auto* rename = menu.addAction(QStringLiteral("Rename Repository"));
    rename->setEnabled(renamable);
    QObject::connect(rename, &QAction::triggered, rename, [this] { renameRepositoryMenuItemClicked(); });

    const std::weak_ptr<SidebarHost> weakController = repositoryController;
    menu.addAction(new MenuItemWithActionHandler(
        QStringLiteral("Copy Repository Path"), true, QString(),
        [weakController] {
            if (const auto controller = weakController.lock(); controller && controller->gitModule())
                copyToPasteboard(controller->gitModule()->path());
        },
        &menu));
    menu.addSeparator();
    menu.addAction(new MenuItemWithActionHandler(
        QStringLiteral("Settings for This Repository..."), true, QString(),
        [this, weakController] {
            if (weakController.lock() && actions.showRepositorySettings)
                actions.showRepositorySettings();
        },
        &menu));
}

void NavigationOutlineViewManager::renameRepositoryMenuItemClicked() {
    QLineEdit* field = nameField();
    if (!field)
        return;
    const auto controller = repositoryController.lock();
    if (controller && controller->gitModule()) {
        // The plain name, not the decorated title; a repository the list does not hold keeps the title.
        if (const auto name = RepositoryManager::shared().displayName(controller->gitModule()->path()))
            field->setText(*name);
    }
    field->setReadOnly(false);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFocus();
    field->deselect();
    field->end(false);
}

void NavigationOutlineViewManager::repositoryRenamed() {
    QLineEdit* field = nameField();
    if (!field)
        return;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    const QString name = field->text().trimmed();
    const auto controller = repositoryController.lock();
    if (!controller || !controller->gitModule())
        return;
    const QString path = controller->gitModule()->path();
    // An emptied field keeps the name the repository had.
    RepositoryManager& list = RepositoryManager::shared();
    if (!name.isEmpty())
        list.setAlias(path, name);
    NotificationCenter::defaultCenter().post(NotificationName::repositoryInfoChanged(), nullptr, path);
    list.save();
    if (name.isEmpty())
        field->setText(model_->titleItem->title());
}

void NavigationOutlineViewManager::referenceTextFieldClicked() {
    const auto controller = repositoryController.lock();
    const auto module = controller ? controller->gitModule() : nullptr;
    if (!module || !module->parentRepoPath())
        return;
    const QString& path = *module->parentRepoPath();
    GitResult<> opened;
    if (actions.openRepository)
        opened = actions.openRepository(path);
    if (!opened)
        TARN_LOG_ERROR("Can't open parent repository: {}", opened.error().description());
}
