// The commands behind a repository tab's sidebar and commit list as the tab wires them, in a real window on
// the offscreen platform, checked in git: a double click on a branch checks it out, on a remote branch
// opens the track sheet, on a stash the apply sheet, on a submodule a tab of its own; the Delete key opens
// the delete sheets; a branch dropped on a branch offers the merge and rebase sheets and one dropped on a
// folder the rename sheet; a double click on a branch label of the commit list checks the branch out, and
// its menu's merge and rebase items open their sheets on the row's references. Without the commands
// installed nothing opens.

#include <memory>
#include <string>

#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Commands/StashCommands.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Controllers/Sheets/History/CherryPickController.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controls/DropdownPopoverController.h"
#include "RepositoryTabFixture.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"
#include "WidgetEvents.h"

using tarn::test::waitUntil;
using tarn::test::WidgetEvents;

namespace {

// The fixture builds one repository holding a target for each command under test and opens it once
// in tab_. The tests then go through the sidebar or commit list with item(), rowOf() and the calls
// built on them, ask sheet() for the controller now shown, and finish with submit() or
// cancelAction() followed by settle(). Results are read back from git, so a sheet that closes
// without doing its work still fails the test.
class RepositorySidebarActionsTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        repo_ = makeTwoAppsAndASubmodule().work;
        // The slash makes the sidebar show a "group" folder under the branches. The branch is
        // later the one the worktree checks out, and the folder is the target of the rename drop.
        git(repo_, {"branch", "group/one"});
        // feature gets one commit that main lacks. That makes the merge bring in f.txt and makes
        // deleting the branch a loss of commits. The checkout of main afterwards leaves HEAD where
        // the tests expect it at their start.
        git(repo_, {"checkout", "-q", "-b", "feature"});
        commit_file(repo_, "f.txt", "feature\n", "feature work");
        git(repo_, {"checkout", "-q", "main"});
        git(root(), {"init", "--bare", "-q", "remote.git"});
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        // main:topic creates topic on the remote alone. With no local branch of that name, a
        // double click on origin/topic has something to track.
        git(repo_, {"push", "-q", "origin", "main", "main:topic"});
        git(repo_, {"fetch", "-q", "origin"});
        git(repo_, {"tag", "v1"});
        // Git refuses to check out one branch in two worktrees, so the worktree takes group/one,
        // which the main working tree never has checked out.
        git(repo_, {"worktree", "add", "-q", path("wtree"), "group/one"});
        // git stash takes up changes to tracked files only, so the edit goes to a.txt and not to a
        // new file. Stashing also puts the committed text back, and "stashed" can return only when
        // the stash is applied.
        write_file(repo_ + "/a.txt", "stashed\n");
        git(repo_, {"stash", "-q"});
        // The stash commands, as the application installs them with the tab commands.
        StashCommands::installHooks(manager_->tabCommands());
        // Opened last, so that the first snapshot already has the branches, remote, tag, worktree
        // and stash. The pointer does not own the window.
        tab_ = &open(repo_);
        tab_->sidebarController()->view()->resize(300, 700);
        tab_->sidebarController()->view()->show();
    }
    void TearDown() override { RepositoryTabFixture::TearDown(); }

    RepositoryController& content() const { return controller(*tab_); }
    SidebarController& sidebar() const { return *tab_->sidebarController(); }
    // Keeps git's trailing newline, which is why the tests compare with "feature\n". A detached
    // HEAD would read "HEAD\n".
    std::string head() { return git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}); }
    // The jobs have ended and the refresh they started has delivered its snapshot.
    void settle() const {
        // Events already queued run first: without this pass loaded() could still answer for the
        // state before the command, and the wait would end at once. The pass after the wait
        // delivers what the loading itself has queued.
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return loaded(*tab_); }));
        QCoreApplication::processEvents();
    }
    // Answers null both when no sheet is shown and when the sheet is of another type, so one
    // ASSERT_NE on the result checks that a sheet opened and that it is the right one.
    template <typename Sheet> Sheet* sheet() const {
        return dynamic_cast<Sheet*>(tab_->visibleSheetController());
    }
    // Submits the sheet shown and waits for what it started.
    void submit(TarnSheetController& shown) {
        // A failed ASSERT leaves submit() alone and not the test that called it. After the click
        // only the tab is asked, since the sheet behind the reference may be gone by the time the
        // wait ends.
        ASSERT_TRUE(shown.submitButton().isEnabled());
        shown.submitButton().click();
        EXPECT_TRUE(waitUntil([&] { return tab_->visibleSheetController() == nullptr; }));
        settle();
    }

    // Finds an item by its titles from the group down, joined with " > ": remotes with "origin >
    // topic" looks up the remotes group's title, then origin, then topic. Empty titles give the
    // group itself. A miss is recorded as a failure but null is still returned, so callers that go
    // on must check it.
    SidebarItemPtr item(SidebarGroup group, const QString& titles) const {
        const QString path = titles.isEmpty() ? sidebarGroupTitle(group)
                                              : sidebarGroupTitle(group) + QStringLiteral(" > ") + titles;
        const SidebarItemPtr found = sidebar().model().item(path);
        EXPECT_TRUE(found) << path.toStdString();
        return found;
    }
    // Needs at least one stash, as front() of an empty list is undefined. SetUp leaves exactly
    // one, so a test that removes it must not call this again.
    SidebarItemPtr stashItem() const {
        return sidebar().groupItem(SidebarGroup::stashes)->children().front();
    }
    // Opens the folders on the way to item and answers its row.
    int rowOf(const SidebarItemPtr& item) const {
        SidebarRows rows(sidebar());
        std::vector<FolderSidebarItemPtr> folders;
        // The walk upwards gathers the folders innermost first. For "group > feature" that is
        // group and then the branches group.
        for (auto parent = item->parent(); parent; parent = parent->parent())
            folders.push_back(parent);
        // Runs backwards so that the outermost folder opens first: a folder inside a closed one
        // has no row of its own yet. The item itself is not expanded, and -1 stands for an item
        // without a row.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            rows.expandItem(**it);
        return rows.rowForItem(*item).value_or(-1);
    }
    void doubleClick(const SidebarItemPtr& item) {
        ASSERT_TRUE(item);
        const int row = rowOf(item);
        ASSERT_GE(row, 0);
        // Calls the outline view's handler with the row, so neither the pointer's position nor the
        // scroll offset plays a part. The commit list test below sends real mouse events instead.
        sidebar().outlineView()->onDoubleClick(row);
    }
    // Answers whether the outline view took the key, which says nothing about a sheet having
    // opened. The tests check the two separately.
    bool pressDelete(const SidebarItemPtr& item) {
        const int row = rowOf(item);
        EXPECT_GE(row, 0);
        SidebarRows rows(sidebar());
        const QModelIndex index = rows.index(*item);
        // The flag is raised for the programmatic selection alone and lowered again before the key
        // goes out, so the key press meets the controller in its ordinary state.
        sidebar().outlineViewSelectionChangingInProgress = true;
        // ClearAndSelect drops what an earlier step had selected, leaving the key to act on this
        // one item.
        sidebar().outlineView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        sidebar().outlineViewSelectionChangingInProgress = false;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // Handed directly to the handler, so the view needs no keyboard focus, which would depend
        // on the window being active.
        return sidebar().outlineView()->onKeyDown(key);
    }
    // Drops dragged on target and picks the entry of the list that starts with title.
    void dropAndChoose(const SidebarItemPtr& dragged, const SidebarItemPtr& target, const QString& title) {
        SidebarDragAndDrop& dnd = *sidebar().dragAndDrop();
        const std::unique_ptr<QMimeData> data(dnd.mimeData({dragged}));
        ASSERT_TRUE(data);
        // Called for its side effect: it opens the folders above the target, and the row it
        // answers is not needed.
        rowOf(target);
        // The -1 is Qt's way of saying that the drop lands on the target itself and not between
        // two of its children.
        ASSERT_TRUE(dnd.acceptDrop(*data, sidebar().outlineView(), target, -1));
        // A QPointer turns null when the popover is destroyed, so the assertion that follows
        // cannot pass on a dangling pointer.
        const QPointer<DropdownPopoverController> popover = dnd.dropdownPopover();
        ASSERT_TRUE(popover);
        for (const auto& entry : popover->items()) {
            // Matches the beginning only, because the callers pass just the first word of a title.
            // The first match wins, and the return right after the choice keeps the loop from
            // going on over a popover that the choice may have closed.
            if (entry.title.startsWith(title)) {
                dnd.didSelectItem(entry);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    std::string repo_;
    Window* tab_ = nullptr;
};

TEST_F(RepositorySidebarActionsTest, DoubleClicksCheckOutTrackApplyAndOpen) {
    doubleClick(item(SidebarGroup::branches, QStringLiteral("feature")));
    settle();
    EXPECT_EQ(head(), "feature\n");

    doubleClick(item(SidebarGroup::remotes, QStringLiteral("origin > topic")));
    auto* track = sheet<TrackRemoteBranchController>();
    ASSERT_NE(track, nullptr);
    submit(*track);
    // The local topic exists only because the sheet created it, and its upstream shows that it was
    // set to track and not merely branched off.
    EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", "topic@{upstream}"}), "origin/topic\n");

    doubleClick(stashItem());
    auto* apply = sheet<ApplyStashController>();
    ASSERT_NE(apply, nullptr);
    submit(*apply);
    EXPECT_EQ(read_file(repo_ + "/a.txt"), "stashed\n");

    // Takes the number of windows before the click and waits for one more, since the tab need not
    // be there when doubleClick() returns. The new tab is then the last in the list, and its path
    // tells a right folder from a wrong one. Loading is waited for too, so the next step does not
    // begin in the middle of it.
    const auto opensTab = [&](const SidebarItemPtr& row, const std::string& folder) {
        const size_t tabs = manager_->managedWindows().size();
        doubleClick(row);
        ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs + 1; }));
        Window* opened = manager_->managedWindows().back();
        ASSERT_TRUE(opened->gitModule());
        EXPECT_EQ(opened->gitModule()->path(), QString::fromStdString(folder));
        EXPECT_TRUE(waitUntil([&] { return loaded(*opened); }));
    };
    opensTab(item(SidebarGroup::submodules, QStringLiteral("lib")), repo_ + "/lib");
    SidebarItemPtr worktree;
    // Searches the group's children by title, so the place of the worktree in the list does not
    // matter. If none matches, worktree stays null and the assertion after the loop stops the
    // test.
    for (const SidebarItemPtr& child : sidebar().groupItem(SidebarGroup::worktrees)->children())
        if (child->title() == QStringLiteral("wtree"))
            worktree = child;
    ASSERT_TRUE(worktree);
    opensTab(worktree, path("wtree"));
}

