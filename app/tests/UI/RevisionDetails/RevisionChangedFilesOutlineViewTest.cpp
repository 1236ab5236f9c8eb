// The changed-files outline with a host that counts what it is told: titles, heights, expansion by the
// name, the reveal button, and the height the outline gives itself.

#include <memory>
#include <optional>
#include <vector>

#include <QApplication>

#include <gtest/gtest.h>

#include "Screenshot.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

namespace {

// Logs what the outline asks and reports, so the tests can check how often the host is called and
// with which paths.
class CountingHost : public DiffTableViewControllerDelegate {
public:
    void updateExpandAllFilesButton() override { ++buttonUpdates; }
    std::optional<FileDiffView::Content> diffContent(const std::shared_ptr<const ChangedFile>& file,
                                                     bool) override {
        // The request is noted, but no content is given, so the tests set the height of an opened
        // diff themselves through heightChanged.
        asked.push_back(file->path());
        return std::nullopt;
    }
    void revealFile(const QString& path) override { revealed.push_back(path); }
    int tabWidth() const override { return 4; }
    std::shared_ptr<const GitModule> gitModule() const override { return nullptr; }
    std::shared_ptr<JobQueue> jobQueue() const override { return nullptr; }

    int buttonUpdates = 0;
    QStringList asked;
    QStringList revealed;
};

std::shared_ptr<const ChangedFile> file(const QString& path,
                                        ChangedFile::Status status = ChangedFile::Status::modified,
                                        std::optional<QString> oldPath = std::nullopt) {
    // The given status fills the first of the two status arguments; the second stays none.
    return std::make_shared<const ChangedFile>(std::move(oldPath), path, status, ChangedFile::Status::none,
                                               false);
}

class RevisionChangedFilesOutlineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        outline.diffTableViewControllerDelegate = &host;
        outline.resize(600, 200);
    }
    void showFiles() {
        outline.setChangedFiles(
            {ChangedFileHeader::make(file("a.txt")), ChangedFileHeader::make(file("src/b.cpp")),
             ChangedFileHeader::make(file("new.txt", ChangedFile::Status::renamed, "old.txt"))});
        outline.show();
        QApplication::processEvents();
    }

    // Declared before the outline, which is given its address, so the host is destroyed after it.
    CountingHost host;
    RevisionChangedFilesOutlineView outline;
};

TEST_F(RevisionChangedFilesOutlineViewTest, AMovedFileIsTitledOldArrowNew) {
    struct Case {
        ChangedFile::Status status;
        std::optional<QString> oldPath;
        QString title;
    };
    // The arrow needs both a renamed or copied status and an old path; the last two cases each
    // lack one of them.
    for (const Case& test :
         {Case{ChangedFile::Status::renamed, "old.txt", QString::fromUtf8("old.txt→new.txt")},
          Case{ChangedFile::Status::copied, "old.txt", QString::fromUtf8("old.txt→new.txt")},
          Case{ChangedFile::Status::renamed, std::nullopt, "new.txt"},
          Case{ChangedFile::Status::modified, "old.txt", "new.txt"}}) {
        EXPECT_EQ(ChangedFileHeader::make(file("new.txt", test.status, test.oldPath)).title(), test.title);
    }
}

TEST_F(RevisionChangedFilesOutlineViewTest, AnEmptyListIsOnePointHigh) {
    outline.setChangedFiles({});
    EXPECT_EQ(outline.height(), 1);
    EXPECT_EQ(host.buttonUpdates, 1);
}

TEST_F(RevisionChangedFilesOutlineViewTest, TheNameTogglesItsDiffAndTheHostHearsOfEachChange) {
    showFiles();
    // Three header rows plus the one point that an empty list also has.
    const int closed = 3 * RevisionChangedFilesOutlineView::headerRowHeight + 1;
    EXPECT_EQ(outline.height(), closed);
    // Setting the list has already called the host, so the count restarts here to cover the
    // toggles alone.
    host.buttonUpdates = 0;
    // Beside the name nothing happens; on the name the diff opens, one point high until it reports.
    const QRect name = outline.nameRect(1);
    outline.pressed(QPoint(name.right() + 5, name.center().y()));
    EXPECT_FALSE(outline.isHeaderExpanded(1));
    outline.pressed(name.center());
    EXPECT_TRUE(outline.isHeaderExpanded(1));
    EXPECT_EQ(host.buttonUpdates, 1);
    // Content is requested for the opened file alone, and once.
    EXPECT_EQ(host.asked, QStringList{"src/b.cpp"});
    ASSERT_TRUE(outline.diffView(1));
    EXPECT_EQ(outline.diffRowHeight(1), 1);
    EXPECT_EQ(outline.height(), closed + 1);

    // Heights are reported by path, not by row. The new height replaces the provisional one point,
    // so the total is closed + 120 and not closed + 121.
    outline.heightChanged("src/b.cpp", 120);
    EXPECT_EQ(outline.height(), closed + 120);
    // A path not in the list is only remembered.
    outline.heightChanged("elsewhere.txt", 40);
    EXPECT_EQ(outline.heights().at("elsewhere.txt"), 40);
    EXPECT_EQ(outline.height(), closed + 120);

    outline.pressed(outline.nameRect(1).center());
    EXPECT_FALSE(outline.isHeaderExpanded(1));
    // Closing removes the diff view itself, while the entry in heights() stays.
    EXPECT_FALSE(outline.diffView(1));
    EXPECT_EQ(host.buttonUpdates, 2);
    EXPECT_EQ(outline.height(), closed);
    // A closed file's height is kept for when it opens again.
    outline.heightChanged("src/b.cpp", 90);
    EXPECT_EQ(outline.height(), closed);
    outline.expandHeader(1);
    // The height reported while the row was closed applies at once, without the one-point stage of
    // a first opening.
    EXPECT_EQ(outline.height(), closed + 90);
    // A new list forgets the heights.
    showFiles();
    EXPECT_TRUE(outline.heights().empty());
    EXPECT_FALSE(outline.isHeaderExpanded(1));
}

TEST_F(RevisionChangedFilesOutlineViewTest, TheRevealButtonShowsOnlyOverItsRowAndRevealsTheFile) {
    showFiles();
    const QRect button = outline.revealButtonRect(2);
    // The pointer is not over the row yet, so a press where the button would be reveals nothing.
    outline.pressed(button.center());
    EXPECT_TRUE(host.revealed.isEmpty());
    outline.pointerMoved(button.center());
    EXPECT_EQ(outline.hoveredHeader(), 2);
    outline.expandHeader(0);
    outline.heightChanged("a.txt", 60);
    EXPECT_FALSE(tarn::test::saveScreenshot(outline, QStringLiteral("changed-files-outline")).isEmpty());
    outline.collapseHeader(0);
    // Opening and closing row 0 moves the rows below it, so the rectangle is read again and the
    // pointer is placed on it anew before the press.
    outline.pointerMoved(outline.revealButtonRect(2).center());
    outline.pressed(outline.revealButtonRect(2).center());
    EXPECT_EQ(host.revealed, QStringList{"new.txt"});
    // Revealing the file also ends the hover, although the pointer has not moved.
    EXPECT_FALSE(outline.hoveredHeader());
    // nullopt reports that the pointer is over no place in the outline.
    outline.pointerMoved(std::nullopt);
    EXPECT_FALSE(outline.hoveredHeader());
}

} // namespace
