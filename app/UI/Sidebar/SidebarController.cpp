/*
 * Builds the tree of groups, folders and rows from a repository snapshot and keeps the outline in
 * step with it. A new snapshot, filter text or sort order leads to rebuildItems, which empties the
 * long-lived group items, refills them and then restores expansion and scroll position. The
 * widgets are made on the first call of view(), so the tree can exist before them. Two flags,
 * updateRepositoryDataInProgress and outlineViewSelectionChangingInProgress, tell the outline's
 * signal handlers that a change comes from the program and not from the user.
 */
#include "UI/Sidebar/SidebarController.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryStatus.h"
#include "Models/StashMessage.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "Utils/PathUtilities.h"

namespace {

// Auto-exclusive buttons with the same parent act as one radio group: checking "Branches" unchecks
// "Search". Both must therefore be made with the same parent widget.
QToolButton* tabHeaderButton(const QString& title, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

const QIcon& folderImage() {
    static const QIcon icon = NamedImage::image(Theme::shared().resourceRepositoryFolder);
    return icon;
}

// Ends the rebuild guard however the rebuild leaves.
class InProgress {
public:
    // The destructor writes false, not the value found here, so guards on one flag must not be
    // nested: the inner one would end the outer one's protection.
    explicit InProgress(bool& flag)
        : flag_(flag) {
        flag_ = true;
    }
    ~InProgress() { flag_ = false; }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;

private:
    bool& flag_;
};

// The folders of names that one rebuild made, by their parent and name: every such folder of the rebuilt
// groups, so that placing a reference looks its folders up instead of searching their siblings, of which
// a repository with many references has tens of thousands.
using FolderIndex = QHash<std::pair<quintptr, QString>, FolderSidebarItemPtr>;

// The folders whose children a rebuild appends as they arrive and orders once at its end (order()), where
// inserting each at its place would move every sibling behind it: a group of tens of thousands of
// references (tags newest first, which arrive oldest first, go to the front each time) would move them
// all, time after time. The order is the one that the insertion gives: by the folder's rule, items that
// it ranks equal in reverse order of arrival.
class Arrivals {
public:
    void append(FolderSidebarItem& folder, const SidebarSortOrder& order, SidebarItemPtr item) {
        // The map holds positions in folders_, not pointers, because folders_ may move its
        // elements when it grows. A folder seen for the first time gets the position that the
        // push_back below fills.
        const auto [found, added] = noted_.try_emplace(&folder, folders_.size());
        if (added)
            folders_.push_back(Folder{&folder, order});
        Folder& noted = folders_[found->second];
        std::vector<SidebarItemPtr>& children = folder.children();
        // One comparison with the last sibling tells whether the items still arrive in order (the common
        // case, as the references come sorted by name), or in reverse order.
        if (!children.empty() && (noted.ascending || noted.descending)) {
            const SidebarItem& last = *children.back();
            // Arrivals a, b, c keep ascending true. With c, b, a the first pair clears ascending
            // and the rest keep descending true. With a, c, b both end false, as they do when two
            // neighbours rank equal, since sortsBefore then fails both ways; order() sorts such a
            // folder.
            noted.ascending = noted.ascending && order.sortsBefore(last, *item);
            noted.descending = noted.descending && !noted.ascending && order.sortsBefore(*item, last);
        }
        children.push_back(std::move(item));
    }

    void order() {
        for (Folder& noted : folders_) {
            std::vector<SidebarItemPtr>& children = noted.folder->children();
            const SidebarSortOrder& order = noted.order;
            // A folder with a single child also ends here, as no comparison ever cleared its flag.
            if (noted.ascending)
                continue;
            if (noted.descending) {
                std::reverse(children.begin(), children.end());
                continue;
            }
            // Newest first compares references by date and everything else by title: a folder that holds
            // both has no order that a sort could find, only the one that inserting them gave.
            const auto references = std::count_if(children.begin(), children.end(), [](const auto& child) {
                return dynamic_cast<const RefSidebarItem*>(child.get()) != nullptr;
            });
            if (order.value() == SidebarSortOrder::recentlyUsed && references != 0 &&
                references != static_cast<std::ptrdiff_t>(children.size())) {
                std::vector<SidebarItemPtr> arrived = std::move(children);
                // A vector that was moved from has no guaranteed content, so it is emptied
                // explicitly before the items are inserted again in their order of arrival.
                children.clear();
                for (SidebarItemPtr& child : arrived)
                    order.insert(children, std::move(child));
                continue;
            }
            // The stable sort keeps equal items as it finds them, so reversing first puts the
            // later arrival in front. Two tags x and y of the same date that arrive as x, y end as
            // y, x, just as if y had been inserted before x.
            std::reverse(children.begin(), children.end());
            std::stable_sort(children.begin(), children.end(),
                             [&order](const SidebarItemPtr& a, const SidebarItemPtr& b) {
                                 return order.sortsBefore(*a, *b);
                             });
        }
        // Drops the raw folder pointers, which are good only as long as the rebuilt tree holds
        // those folders.
        folders_.clear();
        noted_.clear();
    }

private:
    struct Folder {
        FolderSidebarItem* folder = nullptr;
        SidebarSortOrder order;
        // Each item so far sorts after (before) the one that arrived before it.
        bool ascending = true;
        bool descending = true;
    };
    std::vector<Folder> folders_;
    std::unordered_map<FolderSidebarItem*, size_t> noted_;
};

// Inserts item among folder's children at its place by order, or appends it for arrivals to order.
void add(FolderSidebarItem& folder, const SidebarSortOrder& order, SidebarItemPtr item, Arrivals* arrivals) {
    if (arrivals)
        arrivals->append(folder, order, std::move(item));
    else
        order.insert(folder.children(), std::move(item));
}

// The folder below start for each of folderNames, made at its place by order when missing (or appended for
// arrivals to order). Remote and group items are not folders of names. With an index, the folders are
// looked up and recorded there.
FolderSidebarItemPtr folderFor(FolderSidebarItemPtr start, const QStringList& folderNames,
                               const SidebarSortOrder& order, FolderIndex* index = nullptr,
                               Arrivals* arrivals = nullptr) {
    FolderSidebarItemPtr current = std::move(start);
    for (const QString& name : folderNames) {
        FolderSidebarItemPtr next;
        // The parent's address is part of the key, so a folder "fix" below Branches and one below
        // Tags stay apart. An address identifies a folder only while that folder lives, so an
        // index must not be used beyond the rebuild that filled it.
        const std::pair<quintptr, QString> key{reinterpret_cast<quintptr>(current.get()), name};
        if (index) {
            // Gives null for an unknown key. The index knows just the folders made below, so a
            // pinned local branch "origin/x" gets a folder "origin" of its own beside the remote
            // item of that name.
            next = index->value(key);
        } else {
            for (const SidebarItemPtr& child : current->children()) {
                auto folder = std::dynamic_pointer_cast<FolderSidebarItem>(child);
                // The typeid test asks for the exact class, where the cast alone would also accept
                // the derived kinds of folder.
                if (folder && typeid(*folder) == typeid(FolderSidebarItem) && folder->title() == name) {
                    next = folder;
                    break;
                }
            }
        }
        if (!next) {
            next = std::make_shared<FolderSidebarItem>(name, current, folderImage());
            add(*current, order, next, arrivals);
            if (index)
                index->insert(key, next);
        }
        current = next;
    }
    return current;
}

// Places a reference item titled by the last part of parts in the folders of the other parts.
void place(const FolderSidebarItemPtr& start, QStringList parts, const SidebarSortOrder& order,
           const QIcon& image, const std::shared_ptr<const Reference>& reference,
           const std::optional<UpstreamStatus>& upstreamStatus, FolderIndex& index,
           Arrivals* arrivals = nullptr) {
    // "feature/ui/login" becomes the row "login" in the folders "feature" and "ui"; a name without
    // a slash goes straight below start. The list must not be empty, or takeLast has nothing to
    // take.
    const QString title = parts.takeLast();
    FolderSidebarItemPtr folder = folderFor(start, parts, order, &index, arrivals);
    add(*folder, order, std::make_shared<RefSidebarItem>(title, folder, image, reference, upstreamStatus),
        arrivals);
}

// The item of remote among folder's children, appended when missing.
std::shared_ptr<RemoteSidebarItem> remoteItem(const FolderSidebarItemPtr& folder, const Remote& remote) {
    // Items are matched by comparing the whole remote and not the title. New ones go to the end,
    // so the Remotes group keeps the order of the snapshot's list instead of a sort order.
    for (const SidebarItemPtr& child : folder->children())
        if (auto item = std::dynamic_pointer_cast<RemoteSidebarItem>(child); item && item->remote() == remote)
            return item;
    auto item = std::make_shared<RemoteSidebarItem>(remote, folder);
    folder->children().push_back(item);
    return item;
}

struct BranchLook {
    QIcon image;
    std::optional<UpstreamStatus> upstreamStatus;
};

// Chooses the icon and the status of a local branch from the cached comparison with its upstream.
// Without an entry the status stays empty, and the row then has no badge.
BranchLook localBranchLook(const LocalBranch& branch, const UpstreamStatusCache& cache) {
    const Theme& theme = Theme::shared();
    auto entry = cache.upstreamStatusCache().constFind(branch.fullReference());
    const bool hasEntry = entry != cache.upstreamStatusCache().constEnd();
    const bool gone = hasEntry && entry->behind == -1;
    // Being active counts first, then whether the upstream is gone. An active branch without an
    // entry therefore looks like any active branch, while an inactive one without an entry gets
    // the pale icon.
    const QString& name = branch.isActive()
                              ? (gone ? theme.resourceActiveBranchWarning : theme.resourceActiveBranch)
                          : !hasEntry ? theme.resourceBranchPale
                          : gone      ? theme.resourceBranchWarning
                                      : theme.resourceBranch;
    BranchLook look{NamedImage::image(name), std::nullopt};
    if (hasEntry)
        look.upstreamStatus = gone ? UpstreamStatus{-1, entry->ahead} : *entry;
    return look;
}

QString lastPathComponent(const QString& path) {
    QString trimmed = path;
    // "/work/app/" is trimmed to "/work/app" and gives "app". The size check keeps a lone "/" from
    // being chopped away; it gives an empty name. A path without a slash is returned whole,
    // because lastIndexOf is then -1 and mid starts at 0.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

void collectDirtySubmodulePaths(const RepositoryStatus::ChangedFiles& files, QStringList& paths) {
    for (const auto& file : files)
        if (file->isSubmodule())
            paths.append(file->path());
}

} // namespace

SidebarController::SidebarController(UserDefaults* defaults)
    : defaults_(defaults ? defaults : &UserDefaults::standard())
    , repositoryData_(RepositoryData::empty()) {
    // groupItem() uses the enumerator's value as the position in groups_, so this list must name
    // the groups in the order of the SidebarGroup enumerators. The items made here live as long as
    // the controller; rebuilds exchange their children only.
    for (SidebarGroup group :
         {SidebarGroup::pinned, SidebarGroup::branches, SidebarGroup::remotes, SidebarGroup::tags,
          SidebarGroup::stashes, SidebarGroup::submodules, SidebarGroup::worktrees})
        groups_.push_back(std::make_shared<SidebarGroupItem>(group));
    // Dragged branches travel as SidebarDragAndDrop writes them.
    model_.dragTypes = {SidebarDragAndDrop::localBranchType, SidebarDragAndDrop::remoteBranchType};
    delegate_.cellState = [this](const SidebarItem& item) { return cellState(item); };
    // The delegate reports a click with the state the row was painted from, so the handlers act on
    // the reference named there and need no look at the selection.
    delegate_.onButtonClicked = [this](SidebarButton button, const SidebarCellState& state, bool on,
                                       bool commandHeld) {
        switch (button) {
        case SidebarButton::pin:
            pinButtonClicked(state);
            break;
        case SidebarButton::filter:
            filterButtonClicked(state, on, commandHeld);
            break;
        case SidebarButton::hide:
            hideButtonClicked(state, on, commandHeld);
            break;
        }
    };
    setUpGroups();
    // The three groups' orders share the notice.
    sortOrderObserver_ = defaults_->observe(Settings::localBranchSortOrder, [this](const Notification&) {
        // The current data and filter are passed as the previous ones, so the comparison in
        // rebuildItems would find nothing new; force is what makes the changed order take effect.
        rebuildItems(repositoryData_, filterString_, true);
    });
}

SidebarController::~SidebarController() {
    // The view may outlive the controller inside the tab's layout; it must not reach the model then.
    if (outlineView_)
        outlineView_->setModel(nullptr);
    delete view_;
}

const std::shared_ptr<SidebarGroupItem>& SidebarController::groupItem(SidebarGroup group) const {
    return groups_[static_cast<std::size_t>(group)];
}

InputEventHandlerOutlineView& SidebarController::referenceOutlineView() {
    // Makes the widgets if they do not exist yet, so that the pointer below can be followed.
    view();
    return *outlineView_;
}

QWidget* SidebarController::view() {
    // The widgets are made once; later calls return the same one. The steps below build on each
    // other: the outline needs its model before its selection can be watched, and selection_ needs
    // the outline, the pages and the buttons.
    if (view_)
        return view_;
    view_ = new QWidget;
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(navigation_.outlineView());

    // The header buttons switch between the references page and the search page.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    header->setSpacing(2);
    branchesRadioButton_ = tabHeaderButton(QStringLiteral("Branches"), view_);
    searchRadioButton_ = tabHeaderButton(QStringLiteral("Search"), view_);
    header->addWidget(branchesRadioButton_);
    header->addWidget(searchRadioButton_);
    header->addStretch();
    addButton_ = new QToolButton(view_);
    addButton_->setObjectName(QStringLiteral("SidebarAddButton"));
    addButton_->setText(QStringLiteral("+"));
    addButton_->setToolTip(QStringLiteral("Add"));
    addButton_->setAutoRaise(true);
    addButton_->setFocusPolicy(Qt::NoFocus);
    addButton_->setPopupMode(QToolButton::InstantPopup);
    addMenu_ = new QMenu(QString::fromLatin1(addMenuTitle), addButton_);
    addMenu_->setObjectName(QString::fromLatin1(addMenuTitle));
    const auto addItem = [this](QMenu* menu, const QString& title, AddMenuItem item, int tag) {
        QAction* action = menu->addAction(title);
        // updateAddMenu reads this tag to tell the Git Flow entries apart: 1 is the
        // initialization, 2 to 4 are the start commands. Entries with 0 are left as they are.
        action->setData(tag);
        // The callback is read when the entry is chosen and not when the menu is made, so it may
        // be set or exchanged after the view exists.
        QObject::connect(action, &QAction::triggered, view_, [this, item] {
            if (addMenuItemChosen)
                addMenuItemChosen(item);
        });
    };
    addItem(addMenu_, QStringLiteral("New Branch\u2026"), AddMenuItem::newBranch, 0);
    addItem(addMenu_, QStringLiteral("New Tag\u2026"), AddMenuItem::newTag, 0);
    addMenu_->addSeparator();
    addItem(addMenu_, QStringLiteral("Add Remote\u2026"), AddMenuItem::addRemote, 0);
    addItem(addMenu_, QStringLiteral("Add Submodule\u2026"), AddMenuItem::addSubmodule, 0);
    addItem(addMenu_, QStringLiteral("Add Worktree\u2026"), AddMenuItem::addWorktree, 0);
    addMenu_->addSeparator();
    addItem(addMenu_, QStringLiteral("Save Stash\u2026"), AddMenuItem::saveStash, 0);
    addMenu_->addSeparator();
    QMenu* gitFlow = addMenu_->addMenu(QStringLiteral("Git Flow"));
    addItem(gitFlow, QStringLiteral("Initialize Git Flow\u2026"), AddMenuItem::gitFlowInit, 1);
    addItem(gitFlow, QStringLiteral("Start Feature\u2026"), AddMenuItem::gitFlowStartFeature, 2);
    addItem(gitFlow, QStringLiteral("Start Release\u2026"), AddMenuItem::gitFlowStartRelease, 3);
    addItem(gitFlow, QStringLiteral("Start Hotfix\u2026"), AddMenuItem::gitFlowStartHotfix, 4);
    // The entries are adjusted each time the menu opens, so a snapshot that arrives meanwhile
    // needs no update of the menu.
    QObject::connect(addMenu_, &QMenu::aboutToShow, view_, [this] { updateAddMenu(); });
    addButton_->setMenu(addMenu_);
    header->addWidget(addButton_);
    layout->addLayout(header);

    tabView_ = new QTabWidget(view_);
    tabView_->tabBar()->hide();
    // Its pages are chosen by the buttons above; the hidden bar (the tab widget's focus proxy) takes no
    // focus, which Tab would carry out of sight.
    tabView_->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabView_->setDocumentMode(true);
    auto* references = new QWidget;
    auto* referencesLayout = new QVBoxLayout(references);
    referencesLayout->setContentsMargins(0, 0, 0, 0);
    referencesLayout->setSpacing(4);
    tabView_->addTab(references, QStringLiteral("References"));
    searchPage_ = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage_);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    tabView_->addTab(searchPage_, QStringLiteral("Search"));
    layout->addWidget(tabView_, 1);

    filterTextField_ = new FilterTextField(references);
    filterTextField_->setDelegate(this);
    filterTextField_->setPlaceholderString(QStringLiteral("Filter"));
    referencesLayout->addWidget(filterTextField_);

    outlineView_ = new InputEventHandlerOutlineView(references);
    outlineView_->setAccessibleName(QStringLiteral("References"));
    outlineView_->setHeaderHidden(true);
    // Lets the tree view measure one row for all instead of asking each for its height, which
    // counts with tens of thousands of references. Rows must then really be equally high.
    outlineView_->setUniformRowHeights(true);
    outlineView_->setFrameShape(QFrame::NoFrame);
    outlineView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outlineView_->setIndentation(14);
    // Must come before the selection is connected below: setModel gives the view a new selection
    // model, and a connection to the earlier one would no longer report anything.
    outlineView_->setModel(&model_);
    delegate_.attach(outlineView_);
    referencesLayout->addWidget(outlineView_, 1);

    // A rebuild expands rows as well. Saving then would store a half-restored tree over the one
    // the user left, so only changes outside a rebuild are saved.
    QObject::connect(outlineView_, &QTreeView::expanded, view_, [this](const QModelIndex&) {
        if (!updateRepositoryDataInProgress)
            saveExpandedItems();
    });
    QObject::connect(outlineView_, &QTreeView::collapsed, view_, [this](const QModelIndex&) {
        if (!updateRepositoryDataInProgress)
            saveExpandedItems();
    });
    QObject::connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, view_,
                     [this] { selectionChanged(); });
    selection_ = std::make_unique<SidebarSelection>(*this);
    selection_->tabView = tabView_;
    selection_->branchesRadioButton = branchesRadioButton_;
    selection_->searchRadioButton = searchRadioButton_;
    for (QToolButton* button : {branchesRadioButton_.data(), searchRadioButton_.data()})
        QObject::connect(button, &QToolButton::clicked, view_,
                         [this, button] { selection_->tabHeaderButtonClicked(button); });
    selection_->selectTab(false);
    dragAndDrop_ = std::make_unique<SidebarDragAndDrop>(*this);
    model_.dragData = [this](const std::vector<SidebarItemPtr>& items) {
        return dragAndDrop_->mimeData(items);
    };
    // These two callbacks need selection_, so they are set here. While they are empty,
    // rebuildItems selects no branch and selectionChanged reveals nothing.
    revealInRevisionList = [this](const std::vector<SidebarItemPtr>& items) {
        selection_->revealInRevisionList(items);
    };
    selectCurrentBranch = [this] { selection_->selectCurrentBranch(); };
    // The tree may have been filled before the view existed, so its expansion is restored now. The
    // guard keeps the expanded signals this causes from being saved as the user's doing.
    InProgress guard(updateRepositoryDataInProgress);
    restoreExpandedItems();
    return view_;
}

