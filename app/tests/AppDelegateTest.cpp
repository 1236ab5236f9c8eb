// The application delegate: the one-time migrations, the stored theme, the new-year period, the clone
// links it accepts, the end after an escaped exception, and a first launch on an empty profile with a
// tarn_cli request as its argument, on a session bus of the test's own.

#include <sys/stat.h>

#include <filesystem>
#include <future>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Application/TarnApplication.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "FakeWindowHost.h"
#include "FifoTestSupport.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitSystemConfig.h"
#include "GitFixture.h"
#include "GitRunSupport.h"
#include "IsolatedProfile.h"
#include "Models/GitModule.h"
#include "Platform/TarnApplicationChannel.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "PrivateSessionBus.h"
#include "SheetTestSupport.h"
#include "TestPaths.h"

namespace {

// Tests the application delegate at two levels: its static helpers, called directly, and launches
// of a delegate built over a window manager, a settings file and a private session bus. The launch
// tests build the delegate in the test body, because the Services callbacks that steer a launch
// are handed to its constructor. They then call applicationWillFinishLaunching before
// applicationDidFinishLaunching, save for the quitting test, which calls only
// applicationWillTerminate. Results that arrive on a later turn of the event loop are polled for
// with waitUntil; the others are checked at once.
class AppDelegateDefaultsTest : public ::testing::Test {
protected:
    // Stands before defaults_, whose path is taken from it: members are initialised in the order
    // of their declaration.
    tarn::test::IsolatedProfile profile_;
    UserDefaults defaults_{profile_.folder("config") + QStringLiteral("/Tarn/defaults.json")};
};

TEST_F(AppDelegateDefaultsTest, MigrationsRunOnceAndSetTheirGuards) {
    // The store is empty here, so the two values checked next are what a new profile ends up with.
    AppDelegate::runMigrations(defaults_);
    EXPECT_EQ(byKey(defaults_).stringForKey(QStringLiteral("theme")), QStringLiteral("system"));
    EXPECT_EQ(byKey(defaults_).integerForKey(QStringLiteral("maxCommitCount")), 100000);
    for (const char* guard : {"migratedToTarn2_15", "migratedToTarn2_41", "migratedToTarn2_64"})
        EXPECT_TRUE(byKey(defaults_).boolForKey(QString::fromUtf8(guard))) << guard;

    // A guard set means the migration never runs again.
    byKey(defaults_).set(QStringLiteral("theme"), QStringLiteral("light"));
    // Like "light" above, 5000 differs from what the first run left (100000), so a second run that
    // did its work again would show in either value.
    byKey(defaults_).set(QStringLiteral("maxCommitCount"), 5000);
    AppDelegate::runMigrations(defaults_);
    EXPECT_EQ(byKey(defaults_).stringForKey(QStringLiteral("theme")), QStringLiteral("light"));
    EXPECT_EQ(byKey(defaults_).integerForKey(QStringLiteral("maxCommitCount")), 5000);
}

// The old keys are stored before the first run, while no guard is set. Appearance 1 becomes the
// theme "dark", fetchSheetFetchAllTags moves to fetchAllTags, and a commit limit of 250000 is kept
// where an empty store gets 100000.
TEST_F(AppDelegateDefaultsTest, MigrationsCarryTheOldSettingsOver) {
    byKey(defaults_).set(QStringLiteral("appearance"), 1);
    byKey(defaults_).set(QStringLiteral("fetchSheetFetchAllTags"), true);
    byKey(defaults_).set(QStringLiteral("maxCommitCount"), 250000);
    byKey(defaults_).set(QStringLiteral("openAiLoggedIn"), true);
    AppDelegate::runMigrations(defaults_);
    EXPECT_EQ(byKey(defaults_).stringForKey(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_TRUE(byKey(defaults_).boolForKey(QStringLiteral("fetchAllTags")));
    EXPECT_EQ(byKey(defaults_).integerForKey(QStringLiteral("maxCommitCount")), 250000);
    // Asks whether the key exists, since a key that was merely set to false would also read as
    // false through boolForKey.
    EXPECT_FALSE(byKey(defaults_).hasValueForKey(QStringLiteral("openAiLoggedIn")));
}

TEST(AppDelegateTest, StoredThemeGivesTheAppearance) {
    EXPECT_EQ(AppDelegate::appearanceCode(QStringLiteral("light")), 0);
    EXPECT_EQ(AppDelegate::appearanceCode(QStringLiteral("dark")), 1);
    EXPECT_EQ(AppDelegate::appearanceCode(QStringLiteral("system")), 2);
    // The match is case-sensitive: "Dark" is not "dark" and falls back to 2, the code for
    // "system", as a missing value does.
    EXPECT_EQ(AppDelegate::appearanceCode(QStringLiteral("Dark")), 2);
    EXPECT_EQ(AppDelegate::appearanceCode(std::nullopt), 2);
}

// The first argument is the year that begins. For 2026 the period runs from 31 December 2025 to 7
// January 2026, both included; the refused dates are the day before, the day after, and the right
// day in the wrong year.
TEST(AppDelegateTest, NewYearPeriod) {
    EXPECT_TRUE(AppDelegate::isNewYearPeriod(2026, QDate(2025, 12, 31)));
    EXPECT_TRUE(AppDelegate::isNewYearPeriod(2026, QDate(2026, 1, 1)));
    EXPECT_TRUE(AppDelegate::isNewYearPeriod(2026, QDate(2026, 1, 7)));
    EXPECT_FALSE(AppDelegate::isNewYearPeriod(2026, QDate(2026, 1, 8)));
    EXPECT_FALSE(AppDelegate::isNewYearPeriod(2026, QDate(2025, 12, 30)));
    EXPECT_FALSE(AppDelegate::isNewYearPeriod(2026, QDate(2027, 1, 1)));
}

TEST(AppDelegateTest, CloneLinks) {
    struct Case {
        const char* link;
        // Empty for a link that must be refused, otherwise the exact address expected.
        std::optional<const char*> address;
    };
    const Case cases[] = {
        {"x-github-client://openRepo/https://github.com/o/r", "https://github.com/o/r"},
        {"x-github-client://openRepo/https://github.com/o/r&branch=main", "https://github.com/o/r"},
        {"sourcetree://cloneRepo?cloneUrl=ssh%3A%2F%2Fgit%40host%2Fo%2Fr.git&type=x",
         "ssh://git@host/o/r.git"},
        {"sourcetree://cloneRepo?cloneUrl=git%40host%3Ao%2Fr.git", "git@host:o/r.git"},
        {"sourcetree://cloneRepo?cloneUrl=git://host/r", "git://host/r"},
        // The prefix goes once, at the start: what follows it is the address as it stands.
        {"x-github-client://openRepo/x-github-client://openRepo/https://h/r", std::nullopt},
        {"x-github-client://openRepo/https://h/x-github-client://openRepo/r",
         "https://h/x-github-client://openRepo/r"},
        // Never an option for git, a local path, another scheme, or text with spaces.
        {"x-github-client://openRepo/--upload-pack=touch /tmp/x", std::nullopt},
        {"sourcetree://cloneRepo?cloneUrl=-oProxyCommand%3Dx", std::nullopt},
        {"x-github-client://openRepo/file:///etc", std::nullopt},
        {"x-github-client://openRepo//home/me/repo", std::nullopt},
        {"x-github-client://openRepo/ext::sh -c x", std::nullopt},
        {"x-github-client://openRepo/http://h/r", std::nullopt},
        {"sourcetree://cloneRepo?cloneUrl=%FF%FE", std::nullopt},
        {"https://github.com/o/r", std::nullopt},
        {"x-github-client://openRepo/", std::nullopt},
    };
    for (const Case& testCase : cases) {
        const std::optional<QString> address = AppDelegate::cloneAddress(QString::fromUtf8(testCase.link));
        // Both branches compare whole optionals, so a link wrongly refused fails its expectation
        // instead of reading an empty optional.
        if (testCase.address)
            EXPECT_EQ(address, QString::fromUtf8(*testCase.address)) << testCase.link;
        else
            EXPECT_EQ(address, std::nullopt) << testCase.link;
    }
}

TEST(AppDelegateDeathTest, AnExceptionThatEscapesAnEventHandlerEndsTheProgramTheSameWay) {
    // The threadsafe style starts the test program anew for the dying child. A plain fork would
    // copy only the calling thread, and locks held by other threads would stay locked in the
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TarnApplication::deliverGuarded([]() -> bool { throw std::runtime_error("bad state"); }),
                 "uncaught exception in an event handler: bad state");
    // A thrown int carries no what() text, so only the common part of the message is expected.
    EXPECT_DEATH(TarnApplication::deliverGuarded([]() -> bool { throw 7; }), "uncaught exception");
    // Without an exception the handler's own result comes back; this call runs in the test process
    // itself.
    EXPECT_TRUE(TarnApplication::deliverGuarded([] { return true; }));
}

class AppDelegateLaunchTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        // A failed ASSERT leaves SetUp early and the test body is skipped, but TearDown still
        // runs; resetting pointers that are still empty does no harm there.
        ASSERT_TRUE(bus_.isConnected());
        repository_ = QString::fromStdString(init_repository("repo"));
        commit_file("repo", "README.md", "hello\n", "first");
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, 3600);
        defaults_ =
            std::make_unique<UserDefaults>(profile_.folder("config") + QStringLiteral("/Tarn/defaults.json"));
    }
    // The delegate is built on *manager_, so it goes first. Both go before the base class tears
    // down; left to their destructors, they would outlast it.
    void TearDown() override {
        delegate_.reset();
        manager_.reset();
        GitFixture::TearDown();
    }

    // Compares the owner of the shared name with this connection's own unique name, so the name
    // being held by another process does not count.
    bool ownsSharedName() const {
        return bus_.connection().interface()->serviceOwner(QStringLiteral("com.oskelo.Tarn")).value() ==
               bus_.connection().baseService();
    }

    // The order of these members matters: manager_ is built on host_, and delegate_ on manager_,
    // defaults_ and bus_. Destruction runs backwards, so each user goes before what it uses.
    tarn::test::IsolatedProfile profile_;
    tarn::test::PrivateSessionBus bus_;
    tarn::test::FakeWindowHost host_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<AppDelegate> delegate_;
    QString repository_;
};

