// The main menu and the windows of the composed application, reached the way a user reaches them: while a
// sheet is up in a tab, what would open another sheet is off in its window's menu; items that cannot act
// are off; New Window opens the repository browser in a window of its own; every new window (a main
// window, a tab moved out, the about, history and blame windows) lies whole on the screen; and the welcome
// window's Finish leads to the first main window, and its folder field follows the typing.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "Commands/FileRevisionCommands.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"
#include "Models/ChangedFile.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryRemotes.h"
#include "Models/Subdomain.h"
#include "UI/SmallWindows/AboutController.h"
#include "UI/SmallWindows/WelcomeWindowController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::findItem;
using tarn::test::waitUntil;

class AppDelegateMenuWiringTest : public tarn::test::ComposedApplicationTest {
protected:
    void makeRepository(const std::string& folder) {
        init_repository(folder);
        commit_file(folder, "README.md", "hello\n", "first");
    }
    static QMenu& topMenu(QMenuBar& bar, const QString& title) {
        if (QMenu* menu = tarn::test::topMenu(bar, title))
            return *menu;
        ADD_FAILURE() << "no menu " << title.toStdString();
        return *bar.addMenu(title);
    }
    static QMenu& submenu(QMenu& menu, const QString& title) {
        QAction* item = findItem(menu, title);
        EXPECT_TRUE(item && item->menu()) << title.toStdString();
        return item && item->menu() ? *item->menu() : *menu.addMenu(title);
    }
    // Brings a menu (and its submenus) up to date, as opening it does.
    static void open(QMenu& menu) { emit menu.aboutToShow(); }
    static bool isEnabled(QMenu& menu, const QString& title) {
        const QAction* item = findItem(menu, title);
        EXPECT_TRUE(item) << title.toStdString();
        return item && item->isEnabled();
    }
    static bool wholeOnScreen(const QWidget& window) {
        const QScreen* screen = window.screen();
        return screen && screen->availableGeometry().contains(window.frameGeometry());
    }
    Window& openRepository(const std::string& folder) { return ComposedApplicationTest::open(folder); }
    // The top-level window of kind that is shown, or none.
    template <typename Kind> static Kind* shownWindow() { return tarn::test::shownWindow<Kind>(); }
};

// The items of the Repository menu that open a sheet are off while the tab shows one, also where they lie
// in its submenus and whatever opens them (the menu, their keys); another tab of the window keeps them.
TEST_F(AppDelegateMenuWiringTest, WhileATabShowsASheetItsMenuOpensNoOther) {
    makeRepository("repo");
    makeRepository("other");
    Window& tab = openRepository("repo");
    Window& other = openRepository("other");
    if (host_->windowOf(other) != host_->windowOf(tab))
        host_->moveTab(other, mainWindow(tab));
    host_->makeKeyAndOrderFront(tab);
    QMenuBar& bar = *mainWindow(tab).menuBar();
    QMenu& repository = topMenu(bar, QStringLiteral("&Repository"));
    const QStringList sheetItems{QStringLiteral("Bisect"),
                                 QStringLiteral("Git LFS"),
                                 QStringLiteral("Git Flow"),
                                 QStringLiteral("File History\u2026"),
                                 QStringLiteral("New Branch\u2026"),
                                 QStringLiteral("Initialize Git Flow\u2026"),
                                 QStringLiteral("Start")};
    const auto expectAll = [&](bool enabled, const char* when) {
        for (const QString& title : sheetItems)
            EXPECT_EQ(isEnabled(repository, title), enabled) << title.toStdString() << " " << when;
    };
    open(repository);
    expectAll(true, "before the sheet");

    findItem(bar, QStringLiteral("New Branch\u2026"))->trigger();
    ASSERT_TRUE(
        waitUntil([&] { return dynamic_cast<CreateBranchWindowController*>(tab.visibleSheetController()); }));
    expectAll(false, "as the sheet comes up");
    open(repository);
    expectAll(false, "while the sheet is up");

    host_->makeKeyAndOrderFront(other);
    open(repository);
    expectAll(true, "in the other tab");
    host_->makeKeyAndOrderFront(tab);
    open(repository);
    expectAll(false, "back in the sheet's tab");

    tab.visibleSheetController()->cancel();
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    expectAll(true, "as the sheet ends");
}

