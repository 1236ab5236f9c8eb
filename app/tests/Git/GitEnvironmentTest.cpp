#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <QProcessEnvironment>

#include "AppTestSupport.h"
#include "Git/GitConsts.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "GitRunSupport.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

using namespace std::chrono_literals;

// Sets (or, with nullptr, removes) a variable of the test process and restores it afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::map<QString, QString> parseEnv(const QString& text) {
    std::map<QString, QString> variables;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            variables[line.left(equals)] = line.mid(equals + 1);
    }
    return variables;
}

class GitEnvironmentTest : public tarn::test::GitRunTest {
protected:
    // A stand-in git installed under root/prefix: it answers --exec-path and otherwise prints its
    // environment; the prefix has git's templates folder.
    QString installPrintingGit() {
        write_file("prefix/bin/git", "#!/bin/sh\n"
                                     "if [ \"$1\" = --exec-path ]; then echo " +
                                         path("prefix/libexec/git-core") +
                                         "; exit 0; fi\n"
                                         "exec /usr/bin/env\n");
        ::chmod(path("prefix/bin/git").c_str(), 0755);
        std::filesystem::create_directories(path("prefix/libexec/git-core"));
        std::filesystem::create_directories(path("prefix/share/git-core/templates"));
        setGitInstance(defaults(), GitInstanceType::custom(qpath("prefix/bin/git")));
        return qpath("prefix/bin/git");
    }
};

TEST_F(GitEnvironmentTest, EveryChildGetsTheGitEnvironment) {
    installPrintingGit();
    const ScopedVariable language("LANGUAGE", "de_DE:de");
    const ScopedVariable display("DISPLAY", ":7");
    const ScopedVariable ssh("GIT_SSH_COMMAND", nullptr);
    const QString parentPath = QProcessEnvironment::systemEnvironment().value("PATH");

    const GitRequest request =
        gitRequestOutsideRepository({}, {.env = EnvPairs{{"GIT_LFS_PROGRESS", "/private/progress"}}});
    const GitResponse collected = request.execute(true);
    const GitResponse collectedBt = request.executeBt(true);
    ASSERT_TRUE(collected && collectedBt);

    for (const GitResponse* response : {&collected, &collectedBt}) {
        std::map<QString, QString> env = parseEnv((*response)->stdOut);
        EXPECT_EQ(env["LANG"], "en_US.UTF-8");
        EXPECT_EQ(env["LC_ALL"], "C.UTF-8");
        // gettext reads an empty LANGUAGE as none: git speaks English.
        EXPECT_TRUE(!env.count("LANGUAGE") || env["LANGUAGE"].isEmpty());
        EXPECT_EQ(env["SSH_ASKPASS"], askPassProgramPath());
        EXPECT_TRUE(env["SSH_ASKPASS"].endsWith("/tarn_askpasswd"));
        EXPECT_EQ(env["GIT_ASKPASS"], askPassProgramPath());
        EXPECT_EQ(env["SSH_ASKPASS_REQUIRE"], "force");
        EXPECT_EQ(env["GIT_TERMINAL_PROMPT"], "0");
        EXPECT_EQ(env["DISPLAY"], ":7");
        EXPECT_EQ(env["TarnProcessId"], QString::number(::getpid()));
        EXPECT_EQ(env["GIT_EXEC_PATH"], qpath("prefix/libexec/git-core"));
        EXPECT_EQ(env["GIT_TEMPLATE_DIR"], qpath("prefix/share/git-core/templates"));
        EXPECT_EQ(env["GIT_LFS_PROGRESS"], "/private/progress");
        EXPECT_EQ(env["PATH"], "/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:" + parentPath);
        EXPECT_EQ(env.count("GIT_SSH_COMMAND"), 0u);
        EXPECT_EQ(env.count("GIT_TRACE"), 0u);
    }
}

