/*
 * Checks the interactive-rebase commands at three levels. The walk tests feed hand-made commit
 * rows to the functions that look for merges and gaps, and the menu tests flatten built menus to
 * strings and compare them. The last test drives a real repository tab: it asks for a rebase of a
 * branch that is not checked out, first with a local change in the way and then with git held in
 * the middle of the checkout. Its steps build on each other, so the first error has to be
 * dismissed and the tab loaded again before the second attempt.
 */
#include <filesystem>
#include <vector>

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/RebaseInteractiveCommands.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controls/AttributedLabel.h"
#include "Controls/GitPointView.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "HeldGit.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/UserDefaults.h"
#include "RepositoryTabFixture.h"
#include "SheetTestSupport.h"

namespace {

using namespace RebaseInteractiveCommands;

// Newest first: 6 is a merge of 5 and 4 (a side commit on 2), 5 on 3, 3 on 2, 2 on 1; 9 lies on 1 apart.
const std::vector<CommitRow> kRows = {{6, {5, 4}}, {5, {3}}, {4, {2}}, {9, {1}}, {3, {2}}, {2, {1}}, {1, {}}};

// The walk follows parents and counts the tip itself: 6 has two parents, so it is found both on
// the way to 3 and when the tip and the commit are the same. From 5 the way is 5, 3, 2 without a
// merge, and the merge 6 above it does not count. From 5 to 9 the parents lead past 9 down to 1,
// which gives false as well.
TEST(RebaseInteractiveWalksTest, MergesBetweenTheTipAndACommit) {
    EXPECT_TRUE(hasMergeCommits(6, 3, kRows));
    EXPECT_TRUE(hasMergeCommits(6, 6, kRows));
    EXPECT_FALSE(hasMergeCommits(5, 2, kRows));
    EXPECT_FALSE(hasMergeCommits(5, 9, kRows));
}

// A chain is linear when each row's single parent is the next row. {5, {3}}, {3, {2}} passes
// although 2 is not listed, since the last row's parent is not looked up. In the third case 5
// needs 3 but 2 follows, and in the fourth the merge breaks the chain even though 5 does follow 6.
// No rows count as linear.
TEST(RebaseInteractiveWalksTest, LinearChains) {
    EXPECT_TRUE(isLinearChain({}));
    EXPECT_TRUE(isLinearChain({{5, {3}}, {3, {2}}}));
    EXPECT_FALSE(isLinearChain({{5, {3}}, {2, {1}}}));
    EXPECT_FALSE(isLinearChain({{6, {5, 4}}, {5, {3}}}));
}

// Flattens a menu for comparison: a submenu becomes "title:child,child" and a disabled action gets
// a leading "-".
QStringList titles(const QMenu& menu) {
    QStringList result;
    for (QAction* action : menu.actions()) {
        // Separators without text are left out, while one with text is a section heading and stays
        // in the list. Positions in the result can therefore differ from those in menu.actions().
        if (action->menu())
            result << action->text() + ":" + titles(*action->menu()).join(",");
        else if (!action->isSeparator() || !action->text().isEmpty())
            result << (action->isEnabled() ? "" : "-") + action->text();
    }
    return result;
}

TEST(RebaseInteractiveMenuTest, OneCommitOffersTheQuickActionsOnlyOnALinearBranch) {
    std::vector<RebaseQuickAction> chosen;
    const Chosen choose = [&](RebaseQuickAction action) { chosen.push_back(action); };
    QMenu apart;
    // No submenu here: the rebase entry stands alone, and the second set of flags below has to
    // give the very same menu.
    addMenuItems(apart, OneCommit{"main", false, false, false, true}, choose);
    EXPECT_EQ(titles(apart), QStringList{"Interactively Rebase 'main' to Here\u2026"});
    QMenu below;
    addMenuItems(below, OneCommit{"main", true, true, false, true}, choose);
    EXPECT_EQ(titles(below), titles(apart));

    QMenu root;
    addMenuItems(root, OneCommit{"main", true, false, true, false}, choose);
    EXPECT_EQ(titles(root),
              QStringList{"Interactive Rebase:-Interactively Rebase 'main' to Here\u2026,    Quick "
                          "Actions,Reword Message\u2026,Edit\u2026,-Squash into Parent\u2026,-Fixup "
                          "into Parent\u2026,-Drop\u2026"});
    // Index 3 counts what titles() leaves out: Reword is third in the flattened text, so one
    // separator without text comes before it in the submenu.
    root.actions().front()->menu()->actions()[3]->trigger();
    EXPECT_EQ(chosen, std::vector{RebaseQuickAction::reword});
}

TEST(RebaseInteractiveMenuTest, SeveralCommits) {
    const Chosen ignore = [](RebaseQuickAction) {};
    QMenu none, chain, gaps;
    // Without the first flag nothing is added at all. With it Drop is offered in both cases, but
    // Squash only when the second flag holds too.
    addMenuItems(none, false, true, ignore);
    addMenuItems(chain, true, true, ignore);
    addMenuItems(gaps, true, false, ignore);
    EXPECT_TRUE(none.actions().isEmpty());
    EXPECT_EQ(titles(chain), (QStringList{"Squash into Parent\u2026", "Drop\u2026"}));
    EXPECT_EQ(titles(gaps), QStringList{"Drop\u2026"});
}

} // namespace

