// The sidebar's search page in a real repository tab on the offscreen platform: its header button shows
// the commit search, a search lists what git finds, and choosing a result selects that commit in the
// tab's commit list.

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "RepositoryTabFixture.h"
#include "Screenshot.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Search/SearchTabController.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

using tarn::test::waitUntil;

class SidebarSearchTabTest : public tarn::test::RepositoryTabFixture {
protected:
    static std::vector<int> selectedRows(const RepositoryController& controller) {
        std::vector<int> rows;
        for (const QModelIndex& index : controller.tableView()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(SidebarSearchTabTest, AResultChosenInTheSearchTabIsSelectedInTheCommitList) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "a.txt", "1", "alpha one");
    commit_file(repo, "a.txt", "2", "beta");
    commit_file(repo, "a.txt", "3", "alpha two");
    commit_file(repo, "a.txt", "4", "gamma");
    Window& tab = open(repo);
    RepositoryController& content = *tab.tabRepositoryController();
    SidebarController& sidebar = *tab.sidebarController();
    SearchTabController* search = sidebar.searchTabController();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(sidebar.tabView()->isAncestorOf(search));
    EXPECT_EQ(sidebar.tabView()->currentIndex(), 0);

    QTest::mouseClick(sidebar.searchRadioButton(), Qt::LeftButton);
    EXPECT_EQ(sidebar.tabView()->currentIndex(), 1);
    EXPECT_TRUE(sidebar.searchRadioButton()->isChecked());
    EXPECT_FALSE(sidebar.branchesRadioButton()->isChecked());

    QLineEdit* field = search->searchTextField()->textField();
    QTest::keyClicks(field, "alpha");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return !search->isSearchInProgress() && !content.jobQueue()->hasRunningJobs() &&
               search->results().revisions().size() == 2;
    }));
    EXPECT_EQ(search->resultsLabel()->text(), QString("2 results"));

    // The list shows gamma, alpha two, beta, alpha one; the first result is selected by itself.
    EXPECT_TRUE(waitUntil([&] { return selectedRows(content) == std::vector<int>{1}; }));
    const QRect second = search->outlineView()->visualRect(search->results().index(1, 0));
    QTest::mouseClick(search->outlineView()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(waitUntil([&] { return selectedRows(content) == std::vector<int>{3}; }))
        << selectedRows(content).size();

    EXPECT_FALSE(tarn::test::saveScreenshot(*sidebar.view(), QStringLiteral("sidebar-search")).isEmpty());

    QTest::mouseClick(sidebar.branchesRadioButton(), Qt::LeftButton);
    EXPECT_EQ(sidebar.tabView()->currentIndex(), 0);
}

} // namespace
