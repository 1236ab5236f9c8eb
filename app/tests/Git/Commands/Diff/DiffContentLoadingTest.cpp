/*
 * Checks how a file's diff is turned into the content shown for it: LFS pointer pairs, binary
 * bytes or sizes, submodule commits, and the tests that decide which of these applies. The plain
 * tests feed text or a Diff made by hand straight into the rules. The fixture tests change a real
 * repository, read the change through diffOf as the local-changes view would, and pass the
 * resulting Diff, the module and a shared monitor to the loaders. The order of the git steps
 * matters there, because each expectation depends on what HEAD, the index and the working tree
 * hold at that moment.
 */
#include <filesystem>
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "OperationTestSupport.h"

namespace {

using namespace DiffContentLoading;
using Status = ChangedFile::Status;
using tarn::test::parsedDiff;
using tarn::test::qs;

// The added newline makes this a complete line, so tests can put "+" before it in a patch body or
// let the oid line follow directly.
const std::string versionLine = LfsPointerRules::versionLine().toStdString() + "\n";

// Builds a three-line pointer file whose id is one character repeated to the 64 digits of a
// SHA-256. pointer('a', 10) gives "oid sha256:aaa…" and "size 10", so a test can state the
// expected id as QString(64, 'a').
std::string pointer(char digit, int size) {
    return versionLine + "oid sha256:" + std::string(64, digit) + "\nsize " + std::to_string(size) + "\n";
}

// A diff of name made by hand with the given lines and object ids.
Diff madeDiff(const QString& name, QStringList lines, Diff::FileType type, bool minified = false,
              std::optional<QString> src = std::optional<QString>(),
              std::optional<QString> dst = std::optional<QString>()) {
    // One path serves as both the old and the new name, so the result does not look like a rename.
    // Modes stay absent, and ids do too unless the caller passes them.
    const std::optional<QString> path(name);
    return Diff(path, path, std::optional<FileMode>(), std::optional<FileMode>(), std::move(src),
                std::move(dst), std::move(lines), {}, std::optional<int64_t>(), type, minified);
}

// Holds the tests that need a repository. Its name differs from the DiffContentLoadingTests suite
// because GoogleTest does not let TEST and TEST_F share a suite name.
class DiffContentLoadingTest : public tarn::test::IndexOperationTest {
protected:
    // The parsed diff of changedFile as the local-changes reader gives it.
    std::shared_ptr<const Diff> diffOf(const std::shared_ptr<const ChangedFile>& changedFile) {
        // Failures are recorded with EXPECT because ASSERT cannot be used in a function that
        // returns a value. The function then goes on and returns null, so a caller has to check
        // the pointer before using it.
        const auto content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
            module(), changedFile, nullptr, 3, false, false, true, false);
        EXPECT_TRUE(content.has_value()) << (content ? "" : content.error().description().toStdString());
        const auto* parsed = content ? dynamic_cast<const ParsedDiffContent*>(content->get()) : nullptr;
        EXPECT_NE(parsed, nullptr);
        return parsed ? parsed->diff() : nullptr;
    }

    // Leaves HEAD, the index and the working tree with the same text, so a later write to the file
    // shows up as an unstaged change.
    void commitFile(const std::string& name, const std::string& text) {
        write_file(inRepository(name), text);
        git(repository(), {"add", name});
        git(repository(), {"commit", "-q", "-m", "add " + name});
    }

    // GoogleTest builds a new fixture for each test, so a cancellation in one test does not reach
    // the next. Within a test it affects the loads that follow it.
    JobMonitor monitor;
};

TEST(DiffContentLoadingTests, PointerTextTakesOneToSixLinesFromTheVersionLine) {
    const std::string head =
        "diff --git tarnSrcPrefix/p tarnDstPrefix/p\nnew file mode 100644\nindex "
        "0000000000000000000000000000000000000000..1111111111111111111111111111111111111111\n"
        "--- /dev/null\n+++ tarnDstPrefix/p\n";
    // The version line counts as the first line, so count 1 is that line alone and count 6 adds
    // five fillers. Seven lines is the first length to be refused. The hunk header carries the
    // same count so that the patch stays well formed.
    for (int count = 1; count <= 7; ++count) {
        std::string body = "+" + versionLine;
        for (int line = 1; line < count; ++line)
            body += "+line\n";
        const auto diff = parsedDiff(head + "@@ -0,0 +1," + std::to_string(count) + " @@\n" + body);
        ASSERT_TRUE(diff);
        EXPECT_EQ(isLfsPointerText(*diff), count <= 6) << count;
    }
    // One line is an allowed length, so the refusal here comes from the text not being the version
    // line.
    const auto other = parsedDiff(head + "@@ -0,0 +1,1 @@\n+version 2\n");
    EXPECT_FALSE(isLfsPointerText(*other));
    // The suffix test is case-sensitive, a diff has to be present, and a pointer's text is not
    // taken for an image even under an .svg name.
    const ChangedFile svg(std::nullopt, "logo.svg", Status::added, Status::none, false);
    const ChangedFile upper(std::nullopt, "logo.SVG", Status::added, Status::none, false);
    EXPECT_TRUE(isSvgImage(svg, other.get()));
    EXPECT_FALSE(isSvgImage(upper, other.get()));
    EXPECT_FALSE(isSvgImage(svg, nullptr));
    EXPECT_FALSE(isSvgImage(svg, parsedDiff(head + "@@ -0,0 +1,1 @@\n+" + versionLine).get()));
}

