#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Commands/SimpleCommands/WelcomeWindowHooks.h"
#include "Git/GitSystemConfig.h"
#include "GitRunSupport.h"
#include "Platform/MainThread.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/RepositoryManager.h"
#include "UI/NotificationNames.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

class WelcomeWindowTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        completedObserver_ = NotificationCenter::defaultCenter().addObserver(
            NotificationName::welcomeCompleted(), [this](const Notification&) { ++completed_; });
    }
    void TearDown() override {
        completedObserver_.reset();
        GitRunTest::TearDown();
    }

    std::unique_ptr<WelcomeWindowController> makeWindow() {
        WelcomeWindowController::Hooks hooks;
        hooks.storeSourceDirs = [this](const QStringList& dirs) { stored_ = dirs; };
        hooks.rescanRepositories = [this] { rescanned_ = true; };
        hooks.terminate = [this] { terminated_ = true; };
        return std::make_unique<WelcomeWindowController>(std::move(hooks));
    }

    std::string globalValue(const std::string& key) {
        return git(path(""), {"config", "--global", "--default", "<none>", key});
    }

    // Turns the loop until the rescan has run through.
    static bool waitForRescanToEnd(const std::atomic<int>& stage) {
        return tarn::test::eventually([&] {
            QCoreApplication::processEvents();
            return stage == 2;
        });
    }

    bool waitForCompletion() {
        return tarn::test::eventually([this] {
            QCoreApplication::processEvents();
            return completed_ > 0;
        });
    }

    static void click(QMessageBox& alert, const QString& title) {
        for (QAbstractButton* button : alert.buttons()) {
            if (button->text() == title) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << title.toStdString();
    }

    ObserverToken completedObserver_;
    int completed_ = 0;
    std::optional<QStringList> stored_;
    std::atomic<bool> rescanned_ = false;
    bool terminated_ = false;
};

TEST_F(WelcomeWindowTest, FinishingWritesIdentityAndSourceFolderButKeepsTheChosenGit) {
    git(path(""), {"config", "--global", "user.name", "Old Name"});
    // The user's own choice: git at a custom path.
    const QString chosenGit = QStandardPaths::findExecutable(QStringLiteral("git"));
    ASSERT_FALSE(chosenGit.isEmpty());
    byKey(defaults()).set(QStringLiteral("gitInstanceType"), 2);
    byKey(defaults()).set(QStringLiteral("customGitInstancePath"), chosenGit);
    const QString folder = qpath("home/src");
    QDir().mkpath(folder);

    auto window = makeWindow();
    EXPECT_EQ(window->userNameTextField->text(), QStringLiteral("Old Name"));
    EXPECT_TRUE(window->emailTextField->text().isEmpty());
    window->setSourceDirectory(folder);
    window->userNameTextField->setText(QStringLiteral("  Jo Sample \n"));
    window->emailTextField->setText(QStringLiteral("jo@example.com"));
    window->show();
    window->finishButton->click();

    EXPECT_FALSE(window->finishButton->isEnabled());
    EXPECT_FALSE(window->userNameTextField->isEnabled());
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(globalValue("user.name"), "Jo Sample\n");
    EXPECT_EQ(globalValue("user.email"), "jo@example.com\n");
    ASSERT_TRUE(stored_.has_value());
    EXPECT_EQ(*stored_, QStringList{folder + QStringLiteral("/")});
    EXPECT_TRUE(rescanned_);
    EXPECT_TRUE(window->finishButton->isEnabled());
    EXPECT_TRUE(window->cancelButton->isEnabled());
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("gitInstanceType")), 2);
    EXPECT_EQ(byKey(defaults()).stringForKey(QStringLiteral("customGitInstancePath")), chosenGit);
    EXPECT_EQ(completed_, 1);
}

// Opening the window points git children and the library at the system configuration of the git the
// user chose, which it leaves chosen.
TEST_F(WelcomeWindowTest, OpeningAsksTheChosenGitForItsSystemConfiguration) {
    const QString chosenGit = QStandardPaths::findExecutable(QStringLiteral("git"));
    ASSERT_FALSE(chosenGit.isEmpty());
    byKey(defaults()).set(QStringLiteral("gitInstanceType"), 2);
    byKey(defaults()).set(QStringLiteral("customGitInstancePath"), chosenGit);
    GitSystemConfig::reset();
    ASSERT_FALSE(GitSystemConfig::lastGitPath());

    auto window = makeWindow();
    EXPECT_EQ(GitSystemConfig::lastGitPath(), chosenGit);
    EXPECT_TRUE(GitSystemConfig::isResolved());
    EXPECT_EQ(byKey(defaults()).integerForKey(QStringLiteral("gitInstanceType")), 2);
    GitSystemConfig::reset();
}

