#include <gtest/gtest.h>

#include "Git/Commands/Repository/CreateTagGitCommand.h"

namespace {

TEST(CreateTagGitCommandTest, SigningAndMessage) {
    struct Case {
        const char* name;
        CreateTagGitCommand::Tag tag;
        QStringList arguments;
    };
    const QString id(40, QLatin1Char('a'));
    const std::vector<Case> cases{
        {"signed with a message",
         {"stable", id, QStringLiteral("m"), QStringLiteral("KEY")},
         {"-c", "gpg.program=/gpg.sh", "tag", "stable", id, "--sign", "--local-user=KEY", "--annotate", "-m",
          "m"}},
        {"unsigned without a message",
         {"v1", "refs/tags/v0^{}", std::nullopt, std::nullopt},
         {"tag", "v1", "refs/tags/v0^{}", "--annotate", "-m", ""}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CreateTagGitCommand::arguments(testCase.tag, "/gpg.sh"), testCase.arguments);
    }
}

} // namespace
