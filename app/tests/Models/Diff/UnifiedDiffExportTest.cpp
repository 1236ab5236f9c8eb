/*
 * Parses git-style diff text, exports it again, and compares the result with expected patch text
 * in two forms: bytes from unifiedDiffData, which end with an application trailer, and the QString
 * from unifiedDiffString, which has none. The header, hunk and error tests work on small diffs
 * built in memory. The last test runs git itself: it exports the diffs between two commits and
 * applies them one after another to the older commit, so the order of checkout, apply and tree
 * comparison matters there.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DiffModelSupport.h"
#include "GitFixture.h"
#include "Models/Diff/UnifiedDiffExport.h"
#include "Platform/BundleResources.h"

namespace {

using namespace tarn::test;

// The input carries the prefixes tarnSrcPrefix/ and tarnDstPrefix/; the expected output has a/ and
// b/ in their place.
const std::string kHead = "diff --git tarnSrcPrefix/a.txt tarnDstPrefix/a.txt\n";
const std::string kSrc = "1111111111111111111111111111111111111111";
const std::string kDst = "2222222222222222222222222222222222222222";
// Ends without a mode or line break, so that a case can append either " 100644\n" or just "\n".
const std::string kIndex = "index " + kSrc + ".." + kDst;

// A missing result is reported by the non-fatal EXPECT and turned into an empty string, so the
// caller's comparison fails too instead of reading an empty optional.
std::string data(const Diff& diff) {
    const std::optional<QByteArray> bytes = unifiedDiffData(diff);
    EXPECT_TRUE(bytes);
    return bytes ? bytes->toStdString() : std::string();
}

// Reads the application info at run time, so the expectations hold whatever it says. Nothing is
// added after it, not even a line feed.
std::string trailer() {
    return "--\n" + bundleApplicationInfo().toStdString();
}

TEST(UnifiedDiffExportTest, Headers) {
    // `header` is the input that follows kHead, `data` the expected bytes without the trailer,
    // `string` the expected text form.
    struct Case {
        std::string header;
        std::string data;
        std::string string;
    };
    // No case has these two lines in its input, so the export has to make them from the paths.
    const std::string files = "--- a/a.txt\n+++ b/a.txt\n";
    // The string form leaves out mode and index lines for changed and deleted files but keeps both
    // for a new file, so each case spells out two expectations.
    const std::vector<Case> cases{
        // Both modes known: mode lines even when they are equal, and an index line without a mode.
        {kIndex + " 100644\n",
         "diff --git a/a.txt b/a.txt\nold mode 100644\nnew mode 100644\n" + kIndex + "\n" + files,
         "diff --git a/a.txt b/a.txt\n" + files},
        {"old mode 100644\nnew mode 100755\n" + kIndex + "\n",
         "diff --git a/a.txt b/a.txt\nold mode 100644\nnew mode 100755\n" + kIndex + "\n" + files,
         "diff --git a/a.txt b/a.txt\n" + files},
        // A new file keeps its own mode.
        {"new file mode 100644\n" + kIndex + "\n",
         "diff --git a/a.txt b/a.txt\nnew file mode 100644\n" + kIndex +
             " 100644\n--- /dev/null\n+++ b/a.txt\n",
         "diff --git a/a.txt b/a.txt\nnew file mode 100644\n" + kIndex +
             " 100644\n--- /dev/null\n+++ b/a.txt\n"},
        {"new file mode 100755\n" + kIndex + "\n",
         "diff --git a/a.txt b/a.txt\nnew file mode 100755\n" + kIndex +
             " 100755\n--- /dev/null\n+++ b/a.txt\n",
         "diff --git a/a.txt b/a.txt\nnew file mode 100755\n" + kIndex +
             " 100755\n--- /dev/null\n+++ b/a.txt\n"},
        {"deleted file mode 100755\n" + kIndex + "\n",
         "diff --git a/a.txt b/a.txt\ndeleted file mode 100755\n" + kIndex +
             " 100755\n--- a/a.txt\n+++ /dev/null\n",
         "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ /dev/null\n"},
        // Without object ids there is no index line; the mode lines stay.
        {"old mode 100644\nnew mode 100755\n",
         "diff --git a/a.txt b/a.txt\nold mode 100644\nnew mode 100755\n" + files,
         "diff --git a/a.txt b/a.txt\n" + files},
    };
    for (const Case& testCase : cases) {
        const auto diff = parsedDiff(kHead + testCase.header);
        EXPECT_EQ(data(*diff), testCase.data + trailer()) << testCase.header;
        EXPECT_EQ(unifiedDiffString(*diff).toStdString(), testCase.string) << testCase.header;
    }

    // The similarity and rename lines do not come back: the string form shows a rename only
    // through its two different paths. The space and the non-ASCII letter stay as they are,
    // without quotes.
    const auto renamed =
        parsedDiff("diff --git tarnSrcPrefix/old name.txt tarnDstPrefix/n\xc3\xa9w.txt\n"
                   "similarity index 90%\nrename from old name.txt\nrename to n\xc3\xa9w.txt\n");
    EXPECT_EQ(unifiedDiffString(*renamed).toStdString(),
              "diff --git a/old name.txt b/n\xc3\xa9w.txt\n--- a/old name.txt\n+++ b/n\xc3\xa9w.txt\n");
}

TEST(UnifiedDiffExportTest, Hunks) {
    // Covers an omitted length ("-3" comes out as "-3,1"), text after the second "@@", which is
    // dropped, and a missing line break on both sides. The lengths come from the hunk header and
    // are not counted: the first hunk has one body line, yet "+3,2" stays.
    const auto diff =
        parsedDiff(kHead + kIndex + " 100644\n--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n" +
                   "@@ -3 +3,2 @@ context text\n a\n@@ -10,2 +11,2 @@\n c\n-x\n\\ No newline at end of file\n"
                   "+y\n\\ No newline at end of file\n");
    const std::string hunks =
        "@@ -3,1 +3,2 @@\n a\n@@ -10,2 +11,2 @@\n c\n-x\n\\ No newline at end of file\n+y\n"
        "\\ No newline at end of file\n";
    EXPECT_EQ(unifiedDiffString(*diff).toStdString(),
              "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n" + hunks);
    const std::string bytes = data(*diff);
    EXPECT_TRUE(bytes.ends_with(hunks + trailer())) << bytes;
    EXPECT_FALSE(bytes.ends_with("\n"));
}

TEST(UnifiedDiffExportTest, TextThatIsNotUnicodeGivesNoBytes) {
    // 0xd800 is half of a surrogate pair, which has no UTF-8 form. The byte export must therefore
    // return nothing, while the QString export can still carry the character.
    const QString broken = QString("a") + QChar(0xd800) + "\n";
    const auto diff = handMadeDiff(
        {broken}, {Chunk(1, 1, 1, 1, std::nullopt, {SubChunk({0, 1}, {1, 1}, {1, 1}, {1, 1}, {})})});
    EXPECT_FALSE(unifiedDiffData(*diff));
    EXPECT_TRUE(unifiedDiffString(*diff).contains(broken));
}

TEST(UnifiedDiffExportTest, ADiffWithoutPathsIsLogged) {
    const std::optional<QString> noPath;
    const std::optional<FileMode> noMode;
    // With neither path set, the diff reads as a new and a deleted file at once, so both mode
    // lines appear, with 100644 standing in for the unknown modes.
    const auto diff = std::make_shared<const Diff>(noPath, noPath, noMode, noMode, noPath, noPath,
                                                   QStringList(), std::vector<Chunk>(),
                                                   std::optional<int64_t>(), Diff::FileType::text, false);
    // Has to exist before the export runs, or the logged error would not be captured.
    LogCapture log;
    EXPECT_EQ(unifiedDiffString(*diff).toStdString(),
              "new file mode 100644\ndeleted file mode 100644\n--- /dev/null\n+++ /dev/null\n");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "OldFileName and NewFileName in Diff are not defined.");
    EXPECT_EQ(log.lines().back().level, spdlog::level::err);
}

class UnifiedDiffExportGitTest : public GitFixture {};

TEST_F(UnifiedDiffExportGitTest, GitAppliesWhatWasRead) {
    const std::string repository = init_repository();
    // Sets the mode on each write, so a rewrite without the flag goes back to 0644 and the umask
    // plays no part.
    const auto put = [&](const std::string& name, const std::string& content, bool executable = false) {
        write_file("repo/" + name, content);
        std::filesystem::permissions(path("repo/" + name), executable ? std::filesystem::perms(0755)
                                                                      : std::filesystem::perms(0644));
    };
    const auto lines = [](int count, const std::string& end = "\n") {
        std::string text;
        for (int line = 1; line <= count; ++line)
            text += "line " + std::to_string(line) + end;
        return text;
    };
    put("old name.txt", lines(10));
    put("mode.sh", "echo\n");
    put("mode-and-text.sh", lines(3));
    put("crlf.txt", lines(5, "\r\n"));
    put("no-newline.txt", lines(4) + "last");
    put("emptied.txt", lines(2));
    put("gone.txt", lines(3));
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \x9f escape.
    put("\xc3\xa4\xc3\xb6.txt", "gr\xc3\xb6\xc3\x9f"
                                "e\n");
    // The bytes 0xff and 0xfe never occur in UTF-8, so this name must survive decoding and export
    // unchanged for git to find the file.
    put("bad\xff\xfename.txt", lines(3));
    git(repository, {"add", "-A"});
    git(repository, {"commit", "-q", "-m", "A"});
    git(repository, {"tag", "A"});
    std::filesystem::remove(path("repo/old name.txt"));
    put("new name.txt", lines(9) + "changed\n");
    put("mode.sh", "echo\n", true);
    put("mode-and-text.sh", lines(2) + "changed\n", true);
    put("crlf.txt", lines(2, "\r\n") + "changed\r\nline 4\r\nline 5\r\n");
    put("no-newline.txt", lines(4) + "last!");
    put("emptied.txt", "");
    std::filesystem::remove(path("repo/gone.txt"));
    put("bad\xff\xfename.txt", lines(2) + "changed\n");
    put("\xc3\xa4\xc3\xb6.txt", "gr\xc3\xb6\xc3\x9f"
                                "er\n");
    put("empty.txt", "");
    put("new.sh", "true\n", true);
    git(repository, {"add", "-A"});
    git(repository, {"commit", "-q", "-m", "B"});
    git(repository, {"tag", "B"});

    std::vector<std::string> arguments = gitDiffArguments();
    arguments.push_back("A");
    // HEAD is still commit B here; the checkout of A comes only after the diff has been read.
    arguments.push_back("HEAD");
    const auto patch = parsedPatch(decoded(git(repository, arguments)));
    // Eleven holds only if the renamed file comes as one diff; as a deletion plus an addition it
    // would make twelve.
    ASSERT_EQ(patch->diffs().size(), 11u);
    git(repository, {"checkout", "-q", "A"});
    // One by one, each diff applies to the first commit; together they make the second one's tree.
    for (const std::shared_ptr<const Diff>& diff : patch->diffs()) {
        const std::optional<QByteArray> bytes = unifiedDiffData(*diff);
        ASSERT_TRUE(bytes);
        write_file("whole.patch", bytes->toStdString());
        // --check only reports, so a failure can be shown together with the patch before anything
        // is changed.
        const ProcessOutput check =
            git_result(repository, {"apply", "--check", "--index", path("whole.patch")});
        EXPECT_EQ(check.exit_code, 0) << check.err << bytes->toStdString();
        // --index updates the index along with the work tree, which the final write-tree depends
        // on.
        const ProcessOutput applied = git_result(repository, {"apply", "--index", path("whole.patch")});
        EXPECT_EQ(applied.exit_code, 0) << applied.err;
    }
    // write-tree builds a tree from the index. Equal ids mean that names, modes and contents all
    // match commit B.
    EXPECT_EQ(git(repository, {"write-tree"}), git(repository, {"rev-parse", "B^{tree}"}));
}

} // namespace