TEST_F(WelcomeWindowTest, TheApplicationHooksFillTheRepositoryListFromTheChosenFolder) {
    init_repository("home/code/tool");
    init_repository("home/code/group/app");
    const QString file = qpath("repositories.toml");
    RepositoryManager list(file);
    list.repositories.push_back({qpath("elsewhere"), QStringLiteral("Old"), 1});
    bool terminated = false;
    WelcomeWindowController window(
        welcomeWindowRepositoryListHooks(list, [&terminated] { terminated = true; }));
    window.setSourceDirectory(qpath("home/code"));
    window.userNameTextField->setText(QStringLiteral("Jo"));
    window.emailTextField->setText(QStringLiteral("jo@example.com"));
    window.show();
    window.finishButton->click();
    // Closing while the rescan runs neither quits nor closes the window.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(terminated);
    ASSERT_TRUE(waitForCompletion());

    RepositoryManager saved(file);
    saved.load();
    EXPECT_EQ(saved.sourceDirs, QStringList{qpath("home/code/")});
    QStringList paths;
    for (const auto& repository : saved.repositories)
        paths.push_back(repository.path);
    paths.sort();
    // The rescan starts afresh: what the list held before is gone.
    EXPECT_EQ(paths, (QStringList{qpath("home/code/group/app"), qpath("home/code/tool")}));
    EXPECT_EQ(saved.repositories, list.repositories);
}

// The field starts on the home folder, with the warning that it is too wide; Finish is on, and a folder
// chosen inside it takes the warning away.
TEST_F(WelcomeWindowTest, TheFieldStartsOnTheHomeFolderWithItsWarning) {
    QDir().mkpath(qpath("home/Projects"));
    auto window = makeWindow();
    EXPECT_EQ(window->sourceDirectory(), WelcomeWindowController::homeDirectory());
    EXPECT_EQ(window->sourceDirsPathControl->text(), WelcomeWindowController::homeDirectory());
    EXPECT_TRUE(window->finishButton->isEnabled());
    EXPECT_FALSE(window->sourceDirsWarningIcon->isHidden());
    window->setSourceDirectory(qpath("home/Projects"));
    EXPECT_TRUE(window->sourceDirsWarningIcon->isHidden());
}

TEST_F(WelcomeWindowTest, HomeFolderIsRefusedWhenTheIdentityIsComplete) {
    auto window = makeWindow();
    window->setSourceDirectory(WelcomeWindowController::homeDirectory());
    EXPECT_TRUE(window->finishButton->isEnabled());
    EXPECT_FALSE(window->sourceDirsWarningIcon->isHidden());
    window->userNameTextField->setText(QStringLiteral("Jo"));
    window->emailTextField->setText(QStringLiteral("jo@example.com"));
    window->show();
    window->finishButton->click();

    ASSERT_NE(window->openAlert(), nullptr);
    EXPECT_EQ(window->openAlert()->text(),
              QStringLiteral("Home directory cannot be used as a source directory"));
    EXPECT_EQ(window->openAlert()->informativeText(), QStringLiteral("Please choose a subfolder instead"));
    // The application's icon, as on every alert of its own.
    EXPECT_FALSE(window->openAlert()->iconPixmap().isNull());
    EXPECT_EQ(window->openAlert()->icon(), QMessageBox::NoIcon);
    tarn::test::saveScreenshot(*window, QStringLiteral("WelcomeWindowHomeFolderRefused"));
    click(*window->openAlert(), QStringLiteral("OK"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isFinishing());
    EXPECT_FALSE(stored_.has_value());
    EXPECT_EQ(globalValue("user.name"), "<none>\n");
}

TEST_F(WelcomeWindowTest, IncompleteIdentityAsksFirst) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "Cancel");
        auto window = makeWindow();
        window->setSourceDirectory(WelcomeWindowController::homeDirectory());
        window->userNameTextField->setText(QStringLiteral("Jo"));
        window->emailTextField->setText(QStringLiteral("   "));
        window->show();
        window->finishButton->click();
        ASSERT_NE(window->openAlert(), nullptr);
        EXPECT_EQ(window->openAlert()->text(),
                  QStringLiteral("Are you sure you want to proceed with incomplete user identity?"));
        EXPECT_EQ(window->openAlert()->informativeText(),
                  QStringLiteral("You can change this later in Tarn preferences"));
        EXPECT_FALSE(window->openAlert()->iconPixmap().isNull());
        click(*window->openAlert(), yes ? QStringLiteral("Yes") : QStringLiteral("Cancel"));
        if (!yes) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(window->isFinishing());
            EXPECT_FALSE(stored_.has_value());
            EXPECT_EQ(globalValue("user.name"), "<none>\n");
            continue;
        }
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(globalValue("user.name"), "Jo\n");
        EXPECT_EQ(globalValue("user.email"), "<none>\n");
        // On this path the home folder is accepted.
        ASSERT_TRUE(stored_.has_value());
        EXPECT_EQ(*stored_, QStringList{QDir::homePath() + QStringLiteral("/")});
    }
}