TEST_F(AppDelegateLaunchTest, FirstLaunchMigratesTakesTheWelcomePathAndThenTheRequest) {
    int welcomeShown = 0;
    // hasSourceFolders stays unset here; on a new profile the launch then shows the welcome
    // window. Tests that want a main window at once set it to return true.
    AppDelegate::Services services;
    services.showWelcomeWindow = [&] { ++welcomeShown; };
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    // The migrations belong to the first launch step, so settings are already carried over when
    // the second step shows windows.
    EXPECT_TRUE(byKey(*defaults_).boolForKey(QStringLiteral("migratedToTarn2_64")));
    EXPECT_TRUE(byKey(*defaults_).boolForKey(QStringLiteral("NSQuitAlwaysKeepsWindows")));

    // One argument holds the whole request: the folder, a separator, a program path, another
    // separator and the command. The tab must open on the folder part alone.
    const QString request = repository_ + QStringLiteral("#!_sep_w!#/usr/bin/tarn#!_sep_!#status");
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn"), request});
    EXPECT_EQ(welcomeShown, 1);
    EXPECT_TRUE(delegate_->welcomeWindowShown());
    EXPECT_TRUE(ownsSharedName());
    // Intervals are in milliseconds: 600 * 1000 is ten minutes, 1800 * 1000 half an hour.
    EXPECT_EQ(delegate_->automaticFetchTimer().interval(), 600 * 1000);
    EXPECT_EQ(delegate_->hostingNotificationsTimer().interval(), 1800 * 1000);
    EXPECT_TRUE(delegate_->automaticFetchTimer().isActive());

    // The request's tab opens on a later turn, after what the launch showed.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !manager_->managedWindows().empty(); }));
    TarnWindowController* tab = manager_->currentWindowController();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->gitModule());
    EXPECT_EQ(tab->gitModule()->path(), repository_);

    // Finishing the welcome set-up keeps to the repository that is open: no folder chooser asks for one.
    delegate_->welcomeCompleted();
    EXPECT_FALSE(delegate_->welcomeWindowShown());
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    ASSERT_TRUE(delegate_->mainMenu());
    EXPECT_EQ(delegate_->mainMenu()->openPanel(), nullptr);
}

