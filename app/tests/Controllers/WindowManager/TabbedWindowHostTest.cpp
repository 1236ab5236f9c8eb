// The window manager with the windows on screen (offscreen platform): tabs open, close, move into a
// window of their own and back, windows merge, and a saved session brings the windows back.

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "GitFixture.h"
#include "Models/GitModule.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/WindowManager/DetachableTabBar.h"
#include "UI/WindowManager/Session.h"

namespace {

using Window = WindowManager::Window;
using Windows = std::vector<QStringList>;

class TabbedWindowHostTest : public tarn::test::GitFixture {
protected:
    // The frames below are narrower than a window whose tab list is collapsed (the declared default) can be.
    void SetUp() override {
        UserDefaults::standard().set(Settings::tabListSidebarCollapsed, false);
        GitFixture::SetUp();
        for (const char* name : {"a", "b", "c"})
            init_repository(name);
        sessionFile_ = QString::fromStdString(path("session.json"));
        start();
    }
    void TearDown() override {
        stop();
        GitFixture::TearDown();
        UserDefaults::standard().reset(Settings::tabListSidebarCollapsed);
    }
    void start() {
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ = std::make_unique<WindowManager>(*host_, sessionFile_, 3600);
    }
    void stop() {
        manager_.reset();
        host_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void settle() const {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString repo(const char* name) const { return QString::fromStdString(path(name)); }
    Window& open(const char* name) {
        auto opened = manager_->openRepository(repo(name));
        EXPECT_TRUE(opened.has_value()) << name;
        return **opened;
    }
    Window& tab(const char* name) const {
        for (Window* window : manager_->managedWindows()) {
            if (window->gitModule() &&
                QFileInfo(window->gitModule()->path()).fileName() == QLatin1String(name))
                return *window;
        }
        ADD_FAILURE() << "no tab " << name;
        return *manager_->managedWindows().front();
    }
    // What each window's tab bar shows, windows front to back.
    Windows windows() const {
        Windows shown;
        for (const TabbedMainWindow* window : host_->windows()) {
            QStringList titles;
            for (int index = 0; index < window->tabBar()->count(); ++index)
                titles.push_back(window->tabBar()->tabText(index));
            shown.push_back(titles);
        }
        return shown;
    }
    TabbedMainWindow& windowOf(const char* name) const { return *host_->windowOf(tab(name)); }

    QString sessionFile_;
    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
};

TEST_F(TabbedWindowHostTest, TabsOpenCloseAndMoveBetweenWindows) {
    open("a");
    open("b");
    open("c");
    settle();
    ASSERT_EQ(windows(), (Windows{{"a", "b", "c"}}));
    TabbedMainWindow& main = windowOf("a");
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "c - Tarn");
    EXPECT_EQ(main.centralWidget()->findChild<QStackedWidget*>()->currentWidget(), tab("c").view());
    // The default frame lies off every screen: the window opens on the primary one.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(main.geometry().topLeft()));
    const QString workspace = *manager_->tabWorkspaceId(tab("a"));

    // Out into a window of its own, which becomes the key window with a workspace of its own.
    host_->detachTab(tab("b"));
    settle();
    EXPECT_EQ(windows(), (Windows{{"b"}, {"a", "c"}}));
    EXPECT_TRUE(host_->isKeyWindow(tab("b")));
    EXPECT_EQ(tab("b").view()->window(), &windowOf("b"));
    EXPECT_EQ(manager_->tabWorkspaceId(tab("a")), workspace);
    const QString detachedWorkspace = *manager_->tabWorkspaceId(tab("b"));
    EXPECT_NE(detachedWorkspace, workspace);

    // And back, dropped between a and c: its window goes, and so does its workspace.
    windowOf("b").tabBar()->finishDrag(0, main.tabBar(), 1, QPoint());
    settle();
    EXPECT_EQ(windows(), (Windows{{"a", "b", "c"}}));
    EXPECT_EQ(host_->windows().size(), 1u);
    EXPECT_EQ(manager_->tabWorkspaceId(tab("b")), workspace);
    EXPECT_FALSE(workspaceIndex(detachedWorkspace, manager_->workspaces()));

    // Dropped away from every tab bar: a new window where it was dropped, moved in only as far as it must
    // to lie whole on the screen.
    main.tabBar()->finishDrag(2, nullptr, -1, QPoint(300, 200));
    settle();
    EXPECT_EQ(windows(), (Windows{{"c"}, {"a", "b"}}));
    const QRect screen = windowOf("c").screen()->availableGeometry();
    const QRect dropped = windowOf("c").frameGeometry();
    EXPECT_TRUE(screen.contains(dropped));
    EXPECT_TRUE(windowOf("c").geometry().left() == 260 || dropped.right() == screen.right());
    EXPECT_TRUE(windowOf("c").geometry().top() == 188 || dropped.bottom() == screen.bottom());

    // Merging brings every tab into one window.
    host_->mergeAllWindows(main);
    settle();
    EXPECT_EQ(windows(), (Windows{{"a", "b", "c"}}));
    EXPECT_EQ(manager_->tabWorkspaceId(tab("c")), workspace);

    // Reordered by the user in the bar.
    main.tabBar()->moveTab(2, 0);
    settle();
    EXPECT_EQ(manager_->tabOrderSignature(), (std::vector<const Window*>{&tab("c"), &tab("a"), &tab("b")}));

    // The tab's close button closes it as the user's close; reopening puts it back.
    emit main.tabBar()->tabCloseRequested(1);
    settle();
    EXPECT_EQ(windows(), (Windows{{"c", "b"}}));
    ASSERT_EQ(manager_->closedWindows().size(), 1u);
    EXPECT_EQ(manager_->closedWindows()[0].previousTabPath, repo("c"));
    manager_->restoreClosedTab();
    settle();
    EXPECT_EQ(windows(), (Windows{{"c", "a", "b"}}));
}

TEST_F(TabbedWindowHostTest, ClosingAWindowClosesItsTabsAndItReopensWhole) {
    open("a");
    open("b");
    host_->detachTab(tab("b"));
    open("c");
    settle();
    EXPECT_EQ(windows(), (Windows{{"b", "c"}, {"a"}}));
    windowOf("b").close();
    settle();
    EXPECT_EQ(windows(), (Windows{{"a"}}));
    EXPECT_EQ(manager_->closedWindows().size(), 2u);
    manager_->restoreClosedTab();
    settle();
    EXPECT_EQ(windows(), (Windows{{"b", "c"}, {"a"}}));
    EXPECT_TRUE(host_->isKeyWindow(tab("c")));
}

TEST_F(TabbedWindowHostTest, TheSessionBringsTheWindowsBack) {
    open("a");
    open("b");
    open("c");
    host_->detachTab(tab("c"));
    settle();
    host_->setFrame(tab("a"), QRectF(20, 30, 500, 400));
    host_->setFrame(tab("c"), QRectF(100, 120, 600, 450));
    host_->makeKeyAndOrderFront(tab("a"));
    manager_->saveSession();
    stop();
    EXPECT_TRUE(QFileInfo::exists(sessionFile_));

    // A repository that is gone is left out; the rest comes back as it was.
    std::filesystem::remove_all(path("b"));
    start();
    const auto session = Session::read(sessionFile_);
    ASSERT_TRUE(session);
    EXPECT_TRUE(manager_->restoreSession(*session));
    settle();
    EXPECT_EQ(windows(), (Windows{{"a"}, {"c"}}));
    EXPECT_EQ(windowOf("a").geometry(), QRect(20, 30, 500, 400));
    EXPECT_EQ(windowOf("c").geometry(), QRect(100, 120, 600, 450));
    EXPECT_TRUE(host_->isKeyWindow(tab("a")));
    EXPECT_NE(manager_->tabWorkspaceId(tab("a")), manager_->tabWorkspaceId(tab("c")));
}

// Windows of a restored session whose frames were saved at the screen's top-left corner and with no
// frame at all (the default frame, above and left of the origin) open with their title bars and borders on
// the screen, not only their contents, also when no window of the application was up to tell how large
// those are; a window saved inside the screen keeps its place.
TEST_F(TabbedWindowHostTest, RestoredWindowsLieWholeOnTheScreenTitleBarIncluded) {
    open("a");
    open("b");
    open("c");
    host_->detachTab(tab("b"));
    host_->detachTab(tab("c"));
    settle();
    manager_->saveSession();
    stop();
    auto session = Session::read(sessionFile_);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->windows.size(), 3u);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    session->windows[0].frame = QRectF(screen.topLeft(), QSizeF(500, 400));
    session->windows[1].frame = Session::defaultFrame();
    session->windows[2].frame = QRectF(screen.topLeft() + QPoint(40, 50), QSizeF(500, 400));

