/*
 * Checks how a tag request becomes git arguments, first as plain lists and then by running git and
 * asking which kind of object each tag names. The message and the signing key are both optional,
 * and their combination decides between a lightweight, an annotated and a signed tag.
 */
#include <gtest/gtest.h>

#include "Git/Commands/Repository/CreateTagGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"

namespace {

TEST(CreateTagGitCommandTest, SigningAndMessage) {
    struct Case {
        const char* name;
        CreateTagGitCommand::Tag tag;
        QStringList arguments;
    };
    // A well-formed id that names no object; building the arguments does not look it up.
    const QString id(40, QLatin1Char('a'));
    // Without a key, an empty message counts as none, so "--annotate" is left out. With a key the
    // tag must be an object and needs a message: a missing one becomes an empty "-m", since git
    // would otherwise open an editor.
    const std::vector<Case> cases{
        {"signed with a message",
         {"stable", id, QStringLiteral("m"), QStringLiteral("KEY")},
         {"-c", "gpg.program=/gpg.sh", "tag", "stable", id, "--sign", "--local-user=KEY", "--annotate", "-m",
          "m"}},
        {"unsigned without a message",
         {"v1", "refs/tags/v0^{}", std::nullopt, std::nullopt},
         {"tag", "v1", "refs/tags/v0^{}"}},
        {"unsigned with an empty message", {"v1", id, QString(), std::nullopt}, {"tag", "v1", id}},
        {"signed without a message",
         {"v1", id, std::nullopt, QStringLiteral("KEY")},
         {"-c", "gpg.program=/gpg.sh", "tag", "v1", id, "--sign", "--local-user=KEY", "--annotate", "-m",
          ""}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CreateTagGitCommand::arguments(testCase.tag, "/gpg.sh"), testCase.arguments);
    }
}

class CreateTagRunTest : public tarn::test::GitRunTest {};

// What git makes of the two kinds: a tag object only where a message was given.
TEST_F(CreateTagRunTest, AMessageMakesATagObjectAndNoneALightweightTag) {
    const std::string repository = init_repository();
    // A tag object records its tagger, so git needs a name and an address here.
    git(repository, {"config", "user.name", "Ada Author"});
    git(repository, {"config", "user.email", "ada@example.com"});
    const std::string head = commit_file(repository, "a.txt", "a\n", "first");
    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));
    const QString target = QString::fromStdString(head).trimmed();
    JobMonitor monitor;
    ASSERT_TRUE(
        CreateTagGitCommand::execute(*gitModule, {"plain", target, QString(), std::nullopt}, monitor));
    ASSERT_TRUE(CreateTagGitCommand::execute(
        *gitModule, {"noted", target, QStringLiteral("why"), std::nullopt}, monitor));
    // The lightweight tag points straight at the commit, so cat-file reports the commit's type.
    EXPECT_EQ(git(repository, {"cat-file", "-t", "plain"}), "commit\n");
    EXPECT_EQ(git(repository, {"cat-file", "-t", "noted"}), "tag\n");
    // One newline ends the stored message, the other is added by the listing.
    EXPECT_EQ(git(repository, {"tag", "-l", "--format=%(contents)", "noted"}), "why\n\n");
}

} // namespace
