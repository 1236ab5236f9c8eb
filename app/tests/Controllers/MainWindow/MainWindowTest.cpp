// The main window with real windows on the offscreen platform: one fixture repository with an upstream
// branch and one without, open as two tabs of one window. The toolbar follows the current tab (titles,
// pull and push badges, enabled items), tabs get colours, names and context menus, and the tab list
// shows the window's tabs and reorders them by drag.

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "AppDelegateMenu.h"
#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/ShowFeedbackSheetCommand.h"
#include "Commands/Wiring/TabCommandHooksInstaller.h"
#include "Controllers/MainWindow/AlternateMenuItems.h"
#include "Controllers/MainWindow/TabListSidebarController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/Shared/TabColorPaletteView.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/Sheets/FeedbackWindowController.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysController.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Controls/BadgedSegmentedControl.h"
#include "Controls/ColorLabelView.h"
#include "Controls/ThemedSplitView.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "GitFixture.h"
#include "Jobs/JobQueue.h"
#include "ManyLanesHistory.h"
#include "Models/GitModule.h"
#include "Models/Revision.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/RepositoryManager.h"
#include "UI/MainMenuItems.h"
#include "UI/WindowManager/DetachableTabBar.h"

namespace {

using Window = WindowManager::Window;
using Action = TabAction;

// The texts of a segment's badge, or none.
std::optional<QString> badgeText(const BadgedSegmentedControl& control, int segment) {
    const auto found = control.badgeViews().find(segment);
    if (found == control.badgeViews().end())
        return std::nullopt;
    const QLabel* label = found->second->findChild<QLabel*>();
    return label ? std::optional<QString>(label->text()) : std::nullopt;
}

QStringList texts(const QMenu& menu) {
    QStringList shown;
    for (const QAction* action : menu.actions())
        shown.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return shown;
}

QAction* item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class MainWindowTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        byKey(UserDefaults::standard()).set(QStringLiteral("tabListSidebarCollapsed"), false);
        // "ahead" tracks origin/main, one commit behind and two ahead; "plain" has no upstream.
        init_repository("origin");
        commit_file("origin", "one.txt", "1\n", "one");
        git(root(), {"clone", "--quiet", path("origin"), path("ahead")});
        commit_file("origin", "two.txt", "2\n", "two");
        commit_file("ahead", "three.txt", "3\n", "three");
        commit_file("ahead", "four.txt", "4\n", "four");
        git("ahead", {"fetch", "--quiet"});
        init_repository("plain");
        commit_file("plain", "p.txt", "p\n", "p");

        // Names given to the repositories go to the repository list; the test leaves it as it found it.
        savedRepositories_ = RepositoryManager::shared().repositories;
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ =
            std::make_unique<WindowManager>(*host_, QString::fromStdString(path("session.json")), 3600);
        // The commands the tabs start, as the application installs them.
        installTabCommandHooks(manager_->tabCommands());
        ahead_ = &open("ahead");
        plain_ = &open("plain");
        settle();
    }
    void TearDown() override {
        manager_.reset();
        host_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RepositoryManager::shared().repositories = savedRepositories_;
        GitFixture::TearDown();
    }
    void settle() const {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Window& open(const char* name) {
        auto opened = manager_->openRepository(QString::fromStdString(path(name)));
        EXPECT_TRUE(opened.has_value()) << name;
        return **opened;
    }
    TabbedMainWindow& window() const { return *host_->windowOf(*ahead_); }
    QStringList tabTitles() const {
        QStringList titles;
        for (int index = 0; index < window().tabBar()->count(); ++index)
            titles.push_back(window().tabBar()->tabText(index));
        return titles;
    }
    bool xattrsWork() {
        const QString probe = QString::fromStdString(path("plain"));
        return FinderColorLabel::setTags(probe, {QStringLiteral("probe")}) &&
               FinderColorLabel::setTags(probe, {});
    }

    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
    Window* ahead_ = nullptr;
    std::vector<RepositoryManager::Repository> savedRepositories_;
    Window* plain_ = nullptr;
};

