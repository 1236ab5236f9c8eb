#pragma once

// Remotes on this machine for the tests of the commands that talk to them: a bare repository reached by
// path or file URL, git's own daemon on 127.0.0.1, the HTTP server that asks for credentials, and a
// server that accepts connections and never answers (for cancels).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QProcess>
#include <QStandardPaths>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "TestPaths.h"

namespace tarn::test {

// A listening socket on 127.0.0.1 that nobody accepts from: a client connects and then waits forever.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        for (int client : clients_)
            ::close(client);
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }

    // Whether a client has connected by now (its connection is kept open, unanswered).
    bool connected() { return connections() > 0; }
    // How many clients have connected by now.
    size_t connections() {
        pollfd waiting{fd_, POLLIN, 0};
        while (::poll(&waiting, 1, 0) == 1) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                break;
            clients_.push_back(client);
        }
        return clients_.size();
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// A port that was free a moment ago.
inline int freePort() {
    SilentServer probe;
    return probe.port();
}

inline QString findPython() {
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return python.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : python;
}

class RemoteTest : public GitRunTest {
protected:
    // The commands' own git runs (a merging pull, a rebase) make commits: they need an identity.
    void SetUp() override {
        GitRunTest::SetUp();
        git(root(), {"config", "--global", "user.name", "Tarn Test"});
        git(root(), {"config", "--global", "user.email", "test@example.com"});
    }

    void TearDown() override {
        for (QProcess* server : {&daemon_, &http_}) {
            if (server->state() != QProcess::NotRunning) {
                server->kill();
                server->waitForFinished();
            }
        }
        GitRunTest::TearDown();
    }

    // "work" with one commit, its bare copy "served/remote.git", and "local", a clone of that by path.
    void makeRemote() {
        init_repository("work");
        commit_file("work", "a.txt", "one\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        git("work", {"remote", "add", "origin", path("served/remote.git")});
        git("work", {"fetch", "--quiet", "origin"});
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
    }

    // A commit made in "work" and pushed to the remote: the remote moved on.
    std::string advanceRemote(const std::string& file, const std::string& content) {
        const std::string id = commit_file("work", file, content, "Remote " + file);
        git("work", {"push", "--quiet", "origin", "HEAD:main"});
        return id;
    }

    std::string head(const std::string& folder, const std::string& revision = "HEAD") {
        std::string id = git(folder, {"rev-parse", revision});
        id.pop_back();
        return id;
    }

    // The remote's reference, or "" when it has none.
    std::string remoteRef(const std::string& name) {
        const ProcessOutput out = git_result("served/remote.git", {"rev-parse", "--verify", "--quiet", name});
        return out.exit_code == 0 ? out.out.substr(0, 40) : std::string();
    }

    std::shared_ptr<const GitModule> module(const std::string& folder) {
        return OpenRepositoryGitCommand::execute(qpath(folder)).value();
    }

    static Remote remote(const QString& name, const QString& url = QString()) {
        return Remote(name, RepositoryUrl(url.isEmpty() ? QStringLiteral("unused") : url));
    }

    static LocalBranch localBranch(const QString& name, bool isActive,
                                   std::optional<QString> upstream = std::nullopt) {
        return LocalBranch(0, QStringLiteral("refs/heads/") + name, name, QDateTime(), isActive,
                           std::move(upstream));
    }

    static std::shared_ptr<const RemoteBranch> remoteBranch(const QString& name) {
        return RemoteBranch::make(QStringLiteral("refs/remotes/") + name, 0, QDateTime());
    }

    static std::shared_ptr<const Tag> tag(const QString& name) {
        return std::make_shared<Tag>(0, QStringLiteral("refs/tags/") + name, name, QDateTime());
    }

    // git daemon serving "served" on 127.0.0.1, pushes allowed; the URL of the bare remote.
    QString startDaemon() {
        const int port = freePort();
        daemon_.start(QStringLiteral("/usr/lib/git-core/git-daemon"),
                      {QStringLiteral("--reuseaddr"), QStringLiteral("--listen=127.0.0.1"),
                       QStringLiteral("--port=%1").arg(port),
                       QStringLiteral("--base-path=") + qpath("served"), QStringLiteral("--export-all"),
                       QStringLiteral("--enable=receive-pack"), qpath("served")});
        EXPECT_TRUE(daemon_.waitForStarted(10000));
        const std::string url = "git://127.0.0.1:" + std::to_string(port) + "/remote.git";
        EXPECT_TRUE(eventually([&] { return git_result(root(), {"ls-remote", url}).exit_code == 0; }));
        return QString::fromStdString(url);
    }

    // The HTTP server that serves "served" only to user "dev" with the password "s3cret"; its base URL.
    QString startHttpServer() {
        const QString python = findPython();
        EXPECT_FALSE(python.isEmpty()) << "python3 is needed for the test's HTTP server";
        http_.start(python, {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"), qpath("served"),
                             QStringLiteral("dev"), QStringLiteral("s3cret")});
        EXPECT_TRUE(http_.waitForStarted(10000));
        EXPECT_TRUE(eventually([&] { return http_.canReadLine() || http_.waitForReadyRead(10); }));
        const int port = http_.readLine().trimmed().toInt();
        EXPECT_GT(port, 0);
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // Runs work on another thread, cancels monitor once started() holds, and waits for work to return.
    template <typename Work, typename Started>
    void cancelWhile(JobMonitor& monitor, Work work, Started started) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        EXPECT_TRUE(eventually(started));
        monitor.cancel();
        EXPECT_TRUE(eventually([&] { return done.load(); }));
        worker.join();
    }

private:
    QProcess daemon_;
    QProcess http_;
};

} // namespace tarn::test
