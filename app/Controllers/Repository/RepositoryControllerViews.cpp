// The tab content's view tree and wiring, and the commit list's selection as the refresh sees it.

#include "Controllers/Repository/RepositoryController.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/NotificationBarController.h"
#include "Controllers/Repository/RepositorySearchHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/ThemedLine.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// The same string as contentSplitViewAutosaveName in RepositoryControllerSelection.cpp, which is
// set again when the details pane expands; change both together, or the divider position is kept
// under two names.
const QString contentSplitViewName = QStringLiteral("RepositoryController_ContentSplitView");

// Gives the widget a vertical layout without gaps. The widget owns the layout, so callers may
// ignore the result and reach it later through layout().
QVBoxLayout* stackedLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The views are built on the first call, which also runs all the wiring in viewDidLoad. That
// wiring needs shared_from_this, so the controller must already be held by a shared_ptr; calling
// this from its constructor would fail.
QWidget* RepositoryController::view() const {
    if (!view_)
        loadView();
    return view_;
}

void RepositoryController::loadView() const {
    auto* self = const_cast<RepositoryController*>(this);
    // Assigned before the set-up starts, since setupViews puts the root layout on it and
    // viewDidLoad registers the drag delegate with it.
    view_ = new DragOperationHostView();
    view_->resize(831, 512);
    self->setupViews();
    self->viewDidLoad();
}

void RepositoryController::setupViews() {
    QVBoxLayout* root = stackedLayout(view_);
    auto* line = new ThemedLine();
    line->setFixedHeight(1);
    root->addWidget(line);

    notificationBarContainer_ = new ThemedView();
    stackedLayout(notificationBarContainer_);
    root->addWidget(notificationBarContainer_);

    // The commit list and the local changes take the same place; one of them shows.
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the content all the height that the line and the notification bar
    // leave over.
    root->addWidget(content, 1);

    contentSplitView_ = new ThemedSplitView(Qt::Vertical);
    contentSplitView_->resize(831, 489);
    grid->addWidget(contentSplitView_, 0, 0);

    auto* upper = new QWidget();
    upper->resize(831, 158);
    upper->setMinimumHeight(100);
    QVBoxLayout* upperLayout = stackedLayout(upper);
    revisionListStatusBar_ = new RevisionListStatusBar();
    upperLayout->addWidget(revisionListStatusBar_);
    contextSearchBarView_ = new ContextSearchBarView();
    upperLayout->addWidget(contextSearchBarView_);
    tableView_ = new RevisionTableView();
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setSectionsMovable(false);
    tableView_->verticalHeader()->hide();
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->verticalScrollBar()->setSingleStep(19);
    tableView_->horizontalScrollBar()->setSingleStep(19);
    tableView_->viewport()->setAutoFillBackground(false);
    upperLayout->addWidget(tableView_, 1);
    // The order of the two addWidget calls on the splitter fixes the pane indexes: the list
    // becomes 0 and the details 1, which the stretch factors below rely on.
    contentSplitView_->addWidget(upper);

    commitDetailsContainer_ = new QWidget();
    commitDetailsContainer_->setGeometry(0, 159, 831, 330);
    commitDetailsContainer_->setMinimumHeight(200);
    stackedLayout(commitDetailsContainer_);
    contentSplitView_->addWidget(commitDetailsContainer_);
    // The list keeps its height when the tab grows; the details take the rest.
    contentSplitView_->setStretchFactor(0, 0);
    contentSplitView_->setStretchFactor(1, 1);
    // Named once both panes are in the splitter, so that a kept divider position has two panes to
    // divide.
    contentSplitView_->setAutosaveName(contentSplitViewName);

    commitViewContainer_ = new ThemedView();
    stackedLayout(commitViewContainer_);
    commitViewContainer_->hide();
    // Shares grid cell (0, 0) with the splitter, so showLocalChanges and showRevisionList can swap
    // the two by hiding one and showing the other, without moving anything in the layout.
    grid->addWidget(commitViewContainer_, 0, 0);

    // Focus given to the tab's view as a whole lands in the commit list.
    view_->setFocusProxy(tableView_);

    // The views and closures get weak pointers: a strong one stored in something the controller
    // itself keeps alive would form a cycle, and the controller would never be destroyed.
    const std::weak_ptr<RepositoryController> weak = weak_from_this();
    revisionListStatusBar_->repositoryController = weak;
    // Listens to this tab's sender only, so another tab's data does not update this bar. The
    // closure holds a copy of the QPointer, which turns null when the bar is destroyed; a raw
    // pointer would dangle if the observer outlived it.
    observers_.push_back(center_->addObserver(
        NotificationName::repositoryDataUpdated(), notificationSender(),
        [bar = revisionListStatusBar_](const Notification&) {
            if (bar)
                bar->repositoryDataUpdated();
        }));
    revisionListStatusBar_->setup();
    contextSearchBarView_->repositoryController = weak;
    // Stored in the controller as well as handed to the search bar, and assigned before the bar's
    // setup() runs.
    searchHost_ = std::make_shared<RepositorySearchHost>(weak);
    contextSearchBarView_->host = searchHost_;
    contextSearchBarView_->setup();

    notificationBarController_ = std::make_unique<NotificationBarController>(*this);
    QWidget* bar = notificationBarController_->view();
    notificationBarContainer_->layout()->addWidget(bar);
    // Starts out hidden, so the container shows no bar until one is asked for.
    bar->hide();
}

