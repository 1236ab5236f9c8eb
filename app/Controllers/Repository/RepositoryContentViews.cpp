/*
 * Builds the widgets of a repository tab and connects them to the model, the hooks and the tab's
 * commands. load fixes the order: makeViews fills views_ and creates the search host, the
 * sidebar's actions are connected, wireViews attaches the controllers and callbacks to the
 * finished widgets, and observeNotifications subscribes last. Callbacks made here can be called
 * after the tab is gone, so those that read the model or run a hook first lock lifetime_, and
 * those that run a tab command lock the tab's controller.
 */
#include "Controllers/Repository/RepositoryContentViews.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionDetailsTooltipController.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Controls/ThemedLine.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// RepositoryContentNavigation.cpp clears this autosave name when the pane collapses and sets it
// again on expanding, from its own copy of the string; change both together.
const QString contentSplitViewName = QStringLiteral("RepositoryController_ContentSplitView");
// The first layout's parts of the commit list and the details, before the user moves the divider.
constexpr int defaultListHeight = 600;
constexpr int defaultDetailsHeight = 400;

// The constructor installs the layout on the widget, so callers may drop the result and reach it
// later through widget->layout(), as is done for the notification bar and the details.
QVBoxLayout* stackedLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

RepositoryContentViews::RepositoryContentViews(const RepositoryModelState& model,
                                               const RepositorySettings& settings, NotificationCenter& center,
                                               const std::weak_ptr<SidebarController>& sidebar, Hooks hooks)
    : model_(model)
    , settings_(settings)
    , center_(center)
    , sidebar_(sidebar)
    , hooks_(std::move(hooks)) {}

RepositoryContentViews::~RepositoryContentViews() = default;

void RepositoryContentViews::deleteViews() {
    // Qt deletes the child widgets with their parent, so the whole tree built by makeViews goes
    // with the root. Before load there is no root, and deleting null does nothing.
    delete views_.view_.data();
}

void RepositoryContentViews::adopt(RevisionTableView& table, ThemedSplitView& split, QWidget& details,
                                   QWidget& localChanges) {
    // Only the four handles are stored: adopt makes no root view, controllers or callbacks, and
    // since the widgets get no new parent, their ownership stays as it was.
    views_.tableView_ = &table;
    views_.contentSplitView_ = &split;
    views_.commitDetailsContainer_ = &details;
    views_.commitViewContainer_ = &localChanges;
}

void RepositoryContentViews::load(const RepositoryControllerHandles& tab, DragOperationHostViewDelegate& drop,
                                  UserDefaults& defaults) {
    // Must come before makeViews: the callbacks copy lifetime_ as they are made, and a copy of an
    // empty one could never be locked, so they would act as if the tab were gone.
    lifetime_ = model_.lifetime_();
    views_.view_ = new DragOperationHostView();
    views_.view_->resize(831, 512);
    makeViews(tab);
    views_.view_->setDragOperationHostViewDelegate(&drop);
    // Comes after makeViews, which creates the searchHost_ passed here.
    if (const auto bar = sidebar_.lock())
        RepositorySidebarActions::connect(*bar, model_, tab, hooks_.sidebarActions, searchHost_);
    wireViews(tab, &defaults);
    observeNotifications(defaults);
}

