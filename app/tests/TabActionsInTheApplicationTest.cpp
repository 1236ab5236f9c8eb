// Every action of a repository tab as the composed application offers it: the main menu's items that send
// one (title, keys, and whether it is on in a repository tab, in the repository browser's tab and while a
// sheet is up), the palette's commands that run one, and the toolbar's controls, its open-in menu and the
// tab's own menu. The tables below are what a user sees; a wrong title, key or trait of an action changes a
// line of them.

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Commands/Wiring/QuickLaunchCommands.h"
#include "ComposedApplication.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controls/BadgedSegmentedControl.h"
#include "Controls/DropdownButton.h"
#include "UI/MainMenuItems.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;
using A = TabAction;

// An item that sends an action: its title and keys, and whether it is on in a repository's tab, in the
// repository browser's tab and while a sheet is up in the repository's tab.
struct Item {
    A action;
    QString title;
    QString keys;
    bool inRepository;
    bool inBrowser;
    bool withSheet;

    bool operator==(const Item& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << "{" << int(item.action) << ", \"" << item.title.toStdString() << "\", \""
               << item.keys.toStdString() << "\", " << item.inRepository << ", " << item.inBrowser << ", "
               << item.withSheet << "}";
}

// The main menu's items that send a tab action, menu by menu in the order they show.
const Item mainMenuItems[] = {
    {A::showCreateNewRepositorySheet, "New Repository…", "", true, true, true},
    {A::showCloneSheet, "Clone…", "", true, true, true},
    {A::showConfigureSshKeysSheet, "SSH Keys…", "", true, true, true},
    {A::showAccountsSheet, "Accounts…", "", true, true, true},
    {A::paste, "Paste", "Ctrl+V", true, true, true},
    {A::showCommitView, "Commit View", "Ctrl+1", true, false, true},
    {A::showAllCommitsView, "All Commits", "Ctrl+2", true, false, true},
    {A::showAllCommitsCommitDetailsView, "Commit Details", "Ctrl+Shift+1", true, false, true},
    {A::showAllCommitsCommitChangesView, "Commit Changes", "Ctrl+Shift+2", true, false, true},
    {A::showAllCommitsCommitFileTreeView, "Commit File Tree", "Ctrl+Shift+3", true, false, true},
    {A::showHeadRevision, "Go to HEAD", "Ctrl+0", true, false, true},
    {A::toggleShowReflogInRevisionList, "Show Lost Commits (Reflog)", "", true, false, true},
    {A::toggleHideTagsInRevisionList, "Hide Tags", "", true, false, true},
    {A::toggleHideStashesInRevisionList, "Hide Stashes", "", true, false, true},
    {A::toggleReferenceFilter, "Filter by Active Branch", "", true, false, true},
    {A::toggleCommitDetailsPaneAction, "Hide Commit Details", "", true, false, true},
    {A::toggleTabSidebar, "Tab List", "", true, true, true},
    {A::showFetchSheet, "Fetch…", "Ctrl+Shift+F", true, false, false},
    {A::showPullSheet, "Pull…", "Ctrl+Shift+P", true, false, false},
    {A::showPushSheet, "Push…", "Ctrl+Shift+U", true, false, false},
    {A::fastForwardCurrentBranch, "Fast-Forward", "", false, false, false},
    {A::showAddRemoteSheet, "Add Remote…", "", true, false, false},
    {A::createNewBranch, "New Branch…", "Ctrl+Shift+B", true, false, false},
    {A::showCreateTagSheet, "New Tag…", "Ctrl+Shift+G", true, false, false},
    {A::saveStash, "Save Stash…", "Ctrl+Shift+H", true, false, false},
    {A::applyPatch, "Apply Patch…", "", true, false, false},
    {A::bisectStart, "Start", "", true, false, false},
    {A::bisectGood, "Mark Good", "", false, false, false},
    {A::bisectBad, "Mark Bad", "", false, false, false},
    {A::bisectSkip, "Skip", "", false, false, false},
    {A::bisectReset, "Reset", "", false, false, false},
    {A::showLfsStatusSheet, "Status (Locks)…", "", false, false, false},
    {A::showLfsFetchSheet, "Fetch…", "", false, false, false},
    {A::showGitflowStartReleaseSheet, "Start Release…", "", false, false, false},
    {A::gitflowDeinit, "Deinitialize Git Flow…", "", false, false, false},
    {A::refresh, "Refresh", "F5, Ctrl+R", true, true, false},
    {A::showAddGitignoreSheet, "Add .gitignore…", "", true, false, false},
    {A::showBenchmarkSheet, "Benchmark…", "", true, false, false},
    {A::showRepositoryOverviewSheet, "Repository Treemap…", "", true, false, false},
    {A::showRepositoryStatisticsSheet, "Repository Statistics…", "", true, false, false},
    {A::showRepositorySettingsSheet, "Repository Settings…", "", true, false, false},
    {A::showFeedbackSheet, "Send Feedback…", "", true, true, true},
};

// The palette's commands that run a tab action, all offered in a repository's tab and none in the
// repository browser's tab.
const char* const paletteCommands[] = {
    "Save Stash…",         "Fetch…",     "Pull…",    "Repository Settings…", "Repository Statistics…",
    "Repository Treemap…", "Benchmark…", "Terminal", "Show in File Manager",
};

// The toolbar's controls that send an action: the item, its label (or tooltip, for the fetch, pull and
// push segments; the status view's label is the repository's name) and whether it is on in a repository's
// tab and in the browser's tab.
struct ToolbarItem {
    const char* identifier;
    int segment;
    const char* label;
    bool inRepository;
    bool inBrowser;