TEST_F(MainWindowTest, TheToolbarFollowsTheCurrentTab) {
    const QString counts =
        QString::fromStdString(git("ahead", {"rev-list", "--left-right", "--count", "@{u}...HEAD"}))
            .trimmed();
    ASSERT_EQ(counts, "1\t2");
    // Every action has a handler here, as once every command exists (the rule of actions without one is
    // the test of every menu and toolbar action below).
    const auto handleEveryAction = [this] {
        manager_->tabCommands().actions.everyAction = [](RepositoryTabHost&, Action, bool) {};
    };
    handleEveryAction();

    // One toolbar for the window, serving the current tab.
    host_->setSelectedWindow(*ahead_);
    ahead_->perform(Action::refresh);
    settle();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ahead_->upstreamCounts() == UpstreamCounts{1, 2}; }));
    ASSERT_TRUE(window().toolbarManager());
    ToolbarManager& toolbar = *window().toolbarManager();
    EXPECT_EQ(ahead_->toolbarManager(), &toolbar);
    EXPECT_EQ(plain_->toolbarManager(), &toolbar);
    EXPECT_EQ(toolbar.tarnWindowController(), ahead_);
    EXPECT_EQ(window().findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(window().shownToolBar(), toolbar.toolBar());
    EXPECT_EQ(window().windowTitle(), "ahead - Tarn");
    EXPECT_EQ(toolbar.itemLabel("quickLaunch"), "Quick Launch");
    EXPECT_EQ(toolbar.itemLabel("fetchPullPush"), "Fetch      Pull       Push");
    EXPECT_EQ(toolbar.itemLabel("stash"), "Stash");
    EXPECT_EQ(toolbar.itemLabel("branch"), "Branch");
    EXPECT_EQ(toolbar.itemLabel("openIn"), "Open in");
    EXPECT_EQ(toolbar.itemLabel("workspaces"), "Workspaces");
    EXPECT_EQ(toolbar.itemLabel("feedback"), "Feedback");
    EXPECT_FALSE(toolbar.toolBar()->isMovable());
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 1), "1");
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 2), "2");

    // The other tab: the same toolbar, no badges without an upstream.
    host_->setSelectedWindow(*plain_);
    settle();
    EXPECT_EQ(toolbar.tarnWindowController(), plain_);
    EXPECT_EQ(window().windowTitle(), "plain - Tarn");
    EXPECT_FALSE(plain_->upstreamCounts());
    EXPECT_TRUE(toolbar.fetchPullPushControl()->badgeViews().empty());
    EXPECT_TRUE(toolbar.fetchPullPushControl()->isEnabled());
    EXPECT_TRUE(toolbar.stashDropdownButton()->isEnabled());

    // A tab that is not shown keeps its counts without touching the toolbar; shown again, it reads them
    // anew in a job (the walk to the upstream may be long; the tab comes forward with its last counts
    // meanwhile), and what it is told while shown appears at once.
    ahead_->setUpstreamCounts(UpstreamCounts{0, 5});
    EXPECT_TRUE(toolbar.fetchPullPushControl()->badgeViews().empty());
    host_->setSelectedWindow(*ahead_);
    EXPECT_EQ(ahead_->upstreamCounts(), (UpstreamCounts{0, 5}));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ahead_->upstreamCounts() == UpstreamCounts{1, 2}; }));
    settle();
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 1), "1");
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 2), "2");
    ahead_->setUpstreamCounts(UpstreamCounts{0, 5});
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 1), std::nullopt);
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 2), "5");
    ahead_->perform(Action::refresh);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ahead_->upstreamCounts() == UpstreamCounts{1, 2}; }));
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 1), "1");
    EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 2), "2");

    // The buttons act on the current tab.
    std::vector<std::pair<RepositoryTabHost*, Action>> acted;
    manager_->tabCommands().actions.everyAction = [&acted](RepositoryTabHost& tab, Action action, bool) {
        acted.emplace_back(&tab, action);
    };
    auto* stash = toolbar.stashDropdownButton();
    stash->click();
    host_->setSelectedWindow(*plain_);
    settle();
    stash->click();
    EXPECT_EQ(acted, (std::vector<std::pair<RepositoryTabHost*, Action>>{{ahead_, Action::saveStash},
                                                                         {plain_, Action::saveStash}}));
    handleEveryAction();

    // A repository manager tab: repository items disabled.
    manager_->openRepositoryManagerTab(*plain_);
    settle();
    Window* managerTab = manager_->repositoryManagerTab(*plain_);
    ASSERT_TRUE(managerTab);
    EXPECT_EQ(toolbar.tarnWindowController(), managerTab);
    EXPECT_EQ(window().windowTitle(), "Repository Manager - Tarn");
    EXPECT_FALSE(toolbar.fetchPullPushControl()->isEnabled());
    EXPECT_FALSE(toolbar.stashDropdownButton()->isEnabled());
    EXPECT_TRUE(toolbar.fetchPullPushControl()->badgeViews().empty());
    EXPECT_FALSE(managerTab->isActionEnabled(Action::showFetchSheet));
    EXPECT_FALSE(managerTab->isActionEnabled(Action::showRepositorySettingsSheet));
    EXPECT_TRUE(managerTab->isActionEnabled(Action::openRepository));
    EXPECT_TRUE(managerTab->isActionEnabled(Action::createNewBranch));
    EXPECT_TRUE(ahead_->isActionEnabled(Action::showFetchSheet));

    // The segments send fetch, pull and push; Alt alone makes them quick.
    std::vector<std::pair<Action, bool>> sent;
    manager_->tabCommands().actions.everyAction = [&sent](RepositoryTabHost&, Action action, bool quick) {
        sent.emplace_back(action, quick);
    };
    ahead_->pullPushButtonPressed(1, Qt::NoModifier);
    ahead_->pullPushButtonPressed(0, Qt::AltModifier);
    ahead_->pullPushButtonPressed(2, Qt::AltModifier | Qt::ShiftModifier);
    ahead_->pullPushButtonPressed(3, Qt::NoModifier);
    managerTab->pullPushButtonPressed(0, Qt::NoModifier);
    EXPECT_EQ(sent, (std::vector<std::pair<Action, bool>>{{Action::showPullSheet, false},
                                                          {Action::showFetchSheet, true},
                                                          {Action::showPushSheet, false}}));
    sent.clear();
    EXPECT_TRUE(ahead_->paste(QStringLiteral("diff --git a/x b/x\n")));
    EXPECT_TRUE(ahead_->paste(QStringLiteral("From 1234 Mon Sep 17 00:00:00 2001\n")));
    EXPECT_FALSE(ahead_->paste(QStringLiteral("Diff a")));
    EXPECT_FALSE(ahead_->paste(QStringLiteral(" diff a")));
    EXPECT_EQ(sent.size(), 2u);

    // Badge rules.
    struct Case {
        int64_t behind, ahead;
        bool hidden;
        std::optional<QString> pull, push;
    };
    for (const Case& c :
         {Case{3, 0, false, "3", std::nullopt}, Case{0, 2, false, std::nullopt, "2"},
          Case{-1, 5, false, std::nullopt, std::nullopt}, Case{4, 4, true, std::nullopt, std::nullopt}}) {
        toolbar.updatePullPushBadges(c.behind, c.ahead, c.hidden);
        EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 1), c.pull) << c.behind << " " << c.ahead;
        EXPECT_EQ(badgeText(*toolbar.fetchPullPushControl(), 2), c.push) << c.behind << " " << c.ahead;
    }

    // The workspaces item follows the window's workspace.
    manager_->saveWorkspace(*manager_->tabWorkspaceId(*ahead_));
    settle();
    EXPECT_EQ(toolbar.itemLabel("workspaces"), "Untitled");
}