TEST_F(GitEnvironmentTest, VerboseOutputAndKeysAddTracesAndAnSshCommand) {
    installPrintingGit();
    EXPECT_FALSE(gitSshCommand());
    byKey(defaults()).set("verboseGitOutput", true);
    EXPECT_EQ(gitSshCommand(), "ssh -vvv");
    byKey(defaults()).set("sshKeys", QStringList{"/keys/one", "/keys/it's a key"});
    EXPECT_EQ(gitSshCommand(), "ssh -vvv -i '/keys/one' -i '/keys/it'\\''s a key' -F '/dev/null'");
    byKey(defaults()).set("verboseGitOutput", false);
    EXPECT_EQ(gitSshCommand(), "ssh -i '/keys/one' -i '/keys/it'\\''s a key' -F '/dev/null'");
    byKey(defaults()).set("verboseGitOutput", true);

    // An extra PATH wins in the whole environment, but the computed one wins in the pairs.
    const GitRequest request = gitRequestOutsideRepository({}, {.env = EnvPairs{{"PATH", "/extra/bin"}}});
    const GitResponse whole = request.execute(true);
    const GitResponse pairs = request.executeBt(true);
    ASSERT_TRUE(whole && pairs);
    std::map<QString, QString> wholeEnv = parseEnv(whole->stdOut);
    std::map<QString, QString> pairEnv = parseEnv(pairs->stdOut);
    EXPECT_EQ(wholeEnv["PATH"], "/extra/bin");
    EXPECT_TRUE(pairEnv["PATH"].startsWith("/home/linuxbrew/.linuxbrew/bin:"));
    for (auto* env : {&wholeEnv, &pairEnv}) {
        for (const char* name :
             {"GIT_TRACE", "GIT_TRACE_CURL", "GIT_TRACE_PACKFILE", "GIT_TRACE_PERFORMANCE"})
            EXPECT_EQ((*env)[name], "1") << name;
        EXPECT_EQ((*env)["GIT_SSH_COMMAND"], *gitSshCommand());
    }
}

TEST_F(GitEnvironmentTest, KeyFilesReachSshWhateverTheirNames) {
    // A stand-in ssh first on PATH writes the arguments it receives, one per line.
    write_file("bin/ssh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + path("ssh-args") +
                              "\nexit 1\n");
    ::chmod(path("bin/ssh").c_str(), 0755);
    const std::string searchPath = path("bin") + ":" + std::getenv("PATH");
    const ScopedVariable pathVariable("PATH", searchPath.c_str());
    const ScopedVariable ssh("GIT_SSH_COMMAND", nullptr);
    const QString oddKey = qpath("keys/it's my key");
    byKey(defaults()).set("sshKeys", QStringList{oddKey, qpath("keys/plain")});

    const GitRequest request =
        gitRequestInFolder(qpath(""), QStringList{"ls-remote", "ssh://git@example.invalid/r.git"});
    EXPECT_FALSE(request.execute(true));
    const QString received = QString::fromStdString(read_file("ssh-args"));
    EXPECT_TRUE(received.startsWith("-i\n" + oddKey + "\n-i\n" + qpath("keys/plain") + "\n-F\n/dev/null\n"))
        << received.toStdString();
}

// The shell that git hands GIT_SSH_COMMAND to gets every key path back as one argument, whatever
// characters the path holds.
TEST_F(GitEnvironmentTest, TheSshCommandGivesTheShellEachKeyPathAsOneArgument) {
    const std::vector<QStringList> cases{
        {"/keys/plain"},
        {"/keys/with space", "/keys/it's mine"},
        {"/keys/\"double\" quotes", "/keys/$HOME `id` \\back", "/keys/'';' -F x"},
    };
    for (const QStringList& keys : cases) {
        SCOPED_TRACE(keys.join('|').toStdString());
        byKey(defaults()).set("sshKeys", keys);
        const std::optional<QString> command = gitSshCommand();
        ASSERT_TRUE(command);
        // As git runs it, with "ssh" a shell function that prints its arguments one per line.
        const tarn::test::ProcessOutput run =
            tarn::test::run_process({"/bin/sh", "-c",
                                     "ssh() { for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }; " +
                                         command->toStdString() + " \"$@\"",
                                     "sh", "git@example.invalid", "git-upload-pack 'r.git'"},
                                    root());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        std::string expected;
        for (const QString& key : keys)
            expected += "-i\n" + key.toStdString() + "\n";
        expected += "-F\n/dev/null\ngit@example.invalid\ngit-upload-pack 'r.git'\n";
        EXPECT_EQ(run.out, expected);
    }
}

TEST_F(GitEnvironmentTest, TheSystemGitGetsNoExecPathOrTemplates) {
    const EnvPairs pairs = gitProcessEnvironmentPairs(GitInstanceType::system(), EnvPathMode::parent);
    for (const auto& [name, value] : pairs)
        EXPECT_TRUE(name != "GIT_EXEC_PATH" && name != "GIT_TEMPLATE_DIR") << name.toStdString();
    EXPECT_EQ(pairs.last().first, "PATH");
    EXPECT_EQ(pairs.last().second, QProcessEnvironment::systemEnvironment().value("PATH"));
    EXPECT_TRUE(GitInstanceType::system().isUsable());
    EXPECT_FALSE(GitInstanceType::custom(qpath("missing/git")).isUsable());
}

