#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "FakeRepositoryController.h"
#include "MergeConflictFixture.h"
#include "Screenshot.h"
#include "SheetTestSupport.h"
#include "UI/Diff/FileMergeView.h"
#include "UI/FileContent/SubmoduleDiffView.h"
#include "UI/Merge/MergeLineNumberRulerView.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

using tarn::test::qs;

class SideBySideMergeControllerTest : public tarn::test::MergeConflictFixture {
protected:
    // Opens the sheet on a tab for the conflicted path of the repository relative, and waits until the
    // conflict is loaded (or the sheet ended).
    std::shared_ptr<SideBySideMergeController> open(const std::string& relative, const std::string& file,
                                                    bool submodule = false) {
        repository_ = std::make_unique<tarn::test::FakeRepositoryController>(qs(path(relative)));
        EXPECT_TRUE(repository_->loadStatus());
        tab_ = window_.addTab("repo");
        const ChangedFile changed(std::nullopt, qs(file), ChangedFile::Status::unmerged,
                                  ChangedFile::Status::unmerged, submodule);
        auto sheet = std::make_shared<SideBySideMergeController>(moduleOf(relative), changed,
                                                                 repository_->status->repositoryState());
        tab_->showSheet(sheet, false,
                        [this](TarnSheetController& ended) { endings.push_back(ended.result); });
        EXPECT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return sheet->presentation() == TarnSheetController::Presentation::ended ||
                   (!sheet->isLoading() && sheet->mergerContentController()->mergeMode);
        }));
        return sheet;
    }

    void waitForEnd(const SideBySideMergeController& sheet) {
        EXPECT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return sheet.presentation() == TarnSheetController::Presentation::ended;
        }));
    }

    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
    std::unique_ptr<tarn::test::FakeRepositoryController> repository_;
    std::vector<TarnSheetResult> endings;
};

TEST_F(SideBySideMergeControllerTest, ChoosingSidesAndEditingTheResultWritesAndStagesTheFile) {
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\nb\n1\n2\n3\n4\n5\nd\ne\n", "a\nB1\n1\n2\n3\n4\n5\nD1\ne\n",
                              "a\nB2\n1\n2\n3\n4\n5\nD2\ne\n"});
    auto sheet = open("repo", "f.txt");
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::text);
    EXPECT_EQ(sheet->submitButton().text(), "Resolve");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_EQ(merger->allLocalCheckbox()->startPointTextField()->text(), "main");
    EXPECT_EQ(merger->allRemoteCheckbox()->startPointTextField()->text(), "theirs");

    // The first conflict from the remote side: one conflict is still open.
    MergeSourceTextView* remote = merger->remoteTextView();
    std::optional<int64_t> row;
    for (const auto& chunk : remote->mergeConflictView()->chunks)
        for (const auto& line : chunk.lines)
            if (line.origin && line.origin->text() == "B2\n")
                row = line.lineNumber;
    ASSERT_TRUE(row);
    remote->mergeRuler()->clickRow(*row);
    EXPECT_FALSE(sheet->submitButton().isEnabled());

    // Every conflict from the local side, then a typed change of a context line.
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    merger->resultTextView()->setFocus();
    merger->resultTextView()->setSelection(0, 0);
    QTest::keyClicks(merger->resultTextView(), "z");
    EXPECT_TRUE(tarn::test::saveScreenshot(*sheet->window(), "side-by-side-merge-sheet").size() > 0);
    sheet->submitButton().click();
    // While the text is written, Resolve cannot be pressed again, whatever the sides' cards then change.
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    merger->allLocalCheckbox()->checkbox()->click();
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    waitForEnd(*sheet);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].kind(), TarnSheetResult::Kind::success);
    expectResolvedAs(repository, "f.txt", StageVersion{"za\nB1\n1\n2\n3\n4\n5\nD1\ne\n", "100644"});
}

TEST_F(SideBySideMergeControllerTest, ABinaryConflictTakesExactlyOneWholeVersion) {
    const std::string repository =
        makeConflict("repo", {"blob.bin", std::string("base\0\1", 6), std::string("ours\0\2", 6),
                              std::string("theirs\0\3", 8)});
    const auto theirs = stage(repository, "blob.bin", 3);
    ASSERT_TRUE(theirs);
    auto sheet = open("repo", "blob.bin");
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::binary);
    EXPECT_TRUE(merger->binaryLabel()->isVisibleTo(merger));
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    // Choosing the other side unchecks the first; unchecking leaves nothing chosen.
    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_EQ(merger->allLocalCheckbox()->state(), Qt::Unchecked);
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    merger->allRemoteCheckbox()->checkbox()->click();
    sheet->submitButton().click();
    waitForEnd(*sheet);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].kind(), TarnSheetResult::Kind::success);
    expectResolvedAs(repository, "blob.bin", theirs);
}

