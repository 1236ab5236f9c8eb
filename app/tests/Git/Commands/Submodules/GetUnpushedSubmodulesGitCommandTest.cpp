/*
 * Checks which submodules of a parent commit point at commits that no remote branch contains. One
 * upstream is added three times, then two of the copies get a local commit that the parent
 * records. The test compares the parent commit before that move with the one after it, first
 * through the single lookups and then through the whole command.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/GetUnpushedSubmodulesGitCommand.h"
#include "GitRunSupport.h"

namespace {

Sha sha(const std::string& text) {
    return *Sha::fromHexString(QString::fromStdString(text).trimmed());
}

class GetUnpushedSubmodulesGitCommandTest : public tarn::test::GitRunTest {};

TEST_F(GetUnpushedSubmodulesGitCommandTest, ReportsCommitsOnNoRemoteBranch) {
    const std::string upstream = init_repository("upstream");
    const Sha pushed = sha(commit_file(upstream, "u.txt", "u", "upstream"));
    const std::string parent = init_repository("parent");
    commit_file(parent, "p.txt", "p", "parent");
    // The paths cover a nested directory, a plain name and a name with a blank, which has to
    // survive as one argument.
    for (const char* at : {"libs/core", "top", "with blank/mod"})
        git(parent, {"-c", "protocol.file.allow=always", "submodule", "--quiet", "add", upstream, at});
    git(parent, {"commit", "--quiet", "-m", "submodules"});
    const Sha recordedPushed = sha(git(parent, {"rev-parse", "HEAD"}));

    commit_file(path("parent/libs/core"), "local.txt", "l", "not pushed");
    const Sha local = sha(git(path("parent/libs/core"), {"rev-parse", "HEAD"}));
    commit_file(path("parent/with blank/mod"), "local.txt", "l", "not pushed either");
    // Adding a submodule path records the commit checked out there. "top" is left alone and still
    // records the pushed commit.
    git(parent, {"add", "libs/core", "with blank/mod"});
    git(parent, {"commit", "--quiet", "-m", "move submodules"});
    const Sha recordedLocal = sha(git(parent, {"rev-parse", "HEAD"}));

    const auto gitModule = *OpenRepositoryGitCommand::execute(qpath("parent"));
    namespace Reader = GetUnpushedSubmodulesGitCommand;
    EXPECT_EQ(Reader::submoduleCommit(*gitModule, recordedLocal, "libs/core"), local);
    EXPECT_EQ(Reader::submoduleCommit(*gitModule, recordedLocal, "top"), pushed);
    const auto absent = Reader::submoduleCommit(*gitModule, recordedLocal, "libs/none");
    ASSERT_FALSE(absent.has_value());
    EXPECT_TRUE(absent.error().is(ResultError::Kind::notFound));
    // The symbolic origin/HEAD entry is kept with its arrow, as git lists it.
    EXPECT_EQ(Reader::remoteBranches(**OpenRepositoryGitCommand::execute(qpath("parent/top")), pushed),
              (QStringList{"origin/HEAD -> origin/main", "origin/main"}));

    const QStringList paths{"libs/core", "not/a/submodule", "top", "with blank/mod"};
    EXPECT_EQ(Reader::execute(*gitModule, recordedPushed, paths), QStringList());
    // The capture starts after the first call, so the single line counted below belongs to the
    // second. The unknown path is skipped with that one message, and "with blank/mod" behind it is
    // still reported.
    tarn::test::LogCapture log;
    EXPECT_EQ(Reader::execute(*gitModule, recordedLocal, paths),
              (QStringList{"libs/core", "with blank/mod"}));
    EXPECT_EQ(log.linesContaining("not/a/submodule").size(), 1u);
}

} // namespace
