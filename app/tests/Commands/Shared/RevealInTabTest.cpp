// "Reveal in the tab": the tab's window comes forward, its commit list is shown without moving to HEAD, and
// the commit is selected with the file in its details and the focus on the list; a tab without a view is
// asked nothing. In the running application the tab, one of several of its window, becomes the one shown.

#include <optional>
#include <vector>

#include <QApplication>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/Shared/RevealInTab.h"
#include "ComposedApplication.h"
#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "FakeRepositoryController.h"
#include "UI/Overview/OverviewCommitsModel.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

// A tab whose view sits in a window of its own, recording the selections it is asked for.
class RevealedTab : public tarn::test::FakeRepositoryController {
public:
    RevealedTab()
        : FakeRepositoryController(QString()) {}
    QWidget* view() const override { return shownView; }
    void selectRevision(const Sha& sha, const std::optional<QString>& filePath,
                        bool makeFirstResponder) override {
        selections.push_back({sha, filePath, makeFirstResponder});
    }

    struct Selection {
        Sha sha;
        std::optional<QString> path;
        bool focus;
    };
    QWidget* shownView = nullptr;
    std::vector<Selection> selections;
};

const Sha kCommit = Sha::parsing(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));

TEST(RevealInTabTest, TheTabsWindowComesForwardWithTheCommitAndFileSelected) {
    QWidget tabWindow;
    tabWindow.resize(300, 200);
    auto* layout = new QVBoxLayout(&tabWindow);
    auto* view = new QWidget;
    layout->addWidget(view);
    QWidget history;
    history.resize(200, 100);
    history.show();
    history.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &history; }));

    RevealedTab tab;
    tab.shownView = view;
    revealInTab(tab, kCommit, QStringLiteral("src/main.cpp"));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &tabWindow; }));
    EXPECT_EQ(tab.revisionListShown, std::vector<bool>{false});
    ASSERT_EQ(tab.selections.size(), 1u);
    EXPECT_EQ(tab.selections[0].sha, kCommit);
    EXPECT_EQ(tab.selections[0].path, std::optional<QString>(QStringLiteral("src/main.cpp")));
    EXPECT_TRUE(tab.selections[0].focus);
}

TEST(RevealInTabTest, ATabWithoutAViewIsAskedNothing) {
    RevealedTab tab;
    revealInTab(tab, kCommit, std::nullopt);
    EXPECT_TRUE(tab.revisionListShown.empty());
    EXPECT_TRUE(tab.selections.empty());
}

class RevealInTabInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

// The overview of the first of two tabs of one window, opened from the Repository menu; the second tab is
// shown when a commit of the overview is revealed.
TEST_F(RevealInTabInTheApplicationTest, TheRevealedTabBecomesTheShownTabOfItsWindow) {
    init_repository("first");
    commit_file("first", "a.txt", "1\n", "one");
    commit_file("first", "a.txt", "2\n", "two");
    init_repository("second");
    commit_file("second", "b.txt", "1\n", "other");
    Window& first = open("first");
    Window& second = open("second");
    ASSERT_EQ(host_->windowOf(first), host_->windowOf(second));
    host_->makeKeyAndOrderFront(first);
    QMenu* repositoryMenu = tarn::test::topMenu(*mainWindow(first).menuBar(), QStringLiteral("&Repository"));
    ASSERT_TRUE(repositoryMenu);
    ASSERT_TRUE(tarn::test::triggerItem(*repositoryMenu, QStringLiteral("Repository Treemap…")));
    RepositoryOverviewController* overview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        overview = tarn::test::shownWindow<RepositoryOverviewController>();
        return overview && overview->repositoryOverviewData().has_value();
    }));
    ASSERT_EQ(overview->commitsTabController()->model()->rowCount(), 2);
    host_->makeKeyAndOrderFront(second);
    ASSERT_EQ(mainWindow(first).currentTab(), &second);

    // The older commit, the commit list's second row.
    overview->commitsTabController()->revealRow(1);
    EXPECT_EQ(mainWindow(first).currentTab(), &first);
    EXPECT_TRUE(waitUntil([&] {
        const QModelIndexList rows = controller(first).tableView()->selectionModel()->selectedRows();
        return rows.size() == 1 && rows.front().row() == 1;
    }));
    overview->close();
}

// Reveal in Tarn from a blame or history window, with the tab's details pane collapsed: the pane opens on
// the revealed commit with the file selected among its changes.
TEST_F(RevealInTabInTheApplicationTest, ACollapsedDetailsPaneOpensOnTheRevealedFile) {
    init_repository("repo");
    const std::string older = commit_file("repo", "a.txt", "1\n", "one");
    commit_file("repo", "b.txt", "1\n", "two");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QMenu* view = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&View"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(tarn::test::triggerItem(*view, QStringLiteral("Hide Commit Details")));
    RevisionDetailsController* details = controller(tab).revisionDetailsController();
    ASSERT_TRUE(details && details->isContentCollapsed());

    revealInTab(controller(tab), Sha::parsing(QString::fromStdString(older)), QStringLiteral("a.txt"));
    EXPECT_FALSE(details->isContentCollapsed());
    ASSERT_TRUE(waitUntil([&] {
        const auto item = details->changesTab().currentItem();
        return details->activeTabIndex() == RevisionDetailsController::changesTabIndex && item &&
               item->changedFile && item->changedFile->path() == QStringLiteral("a.txt");
    }));
    EXPECT_EQ(details->target()->sha().hexString().toStdString(), older);
}

} // namespace