TEST_F(MainWindowTest, TheFeedbackActionOpensTheFeedbackSheetOnItsTab) {
    manager_->openRepositoryManagerTab(*plain_);
    settle();
    Window* managerTab = manager_->repositoryManagerTab(*plain_);
    ASSERT_TRUE(managerTab);
    // Feedback needs no repository.
    for (Window* tab : {ahead_, managerTab}) {
        ASSERT_TRUE(tab->isActionEnabled(Action::showFeedbackSheet));
        tab->perform(Action::showFeedbackSheet);
        auto* sheet = dynamic_cast<FeedbackWindowController*>(tab->visibleSheetController());
        ASSERT_NE(sheet, nullptr);
        sheet->cancel();
        EXPECT_EQ(tab->visibleSheetController(), nullptr);
    }
    ShowFeedbackSheetCommand::shared().incompletedSession.reset();
}

TEST_F(MainWindowTest, TheSshKeysActionOpensTheKeysWindowOnAnyTab) {
    manager_->openRepositoryManagerTab(*plain_);
    settle();
    Window* managerTab = manager_->repositoryManagerTab(*plain_);
    ASSERT_TRUE(managerTab);
    for (Window* tab : {ahead_, managerTab}) {
        ASSERT_TRUE(tab->isActionEnabled(Action::showConfigureSshKeysSheet));
        tab->perform(Action::showConfigureSshKeysSheet);
        auto* sheet = dynamic_cast<ConfigureSshKeysController*>(tab->visibleSheetController());
        ASSERT_NE(sheet, nullptr);
        sheet->cancel();
        EXPECT_EQ(tab->visibleSheetController(), nullptr);
    }
}

// The tab's filter toggle is a command of the layer above the tab: it runs once the application has
// installed it, and not at all before.
TEST_F(MainWindowTest, TheReferenceFilterActionRunsTheInstalledFilterToggle) {
    const std::shared_ptr<RepositoryController>& controller = ahead_->tabRepositoryController();
    ASSERT_TRUE(controller);
    const auto idle = [&] {
        return controller->repositoryData() && controller->worktreeConfig() &&
               !controller->jobQueue()->hasRunningJobs();
    };
    ASSERT_TRUE(tarn::test::waitUntil(idle));
    ASSERT_TRUE(controller->worktreeConfig()->filterReferences().isEmpty());

    ahead_->perform(Action::toggleReferenceFilter);
    EXPECT_EQ(controller->worktreeConfig()->filterReferences(), QStringList({"HEAD"}));
    ASSERT_TRUE(tarn::test::waitUntil(idle));

    manager_->tabCommands().tab = TabCommandHooks{};
    ahead_->perform(Action::toggleReferenceFilter);
    EXPECT_EQ(controller->worktreeConfig()->filterReferences(), QStringList({"HEAD"}));

    installTabCommandHooks(manager_->tabCommands());
    ahead_->perform(Action::toggleReferenceFilter);
    EXPECT_TRUE(controller->worktreeConfig()->filterReferences().isEmpty());
    ASSERT_TRUE(tarn::test::waitUntil(idle));
}

