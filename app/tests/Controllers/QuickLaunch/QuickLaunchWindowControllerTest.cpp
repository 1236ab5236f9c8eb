// The quick-launch palette over a repository tab in a real window on the offscreen platform: the
// checkout shortcut's palette asks for a branch and checks the chosen one out, the keys move and choose
// rows, Escape closes it, the settings command stores its number, and a pull request from a branch that
// is ahead pushes it to a bare remote first and then opens the page.

#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/Wiring/QuickLaunchCommands.h"
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "RepositoryTabFixture.h"
#include "Services/RepositoryManager.h"

using tarn::test::waitUntil;

class QuickLaunchOpenedPages : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

namespace {

class QuickLaunchWindowControllerTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        git(root(), {"config", "--global", "user.name", "Tarn Test"});
        git(root(), {"config", "--global", "user.email", "test@example.com"});
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "one\n", "first");
        git(repo_, {"branch", "feature"});
        QuickLaunchCommands::installQuickLaunchCommands(manager_->tabCommands());
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened_, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (QuickLaunchWindowController* palette = QuickLaunchCommands::currentQuickLaunch())
            palette->close();
        RepositoryTabFixture::TearDown();
    }

    QStringList rowTitles(const QuickLaunchWindowController& palette) const {
        QStringList titles;
        for (const CommandProviderItem& item : palette.commandProvider().items())
            titles.append(item.title);
        return titles;
    }
    int rowOf(const QuickLaunchWindowController& palette, const QString& title) const {
        const auto& items = palette.commandProvider().items();
        for (int row = 0; row < items.size(); ++row)
            if (!items[row].isHeader() && items[row].title == title)
                return row;
        ADD_FAILURE() << title.toStdString();
        return -1;
    }
    std::string currentBranch() { return git(repo_, {"branch", "--show-current"}); }

    std::string repo_;
    QuickLaunchOpenedPages opened_;
};

TEST_F(QuickLaunchWindowControllerTest, TheCheckoutShortcutAsksForABranchAndChecksItOut) {
    Window& tab = open(repo_);
    ASSERT_TRUE(tab.isActionEnabled(TabAction::showQuickLaunchCheckout));
    tab.perform(TabAction::showQuickLaunchCheckout);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    ASSERT_TRUE(palette->window()->isVisible());
    // The panel lies inside the main window.
    EXPECT_EQ(palette->window()->window(), tab.view()->window());
    EXPECT_EQ(palette->commandTextField()->badgeTitles(), QStringList{QStringLiteral("Checkout Branch")});
    EXPECT_EQ(palette->commandTextField()->queryTextField()->placeholderText(),
              QStringLiteral("branch to checkout"));
    EXPECT_EQ(rowTitles(*palette), (QStringList{"Branches", "feature", "main"}));
    EXPECT_EQ(palette->selectedRow(), 1);

    // Typing narrows the list once the delay has passed; Return chooses the selected row.
    QTest::keyClicks(palette->commandTextField()->queryTextField(), QStringLiteral("fea"));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(*palette) == QStringList{"Branches", "feature"}; }));
    QTest::keyClick(palette->commandTextField()->queryTextField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !palette || !palette->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return currentBranch() == "feature\n"; }));
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

