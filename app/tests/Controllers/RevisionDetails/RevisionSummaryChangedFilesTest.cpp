// The changed files under a commit's summary, over a repository made by git: one header per file git
// lists, their diffs read on opening, the expand-all button's title, and revealing a file.

#include <memory>
#include <string>

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/FullRevisionDetailsLoader.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "LoadedRepositorySupport.h"
#include "Models/DiffContent.h"
#include "RevisionDetailsFixture.h"
#include "Screenshot.h"

namespace {

// Shows a commit's changed files inside a plain container widget and follows them through opening,
// closing and clearing. details loads what the view needs in the calling thread, so the test has
// no background load to wait for. The container has a layout without margins, which lets the test
// work out from the layout's minimum height whether the area follows the outline's height.
class RevisionSummaryChangedFilesTest : public tarn::test::LoadedRevisionDetailsTest {
protected:
    void SetUp() override {
        LoadedRevisionDetailsTest::SetUp();
        // The layout is in place before the changed files are constructed with the container as
        // parent.
        auto* layout = new QVBoxLayout(&container_);
        layout->setContentsMargins(0, 0, 0, 0);
        files_ = std::make_unique<RevisionSummaryChangedFiles>(host_, defaults(), &container_);
        container_.resize(800, 400);
    }

    // Gives null when loading fails, after recording the failure; a function that returns a value
    // cannot use gtest's ASSERT.
    std::shared_ptr<const FullRevisionDetails> details(const Sha& sha) {
        JobMonitor monitor;
        auto loaded =
            FullRevisionDetailsLoader::load(*controller_->gitModule(), RevisionDiffTarget::Revision(sha), {},
                                            *controller_->commitStore(), monitor);
        EXPECT_TRUE(loaded.has_value());
        return loaded ? *loaded : nullptr;
    }

    // Declared before files_, so files_ is destroyed while the container still exists.
    QWidget container_;
    std::unique_ptr<RevisionSummaryChangedFiles> files_;
};

TEST_F(RevisionSummaryChangedFilesTest, EveryChangedFileOpensToItsDiff) {
    const Sha second = *Sha::fromHexString(QString::fromStdString(ids["second"]));
    files_->show(controller_->gitModule(), second, details(second));
    RevisionChangedFilesOutlineView& outline = *files_->outlineView();
    QStringList titles;
    for (const ChangedFileHeader& header : outline.changedFiles())
        titles.push_back(header.title());
    // Sorted because the order of the headers is not what is checked here. The renamed file has
    // one header with its old and new name.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"a.txt\u2192renamed.txt", "b.txt"}));
    EXPECT_EQ(files_->expandAllFilesButton()->text(), QStringLiteral("Expand All"));

    // The area that holds the outline is as high as the outline and the bar above it, open or closed.
    const int closedHeight = outline.height();
    // What remains of the minimum height without the outline is the bar: 130 in all with an
    // outline of 100 would leave 30. The same remainder must fit again once the files are open.
    const int barHeight = container_.layout()->minimumSize().height() - closedHeight;
    files_->toggleAllFiles();
    EXPECT_EQ(files_->expandAllFilesButton()->text(), QStringLiteral("Collapse All"));
    EXPECT_GT(outline.height(), closedHeight);
    EXPECT_EQ(container_.layout()->minimumSize().height(), outline.height() + barHeight);
    for (int header = 0; header < 2; ++header) {
        FileDiffView* view = outline.diffView(header);
        ASSERT_TRUE(view);
        // The outer value says that the content has been read, the inner one that reading it
        // succeeded.
        ASSERT_TRUE(view->content.has_value());
        EXPECT_TRUE(view->content->has_value());
    }
    container_.show();
    QApplication::processEvents();
    EXPECT_FALSE(
        tarn::test::saveScreenshot(container_, QStringLiteral("changed-files-outline-commit")).isEmpty());

    QStringList revealed;
    files_->onRevealFile = [&](const QString& path) { revealed.push_back(path); };
    outline.revealFile(0);
    // Only the number of calls is checked, since which file header 0 stands for depends on the
    // order.
    EXPECT_EQ(revealed.size(), 1);
    files_->toggleAllFiles();
    EXPECT_EQ(files_->expandAllFilesButton()->text(), QStringLiteral("Expand All"));

    // Without a commit there is no list and no diff.
    files_->show(controller_->gitModule(), std::nullopt, nullptr);
    EXPECT_TRUE(outline.changedFiles().empty());
    // With an empty list the button has the title it has when the files are open.
    EXPECT_EQ(files_->expandAllFilesButton()->text(), QStringLiteral("Collapse All"));
    // The second commit does change b.txt, so it is the missing commit that leaves this without a
    // diff.
    EXPECT_FALSE(files_
                     ->diffContent(std::make_shared<const ChangedFile>(std::nullopt, QStringLiteral("b.txt"),
                                                                       ChangedFile::Status::modified,
                                                                       ChangedFile::Status::none, false),
                                   false)
                     .has_value());
}

} // namespace