TEST_F(RepositorySidebarActionsTest, TheDeleteKeyOpensTheDeleteSheets) {
    // Not installed: the key is taken and nothing opens.
    tab_->commands().sidebar = SidebarCommandHooks{};
    EXPECT_TRUE(pressDelete(item(SidebarGroup::branches, QStringLiteral("feature"))));
    EXPECT_EQ(tab_->visibleSheetController(), nullptr);
    // Puts the commands back, so the same key on the same branch now opens the sheet. The
    // difference between the two presses is down to the hooks alone.
    installTabCommandHooks(tab_->commands());

    EXPECT_TRUE(pressDelete(item(SidebarGroup::branches, QStringLiteral("feature"))));
    auto* branch = sheet<RemoveLocalBranchController>();
    ASSERT_NE(branch, nullptr);
    // "feature work" is on no other branch: Delete waits until losing it is agreed to.
    EXPECT_FALSE(branch->submitButton().isEnabled());
    // Has to come before submit(), which asserts that the button is enabled.
    branch->deleteLostCommitsCheckbox->setChecked(true);
    submit(*branch);
    // git branch --list prints nothing for a name it does not find, so empty output means that the
    // branch is gone. The tag and stash checks below work the same way.
    EXPECT_EQ(git(repo_, {"branch", "--list", "feature"}), "");

    EXPECT_TRUE(pressDelete(item(SidebarGroup::tags, QStringLiteral("v1"))));
    auto* tag = sheet<RemoveTagController>();
    ASSERT_NE(tag, nullptr);
    submit(*tag);
    EXPECT_EQ(git(repo_, {"tag", "--list", "v1"}), "");

    EXPECT_TRUE(pressDelete(stashItem()));
    auto* stash = sheet<RemoveStashController>();
    ASSERT_NE(stash, nullptr);
    submit(*stash);
    EXPECT_EQ(git(repo_, {"stash", "list"}), "");
}

