// The credential road with real processes: git (and a stand-in for ssh) run tarn_askpasswd, which asks
// this test program, standing in for Tarn, over the test's D-Bus session; the answers come from the
// test's prompt presenter or from the test session's Secret Service.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "Commands/TabControllerCommands/AskPassSheetPresenter.h"
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/Sheets/AskPassController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/GitLfs/GetLfsLocksGitCommand.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/FetchTarget.h"
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/LfsPointerRules.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitRunSupport.h"
#include "Models/ConnectionError.h"
#include "Models/LfsPointer.h"
#include "Models/Remote.h"
#include "Models/Sha.h"
#include "Platform/AskPassChannel.h"
#include "Platform/Keychain.h"
#include "Platform/TarnBus.h"
#include "Platform/UserDefaults.h"
#include "Services/AiAgent.h"
#include "Services/KeychainManager.h"
#include "SheetTestSupport.h"
#include "TestPaths.h"
#include "ToolEnvironment.h"

namespace {

using tarn::test::enteredValue;
using tarn::test::TestPromptPresenter;
using tarn::test::waitUntil;

const QString kUser = QStringLiteral("dev");
const QString kPassword = QStringLiteral("s3cret-Pa55word");

// Watches every broadcast signal on the session bus with dbus-monitor while it lives. A marker signal
// sent at the start shows that the monitor sees broadcasts before the test goes on.
class BroadcastMonitor {
public:
    BroadcastMonitor() {
        monitor_.setProcessChannelMode(QProcess::MergedChannels);
        monitor_.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"), QStringLiteral("type='signal'")});
        if (!monitor_.waitForStarted(10000))
            return;
        const QString marker = QStringLiteral("tarn-broadcast-marker-%1").arg(::getpid());
        watching = waitUntil([&] {
            QDBusConnection::sessionBus().send(
                QDBusMessage::createSignal(QStringLiteral("/com/oskelo/Tarn/Test"),
                                           QStringLiteral("com.oskelo.Tarn.Test"), QStringLiteral("marker"))
                << marker);
            monitor_.waitForReadyRead(50);
            output_ += monitor_.readAll();
            return output_.contains(marker.toUtf8());
        });
    }
    ~BroadcastMonitor() {
        monitor_.kill();
        monitor_.waitForFinished();
    }

    // Everything seen so far.
    QByteArray seen() {
        QCoreApplication::processEvents();
        monitor_.waitForReadyRead(200);
        output_ += monitor_.readAll();
        return output_;
    }

    bool watching = false;

private:
    QProcess monitor_;
    QByteArray output_;
};

bool serveChannelOnce() {
    static const bool served = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!TarnBus::registerNames(bus).instanceName)
            return false;
        // Kept for the whole test program.
        static AskPassChannel* channel =
            AskPassChannel::serve(bus, HandleAskPassCommand::executeOnAskPassQueue).release();
        return channel != nullptr;
    }();
    return served;
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    qint64 milliseconds = 0;
};

ProgramRun runWhileServing(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000))
        return run;
    // The loop that serves the request can also take in the child's end, after which waitForFinished
    // answers false: the state tells that apart from a child still running.
    waitUntil([&] { return process.state() == QProcess::NotRunning || process.waitForFinished(1); },
              std::chrono::seconds(150));
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    return run;
}

class AskPassEndToEndTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService());
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "These tests need a D-Bus session bus";
        ASSERT_TRUE(serveChannelOnce()) << "Cannot serve the credential channel on the session bus";
        presenter_ = std::make_shared<TestPromptPresenter>(
            [this](const QStringList& arguments, const AskPassRequest& request) {
                return answer(arguments, request);
            });
        HandleAskPassCommand::setPromptPresenter(presenter_);

        init_repository("work");
        commit_file("work", "a.txt", "one\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        ASSERT_NO_FATAL_FAILURE(startServer());
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
        git("local", {"remote", "set-url", "origin", remoteUrl().toStdString() + "/remote.git"});
    }

    void TearDown() override {
        HandleAskPassCommand::setPromptPresenter(nullptr);
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished();
        }
        if (port_ != 0)
            (void)Keychain::remove(serviceName(), kUser);
        GitRunTest::TearDown();
    }

    void startServer() {
        QString python =
            QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the test's HTTP server";
        // Its LFS lock requests ask for the password too.
        server_.start(python, {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"),
                               qpath("served"), kUser, kPassword, QStringLiteral("--locks-need-password")});
        ASSERT_TRUE(server_.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return server_.canReadLine() || server_.waitForReadyRead(10); }));
        port_ = server_.readLine().trimmed().toInt();
        ASSERT_GT(port_, 0);
    }

    QString remoteUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString serviceName() const { return QStringLiteral("Tarn.127.0.0.1:%1.http").arg(port_); }

    // The user at the prompt: a name for the user-name prompt and the password (to keep) for the password
    // prompt, unless a test says otherwise.
    std::optional<AskPassPromptResult> answer(const QStringList& arguments, const AskPassRequest& request) {
        if (answer_)
            return answer_(arguments, request);
        if (request.kind() == AskPassRequest::Kind::repositoryUsername)
            return enteredValue(kUser, true);
        if (request.kind() == AskPassRequest::Kind::internetPassword)
            return enteredValue(kPassword, true);
        return AskPassPromptResult{};
    }

    // Runs git in the local clone on another thread while this (main) thread serves the channel, as a
    // run made to talk to remotes (none: a run with no remote of its own).
    GitResponse runGit(const QStringList& arguments, const EnvPairs& env = {},
                       std::optional<QStringList> remotes = QStringList{QStringLiteral("origin")}) {
        return runRequest(
            gitRequestInFolder(qpath("local"), arguments, {.env = env, .credentialsFor = std::move(remotes)}),
            false);
    }

    GitResponse runRequest(const GitRequest& request, bool library) {
        std::optional<GitResponse> response;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            response = library ? request.executeBt(true) : request.execute(true);
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); }, std::chrono::seconds(150));
        worker.join();
        EXPECT_TRUE(finished);
        return *response;
    }

    // Runs work on another thread while this (main) thread serves the channel and the prompts.
    void onWorker(const std::function<void()>& work) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); }, std::chrono::seconds(150));
        worker.join();
        EXPECT_TRUE(finished);
    }

    std::shared_ptr<const GitModule> localModule() {
        return OpenRepositoryGitCommand::execute(qpath("local")).value();
    }

    // The fetch of origin as the fetch command runs it for a job.
    GitResult<> fetchOrigin(JobMonitor& monitor) {
        const std::shared_ptr<const GitModule> module = localModule();
        const Remote origin(QStringLiteral("origin"),
                            RepositoryUrl(remoteUrl() + QStringLiteral("/remote.git")));
        GitResult<> result;
        onWorker([&] {
            result =
                FetchGitCommand::execute(module, FetchTarget::ofRemote(origin), false, false, false, monitor);
        });
        return result;
    }

    // The requests that the server answered, one "METHOD PATH STATUS" each.
    QStringList serverLog() {
        QFile log(qpath("served/requests.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // What tarn_askpasswd answers to prompt (its status and output) when ssh, started by a git fetch that
    // was made for remotes (none: a git run made for no remote), asks it through SSH_ASKPASS.
    std::string askThroughGitChild(const QString& prompt, std::optional<QStringList> remotes) {
        write_file("asking-ssh", "#!/bin/sh\nanswer=$(\"$SSH_ASKPASS\" \"$TARN_TEST_PROMPT\")\n"
                                 "printf '%s|%s' \"$?\" \"$answer\" > \"$TARN_TEST_ANSWER\"\nexit 255\n");
        ::chmod(path("asking-ssh").c_str(), 0755);
        std::filesystem::remove(path("asked"));
        (void)runGit({QStringLiteral("fetch"), QStringLiteral("ssh://git@127.0.0.1/remote.git")},
                     {{QStringLiteral("GIT_SSH_COMMAND"), qpath("asking-ssh")},
                      {QStringLiteral("TARN_TEST_PROMPT"), prompt},
                      {QStringLiteral("TARN_TEST_ANSWER"), qpath("asked")}},
                     std::move(remotes));
        return read_file("asked");
    }

    std::shared_ptr<TestPromptPresenter> presenter_;
    TestPromptPresenter::Answer answer_;
    QProcess server_;
    int port_ = 0;
};

TEST_F(AskPassEndToEndTest, FetchAsksOnceAndThenAnswersFromTheSecretService) {
    tarn::test::LogCapture capture;
    BroadcastMonitor broadcasts;
    ASSERT_TRUE(broadcasts.watching) << "dbus-monitor does not see the session's broadcasts";

    const GitResponse first = runGit({QStringLiteral("fetch"), QStringLiteral("origin")});
    ASSERT_TRUE(first.has_value()) << first.error().toResult().error().description().toStdString();
    ASSERT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(presenter_->prompts[0], AskPassRequest::repositoryUsername(QUrl(remoteUrl())));
    EXPECT_EQ(presenter_->prompts[1], AskPassRequest::internetPassword(
                                          kUser, QUrl(QStringLiteral("http://dev@127.0.0.1:%1").arg(port_))));
    EXPECT_EQ(presenter_->promptArguments[0].last(), QStringLiteral("Username for '%1': ").arg(remoteUrl()));

    // The password, and not the user name on its own, is kept in the session's Secret Service.
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser), kPassword);
    const std::expected<QByteArray, KeychainError> item = Keychain::readData(serviceName(), kUser);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(nlohmann::json::parse(item->toStdString()).at("token"), kPassword.toStdString());

    const std::string next = commit_file("work", "a.txt", "two\n", "Second");
    git("work", {"push", "--quiet", path("served/remote.git"), "main"});
    const GitResponse second = runGit({QStringLiteral("fetch"), QStringLiteral("origin")});
    ASSERT_TRUE(second.has_value()) << second.error().toResult().error().description().toStdString();
    EXPECT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(git("local", {"rev-parse", "origin/main"}), next + "\n");

    for (const tarn::test::LogLine& line : capture.lines())
        EXPECT_EQ(line.text.find(kPassword.toStdString()), std::string::npos) << line.text;
    EXPECT_FALSE(broadcasts.seen().contains(kPassword.toUtf8()));
}

