// A long history without a commit-graph opened in a real tab on the offscreen platform: while the walk of
// the first load is held, the tab already shows the repository's name, its branches in the sidebar, its
// status and that the history is loading; the first batch of rows shows before the walk delivers the rest.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "LinearHistory.h"
#include "RepositoryTabFixture.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/NavigationOutlineViewManager.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"

using tarn::test::waitUntil;

namespace {

constexpr int historyCommits = 25000;

// Holds the streaming fetches of the tab's refreshes (opening a tab may start more than one, each
// canceling the one before): first every fetch of a walk's first batch, then, once those are let go, every
// fetch of the rest. Records how many commits each held fetch came after.
class FetchGate {
public:
    void arrive(uint64_t fetched) {
        std::unique_lock lock(mutex_);
        const int stage = fetched == 0 ? 0 : 1;
        if (stage >= released_)
            held_.push_back(fetched);
        changed_.wait(lock, [&] { return released_ > stage; });
    }
    // Lets the first batches go, then the rest.
    void releaseStage() {
        const std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    void releaseAll() {
        const std::lock_guard lock(mutex_);
        released_ = 2;
        changed_.notify_all();
    }
    std::vector<uint64_t> held() {
        const std::lock_guard lock(mutex_);
        return held_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint64_t> held_;
    int released_ = 0;
};

// Every text the item views under widget show, folders' children included.
QStringList shownTexts(const QWidget* widget) {
    QStringList texts;
    for (const QAbstractItemView* view : widget->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!model)
            continue;
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                texts.append(index.data(Qt::DisplayRole).toString());
                pending.push_back(index);
            }
        }
    }
    return texts;
}

class LargeHistoryTabTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repository_ = init_repository("big");
        // A branch off the middle of the line and a tag near its start.
        const auto imported = tarn::test::importLinearHistory(
            repository_, historyCommits, git_environment(),
            "reset refs/heads/feature-walk\nfrom :" + std::to_string(historyCommits / 2) +
                "\n\nreset refs/tags/v0.1\nfrom :10\n\n");
        ASSERT_EQ(imported.exit_code, 0) << imported.err;
        ASSERT_FALSE(std::filesystem::exists(repository_ + "/.git/objects/info/commit-graph"));
        CommitPageLoading::setBeforeStreamingFetch(
            [gate = gate_](uint64_t fetched) { gate->arrive(fetched); });
    }
    void TearDown() override {
        gate_->releaseAll();
        CommitPageLoading::setBeforeStreamingFetch(nullptr);
        RepositoryTabFixture::TearDown();
    }

    static int64_t rows(const Window& tab) { return controller(tab).revisionsDataSource()->rowCount(); }
    static bool loading(const Window& tab) {
        const auto& data = controller(tab).repositoryData();
        return data && data->historyLoading();
    }
    static QString statusHeader(const Window& tab) {
        const RevisionListStatusBar* bar = controller(tab).revisionListStatusBar();
        return bar && bar->height() > 0 ? bar->headerLabel()->text() : QString();
    }

    std::string repository_;
    std::shared_ptr<FetchGate> gate_ = std::make_shared<FetchGate>();
};

