// Opening and reloading a repository in the composed application, as a user meets them: a history with a
// commit whose object is lost lists what can be read and names that commit once, and a branch whose count
// against its upstream that commit would make wrong shows none; a folder whose .git file names no git
// directory is refused with the reason; a repository renamed or deleted while its tab is open is said to be
// gone, is read no more, and gets no folder back, also when a draft is typed afterwards; and a repository
// that a tab showed is in File ▸ Open Recent.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/ApplicationSheetCommands.h"
#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarCellState.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarItems.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class RepositoryOpeningTest : public tarn::test::ComposedApplicationTest {
protected:
    // The commits of the tab's commit list, top to bottom.
    static std::vector<std::string> listedCommits(Window& tab) {
        std::vector<std::string> ids;
        const auto& graph = controller(tab).revisionsDataSource()->visualGraph();
        for (int64_t row = 0; row < graph->rowCount(); ++row)
            ids.push_back(
                controller(tab).commitStore()->sha(graph->oidHandle(row)).hexString().toStdString());
        return ids;
    }
    // The titles of the sidebar's branches.
    static std::set<QString> sidebarBranches(Window& tab) {
        std::set<QString> titles;
        for (const SidebarItemPtr& item :
             controller(tab).sidebarController()->groupItem(SidebarGroup::branches)->children())
            titles.insert(item->title().trimmed());
        return titles;
    }
    // The item titled title of the window's main menu (or of a submenu), after the menus it is in were
    // opened as a user opens them; null when there is none.
    static QAction* menuItem(TabbedMainWindow& window, const QString& title) {
        std::function<QAction*(QMenu&)> find = [&](QMenu& menu) -> QAction* {
            emit menu.aboutToShow();
            for (QAction* item : menu.actions()) {
                if (item->text().remove(QLatin1Char('&')) == title)
                    return item;
                if (item->menu())
                    if (QAction* inner = find(*item->menu()))
                        return inner;
            }
            return nullptr;
        };
        for (QAction* top : window.menuBar()->actions())
            if (top->menu())
                if (QAction* item = find(*top->menu()))
                    return item;
        return nullptr;
    }
    static QString barText(Window& tab) {
        const NotificationBarController* bar = controller(tab).notificationBarController();
        return bar && bar->isShown() ? bar->notificationLabel->text() : QString();
    }
    static const ErrorWindowController* shownError(Window& tab) {
        return dynamic_cast<const ErrorWindowController*>(tab.sheetPresenter().currentSheet());
    }
};

} // namespace

// git's own log stops at a commit whose object is lost; the tab lists every commit above it, fills its
// sidebar, and says once in its notification bar which commit cannot be read, with no error window.
TEST_F(RepositoryOpeningTest, ACommitThatCannotBeReadEndsTheListThereAndIsNamedOnce) {
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "one");
    const std::string damaged = commit_file("repo", "a.txt", "2\n", "two");
    git(path("repo"), {"branch", "side"});
    const std::string three = commit_file("repo", "a.txt", "3\n", "three");
    const std::string four = commit_file("repo", "a.txt", "4\n", "four");
    git(path("repo"), {"checkout", "-q", "side"});
    const std::string side = commit_file("repo", "b.txt", "1\n", "side");
    git(path("repo"), {"checkout", "-q", "main"});
    fs::remove(path("repo/.git/objects/" + damaged.substr(0, 2) + "/" + damaged.substr(2)));
    const tarn::test::ProcessOutput log = git_result(path("repo"), {"log", "--format=%H", "main"});
    ASSERT_NE(log.exit_code, 0) << "git stops at the lost commit";
    EXPECT_EQ(log.out.substr(0, 40), four);

    const tarn::test::LogCapture captured;
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    EXPECT_EQ(sidebarBranches(tab), (std::set<QString>{QStringLiteral("main"), QStringLiteral("side")}));
    const std::vector<std::string> listed = listedCommits(tab);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              (std::set<std::string>{four, three, side}));
    EXPECT_EQ(listed.size(), 3u);
    const QList<int> selected = controller(tab).tableView()->selectedRowIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(listed[size_t(selected.front())], four) << "HEAD's row is selected";

    EXPECT_FALSE(tab.sheetPresenter().hasSheets()) << "no error window";
    ASSERT_TRUE(controller(tab).notificationBarController()->showingUnreadableCommits());
    const QString notice = barText(tab);
    EXPECT_EQ(notice.count(QString::fromStdString(damaged)), 1) << notice.toStdString();
    EXPECT_EQ(notice, NotificationBarController::unreadableCommitsNotice(
                          {*Sha::fromHexString(QString::fromStdString(damaged))}));
    EXPECT_FALSE(notice.contains(QStringLiteral("get_commit_parents"))) << "no trace of the library";

    // Reading again (the user's Refresh) names it no second time; Close puts the notice away.
    QAction* refresh = menuItem(mainWindow(tab), QStringLiteral("Refresh"));
    ASSERT_TRUE(refresh && refresh->isEnabled());
    refresh->trigger();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(barText(tab), notice);
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    controller(tab).notificationBarController()->button2Clicked();
    EXPECT_FALSE(controller(tab).notificationBarController()->showingUnreadableCommits());
    // The damage is in the log too, once, at error level.
    const std::vector<tarn::test::LogLine> logged =
        captured.linesContaining("the history stops at commits that cannot be read: " + damaged);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front().level, spdlog::level::err);
}

