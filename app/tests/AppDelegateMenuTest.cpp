// The main menu's application commands and the submenus filled before they open, over a window manager
// with a display-less host and repositories made by git.

#include <map>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "AppDelegateMenu.h"
#include "AppTestSupport.h"
#include "Commands/ApplicationSheetCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "FakeWindowHost.h"
#include "GitFixture.h"
#include "Models/RepositoryData.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/FindBar.h"
#include "UI/Diff/TextFinder.h"
#include "UI/MainMenuItems.h"

namespace {

// Gives each test a repository with one commit and a window manager without any open window. The
// menu is not built here but by menu(), so that a test can choose the actions first.
class AppDelegateMenuTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = QString::fromStdString(init_repository("repo"));
        commit_file("repo", "README.md", "hello\n", "first");
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, 3600);
    }
    // Takes things down in the reverse order of their making: the menu was built on the manager,
    // so it must go before it.
    void TearDown() override {
        menu_.reset();
        manager_.reset();
        GitFixture::TearDown();
    }

    // Each call replaces the previous menu, so a reference from an earlier call is no longer
    // valid. Without an argument every callback is left empty.
    AppDelegateMenu& menu(AppDelegateMenu::Actions actions = {}) {
        menu_ = std::make_unique<AppDelegateMenu>(*manager_, std::move(actions));
        return *menu_;
    }
    static QStringList titles(const QMenu& menu) {
        QStringList result;
        for (const QAction* item : menu.actions())
            result.append(item->text());
        return result;
    }
    // Looks only at the menu's own items, not into submenus; gives the first match, or null when
    // the tag is missing.
    static QAction* tagged(QMenu& menu, int tag) {
        for (QAction* item : menu.actions()) {
            if (menuTag(item) == tag)
                return item;
        }
        return nullptr;
    }

    // Declared before the manager that is built on it, so that it is destroyed after it even if
    // TearDown did not run.
    tarn::test::FakeWindowHost host_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<AppDelegateMenu> menu_;
    QString repository_;
};

// Ten entries go in, the aliased one and repo1 to repo9. Eight come out in the same order, so the
// last one shown is repo7.
TEST_F(AppDelegateMenuTest, OpenRecentListsEightWithAliasOrFolderName) {
    AppDelegateMenu::Actions actions;
    actions.recentRepositories = [] {
        std::vector<AppDelegateMenu::RecentRepository> entries;
        entries.push_back({QStringLiteral("/src/aliased"), QStringLiteral("My Project")});
        // Without an alias the title has to come from the last part of the path.
        for (int index = 1; index < 10; ++index)
            entries.push_back({QStringLiteral("/src/repo%1").arg(index), std::nullopt});
        return entries;
    };
    QMenu recent;
    menu(actions).fillOpenRecentMenu(&recent);
    const QStringList shown = titles(recent);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.front(), QStringLiteral("My Project"));
    EXPECT_EQ(shown.back(), QStringLiteral("repo7"));
}

// Triggers a missing folder and then a real one. The error count staying at one and the single
// managed window show that only the first attempt failed.
TEST_F(AppDelegateMenuTest, ARecentRepositoryThatCannotBeOpenedSaysWhy) {
    std::vector<QString> shown;
    AppDelegateMenu::Actions actions;
    const QString gone = QString::fromStdString(path("gone"));
    // The callbacks refer to locals of this test, so they may run only while its body does.
    actions.recentRepositories = [&] {
        return std::vector<AppDelegateMenu::RecentRepository>{{gone, std::nullopt},
                                                              {repository_, std::nullopt}};
    };
    actions.showOpeningError = [&](const ResultError& error) { shown.push_back(error.message()); };
    QMenu recent;
    menu(actions).fillOpenRecentMenu(&recent);
    ASSERT_EQ(recent.actions().size(), 2);
    recent.actions().at(0)->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), QStringLiteral("Cannot open \"%1\": there is no such folder.").arg(gone));
    recent.actions().at(1)->trigger();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
}