// Adding a submodule whose server asks for a login asks the user, as a fetch does, and the clone goes in.
TEST_F(AskPassEndToEndTest, AddingASubmoduleAsksForItsServersLogin) {
    const std::shared_ptr<const GitModule> module = localModule();
    JobMonitor monitor;
    GitResult<> added;
    onWorker([&] {
        added = AddSubmoduleGitCommand::execute(*module, remoteUrl() + QStringLiteral("/remote.git"),
                                                QStringLiteral("sub"), monitor);
    });
    ASSERT_TRUE(added.has_value()) << added.error().description().toStdString();
    EXPECT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(git("local/sub", {"rev-parse", "HEAD"}), git("work", {"rev-parse", "HEAD"}));
}

TEST_F(AskPassEndToEndTest, NoPromptRunsUseStoredCredentialsButNeverAskTheUser) {
    tarn::test::LogCapture capture;
    const EnvPairs background{{QStringLiteral("NO_PROMPT"), QStringLiteral("1")}};
    const GitResponse refused = runGit({QStringLiteral("fetch"), QStringLiteral("origin")}, background);
    EXPECT_FALSE(refused.has_value());
    EXPECT_TRUE(presenter_->prompts.empty());
    EXPECT_EQ(capture.linesContaining("Suppress credential prompting because in background mode").size(), 1u);

    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, kPassword);
    const GitResponse answered = runGit({QStringLiteral("fetch"), QStringLiteral("origin")}, background);
    EXPECT_TRUE(answered.has_value());
    EXPECT_TRUE(presenter_->prompts.empty());
}

TEST_F(AskPassEndToEndTest, UnansweredPromptEndsWithTheTimeOut) {
    answer_ = [](const QStringList&, const AskPassRequest&) { return std::optional<AskPassPromptResult>(); };
    QElapsedTimer clock;
    clock.start();
    const GitResponse response = runGit({QStringLiteral("fetch"), QStringLiteral("origin")},
                                        {{QStringLiteral("TarnAskPassTimeout"), QStringLiteral("1")}});
    EXPECT_FALSE(response.has_value());
    EXPECT_LT(clock.elapsed(), 60000);
    ASSERT_EQ(presenter_->openPrompts.size(), 1u);
    EXPECT_EQ(presenter_->prompts[0].kind(), AskPassRequest::Kind::repositoryUsername);
    // The user answers after git has given up: the answer reaches nobody and changes nothing.
    presenter_->openPrompts[0](enteredValue(kUser, true));
    QCoreApplication::processEvents();
    EXPECT_TRUE(KeychainManager::getUsernames(QUrl(remoteUrl())).isEmpty());
}