// A branch whose upstream's own commits include one whose object is lost cannot be counted against it: its
// row in the sidebar shows no counts (no badge, no tracked branch that it would seem level with), while the
// tab opens without an error window and the other branch keeps its count.
TEST_F(RepositoryOpeningTest, ABranchWhoseUpstreamCannotBeReadShowsNoCountsAndTheTabStillOpens) {
    const std::string repo = init_repository("repo");
    const std::string one = commit_file("repo", "a.txt", "1\n", "one");
    git(repo, {"config", "remote.origin.url", "."});
    git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
    git(repo, {"update-ref", "refs/remotes/origin/main", one});
    commit_file("repo", "a.txt", "2\n", "two");
    git(repo, {"checkout", "-q", "-b", "upstream-line", one});
    const std::string lost = commit_file("repo", "b.txt", "1\n", "lost");
    const std::string above = commit_file("repo", "b.txt", "2\n", "above");
    git(repo, {"update-ref", "refs/remotes/origin/feature", above});
    git(repo, {"checkout", "-q", "-b", "feature", one});
    git(repo, {"branch", "-q", "-D", "upstream-line"});
    git(repo, {"checkout", "-q", "main"});
    for (const char* branch : {"main", "feature"}) {
        git(repo, {"config", std::string("branch.") + branch + ".remote", "origin"});
        git(repo,
            {"config", std::string("branch.") + branch + ".merge", std::string("refs/heads/") + branch});
    }
    fs::remove(path("repo/.git/objects/" + lost.substr(0, 2) + "/" + lost.substr(2)));

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    EXPECT_FALSE(tab.sheetPresenter().hasSheets()) << "no error window";
    std::map<QString, SidebarCellState> rows;
    for (const SidebarItemPtr& item :
         controller(tab).sidebarController()->groupItem(SidebarGroup::branches)->children())
        rows.emplace(item->title().trimmed(), sidebarCellState(*item, nullptr));
    ASSERT_TRUE(rows.contains(QStringLiteral("main")) && rows.contains(QStringLiteral("feature")));
    EXPECT_EQ(rows.at(QStringLiteral("main")).badge, QString::fromUtf8("1\u2191"));
    const SidebarCellState& feature = rows.at(QStringLiteral("feature"));
    EXPECT_TRUE(feature.badge.isEmpty()) << feature.badge.toStdString();
    ASSERT_TRUE(feature.toolTip);
    EXPECT_FALSE(feature.toolTip->contains(QStringLiteral("Tracked branch")))
        << feature.toolTip->toStdString();
}

// Branches whose tips are broken: one names an object that is gone, one a commit that does not parse, one
// a commit whose object file no longer decodes, one file holds no object id. Each is either a row of the
// sidebar or named in the notification bar, and the tab opens with the rest.
TEST_F(RepositoryOpeningTest, BrokenBranchTipsAreShownOrNamed) {
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "one");
    write_file("repo/.git/refs/heads/gone", "0123456789012345678901234567890123456789\n");
    write_file("damaged-commit", "tree nonsense\nparent\n");
    const std::string damaged =
        git(path("repo"), {"hash-object", "-t", "commit", "--literally", "-w", path("damaged-commit")})
            .substr(0, 40);
    write_file("repo/.git/refs/heads/damaged", damaged + "\n");
    const std::string corrupt = git(path("repo"), {"commit-tree", "-m", "c", "HEAD^{tree}"}).substr(0, 40);
    const std::string objectFile = "repo/.git/objects/" + corrupt.substr(0, 2) + "/" + corrupt.substr(2);
    fs::permissions(path(objectFile), fs::perms::owner_write, fs::perm_options::add);
    write_file(objectFile, "not a deflate stream");
    write_file("repo/.git/refs/heads/corrupt", corrupt + "\n");
    write_file("repo/.git/refs/heads/empty", "");

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const std::set<QString> rows = sidebarBranches(tab);
    const QString notice = barText(tab);
    for (const char* name : {"gone", "damaged", "corrupt", "empty"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(name)) ||
                    notice.contains(QStringLiteral("refs/heads/") + QString::fromLatin1(name)))
            << name << " in " << notice.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("main")));
}