// Wires up the widgets that setupViews made, so it must run after it: the table, the status bar,
// the splitter and the details container with its layout are used here without a null check.
void RepositoryController::viewDidLoad() {
    view_->setDragOperationHostViewDelegate(this);
    connectSidebar();
    revisionDetailsController_ =
        std::make_unique<RevisionDetailsController>(weak_from_this(), 0, contentSplitView_, defaults_);
    commitDetailsContainer_->layout()->addWidget(revisionDetailsController_->view());

    const std::weak_ptr<RepositoryController> weak = weak_from_this();
    revisionTableController_ = RevisionTableController::attach(*tableView_, shared_from_this());
    // This callback and the ones below lock the weak pointer for the length of the call, so the
    // controller cannot be destroyed halfway through; once it is gone they do nothing.
    revisionTableController_->onUpdateCollapseState = [weak](std::shared_ptr<const CollapseState> state) {
        if (const auto self = weak.lock())
            self->updateCollapseState(std::move(state));
    };
    revisionListStatusBar_->onClearReferenceFilter = [weak] {
        if (const auto self = weak.lock())
            ClearReferenceFilter::shared().execute(*self);
    };
    revisionsDataSource_->onFetchRevisionsNeeded = [weak] {
        if (const auto self = weak.lock())
            self->fetchNextPage();
    };
    // The result tells the table whether the key was handled. An expired controller gives false,
    // so the key is then treated as unhandled.
    tableView_->onKeyDown = [weak](QKeyEvent& event) {
        const auto self = weak.lock();
        return self && self->handleRevisionTableKeyDown(event);
    };
    tableView_->onDoubleClick = [weak](const QMouseEvent&, int row) {
        if (const auto self = weak.lock())
            self->handleRevisionTableDoubleClick(row);
    };

    // Tab and Shift-Tab go round the sidebar, the commit list and the details' file list.
    auto sidebarOutline = [weak]() -> QWidget* {
        const auto self = weak.lock();
        const auto bar = self ? self->sidebar.lock() : nullptr;
        return bar ? bar->outlineView() : nullptr;
    };
    // Looked up at each key press rather than stored, because the pane's active file list can
    // change and may be null.
    auto detailsFileList = [weak]() -> QWidget* {
        const auto self = weak.lock();
        return self && self->revisionDetailsController_
                   ? self->revisionDetailsController_->activeFileListOutlineView()
                   : nullptr;
    };
    // The ring runs from the sidebar to the commit list, on to the details' file list and back.
    // Without a file list, Tab goes from the commit list straight to the sidebar. The capture
    // copies two closures that hold only weak pointers; using a member here would capture a raw
    // this.
    tableView_->resolveNextTabTarget = [=]() -> QWidget* {
        QWidget* fileList = detailsFileList();
        return fileList ? fileList : sidebarOutline();
    };
    tableView_->resolvePreviousTabTarget = sidebarOutline;
    // The sidebar is held weakly and may be absent; its outline then gets no tab targets, while
    // the table's own closures look the sidebar up anew each time.
    if (const auto bar = sidebar.lock()) {
        if (InputEventHandlerOutlineView* outline = bar->outlineView()) {
            outline->resolveNextTabTarget = [weak]() -> QWidget* {
                const auto self = weak.lock();
                return self ? self->tableView_.data() : nullptr;
            };
            // Shift-Tab from the sidebar closes the ring backwards: the details' file list if
            // there is one, otherwise the commit list.
            outline->resolvePreviousTabTarget = [weak, detailsFileList]() -> QWidget* {
                QWidget* fileList = detailsFileList();
                const auto self = weak.lock();
                return fileList ? fileList : self ? self->tableView_.data() : nullptr;
            };
        }
    }
    observeNotifications();
}

