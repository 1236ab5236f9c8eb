// The window manager's rules against a host without a display: tabs, workspaces, their reconciliation
// after the user moved tabs, reopening closed tabs and windows, and the session.

#include <filesystem>
#include <tuple>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "FakeWindowHost.h"
#include "GitFixture.h"
#include "Models/GitModule.h"
#include "Platform/NotificationCenter.h"
#include "UI/NotificationNames.h"

namespace {

using tarn::test::FakeWindowHost;
using tarn::test::LogCapture;
using Window = WindowManager::Window;
using Groups = std::vector<QStringList>;

// Tab changes are saved this soon in the tests that look at it, and never in the others.
constexpr double saveDelay = 0.05;
constexpr double noSaveDelay = 3600;

QString nameOf(const Window* window) {
    return window->gitModule() ? QFileInfo(window->gitModule()->path()).fileName() : QStringLiteral("*");
}

class WindowManagerTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        for (const char* name : {"a", "b", "c", "d", "e"})
            init_repository(name);
        sessionFile_ = QString::fromStdString(path("session.json"));
        manager_ = std::make_unique<WindowManager>(host_, sessionFile_, noSaveDelay);
        workspaceChanges_ = NotificationCenter::defaultCenter().addObserver(
            NotificationName::workspaceDidChange(),
            [this](const Notification&) { ++workspaceDidChangeCount_; },
            NotificationCenter::Delivery::postingThread);
        manager_->setTabListObserver(this, [this](Window* window) {
            if (!window)
                ++tabListReloads_;
        });
    }
    void TearDown() override {
        manager_.reset();
        GitFixture::TearDown();
    }

    QString repo(const char* name) const { return QString::fromStdString(path(name)); }
    Window& open(const char* name, const GitModule* after = nullptr) {
        auto opened = manager_->openRepository(repo(name), after);
        EXPECT_TRUE(opened.has_value()) << name;
        return **opened;
    }
    Window& tab(const char* name) const {
        for (Window* window : manager_->managedWindows()) {
            if (nameOf(window) == QLatin1String(name))
                return *window;
        }
        ADD_FAILURE() << "no tab " << name;
        return *manager_->managedWindows().front();
    }
    // The tabs of every window, windows in the manager's order.
    Groups groups() const {
        Groups names;
        for (const auto& group : manager_->allTabGroups()) {
            QStringList tabs;
            for (const Window* window : group)
                tabs.push_back(nameOf(window));
            names.push_back(tabs);
        }
        return names;
    }
    QString keyTab() const {
        for (Window* window : manager_->managedWindows()) {
            if (host_.isKeyWindow(*window))
                return nameOf(window);
        }
        return QString();
    }
    // Runs the work the manager put off to a later turn.
    void settle() const {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    std::optional<Workspace> named(const char* name) const {
        for (const Workspace& workspace : manager_->workspaces()) {
            if (workspace.name == QLatin1String(name))
                return workspace;
        }
        return std::nullopt;
    }
    QString workspaceOf(const char* name) const {
        return manager_->tabWorkspaceId(tab(name)).value_or(QString());
    }
    QStringList tabNames(const Workspace& workspace) const {
        QStringList names;
        for (const QString& tabPath : workspace.tabs)
            names.push_back(QFileInfo(tabPath).fileName());
        return names;
    }
    Window& window(const std::vector<const char*>& names) {
        Window& first = open(names.front());
        for (size_t index = 1; index < names.size(); ++index)
            open(names[index]);
        settle();
        return first;
    }

    FakeWindowHost host_;
    QString sessionFile_;
    std::unique_ptr<WindowManager> manager_;
    ObserverToken workspaceChanges_;
    int workspaceDidChangeCount_ = 0;
    int tabListReloads_ = 0;
};

TEST_F(WindowManagerTest, OpeningARepositoryFindsItsTabOrAddsOne) {
    LogCapture log;
    Window& a = open("a");
    EXPECT_EQ(groups(), (Groups{{"a"}}));
    EXPECT_EQ(host_.frame(a), QRectF(-512, -384, 1024, 768));
    const QString workspaceId = workspaceOf("a");
    EXPECT_FALSE(manager_->workspace(&a)->isNamed());

    open("b");
    EXPECT_EQ(groups(), (Groups{{"a", "b"}}));
    EXPECT_EQ(keyTab(), "b");
    EXPECT_EQ(workspaceOf("b"), workspaceId);

    // Already open: selected, nothing added, the after module is of no matter then.
    EXPECT_EQ(&open("a", tab("b").gitModule().get()), &a);
    std::filesystem::create_directories(path("a/sub"));
    EXPECT_EQ(&open("a/sub"), &a);
    EXPECT_EQ(groups(), (Groups{{"a", "b"}}));
    EXPECT_EQ(keyTab(), "a");

    open("c", a.gitModule().get());
    EXPECT_EQ(groups(), (Groups{{"a", "c", "b"}}));

    const auto missing = manager_->openRepository(repo("nothing"));
    EXPECT_FALSE(missing.has_value());
    EXPECT_EQ(groups(), (Groups{{"a", "c", "b"}}));
    EXPECT_EQ(log.linesContaining("[bt]").size(), 1u);
}

