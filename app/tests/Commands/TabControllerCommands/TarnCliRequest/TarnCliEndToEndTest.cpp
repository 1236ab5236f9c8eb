// tarn_cli against Tarn, each a real process where it matters, on a session bus of the test's own: the
// request road to a running Tarn (this test program, with its window manager over a display-less host),
// and, with no Tarn running, the tool starting the Tarn beside it, which opens the repository, keeps its
// session at SIGTERM and restores it at the next start.

#include <signal.h>
#include <sys/types.h>

#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controllers/BlameHistory/FileHistoryModel.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "FakeWindowHost.h"
#include "GitFixture.h"
#include "IsolatedProfile.h"
#include "Models/GitModule.h"
#include "Platform/UserDefaults.h"
#include "PrivateSessionBus.h"
#include "TestPaths.h"

namespace {

using tarn::test::waitUntil;

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class TarnCliEndToEndTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        ASSERT_TRUE(bus_.isConnected());
        repository_ = QString::fromStdString(init_repository("repo"));
        commit_file("repo", "README.md", "hello\n", "first");
        write_file("repo/sub/inner.txt", "inner\n");
        write_file("outside/file.txt", "not a repository\n");
    }

    // Runs the tool in the fixture's folder relative while this program serves the bus.
    ToolRun tool(const std::string& relative, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(bus_.environment());
        process.setWorkingDirectory(QString::fromStdString(path(relative)));
        process.start(QStringLiteral(TARN_CLI_PATH), arguments);
        ToolRun run;
        if (!process.waitForStarted(10000))
            return run;
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(120)))
            return run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }
    QString toplevel(const std::string& relative) {
        return QString::fromStdString(git(relative, {"rev-parse", "--show-toplevel"})).trimmed();
    }
    QDBusConnectionInterface& bus() { return *bus_.connection().interface(); }
    // The files named name anywhere under the test's folders.
    QStringList find(const QString& name) const {
        QStringList found;
        for (const QString& root : {profile_.path(), QString::fromStdString(root())}) {
            QDirIterator files(root, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext())
                found.append(files.next());
        }
        return found;
    }
    QByteArray readFound(const QString& name) const {
        const QStringList files = find(name);
        if (files.size() != 1)
            return {};
        QFile file(files.front());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tarn::test::IsolatedProfile profile_;
    tarn::test::PrivateSessionBus bus_;
    QString repository_;
};