// File ▸ Open… on a folder whose .git file names a folder of the system, or itself, shows why it cannot be
// opened: no tab, no offer to make a repository there, nothing made where the file points.
TEST_F(RepositoryOpeningTest, AGitFileThatNamesNoGitDirectoryIsRefusedWithTheReason) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    fs::create_directories(path("broken"));
    struct Case {
        std::string content;
        std::string named;
    };
    for (const Case& c : {Case{"gitdir: /etc\n", "/etc"}, Case{"gitdir: .git\n", path("broken/.git")}}) {
        SCOPED_TRACE(c.content);
        write_file("broken/.git", c.content);
        const size_t tabs = manager_->managedWindows().size();
        const FolderChooser saved = folderChooser();
        folderChooser() = [&](const FolderChoice&) -> std::optional<QString> { return qpath("broken"); };
        QAction* openItem = menuItem(mainWindow(tab), QStringLiteral("Open…"));
        ASSERT_TRUE(openItem);
        openItem->trigger();
        folderChooser() = saved;
        TarnWindowController* current = manager_->currentWindowController();
        ASSERT_TRUE(current);
        const auto* error = shownError(*current);
        ASSERT_TRUE(error) << "an error, not the offer to make a repository";
        const QString text = error->error().description();
        EXPECT_TRUE(text.contains(QStringLiteral("names \"%1\", which is not a git directory")
                                      .arg(QString::fromStdString(c.named))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("contact Tarn support"))) << text.toStdString();
        current->sheetPresenter().currentSheet()->cancelAction();
        EXPECT_TRUE(waitUntil([&] { return !current->sheetPresenter().hasSheets(); }));
        EXPECT_EQ(manager_->managedWindows().size(), tabs);
        EXPECT_TRUE(fs::is_regular_file(path("broken/.git")));
        EXPECT_FALSE(fs::exists("/etc/tarn"));
    }
}

// A repository renamed or deleted while its tab shows it: the next reading (the file-system monitor's, or
// the user's Refresh) finds it gone and the tab says so, without an error window, without a job left
// loading, and without making its folder again, also when a draft is typed and kept afterwards.
TEST_F(RepositoryOpeningTest, ARepositoryMovedOrDeletedIsSaidToBeGoneAndNotMadeAgain) {
    struct Case {
        const char* name;
        bool rename;
        bool userRefresh;
    };
    for (const Case& c :
         {Case{"renamed, then Refresh", true, true}, Case{"deleted, then Refresh", false, true},
          Case{"deleted, seen by the file-system monitor", false, false}}) {
        SCOPED_TRACE(c.name);
        init_repository("repo");
        commit_file("repo", "a.txt", "a\n", "first");
        Window& tab = open("repo");
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        ASSERT_TRUE(fs::exists(path("repo/.git/tarn/config.toml")));
        if (c.rename)
            fs::rename(path("repo"), path("moved"));
        else
            fs::remove_all(path("repo"));
        if (c.userRefresh) {
            QAction* refresh = menuItem(mainWindow(tab), QStringLiteral("Refresh"));
            ASSERT_TRUE(refresh && refresh->isEnabled());
            refresh->trigger();
        }
        ASSERT_TRUE(
            waitUntil([&] { return controller(tab).notificationBarController()->showingRepositoryGone(); }));
        EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
        EXPECT_EQ(barText(tab), NotificationBarController::repositoryGoneNotice(qpath("repo")));
        RepositoryStatusView* status = mainWindow(tab).toolbarManager()->statusView();
        ASSERT_TRUE(status);
        status->updateContents();
        EXPECT_EQ(status->descriptionLabel()->text(), QStringLiteral("moved or deleted"));
        EXPECT_FALSE(tab.sheetPresenter().hasSheets()) << "no error window";

        // A draft typed in the local changes and kept as the list comes back goes nowhere on disk.
        QAction* commitView = menuItem(mainWindow(tab), QStringLiteral("Commit View"));
        ASSERT_TRUE(commitView && commitView->isEnabled());
        commitView->trigger();
        ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
        QTest::keyClicks(controller(tab).commitController()->messageTextView(), QStringLiteral("a draft"));
        QAction* allCommits = menuItem(mainWindow(tab), QStringLiteral("All Commits"));
        ASSERT_TRUE(allCommits && allCommits->isEnabled());
        allCommits->trigger();
        EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
        EXPECT_FALSE(fs::exists(path("repo"))) << "the folder is not made again";
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());

        host_->close(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fs::remove_all(path("moved"));
    }
}