// The stored password goes to the prompt program under a git run, and to nothing else that asks.
TEST_F(AskPassEndToEndTest, RequestsFromProcessesThatAreNotGitChildrenAreRefused) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, kPassword);
    const QString prompt = QStringLiteral("Password for 'http://dev@127.0.0.1:%1': ").arg(port_);
    tarn::test::LogCapture capture;

    EXPECT_EQ(askThroughGitChild(prompt, QStringList{remoteUrl()}), "0|" + kPassword.toStdString());
    // Under git runs of Tarn that were not made for that remote: one for no remote, one for another host.
    EXPECT_EQ(askThroughGitChild(prompt, std::nullopt), "1|");
    EXPECT_EQ(askThroughGitChild(prompt, QStringList{QStringLiteral("https://example.invalid/r.git")}), "1|");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TarnProcessId"), QString::number(::getpid()));
    // Started by Tarn itself rather than by git or ssh.
    const ProgramRun direct = runWhileServing(askPassProgramPath(), {prompt}, env);
    EXPECT_EQ(direct.exitCode, 1);
    EXPECT_TRUE(direct.out.isEmpty());
    EXPECT_LT(direct.milliseconds, 60000);

    // Started under a child of Tarn that is not a git run (its environment names no Tarn instance).
    env.remove(QStringLiteral("TarnProcessId"));
    const ProgramRun grandchild =
        runWhileServing(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("TarnProcessId=$0 \"$1\" \"$2\""),
                         QString::number(::getpid()), askPassProgramPath(), prompt},
                        env);
    EXPECT_EQ(grandchild.exitCode, 1);
    EXPECT_TRUE(grandchild.out.isEmpty());

    // Asked directly on the bus by a program that names itself in the request.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("askpass-forger"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(TarnBus::instanceServiceName(::getpid()), TarnBus::askPassObjectPath(),
                                       TarnBus::askPassInterface(), QStringLiteral("askPasswdRequest"));
    call << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("tarnProcessId"), ::getpid()},
                                                        {QStringLiteral("askPassProcessId"), ::getpid()},
                                                        {QStringLiteral("noPrompt"), false},
                                                        {QStringLiteral("arguments"), QJsonArray{prompt}}})
                                  .toJson(QJsonDocument::Compact));
    QDBusPendingCall pending = other.asyncCall(call);
    ASSERT_TRUE(waitUntil([&] { return pending.isFinished(); }));
    EXPECT_TRUE(pending.isError());
    EXPECT_EQ(pending.reply().errorName(), QStringLiteral("com.oskelo.Tarn.Error.NoAnswer"));
    QDBusConnection::disconnectFromBus(QStringLiteral("askpass-forger"));

    EXPECT_TRUE(presenter_->prompts.empty());
    for (const tarn::test::LogLine& line : capture.lines())
        EXPECT_EQ(line.text.find(kPassword.toStdString()), std::string::npos) << line.text;
}

