/*
 * Builds a window's toolbar and keeps it matched to the tab it currently serves. The constructor
 * makes the items once, from defaultItemIdentifiers(); changing tabs only swaps the controller
 * pointer and runs showTabState(), which writes badges, enabled states, the workspace title and
 * the status view's sources into the existing widgets. Input goes the other way: a click looks up
 * the controller of that moment and calls its perform() or pullPushButtonPressed(), and menus are
 * filled as they open. Between tab changes, two notification observers refresh the title and the
 * enabled states.
 */
#include "Controllers/MainWindow/ToolbarManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controls/BadgedSegmentedControl.h"
#include "Controls/DropdownButton.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "UI/NotificationNames.h"

namespace {

// The actions of the fetch, pull and push segments, in their order.
constexpr TabAction segmentActions[] = {TabAction::showFetchSheet, TabAction::showPullSheet,
                                        TabAction::showPushSheet};

// The gap on either side of a labelled item.
constexpr int itemMargin = 6;

// A named image that cannot be found comes back as a null icon; the style's standard icon then
// stands in for it.
QIcon toolbarImage(const char* name, QStyle::StandardPixmap fallback) {
    const QIcon image = NamedImage::image(QString::fromLatin1(name));
    return image.isNull() ? QIcon(QApplication::style()->standardIcon(fallback)) : image;
}

// Each item is as wide as the wider of its control and its label, with a gap on either side, so that
// neighbouring labels never run together and no control covers a label.
void fitLabelledItem(QWidget* container, const QWidget* content, const QLabel* text) {
    // content->width() is read before any layout has run, so content must already have its fixed
    // size. A control 44 wide over a label 70 wide gives 70 + 12 = 82; over a label 30 wide it
    // gives 44 + 12 = 56.
    const int labelWidth = text->fontMetrics().horizontalAdvance(text->text());
    container->setFixedWidth(std::max(content->width(), labelWidth) + 2 * itemMargin);
}

// action must not be empty, since the click calls it unchecked. The button is also the context of
// the connection, so the stored closure goes away with it.
QToolButton* makeToolbarButton(const QIcon& image, std::function<void()> action) {
    auto* button = new QToolButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->setFixedSize(44, 26);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

// A button with no action of its own: pressing it opens the menu at once. The same QMenu is kept
// for the button's lifetime and update runs on it at each opening, so the entries can follow the
// tab served at that moment.
QToolButton* makePopUpButton(const QIcon& image, ToolbarManager* manager,
                             void (ToolbarManager::*update)(QMenu*)) {
    auto* button = new QToolButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setPopupMode(QToolButton::InstantPopup);
    // Hides the arrow the style would draw for a button with a menu, leaving just the icon.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button->setFixedSize(44, 26);
    // QToolButton::setMenu() does not take ownership, so the menu is made a child of the button to
    // be deleted with it.
    auto* menu = new QMenu(button);
    // With manager as the context, the connection ends when the manager is destroyed and update
    // cannot be called on a dead object.
    QObject::connect(menu, &QMenu::aboutToShow, manager,
                     [manager, menu, update] { (manager->*update)(menu); });
    button->setMenu(menu);
    return button;
}

// A control in two parts: the main button runs action, and the arrow button beside it opens a menu
// that update fills each time it is about to show.
DropdownButton* makeDropdownButton(const QIcon& image, std::function<void()> action, ToolbarManager* manager,
                                   void (ToolbarManager::*update)(QMenu*)) {
    auto* button = new DropdownButton();
    button->setIcon(image);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(46, 26);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    QMenu* menu = button->dropdownButton()->menu();
    // A menu the arrow button already has is reused; otherwise a new one is made as its child,
    // because setMenu() leaves ownership with the caller.
    if (!menu) {
        menu = new QMenu(button->dropdownButton());
        button->dropdownButton()->setMenu(menu);
    }
    QObject::connect(menu, &QMenu::aboutToShow, manager,
                     [manager, menu, update] { (manager->*update)(menu); });
    return button;
}

} // namespace

// A null controller is accepted: the items are still made, and they show the state of having no
// tab until setTarnWindowController() supplies one.
ToolbarManager::ToolbarManager(TarnWindowController* tarnWindowController)
    : tarnWindowController_(tarnWindowController) {
    toolBar_ = new QToolBar(QStringLiteral("MainWindowToolbar"));
    toolBar_->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // Keeps a right click from being passed on to the main window, whose standard context menu
    // would offer to hide the toolbar.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString& identifier : defaultItemIdentifiers()) {
        if (identifier == QLatin1String("space")) {
            auto* space = new QWidget();
            space->setFixedWidth(8);
            toolBar_->addWidget(space);
        } else if (identifier == QLatin1String("flexibleSpace")) {
            // Expanding spaces take up the width left over. There are two of them, one before the
            // status view and one after the branch item, so those two items float between the left
            // and right groups.
            auto* space = new QWidget();
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolBar_->addWidget(space);
        } else if (QWidget* item = makeItem(identifier)) {
            // The object name is the key by which itemControl() and itemLabel() find the item
            // later. The spaces get none, as their identifiers repeat.
            item->setObjectName(identifier);
            toolBar_->addWidget(item);
        }
    }
    bindMenuKeys();
    // The sender is not checked: the title is simply worked out again for the served tab,
    // whichever workspace changed.
    workspaceObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::workspaceDidChange(), [this](const Notification&) { updateWorkspaceTitle(); });
    // The commands' rules read the tab's status as well as its snapshot: the buttons follow every new
    // status, the first one included, not only a refresh.
    statusObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryStatusUpdated(), [this](const Notification& notification) {
            // Tabs on other repositories cause the same notification, so the sender is compared
            // with the served tab's. Without a tab or a repository controller there is nothing to
            // match and the buttons stay as they are.
            const TarnWindowController* controller = tarnWindowController_;
            const TabContext* shown = controller ? controller->repositoryController() : nullptr;
            if (shown && notification.sender == shown->notificationSender())
                updateEnabledStates();
        });
    // Comes after the items are made, because it writes into them; earlier it would find no
    // controls to update.
    showTabState();
}