// A repository shown in a tab is the first of File ▸ Open Recent, and choosing it there brings its tab back.
TEST_F(RepositoryOpeningTest, AShownRepositoryIsInOpenRecent) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    QAction* recent = menuItem(mainWindow(tab), QStringLiteral("Open Recent"));
    ASSERT_TRUE(recent && recent->menu());
    emit recent->menu()->aboutToShow();
    const QList<QAction*> entries = recent->menu()->actions();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.front()->text(), QStringLiteral("repo"));
    EXPECT_TRUE(entries.front()->isEnabled());
    const auto listed = RepositoryManager::shared().recentRepositories(8);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(QDir::cleanPath(listed.front().path), QDir::cleanPath(qpath("repo")));
    // The list's file holds it already: a crash now would not lose it.
    ASSERT_TRUE(RepositoryManager::shared().filePath());
    RepositoryManager stored(RepositoryManager::shared().filePath());
    stored.load();
    const auto kept = stored.recentRepositories(8);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(QDir::cleanPath(kept.front().path), QDir::cleanPath(qpath("repo")));
}

// File ▸ Open… on a repository of another user, which git refuses to work in ("dubious ownership"), shows
// git's reason and how to lift it, and opens no tab that would show a history git does not act on; once
// the user's settings list it as a safe directory, it opens.
TEST_F(RepositoryOpeningTest, ARepositoryOfAnotherOwnerIsRefusedUntilItIsASafeDirectory) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged test can give a folder to another user";
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    init_repository("theirs");
    commit_file("theirs", "a.txt", "a\n", "first");
    write_file("theirs/a.txt", "changed\n");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path("theirs")))
        ASSERT_EQ(::lchown(entry.path().c_str(), 4321, 4321), 0);
    ASSERT_EQ(::lchown(path("theirs").c_str(), 4321, 4321), 0);
    ASSERT_NE(git_result(path("theirs"), {"status"}).err.find("dubious ownership"), std::string::npos);

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const auto openTheirs = [&] {
        const FolderChooser saved = folderChooser();
        folderChooser() = [&](const FolderChoice&) -> std::optional<QString> { return qpath("theirs"); };
        QAction* openItem = menuItem(mainWindow(tab), QStringLiteral("Open…"));
        ASSERT_TRUE(openItem);
        openItem->trigger();
        folderChooser() = saved;
    };
    const size_t tabs = manager_->managedWindows().size();
    openTheirs();
    TarnWindowController* current = manager_->currentWindowController();
    ASSERT_TRUE(current);
    const auto* error = shownError(*current);
    ASSERT_TRUE(error) << "an error, not the offer to make a repository";
    const QString text = error->error().description();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\": it belongs to another user").arg(qpath("theirs"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("dubious ownership"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("safe.directory '%1'").arg(qpath("theirs"))))
        << text.toStdString();
    current->sheetPresenter().currentSheet()->cancelAction();
    EXPECT_TRUE(waitUntil([&] { return !current->sheetPresenter().hasSheets(); }));
    EXPECT_EQ(manager_->managedWindows().size(), tabs);

    git(path("repo"), {"config", "--global", "--add", "safe.directory", path("theirs")});
    openTheirs();
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs + 1; }));
    TarnWindowController* opened = manager_->currentWindowController();
    ASSERT_TRUE(opened && opened->tabRepositoryController());
    EXPECT_FALSE(shownError(*opened));
    EXPECT_EQ(QDir::cleanPath(opened->tabRepositoryController()->gitModule()->path()), qpath("theirs"));
}