TEST_F(RepositorySidebarActionsTest, DroppedBranchesOpenTheMergeRebaseAndRenameSheets) {
    const SidebarItemPtr feature = item(SidebarGroup::branches, QStringLiteral("feature"));
    const SidebarItemPtr main = item(SidebarGroup::branches, QStringLiteral("main"));
    // The same drag is made twice, as one drop offers both entries. Rebase is cancelled first,
    // which leaves both branches as they were for the merge that is really carried out.
    dropAndChoose(feature, main, QStringLiteral("Rebase"));
    auto* rebase = sheet<RebaseController>();
    ASSERT_NE(rebase, nullptr);
    rebase->cancelAction();
    settle();

    dropAndChoose(feature, main, QStringLiteral("Merge"));
    auto* merge = sheet<MergeWindowController>();
    ASSERT_NE(merge, nullptr);
    submit(*merge);
    // f.txt exists on feature only, so finding it in the working tree while HEAD is still main
    // proves that feature went into main and not the other way round.
    EXPECT_EQ(read_file(repo_ + "/f.txt"), "feature\n");
    EXPECT_EQ(head(), "main\n");

    // A branch dropped on a folder moves into it under its last name.
    SidebarDragAndDrop& dnd = *sidebar().dragAndDrop();
    const std::unique_ptr<QMimeData> data(
        dnd.mimeData({item(SidebarGroup::branches, QStringLiteral("feature"))}));
    ASSERT_TRUE(data);
    const SidebarItemPtr folder = item(SidebarGroup::branches, QStringLiteral("group"));
    rowOf(folder);
    // Unlike a drop on a branch, this one opens its sheet straight away with no list to choose
    // from, so dropAndChoose() would fail here for want of a popover.
    ASSERT_TRUE(dnd.acceptDrop(*data, sidebar().outlineView(), folder, -1));
    auto* rename = sheet<RenameLocalBranchWindowController>();
    ASSERT_NE(rename, nullptr);
    submit(*rename);
    // The two leading spaces are git's mark for a branch that is not checked out; the current one
    // would have a star. Folder "group" and last name "feature" give group/feature, and the old
    // name must be gone, or it would be a copy and not a rename.
    EXPECT_EQ(git(repo_, {"branch", "--list", "group/feature"}), "  group/feature\n");
    EXPECT_EQ(git(repo_, {"branch", "--list", "feature"}), "");

    // The interactive rebase opens its window over the tab (left open: the tab's end closes it).
    dropAndChoose(main, item(SidebarGroup::branches, QStringLiteral("group > feature")),
                  QStringLiteral("Interactively"));
    EXPECT_NE(sheet<RebaseInteractiveController>(), nullptr);
}