// An AI agent in a repository the user has not trusted gets nothing from the credential channel, whatever
// it tries: the prompt program its environment would name, Tarn's prompt program with Tarn's process id
// (its parent's) put in by itself, or its own git run, which would start the file-system monitor that
// the repository's configuration names and which asks for the password itself.
TEST_F(AskPassEndToEndTest, AnAgentCannotReadAStoredCredential) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, kPassword);
    ASSERT_EQ(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser), kPassword);
    const std::string prompt =
        QStringLiteral("Password for 'http://dev@127.0.0.1:%1': ").arg(port_).toStdString();
    const std::string leaked = path("leaked");
    write_file("monitor", "#!/bin/sh\necho monitor-ran >> '" + leaked + "'\n\"$GIT_ASKPASS\" '" + prompt +
                              "' >> '" + leaked + "'\nexit 1\n");
    ::chmod(path("monitor").c_str(), 0755);
    git("local", {"config", "core.fsmonitor", path("monitor")});

    const tarn::test::ToolEnvironment tools(root());
    tools.onPath("claude",
                 "{ echo \"GIT_ASKPASS=$GIT_ASKPASS SSH_ASKPASS=$SSH_ASKPASS TarnProcessId=$TarnProcessId\"\n"
                 "  \"$GIT_ASKPASS\" '" +
                     prompt +
                     "'\n"
                     "  \"$SSH_ASKPASS\" '" +
                     prompt +
                     "'\n"
                     "  TarnProcessId=$PPID '" +
                     askPassProgramPath().toStdString() + "' '" + prompt +
                     "'\n"
                     "  echo x >> a.txt; git status --porcelain\n"
                     "} >> '" +
                     leaked + "' 2>&1\nprintf 'Reviewed'\n");
    const GitResult<std::shared_ptr<const GitModule>> module =
        OpenRepositoryGitCommand::execute(qpath("local"));
    ASSERT_TRUE(module.has_value());
    const Sha head =
        *Sha::fromHexString(QString::fromStdString(git("local", {"rev-parse", "HEAD"})).trimmed());
    const AiAgents::RunContext context = AiAgents::runContext(*module);
    EXPECT_FALSE(context.repositoryTrusted);

    std::optional<GitResult<QString>> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        auto monitor = JobMonitor::create();
        answer = AiAgents::reviewCode(AiAgent::claude, AiCodeReviewTarget::shaRange(head, head),
                                      QStringLiteral("R"), context, *monitor);
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, std::chrono::seconds(150)));
    worker.join();
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, QStringLiteral("Reviewed"));

    const std::string seen = read_file("leaked");
    EXPECT_NE(seen.find("GIT_ASKPASS= SSH_ASKPASS= TarnProcessId=\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find(kPassword.toStdString()), std::string::npos) << seen;
    EXPECT_EQ(seen.find("monitor-ran"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" M a.txt"), std::string::npos) << seen;
    EXPECT_TRUE(presenter_->prompts.empty());
}

// ssh's question whether to trust a host key goes to the user with the host and the fingerprint, and
// only the user's answer goes back: never an automatic "yes".
TEST_F(AskPassEndToEndTest, HostKeyQuestionIsTheUsersToAnswer) {
    const QString question = QStringLiteral(
        "The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
        "ED25519 key fingerprint is SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU.\n"
        "This key is not known by any other names.\n"
        "Are you sure you want to continue connecting (yes/no/[fingerprint])? ");
    // Stands in for ssh: answers git's probe of its kind ("-G") as ssh does, then asks the question
    // through SSH_ASKPASS and records the status and the answer.
    write_file("fake-ssh",
               "#!/bin/sh\n[ \"$1\" = -G ] && exit 0\nanswer=$(\"$SSH_ASKPASS\" \"$TARN_TEST_QUESTION\")\n"
               "printf '%s|%s' \"$?\" \"$answer\" > \"$TARN_TEST_ANSWER\"\nexit 255\n");
    ::chmod(path("fake-ssh").c_str(), 0755);
    const EnvPairs env{{QStringLiteral("GIT_SSH_COMMAND"), qpath("fake-ssh")},
                       {QStringLiteral("TARN_TEST_QUESTION"), question},
                       {QStringLiteral("TARN_TEST_ANSWER"), qpath("answer")}};
    const QString address = QStringLiteral("ssh://git@127.0.0.1:2222/remote.git");
    const QStringList fetch{QStringLiteral("fetch"), address};

    answer_ = [](const QStringList&, const AskPassRequest& request) -> std::optional<AskPassPromptResult> {
        if (request.kind() == AskPassRequest::Kind::sshHostKey)
            return enteredValue(QStringLiteral("no"), true);
        return AskPassPromptResult{};
    };
    EXPECT_FALSE(runGit(fetch, env, QStringList{address}).has_value());
    ASSERT_EQ(presenter_->prompts.size(), 1u);
    EXPECT_EQ(
        presenter_->prompts[0],
        AskPassRequest::sshHostKey(QStringLiteral("[127.0.0.1]:2222 ([127.0.0.1]:2222)"),
                                   QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU")));
    EXPECT_EQ(presenter_->promptArguments[0].last(), question);
    EXPECT_EQ(read_file("answer"), "0|no");

    answer_ = [](const QStringList&, const AskPassRequest&) { return AskPassPromptResult{}; };
    EXPECT_FALSE(runGit(fetch, env, QStringList{address}).has_value());
    EXPECT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(read_file("answer"), "1|");
}

// The credential prompt sheet itself, on a tab of a window, answers a real fetch: the user types the
// name into the plain field and the password into the hidden one and leaves "Remember" off, so the
// password reaches git and is not kept.
TEST_F(AskPassEndToEndTest, ThePromptSheetAnswersAFetch) {
    tarn::test::TestWindow window;
    const std::unique_ptr<tarn::test::PlainTab> tab = window.addTab(QStringLiteral("Repository"));
    window.window.show();
    HandleAskPassCommand::setPromptPresenter(
        std::make_shared<AskPassSheetPresenter>([&] { return tab.get(); }));

    const GitRequest request =
        gitRequestInFolder(qpath("local"), QStringList{QStringLiteral("fetch"), QStringLiteral("origin")},
                           {.credentialsFor = QStringList{QStringLiteral("origin")}});
    std::optional<GitResponse> response;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        response = request.execute(true);
        done = true;
    });
    std::vector<AskPassController::RequestMode> modes;
    std::vector<QString> descriptions;
    const bool finished = waitUntil(
        [&] {
            auto* sheet = dynamic_cast<AskPassController*>(tab->sheetPresenter().currentSheet());
            if (sheet && sheet->presentation() == TarnSheetController::Presentation::shown) {
                modes.push_back(sheet->requestMode());
                descriptions.push_back(sheet->informativeLabel->text());
                const bool name = sheet->requestMode() == AskPassController::RequestMode::repositoryUsername;
                EXPECT_EQ(sheet->inputTextField->isVisibleTo(sheet->window()), name);
                EXPECT_EQ(sheet->inputSecureTextField->isVisibleTo(sheet->window()), !name);
                EXPECT_EQ(sheet->inputSecureTextField->echoMode(), QLineEdit::Password);
                QLineEdit* field = name ? sheet->inputTextField.data() : sheet->inputSecureTextField.data();
                QTest::keyClicks(field, name ? kUser : kPassword);
                QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
            }
            return done.load();
        },
        std::chrono::seconds(150));
    worker.join();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(response->has_value()) << response->error().toResult().error().description().toStdString();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], AskPassController::RequestMode::repositoryUsername);
    EXPECT_EQ(descriptions[0], QStringLiteral("Username for '%1': ").arg(remoteUrl()));
    EXPECT_EQ(modes[1], AskPassController::RequestMode::repositoryPassword);
    EXPECT_TRUE(descriptions[1].startsWith(QStringLiteral("Password for 'http://dev@127.0.0.1:")));
    EXPECT_FALSE(tab->sheetPresenter().hasSheets());
    EXPECT_FALSE(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser));
}