TEST_F(MainWindowTest, TabMenusColoursAndRenaming) {
    std::unique_ptr<QMenu> menu(ahead_->tabContextMenu(nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(texts(*menu),
              (QStringList{"Close Tab", "Close Other Tabs", "Move Tab to New Window", "-", "Open in Terminal",
                           "Show in File Manager", "-", "Move to Workspace", "-", "Rename…", ""}));
    EXPECT_TRUE(item(*menu, "Close Other Tabs")->isEnabled());
    QMenu* workspaces = item(*menu, "Move to Workspace")->menu();
    ASSERT_TRUE(workspaces);
    EXPECT_EQ(texts(*workspaces), (QStringList{"Home", "Work", "Untitled (2 tabs)"}));
    EXPECT_TRUE(item(*workspaces, "Untitled (2 tabs)")->isChecked());
    EXPECT_FALSE(item(*workspaces, "Home")->isChecked());

    // Colours: the red swatch, then again to remove it; a click between swatches does nothing.
    if (xattrsWork()) {
        auto* paletteItem = qobject_cast<QWidgetAction*>(menu->actions().back());
        ASSERT_TRUE(paletteItem);
        auto* palette = static_cast<TabColorPaletteView*>(paletteItem->defaultWidget());
        const auto click = [palette](QPoint point) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point),
                                QPointF(palette->mapToGlobal(point)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(palette, &release);
        };
        const QString folder = ahead_->gitModule()->path();
        click(TabColorPaletteView::swatchRect(0).center());
        EXPECT_EQ(tabColorOfFolder(folder), TabColor::red);
        EXPECT_EQ(palette->selectedColor(), TabColor::red);
        EXPECT_EQ(host_->tabAccessoryView(*ahead_)->color(), tabColorDrawingColor(TabColor::red));
        click(QPoint(TabColorPaletteView::swatchRect(1).left() - 1, 16));
        EXPECT_EQ(tabColorOfFolder(folder), TabColor::red);
        click(TabColorPaletteView::swatchRect(0).center());
        EXPECT_EQ(tabColorOfFolder(folder), TabColor::none);
        EXPECT_FALSE(host_->tabAccessoryView(*ahead_)->color());
    }

    // Renaming through the alert (the name goes to the repository list's entry); an empty name changes
    // nothing.
    RepositoryManager::shared().addRepositories({ahead_->gitModule()->path()}, false);
    ahead_->showRenameTabAlert();
    settle();
    auto* sheet = dynamic_cast<AlertSheetController*>(ahead_->visibleSheetController());
    ASSERT_TRUE(sheet);
    auto* field = sheet->window()->findChild<QLineEdit*>("RenameRepositoryField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "ahead");
    field->setText("Alpha");
    sheet->chooseButton(0);
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"Alpha", "plain"}));
    ahead_->renameRepository(QString());
    EXPECT_EQ(tabTitles(), (QStringList{"Alpha", "plain"}));
    ahead_->renameRepository("ahead");
    EXPECT_EQ(tabTitles(), (QStringList{"ahead", "plain"}));

    // Closing the other tabs leaves this one; with one tab the moving items are disabled.
    item(*menu, "Close Other Tabs")->trigger();
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"ahead"}));
    menu.reset(ahead_->tabContextMenu(nullptr));
    EXPECT_FALSE(item(*menu, "Close Other Tabs")->isEnabled());
    EXPECT_FALSE(item(*menu, "Move Tab to New Window")->isEnabled());

    // A repository manager tab has no menu.
    manager_->openRepositoryManagerTab(*ahead_);
    settle();
    EXPECT_EQ(manager_->repositoryManagerTab(*ahead_)->tabContextMenu(nullptr), nullptr);
}

TEST_F(MainWindowTest, AColourPickedInTheBrowserShowsNoMarkWhileTheStatusIsNotUpdated) {
    if (!xattrsWork())
        GTEST_SKIP() << "extended attributes are not supported here";
    const std::shared_ptr<RepositoryController>& controller = ahead_->tabRepositoryController();
    ASSERT_TRUE(controller);
    controller->settingsDefaults().set(Settings::disableAutomaticStatusUpdate, true);
    write_file("ahead/new.txt", "new\n");
    controller->refresh(Subdomain::all);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ahead_->isWorkingDirectoryDirty(); }));

    manager_->openRepositoryManagerTab(*ahead_);
    settle();
    RepositoryManagerSidebarController* sidebar = nullptr;
    for (QWidget* child : window().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<RepositoryManagerSidebarController*>(child))
            sidebar = found;
    ASSERT_TRUE(sidebar);
    const QString folder = ahead_->gitModule()->path();
    RepositoryManager::shared().addRepositories({folder}, false);
    sidebar->load();
    ASSERT_TRUE(sidebar->selectRepository(folder));
    QMenu menu;
    sidebar->buildMenu(menu, sidebar->selectedItems());
    auto* palette = static_cast<TabColorPaletteView*>(
        qobject_cast<QWidgetAction*>(menu.actions().back())->defaultWidget());
    palette->onSelect(TabColor::green);

    const ColorLabelView* label = host_->tabAccessoryView(*ahead_);
    EXPECT_EQ(label->color(), tabColorDrawingColor(TabColor::green));
    EXPECT_FALSE(label->isDirty());
    controller->settingsDefaults().set(Settings::disableAutomaticStatusUpdate, false);
}