RepositoryStatusView* ToolbarManager::statusView() const {
    return statusView_;
}

TarnWindowController* ToolbarManager::tarnWindowController() const {
    return tarnWindowController_;
}

// Setting the same controller again does nothing, so a change within the served tab has to be
// announced through tabDidChange(). Null is allowed and puts the toolbar in its state without a
// tab.
void ToolbarManager::setTarnWindowController(TarnWindowController* tarnWindowController) {
    if (tarnWindowController_ == tarnWindowController)
        return;
    tarnWindowController_ = tarnWindowController;
    showTabState();
}

// A change in a tab the toolbar does not serve is dropped. Nothing is lost, since showTabState()
// reads everything afresh when that tab becomes the served one.
void ToolbarManager::tabDidChange(const TarnWindowController& tab) {
    if (tarnWindowController_ == &tab)
        showTabState();
}

// Reads all state from the controller and keeps no copy, so it can be run at any time and
// repeatedly. Without a tab or without upstream counts, the badges are hidden and the two zeros
// passed along have no effect.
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
        // Without a tab the view is handed null for both, instead of being left with the previous
        // tab's queue and repository controller.
        statusView_->setJobQueue(controller ? controller->jobQueue() : nullptr);
        statusView_->setRepositoryController(controller ? controller->tabRepositoryController()
                                                        : std::shared_ptr<RepositoryController>());
    }
}

// The observers go first, because their callbacks use this object and its items. Deleting the
// toolbar then deletes the item widgets, which are its descendants.
ToolbarManager::~ToolbarManager() {
    workspaceObserver_.reset();
    statusObserver_.reset();
    delete toolBar_.data();
}

// The order is the order on screen, left to right. Apart from the two kinds of space, each
// identifier must be unique, as it becomes the object name used for lookup.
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