TEST_F(WindowManagerTest, RepositoryManagerTabsAreReused) {
    Window& first = manager_->newWindow();
    EXPECT_EQ(groups(), (Groups{{"*"}}));
    EXPECT_EQ(&open("a"), &first);

    manager_->openRepositoryManagerTab(first);
    manager_->openRepositoryManagerTab(first);
    EXPECT_EQ(groups(), (Groups{{"a", "*"}}));
    EXPECT_EQ(keyTab(), "*");

    // A second one in the same window is closed when a repository takes the first.
    Window* managerTab = manager_->repositoryManagerTab(first);
    Window& extra = manager_->createWindowController();
    host_.addTabbedWindow(*managerTab, extra, WindowHost::Ordering::above);
    extra.showRepositoryManager();
    EXPECT_EQ(groups(), (Groups{{"a", "*", "*"}}));
    EXPECT_EQ(&open("b"), managerTab);
    EXPECT_EQ(groups(), (Groups{{"a", "b"}}));
    EXPECT_TRUE(manager_->closedWindows().empty());
}

TEST_F(WindowManagerTest, WhatTheTabsReadOfTheManager) {
    Window& a = open("a");
    manager_->openRepositoryManagerTab(a);
    Window& managerTab = *manager_->repositoryManagerTab(a);
    manager_->newWindow();
    Window& b = open("b");
    ASSERT_EQ(groups(), (Groups{{"a", "*"}, {"b"}}));

    // Every managed tab in the order the manager took them; the repository manager shows none.
    QStringList shown;
    for (const auto& module : manager_->tabRepositories())
        shown.push_back(module ? QFileInfo(module->path()).fileName() : QStringLiteral("*"));
    EXPECT_EQ(shown, (QStringList{"a", "*", "b"}));
    EXPECT_EQ(manager_->tabRepositoryControllers(),
              (std::vector{a.repositoryContext(), b.repositoryContext()}));

    // A workspace's tabs are counted in the window that shows it; a workspace that no window shows has
    // none to count.
    const QString first = workspaceOf("a");
    const QString second = workspaceOf("b");
    const QString home = named("Home")->id;
    const std::vector<std::tuple<QString, bool, std::optional<qsizetype>>> counts{
        {first, false, 2},           {first, true, 1}, {second, false, 1}, {second, true, 1},
        {home, false, std::nullopt},
    };
    for (const auto& [id, onlyRepositories, expected] : counts)
        EXPECT_EQ(manager_->workspaceTabCount(id, onlyRepositories), expected) << onlyRepositories;

    // The tab answers for its repository's controller whether it is selected and visible in its window.
    host_.setSelectedWindow(a);
    EXPECT_TRUE(a.isSelectedTab());
    EXPECT_TRUE(a.isTabVisible());
    EXPECT_FALSE(managerTab.isSelectedTab());
    EXPECT_FALSE(managerTab.isTabVisible());
    host_.setSelectedWindow(managerTab);
    EXPECT_FALSE(a.isSelectedTab());
    EXPECT_TRUE(managerTab.isSelectedTab());
    TarnWindowController loose;
    EXPECT_FALSE(loose.isSelectedTab());
    EXPECT_FALSE(loose.isTabVisible());
}

TEST_F(WindowManagerTest, ChoosingAWorkspaceFromATab) {
    Window& first = window({"a", "b"});
    const QString home = named("Home")->id;
    const QString work = named("Work")->id;

    // In the tab's own window.
    first.selectWorkspace(home, false);
    EXPECT_EQ(groups(), (Groups{{"*"}}));
    Window& homeTab = *manager_->managedWindows().front();
    EXPECT_EQ(manager_->tabWorkspaceId(homeTab), home);

    // Not shown anywhere: a new window shows it.
    homeTab.selectWorkspace(work, true);
    ASSERT_EQ(groups().size(), 2u);
    Window* workTab = manager_->currentWindowController();
    ASSERT_NE(workTab, &homeTab);
    EXPECT_EQ(manager_->tabWorkspaceId(*workTab), work);

    // Shown by another window: that one comes forward and nothing else changes.
    workTab->selectWorkspace(home, true);
    EXPECT_EQ(groups().size(), 2u);
    EXPECT_EQ(manager_->currentWindowController(), &homeTab);
    EXPECT_EQ(manager_->tabWorkspaceId(*workTab), work);

    // An unknown workspace changes nothing.
    homeTab.selectWorkspace(QStringLiteral("unknown"), true);
    EXPECT_EQ(groups().size(), 2u);
    EXPECT_EQ(manager_->currentWindowController(), &homeTab);
}

