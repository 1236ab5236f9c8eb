#include <atomic>

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"
#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Controllers/Shared/TabColorPaletteView.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "GitRunSupport.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "SheetTestSupport.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"

namespace {

using tarn::test::waitUntil;
using Repository = RepositoryManager::Repository;

// Whether a document resource holds the 8 by 8 picture on disk (or the bytes of any file).
bool loaded(const QVariant& resource) {
    switch (resource.typeId()) {
    case QMetaType::QImage:
        return resource.value<QImage>().size() == QSize(8, 8);
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().size() == QSize(8, 8);
    case QMetaType::QByteArray:
        return !resource.toByteArray().isEmpty();
    case QMetaType::QString:
        return !resource.toString().isEmpty();
    default:
        return resource.isValid();
    }
}

// Answers the question the tab shows with the button at index; the question's message, informative text
// and buttons, empty when it shows none.
QStringList answer(SheetHost& tab, int index) {
    auto* alert = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
    if (!alert)
        return {};
    QStringList texts{alert->messageText(), alert->informativeText()};
    texts += alert->buttonTitles();
    alert->window();
    alert->chooseButton(index);
    return texts;
}

TEST(ReadmeTextBrowserTest, LoadsNoResourceAndOpensOnlyClickedWebAndMailLinks) {
    QTemporaryDir folder;
    const QString image = folder.filePath("picture.png");
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    ASSERT_TRUE(pixels.save(image));
    const QString html = QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"></p>")
                             .arg(QUrl::fromLocalFile(image).toString(), image);

    // A plain text browser reads the picture from disk; the README view does not.
    QTextBrowser plain;
    plain.setHtml(html);
    plain.grab();
    const auto resource = [](QTextBrowser& view, QTextDocument::ResourceType type, const QUrl& url) {
        return loaded(view.document()->resource(type, url));
    };
    EXPECT_TRUE(resource(plain, QTextDocument::ImageResource, QUrl::fromLocalFile(image)));

    ReadmeTextBrowser browser;
    QStringList opened;
    browser.openLink = [&opened](const QUrl& url) { opened.push_back(url.toString()); };
    browser.showReadme(html);
    browser.grab();
    EXPECT_FALSE(resource(browser, QTextDocument::ImageResource, QUrl::fromLocalFile(image)));
    EXPECT_FALSE(resource(browser, QTextDocument::ImageResource, QUrl(image)));
    EXPECT_FALSE(resource(browser, QTextDocument::StyleSheetResource, QUrl("https://example.com/a.css")));
    EXPECT_TRUE(opened.isEmpty());

    for (const char* link :
         {"https://example.com/page", "http://example.com/", "mailto:team@example.com", "file:///etc/passwd",
          "ftp://example.com/x", "javascript:alert(1)", "README2.md", "data:text/html,hi"})
        emit browser.anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened,
              (QStringList{"https://example.com/page", "http://example.com/", "mailto:team@example.com"}));
    // The view never navigates.
    EXPECT_TRUE(browser.source().isEmpty());
    browser.showNoReadme();
    EXPECT_EQ(browser.toPlainText(), "No readme.md");
}

class RepositoryBrowserTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("expandedRepositoryManagerItems"));
    }
    void TearDown() override {
        byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("expandedRepositoryManagerItems"));
        GitRunTest::TearDown();
    }

    std::string makeRepository(const std::string& relative) {
        const std::string repository = init_repository(relative);
        git(repository, {"config", "user.name", "Ada"});
        git(repository, {"config", "user.email", "ada@example.com"});
        commit_file(repository, "README.md", "# The App\n\nSee [the site](https://example.com).\n", "first");
        commit_file(repository, "b.txt", "two\n", "second");
        git(repository, {"remote", "add", "origin", "https://example.invalid/team/app.git"});
        return repository;
    }

    static QStringList titles(const QTreeWidgetItem& row) {
        QStringList result;
        for (int index = 0; index < row.childCount(); ++index)
            result.push_back(row.child(index)->text(0));
        return result;
    }

    // The menu's items: separators as "-", the colour row by its name.
    static QStringList texts(const QMenu& menu) {
        QStringList result;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                result.push_back("-");
            else if (qobject_cast<const QWidgetAction*>(action))
                result.push_back(action->objectName());
            else
                result.push_back(action->text());
        }
        return result;
    }

    static bool filled(const RepositoryDetailsController& pane) {
        for (const QLabel* field : {pane.commitNumberField(), pane.sizeField(), pane.statusField(),
                                    pane.firstCommitField(), pane.lastCommitField()}) {
            if (field->text() == "--")
                return false;
        }
        return pane.remotesTable()->topLevelItemCount() > 0 &&
               pane.readme()->toPlainText().contains("The App");
    }
};