TEST(DiffContentLoadingTests, LargeDiffCountsCharactersNotUnits) {
    struct Case {
        QString line;
        int repeat;
        bool large;
    };
    // "e" with a combining accent is two units but one character.
    const QString accented = QStringLiteral("e\u0301");
    // The limit itself is still allowed and one more is large. With the accented line,
    // largeDiffLimit repeats hold twice that many UTF-16 units, so counting with QString::size()
    // would wrongly call the third case large.
    const Case cases[] = {
        {QStringLiteral("a"), int(largeDiffLimit), false},
        {QStringLiteral("a"), int(largeDiffLimit) + 1, true},
        {accented, int(largeDiffLimit), false},
        {accented, int(largeDiffLimit) + 1, true},
    };
    for (const Case& c : cases) {
        const Diff diff = madeDiff("a", {c.line.repeated(c.repeat)}, Diff::FileType::text);
        EXPECT_EQ(isLargeDiff(diff), c.large) << c.repeat;
    }
    // A single character is far below the limit, so the minified flag alone decides this result.
    const Diff minified = madeDiff("a", {QStringLiteral("x")}, Diff::FileType::text, true);
    EXPECT_TRUE(isLargeDiff(minified));
}

TEST(DiffContentLoadingTests, PointerLines) {
    struct Case {
        const char* oid;
        const char* size;
        std::optional<LfsPointer> expected;
    };
    // The key words are not checked, so "x" and "s" pass, and a signed size is accepted. The id
    // line needs exactly one colon and the size line one number after its space. The last size has
    // twenty digits and does not fit in 64 bits, which gives no pointer rather than a wrapped
    // value.
    const Case cases[] = {
        {"oid sha256:abc\n", "size 12\n", LfsPointer{"abc", 12}},
        {"x:y", "s -3", LfsPointer{"y", -3}},
        {"x:y", "s +3", LfsPointer{"y", 3}},
        {"oid sha256:a:b", "size 1", std::nullopt},
        {"oid", "size 1", std::nullopt},
        {"oid:a", "size 1 2", std::nullopt},
        {"oid:a", "size \n", std::nullopt},
        {"oid:a", "size 12a", std::nullopt},
        {"oid:a", "size 99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseLfsPointer(c.oid, c.size), c.expected) << c.oid << " / " << c.size;
}

TEST_F(DiffContentLoadingTest, PointersOfEveryShapeOfPointerChange) {
    using Pair = LfsPointerPair;
    // Describes a change that is in the index while the working tree adds nothing to it.
    const auto staged = [](const char* name, Status index) { return file(name, index, Status::none); };
    // A new pointer file.
    write_file(inRepository("p"), pointer('a', 10));
    git(repository(), {"add", "p"});
    auto diff = diffOf(staged("p", Status::added));
    ASSERT_TRUE(diff);
    EXPECT_EQ(asLfsContent(*diff), (Pair{std::nullopt, LfsPointer{QString(64, 'a'), 10}}));
    git(repository(), {"commit", "-q", "-m", "p"});
    // Only the id changes.
    write_file(inRepository("p"), pointer('b', 10));
    git(repository(), {"add", "p"});
    diff = diffOf(staged("p", Status::modified));
    // The size line is unchanged context here, yet both pointers must carry 10: a shared line
    // counts for the old and the new side.
    EXPECT_EQ(asLfsContent(*diff),
              (Pair{LfsPointer{QString(64, 'a'), 10}, LfsPointer{QString(64, 'b'), 10}}));
    // The id and the size change.
    write_file(inRepository("p"), pointer('c', 20));
    git(repository(), {"add", "p"});
    // The 'b' version was staged but not committed, so the old side is still 'a' from HEAD.
    diff = diffOf(staged("p", Status::modified));
    EXPECT_EQ(asLfsContent(*diff),
              (Pair{LfsPointer{QString(64, 'a'), 10}, LfsPointer{QString(64, 'c'), 20}}));
    // A deleted pointer file.
    git(repository(), {"rm", "-q", "--cached", "p"});
    // With --cached the file stays on disk, but the staged comparison is between HEAD and the
    // index, so the new side is absent.
    diff = diffOf(staged("p", Status::deleted));
    EXPECT_EQ(asLfsContent(*diff), (Pair{LfsPointer{QString(64, 'a'), 10}, std::nullopt}));
    // Only the version line changes: no shape that this knows.
    const auto other = parsedDiff("diff --git tarnSrcPrefix/p tarnDstPrefix/p\n--- tarnSrcPrefix/p\n+++ "
                                  "tarnDstPrefix/p\n@@ -1,3 +1,3 @@\n-v1\n+v2\n oid:x\n size 1\n");
    EXPECT_EQ(asLfsContent(*other), std::nullopt);
}

TEST_F(DiffContentLoadingTest, BinaryDiffsLoadBytesAndSizesFromTheRightSide) {
    // The explicit lengths keep the bytes after the embedded NUL, where a plain C string would end
    // after "old". That NUL also makes git treat the file as binary. The lengths 9 and 10 return
    // below as the expected sizes.
    const std::string before("old\0bytes", 9);
    const std::string after("new\0bytes!", 10);
    commitFile("b.bin", before);
    write_file(inRepository("b.bin"), after);
    const auto unstaged = file("b.bin", Status::none, Status::modified);
    const auto diff = diffOf(unstaged);
    ASSERT_TRUE(diff);
    ASSERT_EQ(diff->type(), Diff::FileType::binary);

    // For an unstaged change the old bytes come from the stored blob and the new ones from the
    // file on disk.
    const auto bytes = loadBinaryDiffContent(*diff, *module(), unstaged, monitor);
    ASSERT_TRUE(bytes) << bytes.error().description().toStdString();
    const auto* binary = dynamic_cast<const BinaryDiffContent*>(bytes->get());
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->src(), QByteArray(before.data(), qsizetype(before.size())));
    EXPECT_EQ(binary->dst(), QByteArray(after.data(), qsizetype(after.size())));

    const auto sizes = loadUnknownBinaryDiffContent(*diff, *module(), unstaged, monitor);
    ASSERT_TRUE(sizes);
    const auto* unknown = dynamic_cast<const UnknownBinaryDiffContent*>(sizes->get());
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->srcSize(), 9);
    EXPECT_EQ(unknown->dstSize(), 10);

    // Staged, the new side is the stored blob, not what the working tree now holds.
    git(repository(), {"add", "b.bin"});
    // Makes the disk differ from the index, so a loader that read the working tree would return
    // "later" and fail the check.
    write_file(inRepository("b.bin"), "later");
    const auto staged = file("b.bin", Status::modified, Status::none);
    const auto stagedDiff = diffOf(staged);
    const auto stagedBytes = loadBinaryDiffContent(*stagedDiff, *module(), staged, monitor);
    ASSERT_TRUE(stagedBytes);
    EXPECT_EQ(dynamic_cast<const BinaryDiffContent*>(stagedBytes->get())->dst(),
              QByteArray(after.data(), qsizetype(after.size())));

    // A working-tree file that is gone leaves the new side absent.
    std::filesystem::remove(path(inRepository("b.bin")));
    // This uses the earlier unstaged diff again. Its old blob is still in the repository, so the
    // load succeeds with one side missing instead of failing.
    const auto gone = loadBinaryDiffContent(*diff, *module(), unstaged, monitor);
    ASSERT_TRUE(gone);
    EXPECT_EQ(dynamic_cast<const BinaryDiffContent*>(gone->get())->dst(), std::nullopt);

    // Without ids the diff cannot be read, and a canceled load gives nothing.
    const Diff noIds(QStringLiteral("b.bin"), QStringLiteral("b.bin"), std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, {}, {}, std::nullopt, Diff::FileType::binary, false);
    const auto failed = loadBinaryDiffContent(noIds, *module(), unstaged, monitor);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::parseError);
    // This has to come last, as the loads above share the monitor and would be canceled too.
    monitor.cancel();
    for (const auto& result : {loadBinaryDiffContent(*diff, *module(), unstaged, monitor),
                               loadUnknownBinaryDiffContent(*diff, *module(), unstaged, monitor)}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), ResultError::Kind::canceled);
    }
}