TEST_F(MainWindowTest, TheTabListShowsAndReordersTheTabs) {
    host_->setSelectedWindow(*ahead_);
    window().resize(1100, 640);
    settle();
    auto* list = dynamic_cast<TabListSidebarController*>(ahead_->tabListSidebar());
    ASSERT_TRUE(list);
    list->reloadTabList();
    const auto rows = [list] {
        QStringList shown;
        for (int row = 0; list->nodeAtRow(row); ++row) {
            const TabListNode* node = list->nodeAtRow(row);
            shown.push_back(node->kind == TabListNode::Kind::workspace
                                ? "[" + node->name + "]"
                                : list->cellView(row)->titleLabel()->text());
        }
        return shown;
    };
    EXPECT_EQ(rows(), (QStringList{"[Untitled]", "ahead", "plain"}));

    // The pointer onto a row's title shows that row's close button; after a reload the row under the
    // pointer shows it again without a move.
    QWidget* plainTitle = list->cellView(2)->titleLabel();
    const QPoint onPlain = plainTitle->mapTo(&window(), plainTitle->rect().center());
    QCursor::setPos(window().mapToGlobal(onPlain));
    QTest::mouseMove(window().windowHandle(), onPlain);
    settle();
    EXPECT_TRUE(list->cellView(2)->hovered());
    EXPECT_FALSE(list->cellView(1)->hovered());
    list->reloadTabList();
    EXPECT_TRUE(list->cellView(2)->hovered());
    QTest::mouseMove(window().windowHandle(), QPoint(window().width() - 5, window().height() - 5));
    QCursor::setPos(window().mapToGlobal(QPoint(window().width() - 5, window().height() - 5)));
    settle();

    const QString screenshot = tarn::test::saveScreenshot(window(), QStringLiteral("main-window-two-tabs"));
    EXPECT_FALSE(screenshot.isEmpty());

    // A third tab opens beside the selected one.
    open("origin");
    settle();
    host_->setSelectedWindow(*ahead_);
    settle();
    EXPECT_EQ(rows(), (QStringList{"[Untitled]", "ahead", "origin", "plain"}));
    EXPECT_EQ(tabTitles(), (QStringList{"ahead", "origin", "plain"}));

    // Indexes taken before a rebuild of the list name no node afterwards (the nodes are gone).
    const QModelIndex staleHeader = list->index(0, 0);
    const QModelIndex staleTab = list->index(0, 0, staleHeader);
    ASSERT_TRUE(staleTab.isValid());
    list->reloadTabList();
    EXPECT_FALSE(list->parent(staleTab).isValid());
    EXPECT_EQ(list->flags(staleTab), Qt::NoItemFlags);
    EXPECT_EQ(list->rowCount(staleHeader), 0);
    EXPECT_FALSE(list->index(0, 0, staleHeader).isValid());
    EXPECT_EQ(std::unique_ptr<QMimeData>(list->mimeData({staleTab})), nullptr);

    const auto header = [list] { return list->index(0, 0); };
    const auto drag = [list, &header](int child) {
        return std::unique_ptr<QMimeData>(list->mimeData({list->index(child, 0, header())}));
    };

    // Dragging "ahead" into the gap between "origin" and "plain". The list shows the new order at once,
    // the tabs follow after the drop.
    std::unique_ptr<QMimeData> dragged = drag(0);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->data(TabListSidebarController::dragType), "1");
    EXPECT_TRUE(list->canDropMimeData(dragged.get(), Qt::MoveAction, 2, 0, header()));
    list->dropMimeData(dragged.get(), Qt::MoveAction, 2, 0, header());
    EXPECT_EQ(rows(), (QStringList{"[Untitled]", "origin", "ahead", "plain"}));
    EXPECT_EQ(tabTitles(), (QStringList{"ahead", "origin", "plain"}));
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"origin", "ahead", "plain"}));
    EXPECT_EQ(rows(), (QStringList{"[Untitled]", "origin", "ahead", "plain"}));
    EXPECT_EQ(host_->selectedWindow(*ahead_), ahead_);

    // Dropped onto the row of "origin": before it.
    dragged = drag(2);
    list->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, list->index(0, 0, header()));
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"plain", "origin", "ahead"}));
    EXPECT_EQ(rows(), (QStringList{"[Untitled]", "plain", "origin", "ahead"}));

    // Past the end.
    dragged = drag(0);
    list->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, header());
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"origin", "ahead", "plain"}));
    EXPECT_EQ(host_->selectedWindow(*ahead_), ahead_);

    // Refused: onto the header, at the top level, just below itself, a text that is no number, from
    // another list.
    dragged = drag(0);
    EXPECT_FALSE(list->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, header()));
    EXPECT_FALSE(list->canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    EXPECT_FALSE(list->moveRow(1, 1));
    QMimeData garbage;
    garbage.setData(TabListSidebarController::dragType, "1x");
    EXPECT_FALSE(list->acceptDrop(garbage, list->nodeAtRow(0), 2));
    EXPECT_FALSE(list->validateDrop(false, list->nodeAtRow(0), 2));
    settle();
    EXPECT_EQ(tabTitles(), (QStringList{"origin", "ahead", "plain"}));

    // A click selects the row's tab; the header does nothing.
    list->activateRow(1);
    EXPECT_EQ(host_->selectedWindow(*ahead_)->title(), "origin");
    list->activateRow(0);
    EXPECT_EQ(host_->selectedWindow(*ahead_)->title(), "origin");

    // Hiding the tab list gives the sidebar the first column again, in this tab once it is main again.
    ahead_->perform(Action::toggleTabSidebar);
    ahead_->windowDidBecomeMain();
    EXPECT_EQ(ahead_->splitView()->autosaveName(), "RepositoryController_SidebarSplitView");
    ahead_->perform(Action::toggleTabSidebar);
    ahead_->windowDidBecomeMain();
    EXPECT_EQ(ahead_->splitView()->autosaveName(), "RepositoryController_TabListSidebarSplitView");
}

