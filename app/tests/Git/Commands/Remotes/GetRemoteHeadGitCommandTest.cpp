/*
 * Asks remotes for their HEAD with git ls-remote and checks the answer for a local path, a git
 * daemon and repositories that do not exist. The fixture makes two bare clones of a small
 * repository; the daemon serves the test directory on a port that the system chose. The test must
 * wait until that port accepts connections before it asks. A second test checks the logged command
 * line and that a URL which looks like an option is refused.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>

#include <gtest/gtest.h>

#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"
#include "GitRunSupport.h"

namespace {

// A port on 127.0.0.1 that nobody listens on right now.
int freePort() {
    // The port in the zeroed address is 0, so bind() lets the system choose one, and getsockname()
    // reads it back.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A successful connect is enough; no data is sent.
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

class GetRemoteHeadGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        const std::string repository = init_repository("work");
        commit_file(repository, "a.txt", "a", "base");
        // The blank in the name is deliberate: it shows whether the path stays one argument.
        git("", {"clone", "--quiet", "--bare", repository, path("bare remote.git")});
        git("", {"clone", "--quiet", "--bare", repository, path("served.git")});
    }
    void TearDown() override {
        // The daemon serves files from the test directory, so it is stopped before the base class
        // tears down.
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
        GitRunTest::TearDown();
    }

    QProcess daemon_;
};

TEST_F(GetRemoteHeadGitCommandTest, AnswersForLocalDaemonAndMissingRemotes) {
    // A local bare repository whose path holds a blank, as one argument.
    EXPECT_TRUE(GetRemoteHeadGitCommand::execute(qpath("bare remote.git")).has_value());

    const auto missing = GetRemoteHeadGitCommand::execute(qpath("no such remote.git"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_TRUE(missing.error().stdErr().contains("does not appear to be a git repository"));

    const int port = freePort();
    // The base path maps "/served.git" to the test directory, and --export-all serves repositories
    // that carry no export marker file.
    daemon_.start("git", {"daemon", "--listen=127.0.0.1", "--port=" + QString::number(port), "--export-all",
                          "--informative-errors", "--base-path=" + qpath(""), qpath("")});
    ASSERT_TRUE(daemon_.waitForStarted());
    // A started process may not listen yet, so the test polls the port.
    ASSERT_TRUE(tarn::test::eventually([&] { return accepts(port); }));
    const QString base = "git://127.0.0.1:" + QString::number(port) + "/";
    EXPECT_TRUE(GetRemoteHeadGitCommand::execute(base + "served.git").has_value());
    const auto absent = GetRemoteHeadGitCommand::execute(base + "absent.git");
    ASSERT_FALSE(absent.has_value());
    EXPECT_TRUE(absent.error().is(ResultError::Kind::gitUnknownError));
}

TEST_F(GetRemoteHeadGitCommandTest, CommandLineAndRefusedUrls) {
    JobMonitor monitor;
    EXPECT_TRUE(GetRemoteHeadGitCommand::execute(qpath("bare remote.git"), &monitor).has_value());
    // "--" ends the options, and the path is quoted because of its blank.
    EXPECT_TRUE(monitor.output().startsWith("$ git ls-remote -- \"" + qpath("bare remote.git") + "\" HEAD\n"))
        << monitor.output().toStdString();

    // An option-like URL never reaches git.
    JobMonitor refusedMonitor;
    const auto refused = GetRemoteHeadGitCommand::execute("--upload-pack=touch x", &refusedMonitor);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(ResultError::Kind::generic));
    // Even the command line is missing, so the refusal comes before anything is logged.
    EXPECT_TRUE(refusedMonitor.output().isEmpty());
}

} // namespace