// What cannot act is off: reopening with no closed tab; starting git-flow branches or removing git-flow
// before it is set up; the LFS fetch and pull without a remote. Each comes on once it can act.
TEST_F(AppDelegateMenuWiringTest, ItemsThatCannotActAreOff) {
    makeRepository("repo");
    makeRepository("other");
    git(path("repo"), {"lfs", "install", "--local"});
    Window& tab = openRepository("repo");
    QMenuBar& bar = *mainWindow(tab).menuBar();
    QMenu& file = topMenu(bar, QStringLiteral("&File"));
    QMenu& repository = topMenu(bar, QStringLiteral("&Repository"));
    QMenu& lfs = submenu(repository, QStringLiteral("Git LFS"));
    QMenu& gitFlow = submenu(repository, QStringLiteral("Git Flow"));
    const QStringList gitFlowItems{QStringLiteral("Start Feature\u2026"),
                                   QStringLiteral("Start Hotfix\u2026"),
                                   QStringLiteral("Deinitialize Git Flow\u2026")};
    const QStringList lfsItems{QStringLiteral("Fetch\u2026"), QStringLiteral("Pull\u2026")};
    const auto expectItems = [&](bool enabled) {
        open(repository);
        for (const QString& title : gitFlowItems)
            EXPECT_EQ(isEnabled(gitFlow, title), enabled) << title.toStdString();
        for (const QString& title : lfsItems)
            EXPECT_EQ(isEnabled(lfs, title), enabled) << title.toStdString();
        EXPECT_EQ(isEnabled(gitFlow, QStringLiteral("Initialize Git Flow\u2026")), !enabled);
        EXPECT_TRUE(isEnabled(lfs, QStringLiteral("Track\u2026")));
    };
    open(file);
    EXPECT_FALSE(isEnabled(file, QStringLiteral("Reopen Closed Tab")));
    expectItems(false);

    git(path("repo"), {"remote", "add", "origin", path("elsewhere.git")});
    for (const char* key :
         {"gitflow.branch.master=main", "gitflow.branch.develop=develop", "gitflow.prefix.feature=feature/",
          "gitflow.prefix.release=release/", "gitflow.prefix.hotfix=hotfix/", "gitflow.prefix.versiontag="}) {
        const std::string setting(key);
        const auto equals = setting.find('=');
        git(path("repo"), {"config", setting.substr(0, equals), setting.substr(equals + 1)});
    }
    controller(tab).refresh(Subdomain::all, std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] {
        const auto data = controller(tab).repositoryData();
        return data && data->gitFlowSettings() && data->remotes() && !data->remotes()->items().empty();
    }));
    expectItems(true);

    Window& remaining = openRepository("other");
    tab.closeTabFromContextMenu();
    ASSERT_TRUE(waitUntil([&] { return !manager_->closedWindows().empty(); }));
    QMenu& remainingFile = topMenu(*mainWindow(remaining).menuBar(), QStringLiteral("&File"));
    open(remainingFile);
    EXPECT_TRUE(isEnabled(remainingFile, QStringLiteral("Reopen Closed Tab")));
}

// The View menu's commit details items and Go to HEAD carry their keys and are on exactly while the window
// shows a repository, not the repository browser.
TEST_F(AppDelegateMenuWiringTest, TheViewMenusCommitItemsAreOnWhereARepositoryShows) {
    makeRepository("repo");
    Window& tab = openRepository("repo");
    QMenuBar& bar = *mainWindow(tab).menuBar();
    QMenu& view = topMenu(bar, QStringLiteral("&View"));
    const struct {
        const char* title;
        const char* key;
    } items[] = {
        {"Commit Details", "Ctrl+Shift+1"},
        {"Commit Changes", "Ctrl+Shift+2"},
        {"Commit File Tree", "Ctrl+Shift+3"},
        {"Go to HEAD", "Ctrl+0"},
    };
    const auto expectItems = [&](bool enabled) {
        open(view);
        for (const auto& item : items) {
            const QAction* found = findItem(view, QString::fromUtf8(item.title));
            ASSERT_TRUE(found) << item.title;
            EXPECT_EQ(found->shortcut(), QKeySequence(QString::fromUtf8(item.key))) << item.title;
            EXPECT_EQ(found->isEnabled(), enabled) << item.title;
        }
    };
    expectItems(true);
    manager_->openRepositoryManagerTab(tab);
    ASSERT_TRUE(manager_->currentWindowController() &&
                manager_->currentWindowController()->repositoryManagerController());
    expectItems(false);
}