TEST_F(WindowManagerTest, DeferredWorkRunsOncePerTurn) {
    Window& a = open("a");
    open("b");
    open("c");
    settle();
    EXPECT_EQ(tabListReloads_, 1);
    EXPECT_EQ(workspaceDidChangeCount_, 1);

    host_.reorder(tab("c"), 0);
    host_.reorder(tab("b"), 0);
    settle();
    EXPECT_EQ(groups(), (Groups{{"b", "c", "a"}}));
    EXPECT_EQ(tabListReloads_, 2);
    // An update that changes no order reloads nothing; nor did any workspace change.
    manager_->windowDidUpdate(a);
    settle();
    EXPECT_EQ(tabListReloads_, 2);
    EXPECT_EQ(workspaceDidChangeCount_, 1);
}

TEST_F(WindowManagerTest, ALinkedWorktreeWhoseFolderIsGoneClosesItsTab) {
    commit_file(path("a"), "f.txt", "f\n", "first");
    git(path("a"), {"worktree", "add", "--quiet", path("wt")});
    git(path("a"), {"worktree", "add", "--quiet", path("wt2")});
    Window& main = open("a");
    open("wt");
    const std::shared_ptr<const GitModule> worktree = tab("wt").gitModule();
    EXPECT_FALSE(WindowManager::isWorktreeMissing(*worktree));
    EXPECT_FALSE(manager_->closeTabsIfRepositoryMissing(*worktree));

    std::filesystem::remove_all(path("wt"));
    EXPECT_TRUE(manager_->closeTabsIfRepositoryMissing(*worktree));
    EXPECT_EQ(groups(), (Groups{{"a"}}));
    EXPECT_TRUE(host_.isKeyWindow(main));
    EXPECT_FALSE(manager_->closeTabsIfRepositoryMissing(*main.gitModule()));

    const auto second = manager_->openRepository(repo("wt2"));
    ASSERT_TRUE(second.has_value());
    std::filesystem::remove(path("a/.git/worktrees/wt2/commondir"));
    EXPECT_TRUE(WindowManager::isWorktreeMissing(*(*second)->gitModule()));
}

TEST_F(WindowManagerTest, ClosingATabRecordsIt) {
    window({"a", "b", "c"});
    const QString workspaceId = workspaceOf("a");
    host_.userClose(tab("b"));
    ASSERT_EQ(manager_->closedWindows().size(), 1u);
    const ClosedWindow& record = manager_->closedWindows()[0];
    EXPECT_EQ(record.path, repo("b"));
    EXPECT_EQ(record.previousTabPath, repo("a"));
    EXPECT_EQ(record.nextTabPath, repo("c"));
    EXPECT_EQ(record.allTabPaths, (QStringList{repo("a"), repo("b"), repo("c")}));
    EXPECT_EQ(record.workspaceId, workspaceId);

    // Closed by the program, without the user's close: no neighbours.
    host_.toggleFullScreen(tab("c"));
    host_.setFrame(tab("c"), QRectF(3, 4, 500, 400));
    host_.close(tab("c"));
    ASSERT_EQ(manager_->closedWindows().size(), 2u);
    const ClosedWindow& programmatic = manager_->closedWindows()[1];
    EXPECT_EQ(programmatic.previousTabPath, std::nullopt);
    EXPECT_EQ(programmatic.allTabPaths, std::nullopt);
    EXPECT_EQ(programmatic.workspaceId, workspaceId);
    EXPECT_TRUE(programmatic.isFullScreen);
    EXPECT_EQ(manager_->lastWindowFrame(), QRectF(3, 4, 500, 400));

    // The repository manager is not recorded, and leaves every table.
    manager_->openRepositoryManagerTab(tab("a"));
    Window* managerTab = manager_->repositoryManagerTab(tab("a"));
    host_.userClose(*managerTab);
    EXPECT_EQ(manager_->closedWindows().size(), 2u);
    EXPECT_EQ(groups(), (Groups{{"a"}}));

    host_.userClose(tab("a"));
    Window& next = manager_->newWindow();
    EXPECT_EQ(host_.frame(next), QRectF(3, 4, 500, 400));
    EXPECT_TRUE(host_.isFullScreen(next) == false);
}

TEST_F(WindowManagerTest, AReopenedTabGoesBackNextToItsNeighbour) {
    const struct {
        std::vector<const char*> movedAway;
        QStringList expected;
    } cases[] = {
        {{}, {"d", "a", "b", "c"}},
        {{"a"}, {"d", "b", "c"}},
        {{"a", "c"}, {"b", "d"}},
    };
    for (const auto& testCase : cases) {
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, noSaveDelay);
        window({"d", "a", "b", "c"});
        host_.userClose(tab("b"));
        // Moving a tab to another workspace closes it without a record.
        for (const char* name : testCase.movedAway)
            manager_->moveTab(tab(name), named("Home")->id);
        ASSERT_EQ(manager_->closedWindows().size(), 1u);
        manager_->restoreClosedTab();
        EXPECT_EQ(groups(), Groups{testCase.expected}) << testCase.movedAway.size();
        EXPECT_EQ(keyTab(), "b");
        EXPECT_TRUE(manager_->closedWindows().empty());
        for (Window* window : manager_->managedWindows())
            host_.close(*window);
    }
}