void SidebarController::setUpSearchTab(std::weak_ptr<SearchHost> host) {
    // Creates searchPage_ and selection_, both used below. A second call changes nothing, and the
    // host it brings is dropped.
    view();
    if (searchTabController_)
        return;
    searchTabController_ = new SearchTabController(std::move(host), searchPage_);
    // Adding the controller to the layout makes the page its parent widget, which deletes it
    // together with the view.
    searchPage_->layout()->addWidget(searchTabController_);
    selection_->searchField = searchTabController_->searchTextField()->textField();
    selection_->selectTab(false);
}

void SidebarController::setUpGroups() {
    // These five groups are roots even while they are empty. Pinned and Worktrees are missing here
    // because showGroup adds them when they have children and takes them away when they have none.
    model_.setItems({groupItem(SidebarGroup::branches), groupItem(SidebarGroup::remotes),
                     groupItem(SidebarGroup::tags), groupItem(SidebarGroup::stashes),
                     groupItem(SidebarGroup::submodules)});
}

QString SidebarController::trimmedFilterText() const {
    // Before the view exists there is no field to read, so the filter stays what it was.
    return filterTextField_ ? filterTextField_->textField()->text().trimmed() : filterString_;
}

void SidebarController::update(const std::shared_ptr<const RepositoryData>& repositoryData) {
    // Keeps the old snapshot alive until rebuildItems has compared it with the new one. A null
    // snapshot is replaced by the empty one, so repositoryData_ can be followed without a check
    // elsewhere.
    std::shared_ptr<const RepositoryData> previousData = repositoryData_;
    const QString previousFilter = filterString_;
    repositoryData_ = repositoryData ? repositoryData : RepositoryData::empty();
    filterString_ = trimmedFilterText();
    rebuildItems(previousData, previousFilter, false);
}