// The launch asks the chosen git where its system configuration is, before any repository is read.
TEST_F(AppDelegateLaunchTest, TheLaunchPointsGitAtTheChosenGitsSystemConfiguration) {
    // This state is static and outlives a test, so it is cleared before, to keep an earlier result
    // from passing for this launch's, and again at the end for the tests that follow.
    GitSystemConfig::reset();
    AppDelegate::Services services;
    services.showWelcomeWindow = [] {};
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    // Still empty after the first step, which shows that the path found below was set by
    // applicationDidFinishLaunching.
    EXPECT_FALSE(GitSystemConfig::lastGitPath());
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn")});
    EXPECT_EQ(GitSystemConfig::lastGitPath(), currentGitInstance().gitPath());
    EXPECT_TRUE(GitSystemConfig::isResolved());
    GitSystemConfig::reset();
}

TEST_F(AppDelegateLaunchTest, AFolderThatCannotBeOpenedShowsTheErrorWindowAtAFirstStart) {
    // Installed before the launch, so that the errors the launch reports are collected in its
    // sheets.
    tarn::test::InstalledErrorProvider errors;
    std::filesystem::create_directories(path("plain"));
    git(path(""), {"init", "-q", "--bare", "bare.git"});
    int welcomeShown = 0;
    AppDelegate::Services services;
    services.showWelcomeWindow = [&] { ++welcomeShown; };
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn"), QString::fromStdString(path("plain")),
                                              QString::fromStdString(path("bare.git"))});
    EXPECT_EQ(welcomeShown, 1);

    // Both reasons reach the user, in a main window that opens for them.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return errors.provider->sheets.size() == 2; }));
    // The sheets come in the order of the arguments: the plain folder first, the bare repository
    // second.
    EXPECT_TRUE(errors.provider->sheets[0]->error.message().contains("is not a git repository"))
        << errors.provider->sheets[0]->error.message().toStdString();
    EXPECT_TRUE(errors.provider->sheets[1]->error.message().contains("is a bare repository"))
        << errors.provider->sheets[1]->error.message().toStdString();
    // Both errors share one window, and it has no module because neither folder was opened.
    ASSERT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_FALSE(manager_->managedWindows().front()->gitModule());

    // With no repository open, finishing the welcome set-up keeps to the window that is up: no folder
    // chooser, no second window.
    delegate_->welcomeCompleted();
    ASSERT_TRUE(delegate_->mainMenu());
    EXPECT_EQ(delegate_->mainMenu()->openPanel(), nullptr);
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
}

