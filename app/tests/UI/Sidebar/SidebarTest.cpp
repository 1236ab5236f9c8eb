/*
 * Builds a repository with the git command line and checks the sidebar's items, menu, sorting,
 * filter and buttons against it. SetUp() prepares just the repository, and a test calls open()
 * when it is ready to load it, which lets it change the repository first. After a later change in
 * git, reload() refreshes the repository controller, and an explicit update() then hands the new
 * data or status to the sidebar. Where git can list the same things, the expected values are read
 * from its output. The button tests click at positions computed by the delegate and then read the
 * settings back from disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "LoadedRepositorySupport.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "UI/Sidebar/SidebarController.h"

using tarn::test::LoadedRepositoryTest;

namespace {

// Dropping empty parts removes the one after git's final newline, and makes empty output an empty
// list instead of a list with one empty string.
QStringList lines(const std::string& text) {
    return QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Takes the direct children in the sidebar's own order, which is what the sorting tests compare.
QStringList titles(const FolderSidebarItem& folder) {
    QStringList result;
    for (const auto& child : folder.children())
        result.append(child->title());
    return result;
}

// Searches the direct children and skips a branch or other leaf with the same title. If nothing
// matches, it records a failure and returns the folder it was given, so the caller still has a
// valid reference and the test runs on to its end.
const FolderSidebarItem& folderNamed(const FolderSidebarItem& folder, const QString& title) {
    for (const auto& child : folder.children())
        if (auto* found = dynamic_cast<const FolderSidebarItem*>(child.get());
            found && found->title() == title)
            return *found;
    ADD_FAILURE() << "no folder " << title.toStdString();
    return folder;
}

// The full names of the reference items below folder.
QStringList referenceNames(const FolderSidebarItem& folder) {
    QStringList names;
    for (const auto& child : folder.children()) {
        if (auto* ref = dynamic_cast<const RefSidebarItem*>(child.get()))
            names.append(ref->reference()->fullReference());
        else if (auto* subfolder = dynamic_cast<const FolderSidebarItem*>(child.get()))
            names.append(referenceNames(*subfolder));
    }
    // Sorted by name because for-each-ref lists references that way by default. The comparison
    // with git is then independent of the sidebar's sort order.
    names.sort();
    return names;
}

QStringList rootTitles(const SidebarController& sidebar) {
    QStringList result;
    for (const auto& item : sidebar.items())
        result.append(item->title());
    return result;
}

// A repository with every group of the sidebar: branches in folders, a remote, tags, stashes, a
// submodule in folders and a linked worktree.
class SidebarTest : public LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        // Git by default refuses to clone a submodule from a local path. Without this setting the
        // "submodule add" below would fail.
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
        const std::string library = init_repository("library");
        commit_file(library, "lib.txt", "lib", "library");

        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        // A branch starts at the tip of the one before it, so the commits form a chain: develop,
        // feature/login, feature/ui/x, alpha, zeta. The names with slashes supply the folders,
        // with ui nested in feature.
        for (const char* branch : {"develop", "feature/login", "feature/ui/x", "alpha", "zeta"}) {
            git(repo_, {"branch", branch});
            git(repo_, {"checkout", "-q", branch});
            commit_file(repo_, std::string(branch) + ".txt", branch, branch);
        }
        // Goes back to main, which still stands on the first commit. The tags then mark places
        // along the chain: v1 near its start, release/v3 on alpha and v2 at its end.
        git(repo_, {"checkout", "-q", "main"});
        git(repo_, {"tag", "v1", "develop"});
        git(repo_, {"tag", "v2", "zeta"});
        git(repo_, {"tag", "release/v3", "alpha"});

        const std::string remote = path("remote.git");
        git(root(), {"init", "-q", "--bare", remote});
        git(repo_, {"remote", "add", "origin", remote});
        // Pushed before the submodule is committed, so origin/main stays on the first commit while
        // main moves on. The branches alpha, zeta and feature/ui/x remain local.
        git(repo_, {"push", "-q", "origin", "main", "develop", "feature/login"});
        git(repo_, {"fetch", "-q", "origin"});

        // The nested path is chosen so that the sidebar has to build the folders libs and net
        // above the row core.
        git(repo_, {"submodule", "add", "-q", library, "libs/net/core"});
        git(repo_, {"commit", "-q", "-m", "submodule"});
        // Git refuses to check out one branch in two worktrees, so this takes alpha while the main
        // worktree stays on main. The last part of the path, app, becomes the row's title.
        git(repo_, {"worktree", "add", "-q", path("work/a/app"), "alpha"});

        write_file("repo/a.txt", "stash one");
        git(repo_, {"stash", "push", "-q", "-m", "before rebase"});
        // The first stash put the file back to its committed text, so it has to be changed again
        // or there would be nothing to stash. This later stash gets git's default message and
        // comes first in the list.
        write_file("repo/a.txt", "stash two");
        git(repo_, {"stash", "push", "-q"});
    }

    void open() {
        // The qualified name is needed because this open() hides the one of the base class.
        LoadedRepositoryTest::open(repo_);
        sidebar_ = std::make_unique<SidebarController>(&defaults());
        // The controller is set before the first update(), so the sidebar already has it when the
        // items are built.
        sidebar_->repositoryController = controller_;
        sidebar_->update(controller_->repositoryData());
    }

    // Writes the same order for local branches, remote branches and tags, then rebuilds with the
    // current data and filter so that the items follow the new values.
    void setSortOrders(int value) {
        for (const char* key : {"localBranchSortOrder", "remoteBranchSortOrder", "tagSortOrder"})
            byKey(defaults()).set(QString::fromLatin1(key), qint64(value));
        sidebar_->rebuildItems(sidebar_->repositoryData(), sidebar_->filterString(), true);
    }

    // The returned reference does not keep the item alive, so fetch it again after a rebuild and
    // do not hold on to the old one.
    const FolderSidebarItem& group(SidebarGroup group) const { return *sidebar_->groupItem(group); }

    void TearDown() override {
        // The sidebar was given pointers to the defaults and the repository controller, so it goes
        // before the base class tears down.
        sidebar_.reset();
        LoadedRepositoryTest::TearDown();
    }

    std::string repo_;
    std::unique_ptr<SidebarController> sidebar_;
};

TEST_F(SidebarTest, GroupsAgreeWithGit) {
    open();
    EXPECT_EQ(rootTitles(*sidebar_),
              QStringList({"Worktrees", "Branches", "Remotes", "Tags", "Stashes", "Submodules"}));

    EXPECT_EQ(referenceNames(group(SidebarGroup::branches)),
              lines(git(repo_, {"for-each-ref", "--format=%(refname)", "refs/heads"})));
    EXPECT_EQ(referenceNames(group(SidebarGroup::remotes)),
              lines(git(repo_, {"for-each-ref", "--format=%(refname)", "refs/remotes"})));
    EXPECT_EQ(referenceNames(group(SidebarGroup::tags)),
              lines(git(repo_, {"for-each-ref", "--format=%(refname)", "refs/tags"})));

    // Stashes in the order of the stash list, each titled after its message and tooltipped with all of it.
    const QStringList stashMessages = lines(git(repo_, {"stash", "list", "--format=%s"}));
    const auto& stashes = group(SidebarGroup::stashes).children();
    // The loop below uses one index for both lists, so different lengths have to stop the test
    // here.
    ASSERT_EQ(stashes.size(), std::size_t(stashMessages.size()));
    for (std::size_t i = 0; i < stashes.size(); ++i)
        EXPECT_EQ(stashes[i]->toolTip(), stashMessages[qsizetype(i)]);
    // The unnamed stash was made last and is at index 0. For the named one git stores "On main:
    // before rebase": the title is just the message, while the tooltip has the whole text.
    EXPECT_TRUE(stashes[0]->title().startsWith("WIP on main"));
    EXPECT_EQ(stashes[1]->title(), "before rebase");

    // The submodule's path as folders.
    const QStringList submodulePaths = lines(git(repo_, {"submodule", "status"}));
    // A status line also holds the commit and a description, so the path is searched for in it and
    // not compared with the whole line.
    ASSERT_EQ(submodulePaths.size(), 1);
    EXPECT_TRUE(submodulePaths[0].contains("libs/net/core"));
    const auto& net = folderNamed(folderNamed(group(SidebarGroup::submodules), "libs"), "net");
    ASSERT_EQ(titles(net), QStringList({"core"}));
    EXPECT_EQ(net.children()[0]->toolTip(), "libs/net/core");

    // The linked worktree of `git worktree list` (the main one is this tab's and has no row).
    const QStringList worktrees = lines(git(repo_, {"worktree", "list", "--porcelain"})).filter("worktree ");
    ASSERT_EQ(worktrees.size(), 2);
    ASSERT_EQ(titles(group(SidebarGroup::worktrees)), QStringList({"app"}));
    auto* worktree = dynamic_cast<WorktreeSidebarItem*>(group(SidebarGroup::worktrees).children()[0].get());
    ASSERT_TRUE(worktree);
    // Git lists the main worktree first, so index 1 is the linked one.
    EXPECT_EQ(worktrees[1], "worktree " + worktree->worktree().path());
    EXPECT_EQ(worktree->toolTip(),
              "Worktree:\tapp\nLocation:\t" + worktree->worktree().path() + "\nBranch:\talpha");
}

TEST_F(SidebarTest, AddMenuShowsTheGitFlowItemsThatFit) {
    open();
    sidebar_->view();
    QMenu* menu = sidebar_->addMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "SidebarAddPopUpButtonMenu");
    EXPECT_EQ(sidebar_->addButton()->menu(), menu);
    std::vector<SidebarController::AddMenuItem> chosen;
    // Records the choices in the order in which they are triggered, across both menus.
    sidebar_->addMenuItemChosen = [&chosen](SidebarController::AddMenuItem item) { chosen.push_back(item); };
    QAction* gitFlow = nullptr;
    QStringList titles;
    for (QAction* item : menu->actions()) {
        // Separators carry no title, so they are left out of the comparison.
        if (item->isSeparator())
            continue;
        titles.push_back(item->text());
        if (item->text() == "Git Flow")
            gitFlow = item;
    }
    EXPECT_EQ(titles, (QStringList{"New Branch…", "New Tag…", "Add Remote…", "Add Submodule…",
                                   "Add Worktree…", "Save Stash…", "Git Flow"}));
    ASSERT_TRUE(gitFlow && gitFlow->menu());
    // The visible items of the git-flow submenu, by tag.
    const auto shownTags = [&] {
        // Emitting the signal by hand stands for opening the menu: the visible items are brought
        // up to date without a popup on the screen.
        emit menu->aboutToShow();
        std::vector<int> tags;
        for (QAction* item : gitFlow->menu()->actions())
            if (item->isVisible())
                tags.push_back(item->data().toInt());
        return tags;
    };
    // Before git-flow is configured, initializing it is the one thing offered.
    EXPECT_EQ(shownTags(), std::vector<int>{1});
    gitFlow->menu()->actions()[0]->trigger();
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"gitflow.branch.master", "main"},
                                                                    {"gitflow.branch.develop", "develop"},
                                                                    {"gitflow.prefix.feature", "feature/"},
                                                                    {"gitflow.prefix.release", "release/"},
                                                                    {"gitflow.prefix.hotfix", "hotfix/"},
                                                                    {"gitflow.prefix.versiontag", ""}})
        git(repo_, {"config", key, value});
    // The order matters: reload() picks up the new configuration, and update() then passes the
    // refreshed data to the sidebar. The menu is checked against it when shownTags() emits the
    // signal again.
    reload();
    sidebar_->update(controller_->repositoryData());
    ASSERT_TRUE(controller_->repositoryData()->gitFlowSettings());
    EXPECT_EQ(shownTags(), (std::vector<int>{2, 3, 4}));
    // The index counts hidden actions too, so 3 is the hotfix entry although just three items are
    // visible.
    gitFlow->menu()->actions()[3]->trigger();
    menu->actions()[0]->trigger();
    EXPECT_EQ(chosen,
              (std::vector<SidebarController::AddMenuItem>{SidebarController::AddMenuItem::gitFlowInit,
                                                           SidebarController::AddMenuItem::gitFlowStartHotfix,
                                                           SidebarController::AddMenuItem::newBranch}));
}

TEST_F(SidebarTest, SiblingsFollowEachSortOrder) {
    open();
    struct Case {
        int order;
        QStringList branches;
        QStringList remote;
        QStringList tags;
        QStringList feature;
    };
    // Branch priorities: main 10, develop 9, folders 1, others 0; remote main 13, develop 12. The tags'
    // commits are ordered v1 (oldest), release/v3, v2 (newest).
    const Case cases[] = {
        {0,
         {"alpha", "develop", "feature", "main", "zeta"},
         {"develop", "feature", "main"},
         {"release", "v1", "v2"},
         {"login", "ui"}},
        {7,
         {"alpha", "develop", "feature", "main", "zeta"},
         {"develop", "feature", "main"},
         {"release", "v1", "v2"},
         {"login", "ui"}},
        {1, {}, {"develop", "feature", "main"}, {"release", "v2", "v1"}, {"login", "ui"}},
        {2,
         {"main", "develop", "feature", "alpha", "zeta"},
         {"main", "develop", "feature"},
         {"release", "v1", "v2"},
         {"ui", "login"}},
        {3,
         {"zeta", "main", "feature", "develop", "alpha"},
         {"main", "feature", "develop"},
         {"v2", "v1", "release"},
         {"ui", "login"}},
        {4,
         {"main", "develop", "feature", "zeta", "alpha"},
         {"main", "develop", "feature"},
         {"release", "v2", "v1"},
         {"ui", "login"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // The same sidebar runs through the cases, so each one also checks the change from the
        // order before it.
        setSortOrders(c.order);
        // An empty list means that the local branches are not checked for this order, not that
        // there should be none.
        if (!c.branches.isEmpty()) {
            EXPECT_EQ(titles(group(SidebarGroup::branches)), c.branches);
        }
        EXPECT_EQ(titles(folderNamed(group(SidebarGroup::remotes), "origin")), c.remote);
        EXPECT_EQ(titles(group(SidebarGroup::tags)), c.tags);
        EXPECT_EQ(titles(folderNamed(group(SidebarGroup::branches), "feature")), c.feature);
    }
}

TEST_F(SidebarTest, FilterTextNarrowsReferencesAndWorktreesButNotSubmodules) {
    open();
    sidebar_->view();
    // The spaces and capitals are deliberate: the text is trimmed but keeps its case, and still
    // has to match "login" in lower case.
    sidebar_->filterTextField()->textField()->setText("  LOG ");
    sidebar_->filterTextDidChange(sidebar_->filterTextField());
    EXPECT_EQ(sidebar_->filterString(), "LOG");
    EXPECT_EQ(referenceNames(group(SidebarGroup::branches)), QStringList({"refs/heads/feature/login"}));
    EXPECT_EQ(referenceNames(group(SidebarGroup::remotes)),
              QStringList({"refs/remotes/origin/feature/login"}));
    // None of v1, v2 and release/v3 contains "log", and neither stash message does.
    EXPECT_TRUE(group(SidebarGroup::tags).children().empty());
    EXPECT_TRUE(group(SidebarGroup::stashes).children().empty());
    // The folder libs does not match the text either, yet it stays, since submodules are not
    // filtered.
    EXPECT_EQ(titles(group(SidebarGroup::submodules)), QStringList({"libs"}));
    // Worktrees disappears from the roots when none of its rows match, while the emptied Tags and
    // Stashes keep theirs.
    EXPECT_EQ(rootTitles(*sidebar_), QStringList({"Branches", "Remotes", "Tags", "Stashes", "Submodules"}));
    // Everything is open while a filter is typed.
    const QModelIndex feature =
        sidebar_->model().index(&folderNamed(group(SidebarGroup::branches), "feature"));
    EXPECT_TRUE(sidebar_->outlineView()->isExpanded(feature));
}

TEST_F(SidebarTest, SubmoduleMarkFollowsTheStatus) {
    open();
    const std::string submodule = repo_ + "/libs/net/core";
    // Moves the submodule's HEAD past the commit recorded in the outer repository, which git
    // reports as a change and the sidebar marks with an asterisk.
    commit_file(submodule, "lib.txt", "changed", "new commit in the submodule");
    reload();
    sidebar_->update(controller_->repositoryStatus());
    // Looked up once and read again at the end, so the test relies on status updates changing the
    // title in place and keeping the folder.
    const auto& net = folderNamed(folderNamed(group(SidebarGroup::submodules), "libs"), "net");
    EXPECT_EQ(titles(net), QStringList({"core*"}));
    // A status that leaves the mark as it is redraws no row.
    QSignalSpy changes(&sidebar_->model(), &QAbstractItemModel::dataChanged);
    sidebar_->update(controller_->repositoryStatus());
    EXPECT_EQ(changes.count(), 0);
    // Puts the submodule back on the recorded commit, so the mark has to go again.
    git(submodule, {"reset", "-q", "--hard", "HEAD~1"});
    reload();
    sidebar_->update(controller_->repositoryStatus());
    EXPECT_EQ(titles(net), QStringList({"core"}));
}

// The row of item in the outline, hovered so that its buttons show, and a click in the middle of a button.
class SidebarButtonsTest : public SidebarTest {
protected:
    // The click passes through the viewport as real mouse events, so hovering, hit testing and the
    // action behind the button are all covered. A failed ASSERT leaves this function but not the
    // calling test.
    void click(const SidebarItem& item, SidebarButton button, Qt::KeyboardModifiers modifiers = {}) {
        InputEventHandlerOutlineView* outline = sidebar_->outlineView();
        const QModelIndex index = sidebar_->model().index(&item);
        ASSERT_TRUE(index.isValid());
        // The row has to be scrolled into the viewport before its rectangle is taken, or the mouse
        // events could land outside it.
        outline->scrollTo(index);
        QRect row = outline->visualRect(index);
        // visualRect() starts after the indentation of the tree, but the buttons are laid out over
        // the full width of the row. The right edge of a QRect is inclusive, hence the -1: a
        // viewport 260 wide ends at 259.
        row.setLeft(0);
        row.setRight(outline->viewport()->width() - 1);
        QTest::mouseMove(outline->viewport(), row.center());
        // Uses the delegate's own layout, so the click follows the buttons if they are moved.
        const SidebarButtonRects rects = SidebarDelegate::buttonRects(row, sidebar_->cellState(item), true);
        const std::optional<QRect> rect = button == SidebarButton::pin      ? rects.pin
                                          : button == SidebarButton::filter ? rects.filter
                                                                            : rects.hide;
        // The rectangle is optional: a row need not offer every button, and there would be no
        // place to click.
        ASSERT_TRUE(rect);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers, rect->center());
        // Lets the work started by the click finish and posted events run, so the caller can read
        // the result at once.
        waitForIdle();
        QCoreApplication::processEvents();
    }

    // Reads the file again on each call, so the tests see what was really saved and not a copy
    // held by the controller.
    std::shared_ptr<const WorktreeConfig> worktreeConfig() const {
        return WorktreeConfig::loadFromDisk(*controller_->gitModule()).config;
    }

    // Finds a direct child of Branches by title, so a branch inside a folder is not found. If
    // nothing matches, it records a failure and returns the first child, which needs the group not
    // to be empty.
    const SidebarItem& branch(const QString& title) const {
        for (const auto& child : group(SidebarGroup::branches).children())
            if (child->title() == title)
                return *child;
        ADD_FAILURE() << title.toStdString();
        return *group(SidebarGroup::branches).children().front();
    }
};

TEST_F(SidebarButtonsTest, FilterPinAndHideWriteTheSettings) {
    open();
    QWidget* view = sidebar_->view();
    // The view needs a real size and has to be shown, since the button positions depend on the
    // width of the viewport.
    view->resize(260, 700);
    view->show();
    sidebar_->update(controller_->repositoryData());
    // The pages of the sidebar's tab view take their size through posted layout requests.
    QCoreApplication::processEvents();

    click(branch("develop"), SidebarButton::filter);
    EXPECT_EQ(worktreeConfig()->filterReferences(), QStringList({"refs/heads/develop"}));
    // The cell state is read after the new data has been handed to the sidebar, so the button's
    // mark is checked against the saved filter.
    sidebar_->update(controller_->repositoryData());
    EXPECT_TRUE(sidebar_->cellState(branch("develop")).filterOn);

    // A folder acts on its prefix; a Control-click replaces the list.
    click(folderNamed(group(SidebarGroup::branches), "feature"), SidebarButton::filter, Qt::ControlModifier);
    // The earlier refs/heads/develop is gone, and the slash at the end makes the entry a prefix
    // that covers the branches in the folder.
    EXPECT_EQ(worktreeConfig()->filterReferences(), QStringList({"refs/heads/feature/"}));

    click(folderNamed(group(SidebarGroup::remotes), "origin"), SidebarButton::hide);
    EXPECT_EQ(worktreeConfig()->hiddenReferences(), QStringList({"refs/remotes/origin/"}));
    // The sidebar has to learn that origin is hidden before the second click, which then takes the
    // entry away instead of adding it.
    sidebar_->update(controller_->repositoryData());
    click(folderNamed(group(SidebarGroup::remotes), "origin"), SidebarButton::hide);
    EXPECT_TRUE(worktreeConfig()->hiddenReferences().isEmpty());

    // A pin goes to the tab, which stores it as the reference menus' pin does; until the tab connects the
    // sidebar, the button does nothing.
    click(branch("zeta"), SidebarButton::pin);
    EXPECT_TRUE(
        RepositoryConfig::loadFromDisk(*controller_->gitModule()).config->pinnedReferences().isEmpty());
    std::vector<std::pair<QString, bool>> pins;
    sidebar_->pinReference = [&](const QString& fullReference, bool pin) {
        pins.emplace_back(fullReference, pin);
    };
    click(branch("zeta"), SidebarButton::pin);
    EXPECT_EQ(pins, (std::vector<std::pair<QString, bool>>{{"refs/heads/zeta", true}}));
}

TEST_F(SidebarButtonsTest, ExpandedFoldersAreSavedAndRestored) {
    open();
    QWidget* view = sidebar_->view();
    view->show();
    const auto& feature = folderNamed(group(SidebarGroup::branches), "feature");
    // Opening a folder is enough to save the state. No separate save is called before the file is
    // read.
    sidebar_->outlineView()->expand(sidebar_->model().index(&feature));
    const auto saved = worktreeConfig()->expandedSidebarItems();
    ASSERT_TRUE(saved);
    QStringList savedTitles;
    for (const auto& node : *saved)
        savedTitles.append(node.title);
    // Tags and Submodules are missing because they are not open. The list holds the expanded
    // groups in the sidebar's order, so index 1 below is Branches, with feature as its one open
    // child.
    EXPECT_EQ(savedTitles, QStringList({"Worktrees", "Branches", "Remotes", "Stashes"}));
    EXPECT_EQ((*saved)[1].children.size(), 1);

    // A rebuild makes new folders and opens the recorded ones again.
    sidebar_->rebuildItems(sidebar_->repositoryData(), sidebar_->filterString(), true);
    const auto& rebuilt = folderNamed(group(SidebarGroup::branches), "feature");
    EXPECT_NE(&rebuilt, &feature);
    EXPECT_TRUE(sidebar_->outlineView()->isExpanded(sidebar_->model().index(&rebuilt)));
    // Tags was closed when the state was saved and has to stay closed, which shows that the
    // rebuild does not simply open everything.
    EXPECT_FALSE(sidebar_->outlineView()->isExpanded(
        sidebar_->model().index(sidebar_->groupItem(SidebarGroup::tags).get())));
}

TEST_F(SidebarTest, ScreenshotOfEveryGroup) {
    // Detached before open(), so the first load already gives Branches a HEAD row.
    git(repo_, {"checkout", "-q", "--detach", "main"});
    open();
    QSet<QString> pinned{"refs/heads/zeta", "refs/remotes/origin/main"};
    // Starts from the fields on disk and changes one of them, so saving does not reset the others.
    RepositoryConfig::Fields fields =
        RepositoryConfig::loadFromDisk(*controller_->gitModule()).config->fields();
    fields.pinnedReferences = QStringList(pinned.begin(), pinned.end());
    ASSERT_TRUE(RepositoryConfig(fields).save(*controller_->gitModule()));
    WorktreeConfig::Fields worktreeFields =
        WorktreeConfig::loadFromDisk(*controller_->gitModule()).config->fields();
    worktreeFields.filterReferences = {"refs/heads/develop"};
    worktreeFields.hiddenReferences = {"refs/tags/release/"};
    ASSERT_TRUE(WorktreeConfig(worktreeFields).save(*controller_->gitModule()));
    // Both configurations were written past the controller, so it has to read them again before
    // the sidebar is updated.
    controller_->reloadSettingsIfChanged();
    reload();
    sidebar_->update(controller_->repositoryData());
    setSortOrders(2);

    QWidget* view = sidebar_->view();
    view->resize(280, 760);
    view->show();
    sidebar_->outlineView()->expandAll();
    // The result is dereferenced without a check, which relies on SetUp() having made develop as a
    // top-level branch.
    const QModelIndex develop = sidebar_->model().index(&**std::find_if(
        group(SidebarGroup::branches).children().begin(), group(SidebarGroup::branches).children().end(),
        [](const auto& item) { return item->title() == "develop"; }));
    // Hovers the row of develop so that the picture also shows its buttons.
    QTest::mouseMove(sidebar_->outlineView()->viewport(),
                     sidebar_->outlineView()->visualRect(develop).center());
    // The layout and hover events must be handled before the grab, or the picture would show an
    // earlier state.
    QCoreApplication::processEvents();

    const QImage image = view->grab().toImage();
    const QString file = tarn::test::saveScreenshot(image, "sidebar-screenshot");
    ASSERT_FALSE(file.isEmpty());
    // The picture is not compared with another one. A minimum of 5,000 bytes just catches a file
    // with next to nothing in it.
    EXPECT_GT(QFileInfo(file).size(), 5'000);
    EXPECT_EQ(rootTitles(*sidebar_).mid(0, 3), QStringList({"Worktrees", "Pinned", "Branches"}));
    // HEAD comes before main although the priority order is set, because a detached HEAD gets the
    // first place.
    EXPECT_EQ(group(SidebarGroup::branches).children().front()->title(), "HEAD");
}

} // namespace