void RepositoryContentViews::makeViews(const RepositoryControllerHandles& tab) {
    QVBoxLayout* root = stackedLayout(views_.view_);
    auto* line = new ThemedLine();
    line->setFixedHeight(1);
    root->addWidget(line);

    // The container and its layout are made here, and the bar itself is added at the end of this
    // method, once its controller exists.
    views_.notificationBarContainer_ = new ThemedView();
    stackedLayout(views_.notificationBarContainer_);
    root->addWidget(views_.notificationBarContainer_);

    // The commit list and the local changes take the same place; one of them shows.
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    root->addWidget(content, 1);

    views_.contentSplitView_ = new ThemedSplitView(Qt::Vertical);
    views_.contentSplitView_->setAccessibleName(QStringLiteral("Commits and Commit Details"));
    views_.contentSplitView_->resize(831, 489);
    grid->addWidget(views_.contentSplitView_, 0, 0);

    auto* upper = new QWidget();
    upper->resize(831, 158);
    upper->setMinimumHeight(100);
    QVBoxLayout* upperLayout = stackedLayout(upper);
    views_.revisionListStatusBar_ = new RevisionListStatusBar();
    upperLayout->addWidget(views_.revisionListStatusBar_);
    views_.contextSearchBarView_ = new ContextSearchBarView();
    upperLayout->addWidget(views_.contextSearchBarView_);
    views_.tableView_ = new RevisionTableView();
    views_.tableView_->setAccessibleName(QStringLiteral("Commits"));
    views_.tableView_->setFrameShape(QFrame::NoFrame);
    views_.tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    views_.tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    views_.tableView_->horizontalHeader()->hide();
    views_.tableView_->horizontalHeader()->setSectionsMovable(false);
    views_.tableView_->verticalHeader()->hide();
    views_.tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // In this mode the vertical scroll bar counts pixels, so its single step of 19 below moves the
    // list by 19 pixels and not by 19 rows.
    views_.tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    views_.tableView_->verticalScrollBar()->setSingleStep(19);
    views_.tableView_->horizontalScrollBar()->setSingleStep(19);
    views_.tableView_->viewport()->setAutoFillBackground(false);
    upperLayout->addWidget(views_.tableView_, 1);
    views_.contentSplitView_->addWidget(upper);

    views_.commitDetailsContainer_ = new QWidget();
    views_.commitDetailsContainer_->setGeometry(0, 159, 831, 330);
    // The same height as revisionDetailsMinimumHeight, which setRevisionDetailsCollapsed puts back
    // when the pane is expanded.
    views_.commitDetailsContainer_->setMinimumHeight(200);
    stackedLayout(views_.commitDetailsContainer_);
    views_.contentSplitView_->addWidget(views_.commitDetailsContainer_);
    // The list keeps its height when the tab grows; the details take the rest.
    views_.contentSplitView_->setStretchFactor(0, 0);
    views_.contentSplitView_->setStretchFactor(1, 1);
    // Asked before the autosave name is set, so that the answer is about sizes from an earlier run
    // or tab, whatever the split view stores once it has its name.
    const bool sizesSaved = UserDefaults::standard().contains(Settings::splitViewSizes(contentSplitViewName));
    views_.contentSplitView_->setAutosaveName(contentSplitViewName);
    if (!sizesSaved) {
        // Until the user moves the divider the list has the larger part, and both grow with the tab.
        views_.contentSplitView_->setStretchFactor(0, 3);
        // These factors replace the 0 and 1 set above, which therefore stay in force only when
        // saved sizes exist.
        views_.contentSplitView_->setStretchFactor(1, 2);
        // QSplitter fits the sizes to the height it has, so they work as proportions: a split view
        // 500 high gives the list about 300 and the details about 200.
        views_.contentSplitView_->setSizes({defaultListHeight, defaultDetailsHeight});
    }

    views_.commitViewContainer_ = new ThemedView();
    stackedLayout(views_.commitViewContainer_);
    // Starts hidden, so that the commit list is the first content; RepositoryContentNavigation
    // reads this hidden state to tell which of the two shows.
    views_.commitViewContainer_->hide();
    grid->addWidget(views_.commitViewContainer_, 0, 0);

    // Focus given to the root lands in the commit list. RepositoryContentNavigation removes this
    // proxy while the local changes show and sets it again afterwards.
    views_.view_->setFocusProxy(views_.tableView_);

    // Reads the model at each call instead of keeping a snapshot, so the bar gets the current data
    // after every refresh, and null once the tab is gone.
    views_.revisionListStatusBar_->repositoryData =
        [lifetime = lifetime_, &model = model_]() -> std::shared_ptr<const RepositoryData> {
        // The locked pointer is held in a variable so that the tab's state can't go away between
        // the check and the read.
        const auto alive = lifetime.lock();
        return alive ? model.repositoryData_ : nullptr;
    };
    // Names the tab's own sender, and checks the bar instead of lifetime_, as it touches nothing
    // but the bar.
    observers_.push_back(center_.addObserver(NotificationName::repositoryDataUpdated(),
                                             tab.interface.notificationSender(),
                                             [bar = views_.revisionListStatusBar_](const Notification&) {
                                                 if (bar)
                                                     bar->repositoryDataUpdated();
                                             }));
    // Called after repositoryData is assigned, so that the data is within reach during setup.
    views_.revisionListStatusBar_->setup();
    views_.contextSearchBarView_->repositoryController = tab.controller;
    // One host serves both the search bar and the sidebar's actions, which load connects next.
    searchHost_ = std::make_shared<RepositorySearchHost>(model_, settings_, views_, hooks_.search);
    views_.contextSearchBarView_->host = searchHost_;
    views_.contextSearchBarView_->setup();
    // While the bar shows, its Escape and Return work in the list as in its field.
    views_.tableView_->installEventFilter(views_.contextSearchBarView_);

    notificationBarController_ = std::make_unique<NotificationBarController>(tab.interface);
    // The bar's commit links show the commit's tooltip from the tab's current snapshot, while the tab lives.
    notificationBarController_->tooltipContent = [lifetime = lifetime_, &model = model_,
                                                  &interface = tab.interface,
                                                  owner = tab.controller](const Sha& sha) {
        // No content for a tab that is gone; the references to the model and the interface must
        // not be used then.
        if (!lifetime.lock())
            return std::optional<TooltipContent>();
        // The getters below lock lifetime again, each for itself, because the source is handed on
        // and may be asked after this call has returned.
        RevisionTooltipSource source;
        source.gitModule = [lifetime, &interface]() -> std::shared_ptr<const GitModule> {
            return lifetime.lock() ? interface.gitModule() : nullptr;
        };
        source.repositoryData = [lifetime, &model]() -> std::shared_ptr<const RepositoryData> {
            return lifetime.lock() ? model.repositoryData_ : nullptr;
        };
        source.commitStore = [lifetime, &model]() -> std::shared_ptr<CommitStore> {
            return lifetime.lock() ? model.commitStore_ : nullptr;
        };
        // The tooltip's button opens the commit in a window of its own.
        source.showRevisionInSeparateWindow = [owner](const Sha& sha) {
            // Only a weak handle is kept, so an open tooltip does not keep the tab's controller
            // alive. The lock holds the controller while its command runs, since open refers to a
            // function stored inside it.
            const auto controller = owner.lock();
            if (!controller)
                return;
            if (const auto& open = controller->commands().revisionWindows.showRevisionInSeparateWindow)
                open(*controller, std::make_shared<const RevisionDiffTarget::Revision>(sha), std::nullopt);
        };
        return std::optional<TooltipContent>(
            RevisionDetailsTooltipController::content(std::move(source), sha));
    };
    QWidget* bar = notificationBarController_->view();
    views_.notificationBarContainer_->layout()->addWidget(bar);
    // A layout gives a hidden widget no room, so the container takes no height until the bar is
    // shown.
    bar->hide();
}