// New Window opens a main window of its own showing the repository browser, without asking for a folder;
// it, a tab moved out of a window at the screen's edge, and the about, history and blame windows all lie
// whole on the screen.
TEST_F(AppDelegateMenuWiringTest, NewWindowsOpenWholeOnTheScreen) {
    makeRepository("repo");
    makeRepository("other");
    Window& tab = openRepository("repo");
    QMenuBar& bar = *mainWindow(tab).menuBar();
    const size_t windowsBefore = host_->windows().size();
    findItem(bar, QStringLiteral("New Window"))->trigger();
    ASSERT_EQ(host_->windows().size(), windowsBefore + 1);
    TabbedMainWindow* created = host_->windows().front();
    ASSERT_NE(created, &mainWindow(tab));
    ASSERT_TRUE(created->currentTab());
    EXPECT_TRUE(created->currentTab()->showsRepositoryManager());
    EXPECT_EQ(delegate_->mainMenu()->openPanel(), nullptr) << "no folder chooser";
    EXPECT_TRUE(created->isVisible());
    EXPECT_TRUE(wholeOnScreen(*created)) << "new window";

    // A window at the bottom right of the screen, whose second tab moves out.
    Window& moving = openRepository("other");
    if (host_->windowOf(moving) != host_->windowOf(tab))
        host_->moveTab(moving, mainWindow(tab));
    const QRect screen = mainWindow(tab).screen()->availableGeometry();
    mainWindow(tab).setGeometry(QRect(screen.bottomRight() - QPoint(500, 400), QSize(480, 380)));
    moving.moveTabToNewWindowFromContextMenu();
    ASSERT_TRUE(waitUntil([&] { return host_->windowOf(moving) != host_->windowOf(tab); }));
    EXPECT_TRUE(wholeOnScreen(mainWindow(moving))) << "moved tab's window";

    findItem(bar, QStringLiteral("About Tarn"))->trigger();
    AboutController* about = shownWindow<AboutController>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(wholeOnScreen(*about)) << "about window";
    about->close();

    FileHistoryWindowController* history =
        FileHistory::shared().showPath(controller(tab), qpath("repo/README.md"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(wholeOnScreen(*history->window())) << "history window";
    EXPECT_TRUE(waitUntil([&] { return history->isLoaded(); }));
    history->closeWindow();

    auto readme = std::make_shared<const ChangedFile>(
        std::nullopt, "README.md", ChangedFile::Status::modified, ChangedFile::Status::none, false);
    BlameWindowController* blame =
        openBlameWindow(controller(tab), Blame::Request{readme, std::nullopt, nullptr});
    ASSERT_NE(blame, nullptr);
    EXPECT_TRUE(wholeOnScreen(*blame->window())) << "blame window";
    EXPECT_TRUE(waitUntil([&] { return !blame->blameItems().empty(); }));
    blame->closeWindow();
}

// A first start: Finish in the welcome window opens the first main window, with the repository browser,
// and asks for no folder (whose cancel would leave no window, and so end Tarn).
TEST_F(AppDelegateMenuWiringTest, FinishingTheWelcomeWindowOpensTheRepositoryBrowser) {
    makeRepository("code/tool");
    host_->closeAllWindows();
    ASSERT_TRUE(manager_->managedWindows().empty());
    delegate_->services().showWelcomeWindow();
    WelcomeWindowController* welcome = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (welcome = shownWindow<WelcomeWindowController>()) != nullptr; }));
    welcome->userNameTextField->setText(QStringLiteral("Jo Sample"));
    welcome->emailTextField->setText(QStringLiteral("jo@example.com"));
    welcome->setSourceDirectory(qpath("code"));
    welcome->finishButton->click();

    ASSERT_TRUE(waitUntil([&] { return !manager_->managedWindows().empty(); }));
    Window& first = *manager_->managedWindows().front();
    EXPECT_TRUE(first.showsRepositoryManager());
    EXPECT_TRUE(mainWindow(first).isVisible());
    EXPECT_TRUE(wholeOnScreen(mainWindow(first)));
    EXPECT_EQ(delegate_->mainMenu()->openPanel(), nullptr) << "no folder chooser";
    EXPECT_TRUE(waitUntil([] { return shownWindow<WelcomeWindowController>() == nullptr; }));
    EXPECT_EQ(RepositoryManager::shared().sourceDirs, QStringList{qpath("code") + QStringLiteral("/")});
}