TEST_F(MainWindowTest, TheToolbarMenusAreBuiltWhenTheyOpen) {
    host_->setSelectedWindow(*ahead_);
    settle();
    ToolbarManager& toolbar = *window().toolbarManager();

    // Workspaces: groups by the part before "/" (any case), the current one checked, then the commands.
    std::vector<Workspace> edited = manager_->workspaces();
    edited.push_back(Workspace::make(QStringLiteral("Team/Backend")));
    edited.push_back(Workspace::make(QStringLiteral("team/Web")));
    manager_->updateWorkspaces(edited, manager_->workspaces());
    settle();
    QMenu menu;
    toolbar.updateWorkspacesMenu(&menu);
    const QStringList shown = texts(menu);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.mid(1), (QStringList{"-", "Home", "Team", "Work", "Untitled (2 tabs)", "-",
                                         "Save as Workspace…", "Configure…"}));
    ASSERT_TRUE(item(menu, "Team")->menu());
    EXPECT_EQ(texts(*item(menu, "Team")->menu()), (QStringList{"Backend", "Web"}));
    EXPECT_TRUE(item(menu, "Untitled (2 tabs)")->isChecked());
    EXPECT_FALSE(item(menu, "Home")->isChecked());

    // Stashes: the first 15, each with its Alt alternate; a message beginning with WIP stays whole.
    QStringList messages{"WIP on main: 1234 work", "On main: Add x", "plain message"};
    for (int index = 3; index < 20; ++index)
        messages.push_back(QStringLiteral("On main: stash %1").arg(index));
    TarnWindowController::Stashes stashes;
    for (const QString& message : messages) {
        RevisionHeader header;
        header.message = message;
        stashes.push_back(
            std::make_shared<const StashRevision>(Sha(), OidHandle(), header, OidHandle(), Sha(),
                                                  StashRevision::reflogNameOf(uint32_t(stashes.size()))));
    }
    ahead_->setStashes(stashes);
    QMenu stashMenu;
    toolbar.updateStashMenu(&stashMenu);
    QStringList plain;
    int alternates = 0;
    for (const QAction* action : stashMenu.actions()) {
        if (AlternateMenuItems::isAlternate(action))
            ++alternates;
        else if (action->isVisible() && !action->isSeparator() && !qobject_cast<const QWidgetAction*>(action))
            plain.push_back(action->text());
    }
    ASSERT_EQ(plain.size(), 16);
    EXPECT_EQ(plain.mid(0, 3), (QStringList{"WIP on main: 1234 work", "Add x", "plain message"}));
    EXPECT_EQ(plain[14], "stash 14");
    EXPECT_EQ(plain.back(), "Save Snapshot…");
    EXPECT_EQ(alternates, 16);
    // Holding Alt in the open menu shows the alternates in place of their partners.
    const auto visibleTitles = [&stashMenu] {
        QStringList titles;
        for (const QAction* action : stashMenu.actions()) {
            if (action->isVisible() && !action->isSeparator() && !qobject_cast<const QWidgetAction*>(action))
                titles.push_back(action->text());
        }
        return titles;
    };
    EXPECT_EQ(visibleTitles().back(), "Save Snapshot…");
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&stashMenu, &altDown);
    EXPECT_EQ(visibleTitles().size(), 16);
    EXPECT_EQ(visibleTitles().back(), "Save Snapshot");
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&stashMenu, &altUp);
    EXPECT_EQ(visibleTitles().back(), "Save Snapshot…");

    // The keys that the open-in menu shows work on the window while the menu is closed.
    std::vector<Action> performed;
    for (Action action : {Action::openRepositoryInTerminal, Action::revealRepositoryInFinder})
        manager_->tabCommands().actions.set(
            action, [&performed, action](RepositoryTabHost&, bool) { performed.push_back(action); });
    QMenu openIn;
    toolbar.updateOpenInMenu(&openIn);
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    for (const char* title : {"Open in Terminal", "Open in File Manager"}) {
        ASSERT_TRUE(item(openIn, title)) << title;
        EXPECT_FALSE(item(openIn, title)->icon().isNull()) << title;
        QTest::keySequence(&window(), item(openIn, title)->shortcut());
    }
    EXPECT_EQ(performed,
              (std::vector<Action>{Action::openRepositoryInTerminal, Action::revealRepositoryInFinder}));

    // A tab without a repository leaves the stash and open-in menus alone.
    host_->setSelectedWindow(*plain_);
    manager_->openRepositoryManagerTab(*plain_);
    settle();
    QMenu untouched;
    untouched.addAction(QStringLiteral("kept"));
    toolbar.updateStashMenu(&untouched);
    EXPECT_EQ(texts(untouched), QStringList{"kept"});
    toolbar.updateOpenInMenu(&untouched);
    EXPECT_TRUE(untouched.actions().isEmpty());
}

} // namespace