TEST_F(RepositorySidebarActionsTest, ADoubleClickOnABranchLabelOfTheCommitListChecksItOut) {
    RevisionTableView& table = *content().tableView();
    // The label positions come from the laid-out rows, so the table needs a size and a pass of the
    // event loop before visualRect() is asked.
    table.resize(900, 400);
    table.show();
    QCoreApplication::processEvents();
    const std::string featureTip = git(repo_, {"rev-parse", "feature"});
    // Finds where a label is drawn by running the view's own placement code on each row's graph
    // cell, so the click follows the layout without fixed coordinates. Labels are matched by full
    // reference, which keeps refs/heads/feature apart from a remote branch or tag of the same
    // short name. The answer is nullopt when no row has the label.
    const auto labelCentre = [&](const QString& fullReference) -> std::optional<QPoint> {
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            const QPoint centre = table.visualRect(table.model()->index(row, 0)).center();
            const auto cell = table.graphCellAt(centre);
            if (!cell)
                continue;
            for (const auto& placement :
                 GraphColumnView::labelPlacements(cell->rect, cell->row, cell->options))
                if (placement.label->reference->fullReference() == fullReference)
                    return placement.rect.center().toPoint();
        }
        return std::nullopt;
    };
    const std::optional<QPoint> feature = labelCentre(QStringLiteral("refs/heads/feature"));
    ASSERT_TRUE(feature);
    WidgetEvents events;
    // In a Qt item view the mouse events arrive at the viewport, and visualRect() counts in its
    // coordinates as well.
    events.doubleClick(table.viewport(), *feature);
    settle();
    EXPECT_EQ(head(), "feature\n");

    // A remote branch's label goes to the track sheet, there being no local branch that tracks it.
    const std::optional<QPoint> topic = labelCentre(QStringLiteral("refs/remotes/origin/topic"));
    ASSERT_TRUE(topic);
    events.pause();
    events.doubleClick(table.viewport(), *topic);
    auto* track = sheet<TrackRemoteBranchController>();
    ASSERT_NE(track, nullptr);
    track->cancelAction();
    settle();
    // The cancelled track sheet must have left HEAD on the commit that the first double click
    // checked out.
    EXPECT_EQ(featureTip, git(repo_, {"rev-parse", "HEAD"}));

    // A stash row offers to apply the stash, a commit row without a branch the detached checkout.
    const auto& graph = *content().revisionsDataSource()->visualGraph();
    std::optional<int> stashRow;
    std::optional<int> plainRow;
    // Notes the first row of each kind: value_or keeps a row already found, so with stashes in
    // rows 0 and 3 the answer stays 0. The stash test comes first because a stash row without
    // labels would otherwise be taken for a plain commit.
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const auto cell = table.graphCellAt(table.visualRect(table.model()->index(row, 0)).center());
        if (graph.isStash(row))
            stashRow = stashRow.value_or(row);
        else if (cell && GraphColumnView::labelPlacements(cell->rect, cell->row, cell->options).empty())
            plainRow = plainRow.value_or(row);
    }
    ASSERT_TRUE(stashRow);
    ASSERT_TRUE(plainRow);
    const auto doubleClickRow = [&](int row) {
        events.pause();
        // Clicks in column 1, away from the graph column where the labels are, so it is the row
        // that is hit and not a label.
        events.doubleClick(table.viewport(), table.visualRect(table.model()->index(row, 1)).center());
    };
    doubleClickRow(*stashRow);
    auto* apply = sheet<ApplyStashController>();
    ASSERT_NE(apply, nullptr);
    apply->cancelAction();
    settle();
    doubleClickRow(*plainRow);
    auto* detached = sheet<CheckoutRevisionController>();
    ASSERT_NE(detached, nullptr);
    detached->cancelAction();
    settle();
}