TEST_F(LargeHistoryTabTest, NameBranchesAndLoadingShowBeforeTheWalkAndTheFirstRowsBeforeTheRest) {
    auto opened = manager_->openRepository(QString::fromStdString(repository_));
    ASSERT_TRUE(opened.has_value());
    Window& tab = **opened;

    // The walk is held before its first fetch; the status is in.
    ASSERT_TRUE(waitUntil(
        [&] { return !gate_->held().empty() && loading(tab) && controller(tab).repositoryStatus(); }));
    EXPECT_EQ(gate_->held().back(), 0u);
    EXPECT_EQ(controller(tab).repositoryStatus()->changedFilesCount(), 0);
    EXPECT_EQ(rows(tab), 0);
    EXPECT_EQ(tabTitles({&tab}), QStringList({"big"}));
    EXPECT_EQ(tab.title(), "big");
    EXPECT_EQ(tab.sidebarController()->navigation().title(), "big");
    const QStringList sidebar = shownTexts(tab.sidebarController()->view());
    EXPECT_TRUE(sidebar.contains("main")) << sidebar.join(", ").toStdString();
    EXPECT_TRUE(sidebar.contains("feature-walk")) << sidebar.join(", ").toStdString();
    EXPECT_EQ(statusHeader(tab), "Loading history…");

    // The first batch shows while the rest is held.
    gate_->releaseStage();
    ASSERT_TRUE(waitUntil([&] { return gate_->held().back() > 0 && rows(tab) > 0; }))
        << gate_->held().size() << " fetches held, " << rows(tab) << " rows";
    EXPECT_EQ(rows(tab), static_cast<int64_t>(CommitPageLoading::batchSize));
    EXPECT_EQ(gate_->held().back(), CommitPageLoading::batchSize);
    EXPECT_TRUE(loading(tab));
    EXPECT_EQ(statusHeader(tab), "Loading history…");
    EXPECT_EQ(controller(tab).revisionListStatusBar()->statusLabel()->text(), "10,000 commits so far");
    EXPECT_EQ(controller(tab).revisionsDataSource()->visualGraph()->oidHandle(0),
              *controller(tab).repositoryData()->references()->headOidHandle());

    // Then the whole history, and the loading state is gone.
    gate_->releaseStage();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && !loading(tab); }));
    EXPECT_EQ(rows(tab), historyCommits);
    EXPECT_EQ(statusHeader(tab), QString());
    EXPECT_FALSE(controller(tab).repositoryData()->commitIterator()->hasMore());
}

TEST_F(LargeHistoryTabTest, ARefreshWhileTheHistoryLoadsStillEndsWithTheWholeHistory) {
    auto opened = manager_->openRepository(QString::fromStdString(repository_));
    ASSERT_TRUE(opened.has_value());
    Window& tab = **opened;
    ASSERT_TRUE(waitUntil([&] { return !gate_->held().empty() && loading(tab); }));

    // A refresh asked for meanwhile cancels the held load; its own load must not take the loading
    // snapshot for a finished one.
    controller(tab).refresh(Subdomain::all);
    gate_->releaseAll();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && !loading(tab); }));
    EXPECT_EQ(rows(tab), historyCommits);
    EXPECT_EQ(statusHeader(tab), QString());
}

// A branch chosen in the sidebar while the first load's walk is still under way, its commit not listed yet,
// is selected in the commit list once the walk has listed it.
TEST_F(LargeHistoryTabTest, ABranchChosenWhileTheHistoryLoadsIsSelectedOnceItsCommitIsListed) {
    const Sha tip = Sha::parsing(git(repository_, {"rev-parse", "feature-walk"}).substr(0, 40));
    auto opened = manager_->openRepository(QString::fromStdString(repository_));
    ASSERT_TRUE(opened.has_value());
    Window& tab = **opened;
    host_->windowOf(tab)->show();
    // The first batch shows; the rest is held.
    gate_->releaseStage();
    ASSERT_TRUE(waitUntil([&] { return rows(tab) > 0 && loading(tab); }));
    const OidHandle handle = controller(tab).commitStore()->oidHandle(tip);
    ASSERT_TRUE(controller(tab).revisionsDataSource()->visualGraph()->rows({handle}).rows.empty());

    SidebarController& bar = *tab.sidebarController();
    SidebarRows sidebarRows(bar);
    InputEventHandlerOutlineView& outline = sidebarRows.outlineView();
    const auto& branches = bar.groupItem(SidebarGroup::branches);
    ASSERT_TRUE(branches);
    sidebarRows.expandItem(*branches);
    SidebarItemPtr item;
    for (const SidebarItemPtr& child : branches->children())
        if (child->title() == QStringLiteral("feature-walk"))
            item = child;
    ASSERT_TRUE(item);
    const QModelIndex index = sidebarRows.index(*item);
    outline.scrollTo(index);
    const QRect row = outline.visualRect(index);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 30, row.center().y()));
    ASSERT_TRUE(outline.selectionModel()->isSelected(index));

    const auto selected = [&] {
        std::vector<int64_t> found;
        for (const QModelIndex& selectedRow : controller(tab).tableView()->selectionModel()->selectedRows())
            found.push_back(selectedRow.row());
        return found;
    };
    gate_->releaseStage();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && !loading(tab); }));
    const std::vector<int64_t> tipRows =
        controller(tab).revisionsDataSource()->visualGraph()->rows({handle}).rows;
    ASSERT_EQ(tipRows.size(), 1u);
    EXPECT_TRUE(waitUntil([&] { return selected() == tipRows; }));
}

} // namespace