TEST_F(WindowManagerTest, AWindowWhoseTabsClosedTogetherReopensWhole) {
    Window& a = window({"a", "b", "c"});
    host_.setFrame(a, QRectF(40, 50, 900, 700));
    host_.toggleFullScreen(a);
    host_.setSelectedWindow(tab("b"));
    host_.userCloseWindow(a);
    settle();
    ASSERT_EQ(manager_->closedWindows().size(), 3u);
    ASSERT_TRUE(manager_->lastClosedWindowGroup());

    host_.fullScreenToggles = 0;
    manager_->restoreClosedTab();
    EXPECT_EQ(groups(), (Groups{{"a", "b", "c"}}));
    EXPECT_EQ(host_.frame(tab("a")), QRectF(40, 50, 900, 700));
    EXPECT_EQ(host_.fullScreenToggles, 1);
    EXPECT_EQ(keyTab(), "c");
    EXPECT_TRUE(manager_->closedWindows().empty());

    // Quitting right after the last window closed keeps that window in the session, its tabs in their
    // order and the tab it showed.
    host_.setSelectedWindow(tab("b"));
    host_.userCloseWindow(tab("a"));
    manager_->saveSession();
    const auto saved = Session::read(sessionFile_);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->windows.size(), 1u);
    EXPECT_EQ(saved->activeWindowIndex, 0);
    const auto shown = workspaceIndex(saved->windows[0].workspaceId, saved->workspaces);
    ASSERT_TRUE(shown);
    EXPECT_EQ(tabNames(saved->workspaces[*shown]), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(saved->workspaces[*shown].activeTabIndex, 1);
    EXPECT_TRUE(manager_->closedWindows().empty());
}

// A restored session reads the repository of the tab each window shows; a tab behind it reads its own when
// it comes to the front.
TEST_F(WindowManagerTest, ARestoredTabBehindReadsItsRepositoryWhenItComesToTheFront) {
    for (const char* name : {"a", "b"})
        commit_file(name, "f.txt", "f\n", "first");
    Session session;
    session.workspaces = {Workspace{"W1", std::nullopt, {repo("a"), repo("b")}, 0}};
    session.windows = {SessionWindow{QRectF(10, 10, 800, 600), false, "W1"}};
    session.activeWindowIndex = 0;
    ASSERT_TRUE(manager_->restoreSession(session));
    ASSERT_EQ(keyTab(), "a");
    const auto loaded = [this](const char* name) {
        return [this, name] {
            return tab(name).repositoryController() && tab(name).repositoryController()->repositoryData();
        };
    };
    EXPECT_TRUE(tarn::test::waitUntil(loaded("a")));
    EXPECT_FALSE(loaded("b")());
    host_.setSelectedWindow(tab("b"));
    EXPECT_TRUE(tarn::test::waitUntil(loaded("b")));
}

// Closing the last window quits: a window of one tab comes back at the next start as one of several does.
TEST_F(WindowManagerTest, QuittingByClosingTheLastWindowOfOneTabKeepsIt) {
    window({"a"});
    settle();
    host_.userCloseWindow(tab("a"));
    manager_->saveSession();
    const auto saved = Session::read(sessionFile_);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->windows.size(), 1u);
    const auto shown = workspaceIndex(saved->windows[0].workspaceId, saved->workspaces);
    ASSERT_TRUE(shown);
    EXPECT_EQ(tabNames(saved->workspaces[*shown]), (QStringList{"a"}));
}

TEST_F(WindowManagerTest, ReopeningWalksBackThroughTheClosingHistory) {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    manager_->setClock([&now] { return now; });
    window({"a"});
    manager_->newWindow();
    open("b");
    manager_->newWindow();
    open("c");
    manager_->newWindow();
    open("d");
    settle();
    host_.userClose(tab("a"));
    now = now.addSecs(10);
    host_.userClose(tab("b"));
    now = now.addSecs(10);
    host_.userClose(tab("c"));
    now = now.addMSecs(1999);
    host_.userClose(tab("d"));
    // Within 2 seconds but no whole window: only the last tab comes back.
    EXPECT_FALSE(manager_->lastClosedWindowGroup());
    manager_->restoreClosedTab();
    EXPECT_EQ(groups(), (Groups{{"d"}}));
    ASSERT_EQ(manager_->closedWindows().size(), 3u);

    // Open already: the record goes and nothing else happens.
    open("c");
    manager_->restoreClosedTab();
    EXPECT_EQ(manager_->closedWindows().size(), 2u);
    EXPECT_EQ(groups(), (Groups{{"d", "c"}}));
    // Gone from disk: the record goes and nothing shows.
    std::filesystem::remove_all(path("b"));
    manager_->restoreClosedTab();
    EXPECT_EQ(manager_->closedWindows().size(), 1u);
    EXPECT_EQ(groups(), (Groups{{"d", "c"}}));
    // Ten seconds earlier: reopened on its own, as the window it was.
    manager_->restoreClosedTab();
    EXPECT_TRUE(manager_->closedWindows().empty());
    EXPECT_EQ(groups(), (Groups{{"d", "c"}, {"a"}}));
}