void RepositoryContentViews::wireViews(const RepositoryControllerHandles& tab, UserDefaults* defaults) {
    // The callbacks below capture these locals and not this object. The references to model and
    // views are followed only after lifetime has been locked.
    const std::weak_ptr<const void> lifetime = lifetime_;
    const RepositoryModelState& model = model_;
    const RepositoryViewHandles& views = views_;
    RevisionDetailsHost detailsHost;
    detailsHost.repositoryData = [lifetime, &model]() -> std::shared_ptr<const RepositoryData> {
        const auto alive = lifetime.lock();
        return alive ? model.repositoryData_ : nullptr;
    };
    detailsHost.commitStore = [lifetime, &model]() -> std::shared_ptr<CommitStore> {
        const auto alive = lifetime.lock();
        return alive ? model.commitStore_ : nullptr;
    };
    detailsHost.selectRevision = [lifetime, &interface = tab.interface](const Sha& sha) {
        if (const auto alive = lifetime.lock())
            interface.selectRevision(sha);
    };
    // Gets the split view that makeViews created, and through detailsHost the current data, which
    // is null when the tab is gone.
    views_.revisionDetailsController_ = std::make_unique<RevisionDetailsController>(
        std::move(detailsHost), RevisionDetailsControllerMode::mainWindow, views_.contentSplitView_, defaults,
        &center_);
    // Relies on the layout that makeViews put on the container; without it layout() would be null.
    views_.commitDetailsContainer_->layout()->addWidget(views_.revisionDetailsController_->view());

    revisionTableController_ = std::make_shared<RevisionTableController>(
        model_.revisionsDataSource_, [lifetime, &model]() -> std::shared_ptr<const RepositoryData> {
            const auto alive = lifetime.lock();
            return alive ? model.repositoryData_ : nullptr;
        });
    revisionTableController_->attach(*views_.tableView_);
    // The hook is copied into the callback, so a call does not go through hooks_; the other hooks
    // in this method are handled the same way.
    revisionTableController_->onUpdateCollapseState =
        [lifetime, update = hooks_.updateCollapseState](std::shared_ptr<const CollapseState> collapse) {
            if (const auto alive = lifetime.lock())
                update(std::move(collapse));
        };
    // The command is looked up at each click, so one that is set after load is still found, and a
    // click without one does nothing. The two context menus work the same way.
    views_.revisionListStatusBar_->onClearReferenceFilter = [whole = tab.controller] {
        const auto self = whole.lock();
        if (self && self->commands().tab.clearReferenceFilter)
            self->commands().tab.clearReferenceFilter(*self);
    };
    views_.revisionListStatusBar_->onToggleReflogMode = [lifetime, toggle = hooks_.toggleReflogMode] {
        if (const auto alive = lifetime.lock())
            toggle();
    };
    model_.revisionsDataSource_->onFetchRevisionsNeeded = [lifetime, fetch = hooks_.fetchNextPage] {
        if (const auto alive = lifetime.lock())
            fetch();
    };
    // Once the tab is gone the handler is not called and the result is false.
    views_.tableView_->onKeyDown = [lifetime, handle = hooks_.handleRevisionTableKeyDown](QKeyEvent& event) {
        const auto alive = lifetime.lock();
        return alive && handle(event);
    };
    views_.tableView_->onDoubleClick =
        [lifetime, handle = hooks_.handleRevisionTableDoubleClick](const QMouseEvent&, int row) {
            if (const auto alive = lifetime.lock())
                handle(row);
        };

    // Tab and Shift-Tab go round the sidebar, the commit list and the details' file list.
    auto sidebarOutline = [lifetime, &sidebar = sidebar_]() -> QWidget* {
        const auto alive = lifetime.lock();
        const auto bar = alive ? sidebar.lock() : nullptr;
        return bar ? bar->outlineView() : nullptr;
    };
    // Resolved each time focus moves, because the active file list can change; null when the tab,
    // the details controller or the list is missing.
    auto detailsFileList = [lifetime, &views]() -> QWidget* {
        const auto alive = lifetime.lock();
        return alive && views.revisionDetailsController_
                   ? views.revisionDetailsController_->activeFileListOutlineView()
                   : nullptr;
    };
    auto commitList = [lifetime, &views]() -> QWidget* {
        const auto alive = lifetime.lock();
        return alive ? views.tableView_.data() : nullptr;
    };
    // Tab goes from the commits to the details' file list, or straight to the sidebar when there
    // is none. The capture copies the resolvers, as the local variables end with this method.
    views_.tableView_->resolveNextTabTarget = [=]() -> QWidget* {
        QWidget* fileList = detailsFileList();
        return fileList ? fileList : sidebarOutline();
    };
    views_.tableView_->resolvePreviousTabTarget = sidebarOutline;
    // Closes the loop at the details, which get the sidebar and the commit list as their two
    // neighbours.
    if (views_.revisionDetailsController_)
        views_.revisionDetailsController_->setupKeyViewLoop(sidebarOutline, commitList);
    // With rows 2 to 4 selected, a click reported for row 7 alone selects row 7, while one for row
    // 3 alone, or for several rows, leaves the selection as it is. The menu gets the reported rows
    // in each case.
    views_.tableView_->onContextMenu =
        [whole = tab.controller, table = views_.tableView_](const QList<int>& rows, const QPoint& position) {
            // A right click on a commit outside the selection makes it the selection first, so that the
            // details show the commit the menu acts on; a click inside a selection of several keeps that
            // selection.
            if (table && rows.size() == 1 && !table->selectedRowIndexes().contains(rows.front()))
                table->selectRow(rows.front());
            const auto self = whole.lock();
            if (self && self->commands().tab.showRevisionListMenu)
                self->commands().tab.showRevisionListMenu(*self, rows, position);
        };
    // Without a sidebar this part is skipped, and sidebarOutline gives the other views null as
    // their target.
    if (const auto bar = sidebar_.lock()) {
        if (InputEventHandlerOutlineView* outline = bar->outlineView()) {
            outline->onContextMenu = [whole = tab.controller](const QList<int>& rows,
                                                              const QPoint& position) {
                const auto self = whole.lock();
                if (self && self->commands().tab.showSidebarMenu)
                    self->commands().tab.showSidebarMenu(*self, rows, position);
            };
            outline->resolveNextTabTarget = commitList;
            // The mirror of Tab from the commit list: Shift-Tab goes back to the file list, or to
            // the commits when there is none.
            outline->resolvePreviousTabTarget = [detailsFileList, commitList]() -> QWidget* {
                QWidget* fileList = detailsFileList();
                return fileList ? fileList : commitList();
            };
        }
    }
}