TEST_F(RepositoryBrowserTest, DetailsPaneShowsWhatGitSays) {
    const std::string repository = makeRepository("src/app");
    write_file("src/app/b.txt", "changed\n");
    RepositoryManager list(std::nullopt);
    const Repository entry{qpath("src/app"), std::nullopt, 100};
    list.repositories = {entry};
    RepositoryDetailsController pane(list);
    EXPECT_TRUE(pane.showsFallback());

    // A burst of selections runs one update, for the last entry.
    pane.setRepository(Repository{qpath("src/app"), "First", 1});
    pane.setRepository(entry);
    ASSERT_TRUE(waitUntil([&] { return filled(pane); }));
    EXPECT_FALSE(pane.showsFallback());
    EXPECT_EQ(pane.nameField()->text(), "app");
    EXPECT_EQ(pane.commitNumberField()->text().toStdString(),
              git(repository, {"rev-list", "--all", "--count"}).substr(0, 1));
    EXPECT_EQ(pane.lastCommitField()->text(),
              mediumDateShortTimeText(
                  QDateTime::fromSecsSinceEpoch(std::stoll(git(repository, {"log", "-1", "--format=%at"})))));
    EXPECT_EQ(pane.statusField()->text(), "1");
    EXPECT_EQ(pane.remotesTable()->topLevelItem(0)->text(0).toStdString() + "\n",
              git(repository, {"remote"}));
    EXPECT_TRUE(pane.sizeField()->toolTip().startsWith("Clean repository size: "));

    // A repository that is gone: the notice, whose Remove takes it out of the list and ignores it.
    std::filesystem::rename(path("src/app"), path("src/moved"));
    int removed = 0;
    pane.repositoryRemoved = [&removed] { ++removed; };
    pane.setRepository(Repository{qpath("src/app"), "Again", 5});
    pane.updateDetails();
    EXPECT_TRUE(pane.showsFallback());
    EXPECT_EQ(pane.fallback()->title(), "Repository Not Found");
    pane.fallback()->button->click();
    EXPECT_TRUE(list.repositories.empty());
    EXPECT_TRUE(list.ignore.contains(qpath("src/app")));
    EXPECT_EQ(removed, 1);
}

TEST(RepositoryDetailsPathTest, FoldersAreShownFromTheHomeFolder) {
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {{"/home/me", "~/"},
                 {"/home/me/src/app", "~/src/app"},
                 {"/Volumes/Work/app", "~/../../Volumes/Work/app"},
                 {"/home/other/app", "~/../other/app"},
                 {"/top", "/top"}};
    for (const auto& row : cases)
        EXPECT_EQ(RepositoryDetailsController::displayPath(row.path, "/home/me"), row.shown) << row.path;
}

TEST_F(RepositoryBrowserTest, SidebarShowsRemovesOpensAndRenames) {
    RepositoryManager list(qpath("repositories.toml"));
    list.repositories = {Repository{"/x/app", std::nullopt, 20},
                         Repository{"/y/app", std::nullopt, std::nullopt},
                         Repository{"/z/zeta", std::nullopt, 10}};
    QStringList openedPaths;
    RepositoryManagerSidebarController::Hooks hooks;
    hooks.openRepository = [&openedPaths](const QString& path) -> GitResult<> {
        openedPaths.push_back(path);
        return {};
    };
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Browser"));
    RepositoryManagerSidebarController sidebar(list, hooks, tab.get());
    std::vector<std::optional<Repository>> selections;
    sidebar.selectionChanged = [&selections](const std::optional<Repository>& entry) {
        selections.push_back(entry);
    };
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(titles(*tree.topLevelItem(0)), (QStringList{"app", "zeta"}));
    // Both repositories titled "app" are shown.
    EXPECT_EQ(titles(*tree.topLevelItem(1)), (QStringList{"app", "app", "zeta"}));
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
    // The first recent repository is selected and handed on.
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back()->path, "/x/app");

    // Return opens the selected repository.
    ASSERT_TRUE(sidebar.selectRepository("/y/app"));
    EXPECT_EQ(selections.back()->path, "/y/app");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&tree, &enter);
    EXPECT_EQ(openedPaths, QStringList{"/y/app"});

    // The second "app" is removable on its own.
    QMenu menu;
    sidebar.buildMenu(menu, sidebar.selectedItems());
    EXPECT_EQ(texts(menu), (QStringList{"Open", "Show in File Manager", "-", "Rename", "Remove…", "-",
                                        "Rescan Repositories…", "-", "TabColorPalette"}));
    // The list takes Del, which its "Remove…" shows, before any shortcut of the window.
    QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    claim.ignore();
    QApplication::sendEvent(&tree, &claim);
    EXPECT_TRUE(claim.isAccepted());
    sidebar.confirmRemoveRepositories(sidebar.selectedItems());
    EXPECT_EQ(answer(*tab, 0),
              (QStringList{"Do you want to remove the selected repository from Tarn?",
                           "The repository will remain on disk", "Remove repository", "Cancel"}));
    ASSERT_EQ(list.repositories.size(), 2u);
    EXPECT_EQ(list.repositories[0].path, "/x/app");
    EXPECT_TRUE(list.ignore.contains("/y/app"));
    EXPECT_EQ(titles(*tree.topLevelItem(1)), (QStringList{"app", "zeta"}));
    RepositoryManager saved(qpath("repositories.toml"));
    saved.load();
    EXPECT_EQ(saved.repositories, list.repositories);

    // A rename stores the alias and rebuilds with the selection kept.
    ASSERT_TRUE(sidebar.selectRepository("/z/zeta"));
    sidebar.renameRepository("/z/zeta", "Alpha");
    QApplication::processEvents();
    EXPECT_EQ(list.repositories[1].alias, "Alpha");
    EXPECT_EQ(titles(*tree.topLevelItem(1)), (QStringList{"Alpha", "app"}));
    ASSERT_EQ(sidebar.selectedItems().size(), 1u);
    EXPECT_EQ(sidebar.selectedItems().front()->entry->path, "/z/zeta");

    // Opening a repository that cannot be opened offers its removal.
    hooks.openRepository = [](const QString&) -> GitResult<> {
        return std::unexpected(ResultError::notFound());
    };
    RepositoryManagerSidebarController failing(list, hooks, tab.get());
    failing.load();
    failing.openRepository(list.repositories[0]);
    EXPECT_EQ(answer(*tab, 0).value(0), "Repository Not Found");
    ASSERT_EQ(list.repositories.size(), 1u);
    EXPECT_EQ(list.repositories[0].path, "/z/zeta");
}