TEST_F(WelcomeWindowTest, FinishFollowsTheChosenFolderAndClosingQuits) {
    QDir().mkpath(qpath("home/code"));
    auto window = makeWindow();
    window->setSourceDirectory(QString());
    EXPECT_FALSE(window->finishButton->isEnabled());
    window->finishButton->click();
    EXPECT_EQ(window->openAlert(), nullptr);
    window->setSourceDirectory(qpath("home/code"));
    EXPECT_TRUE(window->finishButton->isEnabled());
    EXPECT_TRUE(window->sourceDirsWarningIcon->isHidden());
    window->userNameTextField->setText(QStringLiteral("Jo Sample"));
    window->emailTextField->setText(QStringLiteral("jo@example.com"));
    window->show();
    tarn::test::saveScreenshot(*window, QStringLiteral("WelcomeWindow"));
    window->cancelButton->click();
    EXPECT_TRUE(terminated_);
}

// The folder field takes typing: what is typed is checked when the field is left.
TEST_F(WelcomeWindowTest, ATypedFolderIsCheckedWhenTheFieldIsLeft) {
    QDir().mkpath(qpath("home/code"));
    write_file("home/file.txt", "not a folder\n");
    auto window = makeWindow();
    EXPECT_FALSE(window->sourceDirsPathControl->isReadOnly());
    const struct {
        QString typed;
        QString chosen;
        bool finish;
        bool warning;
    } cases[] = {
        {qpath("home/code"), qpath("home/code"), true, false},
        {qpath("home/code") + QStringLiteral("/"), qpath("home/code"), true, false},
        {qpath("home/missing"), QString(), false, true},
        {qpath("home/file.txt"), QString(), false, true},
        {QStringLiteral("relative/folder"), QString(), false, true},
        {QString(), QString(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        window->sourceDirsPathControl->setText(c.typed);
        emit window->sourceDirsPathControl->editingFinished();
        EXPECT_EQ(window->sourceDirectory(), c.chosen);
        EXPECT_EQ(window->finishButton->isEnabled(), c.finish);
        EXPECT_EQ(!window->sourceDirsWarningIcon->isHidden(), c.warning);
    }
    window->sourceDirsPathControl->setText(QStringLiteral("~"));
    emit window->sourceDirsPathControl->editingFinished();
    EXPECT_EQ(window->sourceDirectory(), QDir::cleanPath(WelcomeWindowController::homeDirectory()));

    // Typed and Finish pressed with the focus still in the field: the typed folder is the one stored.
    window->userNameTextField->setText(QStringLiteral("Jo"));
    window->emailTextField->setText(QStringLiteral("jo@example.com"));
    window->show();
    window->sourceDirsPathControl->setFocus();
    window->sourceDirsPathControl->clear();
    QTest::keyClicks(window->sourceDirsPathControl, qpath("home/code"));
    window->finishButton->click();
    EXPECT_EQ(window->openAlert(), nullptr);
    ASSERT_TRUE(waitForCompletion());
    ASSERT_TRUE(stored_.has_value());
    EXPECT_EQ(*stored_, QStringList{qpath("home/code") + QStringLiteral("/")});
}

// Tarn quits while the rescan waits for the main thread (the rescan reads the repository list there first):
// the window goes at once, without waiting for the rescan, which gives up and announces nothing.
TEST_F(WelcomeWindowTest, TheWindowGoesWithoutWaitingForItsRescan) {
    QDir().mkpath(qpath("home/code"));
    std::atomic<int> stage = 0;
    WelcomeWindowController::Hooks hooks;
    hooks.storeSourceDirs = [](const QStringList&) {};
    hooks.rescanRepositories = [&stage] {
        stage = 1;
        runOnMainAndWait([] {});
        stage = 2;
    };
    auto window = std::make_unique<WelcomeWindowController>(std::move(hooks));
    window->setSourceDirectory(qpath("home/code"));
    window->userNameTextField->setText(QStringLiteral("Jo"));
    window->emailTextField->setText(QStringLiteral("jo@example.com"));
    window->show();
    window->finishButton->click();
    ASSERT_TRUE(tarn::test::eventually([&] { return stage == 1; }));
    // The main thread does not turn its loop while the window is taken down.
    window.reset();
    EXPECT_EQ(stage, 1);
    ASSERT_TRUE(waitForRescanToEnd(stage));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(completed_, 0);
}

// Over a main window it opens centred on it and above it, not at the same place.
TEST_F(WelcomeWindowTest, ItOpensCentredOverTheMainWindow) {
    QWidget main;
    main.setGeometry(60, 60, 640, 480);
    main.show();
    auto window = makeWindow();
    window->showCentredOver(&main);
    EXPECT_TRUE(window->isVisible());
    // A dialog of the main window, so that it stays above it.
    EXPECT_EQ(window->parentWidget(), &main);
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    EXPECT_TRUE(window->isWindow());
    EXPECT_LE((window->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
    window->hide();
}

TEST(WelcomeWindowPaths, SourceFolderGetsOneTrailingSlash) {
    EXPECT_EQ(WelcomeWindowController::normalizeSourceDir(QStringLiteral("/home/jo/src")),
              QStringLiteral("/home/jo/src/"));
    EXPECT_EQ(WelcomeWindowController::normalizeSourceDir(QStringLiteral("/home/jo/src//")),
              QStringLiteral("/home/jo/src/"));
    EXPECT_EQ(WelcomeWindowController::normalizeSourceDir(QStringLiteral("/")), QStringLiteral("/"));
}

} // namespace