// Makes the widget for one identifier and remembers its control in a member, through which the
// update methods reach it afterwards. An unknown identifier gives null, and the constructor then
// adds nothing.
QWidget* ToolbarManager::makeItem(const QString& identifier) {
    using Action = TabAction;
    // Items act on the tab the toolbar serves when they are used, not on the one it served when made.
    auto send = [this](Action action) {
        // send(action) returns the closure a button keeps. Since perform() gets no sender here,
        // its default argument is evaluated at each click and so picks up the modifier keys held
        // then. Without a tab the click does nothing.
        return [this, action] {
            if (TarnWindowController* controller = tarnWindowController_)
                controller->perform(action);
        };
    };
    if (identifier == QLatin1String("toggleTabSidebar")) {
        tabSidebarButton_ = makeToolbarButton(toolbarImage("SidebarIcon", QStyle::SP_FileDialogListView),
                                              send(Action::toggleTabSidebar));
        // This item has an empty label, from which makeLabelledItemView() takes no accessible
        // name, so the name is set here.
        tabSidebarButton_->setAccessibleName(tabActionTitle(Action::toggleTabSidebar));
        return makeLabelledItemView(QString(), tabSidebarButton_);
    }
    if (identifier == QLatin1String("quickLaunch")) {
        quickLaunchButton_ =
            makeToolbarButton(toolbarImage("OpenQuicklyIcon", QStyle::SP_FileDialogContentsView),
                              send(Action::showQuickOpenWindow));
        return makeLabelledItemView(tabActionToolbarTitle(Action::showQuickOpenWindow), quickLaunchButton_);
    }
    if (identifier == QLatin1String("fetchPullPush")) {
        // The segment numbers are shared by the images, segmentActions, the badge indexes and
        // pullPushButtonPressed(): 0 is fetch, 1 pull and 2 push. Reordering the segments means
        // changing all of them together.
        auto* control = new BadgedSegmentedControl();
        control->setSegmentCount(3);
        control->setImage(toolbarImage("FetchIcon", QStyle::SP_ArrowDown), 0);
        control->setImage(toolbarImage("PullIcon", QStyle::SP_ArrowDown), 1);
        control->setImage(toolbarImage("PushIcon", QStyle::SP_ArrowUp), 2);
        for (int segment = 0; segment < 3; ++segment)
            control->setSegmentToolTip(tabActionToolbarTitle(segmentActions[segment]), segment);
        control->setFixedSize(138, 26);
        connect(control, &SegmentedControl::segmentClicked, this, [this](int segment) {
            if (TarnWindowController* controller = tarnWindowController_)
                controller->pullPushButtonPressed(segment, QApplication::keyboardModifiers());
        });
        fetchPullPushControl_ = control;
        return makeLabelledItemView(tabActionToolbarTitle(Action::pullPushButtonPressed), control);
    }
    if (identifier == QLatin1String("stash")) {
        stashDropdownButton_ =
            makeDropdownButton(toolbarImage("StashIcon", QStyle::SP_DialogSaveButton),
                               send(Action::saveStash), this, &ToolbarManager::updateStashMenu);
        return makeLabelledItemView(tabActionToolbarTitle(Action::saveStash), stashDropdownButton_);
    }
    if (identifier == QLatin1String("statusView")) {
        statusView_ = new RepositoryStatusView();
        // Works on the context the status view passes in rather than on the served controller. The
        // command is optional, and calling an empty std::function would throw, hence the test.
        statusView_->toggleActiveBranchFilter = [](TabContext& controller) {
            if (controller.commands().tab.toggleActiveBranchFilter)
                controller.commands().tab.toggleActiveBranchFilter(controller);
        };
        statusView_->showQuickLaunchCheckout = send(Action::showQuickLaunchCheckout);
        // Returned without a labelled container, so the object name lands on the view itself;
        // itemControl() relies on this.
        return statusView_;
    }
    if (identifier == QLatin1String("branch")) {
        branchDropdownButton_ =
            makeDropdownButton(toolbarImage("BranchIcon", QStyle::SP_FileDialogNewFolder),
                               send(Action::createNewBranch), this, &ToolbarManager::updateBranchMenu);
        return makeLabelledItemView(tabActionToolbarTitle(Action::createNewBranch), branchDropdownButton_);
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
        // makeLabelledItemView() hands back only the container, so the label is looked up in it.
        // It is kept because its text changes with the workspace, unlike the other items' labels.
        workspacesTitleLabel_ = view->findChild<QLabel*>();
        return view;
    }
    if (identifier == QLatin1String("feedback")) {
        feedbackButton_ = makeToolbarButton(toolbarImage("FeedbackIcon", QStyle::SP_MessageBoxInformation),
                                            send(Action::showFeedbackSheet));
        return makeLabelledItemView(tabActionToolbarTitle(Action::showFeedbackSheet), feedbackButton_);
    }
    return nullptr;
}

// Stacks content over its label; the container becomes the parent of both. Of the fixed height of
// 40, a control 26 high leaves 14 for the label. An empty label is still added, which keeps the
// layout of all such items alike.
QWidget* ToolbarManager::makeLabelledItemView(const QString& label, QWidget* content) {
    auto* container = new QWidget();
    container->setFixedHeight(40);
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
    // Must follow setFont(), since the width is measured with the label's own font metrics.
    fitLabelledItem(container, content, text);
    // The label under the control is its name for assistive technology; a dropdown's arrow opens its menu.
    text->setBuddy(content);
    // A label "Stash" names the control "Stash" and its arrow button "Stash Menu". A blank label
    // leaves the name alone, so that a caller can set one.
    if (!label.trimmed().isEmpty()) {
        content->setAccessibleName(label.simplified());
        if (auto* dropdown = dynamic_cast<DropdownButton*>(content))
            dropdown->dropdownButton()->setAccessibleName(label.simplified() + QStringLiteral(" Menu"));
    }
    return container;
}

