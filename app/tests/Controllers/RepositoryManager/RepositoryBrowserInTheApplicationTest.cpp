// The repository browser of the composed application, reached as a user reaches it: a repository chosen in
// its sidebar fills the details pane from git; Refresh shows again which folders hold a repository.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "UI/FileContent/FallbackView.h"

namespace {

using tarn::test::waitUntil;

class RepositoryBrowserInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Commits file in repository with its author and committer dates at date (ISO 8601).
    void commitAt(const std::string& repository, const std::string& file, const std::string& date,
                  const std::string& message) {
        write_file(repository + "/" + file, message + "\n");
        git(repository, {"add", "--", file});
        std::map<std::string, std::string> environment = git_environment();
        environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] = date;
        const tarn::test::ProcessOutput done = tarn::test::run_process(
            {"git", "commit", "--quiet", "-m", message}, path(repository), environment);
        EXPECT_EQ(done.exit_code, 0) << done.err;
    }
};

// A history that merged an unrelated one later (a second root, dated 2009) began with its oldest root (2005):
// the details pane gives that as the first commit.
TEST_F(RepositoryBrowserInTheApplicationTest, TheFirstCommitOfAHistoryWithTwoRootsIsTheOldest) {
    init_repository("repo");
    commitAt("repo", "a.txt", "2005-04-07T22:13:13Z", "Initial revision");
    git("repo", {"checkout", "--quiet", "--orphan", "subproject"});
    commitAt("repo", "b.txt", "2009-04-24T18:13:34Z", "Subproject's first commit");
    git("repo", {"checkout", "--quiet", "main"});
    std::map<std::string, std::string> environment = git_environment();
    environment["GIT_AUTHOR_DATE"] = environment["GIT_COMMITTER_DATE"] = "2010-01-01T00:00:00Z";
    ASSERT_EQ(tarn::test::run_process({"git", "merge", "--quiet", "--allow-unrelated-histories", "-m",
                                       "Bring in the subproject", "subproject"},
                                      path("repo"), environment)
                  .exit_code,
              0);
    // git lists the newer root first.
    ASSERT_EQ(git("repo", {"log", "--max-parents=0", "--format=%s", "HEAD"}),
              "Subproject's first commit\nInitial revision\n");

    Window& tab = open("repo");
    manager_->openRepositoryManagerTab(tab);
    TarnWindowController* browser = manager_->currentWindowController();
    ASSERT_TRUE(browser && browser->repositoryManagerController());
    RepositoryManagerSidebarController* sidebar = browser->repositoryManagerController()->sidebar();
    RepositoryDetailsController* pane = browser->repositoryManagerController()->repositoryDetailsController();
    ASSERT_TRUE(sidebar && pane);
    sidebar->reloadItems(false);
    QTreeWidgetItem* row = sidebar->rowOf(qpath("repo"));
    ASSERT_TRUE(row);
    sidebar->outlineView()->setCurrentItem(row);
    row->setSelected(true);
    ASSERT_TRUE(waitUntil([&] {
        return pane->nameField()->text() == "repo" && pane->firstCommitField()->text() != "--" &&
               pane->lastCommitField()->text() != "--";
    }));
    // Both are written as every other date of Tarn: medium date, short time, in the user's time zone.
    EXPECT_EQ(pane->firstCommitField()->text(),
              mediumDateShortTimeText(QDateTime::fromString("2005-04-07T22:13:13Z", Qt::ISODate)));
    EXPECT_EQ(pane->lastCommitField()->text(),
              mediumDateShortTimeText(QDateTime::fromString("2010-01-01T00:00:00Z", Qt::ISODate)));
    tarn::test::endRescans();
}

