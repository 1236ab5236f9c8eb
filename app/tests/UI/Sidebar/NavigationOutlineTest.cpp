/*
 * Checks the outline at the top of the sidebar: a title row with the repository's name, two
 * entries below it, the title's menu, renaming in place and the link to a parent repository. The
 * fixture gives the manager callbacks that write to shown_, so a test can tell a choice that
 * switches the view from a selection that merely moves. A test that needs a repository calls
 * useModule() first. Renaming works on the process-wide repository list, which the test has to put
 * back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "Controls/ReferenceTextField.h"
#include "GitRunSupport.h"
#include "Models/GitModule.h"
#include "Models/RepositoryStatus.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"
#include "Services/RepositoryManager.h"
#include "UI/NotificationNames.h"
#include "UI/Sidebar/NavigationOutlineViewManager.h"

using Entry = NavigationOutlineViewManager::Entry;

namespace {

class NavigationOutlineTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository();
        // The linked worktree in the renaming test branches off this commit.
        commit_file(repo_, "a.txt", "1", "first");
        // Each callback leaves a word in shown_, which records the order of the calls as well as
        // their number.
        manager_.actions.showAllCommits = [this] { shown_.push_back("all commits"); };
        manager_.actions.showLocalChanges = [this] { shown_.push_back("local changes"); };
        manager_.actions.clearReferenceSelection = [this] { shown_.push_back("clear references"); };
        manager_.outlineView()->resize(240, 120);
        manager_.outlineView()->show();
    }

    // A tab's controller for module (the repository itself by default).
    void useModule(std::shared_ptr<const GitModule> module = nullptr) {
        // Without an argument the fixture's own repository is opened. A later call replaces the
        // controller, which is how one test goes through several kinds of repository.
        if (!module)
            module = tarn::test::openRepository(repo_).module;
        // The controller gets a plain pointer to center_, which therefore has to live longer than
        // the controller does.
        controller_ =
            std::make_shared<tarn::test::TestRepositoryController>(std::move(module), nullptr, &center_);
        manager_.repositoryController = controller_;
    }

    // The menu never pops up here, so its update is called by hand. The action positions tests use
    // are valid once this has run.
    QMenu& openTitleMenu() {
        QMenu& menu = *manager_.titleMenuButton()->menu();
        manager_.menuNeedsUpdate(menu);
        return menu;
    }

    // Hidden actions are left out, so a position in this list is not one in menu.actions(). In the
    // title menu "Copy Repository Path" is second here but is actions()[2], because a hidden
    // action comes first.
    static QStringList visibleTitles(const QMenu& menu) {
        QStringList titles;
        for (const QAction* action : menu.actions())
            if (action->isVisible())
                titles.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    std::string repo_;
    // Declared before controller_, so it is destroyed after it.
    NotificationCenter center_;
    std::shared_ptr<tarn::test::TestRepositoryController> controller_;
    NavigationOutlineViewManager manager_;
    std::vector<std::string> shown_;
};

// The count alone differs between the statuses made here; the state and the lists are empty.
RepositoryStatus statusWithCount(int64_t count) {
    return RepositoryStatus(RepositoryState(), {}, {}, count);
}

} // namespace

TEST_F(NavigationOutlineTest, RowsAndLocalChangesCount) {
    EXPECT_EQ(manager_.title(), "Workspace");
    EXPECT_EQ(manager_.entryTitle(NavigationOutlineViewManager::localChanges), "Local Changes");
    EXPECT_EQ(manager_.entryTitle(NavigationOutlineViewManager::allCommits), "All Commits");
    EXPECT_TRUE(manager_.outlineView()->isExpanded(manager_.titleIndex()));
    // The title is a heading: it can be expanded but not chosen, unlike the entries below it.
    EXPECT_FALSE(manager_.model()->flags(manager_.titleIndex()).testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(manager_.model()
                    ->flags(manager_.entryIndex(NavigationOutlineViewManager::allCommits))
                    .testFlag(Qt::ItemIsSelectable));

    const RepositoryStatus none = statusWithCount(0);
    const RepositoryStatus twelve = statusWithCount(12);
    const struct {
        const RepositoryStatus* status;
        const char* title;
    } cases[] = {{&twelve, "Local Changes (12)"}, {&none, "Local Changes"}, {nullptr, "Local Changes"}};
    for (const auto& c : cases) {
        manager_.updateLocalChangesCount(c.status);
        EXPECT_EQ(manager_.entryTitle(NavigationOutlineViewManager::localChanges), c.title);
    }
}

TEST_F(NavigationOutlineTest, RepositoryTitleAndToolTip) {
    useModule();
    // Reloads are counted from here, because setting up the module may already have caused some.
    const int reloads = manager_.reloadCount();
    // A name without a path and a path without a name are both incomplete. Either leaves the
    // default title and causes no reload.
    manager_.updateRepositoryTitle(std::nullopt, QStringLiteral("repo"), std::nullopt);
    manager_.updateRepositoryTitle(std::nullopt, std::nullopt, QStringLiteral("/src/repo"));
    EXPECT_EQ(manager_.title(), "Workspace");
    EXPECT_EQ(manager_.reloadCount(), reloads);

    // An entry is selected before the title changes, as a reload could otherwise drop the
    // selection unnoticed.
    manager_.selectEntry(NavigationOutlineViewManager::allCommits);
    manager_.updateRepositoryTitle(std::nullopt, QStringLiteral("repo"), QStringLiteral("/src/repo"));
    EXPECT_EQ(manager_.title(), "repo");
    // The reload keeps the chosen entry and acts on nothing.
    EXPECT_EQ(manager_.outlineView()->selectionModel()->selectedIndexes(),
              QModelIndexList{manager_.entryIndex(NavigationOutlineViewManager::allCommits)});
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(manager_.titleToolTip(), "repo\n/src/repo");
    EXPECT_EQ(manager_.nameField()->text(), "repo");
    // isHidden() looks at the field's own state, not at whether its parents are on screen.
    EXPECT_TRUE(manager_.parentTextField()->isHidden());
    EXPECT_EQ(manager_.reloadCount(), reloads + 1);
    // The same names again reload nothing.
    manager_.updateRepositoryTitle(std::nullopt, QStringLiteral("repo"), QStringLiteral("/src/repo"));
    EXPECT_EQ(manager_.reloadCount(), reloads + 1);

    manager_.updateRepositoryTitle(QStringLiteral("parent"), QStringLiteral("sub"),
                                   QStringLiteral("/src/parent/sub"));
    // The parent has its own field, with the separator as part of its text. The tool tip joins
    // both names, and the path follows on a second line.
    EXPECT_EQ(manager_.parentTextField()->text(), "parent: ");
    EXPECT_FALSE(manager_.parentTextField()->isHidden());
    EXPECT_EQ(manager_.titleToolTip(), "parent: sub\n/src/parent/sub");
    // The title row must stay open through a reload, or its entries would vanish from view.
    EXPECT_TRUE(manager_.outlineView()->isExpanded(manager_.titleIndex()));
}

TEST_F(NavigationOutlineTest, ChoosingAnEntrySwitchesTheViewButSelectingItDoesNot) {
    QItemSelectionModel& selection = *manager_.outlineView()->selectionModel();
    // Goes through the selection model, as a click would, and so counts as a choice.
    selection.select(manager_.entryIndex(NavigationOutlineViewManager::allCommits),
                     QItemSelectionModel::ClearAndSelect);
    selection.select(manager_.entryIndex(NavigationOutlineViewManager::localChanges),
                     QItemSelectionModel::ClearAndSelect);
    // Each choice switches the view first and clears the reference selection second; the order is
    // part of the check.
    EXPECT_EQ(shown_, (std::vector<std::string>{"all commits", "clear references", "local changes",
                                                "clear references"}));

    shown_.clear();
    for (const Entry entry :
         {NavigationOutlineViewManager::allCommits, NavigationOutlineViewManager::localChanges}) {
        // selectEntry() moves the same selection but calls no action, so code can make the outline
        // follow a view that is already showing without switching it again.
        manager_.selectEntry(entry);
        EXPECT_EQ(selection.selectedIndexes(), QModelIndexList{manager_.entryIndex(entry)});
    }
    EXPECT_TRUE(shown_.empty());
}

TEST_F(NavigationOutlineTest, TitleMenuAndRenaming) {
    useModule();
    const QStringList items{"Rename Repository", "Copy Repository Path", "-",
                            "Settings for This Repository..."};
    // Opened twice, with the first result ignored: updating the menu again must not add its items
    // a second time.
    openTitleMenu();
    QMenu& menu = openTitleMenu();
    EXPECT_EQ(visibleTitles(menu), items);
    EXPECT_TRUE(menu.actions()[1]->isEnabled());

    // Positions count the hidden first action: 1 renames, 2 copies the path, 3 is the separator
    // and 4 opens the settings.
    menu.actions()[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), controller_->gitModule()->path());
    int settings = 0;
    manager_.actions.showRepositorySettings = [&] { ++settings; };
    menu.actions()[4]->trigger();
    EXPECT_EQ(settings, 1);

    std::vector<QVariant> renamed;
    // The change is announced on the default centre, not on the fixture's center_, and carries the
    // repository's path as its object.
    auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryInfoChanged(),
        [&](const Notification& notification) { renamed.push_back(notification.object); });
    const QString repoPath = controller_->gitModule()->path();
    // The name is the alias of the repository list's entry, which is saved.
    RepositoryManager& list = RepositoryManager::shared();
    // The list is shared by the whole process. This copy is put back and saved at the end, so the
    // alias does not reach other tests.
    const auto savedList = list.repositories;
    // The alias is stored in the list's entry, so the repository needs one before it can be
    // renamed.
    list.addRepositories({repoPath}, false);
    // The shown title may differ from the name. Editing has to begin with the list's name, "repo",
    // and not with this text.
    manager_.nameField()->setText(QStringLiteral("repo (decorated)"));
    manager_.renameRepositoryMenuItemClicked();
    QLineEdit& field = *manager_.nameField();
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_EQ(field.text(), "repo");
    field.setText(QStringLiteral("Renamed"));
    // Emitted by hand in place of Return or a loss of focus. It ends the editing, which is why the
    // field is read-only again afterwards.
    emit field.editingFinished();
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_EQ(list.displayName(repoPath), "Renamed");
    EXPECT_EQ(renamed, std::vector<QVariant>{QVariant(repoPath)});
    // A second manager on the same file sees what was written to disk, whatever the shared one
    // holds in memory.
    RepositoryManager saved(list.filePath());
    saved.load();
    EXPECT_EQ(saved.displayName(repoPath), "Renamed");
    // Renamed to its folder name: no alias.
    manager_.renameRepositoryMenuItemClicked();
    EXPECT_EQ(field.text(), "Renamed");
    field.setText(QStringLiteral("repo"));
    emit field.editingFinished();
    // The entry itself is examined, because displayName() would give "repo" with or without an
    // alias.
    for (const RepositoryManager::Repository& entry : list.repositories)
        if (entry.path == repoPath)
            EXPECT_FALSE(entry.alias);
    list.repositories = savedList;
    list.save();

    // A linked worktree and a submodule are not renamed here.
    git(repo_, {"worktree", "add", "-q", "-b", "linked", path("linked")});
    useModule(tarn::test::openRepository(path("linked")).module);
    EXPECT_FALSE(openTitleMenu().actions()[1]->isEnabled());
    // Built by hand: the last argument names a parent repository, which makes this a submodule.
    useModule(std::make_shared<GitModule>(qpath("repo"), qpath("repo/.git"), std::nullopt, qpath("parent")));
    EXPECT_FALSE(openTitleMenu().actions()[1]->isEnabled());
}

TEST_F(NavigationOutlineTest, ParentLinkOpensTheParentRepository) {
    std::vector<QString> opened;
    // Records the path and then fails on purpose, so that one click covers both the opening and
    // the logging of a failure.
    manager_.actions.openRepository = [&](const QString& path) -> GitResult<> {
        opened.push_back(path);
        return std::unexpected(ResultError::gitWorkingDirectoryNotExists(path));
    };
    useModule(std::make_shared<GitModule>(qpath("repo/sub"), qpath("repo/.git/modules/sub"), std::nullopt,
                                          qpath("repo")));
    manager_.updateRepositoryTitle(QStringLiteral("repo"), QStringLiteral("sub"), qpath("repo/sub"));
    EXPECT_EQ(manager_.parentTextField()->toolTip(), "repo\n" + qpath("repo"));
    // Has to exist before the click, since it collects what is logged from then on.
    tarn::test::LogCapture log;
    // The user clicks the parent's name.
    QApplication::processEvents();
    ReferenceTextField& parentName = *manager_.parentTextField();
    // An empty rectangle would put the click somewhere other than on the name, and the failure
    // would appear further down with a less clear cause.
    ASSERT_FALSE(parentName.textRect().isEmpty());
    QTest::mouseClick(&parentName, Qt::LeftButton, {}, parentName.textRect().center());
    EXPECT_EQ(opened, std::vector<QString>{qpath("repo")});
    EXPECT_EQ(log.linesContaining("Can't open parent repository: ").size(), 1u);

    // This module has no parent, so the click handler must return without opening anything; the
    // count stays at the one from before.
    useModule();
    manager_.referenceTextFieldClicked();
    EXPECT_EQ(opened.size(), 1u);
}
