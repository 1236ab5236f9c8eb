// The LFS lock command on a repository tab, against the test's HTTP server, which grants the first lock
// of a path and refuses a second one: the job it schedules, what the user sees when git refuses, and when
// quick launch offers it.

#include <filesystem>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "Commands/LfsLock.h"
#include "Jobs/Job.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryFile.h"
#include "Models/Subdomain.h"
#include "RepositoryTabFixture.h"
#include "SheetTestSupport.h"
#include "TestPaths.h"

namespace {

using tarn::test::waitUntil;

// Each test has a server process and a work repository of its own. The server is started first
// because the address of origin needs the port, which is known only from the first line the server
// prints.
class LfsLockTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        // The server gets this folder as its first argument, and serverLog() reads requests.log
        // from it.
        std::filesystem::create_directories(path("served"));
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the test's HTTP server";
        server_.start(python, {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"),
                               qpath("served"), QStringLiteral("dev"), QStringLiteral("pw")});
        ASSERT_TRUE(server_.waitForStarted(10000));
        // waitForReadyRead(10) lets the process deliver output in steps of at most 10 ms, so the
        // condition itself drives the reading while waitUntil keeps the overall limit.
        ASSERT_TRUE(waitUntil([&] { return server_.canReadLine() || server_.waitForReadyRead(10); }));
        // toInt() gives 0 for anything that is not a number, so the check below also catches a
        // server that printed an error message instead of its port.
        port_ = server_.readLine().trimmed().toInt();
        ASSERT_GT(port_, 0);
        work_ = makeTwoAppsAndASubmodule().work;
        git(work_, {"remote", "add", "origin", "http://127.0.0.1:" + std::to_string(port_) + "/remote.git"});
    }
    void TearDown() override {
        // kill() only asks for the end. Waiting for it means the process is gone before the base
        // class clears up and before QProcess is destroyed.
        server_.kill();
        server_.waitForFinished();
        RepositoryTabFixture::TearDown();
    }

    QStringList serverLog() {
        QFile log(qpath("served/requests.log"));
        // A log that cannot be opened counts as empty, so a test can poll this before the server
        // has written its first request.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Reads the repository again and waits until the tab holds another data object. Holding the
    // old one in before keeps its address from being reused, so comparing the pointers is enough
    // to tell the two apart. False means the wait ran out.
    bool refreshed(RepositoryController& tab) {
        const std::shared_ptr<const RepositoryData> before = tab.repositoryData();
        tab.refresh(Subdomain::all);
        return waitUntil([&] { return tab.repositoryData() != before && !tab.jobQueue()->hasRunningJobs(); });
    }

    tarn::test::InstalledErrorProvider errors_;
    QProcess server_;
    int port_ = 0;
    std::string work_;
};

