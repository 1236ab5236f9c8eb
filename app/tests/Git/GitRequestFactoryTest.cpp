#include <unistd.h>

#include <filesystem>

#include <QDir>

#include "Git/GitRequestFactory.h"
#include "GitRunSupport.h"

namespace {

class GitRequestFactoryTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = QString::fromStdString(init_repository());
        commit_file(repository_.toStdString(), "sub/file.txt", "text\n", "first");
    }

    const QString& repository() const { return repository_; }

    // The lines of the environment that a shell alias of git sees.
    QStringList childEnvironment(const GitRequest& request) const {
        const GitResponse response = request.execute(false);
        EXPECT_TRUE(response) << response.error().toResultError().description().toStdString();
        return response ? response->stdOut.split('\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    QString repository_;
};

TEST_F(GitRequestFactoryTest, ARequestForAModuleRunsInItsWorkingDirectory) {
    // A module whose working directory is a folder inside the repository tells where git ran.
    const GitModule module(repository() + "/sub", repository() + "/.git");
    const GitRequest request = gitRequest(module, {"rev-parse", "--show-prefix"});
    EXPECT_EQ(request.currentDir, module.path());
    EXPECT_FALSE(request.path);
    EXPECT_FALSE(request.env);
    EXPECT_FALSE(request.stdIn);
    const GitResponse response = request.execute(false);
    ASSERT_TRUE(response) << response.error().toResultError().description().toStdString();
    EXPECT_EQ(response->stdOut, "sub/\n");

    const GitModule top(repository(), repository() + "/.git");
    const GitResponse root = gitRequest(top, {"rev-parse", "--show-toplevel"}).executeBt(false);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->stdOut.trimmed(), QDir(repository()).canonicalPath());
}

TEST_F(GitRequestFactoryTest, TheChildGetsTheGitEnvironmentWithTheRequestsEntriesOnTop) {
    const GitModule module(repository(), repository() + "/.git");
    const QStringList probe{"-c", "alias.probe=!env", "probe"};
    const QStringList plain = childEnvironment(gitRequest(module, probe));
    for (const QString& entry : {QStringLiteral("GIT_TERMINAL_PROMPT=0"), QStringLiteral("LC_ALL=C.UTF-8"),
                                 QStringLiteral("TarnProcessId=") + QString::number(::getpid())})
        EXPECT_TRUE(plain.contains(entry)) << entry.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("TARN_PROBE=on")));

    const QStringList extended = childEnvironment(
        gitRequest(module, probe, {.env = EnvPairs{{QStringLiteral("TARN_PROBE"), QStringLiteral("on")}}}));
    EXPECT_TRUE(extended.contains(QStringLiteral("TARN_PROBE=on")));
    EXPECT_TRUE(extended.contains(QStringLiteral("GIT_TERMINAL_PROMPT=0")));
}

TEST_F(GitRequestFactoryTest, ArgumentsAndInputReachGitUnchanged) {
    const std::string expected =
        tarn::test::run_process({"git", "hash-object", "--stdin"}, root(), {}, "two words\n-x\n").out;
    const GitModule module(repository(), repository() + "/.git");
    const QStringList arguments{"hash-object", "--stdin"};
    const GitRequest request = gitRequest(module, arguments, {.stdIn = QByteArray("two words\n-x\n")});
    EXPECT_EQ(request.command, arguments);
    for (const bool library : {false, true}) {
        const GitResponse response = library ? request.executeBt(false) : request.execute(false);
        ASSERT_TRUE(response) << response.error().toResultError().description().toStdString();
        EXPECT_EQ(response->stdOut.toStdString(), expected);
    }

    // A path with a space and a leading dash stays one argument.
    write_file("repo/-a b.txt", "x\n");
    const GitResponse listed = gitRequest(module, {"ls-files", "--others", "--", "-a b.txt"}).execute(false);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->stdOut, "-a b.txt\n");
}