void SidebarController::updateAddMenu() {
    if (!addMenu_)
        return;
    const bool gitFlowSetUp = repositoryData_ && repositoryData_->gitFlowSettings().has_value();
    for (QAction* item : addMenu_->actions()) {
        // The submenu is found by its title, which must stay the same text as in view().
        if (!item->menu() || item->text() != QLatin1String("Git Flow"))
            continue;
        for (QAction* entry : item->menu()->actions()) {
            const int tag = entry->data().toInt();
            // Without Git Flow settings the menu offers just the initialization (tag 1); with them
            // it offers the three start commands (tags 2 to 4) instead.
            if (tag == 1)
                entry->setVisible(!gitFlowSetUp);
            else if (tag >= 2 && tag <= 4)
                entry->setVisible(gitFlowSetUp);
        }
        return;
    }
}

void SidebarController::filterTextDidChange(FilterTextField*) {
    const QString previousFilter = filterString_;
    filterString_ = trimmedFilterText();
    // The same snapshot is passed as the previous one, so only the filter can differ. As the text
    // is trimmed, typing a space after "main" leaves the filter equal and nothing is rebuilt.
    rebuildItems(repositoryData_, previousFilter, false);
}

void SidebarController::rebuildItems(const std::shared_ptr<const RepositoryData>& previousData,
                                     const QString& previousFilter, bool force) {
    const RepositoryData& data = *repositoryData_;
    const bool filterUnchanged = filterString_ == previousFilter;
    // Skips the work when the filter and each part of the snapshot that the tree is built from are
    // unchanged. A new part shown in the tree must be added to this comparison, or a change in it
    // alone would not appear.
    if (!force && filterUnchanged && previousData && data.references() == previousData->references() &&
        data.upstreamStatus() == previousData->upstreamStatus() &&
        data.stashes() == previousData->stashes() && data.remotes() == previousData->remotes() &&
        data.submodules() == previousData->submodules() && data.worktrees() == previousData->worktrees())
        return;

    std::optional<int> scrollPosition;
    if (outlineView_) {
        // Read before the tree is replaced, since the view loses its place when its rows go. It is
        // set again at the end.
        scrollPosition = outlineView_->verticalScrollBar()->value();
        // A menu opened on the rows being replaced would act on references the new snapshot may no longer
        // have.
        for (QMenu* menu : outlineView_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                menu->close();
    }
    {
        InProgress guard(updateRepositoryDataInProgress);
        // The change is opened before the first child is removed and closed after the last group
        // is filled; the indexes for the expansion are asked for only after that.
        model_.beginChange();
        // Stashes is left out because its rows are replaced further down, and just when the
        // stashes or the filter changed or the rebuild is forced. Clearing it here would leave it
        // empty in the other cases.
        for (SidebarGroup group : {SidebarGroup::pinned, SidebarGroup::branches, SidebarGroup::remotes,
                                   SidebarGroup::tags, SidebarGroup::submodules, SidebarGroup::worktrees})
            groupItem(group)->children().clear();

        const SidebarSortOrder localOrder =
            SidebarSortOrder::fromDefaults(*defaults_, Settings::localBranchSortOrder);
        const SidebarSortOrder remoteOrder =
            SidebarSortOrder::fromDefaults(*defaults_, Settings::remoteBranchSortOrder);
        const SidebarSortOrder tagOrder = SidebarSortOrder::fromDefaults(*defaults_, Settings::tagSortOrder);
        buildReferences(localOrder, remoteOrder, tagOrder);

        buildWorktrees();
        showGroup(groupItem(SidebarGroup::worktrees), true);

        const auto& pinned = groupItem(SidebarGroup::pinned);
        const bool pinnedShown = std::find(items().begin(), items().end(), pinned) != items().end();
        if (!pinnedShown && !pinned->children().empty())
            std::stable_sort(pinned->children().begin(), pinned->children().end(),
                             [](const SidebarItemPtr& a, const SidebarItemPtr& b) {
                                 return compareSidebarTitles(a->title(), b->title()) < 0;
                             });
        // Follows the placing of Worktrees, because showGroup looks whether that group stands at
        // the front to find the place of Pinned.
        showGroup(pinned, false);

        if (force || !filterUnchanged || !previousData || data.stashes() != previousData->stashes())
            buildStashes();
        buildSubmodules();
        model_.endChange();

        if (outlineView_) {
            // While a filter is set everything is opened so that the matches can be seen. The
            // saved expansion is not touched by this, since saveExpandedItems refuses to save
            // under a filter, and it returns once the field is empty.
            if (filterString_.isEmpty())
                restoreExpandedItems();
            else
                outlineView_->expandAll();
        }

        const auto& previousActive = previousData ? previousData->references()->activeBranch() : nullptr;
        const auto& active = data.references()->activeBranch();
        // The active branch changed if just one of the snapshots has one, or if both have one and
        // they differ. Two snapshots with a detached HEAD count as unchanged, so the user's
        // selection is left alone.
        const bool activeChanged = bool(previousActive) != bool(active) ||
                                   (active && previousActive && !(*active == *previousActive));
        // Runs while the guard is still set, so selectionChanged records the new selection but
        // does not reveal it in the commit list.
        if (activeChanged && selectCurrentBranch)
            selectCurrentBranch();
    }
    // The range of the scroll bar depends on the rows shown, so the old position can return only
    // after the expansion. If the tree has become shorter, the scroll bar limits the value to its
    // range.
    if (outlineView_ && scrollPosition)
        outlineView_->verticalScrollBar()->setValue(*scrollPosition);
}

void SidebarController::showGroup(const std::shared_ptr<SidebarGroupItem>& group, bool first) {
    // Works on a copy of the roots and hands it back as a whole. A group that is already shown and
    // still has children keeps its place.
    std::vector<SidebarItemPtr> roots = items();
    auto found = std::find(roots.begin(), roots.end(), group);
    if (group->children().empty()) {
        if (found != roots.end())
            roots.erase(found);
    } else if (found == roots.end()) {
        // Worktrees stand first; Pinned first or right behind Worktrees.
        const bool behindWorktrees =
            !first && !roots.empty() && roots.front() == groupItem(SidebarGroup::worktrees);
        // With the roots Worktrees, Branches, Remotes the Pinned group goes to position 1; without
        // Worktrees it goes to 0. Worktrees itself is asked for with first set and goes to 0, in
        // front of a Pinned group already there.
        roots.insert(roots.begin() + (behindWorktrees ? 1 : 0), group);
    }
    model_.setItems(std::move(roots));
}

void SidebarController::buildReferences(const SidebarSortOrder& localOrder,
                                        const SidebarSortOrder& remoteOrder,
                                        const SidebarSortOrder& tagOrder) {
    const RepositoryData& data = *repositoryData_;
    const RepositoryReferences& references = *data.references();
    const auto& branchesGroup = groupItem(SidebarGroup::branches);
    const auto& remotesGroup = groupItem(SidebarGroup::remotes);
    const auto& tagsGroup = groupItem(SidebarGroup::tags);
    const auto& pinnedGroup = groupItem(SidebarGroup::pinned);
    const SidebarSortOrder pinnedOrder(SidebarSortOrder::alphabetically);
    const Theme& theme = Theme::shared();
    FolderIndex folders;
    // The Pinned group holds its remote items among the references it sorts: it keeps inserting them.
    Arrivals arrivals;

    // A later remote of the same name replaces an earlier one.
    std::map<QString, Remote> remotes;
    for (const Remote& remote : data.remotes()->items()) {
        remotes.insert_or_assign(remote.name(), remote);
        // Each remote gets its item before any branch is placed, so a remote with no branches, or
        // with none that pass the filter, still has a row.
        remoteItem(remotesGroup, remote);
    }

    // With no active branch but a known HEAD commit, HEAD is detached and gets a row among the
    // branches. It is placed before the loop below, so the filter text does not apply to it, and
    // its name is passed as one part, without splitting it into folders.
    if (!references.activeBranch() && references.headOidHandle()) {
        auto head = std::make_shared<const HeadReference>(*references.headOidHandle());
        place(branchesGroup, {head->name()}, localOrder, NamedImage::image(theme.resourceRevision), head,
              std::nullopt, folders, &arrivals);
    }

    // The sorted list is kept for as long as the snapshot has the same references, so typing in
    // the filter field or changing a sort order does not sort them by name again. Names that
    // differ only in case keep the order the snapshot gave them.
    if (sortedFor_ != data.references()) {
        sortedReferences_ = references.items();
        std::stable_sort(sortedReferences_.begin(), sortedReferences_.end(),
                         [](const auto& a, const auto& b) {
                             return localizedNumericCompare(a->name(), b->name(), Qt::CaseInsensitive) < 0;
                         });
        sortedFor_ = data.references();
    }
    const std::vector<std::shared_ptr<const Reference>>& sorted = sortedReferences_;
    const QIcon& branchImage = NamedImage::image(theme.resourceBranch);
    const QIcon& tagImage = NamedImage::image(theme.resourceTag);
    for (const auto& reference : sorted) {
        // The whole name is searched, folders included: "ui" finds "feature/ui/login", and a
        // remote's name finds the branches of that remote.
        if (!filterString_.isEmpty() && !reference->name().contains(filterString_, Qt::CaseInsensitive))
            continue;
        const bool isPinned = references.pinned().contains(reference->fullReference());
        const QStringList parts = reference->name().split(QLatin1Char('/'));
        if (auto* local = dynamic_cast<const LocalBranch*>(reference.get())) {
            const BranchLook look = localBranchLook(*local, *data.upstreamStatus());
            place(branchesGroup, parts, localOrder, look.image, reference, look.upstreamStatus, folders,
                  &arrivals);
            // A pinned reference gets a second item here, which shares the reference with the
            // first. Its folders are separate ones, as their keys begin with another parent.
            if (isPinned)
                place(pinnedGroup, parts, pinnedOrder, look.image, reference, look.upstreamStatus, folders);
        } else if (dynamic_cast<const RemoteBranch*>(reference.get())) {
            // "origin/feature/x" is looked up as the remote "origin" and placed there as "x" in
            // the folder "feature". Names with fewer than two parts, or whose first part is no
            // known remote, get no row. The size check also ensures that a part is left for the
            // title.
            auto known = parts.size() < 2 ? remotes.end() : remotes.find(parts.front());
            if (known == remotes.end())
                continue;
            const Remote& remote = known->second;
            place(remoteItem(remotesGroup, remote), parts.mid(1), remoteOrder, branchImage, reference,
                  std::nullopt, folders, &arrivals);
            if (isPinned)
                place(remoteItem(pinnedGroup, remote), parts.mid(1), pinnedOrder, branchImage, reference,
                      std::nullopt, folders);
        } else if (dynamic_cast<const Tag*>(reference.get())) {
            place(tagsGroup, parts, tagOrder, tagImage, reference, std::nullopt, folders, &arrivals);
            if (isPinned)
                place(pinnedGroup, parts, pinnedOrder, tagImage, reference, std::nullopt, folders);
        }
    }
    // Until this call the folders filled through arrivals hold their children as they came. It
    // must run before the model shows them.
    arrivals.order();
}

void SidebarController::buildWorktrees() {
    const RepositoryWorktrees& worktrees = *repositoryData_->worktrees();
    const auto& group = groupItem(SidebarGroup::worktrees);
    if (!worktrees.primaryWorktree() && worktrees.items().empty())
        return;
    // Points into the snapshot's list, which repositoryData_ keeps alive while the rows are built.
    std::vector<const Worktree*> passed;
    for (const Worktree& worktree : worktrees.items())
        if (filterString_.isEmpty() ||
            lastPathComponent(worktree.path()).contains(filterString_, Qt::CaseInsensitive))
            passed.push_back(&worktree);
    // Leaves the group without children, so that showGroup removes it. Otherwise a filter that
    // matches no linked worktree would still show the main one.
    if (!filterString_.isEmpty() && passed.empty())
        return;

    FolderSidebarItemPtr parent = group;
    // When the primary worktree is not the active one it gets a row of its own, and the others go
    // below it. When it is active it gets no row, and the others stand directly in the group.
    if (worktrees.primaryWorktree() && !worktrees.primaryWorktree()->isActive()) {
        const Worktree& primary = *worktrees.primaryWorktree();
        auto main =
            std::make_shared<MainWorktreeSidebarItem>(lastPathComponent(primary.path()), primary, group);
        group->children().push_back(main);
        parent = main;
    }
    for (const Worktree* worktree : passed) {
        const QString name = lastPathComponent(worktree->path());
        QString title = name;
        // Finds another worktree with the same last path component, whose title would look the
        // same. Searching the filtered list is enough, because the filter looks at that component
        // too and lets both through or neither.
        auto other = std::find_if(passed.begin(), passed.end(), [&](const Worktree* candidate) {
            return candidate->path() != worktree->path() && lastPathComponent(candidate->path()) == name;
        });
        if (other != passed.end()) {
            auto [own, _] = PathUtilities::distinguishingPathComponents(worktree->path(), (*other)->path());
            // The part of the path that differs is added in parentheses. If there is none for this
            // path, the plain name stays.
            if (own)
                title = name + QStringLiteral(" (") + *own + QLatin1Char(')');
        }
        parent->children().push_back(std::make_shared<WorktreeSidebarItem>(title, *worktree, parent));
    }
}

void SidebarController::buildStashes() {
    const auto& group = groupItem(SidebarGroup::stashes);
    std::vector<SidebarItemPtr> children;
    for (const auto& stash : repositoryData_->stashes()->items()) {
        const QString& message = stash->header().message;
        // The filter looks at the raw message and minds upper and lower case, unlike the reference
        // filter; the title shows the message as stashDisplayMessage gives it. The rows keep the
        // order of the stash list.
        if (!filterString_.isEmpty() && !message.contains(filterString_, Qt::CaseSensitive))
            continue;
        children.push_back(std::make_shared<StashSidebarItem>(stashDisplayMessage(message), group,
                                                              SidebarImages::stash(), message, stash));
    }
    setChildren(std::move(children), group);
}

void SidebarController::buildSubmodules() {
    const auto& group = groupItem(SidebarGroup::submodules);
    const SidebarSortOrder order(SidebarSortOrder::alphabetically);
    for (const Submodule& submodule : repositoryData_->submodules()->items()) {
        // A submodule at "libs/net/core" becomes the row "core" in the folders "libs" and "net".
        // The filter text is not applied, so the group shows the same rows whatever is typed.
        // Without an index, folderFor searches the siblings.
        QStringList parts = submodule.path().split(QLatin1Char('/'));
        const QString title = parts.takeLast();
        FolderSidebarItemPtr folder = folderFor(group, parts, order);
        order.insert(folder->children(), std::make_shared<SubmoduleSidebarItem>(title, submodule, folder));
    }
}

void SidebarController::setChildren(std::vector<SidebarItemPtr> children,
                                    const FolderSidebarItemPtr& folder) {
    folder->setChildren(std::move(children));
    model_.reset();
}

void SidebarController::update(const std::shared_ptr<const RepositoryStatus>& repositoryStatus) {
    // Stays empty when there is no status, which clears the marks of submodules shown as dirty. A
    // submodule with both staged and unstaged changes may be listed twice, which does no harm, as
    // the list is only asked whether it contains a path.
    QStringList dirtyPaths;
    if (repositoryStatus) {
        collectDirtySubmodulePaths(repositoryStatus->staged(), dirtyPaths);
        collectDirtySubmodulePaths(repositoryStatus->unstaged(), dirtyPaths);
    }
    updateSubmoduleDirtyMarks(groupItem(SidebarGroup::submodules), dirtyPaths);
    navigation_.updateLocalChangesCount(repositoryStatus.get());
}

void SidebarController::updateSubmoduleDirtyMarks(const FolderSidebarItemPtr& folder,
                                                  const QStringList& dirtyPaths) {
    for (const SidebarItemPtr& child : folder->children()) {
        // Submodules may lie in nested folders, so each folder is searched in turn with the same
        // list of paths.
        if (auto subfolder = std::dynamic_pointer_cast<FolderSidebarItem>(child)) {
            updateSubmoduleDirtyMarks(subfolder, dirtyPaths);
            continue;
        }
        auto* submodule = dynamic_cast<SubmoduleSidebarItem*>(child.get());
        if (!submodule)
            continue;
        const bool dirty = dirtyPaths.contains(submodule->submodule().path());
        // Rows whose state is the same are passed over, so the view is told only about those that
        // look different afterwards.
        if (dirty == submodule->isDirty())
            continue;
        submodule->setDirty(dirty);
        // The title is made from the submodule's name each time and not from the title before it,
        // so the asterisk is neither doubled nor left behind: "core" becomes "core*" and later
        // "core" again.
        submodule->setTitle(dirty ? submodule->submoduleName() + QLatin1Char('*')
                                  : submodule->submoduleName());
        model_.itemChanged(submodule);
    }
}

namespace {

QList<ExpandedOutlineViewItem> expandedTree(const QTreeView& view, const SidebarOutlineModel& model,
                                            const std::vector<SidebarItemPtr>& items) {
    QList<ExpandedOutlineViewItem> tree;
    for (const SidebarItemPtr& item : items) {
        auto* folder = dynamic_cast<FolderSidebarItem*>(item.get());
        // Goes down into expanded folders only. If "feature" is closed, an open folder "ui" inside
        // it is not recorded and will be closed after the next restore.
        if (folder && view.isExpanded(model.index(folder)))
            tree.append({folder->title(), expandedTree(view, model, folder->children())});
    }
    return tree;
}

void expandSaved(QTreeView& view, const SidebarOutlineModel& model,
                 const QList<ExpandedOutlineViewItem>& nodes, const std::vector<SidebarItemPtr>& items) {
    for (const ExpandedOutlineViewItem& node : nodes) {
        // A rebuild makes new items, so saved nodes are matched by title, level by level, and the
        // first item with the title is taken. A node whose folder no longer exists is skipped
        // together with what it holds, and the rest is still restored.
        auto found = std::find_if(items.begin(), items.end(),
                                  [&](const SidebarItemPtr& item) { return item->title() == node.title; });
        if (found == items.end())
            continue;
        view.expand(model.index(found->get()));
        if (auto* folder = dynamic_cast<FolderSidebarItem*>(found->get()))
            expandSaved(view, model, node.children, folder->children());
    }
}

} // namespace

void SidebarController::saveExpandedItems() {
    auto controller = repositoryController.lock();
    // Under a filter the program has opened the whole tree, and saving that would replace the
    // expansion the user chose. The field is asked instead of filterString_, so text that has not
    // been applied yet counts as well. Without an open repository there is no configuration to
    // write to.
    if (!outlineView_ || !trimmedFilterText().isEmpty() || !controller || !controller->gitModule())
        return;
    const QList<ExpandedOutlineViewItem> tree = expandedTree(*outlineView_, model_, items());
    controller->repositorySettings().updateWorktreeConfig(
        [&](WorktreeConfig::Fields& fields) { fields.expandedSidebarItems = tree; });
}

void SidebarController::restoreExpandedItems() {
    if (!outlineView_)
        return;
    auto controller = repositoryController.lock();
    const std::shared_ptr<const WorktreeConfig> config =
        controller ? controller->repositorySettings().worktreeConfig : nullptr;
    // A saved tree is followed even if it is empty: a user who closed every group finds them
    // closed. The defaults below are for a repository where nothing has been saved; they leave
    // Tags and Submodules closed.
    if (config && config->expandedSidebarItems()) {
        expandSaved(*outlineView_, model_, *config->expandedSidebarItems(), items());
        return;
    }
    for (SidebarGroup group : {SidebarGroup::pinned, SidebarGroup::branches, SidebarGroup::remotes,
                               SidebarGroup::stashes, SidebarGroup::worktrees}) {
        const QModelIndex index = model_.index(groupItem(group).get());
        // Pinned and Worktrees may not be among the roots, and then have no row to expand.
        if (index.isValid())
            outlineView_->expand(index);
    }
}

std::optional<OidHandle> SidebarController::oidHandle(const QString& forReference) const {
    // Full reference names are tried first; what matches none of them may still be a commit id.
    for (const auto& reference : repositoryData_->references()->items())
        if (reference->fullReference() == forReference)
            return reference->oidHandle();
    auto controller = repositoryController.lock();
    // Only a complete id of 40 hexadecimal digits is looked up. A shortened id gives no result,
    // and neither does a full one while no commit store is available.
    if (forReference.size() != 40 || !controller || !controller->commitStore())
        return std::nullopt;
    if (std::optional<Sha> sha = Sha::fromHexString(forReference))
        return controller->commitStore()->oidHandle(*sha);
    return std::nullopt;
}

SidebarCellState SidebarController::cellState(const SidebarItem& item) const {
    return sidebarCellState(item, repositoryData_->references().get());
}

bool SidebarController::acceptsSelection(const std::vector<SidebarItem*>& selected) const {
    // One group row is enough to refuse the selection, even when it is the only row in it.
    if (std::any_of(selected.begin(), selected.end(),
                    [](SidebarItem* item) { return dynamic_cast<SidebarGroupItem*>(item) != nullptr; }))
        return false;
    if (selected.size() <= 1)
        return true;
    auto allOf = [&](auto isKind) { return std::all_of(selected.begin(), selected.end(), isKind); };
    // Several rows must be of one kind. Two branches and a tag are accepted, as all are reference
    // items; a branch with a stash is refused, and so are two worktrees or two remotes, which have
    // no case here.
    return allOf([](SidebarItem* item) { return dynamic_cast<RefSidebarItem*>(item) != nullptr; }) ||
           allOf([](SidebarItem* item) { return dynamic_cast<StashSidebarItem*>(item) != nullptr; }) ||
           allOf([](SidebarItem* item) { return dynamic_cast<SubmoduleSidebarItem*>(item) != nullptr; });
}

void SidebarController::selectionChanged() {
    if (!outlineView_)
        return;
    QItemSelectionModel* selection = outlineView_->selectionModel();
    QModelIndexList rows = selection->selectedIndexes();
    if (outlineViewSelectionChangingInProgress) {
        // A selection the program made (or cleared) is what a refused click goes back to.
        lastAcceptedSelection_ = QList<QPersistentModelIndex>(rows.begin(), rows.end());
        return;
    }
    // The selection model lists the rows in no promised order. Sorting by their position on screen
    // hands them on from top to bottom, however the user clicked them.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return outlineView_->visualRect(a).top() < outlineView_->visualRect(b).top();
    });
    std::vector<SidebarItem*> selected;
    for (const QModelIndex& index : rows)
        if (SidebarItem* item = model_.item(index))
            selected.push_back(item);
    if (!acceptsSelection(selected)) {
        // Refused: the selection goes back to what it was.
        const QList<QPersistentModelIndex> accepted = lastAcceptedSelection_;
        // clearSelection calls this method again before it returns, and that call, seeing the
        // flag, stores the empty selection as the accepted one. The copy made above still has the
        // rows to go back to, and each select below records them anew.
        outlineViewSelectionChangingInProgress = true;
        selection->clearSelection();
        for (const QPersistentModelIndex& index : accepted)
            if (index.isValid())
                selection->select(index, QItemSelectionModel::Select);
        outlineViewSelectionChangingInProgress = false;
        return;
    }
    lastAcceptedSelection_ = QList<QPersistentModelIndex>(rows.begin(), rows.end());
    // The selection has been recorded by now in any case. It is not revealed while a rebuild is
    // running or while the mouse button is still down.
    if (updateRepositoryDataInProgress || outlineView_->isMouseDown() || selected.empty() ||
        !revealInRevisionList)
        return;
    std::vector<SidebarItemPtr> chosen;
    for (SidebarItem* item : selected) {
        // The callback takes shared pointers while the model gives plain ones, so each item is
        // looked up among its siblings; an item without a parent is among the roots. The order
        // from top to bottom is kept.
        const auto& siblings = item->parent() ? item->parent()->children() : items();
        for (const SidebarItemPtr& sibling : siblings)
            if (sibling.get() == item)
                chosen.push_back(sibling);
    }
    revealInRevisionList(chosen);
}