void RepositoryController::observeNotifications() {
    const std::weak_ptr<RepositoryController> weak = weak_from_this();
    // The helper captures by reference but is used only inside this function; the stored observer
    // copies the weak pointer and the action. An action is a plain function pointer, so it can
    // capture nothing and must reach all state through the locked controller.
    auto on = [&](const QString& name, void (*action)(RepositoryController&)) {
        observers_.push_back(center_->addObserver(name, [weak, action](const Notification&) {
            if (const auto self = weak.lock())
                action(*self);
        }));
    };
    // No sender is given for these, unlike the status bar's observer, so each open tab reacts
    // whoever posts the notification.
    on(NotificationName::repositoryInfoChanged(), [](RepositoryController& self) { self.updateRepositoryInfo(); });
    on(NotificationName::revisionOrderingChanged(),
       [](RepositoryController& self) { self.refresh(Subdomain::all); });
    on(NotificationName::updateRepoStatusAutomaticallyChanged(),
       [](RepositoryController& self) { self.updateTabDirtyIndicator(); });
    // Only the drawing of the labels changes, so the current snapshot is loaded into the list
    // again and the repository is not read.
    on(NotificationName::compactBranchLabelsChanged(), [](RepositoryController& self) {
        if (self.repositoryData_)
            self.reloadRevisionList(self.repositoryData_, std::nullopt, std::nullopt);
    });
}

// Without a container, before the views exist, the list counts as shown; isShowingLocalChanges
// answers false in that case, so the two stay opposites.
bool RepositoryController::isRevisionListShown() const {
    return !commitViewContainer_ || commitViewContainer_->isHidden();
}

// A Qt view gets a new selection model when its model is set, and a connection to the old one then
// reports nothing, so this has to be called again after such a change. Comparing with the followed
// model keeps a repeated call from connecting twice, which would show the details twice per
// change.
void RepositoryController::followTableSelection() {
    if (!tableView_ || tableView_->selectionModel() == followedSelectionModel_)
        return;
    followedSelectionModel_ = tableView_->selectionModel();
    if (!followedSelectionModel_)
        return;
    const std::weak_ptr<RepositoryController> weak = weak_from_this();
    QObject::connect(followedSelectionModel_.data(), &QItemSelectionModel::selectionChanged, tableView_.data(),
                     [weak] {
                         if (const auto self = weak.lock())
                             self->showSelectedRevisionDetails();
                     });
}

