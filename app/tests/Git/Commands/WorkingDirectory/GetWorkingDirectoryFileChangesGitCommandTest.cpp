/*
 * Compares the working directory diff reader with git itself, on repositories made for each test.
 * The helpers at the top build the changed-file records that steer the reader and reduce both
 * git's text and the parsed model to hunk headers or to the two sides of the text. The fixture's
 * read returns the raw result for tests that look at errors or other content types, and diffOf
 * builds on it for tests that expect a parsed diff. The later tests cover patches that must apply
 * again and the recognition of LFS pointers in diff text.
 */
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Extensions/Foundation/DataExtensions.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "GitRunSupport.h"
#include "Models/RevisionErrors.h"

namespace {

namespace Reader = GetWorkingDirectoryFileChangesGitCommand;
using Status = ChangedFile::Status;
using Target = WorkingDirectoryRevisionDiffTarget;

// The two statuses tell the reader which comparison is meant, index or working tree, so they have
// to fit the state that the test has prepared on disk.
std::shared_ptr<const ChangedFile> file(const QString& path, Status index, Status worktree,
                                        std::optional<QString> oldPath = std::nullopt,
                                        bool submodule = false) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, index, worktree, submodule);
}

std::shared_ptr<const ChangedFile> unstaged(const QString& path) {
    return file(path, Status::none, Status::modified);
}

std::shared_ptr<const ChangedFile> untracked(const QString& path) {
    return file(path, Status::untracked, Status::untracked);
}

struct HunkHeader {
    long fromStart, fromLength, toStart, toLength;
    friend bool operator==(const HunkHeader&, const HunkHeader&) = default;
};

// Multiline mode lets ^ match at each line start. Content lines begin with a sign or blank, so
// they cannot pass for a header.
std::vector<HunkHeader> headersInText(const std::string& text) {
    const QRegularExpression header(QStringLiteral(R"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@)"),
                                    QRegularExpression::MultilineOption);
    std::vector<HunkHeader> headers;
    for (QRegularExpressionMatchIterator it = header.globalMatch(QString::fromStdString(text));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // git leaves out a length of 1, so "@@ -5 +5 @@" becomes {5, 1, 5, 1}. A length of 0 is
        // written out and captured as such.
        const auto number = [&](int group) {
            return match.hasCaptured(group) ? match.captured(group).toLong() : 1L;
        };
        headers.push_back({number(1), number(2), number(3), number(4)});
    }
    return headers;
}

std::vector<HunkHeader> headersInModel(const Diff& diff) {
    std::vector<HunkHeader> headers;
    for (const Chunk& chunk : diff.chunks())
        headers.push_back({chunk.fromStart(), chunk.fromLength(), chunk.toStart(), chunk.toLength()});
    return headers;
}

// The old and the new text of the whole diff, from its change groups.
std::pair<QString, QString> sides(const Diff& diff) {
    QString oldSide, newSide;
    const auto append = [&](QString& side, const IndexRange& range) {
        for (int64_t i = range.lowerBound; i < range.upperBound; ++i)
            side += diff.lines()[i];
    };
    for (const Chunk& chunk : diff.chunks()) {
        // Context goes to both sides, deleted lines to the old one and added lines to the new one.
        // The order within a group matters, because the result is compared with the full text.
        for (const SubChunk& group : chunk.subChunks()) {
            append(oldSide, group.preContext());
            append(newSide, group.preContext());
            append(oldSide, group.deleted());
            append(newSide, group.added());
            append(oldSide, group.postContext());
            append(newSide, group.postContext());
        }
    }
    return {oldSide, newSide};
}