TEST_F(TarnCliEndToEndTest, RequestsToTheRunningTarnOpenTheRepositoryAndTheViewAskedFor) {
    tarn::test::FakeWindowHost host;
    WindowManager manager(host, std::nullopt, 3600);
    UserDefaults defaults(profile_.folder("config") + QStringLiteral("/Tarn/defaults.json"));
    AppDelegate::Services services;
    services.hasSourceFolders = [] { return true; };
    AppDelegate delegate(manager, defaults, bus_.connection(), services);
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching({QStringLiteral("Tarn")});
    const auto shownRepository = [&] {
        TarnWindowController* tab = manager.currentWindowController();
        return tab && tab->gitModule() ? tab->gitModule()->path() : QString();
    };
    const auto showingLocalChanges = [&] {
        TarnWindowController* tab = manager.currentWindowController();
        return tab && tab->tabRepositoryController() &&
               tab->tabRepositoryController()->isShowingLocalChanges();
    };
    // The titles of the windows the current tab opened.
    const auto subWindows = [&] {
        QStringList titles;
        if (TarnWindowController* tab = manager.currentWindowController()) {
            for (const QPointer<QWidget>& window : tab->subWindowControllers()) {
                if (window)
                    titles.append(window->windowTitle());
            }
        }
        return titles;
    };

    ToolRun run = tool("repo/sub", {QStringLiteral("open"), QStringLiteral(".")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(shownRepository(), toplevel("repo/sub"));
    EXPECT_FALSE(showingLocalChanges());

    run = tool("repo", {QStringLiteral("--verbose"), QStringLiteral("-C"), QStringLiteral("sub"),
                        QStringLiteral("status")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral(
                           "Tarn CLI v4\nSending notification to running Tarn instance\nResponse received.\n"
                           "Request successfully handled.\nterminating...\n"));
    EXPECT_TRUE(waitUntil(showingLocalChanges));
    run = tool("outside", {QStringLiteral("--git-dir=") + repository_, QStringLiteral("log")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !showingLocalChanges(); }));
    EXPECT_TRUE(subWindows().isEmpty());
    // A file's log is its history window, opened by the application's own file history.
    run = tool("repo", {QStringLiteral("log"), QStringLiteral("--"), QStringLiteral("sub/inner.txt")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !subWindows().isEmpty(); })) << subWindows().join(',').toStdString();
    EXPECT_EQ(subWindows(), QStringList{FileHistoryModel::windowTitle(QStringLiteral("sub/inner.txt"))});
    EXPECT_EQ(shownRepository(), toplevel("repo"));
    const size_t tabs = manager.managedWindows().size();

    // An unknown word names a folder, here a missing one; a folder outside any repository cannot be
    // opened either: both are answered with why, and no tab opens.
    run = tool("repo", {QStringLiteral("frobnicate")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(repository_ + QStringLiteral("/frobnicate"))) << run.err.toStdString();
    run = tool("outside", {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QString::fromStdString(path("outside")))) << run.err.toStdString();
    EXPECT_EQ(manager.managedWindows().size(), tabs);
}

TEST_F(TarnCliEndToEndTest, WithNoTarnRunningTheToolStartsItOnceAndTheSessionOutlivesIt) {
    ASSERT_FALSE(bus().isServiceRegistered(QStringLiteral("com.oskelo.Tarn")).value());
    ToolRun run = tool("repo/sub", {QStringLiteral("--verbose"), QStringLiteral("status")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("Didn't receive a response. Starting a new Tarn instance\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Found Tarn instance: '")));

    ASSERT_TRUE(
        waitUntil([&] { return bus().isServiceRegistered(QStringLiteral("com.oskelo.Tarn")).value(); },
                  std::chrono::seconds(120)));
    const uint pid = bus().servicePid(QStringLiteral("com.oskelo.Tarn")).value();
    ASSERT_GT(pid, 0u);
    // Now that it runs, the next request goes to it and is answered once carried out, after the first.
    run = tool("repo", {QStringLiteral("log")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList instances;
    for (const QString& name : bus().registeredServiceNames().value()) {
        if (name.startsWith(QStringLiteral("com.oskelo.Tarn.p")))
            instances.append(name);
    }
    EXPECT_EQ(instances, QStringList{QStringLiteral("com.oskelo.Tarn.p%1").arg(pid)});

    // A first start on an empty profile: the migrations ran and the welcome path was taken.
    const QByteArray defaults = readFound(QStringLiteral("defaults.json"));
    EXPECT_TRUE(defaults.contains("\"migratedToTarn2_64\": true") ||
                defaults.contains("\"migratedToTarn2_64\":true"))
        << defaults.toStdString();
    EXPECT_TRUE(readFound(QStringLiteral("Tarn.log")).contains("showing the welcome window"));

    // Logout: SIGTERM saves the session with the repository's tab.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, std::chrono::seconds(60)));
    const QByteArray session = readFound(QStringLiteral("session.json"));
    EXPECT_TRUE(session.contains(toplevel("repo").toUtf8())) << session.toStdString();

    // The next start restores it, without the welcome path.
    QProcess restart;
    restart.setProcessEnvironment(bus_.environment());
    restart.start(QStringLiteral(TARN_APP_PATH), {});
    ASSERT_TRUE(restart.waitForStarted(10000));
    ASSERT_TRUE(
        waitUntil([&] { return bus().isServiceRegistered(QStringLiteral("com.oskelo.Tarn")).value(); },
                  std::chrono::seconds(120)));
    // A request is answered once everything queued before it ran, the restore included.
    run = tool("repo", {});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    restart.terminate();
    ASSERT_TRUE(waitUntil([&] { return restart.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    EXPECT_FALSE(readFound(QStringLiteral("Tarn.log")).contains("showing the welcome window"));
    EXPECT_TRUE(readFound(QStringLiteral("session.json")).contains(toplevel("repo").toUtf8()));
}

} // namespace