// A conflict of two large-file pointers is no text to merge line by line: a mixed pointer would be staged as
// a broken one. Only a whole side can be taken, and the sheet shows the file merge view of the two.
TEST_F(SideBySideMergeControllerTest, ALargeFilePointerConflictTakesOneWholePointer) {
    // Git's own large-file filter on both branches: git stops on the two pointers.
    const std::string repository = init_repository("repo");
    git(repository, {"config", "user.name", "Ada Author"});
    git(repository, {"config", "user.email", "ada@example.com"});
    git(repository, {"lfs", "install", "--local"});
    git(repository, {"lfs", "track", "*.psd"});
    const auto commitVersion = [&](const std::string& text, const std::string& message) {
        write_file("repo/big.psd", text);
        git(repository, {"add", "."});
        git(repository, {"commit", "-q", "-m", message});
    };
    commitVersion("base\n", "base");
    git(repository, {"checkout", "-q", "-b", "theirs"});
    commitVersion("theirs\n", "theirs");
    git(repository, {"checkout", "-q", "main"});
    commitVersion("ours\n", "ours");
    ASSERT_NE(git_result(repository, {"merge", "-q", "theirs"}).exit_code, 0);
    const auto theirs = stage(repository, "big.psd", 3);
    ASSERT_TRUE(theirs);
    auto sheet = open("repo", "big.psd");
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::binary);
    EXPECT_FALSE(merger->mergeConflict);
    EXPECT_TRUE(merger->fileMergeView()->subView());
    EXPECT_FALSE(merger->fileMergeView()->fallbackView());
    EXPECT_FALSE(sheet->fileIconImageView()->pixmap().isNull());
    merger->allRemoteCheckbox()->checkbox()->click();
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    waitForEnd(*sheet);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].kind(), TarnSheetResult::Kind::success);
    // The index takes their pointer; the working tree their content, through the large-file filter that
    // git-lfs itself set up.
    EXPECT_EQ(git(repository, {"ls-files", "-u"}), "");
    EXPECT_EQ(stage(repository, "big.psd", 0), theirs);
    const auto file = workingTreeFile(repository, "big.psd");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytes, "theirs\n");
}

// A submodule conflict shows the commits between the two sides as a conflict (no title, counts or button
// that opens the submodule) and is settled on the commit of the chosen side, checked out in the submodule.
TEST_F(SideBySideMergeControllerTest, ASubmoduleConflictTakesTheChosenSidesCommit) {
    const auto conflict = makeSubmoduleConflict();
    auto sheet = open("repo", "s", true);
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::binary);
    FileMergeView* mergeView = merger->fileMergeView();
    ASSERT_TRUE(tarn::test::waitUntil([&] {
        QCoreApplication::processEvents();
        return dynamic_cast<SubmoduleDiffView*>(mergeView->subView()) != nullptr;
    }));
    const auto* submoduleView = static_cast<SubmoduleDiffView*>(mergeView->subView());
    EXPECT_TRUE(submoduleView->isVisibleTo(sheet->window()));
    EXPECT_FALSE(submoduleView->titleLabel->isVisibleTo(sheet->window()));
    EXPECT_FALSE(submoduleView->behindAheadLabel->isVisibleTo(sheet->window()));
    EXPECT_FALSE(submoduleView->openSubmoduleButton->isVisibleTo(sheet->window()));
    EXPECT_FALSE(submoduleView->updateSubmoduleButton->isVisibleTo(sheet->window()));
    EXPECT_FALSE(submoduleView->uncommittedChangesLabel->isVisibleTo(sheet->window()));
    // The id each header row shows, whether as a commit or as a bare id.
    const auto shownId = [](const RevisionsHeaderController::Row& row) {
        return (row.shaLabel->isHidden() ? row.customLabel : row.shaLabel)->text().left(7);
    };
    const RevisionsHeaderController& header = *submoduleView->headerController();
    const QStringList shown{shownId(header.revisionRow), shownId(header.otherRevisionRow)};
    EXPECT_TRUE(shown.contains(qs(conflict.left.substr(0, 7))) &&
                shown.contains(qs(conflict.right.substr(0, 7))))
        << shown.join(' ').toStdString();
    merger->allRemoteCheckbox()->checkbox()->click();
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    waitForEnd(*sheet);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].kind(), TarnSheetResult::Kind::success)
        << (endings[0].resultError() ? endings[0].resultError()->description().toStdString() : std::string());
    EXPECT_EQ(git(conflict.parent, {"ls-files", "-u"}), "");
    EXPECT_NE(git(conflict.parent, {"ls-files", "-s", "s"}).find(conflict.right), std::string::npos);
    EXPECT_EQ(git(path("repo/s"), {"rev-parse", "HEAD"}).substr(0, 40), conflict.right);
}

// Nothing is left to merge, so nothing may be written over the file.
TEST_F(SideBySideMergeControllerTest, AFileThatIsNoLongerConflictedEndsTheSheetCancelled) {
    const std::string repository = makeConflict("repo", {"f.txt", "a\n", "ours\n", "theirs\n"});
    git(repository, {"checkout", "--theirs", "--", "f.txt"});
    git(repository, {"add", "f.txt"});
    auto sheet = open("repo", "f.txt");
    waitForEnd(*sheet);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].kind(), TarnSheetResult::Kind::cancel);
    EXPECT_EQ(workingTreeFile(repository, "f.txt"), (StageVersion{"theirs\n", "100644"}));
}

} // namespace