// Qt returns the selected rows in no promised order. Sorting them lets lastSelectedRowHandle take
// back() as the bottom row and gives the details pane the shas in list order.
std::vector<int64_t> RepositoryController::selectedTableRows() const {
    std::vector<int64_t> rows;
    if (!tableView_ || !tableView_->selectionModel())
        return rows;
    for (const QModelIndex& index : tableView_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Unlike the overload without the flag, this leaves the current index alone and scrolls only on
// request. An empty list, or one whose rows all lie past the end, clears the selection.
void RepositoryController::selectTableRows(const std::vector<int64_t>& rows, bool scroll) {
    if (!tableView_ || !tableView_->model() || !tableView_->selectionModel())
        return;
    const QAbstractItemModel& model = *tableView_->model();
    QItemSelection selection;
    for (const int64_t row : rows) {
        if (row < model.rowCount()) {
            // One index per row is enough, since the Rows flag below extends each to the full
            // width of the table.
            const QModelIndex index = model.index(static_cast<int>(row), 0);
            selection.select(index, index);
        }
    }
    tableView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    if (scroll && !selection.isEmpty())
        tableView_->scrollTo(selection.front().topLeft());
}

// A request for HEAD ignores the listed commits. A handle brings in all of its rows and a sha only
// the first: a handle on rows 2 and 5 and a sha first found on row 2 collect 2, 5, 2, which
// sorting and removing duplicates turn into 2, 5.
std::vector<int64_t> RepositoryController::rowsToSelect(const RevisionSelectionRequest& select) const {
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    auto rowsOf = [&](OidHandle handle) { return graph.rows({handle}).rows; };
    std::vector<int64_t> rows;
    if (select.head) {
        if (repositoryData_)
            if (const auto head = repositoryData_->references()->headOidHandle())
                if (const auto found = rowsOf(*head); !found.empty())
                    rows.push_back(found.front());
        return rows;
    }
    for (const auto& commit : select.commits) {
        if (const auto* handle = std::get_if<OidHandle>(&commit)) {
            const auto found = rowsOf(*handle);
            rows.insert(rows.end(), found.begin(), found.end());
        } else if (commitStore_) {
            if (const auto found = rowsOf(commitStore_->oidHandle(std::get<Sha>(commit))); !found.empty())
                rows.push_back(found.front());
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<OidHandle> RepositoryController::lastVisibleRowHandle() const {
    if (!tableView_ || !tableView_->model() || tableView_->model()->rowCount() == 0)
        return std::nullopt;
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    // No row at the top edge means that nothing is laid out in the viewport, so there is no
    // visible row to report.
    if (tableView_->rowAt(0) < 0)
        return std::nullopt;
    // rowAt gives -1 below the last row. With ten rows of 20 pixels in a viewport 400 high, the
    // lookup at 399 misses and row 9, the last one, is used.
    int row = tableView_->rowAt(tableView_->viewport()->height() - 1);
    if (row < 0)
        row = tableView_->model()->rowCount() - 1;
    // The table's model and the graph are counted separately, so a row the graph does not have is
    // rejected before its handle is read.
    if (row >= graph.rowCount())
        return std::nullopt;
    return graph.oidHandle(row);
}

std::optional<OidHandle> RepositoryController::lastSelectedRowHandle() const {
    const std::vector<int64_t> rows = selectedTableRows();
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    if (rows.empty() || rows.back() >= graph.rowCount())
        return std::nullopt;
    return graph.oidHandle(rows.back());
}

// Runs on each selection change that followTableSelection reports. An empty selection returns
// early, so the pane keeps its last commit instead of going blank while the list is cleared and
// filled again.
void RepositoryController::showSelectedRevisionDetails() {
    if (!settings_.gitModule || !commitStore_ || !revisionDetailsController_)
        return;
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    std::vector<Sha> shas;
    for (const int64_t row : selectedTableRows())
        if (row < graph.rowCount())
            shas.push_back(commitStore_->sha(graph.oidHandle(row)));
    if (shas.empty())
        return;
    revisionDetailsController_->show(settings_.gitModule, RevisionDiffTarget::fromSelection(shas), std::nullopt);
}

void RepositoryController::showFindPanel() {
    if (contentSplitView_ && contentSplitView_->isHidden()) {
        // The local changes show: their file filter takes the Find; it comes with the staging lists.
        return;
    }
    if (contextSearchBarView_)
        contextSearchBarView_->setBarVisible(true);
}

// If the local changes were never opened there is nothing to clear, and no controller is made just
// for that; localChangesView fills in the prepared message when it makes one.
void RepositoryController::resetCommitView() {
    if (commitController_)
        commitController_->setMessage(QString());
}

SheetHost* RepositoryController::windowSheetHost() const {
    return windowController_.data();
}
