#include <filesystem>

#include <QDir>

#include "AppTestSupport.h"
#include "Extensions/Foundation/DateExtensions.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/Repository/GetHeadShaGitCommand.h"
#include "Git/Commands/Repository/TagTargetRevision.h"
#include "Git/Commands/WorkingDirectory/ApplyPartialPatchGitCommand.h"
#include "Git/Commands/WorkingDirectory/ResetFilesAtRevisionGitCommand.h"
#include "Git/Commands/WorkingDirectory/RestoreFileGitCommand.h"
#include "Models/Reference.h"
#include "Models/Revision.h"
#include "OperationTestSupport.h"

namespace {

using Status = ChangedFile::Status;
using Codes = std::map<std::string, std::string>;
using tarn::test::qs;

// Ten lines; the tests change lines 2, 3 and 9, so that git shows two hunks.
const std::string kOriginal = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n";
const std::string kChanged = "l1\nL2\nL3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n";

// The second hunk alone.
const QByteArray kSecondHunk = "diff --git a/f.txt b/f.txt\n"
                               "--- a/f.txt\n"
                               "+++ b/f.txt\n"
                               "@@ -8,3 +8,3 @@\n"
                               " l8\n"
                               "-l9\n"
                               "+L9\n"
                               " l10\n";

// Of the first hunk only the change of line 2; line 3 stays as context.
const QByteArray kLineTwo = "diff --git a/f.txt b/f.txt\n"
                            "--- a/f.txt\n"
                            "+++ b/f.txt\n"
                            "@@ -1,4 +1,4 @@\n"
                            " l1\n"
                            "-l2\n"
                            "+L2\n"
                            " l3\n"
                            " l4\n";

class WorkingTreeCommandsTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        commit_file(repository(), "f.txt", kOriginal, "ten lines");
        write_file(inRepository("f.txt"), kChanged);
    }

    std::string cachedFile() { return git(repository(), {"show", ":f.txt"}); }
};

TEST_F(WorkingTreeCommandsTest, PartialPatchesOfHunksAndLines) {
    const auto gitModule = module();
    ASSERT_TRUE(ApplyPartialPatchGitCommand::stage(*gitModule, kSecondHunk));
    EXPECT_EQ(cachedFile(), "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n");
    EXPECT_EQ(status(), (Codes{{"f.txt", "MM"}}));
    EXPECT_NE(stagedDiff().find("+L9"), std::string::npos);
    EXPECT_EQ(stagedDiff().find("L2"), std::string::npos);

    ASSERT_TRUE(ApplyPartialPatchGitCommand::stage(*gitModule, kLineTwo));
    EXPECT_EQ(cachedFile(), "l1\nL2\nl3\nl4\nl5\nl6\nl7\nl8\nL9\nl10\n");

    // Unstaging takes the same patch text.
    ASSERT_TRUE(ApplyPartialPatchGitCommand::unstage(*gitModule, kSecondHunk));
    EXPECT_EQ(cachedFile(), "l1\nL2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n");
    EXPECT_EQ(read_file(inRepository("f.txt")), kChanged);

    // Discarding line 9 from the working tree: the caller hands the patch that removes the change.
    const QByteArray discardNine = "diff --git a/f.txt b/f.txt\n"
                                   "--- a/f.txt\n"
                                   "+++ b/f.txt\n"
                                   "@@ -8,3 +8,3 @@\n"
                                   " l8\n"
                                   "-L9\n"
                                   "+l9\n"
                                   " l10\n";
    ASSERT_TRUE(ApplyPartialPatchGitCommand::applyToWorkingTree(*gitModule, discardNine));
    EXPECT_EQ(read_file(inRepository("f.txt")), "l1\nL2\nL3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n");
    EXPECT_EQ(cachedFile(), "l1\nL2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n");

    // The same patch again no longer fits.
    const GitResult<> stale = ApplyPartialPatchGitCommand::applyToWorkingTree(*gitModule, discardNine);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().kind(), ResultError::Kind::patchDoesNotApply);
    EXPECT_TRUE(stale.error().error().startsWith("error: patch failed"));

    write_file(inRepository(".git/index.lock"), "");
    const GitResult<> locked = ApplyPartialPatchGitCommand::stage(*gitModule, kSecondHunk);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().kind(), ResultError::Kind::repositoryIsLocked);
}

TEST_F(WorkingTreeCommandsTest, ResettingFilesToARevision) {
    const std::string first = git(repository(), {"rev-parse", "HEAD"});
    git(repository(), {"add", "f.txt"});
    write_file(inRepository("later.txt"), "later\n");
    git(repository(), {"add", "later.txt"});
    git(repository(), {"commit", "-q", "-m", "later"});
    write_file(inRepository("later.txt"), "changed later\n");
    const auto gitModule = module();
    const QString revision = qs(first).trimmed();

    ASSERT_TRUE(ResetFilesAtRevisionGitCommand::execute(
        *gitModule,
        {file("f.txt", Status::none, Status::none), file("later.txt", Status::none, Status::modified)},
        revision, *JobMonitor::standalone()));
    EXPECT_EQ(read_file(inRepository("f.txt")), kOriginal);
    EXPECT_FALSE(std::filesystem::exists(path(inRepository("later.txt"))));
    EXPECT_EQ(status(), (Codes{{"f.txt", "M."}, {"later.txt", "D."}}));

    const GitResult<> unknown = ResetFilesAtRevisionGitCommand::execute(
        *gitModule, {file("f.txt", Status::none, Status::none)}, "nope", *JobMonitor::standalone());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind(), ResultError::Kind::gitUnknownError);
    const GitResult<> option = ResetFilesAtRevisionGitCommand::execute(
        *gitModule, {file("f.txt", Status::none, Status::none)}, "--hard", *JobMonitor::standalone());
    ASSERT_FALSE(option);
    EXPECT_EQ(option.error().kind(), ResultError::Kind::generic);
}