TEST_F(RepositoryBrowserTest, SidebarMenusCloneMoveToWorkspaceAndColour) {
    makeRepository("src/app");
    RepositoryManager list(std::nullopt);
    list.repositories = {Repository{qpath("src/app"), std::nullopt, 20}};
    int clones = 0;
    QStringList moved;
    QStringList recoloured;
    RepositoryManagerSidebarController::Hooks hooks;
    hooks.showCloneSheet = [&clones] { ++clones; };
    bool otherWorkspace = false;
    hooks.moveToWorkspaceMenuItem = [&](QMenu& menu, const QString& path) -> QAction* {
        if (!otherWorkspace)
            return nullptr;
        auto* submenu = new QMenu("Move to Workspace", &menu);
        QObject::connect(submenu->addAction("Work"), &QAction::triggered, [&moved, path] { moved << path; });
        return submenu->menuAction();
    };
    hooks.colorChanged = [&recoloured](const QString& path) { recoloured << path; };
    RepositoryManagerSidebarController sidebar(list, hooks, nullptr);
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();

    // The "Repositories" header adds and clones; the "Recent" one has no menu.
    QMenu header;
    sidebar.buildMenu(header, {&sidebar.items().repositories()});
    EXPECT_EQ(texts(header), (QStringList{"Add Repository…", "Clone…", "-", "Rescan Repositories…"}));
    header.actions()[1]->trigger();
    EXPECT_EQ(clones, 1);
    QMenu recent;
    sidebar.buildMenu(recent, {&sidebar.items().recent()});
    EXPECT_TRUE(recent.isEmpty());

    // "Move to Workspace" only when there is another workspace.
    ASSERT_TRUE(sidebar.selectRepository(qpath("src/app")));
    QMenu alone;
    sidebar.buildMenu(alone, sidebar.selectedItems());
    EXPECT_FALSE(texts(alone).contains("Move to Workspace"));
    otherWorkspace = true;
    QMenu menu;
    sidebar.buildMenu(menu, sidebar.selectedItems());
    EXPECT_EQ(texts(menu),
              (QStringList{"Open", "Show in File Manager", "-", "Move to Workspace", "-", "Rename", "Remove…",
                           "-", "Rescan Repositories…", "-", "TabColorPalette"}));
    menu.actions()[3]->menu()->actions()[0]->trigger();
    EXPECT_EQ(moved, QStringList{qpath("src/app")});

    // The colour row writes the folder's label and redraws the rows of both sections and the tab.
    const QString probe = qpath("src/app");
    if (!FinderColorLabel::setTags(probe, {"probe"}) || !FinderColorLabel::setTags(probe, {}))
        return;
    auto* palette = static_cast<TabColorPaletteView*>(
        qobject_cast<QWidgetAction*>(menu.actions().back())->defaultWidget());
    EXPECT_EQ(palette->selectedColor(), TabColor::none);
    const QImage before = sidebar.rowOf(probe)->icon(0).pixmap(16, 16).toImage();
    palette->onSelect(TabColor::green);
    EXPECT_EQ(tabColorOfFolder(probe), TabColor::green);
    EXPECT_EQ(recoloured, QStringList{probe});
    for (const bool inRecent : {false, true}) {
        const QImage dot = sidebar.rowOf(probe, inRecent)->icon(0).pixmap(16, 16).toImage();
        EXPECT_NE(dot, before);
        EXPECT_EQ(QColor(dot.pixel(8, 8)).rgb(), tabColorDrawingColor(TabColor::green)->rgb());
    }
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

TEST_F(RepositoryBrowserTest, ShowingTheSidebarRescansOffTheMainThreadUnlessTheHomeFolderIsASource) {
    RepositoryManager list(std::nullopt);
    std::atomic<int> runs = 0;
    std::atomic<bool> offMain = false;
    const QThread* mainThread = QThread::currentThread();
    RepositoryManagerSidebarController::Hooks hooks;
    hooks.rescan = [&](bool reset) {
        offMain = QThread::currentThread() != mainThread && !reset;
        // The rescan's additions arrive on the main thread before the rebuild.
        runOnMainAndWait([&list] { list.addRepositories({"/src/found"}, false); });
        ++runs;
    };
    const struct {
        QStringList sourceDirs;
        int expectedRuns;
    } cases[] = {{{}, 0}, {{QDir::homePath() + "/", "/src/"}, 0}, {{"/src/"}, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sourceDirs.join(',').toStdString());
        runs = 0;
        list.repositories.clear();
        list.sourceDirs = row.sourceDirs;
        RepositoryManagerSidebarController sidebar(list, hooks, nullptr);
        sidebar.load();
        if (row.expectedRuns == 0) {
            QApplication::processEvents();
            EXPECT_EQ(runs, 0);
            continue;
        }
        // The end of the rescan rebuilds the rows.
        ASSERT_TRUE(waitUntil([&] { return sidebar.rowOf("/src/found") != nullptr; }));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(offMain);
    }
}

TEST_F(RepositoryBrowserTest, FoldersRemovedAndExpansionRemembered) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/"};
    list.repositories = {Repository{"/s/a/b/r", std::nullopt, std::nullopt},
                         Repository{"/s/a/q", std::nullopt, std::nullopt},
                         Repository{"/s/ab/z", std::nullopt, std::nullopt}};
    {
        RepositoryManagerSidebarController sidebar(list, {}, nullptr);
        sidebar.load();
        QTreeWidgetItem* repositories = sidebar.outlineView()->topLevelItem(1);
        EXPECT_EQ(titles(*repositories), (QStringList{"a", "ab"}));
        EXPECT_FALSE(repositories->child(0)->isExpanded());
        repositories->child(0)->setExpanded(true);
    }
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Browser"));
    RepositoryManagerSidebarController sidebar(list, {}, tab.get());
    sidebar.load();
    QTreeWidgetItem* a = sidebar.outlineView()->topLevelItem(1)->child(0);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(titles(*a), (QStringList{"b", "q"}));
    a->setSelected(true);
    sidebar.confirmRemoveFolders(sidebar.selectedItems());
    EXPECT_EQ(answer(*tab, 0),
              (QStringList{"Do you want to remove the selected folder?",
                           "Included repositories will be removed from Tarn.", "Remove folder", "Cancel"}));
    ASSERT_EQ(list.repositories.size(), 1u);
    EXPECT_EQ(list.repositories[0].path, "/s/ab/z");
    EXPECT_EQ(list.ignore, QStringList{"/s/a/"});
}