TEST_F(DiffContentLoadingTest, BytesOverTheDisplayLimitAreNotRead) {
    commitFile("big.bin", std::string("\0", 1));
    // A sparse file: over the limit in size without taking the room.
    QFile big(qpath(inRepository("big.bin")));
    // One byte over is the smallest size that must be refused.
    ASSERT_TRUE(big.resize(displayedBlobSizeLimit + 1));
    const auto unstaged = file("big.bin", Status::none, Status::modified);
    // Made by hand, so git need not compare the huge file. The old id is that of the real
    // committed blob, trimmed because rev-parse ends its output with a newline.
    const Diff diff = madeDiff("big.bin", {}, Diff::FileType::binary, false,
                               qs(git(repository(), {"rev-parse", "HEAD:big.bin"})).trimmed(),
                               QString(40, QLatin1Char('0')));
    const auto result = loadBinaryDiffContent(diff, *module(), unstaged, monitor);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), ResultError::Kind::changesAreTooLarge);
    // Its size alone can still be shown.
    const auto sizes = loadUnknownBinaryDiffContent(diff, *module(), unstaged, monitor);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(dynamic_cast<const UnknownBinaryDiffContent*>(sizes->get())->dstSize(),
              displayedBlobSizeLimit + 1);
}

TEST_F(DiffContentLoadingTest, SubmoduleChangeBecomesItsCommitsAndDirtyPaths) {
    const std::string sub = init_repository("sub");
    git(sub, {"config", "user.name", "A"});
    git(sub, {"config", "user.email", "a@example.com"});
    write_file("sub/f", "1\n");
    git(sub, {"add", "f"});
    git(sub, {"commit", "-q", "-m", "one"});
    // Git refuses to clone a submodule over the file protocol by default, so it is allowed for
    // this one command.
    git(repository(), {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path(sub), "s"});
    git(repository(), {"commit", "-q", "-m", "sub"});
    // The parent has recorded commit "one". Committing "two" inside the submodule moves its HEAD
    // past that, and the edit to "3" then leaves a dirty file, so the change has both new commits
    // and a dirty path.
    write_file(inRepository("s/f"), "2\n");
    git(inRepository("s"), {"commit", "-q", "-am", "two"});
    write_file(inRepository("s/f"), "3\n");
    const auto changed =
        std::make_shared<const ChangedFile>(std::nullopt, "s", Status::none, Status::modified, true);
    const auto diff = diffOf(changed);
    ASSERT_TRUE(diff);
    // The output keeps its final newline, which is why the comparisons below add "\n" to the hex
    // strings.
    const auto newId = git(inRepository("s"), {"rev-parse", "HEAD"});
    const auto oldId = git(inRepository("s"), {"rev-parse", "HEAD~"});

    const auto content = loadSubmoduleDiffContent(*diff, *module(), changed, monitor);
    ASSERT_TRUE(content) << content.error().description().toStdString();
    const auto* submodule = dynamic_cast<const SubmoduleDiffContent*>(content->get());
    ASSERT_NE(submodule, nullptr);
    EXPECT_EQ(submodule->srcSha()->hexString() + "\n", qs(oldId));
    EXPECT_EQ(submodule->dstSha()->hexString() + "\n", qs(newId));
    // The path is relative to the submodule, so it is "f" and not "s/f".
    EXPECT_EQ(submodule->changedFilePaths(), QStringList{"f"});
}