namespace {

// Every item under menu (its submenus too) that sends an action of the current tab.
void collectTabItems(const QMenu& menu, std::vector<QAction*>& items) {
    for (QAction* action : menu.actions()) {
        if (action->menu())
            collectTabItems(*action->menu(), items);
        else if (tabActionOf(action) >= 0)
            items.push_back(action);
    }
}

} // namespace

// An action that nothing carries out is disabled wherever it is offered (main menu, toolbar, the
// toolbar's and the tab's menus), and installing its handler is what enables it.
TEST_F(MainWindowTest, EveryActionOfTheMenusAndTheToolbarIsEnabledOnlyWithAHandler) {
    host_->setSelectedWindow(*ahead_);
    settle();
    ToolbarManager& toolbar = *window().toolbarManager();
    AppDelegateMenu mainMenu(*manager_, {});
    QMenuBar bar;
    mainMenu.build(&bar);

    // The toolbar's controls and the actions they send.
    const std::vector<std::pair<QWidget*, Action>> controls{
        {toolbar.fetchPullPushControl()->segmentButton(0), Action::showFetchSheet},
        {toolbar.fetchPullPushControl()->segmentButton(1), Action::showPullSheet},
        {toolbar.fetchPullPushControl()->segmentButton(2), Action::showPushSheet},
        {toolbar.stashDropdownButton(), Action::saveStash},
        {toolbar.branchDropdownButton(), Action::createNewBranch},
        {toolbar.quickLaunchButton(), Action::showQuickOpenWindow},
        {toolbar.feedbackButton(), Action::showFeedbackSheet},
        {toolbar.statusView()->selectBranchButton(), Action::showQuickLaunchCheckout},
    };
    // Every item and control agrees with the tab, and the tab says enabled only with a handler.
    const auto checkEverything = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (Action action : allTabActions())
            EXPECT_TRUE(!ahead_->isActionEnabled(action) || ahead_->hasHandler(action)) << int(action);
        mainMenu.updateTabItems(&bar);
        window().toolbarManager()->tabDidChange(*ahead_);
        QMenu openIn;
        toolbar.updateOpenInMenu(&openIn);
        std::unique_ptr<QMenu> tabMenu(ahead_->tabContextMenu(nullptr));
        ASSERT_TRUE(tabMenu);
        std::vector<QAction*> items;
        for (QAction* top : bar.actions())
            collectTabItems(*top->menu(), items);
        collectTabItems(openIn, items);
        collectTabItems(*tabMenu, items);
        ASSERT_GE(items.size(), 20u);
        for (QAction* item : items)
            EXPECT_EQ(item->isEnabled(), ahead_->isActionEnabled(Action(tabActionOf(item))))
                << item->text().toStdString();
        for (const auto& [control, action] : controls)
            EXPECT_EQ(control->isEnabled(), ahead_->isActionEnabled(action)) << int(action);
    };
    checkEverything("as the application starts");

    // The items that used to do nothing: without a handler each is disabled; with one, enabled, and
    // choosing it reaches the handler on the current tab; without it again, disabled.
    const Action commandless[] = {
        Action::showFetchSheet,
        Action::showPullSheet,
        Action::showPushSheet,
        Action::saveStash,
        Action::createNewBranch,
        Action::showQuickOpenWindow,
        Action::showQuickLaunchCheckout,
        Action::showCreateTagSheet,
        Action::openRepositoryInTerminal,
        Action::showAddGitignoreSheet,
    };
    for (Action action : commandless) {
        SCOPED_TRACE(int(action));
        EXPECT_FALSE(ahead_->isActionEnabled(action));
        std::vector<RepositoryTabHost*> reached;
        manager_->tabCommands().actions.set(
            action, [&reached](RepositoryTabHost& tab, bool) { reached.push_back(&tab); });
        EXPECT_TRUE(ahead_->isActionEnabled(action));
        checkEverything("with its handler");
        ahead_->perform(action, {});
        EXPECT_EQ(reached, std::vector<RepositoryTabHost*>{ahead_});
        manager_->tabCommands().actions.set(action, {});
        EXPECT_FALSE(ahead_->isActionEnabled(action));
    }
    checkEverything("with the handlers gone");

    // What the tab does itself stays enabled: refresh, the find bar, the tab list, the keys window, the
    // commit details below the list, switching between the local changes and the commit list, the lost
    // commits, and the new-branch sheet, whose command the application installs.
    for (Action action :
         {Action::refresh, Action::performFindPanelAction, Action::toggleTabSidebar, Action::showCommitView,
          Action::showAllCommitsView, Action::toggleShowReflogInRevisionList,
          Action::showConfigureSshKeysSheet, Action::revealRepositoryInFinder,
          Action::toggleCommitDetailsPaneAction, Action::showCreateBranchSheet})
        EXPECT_TRUE(ahead_->isActionEnabled(action)) << int(action);

    // The end of a sheet enables the repository menu again, but not an item without a handler.
    setMainMenuItemsEnabled(&bar, false);
    setMainMenuItemsEnabled(&bar, true);
    std::vector<QAction*> repositoryItems;
    for (QAction* top : bar.actions()) {
        if (menuTag(top) == sheetBlockedMenuTag)
            collectTabItems(*top->menu(), repositoryItems);
    }
    ASSERT_FALSE(repositoryItems.empty());
    for (QAction* item : repositoryItems)
        EXPECT_EQ(item->isEnabled(), ahead_->isActionEnabled(Action(tabActionOf(item))))
            << item->text().toStdString();
}