// Cherry-pick of several rows picks the commits among them and leaves a selected stash row out.
TEST_F(RepositorySidebarActionsTest, ACherryPickOfSeveralRowsLeavesTheStashRowOut) {
    const auto& graph = *content().revisionsDataSource()->visualGraph();
    // Turns git's output into a row of the graph. The output ends in a newline, hence trimmed()
    // before the parsing, whose result is used unchecked and so needs a full valid id. A commit
    // that is not listed records a failure and gives -1.
    const auto rowOf = [&](const std::string& commit) -> int64_t {
        const OidHandle handle =
            content().commitStore()->oidHandle(*Sha::fromHexString(QString::fromStdString(commit).trimmed()));
        for (int64_t row = 0; row < graph.rowCount(); ++row)
            if (!graph.isStash(row) && graph.oidHandle(row) == handle)
                return row;
        ADD_FAILURE() << commit;
        return -1;
    };
    std::optional<int64_t> stashRow;
    for (int64_t row = 0; row < graph.rowCount() && !stashRow; ++row)
        if (graph.isStash(row))
            stashRow = row;
    ASSERT_TRUE(stashRow);
    const std::string feature = git(repo_, {"rev-parse", "feature"});
    const MenuModel menu = ContextMenus::revisionListMenu(content(), ContextMenus::menuContext(content()),
                                                          {*stashRow, rowOf(feature)}, std::nullopt);
    // The title must match in full, down to the single ellipsis character; three dots would find
    // nothing.
    const MenuEntry* pick = findMenuEntry(menu, QStringLiteral("Cherry-pick\u2026"));
    ASSERT_TRUE(pick && pick->enabled && pick->action);
    pick->action();
    auto* pickSheet = sheet<CherryPickController>();
    ASSERT_NE(pickSheet, nullptr);
    // Two rows went in and one revision comes out. The comparison with feature's id then shows
    // that it was the stash that was left out.
    ASSERT_EQ(pickSheet->revisions.size(), 1u);
    EXPECT_EQ(pickSheet->revisions.front()->sha().hexString().toStdString() + "\n", feature);
    pickSheet->cancelAction();
    settle();
}