// Takes the item through three states: no repository, a repository without the file, and one with
// it. The same menu then serves to check the repository's custom commands.
TEST_F(AppDelegateMenuTest, RepositoryMenuOffersAGitignoreOnlyWhereThereIsNone) {
    QMenuBar bar;
    menu().build(&bar);
    // The top-level menu is found by its tag, which does not depend on the title.
    QMenu* repository = nullptr;
    for (QAction* item : bar.actions()) {
        if (menuTag(item) == sheetBlockedMenuTag)
            repository = item->menu();
    }
    ASSERT_NE(repository, nullptr);
    QAction* addGitignore = tagged(*repository, 40);
    ASSERT_NE(addGitignore, nullptr);

    // Written before the repository is opened. The slash in the name makes a "Tools" submenu with
    // the item "Deploy" in it.
    write_file("repo/.git/tarn/custom-commands.json",
               R"([{"target": "repository", "name": "Tools/Deploy", "action": {"type": "cancel"}}])");
    // The item's visibility is worked out in this call, so the test repeats it after each change,
    // as an opening of the menu would.
    menu_->updateRepositoryMenu(repository);
    EXPECT_FALSE(addGitignore->isVisible()) << "no current repository";
    ASSERT_TRUE(manager_->openRepository(repository_));
    menu_->updateRepositoryMenu(repository);
    EXPECT_TRUE(addGitignore->isVisible());
    write_file("repo/.gitignore", "build/\n");
    menu_->updateRepositoryMenu(repository);
    EXPECT_FALSE(addGitignore->isVisible());

    // The repository's own commands follow, nested by their names, once per opening of the menu.
    QMenu* tools = nullptr;
    // Refills the menu before counting. The pointer is reset first because the submenu it named
    // may have been deleted with the replaced items.
    const auto findTools = [&] {
        menu_->updateRepositoryMenu(repository);
        tools = nullptr;
        int count = 0;
        for (QAction* item : repository->actions())
            if (item->menu() && item->text() == QStringLiteral("Tools")) {
                tools = item->menu();
                ++count;
            }
        return count;
    };
    // The custom commands need not be there at the first refill, so the menu is refilled until
    // exactly one "Tools" shows.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return findTools() == 1; }));
    EXPECT_EQ(findTools(), 1) << "a second opening replaces the items";
    const auto submenus = [&] {
        // Counts child objects rather than items: a submenu whose item was removed but which was
        // never deleted would show up only here.
        return repository->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    const qsizetype before = submenus();
    // This refill also renews tools, so the checks below use the current submenu.
    findTools();
    EXPECT_EQ(submenus(), before) << "the replaced submenus go too";
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(titles(*tools), QStringList{QStringLiteral("Deploy")});
    EXPECT_EQ(menuTag(repository->actions().back()), 1000);

    // While a sheet is up the whole Repository menu is off.
    setMainMenuItemsEnabled(&bar, false);
    // The loop includes the added "Tools" item, not just the built-in ones.
    for (const QAction* item : repository->actions())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
}

// Follows the menu through its three states: empty without a repository, one setup item before LFS
// is initialized, and the full command list afterwards.
TEST_F(AppDelegateMenuTest, TheGitLfsMenuSetsLfsUpOrOffersItsCommands) {
    QMenuBar bar;
    menu().build(&bar);
    QMenu* lfs = nullptr;
    // Searches all descendants of the bar, so the test does not depend on which menu holds this
    // one.
    for (QMenu* submenu : bar.findChildren<QMenu*>()) {
        if (submenu->title() == QStringLiteral("Git LFS"))
            lfs = submenu;
    }
    ASSERT_NE(lfs, nullptr);
    const auto visibleTitles = [&] {
        // The signal makes the menu update itself as a real opening would, without showing a
        // popup. Separators are listed as "-", so the expected lists also fix the grouping.
        emit lfs->aboutToShow();
        QStringList result;
        for (const QAction* item : lfs->actions()) {
            if (item->isVisible())
                result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        return result;
    };
    EXPECT_EQ(visibleTitles(), QStringList()) << "no current repository";

    ASSERT_TRUE(manager_->openRepository(repository_));
    TarnWindowController* tab = manager_->currentWindowController();
    ASSERT_NE(tab, nullptr);
    auto* controller = dynamic_cast<RepositoryController*>(tab->repositoryController());
    ASSERT_NE(controller, nullptr);
    // The repository's data is still null right after opening and arrives through the event loop,
    // so the test must wait before it reads the menu.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return controller->repositoryData() != nullptr; }));
    EXPECT_EQ(visibleTitles(), QStringList{QStringLiteral("Initialize Git LFS")});

    // With --local the filters go into this repository's own configuration, and the user's global
    // one stays as it is. The command needs git-lfs to be installed.
    git("repo", {"lfs", "install", "--local"});
    // Git was run outside the controller, so a refresh is requested, and the wait below lasts
    // until the loaded data reports LFS.
    controller->refresh(Subdomain::all, std::nullopt, true);
    ASSERT_TRUE(tarn::test::waitUntil(
        [&] { return controller->repositoryData() && controller->repositoryData()->gitLfsInitialized(); }));
    EXPECT_EQ(visibleTitles(), (QStringList{QStringLiteral("Track\u2026"), QStringLiteral("-"),
                                            QStringLiteral("Status (Locks)\u2026"), QStringLiteral("-"),
                                            QStringLiteral("Fetch\u2026"), QStringLiteral("Pull\u2026"),
                                            QStringLiteral("Prune")}));
}

// A second request while the chooser is open must return the same dialog; once it is closed,
// openPanel() gives null and the next request opens a chooser again.
TEST_F(AppDelegateMenuTest, TheFolderChooserIsOneAtATime) {
    AppDelegateMenu& commands = menu();
    commands.openDocument();
    QFileDialog* first = commands.openPanel();
    ASSERT_NE(first, nullptr);
    commands.openDocument();
    EXPECT_EQ(commands.openPanel(), first);
    first->reject();
    EXPECT_EQ(commands.openPanel(), nullptr);
    commands.openDocument();
    // Checked only for not being null: a new dialog may get the address of the old one, so
    // comparing with first would prove nothing.
    ASSERT_NE(commands.openPanel(), nullptr);
    commands.openPanel()->reject();
}

// New Window opens a main window of its own with the repository browser, no folder chooser; Reopen Closed
// Tab with nothing closed does nothing. The folder chooser (File > Open… without a window) starts where
// the user keeps repositories.
TEST_F(AppDelegateMenuTest, NewWindowOpensTheRepositoryBrowserAndReopenWithNothingClosedDoesNothing) {
    AppDelegateMenu& commands = menu();
    commands.restoreClosedTab();
    EXPECT_TRUE(manager_->managedWindows().empty());
    commands.newWindow();
    ASSERT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_TRUE(manager_->managedWindows().front()->showsRepositoryManager());
    EXPECT_EQ(commands.openPanel(), nullptr);
    commands.newWindow();
    ASSERT_EQ(manager_->managedWindows().size(), 2u);
    // Different workspace ids show that the second browser is a window of its own and not a tab in
    // the first.
    EXPECT_NE(manager_->tabWorkspaceId(*manager_->managedWindows()[0]),
              manager_->tabWorkspaceId(*manager_->managedWindows()[1]));

    commands.openDocument();
    QFileDialog* chooser = commands.openPanel();
    ASSERT_NE(chooser, nullptr);
    // Both paths are cleaned, so that a trailing slash or a ".." does not count as a difference.
    EXPECT_EQ(QDir::cleanPath(chooser->directory().absolutePath()), QDir::cleanPath(repositoryStartFolder()));
    // The chooser moves to the parent folder, so that the repository itself can be selected as an
    // entry in it.
    chooser->setDirectory(QFileInfo(repository_).absolutePath());
    chooser->selectFile(repository_);
    // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog*>(chooser)->accept();
    // The tab is recognized by its title, the folder's name. All tabs are searched because the two
    // browser windows were already open.
    EXPECT_TRUE(tarn::test::waitUntil([&] {
        for (const TarnWindowController* tab : manager_->managedWindows())
            if (tab->title() == QStringLiteral("repo"))
                return true;
        return false;
    }));
}

// Covers both ways of having nothing to list: no callback at all, and a callback that returns an
// empty list. Each must give one disabled placeholder.
TEST_F(AppDelegateMenuTest, OpenRecentWithNothingToListStillOpens) {
    AppDelegateMenu::Actions actions;
    actions.recentRepositories = [] { return std::vector<AppDelegateMenu::RecentRepository>{}; };
    for (AppDelegateMenu::Actions given : {AppDelegateMenu::Actions{}, actions}) {
        QMenu recent;
        menu(given).fillOpenRecentMenu(&recent);
        ASSERT_EQ(titles(recent), QStringList{"No Recent Repositories"});
        EXPECT_FALSE(recent.actions().front()->isEnabled());
    }
}

// Collects the shortcuts of the items directly in each top-level menu, keyed by title; items
// inside submenus are not covered.
TEST_F(AppDelegateMenuTest, TheMenusUseLinuxKeys) {
    QMenuBar bar;
    menu().build(&bar);
    std::map<QString, QStringList> keys;
    for (QAction* top : bar.actions()) {
        for (QAction* item : top->menu()->actions()) {
            QStringList shown;
            for (const QKeySequence& sequence : item->shortcuts()) {
                // Meta is the Super key on Linux, which desktops keep for themselves. Only the
                // first combination of a sequence is checked.
                EXPECT_FALSE(sequence[0].keyboardModifiers() & Qt::MetaModifier)
                    << item->text().toStdString();
                // The portable form does not depend on the language, so it can be compared with
                // fixed texts.
                shown.push_back(sequence.toString(QKeySequence::PortableText));
            }
            keys[item->text()] = shown;
        }
    }
    EXPECT_EQ(keys["Close Tab"], QStringList{"Ctrl+W"});
    EXPECT_EQ(keys["Quit"], QStringList{"Ctrl+Q"});
    EXPECT_EQ(keys["Refresh"], (QStringList{"F5", "Ctrl+R"}));
    EXPECT_EQ(keys["New Window"], QStringList{"Ctrl+N"});
    EXPECT_EQ(keys["Paste"], QStringList{"Ctrl+V"});
    // contains() is used because keys[...] would insert a missing title and hide its absence.
    EXPECT_TRUE(keys.contains(QStringLiteral("Apply Patch\u2026")));

    // Close Tab closes the current tab.
    ASSERT_TRUE(manager_->openRepository(repository_));
    ASSERT_EQ(manager_->managedWindows().size(), 1u);
    menu_->closeTab();
    // Runs the pending events once, so that a close finished from the event loop is done before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager_->managedWindows().empty());
}

// Copy and the find items act on the text view that has the focus, and stay out of the way elsewhere.
TEST_F(AppDelegateMenuTest, EditItemsFollowTheFocusedTextView) {
    QMenuBar bar;
    menu().build(&bar);
    QMenu* edit = nullptr;
    for (QAction* top : bar.actions()) {
        // The "&" that marks the mnemonic is part of an action's text and has to be matched too.
        if (top->text() == QStringLiteral("&Edit"))
            edit = top->menu();
    }
    ASSERT_NE(edit, nullptr);
    std::map<QString, QAction*> items;
    for (QAction* item : edit->actions())
        items[item->text()] = item;
    // Checked before use: items[...] would create a null action for a missing title, and the calls
    // below would dereference it.
    for (const char* title : {"Copy", "Paste", "Find\u2026", "Find Next", "Find Previous"})
        ASSERT_TRUE(items.contains(QString::fromUtf8(title))) << title;
    EXPECT_EQ(items["Find Next"]->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+G"), QKeySequence("F3")}));

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* list = new QTreeWidget(&window);
    auto* view = new CodeTextView(&window);
    column->addWidget(list);
    column->addWidget(view);
    view->setup();
    view->setCodeText(QStringLiteral("alpha beta\nbeta gamma\n"));
    window.show();
    window.activateWindow();
    // A widget reports focus only while its window is active, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Elsewhere the items are off, so that their keys reach the list's own handling.
    list->setFocus();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return list->hasFocus(); }));
    menu_->updateTabItems(&bar);
    for (const char* title : {"Copy", "Find\u2026", "Find Next", "Find Previous"})
        EXPECT_FALSE(items[QString::fromUtf8(title)]->isEnabled()) << title;

    view->setFocus();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return view->hasFocus(); }));
    menu_->updateTabItems(&bar);
    EXPECT_FALSE(items["Copy"]->isEnabled()) << "nothing selected";
    EXPECT_TRUE(items["Find\u2026"]->isEnabled());
    // The arguments are a start and an end, not a length: "alpha " takes 0 to 5, so 6 to 10 covers
    // the first "beta".
    view->setSelection(6, 10);
    menu_->updateTabItems(&bar);
    ASSERT_TRUE(items["Copy"]->isEnabled());
    // Cleared first, so that the text found afterwards can only come from Copy.
    QApplication::clipboard()->clear();
    items["Copy"]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));

    // Find opens the bar with the selection as its query; Find Next moves on from the bar's field too.
    items["Find\u2026"]->trigger();
    ASSERT_TRUE(view->isFindBarVisible());
    EXPECT_EQ(view->findBar()->query(), QStringLiteral("beta"));
    // The search may still be running when the bar opens, so the matches are counted only after it
    // ends.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !view->textFinder()->isSearching(); }));
    EXPECT_EQ(view->textFinder()->matches().size(), 2u);
    menu_->updateTabItems(&bar);
    items["Find Next"]->trigger();
    // The line feed is at 10, so the second "beta" starts at 11. The step goes from the match at
    // 6, which was selected when Find opened, to this one.
    EXPECT_EQ(view->selectedRange(), (Strings::TextRange{11, 4}));
    items["Find Previous"]->trigger();
    EXPECT_EQ(view->selectedRange(), (Strings::TextRange{6, 4}));
}

} // namespace