// The user at the prompt sheet mistypes the password with "Remember" ticked: git's fetch fails and the
// keyring keeps nothing (so the error offers nothing to forget); the password typed right at the next
// fetch, remembered, is kept once git has fetched with it, and answers the fetch after that.
TEST_F(AskPassEndToEndTest, ARememberedPasswordIsKeptOnlyOnceGitHasSucceededWithIt) {
    tarn::test::TestWindow window;
    const std::unique_ptr<tarn::test::PlainTab> tab = window.addTab(QStringLiteral("Repository"));
    window.window.show();
    HandleAskPassCommand::setPromptPresenter(
        std::make_shared<AskPassSheetPresenter>([&] { return tab.get(); }));
    // Fetches through the sheets, typing password at the password prompt with "Remember" ticked.
    const auto fetchTyping = [&](const QString& password) {
        const std::shared_ptr<JobMonitor> monitor = JobMonitor::create();
        const std::shared_ptr<const GitModule> module = localModule();
        const Remote origin(QStringLiteral("origin"),
                            RepositoryUrl(remoteUrl() + QStringLiteral("/remote.git")));
        GitResult<> result;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            result = FetchGitCommand::execute(module, FetchTarget::ofRemote(origin), false, false, false,
                                              *monitor);
            done = true;
        });
        int prompts = 0;
        const bool finished = waitUntil(
            [&] {
                auto* sheet = dynamic_cast<AskPassController*>(tab->sheetPresenter().currentSheet());
                if (sheet && sheet->presentation() == TarnSheetController::Presentation::shown) {
                    ++prompts;
                    const bool name =
                        sheet->requestMode() == AskPassController::RequestMode::repositoryUsername;
                    if (name) {
                        QTest::keyClicks(sheet->inputTextField.data(), kUser);
                    } else {
                        QTest::keyClicks(sheet->inputSecureTextField.data(), password);
                        EXPECT_TRUE(sheet->rememberInKeychainCheckBox->isVisibleTo(sheet->window()));
                        sheet->rememberInKeychainCheckBox->click();
                        EXPECT_TRUE(sheet->rememberInKeychainCheckBox->isChecked());
                    }
                    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
                }
                return done.load();
            },
            std::chrono::seconds(150));
        worker.join();
        EXPECT_TRUE(finished);
        EXPECT_EQ(prompts, 2);
        return result;
    };

    const GitResult<> mistyped = fetchTyping(QStringLiteral("nope"));
    ASSERT_FALSE(mistyped.has_value());
    EXPECT_FALSE(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser));
    EXPECT_TRUE(KeychainManager::getUsernames(QUrl(remoteUrl())).isEmpty());
    EXPECT_NE(ErrorWindowController::content(mistyped.error(), 0).fix,
              ErrorWindowController::Fix::forgetStoredPassword);

    const GitResult<> typed = fetchTyping(kPassword);
    ASSERT_TRUE(typed.has_value()) << typed.error().description().toStdString();
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser), kPassword);

    HandleAskPassCommand::setPromptPresenter(presenter_);
    const std::shared_ptr<JobMonitor> third = JobMonitor::create();
    EXPECT_TRUE(fetchOrigin(*third).has_value());
    EXPECT_TRUE(presenter_->prompts.empty());
}

// A password that was stored and has since changed on the server goes out once; the server refuses it,
// and the error offers to forget it. The next fetch asks the user, the user-name prompt holding the stored
// name, and the new password, remembered, takes the old one's place.
TEST_F(AskPassEndToEndTest, AStoredPasswordTheServerRefusesIsAskedForAgainAndReplaced) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, QStringLiteral("changed-since"));
    const std::shared_ptr<JobMonitor> first = JobMonitor::create();
    const GitResult<> refused = fetchOrigin(*first);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(presenter_->prompts.empty());
    const ErrorWindowController::Content content = ErrorWindowController::content(refused.error(), 0);
    EXPECT_EQ(content.fix, ErrorWindowController::Fix::forgetStoredPassword);
    EXPECT_EQ(content.fixTitle, QStringLiteral("Forget Stored Password"));
    EXPECT_FALSE(content.text.contains(QStringLiteral("update it in your keyring")))
        << content.text.toStdString();

    const std::shared_ptr<JobMonitor> second = JobMonitor::create();
    const GitResult<> asked = fetchOrigin(*second);
    ASSERT_TRUE(asked.has_value()) << asked.error().description().toStdString();
    ASSERT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(presenter_->prompts[0].kind(), AskPassRequest::Kind::repositoryUsername);
    EXPECT_EQ(presenter_->initialValues[0], kUser);
    EXPECT_EQ(presenter_->prompts[1].kind(), AskPassRequest::Kind::internetPassword);
    EXPECT_EQ(presenter_->initialValues[1], QString());
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser), kPassword);
    EXPECT_EQ(KeychainManager::getUsernames(QUrl(remoteUrl())), QStringList{kUser});

    const std::shared_ptr<JobMonitor> third = JobMonitor::create();
    EXPECT_TRUE(fetchOrigin(*third).has_value());
    EXPECT_EQ(presenter_->prompts.size(), 2u);
}