// A window as a new user meets it, on a history with many lanes and labels: the commit list has the larger
// part of the tab, the sidebar shows its entries' counts, every toolbar item is as wide as its label, and
// pictures of the window and the toolbar are left in the build folder.
TEST_F(MainWindowTest, TheDefaultLayoutOnAHistoryWithManyLanes) {
    const std::string repo = init_repository("lanes");
    tarn::test::ManyLanesHistory history{
        [this, repo](const std::vector<std::string>& args) { git(repo, args); },
        [this, repo](const std::string& file, const std::string& message) {
            commit_file(repo, file, message + "\n", message);
        }};
    history.make(60, 8);
    write_file("lanes/changed.txt", "a local change\n");
    Window& lanes = open("lanes");
    host_->setSelectedWindow(lanes);
    window().resize(1280, 800);
    window().show();
    settle();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        return lanes.tabRepositoryController() && lanes.tabRepositoryController()->repositoryData() &&
               !lanes.jobQueue()->hasRunningJobs();
    }));
    settle();

    ThemedSplitView* content = nullptr;
    for (auto* split : lanes.view()->findChildren<ThemedSplitView*>()) {
        if (split->autosaveName() == "RepositoryController_ContentSplitView")
            content = split;
    }
    ASSERT_TRUE(content);
    const QList<int> parts = content->sizes();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_GE(parts[0], parts[1]) << "the list has at least half";

    ASSERT_TRUE(lanes.currentSidebar());
    EXPECT_GE(lanes.currentSidebar()->width(),
              lanes.currentSidebar()->fontMetrics().horizontalAdvance(QStringLiteral("Local Changes (1)")) +
                  24);

    // The toolbar's items side by side, none over another, each label within its item.
    ToolbarManager& toolbar = *window().toolbarManager();
    QRect previous;
    for (const QString& identifier : ToolbarManager::defaultItemIdentifiers()) {
        if (identifier == "space" || identifier == "flexibleSpace")
            continue;
        QWidget* item = toolbar.toolBar()->findChild<QWidget*>(identifier);
        ASSERT_TRUE(item) << identifier.toStdString();
        const QRect placed(item->mapTo(toolbar.toolBar(), QPoint(0, 0)), item->size());
        EXPECT_FALSE(placed.intersects(previous)) << identifier.toStdString();
        previous = placed;
        if (auto* label = item->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), item->width())
                << identifier.toStdString();
        }
    }

    tarn::test::saveScreenshot(window(), QStringLiteral("MainWindowManyLanes"));
    tarn::test::saveScreenshot(*toolbar.toolBar(), QStringLiteral("MainWindowToolbar"));
}
