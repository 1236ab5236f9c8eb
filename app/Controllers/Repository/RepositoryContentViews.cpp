#include "Controllers/Repository/RepositoryContentViews.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Controllers/MainWindow/TabCommandHooks.h"
#include "Controllers/NotificationBarController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Repository/RepositorySearchHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/ThemedLine.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

const QString contentSplitViewName = QStringLiteral("RepositoryController_ContentSplitView");

QVBoxLayout* stackedLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

RepositoryContentViews::RepositoryContentViews(RepositoryControllerState& state, NotificationCenter& center,
                                               RepositorySidebarActions::TabActions sidebarActions)
    : state_(state)
    , center_(center)
    , sidebarActions_(std::move(sidebarActions)) {}

RepositoryContentViews::~RepositoryContentViews() = default;

void RepositoryContentViews::load(RepositoryController& controller, DragOperationHostViewDelegate& drop,
                                  UserDefaults* defaults) {
    state_.view_ = new DragOperationHostView();
    state_.view_->resize(831, 512);
    makeViews(controller);
    state_.view_->setDragOperationHostViewDelegate(&drop);
    if (const auto bar = controller.sidebar.lock())
        RepositorySidebarActions::connect(*bar, controller.weak_from_this(), sidebarActions_, searchHost_);
    wireViews(controller, defaults);
    observeNotifications(controller);
}

void RepositoryContentViews::makeViews(RepositoryController& controller) {
    QVBoxLayout* root = stackedLayout(state_.view_);
    auto* line = new ThemedLine();
    line->setFixedHeight(1);
    root->addWidget(line);

    state_.notificationBarContainer_ = new ThemedView();
    stackedLayout(state_.notificationBarContainer_);
    root->addWidget(state_.notificationBarContainer_);

    // The commit list and the local changes take the same place; one of them shows.
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    root->addWidget(content, 1);

    state_.contentSplitView_ = new ThemedSplitView(Qt::Vertical);
    state_.contentSplitView_->resize(831, 489);
    grid->addWidget(state_.contentSplitView_, 0, 0);

    auto* upper = new QWidget();
    upper->resize(831, 158);
    upper->setMinimumHeight(100);
    QVBoxLayout* upperLayout = stackedLayout(upper);
    state_.revisionListStatusBar_ = new RevisionListStatusBar();
    upperLayout->addWidget(state_.revisionListStatusBar_);
    state_.contextSearchBarView_ = new ContextSearchBarView();
    upperLayout->addWidget(state_.contextSearchBarView_);
    state_.tableView_ = new RevisionTableView();
    state_.tableView_->setFrameShape(QFrame::NoFrame);
    state_.tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    state_.tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    state_.tableView_->horizontalHeader()->hide();
    state_.tableView_->horizontalHeader()->setSectionsMovable(false);
    state_.tableView_->verticalHeader()->hide();
    state_.tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    state_.tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    state_.tableView_->verticalScrollBar()->setSingleStep(19);
    state_.tableView_->horizontalScrollBar()->setSingleStep(19);
    state_.tableView_->viewport()->setAutoFillBackground(false);
    upperLayout->addWidget(state_.tableView_, 1);
    state_.contentSplitView_->addWidget(upper);

    state_.commitDetailsContainer_ = new QWidget();
    state_.commitDetailsContainer_->setGeometry(0, 159, 831, 330);
    state_.commitDetailsContainer_->setMinimumHeight(200);
    stackedLayout(state_.commitDetailsContainer_);
    state_.contentSplitView_->addWidget(state_.commitDetailsContainer_);
    // The list keeps its height when the tab grows; the details take the rest.
    state_.contentSplitView_->setStretchFactor(0, 0);
    state_.contentSplitView_->setStretchFactor(1, 1);
    state_.contentSplitView_->setAutosaveName(contentSplitViewName);

    state_.commitViewContainer_ = new ThemedView();
    stackedLayout(state_.commitViewContainer_);
    state_.commitViewContainer_->hide();
    grid->addWidget(state_.commitViewContainer_, 0, 0);

    state_.view_->setFocusProxy(state_.tableView_);

    const std::weak_ptr<RepositoryController> weak = controller.weak_from_this();
    state_.revisionListStatusBar_->repositoryController = weak;
    observers_.push_back(center_.addObserver(NotificationName::repositoryDataUpdated(),
                                             controller.notificationSender(),
                                             [bar = state_.revisionListStatusBar_](const Notification&) {
                                                 if (bar)
                                                     bar->repositoryDataUpdated();
                                             }));
    state_.revisionListStatusBar_->setup();
    state_.contextSearchBarView_->repositoryController = weak;
    searchHost_ = std::make_shared<RepositorySearchHost>(weak);
    state_.contextSearchBarView_->host = searchHost_;
    state_.contextSearchBarView_->setup();

    notificationBarController_ = std::make_unique<NotificationBarController>(controller);
    QWidget* bar = notificationBarController_->view();
    state_.notificationBarContainer_->layout()->addWidget(bar);
    bar->hide();
}