// A list rebuilt at once (Backspace taking the command's badge away) drops the rebuild that the keys typed
// just before had scheduled: the row that Down moved to stays selected after that rebuild's delay.
TEST_F(QuickLaunchWindowControllerTest, ARebuildAtOnceDropsTheOneTheTypingScheduled) {
    Window& tab = open(repo_);
    tab.perform(TabAction::showQuickLaunchCheckout);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    QLineEdit* field = palette->commandTextField()->queryTextField();
    QTest::keyClicks(field, QStringLiteral("m"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(palette->commandTextField()->badgeTitles().isEmpty());
    ASSERT_EQ(palette->selectedRow(), 1);
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_EQ(palette->selectedRow(), 2);
    // Longer than the typing's delay of 0.1 s.
    QTest::qWait(300);
    EXPECT_EQ(palette->selectedRow(), 2);
}

TEST_F(QuickLaunchWindowControllerTest, TheCommandListMovesWrapsAndCloses) {
    Window& tab = open(repo_);
    tab.perform(TabAction::showQuickOpenWindow);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    const QStringList titles = rowTitles(*palette);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_TRUE(titles.contains(QStringLiteral("Commands")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Checkout Branch")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Git Flow: Initialize\u2026")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Git Flow: Finish Feature\u2026")));
    // The commands are sorted by name.
    QStringList commands;
    for (const CommandProviderItem& item : palette->commandProvider().items())
        if (item.kind == CommandProviderItem::Kind::command)
            commands.append(item.title);
    QStringList sorted = commands;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    EXPECT_EQ(commands, sorted);
    // Up on the first row wraps to the last; down on the last to the first; headers are never selected.
    EXPECT_EQ(palette->selectedRow(), 1);
    palette->selectPreviousItem();
    EXPECT_EQ(palette->selectedRow(), titles.size() - 1);
    palette->selectNextItem();
    EXPECT_EQ(palette->selectedRow(), 1);

    // A query that matches nothing: no row is selected and Return does nothing.
    QTest::keyClicks(palette->commandTextField()->queryTextField(), QStringLiteral("zzzzqqq"));
    ASSERT_TRUE(waitUntil([&] { return palette->commandProvider().items().isEmpty(); }));
    EXPECT_EQ(palette->selectedRow(), -1);
    QTest::keyClick(palette->commandTextField()->queryTextField(), Qt::Key_Return);
    EXPECT_TRUE(palette && palette->isVisible());

    // The same action again hides the palette; Escape closes a new one.
    tab.perform(TabAction::showQuickOpenWindow);
    EXPECT_TRUE(waitUntil([&] { return !palette || !palette->isVisible(); }));
    EXPECT_FALSE(QuickLaunchCommands::currentQuickLaunch());
    tab.perform(TabAction::showQuickOpenWindow);
    palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    QTest::keyClick(palette->commandTextField()->queryTextField(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !palette || !palette->isVisible(); }));
}

TEST_F(QuickLaunchWindowControllerTest, SettingsCommandStoresTheMaximumCommitCount) {
    struct Case {
        const char* text;
        bool valid;
        qint64 stored;
    };
    byKey(UserDefaults::standard()).set(QStringLiteral("maxCommitCount"), qint64(100000));
    const Case cases[] = {
        {"settings maxCommitCount 5000", true, 5000},
        {"settings maxCommitCount -1", true, -1},
        {"settings maxCommitCount=5000", false, -1},
        {"settings  maxCommitCount 7", false, -1},
        {"settings maxcommitcount 7", false, -1},
        {"settings maxCommitCount 7x", false, -1},
        {"settings maxCommitCount 99999999999999999999", false, -1},
        {"settings maxCommitCount +12", true, 12},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(QuickLaunchWindowController::handleSettingsCommand(QString::fromUtf8(item.text)),
                  item.valid);
        EXPECT_EQ(byKey(UserDefaults::standard()).integerForKey(QStringLiteral("maxCommitCount")),
                  item.stored);
    }
}

// Choosing a repository of the list opens it in a new tab; one whose folder is gone offers to forget it.
TEST_F(QuickLaunchWindowControllerTest, RepositoriesOpenInANewTabAndAMissingOneCanBeForgotten) {
    const std::string other = init_repository("elsewhere/otherproject");
    commit_file(other, "o.txt", "o\n", "other");
    const QString missing = qpath("gone/vanished");
    RepositoryManager& list = RepositoryManager::shared();
    const auto saved = list.repositories;
    const auto savedIgnore = list.ignore;
    list.repositories.push_back({QString::fromStdString(other), std::nullopt, 1});
    list.repositories.push_back({missing, std::nullopt, 2});
    Window& tab = open(repo_);
    tab.perform(TabAction::showQuickOpenWindow);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    QTest::keyClicks(palette->commandTextField()->queryTextField(), QStringLiteral("otherproj"));
    ASSERT_TRUE(waitUntil([&] {
        return rowTitles(*palette) ==
               QStringList{QStringLiteral("Repositories"), QStringLiteral("otherproject")};
    }));
    QTest::keyClick(palette->commandTextField()->queryTextField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == 2; }));
    EXPECT_FALSE(palette && palette->isVisible());

    // The missing one: the alert on the tab, and "Remove repository" forgets it for later rescans too.
    tab.perform(TabAction::showQuickOpenWindow);
    palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    palette->openRepository({missing, std::nullopt, 2}, false);
    QPushButton* remove = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton* button : tab.view()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Remove repository"))
                remove = button;
        return remove != nullptr;
    }));
    remove->click();
    ASSERT_TRUE(waitUntil([&] {
        return std::none_of(list.repositories.begin(), list.repositories.end(),
                            [&](const RepositoryManager::Repository& item) { return item.path == missing; });
    }));
    EXPECT_TRUE(list.ignore.contains(missing));
    list.repositories = saved;
    list.ignore = savedIgnore;
}