TEST_F(WorkingTreeCommandsTest, RestoringAFileIntoAFolder) {
    commit_file(repository(), "src/a b/c.txt", "committed\n", "nested");
    const std::string commit = git(repository(), {"rev-parse", "HEAD"});
    write_file(inRepository("src/a b/c.txt"), "staged\n");
    git(repository(), {"add", "--", "src/a b/c.txt"});
    write_file(inRepository("src/a b/c.txt"), "working\n");
    const auto gitModule = module();
    const QString destination = qpath("export/one/two");

    tarn::test::LogCapture log;
    JobMonitor monitor;
    const GitResult<QString> atCommit = RestoreFileGitCommand::execute(*gitModule, qs(commit).trimmed(),
                                                                       "src/a b/c.txt", destination, monitor);
    ASSERT_TRUE(atCommit) << atCommit.error().description().toStdString();
    EXPECT_EQ(*atCommit, destination + "/src/a b/c.txt");
    EXPECT_EQ(read_file("export/one/two/src/a b/c.txt"), "committed\n");
    EXPECT_EQ(monitor.output().count("$ git "), 1);
    EXPECT_TRUE(monitor.output().startsWith("$ git --work-tree=" + destination + " restore --source="));
    EXPECT_EQ(log.linesContaining("Restore src/a b/c.txt at " + commit.substr(0, 7) + " to ").size(), 1u);

    const QString staged = qpath("export/staged");
    JobMonitor stagedMonitor;
    ASSERT_TRUE(RestoreFileGitCommand::execute(*gitModule, "src/a b/c.txt", staged, stagedMonitor));
    EXPECT_EQ(read_file("export/staged/src/a b/c.txt"), "staged\n");
    EXPECT_EQ(read_file(inRepository("src/a b/c.txt")), "working\n");

    JobMonitor missingMonitor;
    const GitResult<QString> missing =
        RestoreFileGitCommand::execute(*gitModule, "not-there.txt", staged, missingMonitor);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::gitUnknownError);
}

TEST_F(WorkingTreeCommandsTest, HeadIdTagTargetsAndLfsContent) {
    const std::string head = git(repository(), {"rev-parse", "HEAD"});
    const GitResult<Sha> sha = GetHeadShaGitCommand::execute(*module());
    ASSERT_TRUE(sha);
    EXPECT_EQ(sha->hexString().toStdString() + "\n", head);
    const QString short39 = qs(head).left(39) + '\n';
    const GitResult<Sha> bad = GetHeadShaGitCommand::parse(short39);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "Can not parse HEAD SHA in '" + short39 + "'");

    const Sha id = Sha::parsing(head);
    EXPECT_EQ(tagTargetRevision(*Reference::make("refs/tags/stable", 0, QDateTime())), "refs/tags/stable^{}");
    EXPECT_EQ(tagTargetRevision(*Reference::make("refs/heads/main", 0, QDateTime())), "refs/heads/main");
    EXPECT_EQ(tagTargetRevision(SymbolicReference("HEAD", "Head")), "HEAD");
    git(repository(), {"tag", "-a", "-m", "annotated", "stable"});
    git(repository(),
        {"tag", "-a", "-m", "on a tag", "again",
         tagTargetRevision(*Reference::make("refs/tags/stable", 0, QDateTime())).toStdString()});
    EXPECT_EQ(git(repository(), {"rev-parse", "again^{}"}), head);
    EXPECT_EQ(git(repository(), {"cat-file", "-p", "again"}).substr(0, 48),
              "object " + id.hexString().toStdString() + "\n");

    const std::string content = "large file content\n";
    const tarn::test::ProcessOutput cleaned = tarn::test::run_process(
        {"git", "lfs", "clean", "data.bin"}, repository(), git_environment(), content);
    ASSERT_EQ(cleaned.exit_code, 0) << cleaned.err;
    const std::string oidPrefix = "oid sha256:";
    const size_t oid = cleaned.out.find(oidPrefix);
    ASSERT_NE(oid, std::string::npos);
    const LfsPointer pointer{qs(cleaned.out.substr(oid + oidPrefix.size(), 64)),
                             static_cast<int64_t>(content.size())};
    EXPECT_EQ(lfsPointerText(pointer).toStdString(), cleaned.out);
    JobMonitor monitor;
    monitor.setCancelationAction([] {});
    const GitResult<QByteArray> smudged = GetLfsFileContentGitCommand::execute(*module(), pointer, monitor);
    ASSERT_TRUE(smudged) << smudged.error().description().toStdString();
    EXPECT_EQ(smudged->toStdString(), content);
    EXPECT_FALSE(monitor.cancelationAction());
}

TEST(DateExtensionsTest, TimestampTexts) {
    EXPECT_EQ(epochDate(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(dateFromTimestampText(u"1700000000"),
              QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
    EXPECT_EQ(dateFromTimestampText(u"+5"), QDateTime::fromSecsSinceEpoch(5, Qt::UTC));
    EXPECT_EQ(dateFromTimestampText(u"-5"), QDateTime::fromSecsSinceEpoch(-5, Qt::UTC));
    for (const char16_t* text : {u"", u"12a", u" 12", u"-", u"1.5", u"99999999999999999999"})
        EXPECT_FALSE(dateFromTimestampText(text)) << QString::fromUtf16(text).toStdString();
}

} // namespace
