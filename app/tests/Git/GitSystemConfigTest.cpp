#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitSystemConfig.h"
#include "Git/GitSystemConfigFile.h"
#include "GitRunSupport.h"

namespace tarn::test {

// Sets an environment variable of the test process for one scope (the code under test never does).
class ScopedEnvForTest {
public:
    ScopedEnvForTest(const char* name, const std::string& value)
        : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvForTest() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvForTest(const ScopedEnvForTest&) = delete;
    ScopedEnvForTest& operator=(const ScopedEnvForTest&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace tarn::test

namespace {

class GitSystemConfigTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        const char* inherited = std::getenv("GIT_CONFIG_SYSTEM");
        inherited_ = inherited ? std::optional<std::string>(inherited) : std::nullopt;
        GitSystemConfig::reset();
    }
    void TearDown() override {
        GitSystemConfig::reset();
        GitRunTest::TearDown();
    }

    // A stand-in git that records its arguments and prints output (also to "--exec-path", which the child
    // environment asks once per executable).
    QString scriptGit(const std::string& name, const std::string& output) {
        const std::string file = "bin/" + name;
        write_file(file,
                   "#!/bin/sh\necho \"$*\" >> '" + path(name + ".runs") + "'\nprintf '" + output + "'\n");
        ::chmod(path(file).c_str(), 0755);
        return qpath(file);
    }
    // The system-configuration queries that the stand-in answered.
    int runs(const std::string& name) const {
        const QStringList lines = QString::fromStdString(read_file(name + ".runs")).split('\n');
        return static_cast<int>(lines.count("config --list --show-origin --name-only -z --system"));
    }
    void choose(const QString& git) { setGitInstance(defaults(), GitInstanceType::custom(git)); }

    // GIT_CONFIG_SYSTEM as a git child sees it: "env" run the way every git child is run.
    std::optional<QString> childSees() {
        const GitRequest request =
            gitRequestOutsideRepository({}, {.executable = QStringLiteral("/usr/bin/env")});
        const GitResponse response = request.executeBt(true);
        EXPECT_TRUE(response.has_value());
        for (const QString& line : response ? response->stdOut.split('\n') : QStringList()) {
            if (line.startsWith("GIT_CONFIG_SYSTEM="))
                return line.mid(18);
        }
        return std::nullopt;
    }

    std::optional<std::string> processEnvironment() const {
        const char* value = std::getenv("GIT_CONFIG_SYSTEM");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::optional<std::string> inherited_;
};

TEST_F(GitSystemConfigTest, RealGitNamesItsSystemFile) {
    write_file("system.cfg", "[tarn]\n\tlevel = system\n");
    tarn::test::ScopedEnvForTest env("GIT_CONFIG_SYSTEM", path("system.cfg"));
    EXPECT_EQ(GitSystemConfig::systemConfigPath(GitInstanceType::system()).value(), qpath("system.cfg"));

    // A file that does not exist: git exits non-zero, so the instance has no system configuration.
    tarn::test::ScopedEnvForTest missing("GIT_CONFIG_SYSTEM", path("missing.cfg"));
    EXPECT_EQ(GitSystemConfig::systemConfigPath(GitInstanceType::system()).value(), std::nullopt);

    // An origin that is not a file gives no path; an executable that does not exist is a failure.
    EXPECT_EQ(
        GitSystemConfig::systemConfigPath(GitInstanceType::custom(scriptGit("odd", "command line:\\0a.b\\0")))
            .value(),
        std::nullopt);
    EXPECT_FALSE(
        GitSystemConfig::systemConfigPath(GitInstanceType::custom(qpath("nowhere/git"))).has_value());
}

TEST_F(GitSystemConfigTest, EachInstanceIsAskedOnceAndItsAnswerReachesChildrenWithoutSetenv) {
    const QString a = scriptGit("a", "file:/etc/a.cfg\\0core.x\\0file:/etc/a.cfg\\0core.y\\0");
    const QString b = scriptGit("b", "file:/etc/b.cfg\\0core.x\\0");
    tarn::test::LogCapture log;

    choose(a);
    GitSystemConfig::refresh();
    GitSystemConfig::refresh();
    EXPECT_EQ(runs("a"), 1);
    EXPECT_TRUE(GitSystemConfig::isResolved());
    EXPECT_EQ(GitSystemConfig::lastGitPath(), a);
    EXPECT_EQ(GitSystemConfigFile::current(), QString("/etc/a.cfg"));
    EXPECT_EQ(childSees(), QString("/etc/a.cfg"));
    EXPECT_EQ(
        log.linesContaining("System config of git instance '" + a.toStdString() + "': '/etc/a.cfg'").size(),
        1u);

    choose(b);
    GitSystemConfig::refresh();
    choose(a);
    GitSystemConfig::refresh();
    EXPECT_EQ(runs("a"), 2);
    EXPECT_EQ(runs("b"), 1);
    EXPECT_EQ(childSees(), QString("/etc/a.cfg"));
    // The application's own environment is as it started.
    EXPECT_EQ(processEnvironment(), inherited_);
}

TEST_F(GitSystemConfigTest, NoAnswerLeavesWhatTheProcessStartedWith) {
    // Not set at start: children see none.
    const QString silent = scriptGit("silent", "");
    choose(silent);
    tarn::test::LogCapture log;
    GitSystemConfig::refresh();
    EXPECT_TRUE(GitSystemConfig::isResolved());
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
    EXPECT_EQ(childSees(), std::nullopt);
    EXPECT_EQ(log.linesContaining("Git instance '" + silent.toStdString() + "' has no system config").size(),
              1u);

    // Set at start: that value is restored before every query and stays in force.
    {
        tarn::test::ScopedEnvForTest env("GIT_CONFIG_SYSTEM", "/etc/started-with.cfg");
        GitSystemConfig::reset();
        choose(scriptGit("answering", "file:/etc/answer.cfg\\0k\\0"));
        GitSystemConfig::refresh();
        EXPECT_EQ(childSees(), QString("/etc/answer.cfg"));
        choose(silent);
        GitSystemConfig::refresh();
        EXPECT_EQ(GitSystemConfigFile::current(), QString("/etc/started-with.cfg"));
        EXPECT_EQ(childSees(), QString("/etc/started-with.cfg"));
    }
}

TEST_F(GitSystemConfigTest, FailedQueryIsLoggedAndNotRepeated) {
    const QString broken = scriptGit("broken", "");
    ::chmod(broken.toStdString().c_str(), 0644);
    choose(broken);
    tarn::test::LogCapture log;
    GitSystemConfig::refresh();
    EXPECT_FALSE(GitSystemConfig::isResolved());
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
    const auto warnings =
        log.linesContaining("Cannot tell where the system config of '" + broken.toStdString() + "' is: ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, spdlog::level::warn);
    GitSystemConfig::refresh();
    EXPECT_EQ(log.linesContaining("Cannot tell where").size(), 1u);
}

} // namespace