TEST_F(WindowManagerTest, ASingleTabWindowReopensInItsWorkspaceWhenFree) {
    for (const bool workspaceFree : {true, false}) {
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, noSaveDelay);
        Window& first = manager_->newWindow(QRectF(5, 5, 600, 400));
        const QString home = named("Home")->id;
        manager_->switchWorkspace(home, &first);
        open("a");
        settle();
        host_.userClose(tab("a"));
        settle();
        if (!workspaceFree) {
            manager_->removeTabPath(repo("a"), *workspaceIndex(home, manager_->workspaces()));
            manager_->switchWorkspace(home, &manager_->newWindow());
        }
        manager_->restoreClosedTab();
        EXPECT_EQ(host_.frame(tab("a")), QRectF(5, 5, 600, 400));
        EXPECT_EQ(workspaceOf("a") == home, workspaceFree);
        for (Window* window : manager_->managedWindows())
            host_.close(*window);
    }
}

TEST_F(WindowManagerTest, WorkspacesSortAsPeopleReadThem) {
    // A workspace without a name is made from a null pointer.
    const auto make = [](const char* name) {
        return Workspace::make(name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt);
    };
    const std::vector<Workspace> workspaces{make("Untitled 10"), make(nullptr), make("work"),
                                            make("Untitled 2"),  make("Home"),  make("home"),
                                            make("Zed/alpha")};
    QStringList order;
    for (const Workspace& workspace : sortedWorkspaces(workspaces))
        order.push_back(workspace.name.value_or("-"));
    EXPECT_EQ(order, (QStringList{"Home", "home", "Untitled 2", "Untitled 10", "work", "Zed/alpha", "-"}));
    EXPECT_EQ(make("Zed/alpha").displayName(), "alpha");
    EXPECT_EQ(make(nullptr).displayName(), "Untitled");

    Window& first = manager_->newWindow();
    const QString unnamed = *manager_->tabWorkspaceId(first);
    EXPECT_EQ(manager_->saveWorkspace(unnamed)->name, "Untitled");
    Window& second = manager_->newWindow();
    const QString unnamed2 = *manager_->tabWorkspaceId(second);
    EXPECT_EQ(manager_->saveWorkspace(unnamed2)->name, "Untitled 2");
    Window& third = manager_->newWindow();
    EXPECT_EQ(manager_->saveWorkspace(*manager_->tabWorkspaceId(third))->name, "Untitled 3");
    EXPECT_EQ(manager_->saveWorkspace(unnamed), std::nullopt);
    QStringList names;
    for (const Workspace& workspace : manager_->namedWorkspaces())
        names.push_back(*workspace.name);
    EXPECT_EQ(names, (QStringList{"Home", "Untitled", "Untitled 2", "Untitled 3", "Work"}));
    EXPECT_EQ(workspaceDidChangeCount_, 3);
}

TEST_F(WindowManagerTest, SwitchingAWindowToAnotherWorkspace) {
    Window& first = window({"a", "b"});
    const QString unnamed = workspaceOf("a");
    const QString home = named("Home")->id;
    const QString work = named("Work")->id;

    // Leaving an unnamed workspace deletes it and records its tabs; an empty one leaves a manager tab.
    manager_->switchWorkspace(home, &first);
    EXPECT_FALSE(workspaceIndex(unnamed, manager_->workspaces()));
    ASSERT_EQ(manager_->closedWindows().size(), 2u);
    EXPECT_EQ(manager_->closedWindows()[0].allTabPaths, (QStringList{repo("a"), repo("b")}));
    EXPECT_EQ(manager_->closedWindows()[0].workspaceId, std::nullopt);
    EXPECT_EQ(groups(), (Groups{{"*"}}));
    EXPECT_EQ(manager_->tabWorkspaceId(*manager_->managedWindows()[0]), home);

    open("c");
    open("d");
    host_.setSelectedWindow(tab("c"));
    manager_->switchWorkspace(work);
    EXPECT_EQ(tabNames(*named("Home")), (QStringList{"c", "d"}));
    EXPECT_EQ(groups(), (Groups{{"*"}}));
    manager_->switchWorkspace(home);
    EXPECT_EQ(groups(), (Groups{{"c", "d"}}));
    EXPECT_EQ(keyTab(), "c");
    EXPECT_EQ(manager_->closedWindows().size(), 2u);

    // Shown by another window: that one comes forward, nothing else changes.
    Window& other = manager_->newWindow();
    manager_->switchWorkspace(home, &other);
    EXPECT_EQ(keyTab(), "c");
    EXPECT_EQ(groups().size(), 2u);

    EXPECT_TRUE(QFileInfo::exists(sessionFile_));
}