    bool operator==(const ToolbarItem& other) const {
        return QString::fromUtf8(identifier) == QString::fromUtf8(other.identifier) &&
               segment == other.segment && QString::fromUtf8(label) == QString::fromUtf8(other.label) &&
               inRepository == other.inRepository && inBrowser == other.inBrowser;
    }
};

std::ostream& operator<<(std::ostream& out, const ToolbarItem& item) {
    return out << "{\"" << item.identifier << "\", " << item.segment << ", \"" << item.label << "\", "
               << item.inRepository << ", " << item.inBrowser << "}";
}

const ToolbarItem toolbarItems[] = {
    {"toggleTabSidebar", -1, "", true, true},   {"quickLaunch", -1, "Quick Launch", true, true},
    {"fetchPullPush", 0, "Fetch", true, false}, {"fetchPullPush", 1, "Pull", true, false},
    {"fetchPullPush", 2, "Push", true, false},  {"stash", -1, "Stash", true, false},
    {"statusView", -1, "repo", true, false},    {"branch", -1, "Branch", true, false},
    {"feedback", -1, "Feedback", true, true},
};

// The toolbar's open-in menu and the tab's own menu: the items that send an action, in a repository's tab.
struct MenuItem {
    A action;
    const char* title;
    const char* keys;
    bool enabled;
};

// An item as a menu shows it.
struct Shown {
    A action;
    QString title;
    QString keys;
    bool enabled;