// Edit ▸ Paste chosen with the mouse pastes into the focused field, even a patch; with the focus on no text
// input, the same patch opens the apply-patch sheet.
TEST_F(AppDelegateMenuWiringTest, PasteGoesIntoTheFocusedFieldBeforeAnyPatch) {
    makeRepository("repo");
    Window& tab = openRepository("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QLineEdit* field = nullptr;
    for (QLineEdit* candidate : mainWindow(tab).findChildren<QLineEdit*>())
        if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly()) {
            field = candidate;
            break;
        }
    ASSERT_TRUE(field);
    const QString patch = QStringLiteral("diff --git a/README.md b/README.md\n");
    QApplication::clipboard()->setText(patch);
    QMenu& edit = topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Edit"));
    QAction* paste = findItem(edit, QStringLiteral("Paste"));
    ASSERT_TRUE(paste);

    field->clear();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    open(edit);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("diff --git a/README.md")))
        << field->text().toStdString();
    EXPECT_EQ(tab.visibleSheetController(), nullptr);

    field->clear();
    // A list of the tab takes the focus, as a click on it gives it.
    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* candidate : controller(tab).view()->findChildren<QAbstractItemView*>())
        if (candidate->isVisible() && candidate->focusPolicy() != Qt::NoFocus) {
            list = candidate;
            break;
        }
    ASSERT_TRUE(list);
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    open(edit);
    paste->trigger();
    EXPECT_EQ(field->text(), QString());
    auto* sheet = dynamic_cast<ApplyPatchController*>(tab.visibleSheetController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isClipboardMode());
    sheet->cancelAction();
}

// The details pane collapsed with View ▸ Hide Commit Details opens collapsed after a restart: the strip
// alone below the commit list, no empty pane; one press of its button brings the pane back.
TEST_F(AppDelegateMenuWiringTest, ACollapsedDetailsPaneOpensCollapsedAfterARestart) {
    makeRepository("repo");
    Window& tab = openRepository("repo");
    QMenu& view = topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&View"));
    open(view);
    QAction* toggle = findItem(view, QStringLiteral("Hide Commit Details"));
    ASSERT_TRUE(toggle);
    toggle->trigger();
    ASSERT_TRUE(controller(tab).revisionDetailsController()->isContentCollapsed());

    restart();
    Window& again = openRepository("repo");
    RepositoryController& content = controller(again);
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(again), again.view()));
    RevisionDetailsController* details = content.revisionDetailsController();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isContentCollapsed());
    EXPECT_TRUE(details->collapseDetailsButton()->isChecked());
    QWidget* container = content.commitDetailsContainer();
    EXPECT_EQ(container->maximumHeight(), RepositoryController::revisionDetailsCollapsedHeight);
    EXPECT_LE(container->height(), RepositoryController::revisionDetailsCollapsedHeight);

    QTest::mouseClick(details->collapseDetailsButton(), Qt::LeftButton);
    EXPECT_FALSE(details->isContentCollapsed());
    EXPECT_EQ(container->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_TRUE(waitUntil(
        [&] { return container->height() > RepositoryController::revisionDetailsCollapsedHeight; }));
}

} // namespace