TEST_F(WindowManagerTest, OpeningAWorkspaceSelectsWithinItsTabs) {
    manager_->newWindow();
    for (const auto& [active, expected] : {std::pair{9, "b"}, std::pair{-3, "a"}, std::pair{1, "b"}}) {
        Workspace target = Workspace::make("T");
        target.tabs = {repo("a"), repo("gone"), repo("b")};
        target.activeTabIndex = active;
        manager_->openWorkspace(target, manager_->tabWindows(*manager_->currentWindowController()));
        EXPECT_EQ(groups(), (Groups{{"a", "b"}}));
        EXPECT_EQ(keyTab(), expected) << active;
    }
    Workspace empty = Workspace::make("E");
    empty.tabs = {repo("gone")};
    manager_->openWorkspace(empty, manager_->tabWindows(*manager_->currentWindowController()));
    EXPECT_EQ(groups(), (Groups{{"*"}}));
}

TEST_F(WindowManagerTest, MovingTabsAndRepositoriesBetweenWorkspaces) {
    Window& first = window({"a", "b"});
    const QString home = named("Home")->id;
    const QString work = named("Work")->id;
    Window& second = manager_->newWindow();
    manager_->switchWorkspace(work, &second);
    open("c");
    settle();
    EXPECT_EQ(groups(), (Groups{{"a", "b"}, {"c"}}));

    // Into the window that shows the target.
    manager_->moveTab(tab("b"), work);
    EXPECT_EQ(groups(), (Groups{{"a"}, {"c", "b"}}));
    // The only tab of a window: the window goes, the target keeps the path.
    manager_->moveTab(first, home);
    EXPECT_EQ(groups(), (Groups{{"c", "b"}}));
    EXPECT_EQ(tabNames(*named("Home")), QStringList{"a"});
    EXPECT_TRUE(manager_->closedWindows().empty());

    // Already listed first by the target: nothing changes and nothing is written.
    QFile::remove(sessionFile_);
    manager_->moveRepository(repo("a"), home);
    EXPECT_FALSE(QFileInfo::exists(sessionFile_));
    // Not open, listed elsewhere: added to the target and taken from the others.
    manager_->updateWorkspaces({*named("Home"), *named("Work"), Workspace{"X", QString("X"), {}, 0}},
                               {*named("Home"), *named("Work")});
    manager_->moveRepository(repo("a"), "X");
    EXPECT_EQ(tabNames(*named("X")), QStringList{"a"});
    EXPECT_TRUE(named("Home")->tabs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(sessionFile_));
    // Open: its tab moves.
    manager_->moveRepository(repo("b"), home);
    EXPECT_EQ(groups(), (Groups{{"c"}}));
    EXPECT_EQ(tabNames(*named("Home")), QStringList{"b"});

    // Added to a shown workspace: it opens there, when it can be opened.
    const size_t workIndex = *workspaceIndex(work, manager_->workspaces());
    EXPECT_TRUE(manager_->addRepository(repo("d"), workIndex));
    EXPECT_EQ(groups(), (Groups{{"c", "d"}}));
    EXPECT_FALSE(manager_->addRepository(repo("gone"), workIndex));
    EXPECT_EQ(groups(), (Groups{{"c", "d"}}));
}

TEST_F(WindowManagerTest, RemovingATabPathKeepsTheSelectionSensible) {
    const struct {
        int64_t active;
        const char* removed;
        QStringList left;
        int64_t expected;
    } cases[] = {
        {2, "a", {"b", "c", "d"}, 1}, {1, "b", {"a", "c", "d"}, 1},      {3, "d", {"a", "b", "c"}, 2},
        {0, "a", {"b", "c", "d"}, 0}, {1, "x", {"a", "b", "c", "d"}, 1},
    };
    for (const auto& testCase : cases) {
        manager_->updateWorkspaces({Workspace{"W", QString("W"), {"a", "b", "c", "d"}, testCase.active}}, {});
        const size_t index = *workspaceIndex("W", manager_->workspaces());
        manager_->removeTabPath(testCase.removed, index);
        EXPECT_EQ(manager_->workspaces()[index].tabs, testCase.left);
        EXPECT_EQ(manager_->workspaces()[index].activeTabIndex, testCase.expected) << testCase.removed;
        manager_->updateWorkspaces({}, {manager_->workspaces()[index]});
    }
    manager_->updateWorkspaces({Workspace{"W", QString("W"), {"a"}, 0}}, {});
    manager_->removeTabPath("a", *workspaceIndex("W", manager_->workspaces()));
    EXPECT_EQ(manager_->workspaces()[*workspaceIndex("W", manager_->workspaces())].activeTabIndex, 0);
}

