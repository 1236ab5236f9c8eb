/*
 * Checks how the changes to one file are read, from the git arguments up to the parsed content.
 * The repository tests commit small files, open the module and call the command with a target: one
 * revision, a range or the working directory. Content comes back through a base pointer, so a
 * dynamic_cast shows whether a text or a binary diff was produced. Argument building and LFS
 * pointer parsing are tested on plain values.
 */
#include <memory>

#include "AppTestSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "GitFixture.h"
#include "Models/Diff.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Trimmed because ids taken straight from `rev-parse` still end in a line break, as the merge id
// further down does.
Sha sha(const std::string& hex) {
    return Sha::fromHexString(qs(hex).trimmed()).value();
}

// The status is always modified, even when the tested commit adds the file. A missing old path in
// a result therefore comes from git's diff and not from the status given here.
std::shared_ptr<const ChangedFile> changed(const QString& path,
                                           std::optional<QString> oldPath = std::nullopt) {
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, ChangedFile::Status::modified,
                                               ChangedFile::Status::none, false);
}

using GetRevisionFileChangesGitCommandTest = tarn::test::GitFixture;
namespace Command = GetRevisionFileChangesGitCommand;

TEST_F(GetRevisionFileChangesGitCommandTest, CommitRangeAndWorkingDirectory) {
    const std::string repository = init_repository();
    const std::string first = commit_file(repository, "f.txt", "a\nb\n", "first");
    const std::string second = commit_file(repository, "f.txt", "a\nc\n", "second");
    // Left uncommitted, so the working directory target has a line "d" that the second commit
    // lacks.
    write_file("repo/f.txt", "a\nc\nd\n");
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    JobMonitor monitor;

    // The first commit has no parent, yet asking for its changes must still give a parsed diff.
    const auto firstOnly = Command::execute(module, RevisionDiffTarget::Revision(sha(first)),
                                            changed("f.txt"), 3, false, false, monitor);
    ASSERT_TRUE(firstOnly.has_value()) << firstOnly.error().description().toStdString();
    const auto* root = dynamic_cast<const ParsedDiffContent*>(firstOnly->get());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->diff(), nullptr);

    // All three targets go through the same call by their common base type. The last flag asks for
    // the entire file, and the parsed content must report that back through entireFile().
    for (const auto& target : std::vector<std::shared_ptr<const RevisionDiffTarget>>{
             std::make_shared<RevisionDiffTarget::Revision>(sha(second)),
             std::make_shared<RevisionDiffTarget::Range>(sha(second), sha(first)),
             std::make_shared<RevisionDiffTarget::WorkingDirectory>(sha(second))}) {
        const auto content = Command::execute(module, *target, changed("f.txt"), 3, false, true, monitor);
        ASSERT_TRUE(content.has_value()) << content.error().description().toStdString();
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
        ASSERT_NE(parsed, nullptr);
        EXPECT_NE(parsed->diff(), nullptr);
        EXPECT_TRUE(parsed->entireFile());
    }

    // A range that names a commit the repository does not hold fails; it is not diffed with the empty tree
    // instead.
    const auto range = Command::execute(module, RevisionDiffTarget::Range(sha(first), Sha{1, 2, 3, 4, 5}),
                                        changed("f.txt"), 3, false, false, monitor);
    ASSERT_FALSE(range.has_value());
    EXPECT_TRUE(range.error().is(ResultError::Kind::gitUnknownError));

    // Comes last because every call in this test shares the monitor: once canceled, it makes even
    // a request that succeeded above end with the canceled error.
    monitor.cancel();
    const auto canceled = Command::execute(module, RevisionDiffTarget::Revision(sha(second)),
                                           changed("f.txt"), 3, false, false, monitor);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_TRUE(canceled.error().is(ResultError::Kind::canceled));
}