class GetWorkingDirectoryFileChangesGitCommandTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
    }

    // Opens the repository afresh on each call, so a test can change it between two reads.
    std::shared_ptr<const GitModule> module() { return *OpenRepositoryGitCommand::execute(qpath("repo")); }

    // The defaults describe the plain case: three lines of context, no commit to compare with, an
    // unresolved file and the size limit in force.
    GitResult<std::shared_ptr<const DiffContent>> read(const std::shared_ptr<const ChangedFile>& changedFile,
                                                       int context = 3, bool entireFile = false,
                                                       const Target* target = nullptr, bool resolved = false,
                                                       bool loadLarge = false) {
        return Reader::executeInternal(module(), changedFile, target, context, false, entireFile, loadLarge,
                                       resolved);
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result. A null pointer means
    // a failed read, another content type or an empty diff, so callers that go on to use the diff
    // need it to be non-null.
    std::shared_ptr<const Diff> diffOf(const std::shared_ptr<const ChangedFile>& changedFile, int context = 3,
                                       bool entireFile = false, const Target* target = nullptr,
                                       bool resolved = false) {
        const auto content = read(changedFile, context, entireFile, target, resolved);
        EXPECT_TRUE(content.has_value()) << (content ? "" : content.error().description().toStdString());
        if (!content)
            return nullptr;
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
        EXPECT_NE(parsed, nullptr);
        // Compares the pointers: the content has to carry the very record that was passed in, not
        // an equal copy.
        EXPECT_EQ((*content)->changedFile(), changedFile);
        return parsed ? parsed->diff() : nullptr;
    }

    QString decoded(const std::string& bytes) {
        return *DataExtensions::decodeString(QByteArray::fromStdString(bytes));
    }
    QString indexVersion(const std::string& name) { return decoded(git(repository_, {"show", ":" + name})); }
    QString worktreeVersion(const std::string& name) { return decoded(read_file("repo/" + name)); }

    std::string repository_;
};

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, UnstagedChangesAgreeWithGitDiff) {
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "line " + std::to_string(i) + "\n";
    commit_file(repository_, "a.txt", text, "base");
    std::string edited = text;
    edited.replace(edited.find("line 5\n"), 7, "five\n");
    edited.replace(edited.find("line 40\n"), 8, "");
    edited += "tail";
    write_file("repo/a.txt", edited);

    for (const int context : {0, 1, 3, 10}) {
        const auto diff = diffOf(unstaged("a.txt"), context);
        ASSERT_NE(diff, nullptr);
        const std::string gitText =
            git(repository_, {"diff", "--unified=" + std::to_string(context), "--", "a.txt"});
        EXPECT_EQ(headersInModel(*diff), headersInText(gitText)) << context;
        EXPECT_EQ(diff->oldFilepath(), QString("a.txt"));
        // The id has to be complete, 40 hex digits, where a plain git diff shortens it.
        EXPECT_EQ(diff->srcObject()->size(), 40);
    }
    // The whole file as context: one hunk whose sides are the two versions, the missing final line feed
    // included.
    const auto whole = diffOf(unstaged("a.txt"), 3, true);
    ASSERT_EQ(whole->chunks().size(), 1u);
    EXPECT_EQ(sides(*whole), std::pair(indexVersion("a.txt"), worktreeVersion("a.txt")));
    // Only the new version lacks the final line feed, so the mark names the added side alone.
    EXPECT_EQ(whole->chunks()[0].subChunks().back().noNewLineAtEndOfFile(),
              SubChunk::NoNewLineAtEndOfFile::added);
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, KindsOfChange) {
    commit_file(repository_, "old.txt", "one\ntwo\nthree\nfour\nfive\n", "base");
    commit_file(repository_, "run.sh", "echo\n", "script");
    // The length is passed because the content starts with a NUL byte, which also makes git treat
    // the file as binary.
    commit_file(repository_, "blob.bin", std::string("\0\1\2", 3), "binary");
    commit_file(repository_, "latin.txt", "caf\xE9\n", "latin");
    commit_file(repository_, "-dash.txt", "d\n", "dash");
    // Read as a pattern, "a[1].txt" would match a1.txt and not itself. Both files are changed
    // later, so a mix-up would show in the lines.
    commit_file(repository_, "a[1].txt", "x\n", "glob");
    commit_file(repository_, "a1.txt", "y\n", "plain");
    git(repository_, {"mv", "old.txt", "new.txt"});
    write_file("repo/new.txt", "one\ntwo\nthree\nfour\nFIVE\n");
    git(repository_, {"add", "new.txt"});
    chmod(path("repo/run.sh").c_str(), 0755);
    write_file("repo/blob.bin", std::string("\0\1\3", 3));
    write_file("repo/latin.txt", "na\xEFve\n");
    write_file("repo/-dash.txt", "dash\n");
    write_file("repo/a[1].txt", "xx\n");
    write_file("repo/a1.txt", "yy\n");

    // The old path has to be given for a rename, since git can pair the two names only when it
    // sees both.
    const auto renamed = diffOf(file("new.txt", Status::renamed, Status::none, QString("old.txt")));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->oldFilepath(), QString("old.txt"));
    EXPECT_EQ(renamed->newFilepath(), QString("new.txt"));
    const std::string status = git(repository_, {"diff", "--staged", "-M", "--name-status"});
    // git writes the score with three digits, so a similarity of 79 reads "R079". The comparison
    // holds for two-digit scores, which a one-line edit of five gives.
    EXPECT_EQ(status.substr(0, 4), "R0" + std::to_string(*renamed->similarity()).substr(0, 2));

    const auto mode = diffOf(unstaged("run.sh"));
    // The modes are git's octal digits written as a decimal number. A change of mode alone has a
    // diff but no chunks.
    EXPECT_EQ(mode->oldFileMode(), FileMode{100644});
    EXPECT_EQ(mode->newFileMode(), FileMode{100755});
    EXPECT_TRUE(mode->chunks().empty());

    EXPECT_EQ(diffOf(unstaged("blob.bin"))->type(), Diff::FileType::binary);

    // Content that is not UTF-8 is read as ISO Latin 1.
    EXPECT_EQ(diffOf(unstaged("latin.txt"))->lines(),
              (QStringList{QString::fromLatin1("caf\xE9\n"), QString::fromLatin1("na\xEFve\n")}));

    // Names are paths, never options or patterns.
    EXPECT_EQ(diffOf(unstaged("-dash.txt"))->lines(), (QStringList{"d\n", "dash\n"}));
    const auto glob = diffOf(unstaged("a[1].txt"));
    EXPECT_EQ(glob->newFilepath(), QString("a[1].txt"));
    EXPECT_EQ(glob->lines(), (QStringList{"x\n", "xx\n"}));

    // A file that git prints nothing for has no diff.
    const auto unchanged = read(unstaged("new.txt"));
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_EQ(dynamic_cast<const ParsedDiffContent&>(**unchanged).diff(), nullptr);
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, UntrackedFiles) {
    commit_file(repository_, "a.txt", "a\n", "base");
    write_file("repo/u.txt", "new\nfile\n");
    const auto diff = diffOf(untracked("u.txt"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->oldFilepath(), std::nullopt);
    EXPECT_EQ(diff->newFilepath(), QString("u.txt"));
    EXPECT_EQ(sides(*diff).second, QString("new\nfile\n"));

    // Above 5,242,880 bytes a file that is not an image is diffed only when asked for.
    write_file("repo/big.txt", std::string(5242881, 'a'));
    std::string limit;
    while (limit.size() < 5242880)
        limit += std::string(79, 'a') + "\n";
    ASSERT_EQ(limit.size(), 5242880u);
    write_file("repo/limit.txt", limit);
    // The same size as big.txt, but the upper-case ending still counts as an image, so the limit
    // does not apply.
    write_file("repo/BIG.PNG", std::string(5242881, 'a'));
    const auto tooLarge = read(untracked("big.txt"));
    ASSERT_FALSE(tooLarge.has_value());
    EXPECT_TRUE(tooLarge.error().is(ResultError::Kind::changesAreTooLarge));
    EXPECT_EQ(tooLarge.error().fileSize(), 5242881);
    // Asked for, its one line, too long for any text layout, comes back as the ids of its versions only.
    const auto asked = read(untracked("big.txt"), 3, false, nullptr, false, true);
    ASSERT_TRUE(asked.has_value());
    const auto* longLine = dynamic_cast<const LongLineDiffContent*>(asked->get());
    ASSERT_NE(longLine, nullptr);
    ASSERT_TRUE(longLine->ids());
    // An untracked file has no old version, hence the zero id. The new id is the blob id that git
    // computes for the file; the cut at 40 removes the line end.
    EXPECT_TRUE(longLine->ids()->first.isZero());
    EXPECT_EQ(longLine->ids()->second.hexString().toStdString(),
              git(repository_, {"hash-object", "big.txt"}).substr(0, 40));
    EXPECT_NE(diffOf(untracked("limit.txt")), nullptr);
    EXPECT_TRUE(read(untracked("BIG.PNG")).has_value());

    // git cannot read the path: its "error:" is a failure, not an empty diff.
    const auto missing = read(untracked("missing.txt"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_TRUE(missing.error().stdErr().contains("error:"));
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, Conflicts) {
    // The leading dash would make the name look like an option, so the conflict commands are
    // checked for that as well.
    commit_file(repository_, "-c.txt", "base\n", "base");
    commit_file(repository_, "bin.dat", std::string("\0base", 5), "binary");
    git(repository_, {"checkout", "--quiet", "-b", "other"});
    commit_file(repository_, "-c.txt", "other\n", "other");
    commit_file(repository_, "bin.dat", std::string("\0other", 6), "other binary");
    git(repository_, {"checkout", "--quiet", "main"});
    commit_file(repository_, "-c.txt", "main\n", "main");
    commit_file(repository_, "bin.dat", std::string("\0main", 5), "main binary");
    // Both branches changed both files, so this merge is meant to stop with conflicts and a
    // non-zero exit code.
    git_result(repository_, {"merge", "other"});

    const auto conflict = file("-c.txt", Status::unmerged, Status::unmerged);
    const auto content = read(conflict);
    ASSERT_TRUE(content.has_value()) << content.error().description().toStdString();
    // A cast to a reference throws when the content has another type, so the test fails here and
    // does not go on with a null pointer.
    const auto& unmerged = dynamic_cast<const UnmergedDiffContent&>(**content);
    EXPECT_EQ(unmerged.fileType(), UnmergedDiffContent::ContentType::text);
    EXPECT_TRUE(unmerged.diffString().startsWith("diff --cc -c.txt")) << unmerged.diffString().toStdString();

    const auto binary = read(file("bin.dat", Status::unmerged, Status::unmerged));
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(dynamic_cast<const UnmergedDiffContent&>(**binary).fileType(),
              UnmergedDiffContent::ContentType::binary);

    // Resolved: our side in the index against the working-tree file.
    write_file("repo/-c.txt", "resolved\n");
    // The record still says unmerged and git's index still holds the conflict; the resolved flag
    // alone switches from the combined diff to an ordinary one.
    const auto resolved = diffOf(conflict, 3, false, nullptr, true);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->lines(), (QStringList{"main\n", "resolved\n"}));
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, AgainstACommit) {
    // Three versions tell the comparisons apart: "one" in HEAD, "two" in the index and "three" in
    // the working tree.
    commit_file(repository_, "a.txt", "one\n", "only commit");
    write_file("repo/a.txt", "two\n");
    git(repository_, {"add", "a.txt"});
    write_file("repo/a.txt", "three\n");
    const auto staged = file("a.txt", Status::modified, Status::none);

    // Amending the only commit: "HEAD^" does not exist; the caller repeats against the empty tree.
    const Target::Amend amend(QStringLiteral("HEAD^"));
    const auto failed = read(staged, 3, false, &amend);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(isBadRevision(failed.error())) << failed.error().stdErr().toStdString();
    // Amending compares with the index, so the new side is "two". The revision targets below
    // compare with the working tree and give "three".
    const Target::Amend emptyAmend(Target::emptyTreeSha);
    EXPECT_EQ(sides(*diffOf(staged, 3, false, &emptyAmend)), std::pair(QString(), QString("two\n")));
    const Target::Revision emptyRevision(Target::emptyTreeSha);
    EXPECT_EQ(sides(*diffOf(staged, 3, false, &emptyRevision)), std::pair(QString(), QString("three\n")));
    const Target::Revision head(QStringLiteral("HEAD"));
    EXPECT_EQ(sides(*diffOf(staged, 3, false, &head)), std::pair(QString("one\n"), QString("three\n")));
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, PatchesApplyAsGitWroteThem) {
    commit_file(repository_, "a.txt", "a\nb\nc\n", "base");
    commit_file(repository_, "blob.bin", std::string("\0\1\2", 3), "binary");
    write_file("repo/a.txt", "a\nB\nc\n");
    write_file("repo/blob.bin", std::string("\0\1\2\3\4", 5));
    write_file("repo/new.txt", "new\n");
    const auto gitModule = module();
    // No files is a success with an empty patch, not an error.
    EXPECT_EQ(*Reader::getChangesAsBinaryPatch(*gitModule, {}, false), QString());

    // One patch has to carry a text change, a binary change and a new file.
    const std::vector files{unstaged("a.txt"), unstaged("blob.bin"), untracked("new.txt")};
    const auto patch = Reader::getChangesAsBinaryPatch(*gitModule, files, false);
    ASSERT_TRUE(patch.has_value()) << patch.error().description().toStdString();
    EXPECT_TRUE(patch->contains("GIT binary patch"));
    // Brings the tracked files back to their committed text, and the next line removes the new
    // one. Without both, git would refuse the patch because its changes are already there.
    git(repository_, {"checkout", "--quiet", "--", "."});
    std::remove(path("repo/new.txt").c_str());
    write_file("changes.patch", patch->toStdString());
    git(repository_, {"apply", "-p1", path("changes.patch")});
    EXPECT_EQ(read_file("repo/a.txt"), "a\nB\nc\n");
    EXPECT_EQ(read_file("repo/blob.bin"), std::string("\0\1\2\3\4", 5));
    EXPECT_EQ(read_file("repo/new.txt"), "new\n");

    // A failing first file fails the whole; after text was gathered, the failure adds its (empty) output.
    const auto missing = untracked("missing.txt");
    EXPECT_FALSE(
        Reader::getChangesAsBinaryPatch(*gitModule, {missing, unstaged("a.txt")}, false).has_value());
    write_file("repo/a.txt", "a\nX\nc\n");
    // The same kinds of file in the other order: the text of a.txt is already gathered when the
    // second file fails, so the call succeeds with that part.
    const auto partial = Reader::getChangesAsBinaryPatch(*gitModule, {unstaged("a.txt"), missing}, false);
    ASSERT_TRUE(partial.has_value());
    EXPECT_TRUE(partial->contains("+X"));
}

TEST_F(GetWorkingDirectoryFileChangesGitCommandTest, AmendPatchOfTheOnlyCommitIsAgainstTheEmptyTree) {
    commit_file(repository_, "a.txt", "one\n", "only commit");
    write_file("repo/a.txt", "two\n");
    git(repository_, {"add", "a.txt"});
    // The last argument asks for the amend patch. The only commit has no parent, so the whole
    // staged file appears as new, with "two" and not a change from "one".
    const auto patch =
        Reader::getChangesAsBinaryPatch(*module(), {file("a.txt", Status::modified, Status::none)}, true);
    ASSERT_TRUE(patch.has_value()) << patch.error().description().toStdString();
    EXPECT_TRUE(patch->contains("new file mode 100644"));
    EXPECT_TRUE(patch->contains("+two"));
}

TEST(LfsPointerPairTest, PointersInDiffText) {
    const QString a(64, 'a');
    const QString b(64, 'b');
    // In a plain diff the "-" lines give the first pointer and the "+" lines the second.
    const QString plain = "-oid sha256:" + a + "\n-size 12\n+oid sha256:" + b + "\n+size 34\n";
    auto pair = GetRevisionFileChangesGitCommand::lfsPointerPair(plain, true);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->first, (LfsPointer{a, 12}));
    EXPECT_EQ(pair->second, (LfsPointer{b, 34}));

    // A combined diff has two sign columns, one for each parent. The pointer marked in the second
    // column, b with 34, comes first in the pair, and the one from the first column, a with 12,
    // second. With the flag off such text gives no pair.
    const QString combined = "- oid sha256:" + a + "\n- size 12\n -oid sha256:" + b + "\n -size 34\n";
    pair = GetRevisionFileChangesGitCommand::lfsPointerPair(combined, true);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->first, (LfsPointer{b, 34}));
    EXPECT_EQ(pair->second, (LfsPointer{a, 12}));
    EXPECT_FALSE(GetRevisionFileChangesGitCommand::lfsPointerPair(combined, false).has_value());

    // A size shared by both parents is printed once with both columns marked, so the 7 has to be
    // counted for both pointers.
    const QString sameSize = "- oid sha256:" + a + "\n -oid sha256:" + b + "\n--size 7\n";
    pair = GetRevisionFileChangesGitCommand::lfsPointerPair(sameSize, true);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->first, (LfsPointer{b, 7}));
    EXPECT_EQ(pair->second, (LfsPointer{a, 7}));

    // Text that gives no pair: an empty diff, pointers followed by 3072 blanks, and a pointer
    // whose size has no digits.
    EXPECT_FALSE(GetRevisionFileChangesGitCommand::lfsPointerPair("", true).has_value());
    EXPECT_FALSE(
        GetRevisionFileChangesGitCommand::lfsPointerPair(plain + QString(3072, ' '), true).has_value());
    EXPECT_FALSE(
        GetRevisionFileChangesGitCommand::lfsPointerPair(QString(plain).replace("size 34", "size "), true));
}

} // namespace