TEST_F(LfsLockTest, QuickLaunchLocksTheChosenFileAndARefusalShowsGitsWords) {
    Window& window = open(work_);
    RepositoryController& tab = controller(window);

    const QList<CommandDescriptor>& descriptors = LfsLock::commandDescriptors();
    ASSERT_EQ(descriptors.size(), 1);
    EXPECT_EQ(descriptors[0].name, QStringLiteral("Git LFS: Lock"));
    ASSERT_EQ(descriptors[0].arguments.size(), 1);
    EXPECT_EQ(descriptors[0].arguments[0].name, QStringLiteral("file"));
    EXPECT_EQ(descriptors[0].arguments[0].type, CommandDescriptor::ArgumentType::repositoryFile);

    // Anything but a repository file does nothing.
    descriptors[0].converter({QVariant(QStringLiteral("assets/logo.psd"))}, &tab, false);
    // An empty argument list is ignored as well, so the converter has to check the count before it
    // reads the first value.
    descriptors[0].converter({}, &tab, false);
    EXPECT_FALSE(tab.jobQueue()->hasRunningJobs());

    descriptors[0].converter({QVariant::fromValue(RepositoryFile{QStringLiteral("assets/logo.psd")})}, &tab,
                             true);
    // Both conditions are needed: the queue may be idle before the job has begun, and the request
    // may be logged while the job is still running.
    ASSERT_TRUE(waitUntil([&] { return !tab.jobQueue()->hasRunningJobs() && serverLog().size() == 1; }));
    // The whole log is compared, so a second request would fail here too. 201 is HTTP's "Created":
    // the server granted the lock.
    EXPECT_EQ(serverLog(), QStringList{QStringLiteral("POST /remote.git/info/lfs/locks 201")});
    const std::vector<std::shared_ptr<Job>> jobs =
        tab.jobQueue()->loggedJobs([](const Job& job) { return job.name() == QStringLiteral("LFS Lock"); });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->flags().rawValue(), 7);
    // Delivers events that the finished job may have left queued, so that an error sheet on its
    // way is seen by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors_.provider->sheets.empty());

    // The same file again: git refuses, and its words reach the error window.
    const std::shared_ptr<Job> again = LfsLock::lock(tab, QStringLiteral("assets/logo.psd"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(waitUntil([&] { return !errors_.provider->sheets.empty(); }));
    const ResultError& refused = errors_.provider->sheets[0]->error;
    EXPECT_TRUE(refused.is(ResultError::Kind::gitUnknownError));
    EXPECT_TRUE(refused.description().contains(QStringLiteral("already created lock")))
        << refused.description().toStdString();
    EXPECT_EQ(again->monitor().progressMessage(), QStringLiteral("LFS lock failed"));
}

TEST_F(LfsLockTest, QuickLaunchOffersItWhereGitLfsIsSetUpAndARemoteIsNotOnBitbucket) {
    Window& window = open(work_);
    RepositoryController& tab = controller(window);
    // origin is already there and is not on Bitbucket, so the missing LFS set-up is what keeps the
    // command away.
    EXPECT_FALSE(LfsLock::isOffered(*tab.repositoryData()));

    // Changes only this repository's configuration. isOffered() judges the data it is given, so
    // each change made here with git needs refreshed() before the next check.
    git(work_, {"lfs", "install", "--local"});
    ASSERT_TRUE(refreshed(tab));
    ASSERT_TRUE(tab.repositoryData()->gitLfsInitialized());
    EXPECT_TRUE(LfsLock::isOffered(*tab.repositoryData()));

    // LFS stays set up and the remote keeps its name; the host alone turns the offer off.
    git(work_, {"remote", "set-url", "origin", "https://bitbucket.org/team/app.git"});
    ASSERT_TRUE(refreshed(tab));
    EXPECT_FALSE(LfsLock::isOffered(*tab.repositoryData()));
    // Without a remote there is no lock server to ask, so the offer stays off although no
    // Bitbucket address is left.
    git(work_, {"remote", "remove", "origin"});
    ASSERT_TRUE(refreshed(tab));
    EXPECT_FALSE(LfsLock::isOffered(*tab.repositoryData()));
}

// The unlock command: its quick-launch entry, and a refusal (this server knows no unlocking) that reaches
// the error window with the job's failure, never forced.
TEST_F(LfsLockTest, UnlockRunsAsAJobAndARefusalIsShown) {
    Window& window = open(work_);
    RepositoryController& tab = controller(window);
    const QList<CommandDescriptor>& descriptors = LfsUnlock::commandDescriptors();
    ASSERT_EQ(descriptors.size(), 1);
    EXPECT_EQ(descriptors[0].name, QStringLiteral("Git LFS: Unlock"));
    ASSERT_EQ(descriptors[0].arguments.size(), 1);
    EXPECT_EQ(descriptors[0].arguments[0].type, CommandDescriptor::ArgumentType::repositoryFile);
    // The path is right but the type is not: a plain string is refused, only a RepositoryFile is
    // taken.
    descriptors[0].converter({QVariant(QStringLiteral("assets/logo.psd"))}, &tab, false);
    EXPECT_FALSE(tab.jobQueue()->hasRunningJobs());

    descriptors[0].converter({QVariant::fromValue(RepositoryFile{QStringLiteral("assets/logo.psd")})}, &tab,
                             false);
    // Waits for the sheet and not for an idle queue, which could be seen before the job has begun.
    ASSERT_TRUE(waitUntil([&] { return !errors_.provider->sheets.empty(); }));
    const std::vector<std::shared_ptr<Job>> jobs =
        tab.jobQueue()->loggedJobs([](const Job& job) { return job.name() == QStringLiteral("LFS Unlock"); });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->flags().rawValue(), 7);
    EXPECT_EQ(jobs[0]->monitor().progressMessage(), QStringLiteral("LFS unlock failed"));
    // The output includes the command line that was run, so a forced unlock would show up here.
    EXPECT_FALSE(jobs[0]->monitor().output().contains(QStringLiteral("--force")));
    // The "--" ends the options, so a path that begins with a dash is still read as a path.
    EXPECT_TRUE(jobs[0]->monitor().output().contains(QStringLiteral("git lfs unlock -- assets/logo.psd")))
        << jobs[0]->monitor().output().toStdString();
}

} // namespace