// A commit's own changes against its first parent, and a root commit's against nothing, are read without
// a failed git run on the way; only a commit that is not there is a logged failure.
TEST_F(GetRevisionFileChangesGitCommandTest, ACommitIsDiffedWithItsFirstParentOrNothingWithoutALoggedError) {
    const std::string repository = init_repository();
    const std::string root = commit_file(repository, "f.txt", "a\nb\n", "root");
    git(repository, {"checkout", "-q", "-b", "side"});
    const std::string sideCommit = commit_file(repository, "f.txt", "a\nb\nside\n", "side");
    // "-" goes back to the branch that was checked out before, so its name need not be known.
    git(repository, {"checkout", "-q", "-"});
    // Gives the main line a commit of its own in another file. The merge then differs from its
    // first parent in f.txt only by the line "side".
    commit_file(repository, "g.txt", "g\n", "main");
    git(repository, {"merge", "-q", "--no-ff", "-m", "merge", "side"});
    const std::string merge = git(repository, {"rev-parse", "HEAD"});
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();

    struct Case {
        const char* name;
        std::string commit;
        const char* path;
        // True when the diff should have no old path, because the file did not exist before the
        // commit.
        bool added;
        // Context lines count too, with their line ends but without diff markers. The side commit
        // adds only "side", yet "a" and "b" are expected before it.
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"root commit", root, "f.txt", true, {"a\n", "b\n"}},
        {"commit with a parent", sideCommit, "f.txt", false, {"a\n", "b\n", "side\n"}},
        {"merge against its first parent", merge, "f.txt", false, {"a\n", "b\n", "side\n"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Created anew in each round, so a captured warning belongs to the case named in the
        // trace.
        tarn::test::LogCapture log;
        JobMonitor monitor;
        const auto content = Command::execute(module, RevisionDiffTarget::Revision(sha(testCase.commit)),
                                              changed(testCase.path), 3, false, false, monitor);
        ASSERT_TRUE(content.has_value()) << content.error().description().toStdString();
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
        ASSERT_NE(parsed, nullptr);
        ASSERT_NE(parsed->diff(), nullptr);
        EXPECT_EQ(parsed->diff()->oldFilepath().has_value(), !testCase.added);
        EXPECT_EQ(parsed->diff()->lines(), testCase.lines);
        // Messages below warning level are allowed. A lookup of a missing parent that fails and is
        // then recovered from would show up here as a warning or error.
        for (const tarn::test::LogLine& line : log.lines())
            EXPECT_LT(line.level, spdlog::level::warn) << line.text;
    }

    // A separate capture for the one case where a logged failure is wanted, so that the checks
    // above stay strict.
    tarn::test::LogCapture log;
    JobMonitor monitor;
    const auto missing = Command::execute(module, RevisionDiffTarget::Revision(Sha{1, 2, 3, 4, 5}),
                                          changed("f.txt"), 3, false, false, monitor);
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(log.linesContaining("Can't get changes for 'f.txt'").empty());
}

TEST_F(GetRevisionFileChangesGitCommandTest, DiffArguments) {
    // The lists are compared whole, so order matters as well as content. The options override a
    // user's git settings that would change the output: quoted paths, the space on blank context
    // lines, external diff tools, colors and path prefixes must be the same everywhere for the
    // diff to be parsed.
    const QStringList common{"-c",
                             "core.quotepath=true",
                             "-c",
                             "diff.suppressBlankEmpty=false",
                             "--no-pager",
                             "diff",
                             "--no-ext-diff",
                             "--no-color",
                             "--src-prefix=tarnSrcPrefix/",
                             "--dst-prefix=tarnDstPrefix/",
                             "--full-index",
                             "--submodule=short",
                             "s",
                             "d"};
    // An old path brings in --find-renames and is itself listed after the new one. Without it, as
    // in the next check, both are left out. The "--" keeps a path from being read as an option or
    // a revision.
    const QStringList renamed{"--find-renames", "--unified=5", "--ignore-all-space", "--", "new", "old"};
    EXPECT_EQ(Command::diffArguments("s", "d", *changed("new", "old"), 5, true, false), common + renamed);
    // Asking for the entire file replaces the requested context of 5 with 100000. The same value
    // between hunks makes git join them, so a file within that length comes out as one piece.
    const QStringList entire{"--inter-hunk-context=100000", "--unified=100000", "--", "f"};
    EXPECT_EQ(Command::diffArguments("s", "d", *changed("f"), 5, false, true), common + entire);
}

TEST_F(GetRevisionFileChangesGitCommandTest, PointerFiles) {
    // 64 characters is the length of a SHA-256 written in hex.
    const QString id(64, 'a');
    const QString pointer = LfsPointerRules::versionLine() + "\noid sha256:" + id + "\nsize 12345\n";
    EXPECT_TRUE(Command::isLfsPointer(pointer));
    EXPECT_EQ(Command::parseLfsPointer(pointer), (LfsPointer{id, 12345}));
    // Parsing is looser than isLfsPointer: any first line will do, blank lines are skipped, the id
    // is what follows the colon, and a negative size is kept. A parsed result alone does not prove
    // that the text is a pointer.
    EXPECT_EQ(Command::parseLfsPointer("v\n\noid:x\nsize -3"), (LfsPointer{"x", -3}));
    // The size must be exactly one whole number; trailing letters, no digits or a second number
    // give no pointer at all.
    for (const char* size : {"size 12a", "size ", "size 1 2"})
        EXPECT_EQ(Command::parseLfsPointer(QString("v\noid:x\n") + size), std::nullopt) << size;
    // Filled up to exactly 1023 characters, the longest text still accepted; one more makes 1024
    // and is refused. Text after the size line does not matter by itself.
    const QString padded = pointer + QString(1023 - pointer.size(), 'x');
    EXPECT_TRUE(Command::isLfsPointer(padded));
    EXPECT_FALSE(Command::isLfsPointer(padded + "x"));
    // Keeps only the version line, which is not enough without an id and a size.
    EXPECT_FALSE(Command::isLfsPointer(pointer.left(pointer.indexOf("oid"))));
}

TEST_F(GetRevisionFileChangesGitCommandTest, BinaryVersions) {
    const std::string repository = init_repository();
    // The length is given explicitly because the content starts with a zero byte, where a plain C
    // string would end. That byte also makes git treat the file as binary.
    commit_file(repository, "b.bin", std::string("\0\1", 2), "first");
    commit_file(repository, "b.bin", std::string("\0\2", 2), "second");
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    // With no second revision given, the old side is the parent of the named one: src holds the
    // first commit's bytes and dst those of HEAD.
    const auto content = Command::executeBinary(*module, changed("b.bin"), "HEAD", std::nullopt).value();
    const auto* binary = dynamic_cast<const BinaryDiffContent*>(content.get());
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->src(), std::optional<QByteArray>(QByteArray("\0\1", 2)));
    EXPECT_EQ(binary->dst(), std::optional<QByteArray>(QByteArray("\0\2", 2)));
    // HEAD~1 is the root commit, so there is no earlier version. The old side is then absent,
    // which is not the same as an empty file.
    const auto added = Command::executeBinary(*module, changed("b.bin"), "HEAD~1", std::nullopt).value();
    EXPECT_EQ(dynamic_cast<const BinaryDiffContent*>(added.get())->src(), std::nullopt);
}

} // namespace