TEST_F(GitEnvironmentTest, InstanceComesFromThePreferences) {
    EXPECT_EQ(gitInstance(defaults()), GitInstanceType::system());
    byKey(defaults()).set("gitInstanceType", 7);
    EXPECT_EQ(gitInstance(defaults()), GitInstanceType::local());
    const QString chosen = installPrintingGit();
    EXPECT_EQ(gitInstance(defaults()), GitInstanceType::custom(chosen));
    EXPECT_TRUE(GitInstanceType::custom(chosen).isUsable());

    // A chosen git that vanished falls back to Tarn's own, and the preferences say so.
    std::filesystem::remove(chosen.toStdString());
    tarn::test::LogCapture log;
    EXPECT_EQ(gitInstance(defaults()), GitInstanceType::local());
    EXPECT_EQ(byKey(defaults()).integerForKey("gitInstanceType"), 1);
    EXPECT_FALSE(byKey(defaults()).stringForKey("customGitInstancePath"));
    EXPECT_EQ(log.linesContaining("Can't find custom git instance. Fall back to internal git").size(), 1u);
    EXPECT_EQ(log.linesContaining("Git instance changed to internal '" +
                                  GitInstanceType::internalGitPath().toStdString() + "'")
                  .size(),
              1u);
    EXPECT_EQ(envPathModeFromDefaults(defaults()), EnvPathMode::brewAndParent);
    byKey(defaults()).set("envPathMode", 0);
    EXPECT_EQ(envPathModeFromDefaults(defaults()), EnvPathMode::parent);
    byKey(defaults()).set("envPathMode", 5);
    EXPECT_EQ(envPathModeFromDefaults(defaults()), EnvPathMode::brewAndParent);
}

// Every choice is logged by its name and executable; only a custom git keeps a path in the preferences.
TEST_F(GitEnvironmentTest, SettingAnInstanceLogsItAndKeepsAPathOnlyForACustomGit) {
    struct Case {
        GitInstanceType instance;
        qint64 code;
        std::string logged;
    };
    const QString custom = qpath("tools/git");
    for (const Case& test : {
             Case{GitInstanceType::local(), 1,
                  "internal '" + GitInstanceType::internalGitPath().toStdString()},
             Case{GitInstanceType::system(), 0, "system '/usr/bin/git"},
             Case{GitInstanceType::brew(), 3, "brew '" + Consts::Git::brewGitPath().toStdString()},
             Case{GitInstanceType::custom(custom), 2, custom.toStdString() + " '" + custom.toStdString()},
         }) {
        SCOPED_TRACE(test.logged);
        byKey(defaults()).set("customGitInstancePath", QStringLiteral("/opt/earlier/bin/git"));
        tarn::test::LogCapture log;
        setGitInstance(defaults(), test.instance);
        EXPECT_EQ(byKey(defaults()).integerForKey("gitInstanceType"), test.code);
        EXPECT_EQ(byKey(defaults()).stringForKey("customGitInstancePath"),
                  test.code == 2 ? std::optional<QString>(custom) : std::nullopt);
        EXPECT_EQ(log.linesContaining("Git instance changed to " + test.logged + "'").size(), 1u);
    }
}

TEST_F(GitEnvironmentTest, LoginShellPath) {
    const QString parentPath = parentEnvPath();
    const auto shell = [&](const std::string& name, const std::string& body) {
        write_file("shells/" + name,
                   "#!/bin/sh\necho \"$@\" > " + path("shells/" + name + ".args") + "\n" + body);
        ::chmod(path("shells/" + name).c_str(), 0755);
        return path("shells/" + name);
    };
    struct Case {
        std::string shellPath;
        QString path;
        std::string arguments;
    };
    for (const Case& test : {
             Case{shell("bash", "printf '/from/bash\\n'\n"), "/from/bash", "--login -c printenv PATH\n"},
             Case{shell("zsh", "printf '/from/zsh\\n\\n'\n"), "/from/zsh\n", "-i --login -c printenv PATH\n"},
             Case{shell("fish", "exit 3\n"), parentPath, "-i --login -c printenv PATH\n"},
             Case{path("shells/none"), parentPath, ""},
         }) {
        const ScopedVariable variable("SHELL", test.shellPath.c_str());
        EXPECT_EQ(defaultShellEnvPath(), test.path) << test.shellPath;
        if (!test.arguments.empty()) {
            EXPECT_EQ(read_file(test.shellPath + ".args"), test.arguments);
        }
    }
    {
        const ScopedVariable variable("SHELL", nullptr);
        EXPECT_EQ(defaultShellEnvPath(), parentPath);
    }
    // A shell that hangs in its start-up files is given up on, with whatever it started.
    const std::string hanging = shell("ksh", "sleep 30 & echo $! > " + path("shells/sleeper") + "\nwait\n");
    const ScopedVariable variable("SHELL", hanging.c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(defaultShellEnvPath(300ms), parentPath);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    const pid_t sleeper = std::stoi(read_file("shells/sleeper"));
    EXPECT_TRUE(tarn::test::eventually([&] { return tarn::test::processEnded(sleeper); }));
}

} // namespace