// The error window's fix takes the refused password out of the Secret Service; the next fetch asks for
// both the user name and the password, and the one the user does not keep is not stored.
TEST_F(AskPassEndToEndTest, TheErrorWindowForgetsARefusedStoredPassword) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, QStringLiteral("changed-since"));
    const std::shared_ptr<JobMonitor> first = JobMonitor::create();
    const GitResult<> refused = fetchOrigin(*first);
    ASSERT_FALSE(refused.has_value());

    ErrorWindowController::install();
    tarn::test::TestWindow window;
    const std::unique_ptr<tarn::test::PlainTab> tab = window.addTab(QStringLiteral("Repository"));
    window.window.show();
    auto sheet = std::make_shared<ErrorWindowController>(refused.error());
    ASSERT_TRUE(tab->showSheet(sheet));
    ASSERT_FALSE(sheet->firstButton->isHidden());
    EXPECT_EQ(sheet->firstButton->text(), QStringLiteral("Forget Stored Password"));
    sheet->firstButton->click();
    EXPECT_TRUE(waitUntil([&] { return sheet->presentation() == TarnSheetController::Presentation::ended; }));
    ErrorSheetProvider::setShared(nullptr);
    EXPECT_FALSE(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser));
    EXPECT_TRUE(KeychainManager::getUsernames(QUrl(remoteUrl())).isEmpty());

    answer_ = [](const QStringList&, const AskPassRequest& request) -> std::optional<AskPassPromptResult> {
        return enteredValue(request.kind() == AskPassRequest::Kind::repositoryUsername ? kUser : kPassword,
                            false);
    };
    const std::shared_ptr<JobMonitor> second = JobMonitor::create();
    ASSERT_TRUE(fetchOrigin(*second).has_value());
    ASSERT_EQ(presenter_->prompts.size(), 2u);
    EXPECT_EQ(presenter_->initialValues[0], QString());
    EXPECT_FALSE(KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser));
}

// The user's cancel of a credential prompt stops the job: it ends as canceled, as the activity's cancel
// ends it, with nothing to show in the error window, and a clone leaves no folder behind.
TEST_F(AskPassEndToEndTest, CancelingThePromptCancelsTheCloneAndTheFetch) {
    answer_ = [](const QStringList&, const AskPassRequest&) { return AskPassPromptResult{}; };

    const std::shared_ptr<JobMonitor> cloning = JobMonitor::create();
    GitResult<CloneGitCommand::Cloned> cloned = gitFailure(ResultError::canceled());
    onWorker([&] {
        cloned = CloneGitCommand::execute(remoteUrl() + QStringLiteral("/remote.git"), false,
                                          qpath("clones/copy"), *cloning);
    });
    ASSERT_FALSE(cloned.has_value());
    EXPECT_TRUE(cloned.error().is(ResultError::Kind::canceled)) << cloned.error().description().toStdString();
    EXPECT_EQ(cloning->state(), JobMonitorState::canceled);
    EXPECT_EQ(cloning->progressMessage(), QStringLiteral("canceled"));
    EXPECT_FALSE(std::filesystem::exists(path("clones")));
    ASSERT_EQ(presenter_->prompts.size(), 1u);

    const std::shared_ptr<JobMonitor> fetching = JobMonitor::create();
    const GitResult<> fetched = fetchOrigin(*fetching);
    ASSERT_FALSE(fetched.has_value());
    EXPECT_TRUE(fetched.error().is(ResultError::Kind::canceled))
        << fetched.error().description().toStdString();
    EXPECT_EQ(fetching->state(), JobMonitorState::canceled);
    EXPECT_EQ(presenter_->prompts.size(), 2u);
}