// Gives the control inside the item's container, not the container. The result is null when the
// toolbar is gone, the identifier is unknown or the item holds nothing but a label.
QWidget* ToolbarManager::itemControl(const QString& identifier) const {
    if (!toolBar_)
        return nullptr;
    QWidget* item = toolBar_->findChild<QWidget*>(identifier);
    if (!item)
        return nullptr;
    // The status view has no container; searching its children would return one of its inner
    // parts.
    if (identifier == QLatin1String("statusView"))
        return item;
    for (QObject* child : item->children()) {
        // The container's layout is among its children too and is no widget, so the cast may give
        // null.
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !qobject_cast<QLabel*>(widget))
            return widget;
    }
    return nullptr;
}

// Looks at direct children only, so a label deeper inside a control is not taken for the item's
// own. An unknown item gives an empty string, just as an unlabelled one does.
QString ToolbarManager::itemLabel(const QString& identifier) const {
    QWidget* item = toolBar_ ? toolBar_->findChild<QWidget*>(identifier) : nullptr;
    QLabel* label = item ? item->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return label ? label->text() : QString();
}

// Commits behind go on the pull segment and commits ahead on the push segment; a count below 1
// removes the badge. With behind 3 and ahead 0, pull shows 3 and push shows nothing. When hidden
// is set or behind is -1, both badges are removed whatever ahead says.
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

// Falls back to "Workspaces" when there is no tab, the tab has no manager, the manager finds no
// workspace for it, or the workspace has no name.
QString ToolbarManager::workspaceTitle() const {
    TarnWindowController* controller = tarnWindowController_;
    WindowManagerInterface* manager = controller ? controller->windowManager() : nullptr;
    const std::optional<Workspace> workspace = manager ? manager->workspace(controller) : std::nullopt;
    if (workspace && workspace->name) {
        // Only the part after the last slash is shown: for "Clients/Api" the slash is at 7 and
        // mid(8) gives "Api". A name without a slash is shown whole.
        const qsizetype slash = workspace->name->lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? *workspace->name : workspace->name->mid(slash + 1);
    }
    return QStringLiteral("Workspaces");
}

void ToolbarManager::updateWorkspaceTitle() {
    if (!workspacesTitleLabel_)
        return;
    workspacesTitleLabel_->setText(workspaceTitle());
    // The container's width is fixed, so it has to be computed again for the new text; otherwise a
    // longer name would be cut off.
    if (workspacesPopUpButton_ && workspacesTitleLabel_->parentWidget())
        fitLabelledItem(workspacesTitleLabel_->parentWidget(), workspacesPopUpButton_, workspacesTitleLabel_);
}

// repository is true only with a non-null controller, so the expressions that start with it may
// dereference controller. Items that can work without a repository test the controller instead and
// leave the rest to isActionEnabled().
void ToolbarManager::updateEnabledStates() {
    using Action = TabAction;
    const TarnWindowController* controller = tarnWindowController_;
    const bool repository = controller && controller->gitModule() != nullptr;
    if (fetchPullPushControl_) {
        // Each segment for its own action: one that nothing carries out yet is disabled.
        bool any = false;
        for (int segment = 0; segment < 3; ++segment) {
            const bool enabled = repository && controller->isActionEnabled(segmentActions[segment]);
            if (QToolButton* button = fetchPullPushControl_->segmentButton(segment))
                button->setEnabled(enabled);
            any = any || enabled;
        }
        // Disabling a widget disables its children as well, so the control is off only when no
        // segment is usable. Enabling it does not revive a segment button that was disabled
        // itself: with only fetch allowed, pull and push stay off.
        fetchPullPushControl_->setEnabled(any);
    }
    if (stashDropdownButton_)
        stashDropdownButton_->setEnabled(repository && controller->isActionEnabled(Action::saveStash));
    if (branchDropdownButton_)
        branchDropdownButton_->setEnabled(repository && controller->isActionEnabled(Action::createNewBranch));
    if (quickLaunchButton_)
        quickLaunchButton_->setEnabled(controller &&
                                       controller->isActionEnabled(Action::showQuickOpenWindow));
    if (feedbackButton_)
        feedbackButton_->setEnabled(controller && controller->isActionEnabled(Action::showFeedbackSheet));
    if (tabSidebarButton_)
        tabSidebarButton_->setEnabled(controller && controller->isActionEnabled(Action::toggleTabSidebar));
    // No single action stands for this menu, so having a repository is the whole condition.
    if (openInPopUpButton_)
        openInPopUpButton_->setEnabled(repository);
    // Only the view's branch button follows the action; the view itself is not disabled.
    if (statusView_)
        statusView_->selectBranchButton()->setEnabled(
            controller && controller->isActionEnabled(Action::showQuickLaunchCheckout));
}