// A repository with a FIFO for its configuration is refused with the file named, and the tab is not
// left loading.
TEST_F(AppDelegateLaunchTest, ARepositoryWhoseConfigurationIsAFifoShowsTheFileAtTheStart) {
    tarn::test::InstalledErrorProvider errors;
    const std::string config = path("repo/.git/config");
    // The regular file has to go first: mkfifo fails when the path already exists.
    std::filesystem::remove(config);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // Anything that opened this configuration would hang, so the file's type has to be noticed
    // beforehand.
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    AppDelegate::Services services;
    services.showWelcomeWindow = [] {};
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn"), repository_});
    ASSERT_TRUE(tarn::test::waitUntil([&] { return errors.provider->sheets.size() == 1; }));
    const QString shown = errors.provider->sheets.front()->error.message();
    EXPECT_TRUE(shown.contains("repo/.git/config\" is not a regular file")) << shown.toStdString();
    ASSERT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_FALSE(manager_->managedWindows().front()->gitModule());
    // No git process may be left behind waiting on the FIFO.
    EXPECT_TRUE(tarn::test::runningGitChildren().empty());
}

// Quitting ends a git that is still running, even one that no job can cancel.
TEST_F(AppDelegateLaunchTest, QuittingEndsTheGitThatStillRuns) {
    const std::string fifo = path("never-written");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // executeData waits for git, which hangs on the FIFO, so it needs a thread of its own. Without
    // launch::async the call could be deferred until get() and git would not be running yet.
    std::future<GitDataResponse> running = std::async(std::launch::async, [&] {
        return gitRequestInFolder(repository_, {"config", "--file", QString::fromStdString(fifo), "--list"})
            .executeData();
    });
    // The git that waits, not one of the short runs that build its request.
    ASSERT_TRUE(tarn::test::eventually([&] { return tarn::test::gitChildRunsWith(fifo); }));
    AppDelegate::Services services;
    services.showWelcomeWindow = [] {};
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    // Called without any launch step before it: ending running gits must not depend on a finished
    // launch.
    delegate_->applicationWillTerminate();
    ASSERT_TRUE(tarn::test::endsWithoutAWriter(running, fifo));
    // get() blocks until the worker is done, so it comes only after the check that the run has
    // ended.
    const GitDataResponse response = running.get();
    ASSERT_FALSE(response.has_value());
    // The caller sees a cancellation, not an ordinary git failure.
    EXPECT_TRUE(response.error().isCanceled());
    EXPECT_TRUE(tarn::test::runningGitChildren().empty());
}

