// The save-as-patch and apply-patch sheets on a tab over a clone: a saved file is compared with git's
// own patch output byte for byte, and an applied series with the commits it came from.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Commands/PatchCommands.h"
#include "Controllers/Sheets/Patches/PatchSheetSupport.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaultsByKey.h"
#include "RemoteSheetTestSupport.h"

using namespace PatchCommands;
using tarn::test::waitUntil;

namespace {

namespace fs = std::filesystem;

class PatchSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    void SetUp() override {
        RemoteSheetTest::SetUp();
        defaults_ = std::make_unique<UserDefaults>(QString::fromStdString(path("defaults.json")));
    }

    void submitAndWait(TarnSheetController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !tab_->sheetPresenter().hasSheets();
        }));
        waitForJobs();
    }

    std::shared_ptr<const Revision> revision(const std::string& id, const QString& message) {
        RevisionHeader header;
        header.message = message;
        return std::make_shared<Revision>(Sha::parsing(id), OidHandle(), header);
    }

    std::string fileBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::unique_ptr<UserDefaults> defaults_;
};

TEST(PatchSheetSupportTest, NamesLabelsAndHeaders) {
    RevisionHeader header;
    header.message = "Subject line\n\nBody";
    const Revision commit(Sha::parsing("abcdef1234567890abcdef1234567890abcdef12"), OidHandle(), header);
    EXPECT_EQ(PatchSheetSupport::suggestedFileName("/src/app", commit, std::nullopt),
              "app-abcdef1-Subject line.patch");
    EXPECT_EQ(PatchSheetSupport::suggestedFileName("/src/app", commit,
                                                   Sha::parsing("1234567890abcdef1234567890abcdef12345678")),
              "app-abcdef1-1234567.patch");
    header.message = "";
    EXPECT_EQ(PatchSheetSupport::suggestedFileName("/src/app", Revision(commit.sha(), OidHandle(), header),
                                                   std::nullopt),
              "app-abcdef1-.patch");
    header.message = "Move src/a to lib/a\n";
    EXPECT_EQ(PatchSheetSupport::suggestedFileName("/src/app", Revision(commit.sha(), OidHandle(), header),
                                                   std::nullopt),
              "app-abcdef1-Move src-a to lib-a.patch");
    EXPECT_EQ(PatchSheetSupport::revisionsLabel(1), "Revision:");
    EXPECT_EQ(PatchSheetSupport::revisionsLabel(0), "Revisions:");
    EXPECT_EQ(PatchSheetSupport::listHeight(1), 21);
    EXPECT_EQ(PatchSheetSupport::listHeight(6), 115);
    EXPECT_TRUE(PatchSheetSupport::containsCommitHeader("From 123"));
    EXPECT_FALSE(PatchSheetSupport::containsCommitHeader("diff --git"));
}

TEST_F(PatchSheetsTest, ASavedRangeEqualsGitsPatchOutput) {
    const std::string first = commit_file("local", "b.txt", "b\n", "Second\n\nWith a body");
    const std::string second = commit_file("local", "c.txt", "c\n", "Third");
    openLocal();
    const auto sheet = showSaveAsPatchSheet(
        *controller_, tab_.get(), {revision(second, "Third"), revision(first, "Second")}, defaults_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Save");
    EXPECT_EQ(sheet->revisions().size(), 2u);
    EXPECT_EQ(sheet->revisionsLabel->text(), "Revisions:");
    EXPECT_EQ(sheet->listHeight(), 42);
    EXPECT_EQ(sheet->suggestedFileName().toStdString(),
              "local-" + second.substr(0, 7) + "-" + first.substr(0, 7) + ".patch");
    // A cancelled panel leaves the sheet open.
    sheet->chooseFile = [](const QString&) { return std::optional<QString>(); };
    sheet->submitButton().click();
    EXPECT_TRUE(tab_->sheetPresenter().hasSheets());
    QString proposed;
    sheet->chooseFile = [&](const QString& start) {
        proposed = start;
        return std::optional<QString>(QString::fromStdString(path("out/range.patch")));
    };
    fs::create_directories(path("out"));
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_TRUE(proposed.endsWith(sheet->suggestedFileName()));
    EXPECT_EQ(fileBytes(path("out/range.patch")),
              git("local", {"format-patch", "--stdout", first + "~.." + second}));
    EXPECT_EQ(byKey(*defaults_).stringForKey("recentPatchDirectory"), QString::fromStdString(path("out")));

    const auto single = showSaveAsPatchSheet(*controller_, tab_.get(),
                                             {revision(first, "Second\n\nWith a body")}, defaults_.get());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->revisionsLabel->text(), "Revision:");
    EXPECT_EQ(single->suggestedFileName().toStdString(), "local-" + first.substr(0, 7) + "-Second.patch");
    single->chooseFile = [&](const QString&) {
        return std::optional<QString>(QString::fromStdString(path("one.patch")));
    };
    submitAndWait(*single);
    EXPECT_EQ(fileBytes(path("one.patch")), git("local", {"format-patch", "--stdout", "-1", first}));
}