void SidebarController::filterButtonClicked(const SidebarCellState& state, bool on, bool commandHeld) {
    if (!state.fullReference || repositoryController.expired())
        return;
    // Switching the button off asks for the state none, which takes the reference out of the
    // filter.
    const ReferenceFilterState filterState = on ? ReferenceFilterState::filter : ReferenceFilterState::none;
    // The callback, when set, replaces the direct write. Either way the command key asks for this
    // reference to stand alone in its list.
    if (updateReferenceFilter)
        updateReferenceFilter(filterState, *state.fullReference, commandHeld);
    else
        writeReferenceFilter(filterState, *state.fullReference, commandHeld);
}

void SidebarController::hideButtonClicked(const SidebarCellState& state, bool on, bool commandHeld) {
    if (!state.fullReference || repositoryController.expired())
        return;
    // Works as the filter button does, with the hidden list as its target.
    const ReferenceFilterState filterState = on ? ReferenceFilterState::hide : ReferenceFilterState::none;
    if (updateReferenceFilter)
        updateReferenceFilter(filterState, *state.fullReference, commandHeld);
    else
        writeReferenceFilter(filterState, *state.fullReference, commandHeld);
}

void SidebarController::pinButtonClicked(const SidebarCellState& state) {
    auto controller = repositoryController.lock();
    if (!state.fullReference || !controller || !controller->repositoryData() || !pinReference)
        return;
    // The new state is the opposite of what the controller's current snapshot says and not of what
    // the row showed, so a click on a row painted earlier still toggles the present state.
    pinReference(*state.fullReference,
                 !controller->repositoryData()->references()->pinned().contains(*state.fullReference));
}

void SidebarController::writeReferenceFilter(ReferenceFilterState state, const QString& fullReference,
                                             bool exclusive) {
    auto controller = repositoryController.lock();
    if (!controller || !controller->gitModule())
        return;
    controller->repositorySettings().updateWorktreeConfig([&](WorktreeConfig::Fields& fields) {
        // Taking the name out of both lists first means that it ends in at most one of them and is
        // not listed twice: a hidden branch that is now filtered is no longer hidden.
        fields.filterReferences.removeAll(fullReference);
        fields.hiddenReferences.removeAll(fullReference);
        QStringList* list = state == ReferenceFilterState::filter ? &fields.filterReferences
                            : state == ReferenceFilterState::hide ? &fields.hiddenReferences
                                                                  : nullptr;
        // For the state none the removal above is all there is to do.
        if (!list)
            return;
        // Empties the target list only. With the filters a and b and the hidden reference c, an
        // exclusive filter on d leaves d as the one filter, and c stays hidden.
        if (exclusive)
            list->clear();
        list->append(fullReference);
    });
    // Comes after the configuration is written, so that the refresh finds the new lists.
    controller->refresh(Subdomain::referenceSettings, true);
}
