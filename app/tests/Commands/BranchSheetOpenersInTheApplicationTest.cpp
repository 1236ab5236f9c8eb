// How the commands that open the branch and tag sheets start them and what they do after, in the composed
// application: on a detached HEAD the new-branch and new-tag sheets show HEAD's commit with its subject,
// after the track sheet checked out its new branch the commit list shows that branch's commit, and after the
// track and rename sheets the repository is read again in the order the visible content wants.

#include <string>
#include <utility>
#include <vector>

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Repository/RepositoryRefresh.h"
#include "Controllers/SheetFramework/CheckoutSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Controls/AttributedLabel.h"
#include "Controls/GitPointView.h"
#include "Platform/NotificationCenter.h"
#include "SidebarMenuChoice.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

// The helpers read the commit list's selection and git's own answer as full hex ids, so a test can
// compare what the window shows with what the repository holds.
class BranchSheetOpenersInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // The commit the commit list selects, or "" for none or several.
    static std::string selectedCommit(Window& tab) {
        RepositoryController& c = controller(tab);
        const QModelIndexList rows = c.tableView()->selectionModel()->selectedRows();
        // An empty result never equals a commit id, so a wait on this value simply goes on while
        // the list has no selection or several rows selected.
        if (rows.size() != 1)
            return {};
        // The row number leads to a handle in the visual graph, and the commit store turns that
        // handle into the id.
        const OidHandle handle = c.revisionsDataSource()->visualGraph()->oidHandle(rows.front().row());
        return c.commitStore()->sha(handle).hexString().toStdString();
    }
    std::string commitOf(const std::string& folder, const std::string& revision) {
        // Git ends its output with a newline; keeping 40 characters drops it and leaves the full
        // SHA-1 id.
        return git(folder, {"rev-parse", revision}).substr(0, 40);
    }
};

} // namespace

TEST_F(BranchSheetOpenersInTheApplicationTest, OnADetachedHeadTheSheetsShowHeadsCommitWithItsSubject) {
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "first");
    commit_file("repo", "a.txt", "2\n", "second subject");
    // Detaching makes HEAD name a commit instead of a branch, which is the case where the sheets
    // have to show the commit itself.
    git("repo", {"checkout", "--quiet", "--detach"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const std::string shortId = commitOf("repo", "HEAD").substr(0, 7);
    for (const char* item : {"New Branch\u2026", "New Tag\u2026"}) {
        SCOPED_TRACE(item);
        QMenu* repository = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"));
        ASSERT_TRUE(repository);
        ASSERT_TRUE(tarn::test::triggerItem(*repository, QString::fromUtf8(item)));
        TarnSheetController* sheet = tab.sheetPresenter().currentSheet();
        GitPointView* point = nullptr;
        // The two sheets are tried in turn because each has its own point view. If the menu opened
        // neither, the pointer stays null and the assertion below stops the test.
        if (auto* branchSheet = dynamic_cast<CheckoutSheetController*>(sheet))
            point = branchSheet->gitPointView;
        else if (auto* tagSheet = dynamic_cast<CreateTagController*>(sheet))
            point = tagSheet->gitPointView;
        ASSERT_TRUE(point);
        const QString title = point->textField()->attributedStringValue().string();
        // Only the two ends of the title are fixed: the first seven digits of the id and the
        // subject after a space. What stands between them is left open.
        EXPECT_TRUE(title.startsWith(QString::fromStdString(shortId))) << title.toStdString();
        EXPECT_TRUE(title.endsWith(QStringLiteral(" second subject"))) << title.toStdString();
        sheet->cancelAction();
        // The next menu item is chosen only once the sheet has gone and the tab has loaded, so the
        // second pass does not meet the first one's sheet.
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));
    }
}

TEST_F(BranchSheetOpenersInTheApplicationTest, AfterTrackingTheListShowsTheNewBranchsCommit) {
    init_repository("upstream");
    commit_file("upstream", "a.txt", "1\n", "first");
    git("upstream", {"checkout", "--quiet", "-b", "topic"});
    commit_file("upstream", "a.txt", "2\n", "on topic");
    // The clone checks out the branch that upstream has current, so going back to main leaves
    // topic in the clone as a remote branch only.
    git("upstream", {"checkout", "--quiet", "main"});
    git(root(), {"clone", "--quiet", path("upstream"), path("repo")});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    // Establishes that the list starts on main's commit. Topic is one commit ahead, so the final
    // check can pass only if the selection has moved.
    ASSERT_TRUE(waitUntil([&] { return selectedCommit(tab) == commitOf("repo", "main"); }));

    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(), SidebarGroup::remotes,
                                                  QStringLiteral("topic"), QStringLiteral("Checkout\u2026")));
    // Submitting closes the sheet while this pointer is still in scope; a QPointer turns null if
    // the sheet is deleted.
    const QPointer<TrackRemoteBranchController> sheet =
        dynamic_cast<TrackRemoteBranchController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(git("repo", {"branch", "--show-current"}), "topic\n");
    // The selection may settle after loading has finished, so it is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return selectedCommit(tab) == commitOf("repo", "topic"); }))
        << selectedCommit(tab);
}