// The selected repository gone from the list (removed, or found gone by a rescan), the selection goes to
// the row that now stands where it stood among the rows shown: those inside a collapsed folder take no
// place.
TEST_F(RepositoryBrowserTest, ASelectionThatGoesPassesToTheRowShownInItsPlace) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/"};
    list.repositories = {Repository{"/s/a/one", std::nullopt, std::nullopt},
                         Repository{"/s/a/two", std::nullopt, std::nullopt},
                         Repository{"/s/b/alpha", std::nullopt, std::nullopt},
                         Repository{"/s/b/beta", std::nullopt, std::nullopt},
                         Repository{"/s/c/four", std::nullopt, std::nullopt}};
    RepositoryManagerSidebarController sidebar(list, {}, nullptr);
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();
    QTreeWidgetItem* repositories = tree.topLevelItem(1);
    ASSERT_EQ(titles(*repositories), (QStringList{"a", "b", "c"}));
    repositories->child(0)->setExpanded(false);
    repositories->child(1)->setExpanded(true);
    repositories->child(2)->setExpanded(true);
    QTreeWidgetItem* alpha = sidebar.rowOf("/s/b/alpha");
    ASSERT_TRUE(alpha);
    tree.setCurrentItem(alpha);
    ASSERT_TRUE(alpha->isSelected());
    list.removeRepository("/s/b/alpha");
    sidebar.reloadItems(true);
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(tree.currentItem()->text(0).toStdString(), "beta");
}

// Clicks keep the selection to its rules: a section header is never chosen (the repository stays selected
// and in the details pane), a source folder is a selection only alone, and folders and repositories mix.
TEST_F(RepositoryBrowserTest, ClicksKeepTheSelectionToItsRules) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/", "/t/"};
    list.repositories = {Repository{"/s/one", std::nullopt, 10},
                         Repository{"/s/sub/two", std::nullopt, std::nullopt},
                         Repository{"/t/three", std::nullopt, std::nullopt}};
    RepositoryManagerSidebarController sidebar(list, {}, nullptr);
    std::vector<std::optional<Repository>> selections;
    sidebar.selectionChanged = [&selections](const std::optional<Repository>& entry) {
        selections.push_back(entry);
    };
    sidebar.resize(300, 600);
    sidebar.show();
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();
    QTreeWidgetItem* repositories = tree.topLevelItem(1);
    ASSERT_EQ(titles(*repositories), (QStringList{"/s/", "/t/"}));
    QTreeWidgetItem* source = repositories->child(0);
    source->setExpanded(true);
    ASSERT_EQ(titles(*source), (QStringList{"sub", "one"}));
    QTreeWidgetItem* folder = source->child(0);
    const auto click = [&](QTreeWidgetItem* row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, modifiers, tree.visualItemRect(row).center());
    };
    const auto selected = [&] {
        QStringList result;
        for (const RepositoryManagerItem* item : sidebar.selectedItems())
            result.push_back(item->title);
        return result;
    };
    const struct {
        const char* name;
        QTreeWidgetItem* row;
        Qt::KeyboardModifiers modifiers;
        QStringList selectedAfter;
    } cases[] = {
        {"the Repositories header", repositories, Qt::NoModifier, {"one"}},
        {"the Recent header", tree.topLevelItem(0), Qt::NoModifier, {"one"}},
        {"a source folder added", source, Qt::ControlModifier, {"one"}},
        {"a folder added", folder, Qt::ControlModifier, {"sub", "one"}},
        {"a source folder alone", source, Qt::NoModifier, {"/s/"}},
    };
    click(sidebar.rowOf("/s/one"), Qt::NoModifier);
    ASSERT_EQ(selected(), QStringList{"one"});
    for (const auto& c : cases) {
        const std::vector<std::optional<Repository>> before = selections;
        click(c.row, c.modifiers);
        EXPECT_EQ(selected(), c.selectedAfter) << c.name;
        if (c.selectedAfter == QStringList{"one"})
            EXPECT_EQ(selections, before) << c.name << ": the details pane keeps its repository";
    }
}