TEST_F(WindowManagerTest, TheConfigureDialogRenamesAddsAndDeletes) {
    manager_->newWindow();
    Window& second = manager_->newWindow();
    manager_->switchWorkspace(named("Work")->id, &second);
    open("c");
    settle();
    const std::vector<Workspace> start = manager_->workspaces();
    std::vector<Workspace> edited = start;
    edited[0].name = QStringLiteral("House");
    std::erase_if(edited, [](const Workspace& workspace) { return workspace.name == "Work"; });
    edited.push_back(Workspace{"N", QString("New"), {}, 0});
    const int before = workspaceDidChangeCount_;
    manager_->updateWorkspaces(edited, start);
    QStringList names;
    for (const Workspace& workspace : manager_->workspaces())
        names.push_back(workspace.name.value_or("-"));
    EXPECT_EQ(names, (QStringList{"House", "New", "-"}));
    EXPECT_EQ(groups(), (Groups{{"*"}}));
    // The tabs of the deleted workspace's window close the usual way.
    ASSERT_EQ(manager_->closedWindows().size(), 1u);
    EXPECT_EQ(manager_->closedWindows()[0].path, repo("c"));
    EXPECT_EQ(workspaceDidChangeCount_, before + 1);
}

TEST_F(WindowManagerTest, AGroupThatSplitsKeepsItsWorkspaceInItsLargerPart) {
    window({"a", "b", "c"});
    const QString workspace = workspaceOf("a");
    const int before = workspaceDidChangeCount_;
    host_.dragOut(tab("c"));
    settle();
    EXPECT_EQ(workspaceOf("a"), workspace);
    EXPECT_EQ(workspaceOf("b"), workspace);
    EXPECT_NE(workspaceOf("c"), workspace);
    EXPECT_FALSE(manager_->workspace(&tab("c"))->isNamed());
    EXPECT_EQ(workspaceDidChangeCount_, before + 1);

    // Two parts of one tab each: the one in the background keeps it.
    host_.userClose(tab("c"));
    settle();
    host_.dragOut(tab("b"));
    settle();
    EXPECT_EQ(workspaceOf("a"), workspace);
    EXPECT_NE(workspaceOf("b"), workspace);
}

TEST_F(WindowManagerTest, MergedWindowsShowTheWorkspaceOfMostTabs) {
    const struct {
        std::vector<std::vector<const char*>> windows;
        const char* winner;
    } cases[] = {
        {{{"a", "b"}, {"c"}, {"d"}}, "a"},
        // A tie goes to the workspace of the left-most tab, the key window's first.
        {{{"a"}, {"b"}}, "b"},
    };
    for (const auto& testCase : cases) {
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, noSaveDelay);
        std::vector<QString> ids;
        for (const auto& names : testCase.windows) {
            manager_->newWindow();
            for (const char* name : names)
                open(name);
            settle();
            ids.push_back(workspaceOf(names.front()));
        }
        // The first window's workspace is a named one.
        manager_->saveWorkspace(ids.front());
        const QString winner = workspaceOf(testCase.winner);
        host_.mergeAllWindows();
        settle();
        EXPECT_EQ(groups().size(), 1u);
        for (Window* window : manager_->managedWindows())
            EXPECT_EQ(manager_->tabWorkspaceId(*window), winner);
        for (const QString& id : ids) {
            const auto index = workspaceIndex(id, manager_->workspaces());
            EXPECT_EQ(index.has_value(), id == winner || id == ids.front()) << id.toStdString();
        }
        for (Window* window : manager_->managedWindows())
            host_.close(*window);
    }
}

TEST_F(WindowManagerTest, ATabOfADeletedWorkspaceGetsItsWindowsWorkspace) {
    window({"a", "b"});
    const QString workspace = workspaceOf("a");
    manager_->setWorkspace(QStringLiteral("deleted"), tab("b"));
    manager_->reconcileWorkspaces();
    EXPECT_EQ(workspaceOf("b"), workspace);
}

