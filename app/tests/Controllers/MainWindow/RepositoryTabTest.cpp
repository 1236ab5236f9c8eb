// Repository tabs in real windows on the offscreen platform: the tab's controller is its content, loads
// the repository, follows changes made from outside through the file-system monitor while its tab shows,
// catches up when a hidden tab is shown again, and names itself apart from other tabs.

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "RepositoryTabFixture.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

using tarn::test::waitUntil;

namespace {

// The least commit table model: one row per row of the data source.
class RowsModel : public QAbstractTableModel, public RevisionTableUpdates {
public:
    explicit RowsModel(std::shared_ptr<RevisionsDataSource> source)
        : source_(std::move(source)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(source_->rowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void reloadData() override {
        beginResetModel();
        endResetModel();
    }
    void insertRows(int64_t first, int64_t end) override {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        endInsertRows();
    }
    void reloadRows(const std::vector<int64_t>&) override {}
    void reloadRowsInColumns(const std::vector<int64_t>&, const RevisionColumnIndexes&) override {}

private:
    std::shared_ptr<RevisionsDataSource> source_;
};

class RepositoryTabTest : public tarn::test::RepositoryTabFixture {
protected:
    static int64_t rows(const Window& window) { return controller(window).revisionsDataSource()->rowCount(); }
    static size_t branches(const Window& window) {
        return controller(window).revisionsDataSource()->references()->localBranches().size();
    }
    static uint64_t refreshJobs(const Window& window) {
        return controller(window).repositoryRefresh().scheduledJobCount();
    }
};

TEST_F(RepositoryTabTest, TheTabShowsTheRepositoryInItsContent) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "a.txt", "1", "first");
    commit_file(repo, "b.txt", "2", "second");
    Window& tab = open(repo);
    RepositoryController& content = controller(tab);

    // Sidebar and content sit in the tab's page; the commit list shows, the local changes do not.
    EXPECT_EQ(tab.currentContent(), content.view());
    EXPECT_EQ(tab.currentSidebar(), tab.sidebarController()->view());
    EXPECT_TRUE(tab.view()->isAncestorOf(content.view()));
    EXPECT_TRUE(content.view()->isAncestorOf(content.tableView()));
    EXPECT_TRUE(content.contentSplitView()->isVisible());
    EXPECT_TRUE(content.commitViewContainer()->isHidden());
    EXPECT_EQ(tab.repositoryController(), &content);
    EXPECT_EQ(content.sidebar.lock(), tab.sidebarController());
    EXPECT_EQ(rows(tab), 2);
    EXPECT_TRUE(content.isFsMonitorActive());
    EXPECT_EQ(tab.jobQueue(), content.jobQueue());

    // A second tab of the same repository's worktree shares the commit store; another repository has its
    // own.
    git(repo, {"worktree", "add", "-b", "side", path("side")});
    Window& worktree = open(path("side"));
    EXPECT_EQ(controller(worktree).commitStore(), content.commitStore());
    const std::string other = init_repository("other");
    commit_file(other, "c.txt", "3", "third");
    EXPECT_NE(controller(open(other)).commitStore(), content.commitStore());

    // Going back to the repository manager lets the controller go.
    const std::weak_ptr<RepositoryController> gone = tab.tabRepositoryController();
    tab.showRepositoryManager();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(tab.repositoryController(), nullptr);
}

// A commit and a branch made by git from outside reach the visible list, one refresh per change. A tab
// that is not shown is not watched; it reads what it missed once it shows again.
TEST_F(RepositoryTabTest, OutsideChangesReachTheShownTabAndAHiddenTabCatchesUp) {
    if (!FsMonitor::shared())
        GTEST_SKIP() << "no file-system monitor on this machine";
    const std::string front = init_repository("front");
    commit_file(front, "a.txt", "1", "first");
    const std::string back = init_repository("back");
    commit_file(back, "b.txt", "1", "first");
    Window& hidden = open(back);
    Window& shown = open(front);
    host_->setSelectedWindow(shown);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return loaded(shown) && loaded(hidden); }));
    ASSERT_TRUE(controller(shown).isFsMonitorActive());
    ASSERT_FALSE(controller(hidden).isFsMonitorActive());

    uint64_t jobs = refreshJobs(shown);
    commit_file(front, "c.txt", "2", "second");
    EXPECT_TRUE(waitUntil([&] { return rows(shown) == 2 && loaded(shown); }));
    EXPECT_EQ(refreshJobs(shown), jobs + 1);

    // The hidden tab's repository changes first; the shown tab's change then proves the monitor has
    // reported everything up to it.
    const uint64_t hiddenJobs = refreshJobs(hidden);
    commit_file(back, "d.txt", "2", "second");
    jobs = refreshJobs(shown);
    git(front, {"branch", "topic"});
    EXPECT_TRUE(waitUntil([&] { return branches(shown) == 2 && loaded(shown); }));
    EXPECT_EQ(refreshJobs(shown), jobs + 1);
    EXPECT_EQ(refreshJobs(hidden), hiddenJobs);
    EXPECT_EQ(rows(hidden), 1);

    host_->setSelectedWindow(hidden);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller(hidden).isFsMonitorActive());
    EXPECT_FALSE(controller(shown).isFsMonitorActive());
    EXPECT_TRUE(waitUntil([&] { return rows(hidden) == 2 && loaded(hidden); }));

    // A minimised window's selected tab is still the one shown: it stays watched.
    QWidget* window = hidden.view()->window();
    window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller(hidden).isFsMonitorActive());
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller(hidden).isFsMonitorActive());
}