TEST_F(AppDelegateLaunchTest, WhatTheRepositoryListLeftOutIsShownAfterTheLaunch) {
    tarn::test::InstalledErrorProvider errors;
    AppDelegate::Services services;
    services.hasSourceFolders = [] { return true; };
    services.repositoryListProblems = [] {
        return QStringList{"Repository entry 2 (line 10 of \"list\") could not be read and was left out: x",
                           "The repository list could not be read whole; the file was kept as \"list.bad\"."};
    };
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn")});
    ASSERT_TRUE(tarn::test::waitUntil([&] { return errors.provider->sheets.size() == 1; }));
    // Both problems arrive in a single sheet, in list order: the text starts with the first and
    // ends with the second.
    const QString shown = errors.provider->sheets.front()->error.message();
    EXPECT_TRUE(shown.startsWith("Repository entry 2 (line 10")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("kept as \"list.bad\".")) << shown.toStdString();
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
}

TEST_F(AppDelegateLaunchTest, ASecondStartForwardsItsArgumentsAndTheFirstOpensThem) {
    AppDelegate::Services services;
    services.hasSourceFolders = [] { return true; };
    delegate_ = std::make_unique<AppDelegate>(*manager_, *defaults_, bus_.connection(), services);
    delegate_->applicationWillFinishLaunching();
    delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn")});
    ASSERT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_FALSE(manager_->managedWindows().front()->gitModule());

    // The second start, as a process of its own on the same bus.
    QProcess second;
    // Puts the second process on the private bus, where it can find the first; on another bus it
    // would start as a first instance.
    second.setProcessEnvironment(bus_.environment());
    // The "." argument means this folder only to the second process. The first must still open
    // repository_, so the path has to be resolved against the sender's directory.
    second.setWorkingDirectory(repository_);
    second.start(QStringLiteral(TARN_APP_PATH), {QStringLiteral("--no-such-option"), QStringLiteral(".")});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Polls instead of blocking in waitForFinished: the first instance lives in this very thread
    // and must keep handling events to take the forwarded arguments.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return second.state() == QProcess::NotRunning; },
                                      std::chrono::seconds(60)));
    // The unknown option neither makes the second start fail nor keeps "." from being opened.
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        TarnWindowController* tab = manager_->currentWindowController();
        return tab && tab->gitModule() && tab->gitModule()->path() == repository_;
    }));
    // The repository opened in the empty window that was already up, not in a second one.
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
}

} // namespace
