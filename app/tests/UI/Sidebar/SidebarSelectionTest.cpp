/*
 * Drives a SidebarSelection over a sidebar built from a git repository and checks what it asks its
 * surroundings to do. The fixture replaces the action callbacks with recorders that append text
 * lines to one shared log. A test makes a gesture, such as a selection, a key press or a double
 * click, and compares the lines that takeLog() drains. Draining between cases matters, since
 * leftover lines would be counted against the next one. Selections made through select() count as
 * the program's and log nothing, while those made directly on the view's selection model are
 * followed like a user's.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolButton>

#include "Commands/CheckoutRevision.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "SheetTestSupport.h"
#include "SidebarTreeSupport.h"
#include "UI/Sidebar/SidebarSelection.h"

namespace {

using Group = SidebarGroup;

class SidebarSelectionTest : public tarn::test::SidebarRepositoryTest {
protected:
    void SetUp() override {
        // The selection is built on *sidebar_ and is given controller_, so the base set-up has to
        // come first.
        SidebarRepositoryTest::SetUp();
        selection_ = std::make_unique<SidebarSelection>(*sidebar_);
        selection_->repositoryController = controller_;
        // As the tab connects them.
        sidebar_->revealInRevisionList = [this](const std::vector<SidebarItemPtr>& items) {
            selection_->revealInRevisionList(items);
        };
        SidebarSelection::Actions& actions = selection_->actions;
        actions.showRevisionList = [this] { log("show list"); };
        actions.selectCommits = [this](const std::vector<OidHandle>& commits) {
            QStringList names;
            // The names keep the order in which the commits were passed, so the log also checks
            // that order.
            for (const OidHandle commit : commits)
                names.push_back(controller_->commitStore()->sha(commit).shortHexString());
            log("select " + names.join(' '));
        };
        // Any commit is reported at row 3, so a stash case expects "row 3" followed by its sha,
        // wherever the commit really lies.
        actions.commitListRow = [](OidHandle) { return std::optional<int>(3); };
        actions.selectRow = [this](std::optional<int> row, const Sha& sha) {
            // A missing row is logged as -1, which cannot be confused with the 3 from
            // commitListRow.
            log("row " + QString::number(row.value_or(-1)) + " " + sha.shortHexString());
        };
        // Joins the short names of branches or tags alike. The actions below capture it by value
        // because they outlive this function.
        const auto names = [](const auto& references) {
            QStringList result;
            for (const auto& reference : references)
                result.push_back(reference->name());
            return result.join(' ');
        };
        actions.removeStashes = [this](const auto& stashes) {
            // Stashes are logged by number, not by name, so a case checks how many were passed and
            // not which ones.
            log("remove stashes " + QString::number(stashes.size()));
        };
        actions.removeLocalBranches = [this, names](const auto& branches) {
            log("remove local " + names(branches));
        };
        actions.removeRemoteBranches = [this, names](const auto& branches) {
            log("remove remote " + names(branches));
        };
        actions.removeTags = [this, names](const auto& tags) { log("remove tags " + names(tags)); };
        actions.checkoutBranch = [this](const LocalBranch& branch) { log("checkout " + branch.name()); };
        actions.trackRemoteBranch = [this](const RemoteBranch& branch) { log("track " + branch.name()); };
        actions.applyStash = [this](const StashRevision& stash) {
            log("apply " + stash.sha().shortHexString());
        };
    }

    void TearDown() override {
        // The selection goes before the base class tears down what it was built on.
        selection_.reset();
        SidebarRepositoryTest::TearDown();
    }

    void log(const QString& line) { log_.push_back(line); }
    // Leaves an empty log behind, so a call returns just the lines added since the previous one.
    std::vector<QString> takeLog() { return std::exchange(log_, {}); }

    // Asks git instead of the program, which keeps the expected value independent of the code
    // under test. The seven digits match shortHexString(), and trimming removes the newline that
    // git prints.
    QString shortSha(const std::string& revision) {
        return QString::fromStdString(git(repo_, {"rev-parse", "--short=7", revision})).trimmed();
    }

    // Makes exactly these items the selection, as the program does (nothing is revealed).
    void select(const std::vector<SidebarItemPtr>& items) {
        // The indexes are gathered and applied in one ClearAndSelect, so a pair of items never
        // passes through a state with one of them selected.
        QItemSelection wanted;
        for (const auto& item : items) {
            show(item);
            const QModelIndex index = rows_->index(*item);
            wanted.select(index, index);
        }
        // While this flag is set, a change counts as the program's. It has to be lowered again, or
        // later selections meant as the user's would be ignored too.
        sidebar_->outlineViewSelectionChangingInProgress = true;
        view().selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
        sidebar_->outlineViewSelectionChangingInProgress = false;
    }

    // Returns the shared pointers themselves, so comparing the result with item() checks for the
    // same objects and not for equal titles.
    std::vector<SidebarItemPtr> selectedItems() const {
        std::vector<SidebarItemPtr> items;
        for (const int row : view().selectedRowIndexes())
            items.push_back(rows_->itemAtRow(row));
        return items;
    }

    std::unique_ptr<SidebarSelection> selection_;
    std::vector<QString> log_;
};

} // namespace

TEST_F(SidebarSelectionTest, SelectedRowsShowTheirCommits) {
    const QString head = shortSha("main");
    const QString stash = shortSha("stash@{0}");
    const QString first = shortSha("main~1");
    struct Case {
        const char* name;
        std::vector<SidebarItemPtr> items;
        // An empty log means that no callback ran at all, not even the one that shows the list.
        std::vector<QString> log;
    };
    // The order of the items matters. A stash in front is shown alone by its row and the branch
    // after it is dropped, whereas a branch in front of a stash shows nothing. The two references
    // give one call with both commits, where v1 stands on main~1.
    const Case cases[] = {
        {"a branch", {item(Group::branches, {"main"})}, {"show list", "select " + head}},
        {"two references",
         {item(Group::branches, {"main"}), item(Group::tags, {"v1"})},
         {"show list", "select " + head + " " + first}},
        {"a stash", {stashItem()}, {"show list", "row 3 " + stash}},
        {"a stash before a branch",
         {stashItem(), item(Group::branches, {"main"})},
         {"show list", "row 3 " + stash}},
        {"a branch before a stash", {item(Group::branches, {"main"}), stashItem()}, {}},
        {"a folder", {item(Group::branches, {"feature"})}, {}},
        {"a group", {sidebar_->groupItem(Group::tags)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection_->revealInRevisionList(c.items);
        EXPECT_EQ(takeLog(), c.log);
    }

    // The user's selection is followed; the program's is not.
    const SidebarItemPtr tag = item(Group::tags, {"v1"});
    const int row = show(tag);
    // The flag is not raised here, so this counts as a click by the user and must show the tag's
    // commit.
    view().selectionModel()->select(itemAtRow(view(), row), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(takeLog(), (std::vector<QString>{"show list", "select " + first}));
    select({item(Group::branches, {"main"})});
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(SidebarSelectionTest, CurrentBranchIsSelectedThroughItsCollapsedFolders) {
    git(repo_, {"checkout", "-q", "feature/login"});
    rebuild();
    // Collapsing comes after the rebuild, so that whatever is open later was opened by
    // selectCurrentBranch().
    view().collapseAll();
    selection_->selectCurrentBranch();
    // Looked up after the rebuild, because the comparison below is by pointer and items found
    // earlier may no longer be in the tree.
    const SidebarItemPtr login = item(Group::branches, {"feature", "login"});
    EXPECT_TRUE(rows_->isItemExpanded(*sidebar_->groupItem(Group::branches)));
    EXPECT_TRUE(
        rows_->isItemExpanded(static_cast<const FolderSidebarItem&>(*item(Group::branches, {"feature"}))));
    EXPECT_EQ(selectedItems(), std::vector<SidebarItemPtr>{login});
    EXPECT_TRUE(takeLog().empty());

    // Detached, nothing is selected but the group still opens.
    git(repo_, {"checkout", "-q", "--detach"});
    rebuild();
    view().collapseAll();
    selection_->selectCurrentBranch();
    EXPECT_TRUE(rows_->isItemExpanded(*sidebar_->groupItem(Group::branches)));
    EXPECT_TRUE(selectedItems().empty());
}

TEST_F(SidebarSelectionTest, StaleBranchesAreSelectedAndTheirFoldersOpened) {
    view().collapseAll();
    // Starting from main shows that the stale branches replace the selection instead of joining
    // it.
    select({item(Group::branches, {"main"})});
    selection_->selectStaleLocalBranches();
    const SidebarItemPtr gone = item(Group::branches, {"old", "gone"});
    EXPECT_EQ(selectedItems(), std::vector<SidebarItemPtr>{gone});
    EXPECT_TRUE(takeLog().empty());

    git(repo_, {"branch", "-q", "-D", "old/gone"});
    rebuild();
    // With no stale branch left, the call still clears the selection: main is selected before it
    // and nothing afterwards.
    select({item(Group::branches, {"main"})});
    selection_->selectStaleLocalBranches();
    EXPECT_TRUE(selectedItems().empty());
}

TEST_F(SidebarSelectionTest, DeleteAndCopyActOnOneKindOfSelection) {
    struct Case {
        const char* name;
        std::vector<SidebarItemPtr> items;
        // The expected return value of onKeyDown(): false means the key was not used, and then
        // nothing may be logged either.
        bool handled;
        std::vector<QString> log;
    };
    // One unfit row refuses the whole selection. With feature/login and the checked-out main
    // selected, feature/login is not removed on its own, and a branch next to a tag is refused in
    // the same way.
    const Case cases[] = {
        {"stashes", {stashItem()}, true, {"remove stashes 1"}},
        {"local branches",
         {item(Group::branches, {"feature", "login"}), item(Group::branches, {"release", "fix", "old"})},
         true,
         {"remove local feature/login release/fix/old"}},
        {"the current branch among them",
         {item(Group::branches, {"feature", "login"}), item(Group::branches, {"main"})},
         false,
         {}},
        {"remote branches", {item(Group::remotes, {"origin", "main"})}, true, {"remove remote origin/main"}},
        {"tags", {item(Group::tags, {"v1"})}, true, {"remove tags v1"}},
        {"a branch and a tag",
         {item(Group::branches, {"feature", "login"}), item(Group::tags, {"v1"})},
         false,
         {}},
        {"a folder", {item(Group::branches, {"feature"})}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.items);
        // The key goes straight to the handler and not through the event loop, so its return value
        // can be checked.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        EXPECT_EQ(view().onKeyDown(key), c.handled);
        EXPECT_EQ(takeLog(), c.log);
    }

    // Emptied first, so the text found below can only come from this copy.
    QApplication::clipboard()->clear();
    select({item(Group::branches, {"feature", "login"}), item(Group::branches, {"main"})});
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_TRUE(view().onKeyDown(copy));
    // In the list's order, where the declared sort puts the current branch first.
    EXPECT_EQ(QApplication::clipboard()->text(), "main\nfeature/login");
    // A stash gives nothing to copy, which the return value has to report.
    select({stashItem()});
    EXPECT_FALSE(selection_->copySelectedItems());
}

TEST_F(SidebarSelectionTest, DoubleClickRunsTheRowsCommand) {
    const QString stash = shortSha("stash@{0}");
    struct Case {
        const char* name;
        SidebarItemPtr item;
        std::vector<QString> log;
    };
    const Case cases[] = {
        {"local branch", item(Group::branches, {"feature", "login"}), {"checkout feature/login"}},
        {"remote branch", item(Group::remotes, {"origin", "main"}), {"track origin/main"}},
        {"stash", stashItem(), {"apply " + stash}},
        {"folder", item(Group::branches, {"feature"}), {}},
        {"group", sidebar_->groupItem(Group::branches), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // show() returns the row of the item, which is what the double click handler expects.
        view().onDoubleClick(show(c.item));
        EXPECT_EQ(takeLog(), c.log);
    }
}

TEST_F(SidebarSelectionTest, DoubleClickOnATagOpensTheCheckoutSheetForItsCommit) {
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("repo"));
    SheetHost* host = nullptr;
    // Captures host by reference, so the assignment further down changes what the action returns
    // without connecting it again.
    selection_->actions.sheetHost = [&] { return host; };
    // As the tab connects it: the checkout command opens the sheet.
    selection_->actions.showCheckoutRevisionSheet =
        [this](SheetHost* sheets, std::shared_ptr<const GitPoint> gitPoint, const Sha& sha) {
            showCheckoutRevisionSheet(*controller_, sheets, std::move(gitPoint), sha);
        };
    const SidebarItemPtr tag = item(Group::tags, {"v1"});

    // Outside a window nothing opens.
    view().onDoubleClick(show(tag));
    EXPECT_FALSE(tab->sheetPresenter().hasSheets());

    host = tab.get();
    view().onDoubleClick(show(tag));
    auto* sheet = dynamic_cast<CheckoutRevisionController*>(tab->sheetPresenter().currentSheet());
    // Stops the test here if no sheet, or one of another type, is open, since the lines below
    // dereference it.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->gitPoint, static_cast<const RefSidebarItem&>(*tag).reference());
    EXPECT_EQ(sheet->gitPointSha.shortHexString(), shortSha("v1"));
    EXPECT_EQ(sheet->messageLabel->text(), "Checkout 'v1'");
    // Closes the sheet before the window goes away at the end of the test.
    sheet->cancelAction();
}

TEST_F(SidebarSelectionTest, HeaderButtonsSwitchTheSidebarTabs) {
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("References"));
    tabs.addTab(new QWidget, QStringLiteral("Search"));
    QToolButton references;
    QToolButton search;
    selection_->tabView = &tabs;
    selection_->branchesRadioButton = &references;
    selection_->searchRadioButton = &search;
    // The cases build on each other. After the search button has chosen tab 1, a sender that is
    // neither button leaves it there, and after the references button has chosen tab 0, a null
    // sender leaves that one too.
    const struct {
        const QObject* sender;
        int tab;
    } cases[] = {{&search, 1}, {&tabs, 1}, {&references, 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        selection_->tabHeaderButtonClicked(c.sender);
        EXPECT_EQ(tabs.currentIndex(), c.tab);
        // The tint has to follow the current tab even when the sender changed nothing, so exactly
        // one button is tinted after each call.
        EXPECT_EQ(references.property("tinted").toBool(), c.tab == 0);
        EXPECT_EQ(search.property("tinted").toBool(), c.tab == 1);
    }
}
