/*
 * Checks how the system config path held by GitSystemConfigFile gets into the environment of git
 * children. The fixture saves the runner's GIT_CONFIG_SYSTEM and puts it back, since the tests
 * change the real process environment. Two helpers read the variable back through separate routes,
 * the list of pairs and the full environment, so that both can be compared with current().
 */
#include <cstdlib>
#include <optional>
#include <string>

#include "Git/GitEnvironment.h"
#include "Git/GitSystemConfigFile.h"
#include "GitRunSupport.h"

namespace {

class GitSystemConfigFileTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        if (const char* value = std::getenv("GIT_CONFIG_SYSTEM"))
            inherited_ = value;
        GitSystemConfigFile::reset();
    }
    void TearDown() override {
        if (inherited_)
            ::setenv("GIT_CONFIG_SYSTEM", inherited_->c_str(), 1);
        else
            ::unsetenv("GIT_CONFIG_SYSTEM");
        // Must follow the restore above: the inherited value is cached until a reset, so a later
        // read then picks up the runner's value and not one left by a test.
        GitSystemConfigFile::reset();
        GitRunTest::TearDown();
    }

    // GIT_CONFIG_SYSTEM among the variables every git child gets; none when the pairs lack it.
    static std::optional<QString> childValue() {
        for (const auto& [name, value] :
             gitProcessEnvironmentPairs(GitInstanceType::system(), EnvPathMode::parent)) {
            if (name == QLatin1String("GIT_CONFIG_SYSTEM"))
                return value;
        }
        return std::nullopt;
    }
    static std::optional<QString> fullEnvironmentValue() {
        const auto environment = gitProcessEnvironment(GitInstanceType::system(), EnvPathMode::parent);
        const auto found = environment.constFind(QStringLiteral("GIT_CONFIG_SYSTEM"));
        return found == environment.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    // Empty means the variable was not set at all, which TearDown restores with unsetenv; a
    // variable set to an empty string is kept as a value.
    std::optional<std::string> inherited_;
};

TEST_F(GitSystemConfigFileTest, TheFileSetLastReachesEveryGitChild) {
    ::unsetenv("GIT_CONFIG_SYSTEM");
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
    EXPECT_EQ(childValue(), std::nullopt);
    EXPECT_EQ(fullEnvironmentValue(), std::nullopt);

    // The second pass shows that a new path replaces the first in both routes.
    for (const char* file : {"/etc/first.cfg", "/etc/second.cfg"}) {
        GitSystemConfigFile::set(QString(file));
        EXPECT_EQ(GitSystemConfigFile::current(), QString(file));
        EXPECT_EQ(childValue(), QString(file));
        EXPECT_EQ(fullEnvironmentValue(), QString(file));
    }
    // The process environment itself is never changed.
    EXPECT_EQ(std::getenv("GIT_CONFIG_SYSTEM"), nullptr);

    GitSystemConfigFile::set(std::nullopt);
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
    EXPECT_EQ(childValue(), std::nullopt);
}

TEST_F(GitSystemConfigFileTest, TheInheritedValueIsReadOnceUntilReset) {
    ::setenv("GIT_CONFIG_SYSTEM", "/etc/started-with.cfg", 1);
    // Drops any value cached before the setenv above, so the next inherited() reads the new one.
    GitSystemConfigFile::reset();
    EXPECT_EQ(GitSystemConfigFile::inherited(), QString("/etc/started-with.cfg"));
    ::unsetenv("GIT_CONFIG_SYSTEM");
    EXPECT_EQ(GitSystemConfigFile::inherited(), QString("/etc/started-with.cfg"));
    // Inherited is not in force until it is set.
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
    GitSystemConfigFile::set(GitSystemConfigFile::inherited());
    EXPECT_EQ(childValue(), QString("/etc/started-with.cfg"));

    // Clears both values: the variable is unset by now, so reading it again finds none, and the
    // path set above is gone.
    GitSystemConfigFile::reset();
    EXPECT_EQ(GitSystemConfigFile::inherited(), std::nullopt);
    EXPECT_EQ(GitSystemConfigFile::current(), std::nullopt);
}

} // namespace