TEST_F(WindowManagerTest, ANamedWorkspaceKeepsTheTabsOfAWindowThatClosesTabByTab) {
    Window& first = manager_->newWindow();
    manager_->switchWorkspace(named("Home")->id, &first);
    window({"a", "b", "c", "d"});
    host_.setSelectedWindow(tab("b"));
    for (const char* name : {"a", "c", "b", "d"})
        host_.userClose(tab(name));
    EXPECT_EQ(tabNames(*named("Home")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(named("Home")->activeTabIndex, 1);
    settle();

    Window& second = manager_->newWindow();
    manager_->switchWorkspace(named("Work")->id, &second);
    window({"a", "b"});
    host_.userClose(tab("a"));
    settle();
    EXPECT_TRUE(named("Work")->tabs.isEmpty());
}

TEST_F(WindowManagerTest, TheSessionNamesTheKeyWindow) {
    Window& first = window({"a", "b"});
    host_.setFrame(first, QRectF(1, 1, 600, 500));
    manager_->newWindow(QRectF(2, 2, 700, 600));
    open("c");
    manager_->newWindow(QRectF(3, 3, 300, 300));
    settle();
    host_.makeKeyAndOrderFront(tab("c"));
    Session session = manager_->makeSession();
    ASSERT_EQ(session.windows.size(), 2u);
    EXPECT_EQ(session.activeWindowIndex, 1);
    EXPECT_EQ(session.lastWindowFrame, QRectF(2, 2, 700, 600));
    // Home and Work, and the two shown unnamed ones; the manager-only window is not saved.
    EXPECT_EQ(session.workspaces.size(), 4u);

    host_.applicationActive = false;
    session = manager_->makeSession();
    EXPECT_EQ(session.activeWindowIndex, std::nullopt);
    EXPECT_EQ(session.lastWindowFrame, manager_->lastWindowFrame());
}

TEST_F(WindowManagerTest, RestoringOpensWhatStillExists) {
    manager_ = std::make_unique<WindowManager>(host_, sessionFile_, saveDelay);
    manager_->newWindow();
    open("e");
    settle();
    std::filesystem::remove_all(path("b"));
    Session session;
    session.workspaces = {Workspace{"W1", QString("One"), {repo("a"), repo("b"), repo("c")}, 2},
                          Workspace{"W2", std::nullopt, {repo("d")}, 0},
                          Workspace{"W3", QString("Three"), {}, 0},
                          Workspace{"W4", QString("Four"), {repo("a")}, 0}};
    session.windows = {SessionWindow{QRectF(10, 10, 800, 600), true, "W1"},
                       SessionWindow{QRectF(20, 20, 640, 480), false, "missing"},
                       SessionWindow{QRectF(30, 30, 500, 400), false, "W2"}};
    session.activeWindowIndex = 0;
    session.lastWindowFrame = QRectF(5, 5, 100, 100);
    host_.fullScreenToggles = 0;
    LogCapture log;
    EXPECT_TRUE(manager_->restoreSession(session));
    EXPECT_EQ(groups(), (Groups{{"a", "c"}, {"d"}}));
    EXPECT_EQ(keyTab(), "c");
    EXPECT_EQ(host_.fullScreenToggles, 1);
    EXPECT_TRUE(host_.isFullScreen(tab("c")));
    EXPECT_EQ(host_.frame(tab("d")), QRectF(30, 30, 500, 400));
    EXPECT_EQ(manager_->lastWindowFrame(), QRectF(5, 5, 100, 100));
    // The window that was open is gone without a record.
    EXPECT_TRUE(manager_->closedWindows().empty());
    EXPECT_EQ(log.linesContaining("Restore 3 windows with 3, 1 tabs out of 4 workspaces").size(), 1u);
    EXPECT_EQ(log.linesContaining("[bt]").size(), 1u);
    EXPECT_EQ(workspaceOf("a"), "W1");
    EXPECT_EQ(workspaceOf("d"), "W2");
    // Restoring writes nothing.
    settle();
    tarn::test::waitUntil([] { return false; }, std::chrono::milliseconds(int(saveDelay * 4000)));
    EXPECT_FALSE(QFileInfo::exists(sessionFile_));

    Session nothing = session;
    nothing.windows = {SessionWindow{QRectF(), false, "W3"}};
    EXPECT_FALSE(manager_->restoreSession(nothing));
}

TEST_F(WindowManagerTest, TabChangesAreSavedSoonAfter) {
    manager_ = std::make_unique<WindowManager>(host_, sessionFile_, saveDelay);
    window({"a", "b"});
    ASSERT_TRUE(tarn::test::waitUntil([this] { return QFileInfo::exists(sessionFile_); }));
    auto saved = Session::read(sessionFile_);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->windows.size(), 1u);
    const Workspace& workspace =
        saved->workspaces[*workspaceIndex(saved->windows[0].workspaceId, saved->workspaces)];
    EXPECT_EQ(tabNames(workspace), (QStringList{"a", "b"}));

    QFile::remove(sessionFile_);
    host_.userClose(tab("a"));
    ASSERT_TRUE(tarn::test::waitUntil([this] { return QFileInfo::exists(sessionFile_); }));
    saved = Session::read(sessionFile_);
    EXPECT_EQ(tabNames(saved->workspaces[*workspaceIndex(saved->windows[0].workspaceId, saved->workspaces)]),
              QStringList{"b"});

    // The session restores in a new run.
    auto otherHost = std::make_unique<FakeWindowHost>();
    WindowManager next(*otherHost, std::nullopt, saveDelay);
    EXPECT_TRUE(next.restoreSession(*saved));
    EXPECT_EQ(next.managedWindows().size(), 1u);
    EXPECT_EQ(nameOf(next.managedWindows()[0]), "b");
}

} // namespace