// "Rename" chosen on a row of "Recent" edits that row, not the repository's row in the tree below.
TEST_F(RepositoryBrowserTest, RenameEditsTheRowItWasChosenOn) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/"};
    list.repositories = {Repository{"/s/one", std::nullopt, 10}, Repository{"/s/two", std::nullopt, 20}};
    RepositoryManagerSidebarController sidebar(list, {}, nullptr);
    sidebar.resize(300, 600);
    sidebar.show();
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();
    for (const bool inRecent : {true, false}) {
        QTreeWidgetItem* row = sidebar.rowOf("/s/one", inRecent);
        ASSERT_TRUE(row);
        const QPoint point = tree.visualItemRect(row).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
        QApplication::sendEvent(tree.viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << inRecent;
        QAction* rename = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Rename"))
                rename = action;
        ASSERT_TRUE(rename) << inRecent;
        // The menu goes before its item acts, as with a click on it. The editor is looked at at once: on the
        // offscreen platform no window keeps the keys, and an editor without them closes.
        menu->close();
        rename->trigger();
        EXPECT_EQ(tree.currentItem(), row) << inRecent;
        QLineEdit* editor = nullptr;
        for (QLineEdit* open : tree.viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        ASSERT_TRUE(editor) << inRecent;
        EXPECT_TRUE(tree.visualItemRect(row).contains(editor->geometry().center())) << inRecent;
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// Several rows are removed together from the menu only when they share their folder; the Delete key
// removes any rows of one kind. Each removal asks first, with the count, and Cancel keeps the list; without
// a window to ask on nothing is removed.
TEST_F(RepositoryBrowserTest, SeveralRowsAreRemovedAfterAQuestionWithTheirCount) {
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {"/s/"};
    list.repositories = {Repository{"/s/a/one", std::nullopt, std::nullopt},
                         Repository{"/s/a/two", std::nullopt, std::nullopt},
                         Repository{"/s/b/three", std::nullopt, std::nullopt},
                         Repository{"/s/c/x/four", std::nullopt, std::nullopt},
                         Repository{"/s/c/y/five", std::nullopt, std::nullopt}};
    tarn::test::TestWindow window;
    const auto tab = window.addTab(QStringLiteral("Browser"));
    RepositoryManagerSidebarController sidebar(list, {}, tab.get());
    sidebar.load();
    QTreeWidget& tree = *sidebar.outlineView();
    QTreeWidgetItem* repositories = tree.topLevelItem(1);
    for (int index = 0; index < repositories->childCount(); ++index)
        repositories->child(index)->setExpanded(true);
    const auto select = [&](const std::vector<QTreeWidgetItem*>& rows) {
        tree.clearSelection();
        for (QTreeWidgetItem* row : rows)
            row->setSelected(true);
    };
    const auto menuOf = [&] {
        QMenu menu;
        sidebar.buildMenu(menu, sidebar.selectedItems());
        return texts(menu);
    };
    const auto pressDelete = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&tree, &press);
    };
    QTreeWidgetItem* folderA = repositories->child(0);
    QTreeWidgetItem* folderC = repositories->child(2);
    ASSERT_EQ(titles(*repositories), (QStringList{"a", "b", "c"}));

    select({folderA->child(0), folderA->child(1)});
    EXPECT_EQ(menuOf(), (QStringList{"Remove…", "-", "Rescan Repositories…"}));
    select({folderA->child(0), repositories->child(1)->child(0)});
    EXPECT_EQ(menuOf(), (QStringList{"-", "Rescan Repositories…"}));
    select({folderA, folderA->child(0)});
    EXPECT_EQ(menuOf(), (QStringList{"-", "Rescan Repositories…"}));
    select({folderC->child(0), folderC->child(1)});
    EXPECT_EQ(menuOf(), (QStringList{"Remove…", "-", "Rescan Repositories…"}));

    // Delete on repositories of different folders: asked with the count; Cancel keeps them.
    select({folderA->child(0), repositories->child(1)->child(0)});
    pressDelete();
    EXPECT_EQ(answer(*tab, 1),
              (QStringList{"Do you want to remove 2 repositories from Tarn?",
                           "The repositories will remain on disk", "Remove 2 repositories", "Cancel"}));
    EXPECT_EQ(list.repositories.size(), 5u);
    pressDelete();
    EXPECT_EQ(answer(*tab, 0).value(2), "Remove 2 repositories");
    EXPECT_EQ(list.ignore, (QStringList{"/s/a/one", "/s/b/three"}));
    ASSERT_EQ(list.repositories.size(), 3u);

    // Two folders: asked with the count; their repositories leave the list.
    repositories = tree.topLevelItem(1);
    ASSERT_EQ(titles(*repositories), (QStringList{"a", "c"}));
    folderC = repositories->child(1);
    folderC->setExpanded(true);
    select({folderC->child(0), folderC->child(1)});
    pressDelete();
    EXPECT_EQ(answer(*tab, 0), (QStringList{"Do you want to remove 2 folders?",
                                            "Included repositories will be removed from Tarn.",
                                            "Remove 2 folders", "Cancel"}));
    ASSERT_EQ(list.repositories.size(), 1u);
    EXPECT_EQ(list.repositories[0].path, "/s/a/two");

    // A section header: the key is not the list's.
    select({tree.topLevelItem(1)});
    pressDelete();
    EXPECT_FALSE(tab->sheetPresenter().currentSheet());

    // Without a window to ask on, nothing leaves the list.
    RepositoryManagerSidebarController unasked(list, {}, nullptr);
    unasked.load();
    ASSERT_TRUE(unasked.selectRepository("/s/a/two"));
    unasked.confirmRemoveRepositories(unasked.selectedItems());
    EXPECT_EQ(list.repositories.size(), 1u);
}

TEST_F(RepositoryBrowserTest, BrowserScreenshot) {
    makeRepository("src/tarn-app");
    makeRepository("src/clients/acme-site");
    init_repository("src/clients/beta-tools");
    RepositoryManager list(std::nullopt);
    list.sourceDirs = {qpath("src") + "/"};
    list.repositories = {Repository{qpath("src/tarn-app"), std::nullopt, 200},
                         Repository{qpath("src/clients/acme-site"), "Acme Site", 100},
                         Repository{qpath("src/clients/beta-tools"), std::nullopt, std::nullopt},
                         Repository{qpath("src/gone"), std::nullopt, std::nullopt}};
    QSplitter window;
    auto* sidebar = new RepositoryManagerSidebarController(list, {}, nullptr, &window);
    std::vector<QString> scanned;
    RepositoryBrowserHooks hooks;
    hooks.scanFolder = [&scanned](const QString& folder) { scanned.push_back(folder); };
    auto* browser = new RepositoryManagerController(*sidebar, list, hooks, &window);
    window.addWidget(sidebar);
    window.addWidget(browser);
    window.setSizes({260, 640});
    window.resize(900, 600);
    sidebar->load();
    sidebar->outlineView()->topLevelItem(1)->child(0)->setExpanded(true);
    ASSERT_TRUE(sidebar->selectRepository(qpath("src/tarn-app")));
    ASSERT_TRUE(waitUntil([&] { return filled(*browser->repositoryDetailsController()); }));
    EXPECT_EQ(browser->repositoryDetailsController()->nameField()->text(), "tarn-app");
    EXPECT_FALSE(tarn::test::saveScreenshot(window, QStringLiteral("repository-browser")).isEmpty());

    // A drop is taken when its first folder is a repository's working tree.
    EXPECT_TRUE(RepositoryManagerController::acceptsDrop({qpath("src/tarn-app"), qpath("src/clients")}));
    EXPECT_FALSE(RepositoryManagerController::acceptsDrop({qpath("src/clients"), qpath("src/tarn-app")}));
    EXPECT_FALSE(RepositoryManagerController::acceptsDrop({}));
    EXPECT_TRUE(browser->performDrop({qpath("src/tarn-app"), qpath("src/clients")}));
    EXPECT_EQ(scanned, (std::vector<QString>{qpath("src/tarn-app"), qpath("src/clients")}));
}

TEST(RescanRepositoriesSheetTest, AsksRunsOffTheMainThreadAndEnds) {
    EXPECT_EQ(RescanRepositoriesSheetController::question({"/a/", "/b/"}),
              "Do you want to rescan repositories in '/a/', '/b/'?");
    EXPECT_EQ(RescanRepositoriesSheetController::question({}), "Do you want to rescan repositories in ?");
    EXPECT_EQ(RescanRepositoriesSheetController::progressText({"/a/"}), "Scanning repositories in '/a/'…");

    tarn::test::TestWindow window;
    auto tab = window.addTab(QStringLiteral("Browser"));
    std::atomic<int> runs = 0;
    std::atomic<bool> offMain = false;
    std::atomic<bool> resetFlag = false;
    const QThread* mainThread = QThread::currentThread();
    auto sheet = std::make_shared<RescanRepositoriesSheetController>(QStringList{"/a/"}, [&](bool reset) {
        offMain = QThread::currentThread() != mainThread;
        resetFlag = reset;
        ++runs;
    });
    bool ended = false;
    ASSERT_TRUE(tab->showSheet(sheet, false, [&ended](RescanRepositoriesSheetController& done) {
        ended = done.result.isSuccess();
    }));
    EXPECT_EQ(sheet->informativeLabel->text(), "Do you want to rescan repositories in '/a/'?");
    EXPECT_EQ(sheet->submitButton().text(), "Rescan");
    sheet->resetDeletedCheckbox->setChecked(true);
    sheet->submit();
    EXPECT_FALSE(sheet->resetDeletedCheckbox->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(resetFlag);
}

} // namespace

TEST(RepositoryDetailsRemoteLinksTest, HostingPagesOfARemote) {
    const struct {
        const char* url;
        const char* service;
        bool links;
    } cases[] = {{"https://github.com/team/app.git", "GitHub", true},
                 {"git@github.com:team/app.git", "GitHub", true},
                 {"https://gitlab.com/team/app.git", "GitLab", true},
                 {"https://example.invalid/team/app.git", "", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url);
        const auto links = RepositoryDetailsController::remoteLinks({"origin", QString::fromLatin1(row.url)});
        EXPECT_EQ(links.name, "origin");
        EXPECT_EQ(links.rawUrl, row.url);
        EXPECT_EQ(links.serviceTitle, row.service);
        EXPECT_EQ(links.website.has_value(), row.links);
        EXPECT_EQ(links.issues.has_value(), row.links);
        EXPECT_EQ(links.pullRequests.has_value(), row.links);
        const QString html = RepositoryDetailsController::linksHtml(links);
        EXPECT_EQ(html.isEmpty(), !row.links);
        if (row.links) {
            EXPECT_TRUE(links.website->toString().contains("/team/app"))
                << links.website->toString().toStdString();
            EXPECT_EQ(links.website->scheme(), "https");
            EXPECT_TRUE(html.contains(QStringLiteral(">%1</a>").arg(row.service)));
            EXPECT_TRUE(html.contains(">Issues</a>"));
            EXPECT_TRUE(html.contains(">Pull Requests</a>"));
        }
    }
    // Text of the remote is escaped in the cell.
    RepositoryDetailsController::RemoteLinks odd{
        "x", "y", "A<b>", QUrl("https://example.com/a\"b"), std::nullopt, std::nullopt};
    EXPECT_EQ(RepositoryDetailsController::linksHtml(odd),
              "<a href=\"https://example.com/a%22b\">A&lt;b&gt;</a>");
}

TEST_F(RepositoryBrowserTest, DetailsPaneModesLinksAndReveal) {
    makeRepository("src/app");
    git(path("src/app"), {"remote", "add", "hub", "https://github.com/team/app.git"});
    std::vector<std::shared_ptr<const GitModule>> shown;
    QPointer<QWidget> page;
    const auto makeStatisticsPage = [&](QWidget* parent) {
        page = new QWidget(parent);
        page->setObjectName("StatisticsPage");
        return RepositoryStatisticsPage{
            page, [&shown](const std::shared_ptr<const GitModule>& module) { shown.push_back(module); }};
    };
    RepositoryManager list(std::nullopt);
    RepositoryDetailsController pane(list, makeStatisticsPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(pane.statisticsView(), page.data());
    pane.resize(700, 500);
    pane.show();
    EXPECT_FALSE(pane.summaryButton()->isHidden());
    EXPECT_TRUE(pane.summaryButton()->isChecked());
    EXPECT_FALSE(pane.showsStatistics());

    // Statistics before anything was shown: the page gets no repository.
    pane.statisticsButton()->click();
    EXPECT_TRUE(pane.showsStatistics());
    EXPECT_TRUE(pane.readme()->isHidden());
    EXPECT_TRUE(pane.statisticsButton()->isChecked());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown.back());

    // An update in statistics mode hands the page the opened repository.
    QStringList opened;
    pane.openLink = [&opened](const QUrl& url) { opened.push_back(url.toString()); };
    pane.setRepository(Repository{qpath("src/app"), std::nullopt, 1});
    pane.updateDetails();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(shown.back());
    EXPECT_EQ(shown.back()->path(), qpath("src/app"));
    pane.summaryButton()->click();
    EXPECT_FALSE(pane.showsStatistics());
    EXPECT_FALSE(pane.readme()->isHidden());
    EXPECT_EQ(shown.size(), 2u);

    // The remotes: the hosted one has its links, which open only web pages.
    ASSERT_TRUE(waitUntil([&] { return pane.remotesTable()->topLevelItemCount() == 2; }));
    QTreeWidget& table = *pane.remotesTable();
    EXPECT_EQ(table.topLevelItem(0)->text(0), "hub");
    EXPECT_EQ(table.topLevelItem(1)->text(0), "origin");
    EXPECT_FALSE(table.itemWidget(table.topLevelItem(1), 2));
    // Each remote shows its hosting service's image, a generic one for a host of no known service.
    EXPECT_FALSE(table.topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(table.topLevelItem(1)->icon(0).isNull());
    auto* links = qobject_cast<QLabel*>(table.itemWidget(table.topLevelItem(0), 2));
    ASSERT_TRUE(links);
    EXPECT_TRUE(links->text().contains(">GitHub</a>"));
    emit links->linkActivated("https://github.com/team/app");
    emit links->linkActivated("file:///etc/passwd");
    emit links->linkActivated("javascript:alert(1)");
    EXPECT_EQ(opened, QStringList{"https://github.com/team/app"});

    QStringList revealed;
    pane.reveal = [&revealed](const QStringList& paths) { revealed += paths; };
    pane.revealButton()->click();
    EXPECT_EQ(revealed, QStringList{qpath("src/app")});

    // Without a statistics page there is one mode only.
    RepositoryDetailsController plain(list);
    EXPECT_FALSE(plain.statisticsView());
    EXPECT_TRUE(plain.statisticsButton()->isHidden());
    plain.activateStatisticsView();
    EXPECT_FALSE(plain.showsStatistics());
    EXPECT_FALSE(plain.readme()->isHidden());
}

// A tab's browser starts what the tab's command table holds: its details pane shows the table's statistics
// page, a drop scans through the table's scan, and the sidebar's "Rescan Repositories…" opens the table's
// rescan sheet on that tab. A tab of another, empty table reaches none of them.
TEST_F(RepositoryBrowserTest, TheTabsBrowserStartsWhatItsCommandTableHolds) {
    makeRepository("src/app");
    auto commands = std::make_shared<TabCommands>();
    std::vector<QString> scanned;
    std::vector<SheetHost*> rescanSheetHosts;
    QPointer<QWidget> page;
    RepositoryBrowserHooks& hooks = commands->repositoryBrowser;
    hooks.rescan = [](bool) {};
    hooks.scanFolder = [&scanned](const QString& folder) { scanned.push_back(folder); };
    hooks.showRescanSheet = [&rescanSheetHosts](SheetHost& host) { rescanSheetHosts.push_back(&host); };
    hooks.makeStatisticsPage = [&page](QWidget* parent) {
        page = new QWidget(parent);
        return RepositoryStatisticsPage{page, [](const std::shared_ptr<const GitModule>&) {}};
    };
    TarnWindowController tab(commands);
    tab.showRepositoryManager();
    RepositoryManagerController* browser = tab.repositoryManagerController();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(page);
    EXPECT_EQ(browser->repositoryDetailsController()->statisticsView(), page.data());
    EXPECT_TRUE(browser->performDrop({qpath("src/app")}));
    EXPECT_EQ(scanned, (std::vector<QString>{qpath("src/app")}));
    QMenu menu;
    browser->sidebar()->buildMenu(menu, {});
    QAction* rescan = nullptr;
    for (QAction* item : menu.actions())
        if (item->text() == QStringLiteral("Rescan Repositories…"))
            rescan = item;
    ASSERT_TRUE(rescan);
    rescan->trigger();
    EXPECT_EQ(rescanSheetHosts, (std::vector<SheetHost*>{&tab}));

    TarnWindowController plain;
    plain.showRepositoryManager();
    ASSERT_TRUE(plain.repositoryManagerController());
    EXPECT_EQ(plain.repositoryManagerController()->repositoryDetailsController()->statisticsView(), nullptr);
    EXPECT_TRUE(plain.repositoryManagerController()->performDrop({qpath("src/app")}));
    EXPECT_EQ(scanned.size(), 1u);
}

TEST(RepositoryBrowserDragTest, FolderDragsFromOutsideWithCopyOnly) {
    QWidget other;
    ChangedFileOutlineView changedFiles;
    QMimeData folders;
    folders.setUrls({QUrl::fromLocalFile("/src/a"), QUrl::fromLocalFile("/src/b")});
    QMimeData none;
    none.setUrls({});
    QMimeData text;
    text.setText("/src/a");
    QMimeData web;
    web.setUrls({QUrl("https://example.com/a")});
    QMimeData mixed;
    mixed.setUrls({QUrl("https://example.com/a"), QUrl::fromLocalFile("/src/b")});
    const struct {
        const char* name;
        const QMimeData* data;
        const QObject* source;
        Qt::DropActions actions;
        std::optional<QStringList> paths;
    } cases[] = {
        {"from outside", &folders, nullptr, Qt::CopyAction | Qt::MoveAction, QStringList{"/src/a", "/src/b"}},
        {"from another view", &folders, &other, Qt::CopyAction, QStringList{"/src/a", "/src/b"}},
        {"from a changed-file list", &folders, &changedFiles, Qt::CopyAction, std::nullopt},
        {"from a changed-file list's rows", &folders, changedFiles.viewport(), Qt::CopyAction, std::nullopt},
        {"move only", &folders, nullptr, Qt::MoveAction | Qt::LinkAction, std::nullopt},
        {"no file list", &text, nullptr, Qt::CopyAction, std::nullopt},
        {"web addresses", &web, nullptr, Qt::CopyAction, std::nullopt},
        {"a web address among folders", &mixed, nullptr, Qt::CopyAction, QStringList{"/src/b"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RepositoryManagerController::droppedFolderPaths(*row.data, row.source, row.actions),
                  row.paths);
    }
    // An empty list is a list: the drag is shown as a copy, and the drop is then refused.
    EXPECT_EQ(RepositoryManagerController::droppedFolderPaths(none, nullptr, Qt::CopyAction),
              std::optional<QStringList>(QStringList{}));

    // The content area refuses a drag from a changed-file list before it is dropped.
    RepositoryManager list(std::nullopt);
    RepositoryManagerSidebarController sidebar(list, {}, nullptr);
    std::vector<QString> scanned;
    RepositoryBrowserHooks hooks;
    hooks.scanFolder = [&scanned](const QString& folder) { scanned.push_back(folder); };
    RepositoryManagerController browser(sidebar, list, hooks);
    QDragEnterEvent fromList(QPoint(1, 1), Qt::CopyAction, &folders, Qt::LeftButton, Qt::NoModifier);
    // The event's source is the drag's, which an event made here does not have: the check is the one above.
    // The events go straight to the widget: through the application, an accepted drag entry would leave
    // the widget recorded as the drag's target after it is gone, for the next test's drop to reach.
    QObject& target = browser;
    target.event(&fromList);
    EXPECT_TRUE(fromList.isAccepted());
    EXPECT_EQ(fromList.dropAction(), Qt::CopyAction);
    QDragEnterEvent moveOnly(QPoint(1, 1), Qt::MoveAction, &folders, Qt::LeftButton, Qt::NoModifier);
    target.event(&moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    EXPECT_TRUE(scanned.empty());
}

TEST(RepositoryBrowserScrollTest, PlaceKeptWhileTheTopEdgeMoves) {
    // Each step: the top edge of the viewport, the position the rows are at, the position restored.
    const struct {
        int insetTop;
        int currentY;
        std::optional<int> restored;
    } steps[] = {
        {0, 0, std::nullopt},    // the first layout counts as a move, with nothing pinned yet
        {0, 120, std::nullopt},  // the user scrolled: remembered
        {28, 92, 120},           // a bar appeared above the rows: back to where they were
        {28, 130, std::nullopt}, // scrolled again
        {0, 158, 130},           // the bar went away
        {0, 158, std::nullopt},
    };
    RepositoryManagerSidebarController::ScrollPin pin;
    for (size_t index = 0; index < std::size(steps); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(pin.layout(steps[index].insetTop, steps[index].currentY), steps[index].restored);
    }
}
