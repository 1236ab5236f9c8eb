#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Config/SetRepositoryIdentityGitCommand.h"
#include "OperationTestSupport.h"

namespace {

class SetRepositoryIdentityGitCommandTest : public tarn::test::IndexOperationTest {
protected:
    // The local value of key as git shows it, or nothing when git has none.
    std::optional<std::string> local(const std::string& key) {
        const tarn::test::ProcessOutput out = git_result(repository(), {"config", "--local", "--get", key});
        if (out.exit_code != 0)
            return std::nullopt;
        return trimmed(out.out);
    }
};

TEST_F(SetRepositoryIdentityGitCommandTest, WritesWhatGitThenShows) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    const GitResult<> written = SetRepositoryIdentityGitCommand::execute(
        *gitModule, UserIdentity(QStringLiteral("Grace  van Hopper"), QStringLiteral("grace@example.org")));
    ASSERT_TRUE(written) << written.error().description().toStdString();
    // A name with blanks stays one value, untouched.
    EXPECT_EQ(local("user.name"), "Grace  van Hopper");
    EXPECT_EQ(local("user.email"), "grace@example.org");
}

// An identity writes both keys, an empty field as an empty value; only no identity removes them.
TEST_F(SetRepositoryIdentityGitCommandTest, EmptyFieldsAreWrittenEmptyAndNoIdentityRemovesTheKeys) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    struct Case {
        std::optional<UserIdentity> identity;
        std::optional<std::string> name;
        std::optional<std::string> email;
    };
    const Case cases[] = {
        {UserIdentity(QString(), QStringLiteral("e@example.org")), "", "e@example.org"},
        {UserIdentity(QStringLiteral("Only Name"), QString()), "Only Name", ""},
        {UserIdentity(QString(), QString()), "", ""},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        git(repository(), {"config", "--local", "user.name", "Before"});
        git(repository(), {"config", "--local", "user.email", "before@example.org"});
        const GitResult<> result = SetRepositoryIdentityGitCommand::execute(*gitModule, c.identity);
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(local("user.name"), c.name);
        EXPECT_EQ(local("user.email"), c.email);
        // Doing it again is no failure, also when the keys are gone already.
        EXPECT_TRUE(SetRepositoryIdentityGitCommand::execute(*gitModule, c.identity));
        EXPECT_EQ(local("user.name"), c.name);
    }
}

TEST_F(SetRepositoryIdentityGitCommandTest, AMissingRepositoryFails) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    std::filesystem::remove_all(path(repository()));
    EXPECT_FALSE(SetRepositoryIdentityGitCommand::execute(
        *gitModule, UserIdentity(QStringLiteral("New"), QStringLiteral("new@example.org"))));
}

} // namespace
