#include "Controllers/MainWindow/ToolbarManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/MainWindow/TabCommandHooks.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/WindowManager/WindowManagerInterface.h"
#include "Controls/BadgedSegmentedControl.h"
#include "Controls/DropdownButton.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "UI/NotificationNames.h"

namespace {

QIcon toolbarImage(const char* name, QStyle::StandardPixmap fallback) {
    const QIcon image = NamedImage::image(QString::fromLatin1(name));
    return image.isNull() ? QIcon(QApplication::style()->standardIcon(fallback)) : image;
}

QToolButton* makeToolbarButton(const QIcon& image, std::function<void()> action) {
    auto* button = new QToolButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->setFixedSize(44, 26);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

QToolButton* makePopUpButton(const QIcon& image, ToolbarManager* manager,
                             void (ToolbarManager::*update)(QMenu*)) {
    auto* button = new QToolButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button->setFixedSize(44, 26);
    auto* menu = new QMenu(button);
    QObject::connect(menu, &QMenu::aboutToShow, manager,
                     [manager, menu, update] { (manager->*update)(menu); });
    button->setMenu(menu);
    return button;
}

DropdownButton* makeDropdownButton(const QIcon& image, std::function<void()> action, ToolbarManager* manager,
                                   void (ToolbarManager::*update)(QMenu*)) {
    auto* button = new DropdownButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(46, 26);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    QMenu* menu = button->dropdownButton()->menu();
    if (!menu) {
        menu = new QMenu(button->dropdownButton());
        button->dropdownButton()->setMenu(menu);
    }
    QObject::connect(menu, &QMenu::aboutToShow, manager,
                     [manager, menu, update] { (manager->*update)(menu); });
    return button;
}

} // namespace

ToolbarManager::ToolbarManager(TarnWindowController* tarnWindowController)
    : tarnWindowController_(tarnWindowController) {
    toolBar_ = new QToolBar(QStringLiteral("MainWindowToolbar"));
    toolBar_->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString& identifier : defaultItemIdentifiers()) {
        if (identifier == QLatin1String("space")) {
            auto* space = new QWidget();
            space->setFixedWidth(8);
            toolBar_->addWidget(space);
        } else if (identifier == QLatin1String("flexibleSpace")) {
            auto* space = new QWidget();
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolBar_->addWidget(space);
        } else if (QWidget* item = makeItem(identifier)) {
            item->setObjectName(identifier);
            toolBar_->addWidget(item);
        }
    }
    workspaceObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::workspaceDidChange(), [this](const Notification&) { updateWorkspaceTitle(); });
    showTabState();
}

TarnWindowController* ToolbarManager::tarnWindowController() const {
    return tarnWindowController_;
}

void ToolbarManager::setTarnWindowController(TarnWindowController* tarnWindowController) {
    if (tarnWindowController_ == tarnWindowController)
        return;
    tarnWindowController_ = tarnWindowController;
    showTabState();
}

void ToolbarManager::tabDidChange(const TarnWindowController& tab) {
    if (tarnWindowController_ == &tab)
        showTabState();
}

void ToolbarManager::showTabState() {
    const TarnWindowController* controller = tarnWindowController_;
    if (controller && controller->upstreamCounts())
        updatePullPushBadges(controller->upstreamCounts()->behind, controller->upstreamCounts()->ahead,
                             false);
    else
        updatePullPushBadges(0, 0, true);
    updateEnabledStates();
    updateWorkspaceTitle();
    if (statusView_) {
        statusView_->setJobQueue(controller ? controller->jobQueue() : nullptr);
        statusView_->setRepositoryController(controller ? controller->tabRepositoryController()
                                                        : std::shared_ptr<RepositoryController>());
    }
}

ToolbarManager::~ToolbarManager() {
    workspaceObserver_.reset();
    delete toolBar_.data();
}