// A repository folder moved away outside Tarn shows its warning after Refresh, and loses it again after the
// next Refresh once it is back.
TEST_F(RepositoryBrowserInTheApplicationTest, RefreshShowsWhichRowsStillHoldARepository) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    init_repository("other");
    commit_file("other", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    manager_->openRepositoryManagerTab(tab);
    TarnWindowController* browser = manager_->currentWindowController();
    ASSERT_TRUE(browser && browser->repositoryManagerController());
    RepositoryManagerSidebarController* sidebar = browser->repositoryManagerController()->sidebar();
    ASSERT_TRUE(sidebar);
    tarn::test::endRescans();
    sidebar->reloadItems(false);
    ASSERT_TRUE(sidebar->rowOf(qpath("other")));
    const QImage warning = sidebar->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16).toImage();
    const auto warns = [&] {
        QTreeWidgetItem* row = sidebar->rowOf(qpath("other"));
        return row && row->icon(0).pixmap(16).toImage() == warning;
    };
    QAction* refresh = tarn::test::findItem(*host_->windowOf(*browser)->menuBar(), QStringLiteral("Refresh"));
    ASSERT_TRUE(refresh);
    const auto chooseRefresh = [&] {
        for (QAction* top : host_->windowOf(*browser)->menuBar()->actions())
            if (top->menu())
                emit top->menu()->aboutToShow();
        ASSERT_TRUE(refresh->isEnabled());
        refresh->trigger();
        tarn::test::endRescans();
    };
    tarn::test::endRescans();
    ASSERT_FALSE(warns());
    // The row whose folder goes is the selected one: its details pane says so once the check has found it.
    RepositoryDetailsController* details =
        browser->repositoryManagerController()->repositoryDetailsController();
    ASSERT_TRUE(details);
    sidebar->outlineView()->setCurrentItem(sidebar->rowOf(qpath("other")));
    ASSERT_TRUE(waitUntil([&] { return !details->showsFallback(); }));

    std::filesystem::rename(path("other"), path("moved-away"));
    chooseRefresh();
    EXPECT_TRUE(waitUntil(warns));
    EXPECT_TRUE(waitUntil([&] {
        return details->showsFallback() &&
               details->fallback()->title() == QStringLiteral("Repository Not Found");
    }));

    std::filesystem::rename(path("moved-away"), path("other"));
    chooseRefresh();
    EXPECT_TRUE(waitUntil([&] { return !warns(); }));
    tarn::test::endRescans();
}

// A browser opened as the user opens one, in a new tab with the tab bar's "+" or in a new window with File ▸
// New Window, has its list holding the keys: the arrows go to a repository and Return opens it, with no
// click on the list first.
TEST_F(RepositoryBrowserInTheApplicationTest, TheListOfANewBrowserHasTheKeys) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    init_repository("zeta");
    commit_file("zeta", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    const auto plus = [&] {
        for (QToolButton* button : mainWindow(tab).findChildren<QToolButton*>())
            if (button->accessibleName() == QStringLiteral("New Tab"))
                QTest::mouseClick(button, Qt::LeftButton);
    };
    const auto newWindow = [&] {
        if (QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("New Window")))
            item->trigger();
    };
    const struct {
        const char* name;
        std::function<void()> openBrowser;
    } ways[] = {{"the tab bar's +", plus}, {"File > New Window", newWindow}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        mainWindow(tab).activateWindow();
        QApplication::setActiveWindow(&mainWindow(tab));
        way.openBrowser();
        TarnWindowController* browser = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            browser = manager_->currentWindowController();
            return browser && browser != &tab && browser->repositoryManagerController();
        }));
        RepositoryManagerSidebarController* sidebar = browser->repositoryManagerController()->sidebar();
        ASSERT_TRUE(sidebar);
        // The browser's rescan has found the repository not opened yet and rebuilt the list.
        tarn::test::endRescans();
        ASSERT_TRUE(waitUntil([&] { return sidebar->rowOf(qpath("zeta")) != nullptr; }));
        TabbedMainWindow& window = *host_->windowOf(*browser);
        window.activateWindow();
        QApplication::setActiveWindow(&window);

        QWidget* keys = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (keys = window.focusWidget()) == sidebar->outlineView(); }));
        // The first key goes to the first row, the "Recent" header; the next to the repository below it.
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Down);
        ASSERT_EQ(sidebar->selectedItems().size(), 1u);
        ASSERT_TRUE(sidebar->selectedItems().front()->entry);
        EXPECT_EQ(sidebar->selectedItems().front()->entry->path, qpath("repo"));
        QTest::keyClick(keys, Qt::Key_Return);
        // Return opens it: the repository's own tab comes to the front.
        EXPECT_TRUE(waitUntil([&] { return manager_->currentWindowController() == &tab; }));
        tarn::test::endRescans();
    }
}

} // namespace