namespace {

// The rebase of a branch that is not checked out, from a real tab.
class RebaseInteractiveCheckoutTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        std::filesystem::create_directories(path("runtime"));
        // A runtime directory has to be accessible to its owner alone, and create_directories
        // leaves the mode to the umask.
        std::filesystem::permissions(path("runtime"), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path("runtime")));
    }
    void TearDown() override {
        // The base fixture is torn down first, so whatever it ends still finds the test's runtime
        // directory in the environment.
        RepositoryTabFixture::TearDown();
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }
    QByteArray savedRuntime_;
};

// The checkout runs as a job of the tab: the call returns at once, the error or the sheet comes once git
// has finished. The second checkout is held by a smudge filter of the (trusted) repository until the test
// lets it go, so that the window is seen taking its events while git runs.
TEST_F(RebaseInteractiveCheckoutTest, ABranchThatIsNotCheckedOutIsCheckedOutFirst) {
    const std::string repo = init_repository("app");
    // The history is A, B and then C on main, with topic left at B. Topic is thus one commit
    // beyond the destination A, and a.txt differs between main and topic, so the checkout has to
    // rewrite that file. Both the refusal and the held filter below depend on this.
    const std::string base = commit_file(repo, "a.txt", "a\n", "A");
    commit_file(repo, "b.txt", "b\n", "B");
    git(repo, {"branch", "topic"});
    commit_file(repo, "a.txt", "on main\n", "C");
    Window& tab = open(repo);
    RepositoryController& tabController = controller(tab);
    std::shared_ptr<const LocalBranch> topic;
    for (const auto& branch : tabController.repositoryData()->references()->localBranches())
        if (branch->name() == "topic")
            topic = branch;
    ASSERT_TRUE(topic);
    ASSERT_FALSE(topic->isActive());
    const auto destination = std::make_shared<SymbolicReference>(QString::fromStdString(base), "A");

    // A local change that the checkout would overwrite: the error, a refresh, and no sheet.
    tarn::test::InstalledErrorProvider errors;
    write_file("app/a.txt", "local\n");
    // The result is empty even though a checkout was started, because no sheet exists yet at this
    // point.
    EXPECT_FALSE(RebaseInteractiveCommands::showInteractiveRebase(
        tabController, tabController.windowSheetHost(), *topic, destination,
        RebaseInteractiveAction::SelectFirst{}));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return errors.provider->sheets.size() == 1u; }));
    EXPECT_EQ(git(repo, {"symbolic-ref", "--short", "HEAD"}), "main\n");
    EXPECT_TRUE(
        errors.provider->sheets[0]->error.is(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten));
    EXPECT_EQ(tab.visibleSheetController(), errors.provider->sheets[0].get());
    errors.provider->sheets[0]->cancel();
    // Waits for the refresh as well as for the error sheet to go, so that the second attempt
    // starts from a loaded tab.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !tab.visibleSheetController() && loaded(tab); }));

    // Without it, the branch is checked out while the window goes on, and the sheet then shows its
    // commits beside their details.
    git(repo, {"checkout", "--", "a.txt"});
    // Installed only after a.txt was restored, since that checkout would otherwise run through the
    // filter too and wait.
    const tarn::test::HeldSmudge held(repo, "a.txt", root());
    // The filter belongs to the repository's own configuration, which needs this answer before git
    // may run it. Without it the wait for held.started() would fail.
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *tabController.gitModule(),
                                     RepositoryConfigTrust::Answer::trusted);
    EXPECT_FALSE(RebaseInteractiveCommands::showInteractiveRebase(
        tabController, tabController.windowSheetHost(), *topic, destination,
        RebaseInteractiveAction::SelectFirst{}));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return held.started(); }));
    EXPECT_FALSE(held.gaveUp());
    EXPECT_TRUE(tabController.jobQueue()->runningJob(QStringLiteral("Checkout 'topic'")));
    EXPECT_FALSE(tab.visibleSheetController());
    held.release();
    RebaseInteractiveController* sheet = nullptr;
    // The cast gives null while there is no sheet or one of another type, so the wait goes on
    // until the rebase sheet itself is shown.
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        sheet = dynamic_cast<RebaseInteractiveController*>(tab.visibleSheetController());
        return sheet != nullptr;
    }));
    EXPECT_EQ(git(repo, {"symbolic-ref", "--short", "HEAD"}), "topic\n");
    // The badges of the rebased branch and of its destination.
    ASSERT_TRUE(sheet->sourceGitPointView && sheet->destinationGitPointView);
    EXPECT_EQ(sheet->sourceGitPointView->textField()->attributedStringValue().string(), "topic");
    // The destination shows the name given to the SymbolicReference, not its commit id.
    EXPECT_EQ(sheet->destinationGitPointView->textField()->attributedStringValue().string(), "A");
    ASSERT_TRUE(sheet->revisionDetailsController());
    // The commits are loaded after the sheet appears. One row is expected because only B lies
    // between A and topic.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return sheet->todoTableView->rowCount() == 1; },
                                      std::chrono::minutes(2)));
    ASSERT_TRUE(sheet->revisionDetailsController()->target());
    // SelectFirst selects the first row, and the details have to follow that selection.
    EXPECT_EQ(sheet->revisionDetailsController()->target()->sha(), sheet->todoList()[0]->sha);
    // The keys go to the table, not to the details beside it, so the shortcuts must switch the
    // tabs while the list has the focus.
    QTest::keyClick(sheet->todoTableView, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet->revisionDetailsController()->activeTabIndex(),
              RevisionDetailsController::changesTabIndex);
    QTest::keyClick(sheet->todoTableView, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet->revisionDetailsController()->activeTabIndex(),
              RevisionDetailsController::commitTabIndex);
    // The sheet ends once the rebase it ran has ended.
    sheet->cancel();
    ASSERT_TRUE(
        tarn::test::waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }, std::chrono::minutes(2)));
    // git keeps the state of an interactive rebase in this directory, so its absence shows that
    // the rebase was ended and not merely left paused.
    EXPECT_FALSE(std::filesystem::exists(repo + "/.git/rebase-merge"));
    // Canceling undoes the rebase but not the checkout before it: HEAD stays on topic and does not
    // go back to main.
    EXPECT_EQ(git(repo, {"symbolic-ref", "--short", "HEAD"}), "topic\n");
}

} // namespace