void RepositoryContentViews::wireViews(RepositoryController& controller, UserDefaults* defaults) {
    const std::weak_ptr<RepositoryController> weak = controller.weak_from_this();
    state_.revisionDetailsController_ =
        std::make_unique<RevisionDetailsController>(weak, 0, state_.contentSplitView_, defaults);
    state_.commitDetailsContainer_->layout()->addWidget(state_.revisionDetailsController_->view());

    revisionTableController_ =
        RevisionTableController::attach(*state_.tableView_, controller.shared_from_this());
    revisionTableController_->onUpdateCollapseState = [weak](std::shared_ptr<const CollapseState> state) {
        if (const auto self = weak.lock())
            self->updateCollapseState(std::move(state));
    };
    state_.revisionListStatusBar_->onClearReferenceFilter = [weak] {
        const auto& clear = TabCommandHooks::shared().clearReferenceFilter;
        if (const auto self = weak.lock(); self && clear)
            clear(*self);
    };
    state_.revisionsDataSource_->onFetchRevisionsNeeded = [weak] {
        if (const auto self = weak.lock())
            self->fetchNextPage();
    };
    state_.tableView_->onKeyDown = [weak](QKeyEvent& event) {
        const auto self = weak.lock();
        return self && self->handleRevisionTableKeyDown(event);
    };
    state_.tableView_->onDoubleClick = [weak](const QMouseEvent&, int row) {
        if (const auto self = weak.lock())
            self->handleRevisionTableDoubleClick(row);
    };

    // Tab and Shift-Tab go round the sidebar, the commit list and the details' file list.
    auto sidebarOutline = [weak]() -> QWidget* {
        const auto self = weak.lock();
        const auto bar = self ? self->sidebar.lock() : nullptr;
        return bar ? bar->outlineView() : nullptr;
    };
    auto detailsFileList = [weak]() -> QWidget* {
        const auto self = weak.lock();
        return self && self->revisionDetailsController()
                   ? self->revisionDetailsController()->activeFileListOutlineView()
                   : nullptr;
    };
    state_.tableView_->resolveNextTabTarget = [=]() -> QWidget* {
        QWidget* fileList = detailsFileList();
        return fileList ? fileList : sidebarOutline();
    };
    state_.tableView_->resolvePreviousTabTarget = sidebarOutline;
    if (const auto bar = controller.sidebar.lock()) {
        if (InputEventHandlerOutlineView* outline = bar->outlineView()) {
            outline->resolveNextTabTarget = [weak]() -> QWidget* {
                const auto self = weak.lock();
                return self ? self->tableView() : nullptr;
            };
            outline->resolvePreviousTabTarget = [weak, detailsFileList]() -> QWidget* {
                QWidget* fileList = detailsFileList();
                const auto self = weak.lock();
                return fileList ? fileList : self ? self->tableView() : nullptr;
            };
        }
    }
}

void RepositoryContentViews::observeNotifications(RepositoryController& controller) {
    const std::weak_ptr<RepositoryController> weak = controller.weak_from_this();
    auto on = [&](const QString& name, void (*action)(RepositoryController&)) {
        observers_.push_back(center_.addObserver(name, [weak, action](const Notification&) {
            if (const auto self = weak.lock())
                action(*self);
        }));
    };
    on(NotificationName::repositoryInfoChanged(),
       [](RepositoryController& self) { self.updateRepositoryInfo(); });
    on(NotificationName::revisionOrderingChanged(),
       [](RepositoryController& self) { self.refresh(Subdomain::all); });
    on(NotificationName::updateRepoStatusAutomaticallyChanged(),
       [](RepositoryController& self) { self.updateTabDirtyIndicator(); });
    on(NotificationName::compactBranchLabelsChanged(), [](RepositoryController& self) {
        if (self.repositoryData())
            self.reloadRevisionList(self.repositoryData(), std::nullopt, std::nullopt);
    });
}