TEST_F(PatchSheetsTest, ApplyingAsCommitsReproducesAuthorsAndMessages) {
    git("work", {"-c", "user.name=Other Author", "-c", "user.email=other@example.com", "commit", "--quiet",
                 "--allow-empty", "-m", "Empty start"});
    write_file("work/d.txt", "d\n");
    git("work", {"add", "d.txt"});
    git("work", {"-c", "user.name=Other Author", "-c", "user.email=other@example.com", "commit", "--quiet",
                 "-m", "Add d\n\nThe body of d"});
    write_file("series.patch", git("work", {"format-patch", "--stdout", "-1", "HEAD"}));
    write_file("plain.patch", git("work", {"diff", "HEAD~1", "HEAD"}));
    openLocal();

    const auto plain =
        showApplyPatchSheet(*controller_, tab_.get(), QString::fromStdString(path("plain.patch")));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->createCommitCheckboxView->isVisibleTo(plain->window()));
    EXPECT_EQ(plain->statusLabel->text(), "Patch can be applied without conflicts");
    plain->pathTextField->setText(QString::fromStdString(path("nothing.patch")));
    plain->pathChanged();
    EXPECT_FALSE(plain->submitButton().isEnabled());
    EXPECT_EQ(plain->statusLabel->text(), "Patch will cause conflicts");
    plain->cancelAction();

    const auto sheet = showApplyPatchSheet(*controller_, tab_.get(),
                                           "  " + QString::fromStdString(path("series.patch")) + " ");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    sheet->pathChanged();
    EXPECT_TRUE(sheet->createCommitCheckboxView->isVisibleTo(sheet->window()));
    sheet->createCommitsCheckbox->setChecked(true);
    submitAndWait(*sheet);
    ASSERT_TRUE(sheet->result.isSuccess()) << sheet->result.resultError()->description().toStdString();
    EXPECT_EQ(git("local", {"log", "-1", "--format=%an <%ae>%n%B"}),
              git("work", {"log", "-1", "--format=%an <%ae>%n%B"}));
    EXPECT_EQ(read_file("local/d.txt"), "d\n");
}

TEST_F(PatchSheetsTest, ClipboardTextAppliesToTheWorkingTree) {
    write_file("work/a.txt", "changed\n");
    const std::string diff = git("work", {"diff"});
    git("work", {"checkout", "--quiet", "--", "a.txt"});
    openLocal();
    const auto sheet = showApplyPatchSheet(*controller_, tab_.get(), QByteArray::fromStdString(diff));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->stackView->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->statusLabel->text(), "Patch can be applied without conflicts");
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(read_file("local/a.txt"), "changed\n");

    const auto headers =
        showApplyPatchSheet(*controller_, tab_.get(), QByteArray("From 0000 Mon Sep 17 00:00:00 2001\n"));
    ASSERT_TRUE(headers);
    EXPECT_TRUE(headers->stackView->isVisibleTo(headers->window()));
    EXPECT_FALSE(headers->locationView->isVisibleTo(headers->window()));
    EXPECT_EQ(headers->statusLabel->text(), "Patch will cause conflicts");
    headers->cancelAction();
}

// A patch that git applies with conflicts has changed the working tree: the sheet ends, and the tab shows
// the conflicted file, instead of staying up for a second apply over the first.
TEST_F(PatchSheetsTest, APatchAppliedWithConflictsEndsTheSheet) {
    write_file("work/a.txt", "changed\n");
    const std::string diff = git("work", {"diff"});
    git("work", {"checkout", "--quiet", "--", "a.txt"});
    write_file("local/a.txt", "mine\n");
    git("local", {"commit", "--quiet", "-am", "mine"});
    openLocal();
    const auto sheet = showApplyPatchSheet(*controller_, tab_.get(), QByteArray::fromStdString(diff));
    ASSERT_TRUE(sheet);
    submitAndWait(*sheet);
    EXPECT_FALSE(sheet->result.isSuccess());
    EXPECT_EQ(git("local", {"status", "--porcelain"}), "UU a.txt\n");
}

} // namespace
