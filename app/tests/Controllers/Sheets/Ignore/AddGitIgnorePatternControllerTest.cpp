// The add-pattern sheet on a tab over a clone: its preview equals what git itself lists for the typed
// patterns, and after Submit a caught tracked file leaves the index, stays on disk and is ignored.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <QScopeGuard>

#include <gtest/gtest.h>

#include "Commands/IgnoreCommands.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Jobs/JobQueue.h"
#include "RemoteSheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

namespace fs = std::filesystem;

// Sorting takes the listing order out of the comparison, and skipping empty parts drops the piece
// after a final newline, so "a\nb\n" and "b\na" compare equal.
QStringList sortedLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

TEST(IgnorePatternTextTest, LabelsEscapesAndLines) {
    // Only a count of 1 takes the singular wording; 0 is worded like 2 and 12.
    const struct {
        qsizetype count;
        const char* label;
    } labels[] = {{0, "0 files match"}, {1, "1 file matches"}, {2, "2 files match"}, {12, "12 files match"}};
    for (const auto& item : labels)
        EXPECT_EQ(IgnorePatternText::matchesLabel(item.count), item.label);
    // Each '#' is escaped, inside a line as well as at its start. Git reads a line that starts
    // with a bare '#' as a comment, so "#build" left as typed would ignore nothing.
    const struct {
        const char* text;
        const char* escaped;
    } escapes[] = {
        {"#build", "\\#build"}, {"a#b#c", "a\\#b\\#c"}, {"*.log\n#x", "*.log\n\\#x"}, {"none", "none"}};
    for (const auto& item : escapes)
        EXPECT_EQ(IgnorePatternText::escaped(item.text), item.escaped) << item.text;
    // The empty line is dropped but the leading space of " b" stays, because git treats it as part
    // of the pattern.
    EXPECT_EQ(IgnorePatternText::patterns("a\n\n b\n"), QStringList({"a", " b"}));
}

class AddGitIgnorePatternControllerTest : public tarn::test::RemoteSheetTest {
protected:
    // Git's own answer, used as the reference for the preview: -c and -o take tracked and
    // untracked files, and -i keeps those the pattern excludes.
    QString gitListing(const std::string& pattern) {
        return QString::fromStdString(git("local", {"ls-files", "-co", "-i", "--exclude=" + pattern}));
    }
    std::string fileText(const std::string& file) {
        std::ifstream in(path(file), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(AddGitIgnorePatternControllerTest, PreviewEqualsGitAndSubmitUntracksAndAppends) {
    commit_file("local", "tracked.log", "t\n", "Add a log");
    // With no newline after "keep", a plain append would run the rules together as "keep*.log".
    commit_file("local", ".gitignore", "keep", "Ignore file without a final newline");
    write_file("local/sub/untracked.log", "u\n");
    write_file("local/notes.txt", "n\n");
    openLocal();

    const auto sheet = IgnoreCommands::showAddGitIgnorePatternSheet(*controller_, tab_.get(), "*.log");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->patternTextView->toPlainText(), "*.log");
    // Both tracked.log and sub/untracked.log match, which gives the count of 2 below.
    EXPECT_EQ(sortedLines(sheet->previewTextView->toPlainText()), sortedLines(gitListing("*.log")));
    EXPECT_EQ(sheet->matchesLabel->text(), "2 files match");
    EXPECT_FALSE(sheet->isPreviewPending());

    // Typing waits for a pause before the preview is read again.
    sheet->patternTextView->setPlainText("notes.txt");
    EXPECT_TRUE(sheet->isPreviewPending());
    // The old count stays on show while the new pattern is pending.
    EXPECT_EQ(sheet->matchesLabel->text(), "2 files match");
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !sheet->isPreviewPending();
    }));
    EXPECT_EQ(sheet->matchesLabel->text(), "1 file matches");
    EXPECT_EQ(sheet->previewTextView->toPlainText(), "notes.txt");

    // Blank text holds no pattern and cannot be submitted. A pattern that matches no file can be,
    // since a rule may be meant for files yet to come.
    const struct {
        const char* text;
        bool enabled;
    } inputs[] = {{"  \n\t\n", false}, {"", false}, {"nothing-here", true}};
    for (const auto& input : inputs) {
        sheet->patternTextView->setPlainText(input.text);
        EXPECT_EQ(sheet->submitButton().isEnabled(), input.enabled) << input.text;
    }
    // Reads the preview at once instead of waiting for the typing pause.
    sheet->updatePreview();
    EXPECT_EQ(sheet->matchesLabel->text(), "0 files match");

    sheet->patternTextView->setPlainText("*.log\n#x");
    sheet->submitButton().click();
    // The patterns are locked from the click on, so they cannot change while they are being
    // applied.
    EXPECT_FALSE(sheet->patternTextView->isEnabled());
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !tab_->sheetPresenter().hasSheets();
    }));
    waitForJobs();
    EXPECT_TRUE(sheet->result.isSuccess());
    // "keep" first gets its missing newline, then each pattern gets a line of its own, with "#x"
    // written escaped.
    EXPECT_EQ(fileText("local/.gitignore"), "keep\n*.log\n\\#x\n");
    EXPECT_EQ(git("local", {"ls-files", "tracked.log"}), "");
    EXPECT_TRUE(fs::exists(path("local/tracked.log")));
    // By default check-ignore does not report tracked files, so this output needs both the new
    // rule and the removal from the index.
    EXPECT_EQ(git("local", {"check-ignore", "tracked.log"}), "tracked.log\n");
    // The removal is staged but not committed, and the edit of .gitignore is not staged, or it
    // would be listed here too.
    EXPECT_EQ(git("local", {"diff", "--cached", "--name-status"}), "D\ttracked.log\n");
}

// The new file is one of the working tree's, made with the mode git gives the files it makes there (0666
// less the umask), not the application's owner-only mode.
TEST_F(AddGitIgnorePatternControllerTest, AMissingIgnoreFileIsCreated) {
    // The umask belongs to the whole process. Fixing it at 022 makes the expected mode 0666 less
    // 022, that is 0644, whatever the environment sets.
    const mode_t previousUmask = ::umask(022);
    // Restores the umask on every way out, including the early return of a failed ASSERT.
    const auto restoreUmask = qScopeGuard([&] { ::umask(previousUmask); });
    write_file("local/build/out.o", "o\n");
    openLocal();
    const auto sheet = IgnoreCommands::showAddGitIgnorePatternSheet(*controller_, tab_.get(), "build/");
    ASSERT_TRUE(sheet);
    // The pattern names a directory, but the count is of files: build/out.o is the one match.
    EXPECT_EQ(sheet->matchesLabel->text(), "1 file matches");
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !tab_->sheetPresenter().hasSheets();
    }));
    waitForJobs();
    EXPECT_TRUE(sheet->result.isSuccess());
    // A new file starts directly with the pattern, with no blank line before it.
    EXPECT_EQ(fileText("local/.gitignore"), "build/\n");
    EXPECT_EQ(fs::status(path("local/.gitignore")).permissions(), fs::perms(0644));
    EXPECT_TRUE(fs::exists(path("local/build/out.o")));
}

} // namespace