    start();
    ASSERT_TRUE(manager_->restoreSession(*session));
    ASSERT_EQ(host_->windows().size(), 3u);
    for (TabbedMainWindow* window : host_->windows()) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_NE(window->frameGeometry(), window->geometry()) << "the platform draws a frame";
        EXPECT_TRUE(tarn::test::waitUntil([&] { return screen.contains(window->frameGeometry()); }))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y();
    }
    const auto inside = std::find_if(host_->windows().begin(), host_->windows().end(), [&](auto* window) {
        return window->geometry().topLeft() == screen.topLeft() + QPoint(40, 50);
    });
    EXPECT_NE(inside, host_->windows().end()) << "the window inside the screen stays where it was";
}

} // namespace

// The plus button beside the tab bar opens the repository browser as a tab of the same window and
// workspace; a second press selects that tab instead of adding another.
TEST_F(TabbedWindowHostTest, ThePlusButtonOpensTheRepositoryBrowserOnceAsATab) {
    open("a");
    open("b");
    settle();
    TabbedMainWindow& main = windowOf("a");
    QToolButton* plus = nullptr;
    for (QToolButton* button : main.findChildren<QToolButton*>())
        if (button->accessibleName() == QStringLiteral("New Tab"))
            plus = button;
    ASSERT_TRUE(plus);
    const auto browserTabs = [&] {
        std::vector<Window*> found;
        for (TarnWindowController* shown : main.tabs())
            if (shown->showsRepositoryManager())
                found.push_back(shown);
        return found;
    };
    plus->click();
    settle();
    ASSERT_EQ(main.tabs().size(), 3u);
    ASSERT_EQ(browserTabs().size(), 1u);
    Window& browser = *browserTabs().front();
    EXPECT_EQ(main.currentTab(), &browser);
    EXPECT_EQ(manager_->tabWorkspaceId(browser), manager_->tabWorkspaceId(tab("a")));

    main.setCurrentTab(tab("a"));
    settle();
    plus->click();
    settle();
    EXPECT_EQ(main.tabs().size(), 3u);
    EXPECT_EQ(main.currentTab(), &browser);

    // A right click on the browser's tab offers the closing and moving items, without a repository's own.
    QTabBar& bar = *main.tabBar();
    const QPoint inBrowserTab = bar.tabRect(2).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inBrowserTab, bar.mapToGlobal(inBrowserTab));
    QCoreApplication::sendEvent(&bar, &rightClick);
    QMenu* menu = nullptr;
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* popup = qobject_cast<QMenu*>(shown); popup && popup->isVisible())
                menu = popup;
        return menu != nullptr;
    }));
    QStringList titles;
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            titles << item->text();
    EXPECT_EQ(titles, (QStringList{"Close Tab", "Close Other Tabs", "Move Tab to New Window"}));
    for (QAction* item : menu->actions())
        if (item->text() == QStringLiteral("Close Other Tabs"))
            item->trigger();
    menu->close();
    settle();
    EXPECT_EQ(main.tabs().size(), 1u);
    EXPECT_EQ(main.currentTab(), &browser);
}