TEST_F(GitRequestFactoryTest, APlainFolderAndNoFolderAtAll) {
    std::filesystem::create_directories(path("plain"));
    const GitRequest init = gitRequestInFolder(qpath("plain"), {"init", "--quiet"});
    EXPECT_EQ(init.currentDir, qpath("plain"));
    ASSERT_TRUE(init.execute(false));
    EXPECT_TRUE(std::filesystem::is_directory(path("plain/.git")));

    const GitRequest missing = gitRequestInFolder(qpath("missing"), {"status"});
    const GitResponse refused = missing.execute(true);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().is(GitResponseError::Kind::workingDirectoryNotExists));

    const GitRequest outside = gitRequestOutsideRepository({"version"});
    EXPECT_FALSE(outside.currentDir);
    const GitResponse version = outside.execute(false);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->stdOut.startsWith(QStringLiteral("git version ")));

    // Another executable: the library's runs start it in place of git.
    const GitResponse shell =
        gitRequestOutsideRepository({"-c", "printf '%s|%s' \"$0\" \"$(cat)\"", "first"},
                                    {.stdIn = QByteArray("piped"), .executable = QStringLiteral("/bin/sh")})
            .executeBt(false);
    ASSERT_TRUE(shell) << shell.error().toResultError().description().toStdString();
    EXPECT_EQ(shell->stdOut, "first|piped");
}

// The factory is the only way to a run: a request made otherwise runs nothing, whichever way it is run.
TEST_F(GitRequestFactoryTest, ARequestNotMadeByTheFactoryDoesNotRun) {
    std::filesystem::create_directories(path("plain"));
    GitRequest request;
    request.currentDir = qpath("plain");
    request.command = QStringList{"init", "--quiet"};
    EXPECT_FALSE(request.madeByFactory());
    auto monitor = JobMonitor::create();
    EXPECT_FALSE(request.execute(true));
    EXPECT_FALSE(request.executeBt(true));
    EXPECT_FALSE(request.executeData());
    EXPECT_FALSE(request.executeWithCallback({}, EnvPathMode::parent, {}, {}, nullptr));
    EXPECT_FALSE(request.executeWithCallbackBt(EnvPathMode::parent, {}, {}, *monitor));
    EXPECT_FALSE(request.execute(LineFilter(), LineFilter(), nullptr, EnvPathMode::parent));
    EXPECT_FALSE(std::filesystem::exists(path("plain/.git")));
    EXPECT_TRUE(gitRequestInFolder(qpath("plain"), {"status"}).madeByFactory());
}

// Every request for a place inside a repository that names programs carries the guard, also one for a
// folder inside it and one that runs another program there.
TEST_F(GitRequestFactoryTest, EveryRequestInAnUntrustedRepositoryIsGuarded) {
    const GitModule module(repository(), repository() + "/.git");
    EXPECT_FALSE(gitRequestInFolder(repository() + "/sub", {"status"}).env);
    git(repository().toStdString(), {"config", "core.fsmonitor", path("monitor")});
    const std::pair<const char*, GitRequest> requests[] = {
        {"for the module", gitRequest(module, {"status"})},
        {"for a folder inside it", gitRequestInFolder(repository() + "/sub", {"status"})},
        {"of another program",
         gitRequest(module, {"-c", "true"}, {.executable = QStringLiteral("/bin/sh")})}};
    for (const auto& [name, request] : requests) {
        ASSERT_TRUE(request.env) << name;
        EXPECT_TRUE(
            request.env->contains({QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("core.fsmonitor")}))
            << name;
    }
}

// Only a run made to talk to a remote gets a token of the credential channel; another program gets no
// credential prompt program and no name of this instance.
TEST_F(GitRequestFactoryTest, OnlyARunForARemoteCarriesACredentialToken) {
    const GitModule module(repository(), repository() + "/.git");
    git(repository().toStdString(), {"remote", "add", "origin", "https://example.invalid/r.git"});
    const QStringList probe{"-c", "alias.probe=!env", "probe"};
    const auto token = [&](const QStringList& environment) {
        for (const QString& line : environment)
            if (line.startsWith(QStringLiteral("TarnCredentialToken=")))
                return line.mid(20);
        return QStringLiteral("unset");
    };
    const GitRequest forRemote = gitRequest(module, probe, {.credentialsFor = QStringList{"origin"}});
    EXPECT_EQ(forRemote.credentialRemotes, QStringList{"https://example.invalid/r.git"});
    EXPECT_EQ(token(childEnvironment(forRemote)).size(), 64);
    // Each run its own, which ends with it.
    EXPECT_NE(token(childEnvironment(forRemote)), token(childEnvironment(forRemote)));
    EXPECT_EQ(token(childEnvironment(gitRequest(module, probe))), QString());

    const GitResponse program =
        gitRequest(module, {"-c", "env"}, {.executable = QStringLiteral("/bin/sh")}).executeBt(false);
    ASSERT_TRUE(program);
    const QStringList lines = program->stdOut.split('\n');
    for (const char* name :
         {"GIT_ASKPASS=", "SSH_ASKPASS=", "SSH_ASKPASS_REQUIRE=", "TarnProcessId=", "TarnCredentialToken="})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(name))) << name;
}

} // namespace
