/*
 * Checks that a value git could take for an option is refused, and that paths reach git as plain
 * names and not as patterns. The second check stages files in a real repository and asks git what
 * was staged.
 */
#include "Models/GitArguments.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "GitRunSupport.h"

namespace {

class GitArgumentsTest : public tarn::test::GitRunTest {};

TEST_F(GitArgumentsTest, ValuesThatLookLikeOptionsAreRefused) {
    EXPECT_TRUE(refuseOptionLike("https://example.org/r.git", "remote URL"));
    // Only a leading dash counts; one further inside is accepted.
    EXPECT_TRUE(refuseOptionLike("feature/-x", "branch name"));
    const GitResult<> refused = refuseOptionLike("--upload-pack=touch /tmp/x", "remote URL");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ResultError::Kind::generic);
    EXPECT_TRUE(
        refused.error().description().startsWith("The remote URL '--upload-pack=touch /tmp/x' begins with"));
}

TEST_F(GitArgumentsTest, PathsAreMatchedLiterally) {
    const std::string repository = init_repository();
    write_file("repo/a*", "star");
    write_file("repo/ab", "plain");
    // As a pattern a* would stage ab too, and -n read as an option would turn the add into a dry
    // run that stages nothing.
    write_file("repo/-n", "dash");
    const GitRequest add =
        gitRequestInFolder(QString::fromStdString(repository), withLiteralPaths({"add"}, {"a*", "-n"}));
    ASSERT_TRUE(add.execute(false));
    EXPECT_EQ(git("repo", {"diff", "--cached", "--name-only"}), "-n\na*\n");
}

} // namespace