void RepositoryContentViews::observeNotifications(UserDefaults& defaults) {
    // Wraps an action so that it is dropped once the tab is gone. The notification itself is
    // ignored: the actions read the current state instead.
    const auto guarded = [lifetime = lifetime_](std::function<void()> action) {
        return [lifetime, action = std::move(action)](const Notification&) {
            if (const auto alive = lifetime.lock())
                action();
        };
    };
    // This helper and onSetting capture by reference, which is enough as they are used only inside
    // this method; what gets registered is the wrapper from guarded, with its own copies.
    const auto on = [&](const QString& name, std::function<void()> action) {
        observers_.push_back(center_.addObserver(name, guarded(std::move(action))));
    };
    // Takes the setting as auto, so that settings of different types can share it.
    const auto onSetting = [&](const auto& setting, std::function<void()> action) {
        observers_.push_back(defaults.observe(setting, guarded(std::move(action))));
    };
    on(NotificationName::repositoryInfoChanged(), hooks_.updateRepositoryInfo);
    onSetting(Settings::useTopologicalCommitOrder, hooks_.refreshAll);
    onSetting(Settings::disableAutomaticStatusUpdate, hooks_.updateTabDirtyIndicator);
    // Holds references to model_ and views_, which it may follow because guarded has locked
    // lifetime before it runs. Unlike a change of the commit order, which refreshes everything,
    // this one needs no new data.
    onSetting(Settings::compactBranchLabels,
              [&model = model_, &views = views_, reload = hooks_.reloadRevisionList] {
                  // Without a snapshot there are no rows to draw again.
                  if (!model.repositoryData_)
                      return;
                  reload(model.repositoryData_);
                  // The snapshot is the one the list shows, so the list is not rebuilt; its rows read the
                  // setting as they are drawn, and are drawn again.
                  if (views.tableView_)
                      views.tableView_->viewport()->update();
              });
}