// Ctrl with a repository: it replaces the repository of the current tab, no tab is added.
TEST_F(QuickLaunchWindowControllerTest, WithCtrlARepositoryOpensInTheCurrentTab) {
    const std::string other = init_repository("elsewhere/another");
    commit_file(other, "o.txt", "o\n", "other");
    Window& tab = open(repo_);
    tab.perform(TabAction::showQuickOpenWindow);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    palette->openRepository({QString::fromStdString(other), std::nullopt, std::nullopt}, false);
    ASSERT_TRUE(tab.gitModule());
    EXPECT_EQ(tab.gitModule()->path(), QString::fromStdString(other));
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

// A repository that another tab shows already is not opened again in the current tab: that tab comes
// forward instead.
TEST_F(QuickLaunchWindowControllerTest, WithCtrlARepositoryShownInAnotherTabBringsThatTabForward) {
    const std::string other = init_repository("elsewhere/another");
    commit_file(other, "o.txt", "o\n", "other");
    Window& first = open(repo_);
    Window& current = open(other);
    ASSERT_TRUE(current.isSelectedTab());
    ASSERT_FALSE(first.isSelectedTab());
    current.perform(TabAction::showQuickOpenWindow);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    palette->openRepository({QString::fromStdString(repo_), std::nullopt, std::nullopt}, false);
    EXPECT_TRUE(first.isSelectedTab());
    EXPECT_FALSE(current.isSelectedTab());
    ASSERT_TRUE(current.gitModule());
    EXPECT_EQ(current.gitModule()->path(), QString::fromStdString(other));
    EXPECT_EQ(manager_->managedWindows().size(), 2u);
}

// A click outside the panel, on the tab's page, closes it.
TEST_F(QuickLaunchWindowControllerTest, AClickOutsideThePanelClosesIt) {
    Window& tab = open(repo_);
    tab.perform(TabAction::showQuickOpenWindow);
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    QTest::mouseClick(palette->tableView()->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(palette && palette->isVisible());
    QTest::mouseClick(tab.view(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(waitUntil([&] { return !palette || !palette->isVisible(); }));
    EXPECT_FALSE(QuickLaunchCommands::currentQuickLaunch());
}

// A branch with a commit its upstream lacks is pushed first (to the push address, a bare repository
// here), with the tags since the push sheet last pushed all tags, and then the service's page for it opens.
TEST_F(QuickLaunchWindowControllerTest, APullRequestFromABranchThatIsAheadPushesThenOpensThePage) {
    const std::string bare = path("served/remote.git");
    git(root(), {"init", "--quiet", "--bare", bare});
    git(repo_, {"remote", "add", "origin", "https://github.com/tarn/example.git"});
    git(repo_, {"config", "remote.origin.pushurl", bare});
    git(repo_, {"push", "--quiet", "origin", "main"});
    git(repo_, {"branch", "--set-upstream-to", "origin/main", "main"});
    const std::string ahead = commit_file(repo_, "b.txt", "two\n", "second");
    git(repo_, {"tag", "v2"});
    byKey(UserDefaults::standard()).set(QStringLiteral("pushSheetPushAllTags"), true);
    Window& tab = open(repo_);
    const auto data = controller(tab).repositoryData();
    QList<CommandDescriptor> descriptors = QuickLaunchCommands::builtInCommands(data.get(), &tab);
    const auto found = std::find_if(descriptors.begin(), descriptors.end(), [](const CommandDescriptor& d) {
        return d.name == QStringLiteral("Create Pull Request on 'origin'");
    });
    ASSERT_NE(found, descriptors.end());
    ASSERT_EQ(found->arguments.size(), 1);
    EXPECT_EQ(found->arguments.front().name, QStringLiteral("branch"));
    std::shared_ptr<const LocalBranch> main;
    for (const auto& branch : data->references()->localBranches())
        if (branch->name() == QStringLiteral("main"))
            main = branch;
    ASSERT_TRUE(main);
    found->converter({referenceArgumentValue(main)}, &controller(tab), false);
    ASSERT_TRUE(waitUntil([&] { return !opened_.urls.isEmpty(); }));
    EXPECT_TRUE(
        opened_.urls.front().toString().startsWith(QStringLiteral("https://github.com/tarn/example/")))
        << opened_.urls.front().toString().toStdString();
    EXPECT_TRUE(opened_.urls.front().toString().contains(QStringLiteral("main")));
    std::string pushed = git(bare, {"rev-parse", "refs/heads/main"});
    pushed.pop_back();
    EXPECT_EQ(pushed, ahead);
    EXPECT_EQ(git(bare, {"tag", "--list"}), "v2\n");
    byKey(UserDefaults::standard()).removeObjectForKey(QStringLiteral("pushSheetPushAllTags"));
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));

    // Up to date now: the page opens at once, without a job.
    opened_.urls.clear();
    const auto fresh = controller(tab).repositoryData();
    for (const auto& branch : fresh->references()->localBranches())
        if (branch->name() == QStringLiteral("main"))
            main = branch;
    QuickLaunchCommands::createPullRequest({referenceArgumentValue(main)}, &controller(tab),
                                           fresh->remotes()->items().front());
    EXPECT_EQ(opened_.urls.size(), 1);
    EXPECT_FALSE(controller(tab).jobQueue()->hasRunningJobs());
    // A value that is no branch: nothing happens.
    opened_.urls.clear();
    QuickLaunchCommands::createPullRequest({QVariant(QStringLiteral("main"))}, &controller(tab),
                                           fresh->remotes()->items().front());
    EXPECT_TRUE(opened_.urls.isEmpty());
}

} // namespace

#include "QuickLaunchWindowControllerTest.moc"