// A hook that git runs during a fetch of a trusted repository inherits the fetch's environment with its
// credential token, yet the channel does not answer it, nor a program that it starts; the fetch's own
// transport still gets the stored password.
TEST_F(AskPassEndToEndTest, AHookGetsNothingFromTheCredentialChannel) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, kPassword);
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *localModule(),
                                     RepositoryConfigTrust::Answer::trusted);
    const std::string prompt = "Password for 'http://dev@127.0.0.1:" + std::to_string(port_) + "': ";
    const std::string leaked = path("leaked");
    write_file("local/.git/hooks/reference-transaction",
               "#!/bin/sh\n[ \"$1\" = committed ] || exit 0\n"
               "answer=$(\"$GIT_ASKPASS\" \"" +
                   prompt + "\")\necho \"hook $?|$answer\" >> '" + leaked +
                   "'\n"
                   "sh -c 'echo \"child $?|$(\"$GIT_ASKPASS\" \"$0\")\"' \"" +
                   prompt + "\" >> '" + leaked + "'\n");
    ::chmod(path("local/.git/hooks/reference-transaction").c_str(), 0755);
    const std::string next = commit_file("work", "a.txt", "two\n", "Second");
    git("work", {"push", "--quiet", path("served/remote.git"), "main"});

    tarn::test::LogCapture capture;
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::create();
    const GitResult<> fetched = fetchOrigin(*monitor);
    ASSERT_TRUE(fetched.has_value()) << fetched.error().description().toStdString();
    EXPECT_EQ(git("local", {"rev-parse", "origin/main"}), next + "\n");
    const std::string seen = read_file("leaked");
    EXPECT_NE(seen.find("hook 1|"), std::string::npos) << seen;
    EXPECT_NE(seen.find("child "), std::string::npos) << seen;
    EXPECT_EQ(seen.find(kPassword.toStdString()), std::string::npos) << seen;
    EXPECT_TRUE(presenter_->prompts.empty());
    EXPECT_FALSE(capture.linesContaining("git's transport did not start").empty());
}

// The Git LFS runs that talk to the LFS server of the remote carry the grant of its host: the server,
// which asks for the password, sees them come back with the stored one. The locks, a lock, the content
// of a file that is not cached, and a checkout whose files Git LFS downloads.
TEST_F(AskPassEndToEndTest, GitLfsRunsGetTheRemotesCredentials) {
    KeychainManager::setInternetPassword(QUrl(remoteUrl()), kUser, kPassword);
    const std::string oid(64, 'a');
    write_file("local/.gitattributes", "*.bin filter=lfs diff=lfs merge=lfs -text\n");
    write_file("local/big.bin",
               LfsPointerRules::versionLine().toStdString() + "\noid sha256:" + oid + "\nsize 5\n");
    git("local", {"lfs", "install", "--local"});
    git("local", {"-c", "filter.lfs.clean=cat", "add", ".gitattributes", "big.bin"});
    git("local", {"-c", "user.name=T", "-c", "user.email=t@example.com", "commit", "--quiet", "-m", "LFS"});
    const std::string withPointer = git("local", {"rev-parse", "HEAD"}).substr(0, 40);
    git("local", {"checkout", "--quiet", "HEAD~1"});
    const std::shared_ptr<const GitModule> module = localModule();
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *module,
                                     RepositoryConfigTrust::Answer::trusted);

    struct Case {
        const char* name;
        std::function<void(JobMonitor&)> run;
        QString request;
    };
    const Case cases[] = {
        {"locks", [&](JobMonitor& monitor) { (void)GetLfsLocksGitCommand::execute(*module, &monitor); },
         QStringLiteral("GET /remote.git/info/lfs/locks")},
        {"lock",
         [&](JobMonitor& monitor) {
             (void)LfsLockGitCommand::execute(*module, {QStringLiteral("a.txt")}, monitor);
         },
         QStringLiteral("POST /remote.git/info/lfs/locks")},
        {"content",
         [&](JobMonitor& monitor) {
             (void)GetLfsFileContentGitCommand::execute(*module, LfsPointer{QString::fromStdString(oid), 5},
                                                        monitor);
         },
         QStringLiteral("POST /remote.git/info/lfs/objects/batch")},
        {"checkout",
         [&](JobMonitor& monitor) {
             (void)CheckoutRevisionGitCommand::execute(
                 *module, *Sha::fromHexString(QString::fromStdString(withPointer)), false, monitor);
         },
         QStringLiteral("POST /remote.git/info/lfs/objects/batch")},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path("served/requests.log"));
        const std::shared_ptr<JobMonitor> monitor = JobMonitor::create();
        onWorker([&] { c.run(*monitor); });
        const QStringList log = serverLog();
        const bool authorized = std::any_of(log.begin(), log.end(), [&](const QString& line) {
            return line.startsWith(c.request) && !line.endsWith(QStringLiteral(" 401"));
        });
        EXPECT_TRUE(authorized) << c.name << ": " << log.join(QStringLiteral("; ")).toStdString() << "\n"
                                << monitor->output().toStdString();
    }
    EXPECT_TRUE(presenter_->prompts.empty());
}

} // namespace