TEST(DiffContentLoadingTests, SubmoduleLines) {
    const QString id(40, QLatin1Char('a'));
    struct Case {
        QString line;
        bool ok;
    };
    // The prefix must match and 40 hex digits must follow. A "-dirty" ending is accepted and left
    // out of the id, while 39 digits or the letter g give a parse error.
    const Case cases[] = {
        {"Subproject commit " + id + "\n", true},
        {"Subproject commit " + id + "-dirty\n", true},
        {"Subproject commit " + id.left(39), false},
        {"Subproject commit " + QString(40, QLatin1Char('g')), false},
        {"Submodule commit " + id, false},
    };
    for (const Case& c : cases) {
        const Diff diff = madeDiff("s", {c.line}, Diff::FileType::submodule);
        const auto sha = parseSubmoduleSha(diff, IndexRange{0, 1});
        ASSERT_EQ(sha.has_value(), c.ok) << c.line.toStdString();
        if (c.ok)
            EXPECT_EQ((*sha)->hexString(), id);
        else
            EXPECT_EQ(sha.error().kind(), ResultError::Kind::parseError);
        // A range without lines means that side has no commit. That is a success with no value,
        // even when the diff's line is malformed.
        const auto none = parseSubmoduleSha(diff, IndexRange{0, 0});
        ASSERT_TRUE(none);
        EXPECT_EQ(*none, std::nullopt);
    }
}

} // namespace