const QStringList& ToolbarManager::defaultItemIdentifiers() {
    static const QStringList identifiers{
        QStringLiteral("toggleTabSidebar"),
        QStringLiteral("space"),
        QStringLiteral("quickLaunch"),
        QStringLiteral("space"),
        QStringLiteral("fetchPullPush"),
        QStringLiteral("space"),
        QStringLiteral("stash"),
        QStringLiteral("flexibleSpace"),
        QStringLiteral("statusView"),
        QStringLiteral("branch"),
        QStringLiteral("flexibleSpace"),
        QStringLiteral("openIn"),
        QStringLiteral("workspaces"),
        QStringLiteral("feedback"),
    };
    return identifiers;
}

QWidget* ToolbarManager::makeItem(const QString& identifier) {
    using Action = TarnWindowController::Action;
    // Items act on the tab the toolbar serves when they are used, not on the one it served when made.
    auto send = [this](Action action) {
        return [this, action] {
            if (TarnWindowController* controller = tarnWindowController_)
                controller->perform(action);
        };
    };
    if (identifier == QLatin1String("toggleTabSidebar"))
        return makeLabelledItemView(
            QString(), makeToolbarButton(toolbarImage("SidebarIcon", QStyle::SP_FileDialogListView),
                                         send(Action::toggleTabSidebar)));
    if (identifier == QLatin1String("quickLaunch"))
        return makeLabelledItemView(
            QStringLiteral("Quick Launch"),
            makeToolbarButton(toolbarImage("OpenQuicklyIcon", QStyle::SP_FileDialogContentsView),
                              send(Action::showQuickOpenWindow)));
    if (identifier == QLatin1String("fetchPullPush")) {
        auto* control = new BadgedSegmentedControl();
        control->setSegmentCount(3);
        control->setImage(toolbarImage("FetchIcon", QStyle::SP_ArrowDown), 0);
        control->setImage(toolbarImage("PullIcon", QStyle::SP_ArrowDown), 1);
        control->setImage(toolbarImage("PushIcon", QStyle::SP_ArrowUp), 2);
        control->setSegmentToolTip(QStringLiteral("Fetch"), 0);
        control->setSegmentToolTip(QStringLiteral("Pull"), 1);
        control->setSegmentToolTip(QStringLiteral("Push"), 2);
        control->setFixedSize(138, 26);
        connect(control, &SegmentedControl::segmentClicked, this, [this](int segment) {
            if (TarnWindowController* controller = tarnWindowController_)
                controller->pullPushButtonPressed(segment, QApplication::keyboardModifiers());
        });
        fetchPullPushControl_ = control;
        return makeLabelledItemView(QStringLiteral("Fetch      Pull       Push"), control);
    }
    if (identifier == QLatin1String("stash")) {
        stashDropdownButton_ =
            makeDropdownButton(toolbarImage("StashIcon", QStyle::SP_DialogSaveButton),
                               send(Action::saveStash), this, &ToolbarManager::updateStashMenu);
        return makeLabelledItemView(QStringLiteral("Stash"), stashDropdownButton_);
    }
    if (identifier == QLatin1String("statusView")) {
        statusView_ = new RepositoryStatusView();
        statusView_->toggleActiveBranchFilter = [](RepositoryController& controller) {
            if (TabCommandHooks::shared().toggleActiveBranchFilter)
                TabCommandHooks::shared().toggleActiveBranchFilter(controller);
        };
        statusView_->showQuickLaunchCheckout = send(Action::showQuickLaunchCheckout);
        return statusView_;
    }
    if (identifier == QLatin1String("branch")) {
        branchDropdownButton_ =
            makeDropdownButton(toolbarImage("BranchIcon", QStyle::SP_FileDialogNewFolder),
                               send(Action::createNewBranch), this, &ToolbarManager::updateBranchMenu);
        return makeLabelledItemView(QStringLiteral("Branch"), branchDropdownButton_);
    }
    if (identifier == QLatin1String("openIn")) {
        openInPopUpButton_ = makePopUpButton(toolbarImage("OpenInIcon", QStyle::SP_DirOpenIcon), this,
                                             &ToolbarManager::updateOpenInMenu);
        return makeLabelledItemView(QStringLiteral("Open in"), openInPopUpButton_);
    }
    if (identifier == QLatin1String("workspaces")) {
        workspacesPopUpButton_ = makePopUpButton(toolbarImage("WorkspaceIcon", QStyle::SP_DirHomeIcon), this,
                                                 &ToolbarManager::updateWorkspacesMenu);
        QWidget* view = makeLabelledItemView(workspaceTitle(), workspacesPopUpButton_);
        workspacesTitleLabel_ = view->findChild<QLabel*>();
        return view;
    }
    if (identifier == QLatin1String("feedback"))
        return makeLabelledItemView(
            QStringLiteral("Feedback"),
            makeToolbarButton(toolbarImage("FeedbackIcon", QStyle::SP_MessageBoxInformation),
                              send(Action::showFeedbackSheet)));
    return nullptr;
}