    bool operator==(const Shown& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& item) {
    return out << "{" << int(item.action) << ", \"" << item.title.toStdString() << "\", \""
               << item.keys.toStdString() << "\", " << item.enabled << "}";
}

std::vector<Shown> shown(const MenuItem* begin, const MenuItem* end) {
    std::vector<Shown> items;
    for (const MenuItem* item = begin; item != end; ++item)
        items.push_back(
            {item->action, QString::fromUtf8(item->title), QString::fromUtf8(item->keys), item->enabled});
    return items;
}

const MenuItem openInMenuItems[] = {
    {A::openRepositoryInTerminal, "Open in Terminal", "Ctrl+Alt+Shift+T", true},
    {A::revealRepositoryInFinder, "Open in File Manager", "Ctrl+Alt+O", true},
};
const MenuItem tabMenuItems[] = {
    {A::openRepositoryInTerminal, "Open in Terminal", "", true},
    {A::revealRepositoryInFinder, "Show in File Manager", "", true},
};

QString keysText(const QAction& item) {
    QStringList keys;
    for (const QKeySequence& key : item.shortcuts())
        keys.append(key.toString(QKeySequence::PortableText));
    return keys.join(QStringLiteral(", "));
}

// The items of menu and its submenus that send a tab action, in the order they show.
void collect(const QMenu& menu, std::vector<const QAction*>& items) {
    for (const QAction* item : menu.actions()) {
        if (item->menu())
            collect(*item->menu(), items);
        else if (item->property(tabActionProperty).isValid())
            items.push_back(item);
    }
}

std::vector<Shown> actionItems(const QMenu& menu) {
    std::vector<const QAction*> found;
    collect(menu, found);
    std::vector<Shown> items;
    for (const QAction* item : found)
        items.push_back(
            {A(item->property(tabActionProperty).toInt()), item->text(), keysText(*item), item->isEnabled()});
    return items;
}

class TabActionsInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("repo");
        commit_file("repo", "README.md", "hello\n", "first");
    }
    void TearDown() override {
        if (QuickLaunchWindowController* palette = QuickLaunchCommands::currentQuickLaunch())
            palette->close();
        ComposedApplicationTest::TearDown();
    }

    // The main menu's action items of tab's window as opening every menu shows them.
    std::vector<Shown> mainMenu(const Window& tab) {
        QMenuBar& bar = *mainWindow(tab).menuBar();
        delegate_->mainMenu()->updateTabItems(&bar);
        for (QMenu* menu : bar.findChildren<QMenu*>())
            emit menu->aboutToShow();
        std::vector<Shown> items;
        for (QAction* top : bar.actions())
            if (top->menu())
                for (const Shown& item : actionItems(*top->menu()))
                    items.push_back(item);
        return items;
    }

    // The rows of the palette that Command Palette… opens over tab, with an empty query; none where it
    // opens no palette.
    QStringList paletteTitles(const Window& tab) {
        choose(tab, QStringLiteral("Command Palette…"));
        QuickLaunchWindowController* palette = QuickLaunchCommands::currentQuickLaunch();
        QStringList titles;
        if (!palette)
            return titles;
        for (const CommandProviderItem& item : palette->commandProvider().items())
            titles.append(item.title);
        palette->close();
        return titles;
    }

    std::vector<std::pair<std::string, bool>> toolbar(const Window& tab) {
        ToolbarManager& toolbar = *mainWindow(tab).toolbarManager();
        std::vector<std::pair<std::string, bool>> states;
        for (const ToolbarItem& item : toolbarItems) {
            const QString identifier = QString::fromUtf8(item.identifier);
            QWidget* control = toolbar.itemControl(identifier);
            if (!control) {
                ADD_FAILURE() << "no toolbar item " << item.identifier;
                states.emplace_back(std::string(), false);
                continue;
            }
            QString label = toolbar.itemLabel(identifier);
            bool enabled = control->isEnabled();
            if (auto* segments = dynamic_cast<BadgedSegmentedControl*>(control)) {
                QToolButton* button = segments->segmentButton(item.segment);
                label = button->toolTip();
                enabled = button->isEnabled();
            } else if (auto* status = qobject_cast<RepositoryStatusView*>(control)) {
                enabled = status->selectBranchButton()->isEnabled();
            }
            states.emplace_back(label.toStdString(), enabled);
        }
        return states;
    }
};

