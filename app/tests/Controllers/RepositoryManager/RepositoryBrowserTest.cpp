#include <atomic>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"
#include "GitRunSupport.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"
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
        UserDefaults::standard().removeObjectForKey(QStringLiteral("expandedRepositoryManagerItems"));
    }
    void TearDown() override {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("expandedRepositoryManagerItems"));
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
    EXPECT_EQ(pane.lastCommitField()->text(), RepositoryDetailsController::dateText(std::stoll(
                                                  git(repository, {"log", "-1", "--format=%at"}))));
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
    RepositoryManagerSidebarController sidebar(list, hooks, nullptr);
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
    QStringList items;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            items.push_back(action->text());
    EXPECT_EQ(items,
              (QStringList{"Open", "Show in File Manager", "Rename", "Remove…", "Rescan Repositories…"}));
    sidebar.confirmRemoveRepositories(sidebar.selectedItems());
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
    RepositoryManagerSidebarController failing(list, hooks, nullptr);
    failing.load();
    failing.openRepository(list.repositories[0]);
    ASSERT_EQ(list.repositories.size(), 1u);
    EXPECT_EQ(list.repositories[0].path, "/z/zeta");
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
    RepositoryManagerSidebarController sidebar(list, {}, nullptr);
    sidebar.load();
    QTreeWidgetItem* a = sidebar.outlineView()->topLevelItem(1)->child(0);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(titles(*a), (QStringList{"b", "q"}));
    a->setSelected(true);
    sidebar.confirmRemoveFolders(sidebar.selectedItems());
    ASSERT_EQ(list.repositories.size(), 1u);
    EXPECT_EQ(list.repositories[0].path, "/s/ab/z");
    EXPECT_EQ(list.ignore, QStringList{"/s/a/"});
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
    auto* browser = new RepositoryManagerController(
        *sidebar, list, [&scanned](const QString& folder) { scanned.push_back(folder); }, &window);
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