// With the local changes shown, the refresh that follows the track and rename sheets brings their status in
// before it rebuilds the commit list; with the commit list shown, the list comes first.
TEST_F(BranchSheetOpenersInTheApplicationTest, AfterTheTrackAndRenameSheetsTheVisibleContentIsReadFirst) {
    enum class Sheet { track, rename };
    const struct {
        const char* name;
        Sheet sheet;
        bool localChangesShown;
    } cases[] = {
        {"track, local changes shown", Sheet::track, true},
        {"track, commit list shown", Sheet::track, false},
        {"rename, local changes shown", Sheet::rename, true},
        {"rename, commit list shown", Sheet::rename, false},
    };
    init_repository("upstream");
    commit_file("upstream", "a.txt", "1\n", "first");
    // Here topic points to the same commit as main, so tracking it changes the current branch but
    // brings no new commit.
    git("upstream", {"branch", "topic"});
    int made = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Tracking and renaming both change the repository, so each case works on its own clone,
        // repo-1 to repo-4.
        const std::string repo = "repo-" + std::to_string(++made);
        git(root(), {"clone", "--quiet", path("upstream"), path(repo)});
        Window& tab = open(repo);
        RepositoryController& c = controller(tab);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        if (test.localChangesShown)
            c.showLocalChanges(false);
        // Also confirms the cases that call nothing above: there the tab must be showing the
        // commit list by itself. Waiting for the load keeps the opening refresh out of the record
        // made below.
        ASSERT_TRUE(
            waitUntil([&] { return loaded(tab) && c.isShowingLocalChanges() == test.localChangesShown; }));

        // The refresh job that installed each status ('s') and snapshot ('d'), in the order they came.
        std::vector<std::pair<const Job*, char>> installed;
        // The returned lambda copies the kind, as the parameter is gone once this call returns.
        // The controller and the list are held by reference and are declared before the observer
        // tokens.
        const auto recording = [&](char kind) {
            return [&c, &installed, kind](const Notification&) {
                // The job's address serves only as a label for grouping the entries. It is
                // compared but never dereferenced, so it does not matter whether the job still
                // exists later.
                installed.emplace_back(c.repositoryRefresh().activeRefreshJob().get(), kind);
            };
        };
        // Delivery on the posting thread runs the observer during the post itself, while the
        // refresh that posted can still be asked for as the active job. A later delivery could
        // find another job or none.
        const auto statusToken = c.notificationCenter()->addObserver(
            NotificationName::repositoryStatusUpdated(), c.notificationSender(), recording('s'),
            NotificationCenter::Delivery::postingThread);
        const auto dataToken = c.notificationCenter()->addObserver(
            NotificationName::repositoryDataUpdated(), c.notificationSender(), recording('d'),
            NotificationCenter::Delivery::postingThread);

        if (test.sheet == Sheet::track) {
            ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*c.sidebarController(), SidebarGroup::remotes,
                                                          QStringLiteral("topic"),
                                                          QStringLiteral("Checkout\u2026")));
            auto* sheet = dynamic_cast<TrackRemoteBranchController*>(tab.sheetPresenter().currentSheet());
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(sheet->submitButton().isEnabled());
            sheet->submitButton().click();
        } else {
            ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*c.sidebarController(), SidebarGroup::branches,
                                                          QStringLiteral("main"),
                                                          QStringLiteral("Rename\u2026")));
            auto* sheet =
                dynamic_cast<RenameLocalBranchWindowController*>(tab.sheetPresenter().currentSheet());
            ASSERT_TRUE(sheet);
            // Selecting the text first makes the typed name replace whatever the field holds, so
            // the branch becomes exactly "trunk".
            sheet->newBranchNameTextField->selectAll();
            QTest::keyClicks(sheet->newBranchNameTextField.data(), QStringLiteral("trunk"));
            ASSERT_TRUE(sheet->submitButton().isEnabled());
            sheet->submitButton().click();
        }
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));
        EXPECT_EQ(git(repo, {"branch", "--show-current"}),
                  test.sheet == Sheet::track ? "topic\n" : "trunk\n");

        // The first refresh after the sheet is the sheet's own.
        ASSERT_FALSE(installed.empty());
        std::string order;
        // Entries of later refreshes are left out, as they may come in another order. For example,
        // status and data from job A followed by data from job B give "sd", not "sdd".
        for (const auto& [job, kind] : installed)
            if (job == installed.front().first)
                order += kind;
        EXPECT_EQ(order, test.localChangesShown ? "sd" : "ds");
    }
}