// View ▸ Show Commit Details collapses the details below the commit list and shows them again.
TEST_F(RepositoryTabTest, ShowCommitDetailsTogglesTheDetailsPane) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "a.txt", "1", "first");
    Window& tab = open(repo);
    RepositoryController& content = controller(tab);
    RevisionDetailsController* details = content.revisionDetailsController();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(tab.isActionEnabled(TabAction::toggleCommitDetailsPaneAction));
    ASSERT_FALSE(details->isContentCollapsed());
    const int shownHeight = content.commitDetailsContainer()->maximumHeight();

    tab.perform(TabAction::toggleCommitDetailsPaneAction);
    EXPECT_TRUE(details->isContentCollapsed());
    EXPECT_TRUE(details->collapseDetailsButton()->isChecked());
    EXPECT_LT(content.commitDetailsContainer()->maximumHeight(), shownHeight);

    tab.perform(TabAction::toggleCommitDetailsPaneAction);
    EXPECT_FALSE(details->isContentCollapsed());
    EXPECT_FALSE(details->collapseDetailsButton()->isChecked());
    EXPECT_EQ(content.commitDetailsContainer()->maximumHeight(), shownHeight);
}

// A new snapshot keeps the selected commits selected wherever their rows moved, falls back to the first
// row when they are gone, and selects HEAD on request; the details pane follows the selection.
TEST_F(RepositoryTabTest, ANewSnapshotRestoresTheSelection) {
    const std::string repo = init_repository("repo");
    commit_file(repo, "a.txt", "1", "first");
    const Sha second = Sha::parsing(commit_file(repo, "b.txt", "2", "second"));
    Window& tab = open(repo);
    RepositoryController& content = controller(tab);
    auto model = std::make_shared<RowsModel>(content.revisionsDataSource());
    content.revisionsDataSource()->tableView = model;
    content.tableView()->setModel(model.get());
    auto refreshAndWait = [&](std::optional<RevisionSelectionRequest> select) {
        const auto before = content.repositoryData();
        content.refresh(Subdomain::all, std::move(select), true);
        EXPECT_TRUE(waitUntil([&] { return loaded(tab) && content.repositoryData() != before; }));
    };
    auto selectedRows = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : content.tableView()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    };
    auto shownSha = [&] {
        const auto& target = content.revisionDetailsController()->target();
        return target ? target->sha().hexString() : QString();
    };

    // Nothing selected: HEAD's row.
    commit_file(repo, "c.txt", "3", "third");
    refreshAndWait(std::nullopt);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    content.tableView()->selectionModel()->select(model->index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    EXPECT_EQ(shownSha(), second.hexString());

    commit_file(repo, "d.txt", "4", "fourth");
    refreshAndWait(std::nullopt);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_EQ(shownSha(), second.hexString());

    git(repo, {"branch", "topic"});
    refreshAndWait(RevisionSelectionRequest::headCommit());
    EXPECT_EQ(selectedRows(), std::vector<int>{0});

    content.tableView()->selectionModel()->select(model->index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    git(repo, {"branch", "--quiet", "-D", "topic"});
    git(repo, {"reset", "--quiet", "--hard", "HEAD~3"});
    refreshAndWait(std::nullopt);
    EXPECT_EQ(rows(tab), 1);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    content.revisionsDataSource()->tableView.reset();
    content.tableView()->setModel(nullptr);
}

TEST_F(RepositoryTabTest, TabsOfSameNamedRepositoriesAndSubmodulesAreTitledApart) {
    const TwoAppsAndASubmodule apps = makeTwoAppsAndASubmodule();

    Window& first = open(apps.work);
    EXPECT_EQ(tabTitles({&first}), QStringList({"app"}));
    Window& second = open(apps.home);
    Window& submodule = open(apps.submodule);
    EXPECT_EQ(tabTitles({&first, &second, &submodule}),
              QStringList({"app (work)", "app (home)", "app: lib"}));
    EXPECT_EQ(controller(submodule).parentRepositoryName, "app");

    // A name given to the parent (in the repository list) reaches the submodule's tab; the other app needs
    // no suffix any more.
    RepositoryManager::shared().addRepositories({controller(first).gitModule()->path()}, false);
    first.renameRepository(QStringLiteral("Main"));
    EXPECT_EQ(tabTitles({&first, &second, &submodule}), QStringList({"Main", "app", "Main: lib"}));
}

TEST_F(RepositoryTabTest, ASubmodulesLinkOpensItsParentInTheTabsWindow) {
    const TwoAppsAndASubmodule apps = makeTwoAppsAndASubmodule();
    Window& submodule = open(apps.submodule);
    ASSERT_TRUE(submodule.sidebarController());

    submodule.sidebarController()->navigation().referenceTextFieldClicked();
    const std::vector<Window*> tabs = manager_->tabWindows(submodule);
    ASSERT_EQ(tabs.size(), 2u);
    ASSERT_TRUE(tabs.back()->gitModule());
    EXPECT_EQ(QFileInfo(tabs.back()->gitModule()->path()).canonicalFilePath(),
              QFileInfo(QString::fromStdString(apps.work)).canonicalFilePath());
    EXPECT_EQ(manager_->currentWindowController(), tabs.back());
    EXPECT_EQ(tabTitles({&submodule, tabs.back()}), QStringList({"app: lib", "app"}));
}

} // namespace