QWidget* ToolbarManager::makeLabelledItemView(const QString& label, QWidget* content) {
    auto* container = new QWidget();
    container->setFixedHeight(40);
    container->setMinimumWidth(std::max(44, content->width()));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 0, Qt::AlignTop | Qt::AlignHCenter);
    auto* text = new QLabel(label);
    QFont font = text->font();
    font.setPointSizeF(11);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text, 0, Qt::AlignBottom);
    return container;
}

QWidget* ToolbarManager::itemControl(const QString& identifier) const {
    if (!toolBar_)
        return nullptr;
    QWidget* item = toolBar_->findChild<QWidget*>(identifier);
    if (!item)
        return nullptr;
    if (identifier == QLatin1String("statusView"))
        return item;
    for (QObject* child : item->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !qobject_cast<QLabel*>(widget))
            return widget;
    }
    return nullptr;
}

QString ToolbarManager::itemLabel(const QString& identifier) const {
    QWidget* item = toolBar_ ? toolBar_->findChild<QWidget*>(identifier) : nullptr;
    QLabel* label = item ? item->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return label ? label->text() : QString();
}

void ToolbarManager::updatePullPushBadges(int64_t behind, int64_t ahead, bool hidden) {
    if (!fetchPullPushControl_)
        return;
    const QColor color = Theme::shared().toolbarBadgeColor.resolve(fetchPullPushControl_.data());
    if (!hidden && behind != -1) {
        if (ahead >= 1)
            fetchPullPushControl_->setBadge(QString::number(ahead), color, pushSegmentIndex);
        else
            fetchPullPushControl_->removeBadge(pushSegmentIndex);
        if (behind >= 1)
            fetchPullPushControl_->setBadge(QString::number(behind), color, pullSegmentIndex);
        else
            fetchPullPushControl_->removeBadge(pullSegmentIndex);
        return;
    }
    fetchPullPushControl_->removeBadge(pullSegmentIndex);
    fetchPullPushControl_->removeBadge(pushSegmentIndex);
}

QString ToolbarManager::workspaceTitle() const {
    TarnWindowController* controller = tarnWindowController_;
    WindowManagerInterface* manager = controller ? controller->windowManager() : nullptr;
    const std::optional<Workspace> workspace = manager ? manager->workspace(controller) : std::nullopt;
    if (workspace && workspace->name) {
        const qsizetype slash = workspace->name->lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? *workspace->name : workspace->name->mid(slash + 1);
    }
    return QStringLiteral("Workspaces");
}

void ToolbarManager::updateWorkspaceTitle() {
    if (workspacesTitleLabel_)
        workspacesTitleLabel_->setText(workspaceTitle());
}

void ToolbarManager::updateEnabledStates() {
    using Action = TarnWindowController::Action;
    const TarnWindowController* controller = tarnWindowController_;
    const bool repository = controller && controller->gitModule() != nullptr;
    if (fetchPullPushControl_)
        fetchPullPushControl_->setEnabled(repository && controller->isActionEnabled(Action::showFetchSheet));
    if (stashDropdownButton_)
        stashDropdownButton_->setEnabled(repository && controller->isActionEnabled(Action::saveStash));
    if (branchDropdownButton_)
        branchDropdownButton_->setEnabled(repository);
    if (openInPopUpButton_)
        openInPopUpButton_->setEnabled(repository);
}