// The welcome window's folder field follows what is typed, key by key: a folder that is not there yet
// holds Finish back and says why in words, and one made meanwhile (in the file manager) counts as soon as
// the window comes back to the front, without leaving the field. The home folder it starts on says in
// words why it cannot be taken, where the icon alone told nothing.
TEST_F(AppDelegateMenuWiringTest, TheWelcomeWindowsFolderFieldIsCheckedAsItIsTyped) {
    QDir().mkpath(qpath("code"));
    delegate_->services().showWelcomeWindow();
    WelcomeWindowController* welcome = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (welcome = shownWindow<WelcomeWindowController>()) != nullptr; }));
    ASSERT_TRUE(tarn::test::showWithFocus(welcome, welcome->sourceDirsPathControl));
    EXPECT_EQ(welcome->sourceDirsPathControl->text(), QDir::homePath());
    EXPECT_TRUE(welcome->finishButton->isEnabled());
    EXPECT_TRUE(welcome->sourceDirsWarningLabel->isVisible());
    EXPECT_TRUE(welcome->sourceDirsWarningLabel->text().contains(QStringLiteral("whole home folder")))
        << welcome->sourceDirsWarningLabel->text().toStdString();
    // The warning shows whole: its label gets the height of its wrapped lines, inside the window, above
    // the buttons.
    const auto warningWhole = [welcome] {
        QLabel* label = welcome->sourceDirsWarningLabel;
        const int bottom = label->mapTo(welcome, QPoint(0, label->height())).y();
        return label->isVisible() && label->height() >= label->heightForWidth(label->width()) &&
               bottom <= welcome->finishButton->y() &&
               welcome->finishButton->geometry().bottom() < welcome->height();
    };
    EXPECT_TRUE(waitUntil(warningWhole)) << "the home folder's warning";

    QLineEdit& field = *welcome->sourceDirsPathControl;
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_FALSE(welcome->finishButton->isEnabled());
    QTest::keyClicks(&field, qpath("code"));
    EXPECT_TRUE(field.hasFocus());
    EXPECT_TRUE(welcome->finishButton->isEnabled()) << "an existing folder, typed";
    EXPECT_FALSE(welcome->sourceDirsWarningLabel->isVisible());
    EXPECT_EQ(welcome->sourceDirectory(), qpath("code"));

    QTest::keyClicks(&field, QStringLiteral("/tarn-projects"));
    EXPECT_FALSE(welcome->finishButton->isEnabled()) << "a folder that is not there";
    EXPECT_TRUE(welcome->sourceDirsWarningLabel->isVisible());
    EXPECT_TRUE(
        welcome->sourceDirsWarningLabel->text().startsWith(QStringLiteral("There is no such folder")));
    EXPECT_EQ(WelcomeWindowController::nearestExistingFolder(field.text()), qpath("code"));
    EXPECT_TRUE(waitUntil(warningWhole)) << "a missing folder's warning";
    // Narrowed, the warning wraps over more lines, and the window grows for them.
    welcome->resize(320, welcome->height());
    EXPECT_TRUE(waitUntil(warningWhole)) << "a missing folder's warning in a narrow window";

    // Made elsewhere while the window waits behind another one; back in front, Finish is on.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    ASSERT_TRUE(tarn::test::showWithFocus(&elsewhere, &elsewhere));
    ASSERT_TRUE(QDir().mkpath(qpath("code/tarn-projects")));
    EXPECT_FALSE(welcome->finishButton->isEnabled());
    elsewhere.hide();
    ASSERT_TRUE(tarn::test::showWithFocus(welcome, &field));
    EXPECT_TRUE(welcome->finishButton->isEnabled());
    EXPECT_FALSE(welcome->sourceDirsWarningLabel->isVisible());
    EXPECT_EQ(field.text(), qpath("code/tarn-projects")) << "the field keeps what was typed";
    delegate_->services().closeWelcomeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