// The commit list's merge item merges the row's branch, not its commit, though a tag stands beside it; its
// rebase item rebases onto the row's first reference, a tag as well, and onto the commit itself when no
// reference names it.
TEST_F(RepositorySidebarActionsTest, TheCommitListMergesTheRowsBranchAndRebasesOntoItsFirstReference) {
    // Puts a tag on the commit feature points to, which gives that row two references: the branch
    // that merging must pick and a tag that could be mistaken for it.
    git(repo_, {"tag", "a-tag", "feature"});
    // Detached, so the next three commits move no branch. They become one row with a tag only
    // ("tagged"), one with no reference ("plain") and one on top.
    git(repo_, {"checkout", "-q", "--detach", "feature"});
    commit_file(repo_, "g.txt", "1\n", "tagged");
    git(repo_, {"tag", "only-tag"});
    commit_file(repo_, "g.txt", "2\n", "plain");
    const std::string plain = git(repo_, {"rev-parse", "HEAD"});
    commit_file(repo_, "g.txt", "3\n", "top");
    // Keeps the three commits reachable once main is checked out. Without it "plain" would belong
    // to no reference and would drop out of the list.
    git(repo_, {"branch", "later"});
    git(repo_, {"checkout", "-q", "main"});
    // These git commands ran behind the tab's back, so the test asks for the refresh itself before
    // it looks for rows.
    content().refresh(Subdomain::all, std::nullopt, true);
    settle();
    // Holds on to the data source and asks it for the graph at each use, as a refresh may put a
    // new graph in place between two lookups.
    const auto& source = *content().revisionsDataSource();
    const auto rowOf = [&](const std::string& commit) -> int64_t {
        const OidHandle handle =
            content().commitStore()->oidHandle(*Sha::fromHexString(QString::fromStdString(commit).trimmed()));
        for (int64_t row = 0; row < source.visualGraph()->rowCount(); ++row)
            if (!source.visualGraph()->isStash(row) && source.visualGraph()->oidHandle(row) == handle)
                return row;
        ADD_FAILURE() << commit;
        return -1;
    };
    // Builds the menu for one row and runs the entry with exactly this title. Entries without an
    // action are passed over. When nothing fits, the failure is recorded here and the caller's
    // check for the sheet fails as well.
    const auto choose = [&](int64_t row, const QString& title) {
        const MenuModel menu = ContextMenus::revisionListMenu(content(), ContextMenus::menuContext(content()),
                                                              {row}, std::nullopt);
        for (const MenuEntry& entry : menu)
            if (entry.title == title && entry.action)
                return entry.action();
        ADD_FAILURE() << title.toStdString();
    };
    // Both titles name the branch checked out, so they hold only while HEAD is on main. That is
    // why main was checked out above and why each sheet below is cancelled.
    const QString merge = QStringLiteral("Merge into 'main'\u2026");
    const QString rebase = QStringLiteral("Rebase 'main' to Here\u2026");

    const int64_t featureRow = rowOf(git(repo_, {"rev-parse", "feature"}));
    const auto shown = source.decoratedRevision(featureRow).references();
    ASSERT_EQ(shown.size(), 2u);
    choose(featureRow, merge);
    auto* mergeSheet = sheet<MergeWindowController>();
    ASSERT_NE(mergeSheet, nullptr);
    EXPECT_EQ(mergeSheet->source->objectName(), QStringLiteral("refs/heads/feature"));
    mergeSheet->cancelAction();
    settle();

    // The three kinds of target: a row with branch and tag, a row with a tag only, and a row
    // without references, where the full commit id stands in. The first expectation is taken from
    // the references as the list orders them, so the test does not fix whether tag or branch comes
    // first.
    const struct {
        std::string commit;
        QString target;
    } rebases[] = {{git(repo_, {"rev-parse", "feature"}), shown.front().reference->fullReference()},
                   {git(repo_, {"rev-parse", "only-tag"}), QStringLiteral("refs/tags/only-tag")},
                   {plain, QString::fromStdString(plain).trimmed()}};
    for (const auto& c : rebases) {
        SCOPED_TRACE(c.target.toStdString());
        choose(rowOf(c.commit), rebase);
        auto* rebaseSheet = sheet<RebaseController>();
        ASSERT_NE(rebaseSheet, nullptr);
        EXPECT_EQ(rebaseSheet->rebaseOn->objectName(), c.target);
        rebaseSheet->cancelAction();
        settle();
    }
}

} // namespace