// What the menus, the palette and the toolbar give for each action, in a repository's tab, in the
// repository browser's tab and while a sheet is up.
TEST_F(TabActionsInTheApplicationTest, EachActionShowsItsTitleKeysAndEnabling) {
    Window& tab = open("repo");
    host_->makeKeyAndOrderFront(tab);

    const std::vector<Shown> inRepository = mainMenu(tab);
    {
        // The toolbar follows the tab it serves.
        const std::vector<std::pair<std::string, bool>> toolbarInRepository = toolbar(tab);
        for (size_t index = 0; index < std::size(toolbarItems); ++index) {
            EXPECT_EQ(toolbarInRepository[index].first, toolbarItems[index].label) << toolbarItems[index];
            EXPECT_EQ(toolbarInRepository[index].second, toolbarItems[index].inRepository)
                << toolbarItems[index];
        }

        // The toolbar's open-in menu and the tab's own menu.
        QToolButton* openIn = qobject_cast<QToolButton*>(
            mainWindow(tab).toolbarManager()->itemControl(QStringLiteral("openIn")));
        ASSERT_TRUE(openIn && openIn->menu());
        emit openIn->menu()->aboutToShow();
        EXPECT_EQ(actionItems(*openIn->menu()),
                  shown(std::begin(openInMenuItems), std::end(openInMenuItems)));
        std::unique_ptr<QMenu> tabMenu(tab.tabBarMenu(nullptr));
        ASSERT_TRUE(tabMenu);
        EXPECT_EQ(actionItems(*tabMenu), shown(std::begin(tabMenuItems), std::end(tabMenuItems)));

        for (const char* command : paletteCommands)
            EXPECT_TRUE(paletteTitles(tab).contains(QString::fromUtf8(command))) << command;
    }

    // A sheet up in the repository's tab.
    choose(tab, QStringLiteral("New Branch\u2026"));
    ASSERT_TRUE(
        waitUntil([&] { return dynamic_cast<CreateBranchWindowController*>(tab.visibleSheetController()); }));
    const std::vector<Shown> withSheet = mainMenu(tab);
    tab.visibleSheetController()->cancel();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));

    // The repository browser's tab of the same window.
    manager_->openRepositoryManagerTab(tab);
    Window* browser = manager_->currentWindowController();
    ASSERT_TRUE(browser && browser->showsRepositoryManager());
    const std::vector<Shown> inBrowser = mainMenu(*browser);
    const std::vector<std::pair<std::string, bool>> toolbarInBrowser = toolbar(*browser);
    const QStringList browserPalette = paletteTitles(*browser);
    for (const char* command : paletteCommands)
        EXPECT_FALSE(browserPalette.contains(QString::fromUtf8(command))) << command;
    for (size_t index = 0; index < std::size(toolbarItems); ++index)
        EXPECT_EQ(toolbarInBrowser[index].second, toolbarItems[index].inBrowser) << toolbarItems[index];

    ASSERT_EQ(inBrowser.size(), inRepository.size());
    ASSERT_EQ(withSheet.size(), inRepository.size());
    std::vector<Item> found;
    for (size_t index = 0; index < inRepository.size(); ++index) {
        const Shown& item = inRepository[index];
        EXPECT_EQ(inBrowser[index].action, item.action);
        EXPECT_EQ(withSheet[index].action, item.action);
        found.push_back({item.action, item.title, item.keys, item.enabled, inBrowser[index].enabled,
                         withSheet[index].enabled});
    }
    for (size_t index = 0; index < found.size() && index < std::size(mainMenuItems); ++index)
        EXPECT_EQ(found[index], mainMenuItems[index]) << "item " << index;
}

// Alt runs the quick variant of an action that has one: Save Stash with Alt stashes the changes at once,
// without the sheet that it shows otherwise.
TEST_F(TabActionsInTheApplicationTest, AltSavesAStashWithoutTheSheet) {
    Window& tab = open("repo");
    write_file("repo/README.md", "changed\n");
    tab.refreshContent();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    tab.perform(A::saveStash, TabActionSender{false, Qt::NoModifier});
    ASSERT_TRUE(waitUntil([&] { return tab.visibleSheetController() != nullptr; }));
    tab.visibleSheetController()->cancel();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_EQ(git("repo", {"stash", "list"}), "");

    tab.perform(A::saveStash, TabActionSender{false, Qt::AltModifier});
    EXPECT_EQ(tab.visibleSheetController(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !git("repo", {"stash", "list"}).empty(); }));
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

} // namespace
