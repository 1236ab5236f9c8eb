// The file content view on the offscreen platform with blobs that git stored in a temporary repository:
// which view each kind of file reaches and which view is kept, the notices (only the picture without a
// selection, "Load Diff" for a text too large), an LFS image from the local store and Save As from the
// binary file view, a fetch and a save that end after another file was chosen, a failure that leaves the
// shown file, the selected lines of the context menu, and the notice's own controls.

#include <memory>
#include <string>

#include <QAction>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Blob/GetBlobContentGitCommand.h"
#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "LfsServerSupport.h"
#include "OperationTestSupport.h"
#include "PngBytes.h"
#include "UI/Diff/FileContentView.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/BinaryContentView.h"
#include "UI/FileContent/BinaryFileContentView.h"
#include "UI/FileContent/FallbackView.h"

namespace {

using namespace tarn::test;

class FileContentViewTest : public IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        savedPanel = BinaryContentActions::savePanel();
        view = std::make_unique<FileContentView>();
        view->gitModule = module();
        view->resize(700, 500);
    }

    void TearDown() override {
        view.reset();
        BinaryContentActions::savePanel() = savedPanel;
        IndexOperationTest::TearDown();
    }

    // Stores bytes as a blob and reads it back as the file tree does.
    FileContentView::Content blob(const std::string& bytes, const QString& path) {
        write_file("blob-input", bytes);
        const Sha sha = *Sha::fromHexString(
            qs(git(repository(), {"hash-object", "-w", path_of("blob-input")})).trimmed());
        return GetBlobContentGitCommand::execute(*module(), sha, path);
    }

    std::string path_of(const std::string& relative) { return path(relative); }

    void select(const FileContentView::Content& content) {
        view->content = content;
        view->updateContent();
    }

    FallbackView* notice() const { return dynamic_cast<FallbackView*>(view->subView()); }
    TextContentView* text() const { return dynamic_cast<TextContentView*>(view->subView()); }
    BinaryFileContentView* binary() const { return dynamic_cast<BinaryFileContentView*>(view->subView()); }
    bool headerShown() const { return !view->header().view()->isHidden(); }

    BinaryContentActions::SavePanel savedPanel;
    std::unique_ptr<FileContentView> view;
};

TEST_F(FileContentViewTest, EachKindReachesItsViewAndKeepsIt) {
    view->content.reset();
    view->updateContent();
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->title());
    EXPECT_TRUE(notice()->titleLabel->isHidden());
    EXPECT_TRUE(notice()->button->isHidden());
    EXPECT_FALSE(headerShown());

    select(blob("one\n", "a.txt"));
    TextContentView* first = text();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->codeTextView->toPlainText(), "one\n");
    EXPECT_TRUE(headerShown());
    EXPECT_EQ(view->header().filepath, QString("a.txt"));
    select(blob("two\n", "b.txt"));
    EXPECT_EQ(text(), first);
    EXPECT_EQ(first->codeTextView->toPlainText(), "two\n");

    select(blob(std::string("\0\0\0\0\0\0bin", 9), "data.bin"));
    ASSERT_NE(binary(), nullptr);
    EXPECT_EQ(binary()->binaryContentView->fileDescriptionLabel->text(), "9 bytes");
    EXPECT_EQ(binary()->binaryContentView->fileExtensionLabel->text(), ".bin");
    EXPECT_TRUE(binary()->binaryContentView->optionsPopUpButton->isHidden());
    select(blob("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'/>", "logo.svg"));
    ASSERT_NE(binary(), nullptr);
    EXPECT_EQ(binary()->binaryContentView->image().size(), QSize(30, 20));
    EXPECT_TRUE(binary()->binaryContentView->fileDescriptionLabel->text().startsWith("W: 30px | H: 20px ("));

    // A failed read keeps what is shown.
    QWidget* shown = view->subView();
    select(FileContentView::Content(std::unexpect, ResultError::generic("gone")));
    EXPECT_EQ(view->subView(), shown);
    select(blob("three\n", "c.txt"));
    EXPECT_NE(text(), nullptr);
}

TEST_F(FileContentViewTest, ATextTooLargeWaitsForLoadDiff) {
    const std::string exact(FileContentView::largeTextLimit, 'x');
    select(blob(exact, "exact.txt"));
    ASSERT_NE(text(), nullptr);

    select(blob(exact + "y", "large.txt"));
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->title(), QString("Large diffs are not rendered by default"));
    EXPECT_EQ(notice()->buttonTitle(), QString("Load Diff"));
    EXPECT_FALSE(headerShown());
    // Nothing selected while the notice shows: the same notice, with its texts.
    FallbackView* large = notice();
    view->content.reset();
    view->updateContent();
    EXPECT_EQ(notice(), large);
    EXPECT_EQ(notice()->title(), QString("Large diffs are not rendered by default"));

    select(blob(exact + "y", "large.txt"));
    notice()->button->click();
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(text()->codeTextView->toPlainText().size(), FileContentView::largeTextLimit + 1);
    EXPECT_TRUE(headerShown());
}

TEST_F(FileContentViewTest, AnLfsImageFromTheStoreAndSaveAs) {
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(QColor(20, 200, 90));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    const QString sha = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex();
    const std::string pointer = LfsPointerRules::versionLine().toStdString() +
                                "\noid sha256:" + sha.toStdString() + "\nsize " + std::to_string(png.size()) +
                                "\n";
    // Not in the store yet: the load button.
    select(blob(pointer, "art.png"));
    ASSERT_NE(binary(), nullptr);
    EXPECT_FALSE(binary()->binaryContentView->loadLfsImageButton->isHidden());
    EXPECT_EQ(binary()->binaryContentView->lfsLabel->text(), "LFS");

    const QString object = GitLfsGetCachedFilesGitCommand::objectPath(module()->commonGitDir(), sha);
    QDir().mkpath(QFileInfo(object).absolutePath());
    QFile out(object);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png);
    out.close();
    select(blob(pointer, "art.png"));
    EXPECT_TRUE(binary()->binaryContentView->loadLfsImageButton->isHidden());
    EXPECT_EQ(binary()->binaryContentView->image().size(), QSize(16, 8));

    // Save As writes the object's bytes (through git's smudge filter, which finds it in the store).
    const QString target = qpath("saved.png");
    QString proposed;
    BinaryContentActions::savePanel() = [&](QWidget*, const QString&, const QString& name) {
        proposed = name;
        return std::optional<QString>(target);
    };
    std::vector<QString> errors;
    binary()->showError = [&](const ResultError& error) { errors.push_back(error.description()); };
    binary()->binaryContentView->saveAs();
    EXPECT_EQ(proposed, "art.png");
    ASSERT_TRUE(waitUntil([&] { return !binary()->activeSmudgeJob(); }));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png);
    EXPECT_TRUE(errors.empty());

    // A save into a folder that does not exist is reported.
    BinaryContentActions::savePanel() = [&](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(qpath("missing/saved.png"));
    };
    binary()->binaryContentView->saveAs();
    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    EXPECT_TRUE(errors.front().contains("missing/saved.png"));
}

// The user fetches an LFS image, or saves one, and chooses another file before the smudge has been heard
// of: the fetch stays out of the other file's pane, the save still writes the file asked for.
TEST_F(FileContentViewTest, AFetchOrSaveEndingAfterAnotherFileStaysOutOfItsPane) {
    const QByteArray first = pngBytes(QColor(200, 40, 40), 12);
    const QByteArray second = pngBytes(QColor(40, 40, 200), 20);
    const FileContentView::Content firstFile = blob(lfsPointerText(first), "first.png");
    const FileContentView::Content secondFile = blob(lfsPointerText(second), "second.png");
    storeLfsObject(module()->commonGitDir(), second);

    select(firstFile);
    ASSERT_NE(binary(), nullptr);
    // In the store only now: the load button fetches it through git's smudge filter, which finds it there.
    storeLfsObject(module()->commonGitDir(), first);
    binary()->binaryContentView->loadLfsImageButton->click();
    const std::shared_ptr<Job> fetch = binary()->activeSmudgeJob();
    ASSERT_TRUE(fetch);
    // No event is handled between the click and the other file.
    select(secondFile);
    ASSERT_TRUE(waitUntilJobHeardOf(*fetch));
    EXPECT_EQ(binary()->binaryContent()->path(), "second.png");
    EXPECT_EQ(binary()->binaryContentView->image().size(), QSize(20, 20));
    EXPECT_FALSE(binary()->activeSmudgeJob());

    select(firstFile);
    const QString target = qpath("first.png");
    BinaryContentActions::savePanel() = [&](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(target);
    };
    std::vector<QString> errors;
    binary()->showError = [&](const ResultError& error) { errors.push_back(error.description()); };
    binary()->binaryContentView->saveAs();
    const std::shared_ptr<Job> save = binary()->activeSmudgeJob();
    ASSERT_TRUE(save);
    select(secondFile);
    ASSERT_TRUE(waitUntilJobHeardOf(*save));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), first);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(binary()->binaryContentView->image().size(), QSize(20, 20));
}

TEST_F(FileContentViewTest, TheContextMenuNamesTheSelectedLines) {
    select(blob("1\n2\n3\n4\n5\n6\n", "lines.txt"));
    ASSERT_NE(text(), nullptr);
    std::vector<std::pair<int, int>> asked;
    view->showHistory = [&](const QString& path, int first, int last) {
        EXPECT_EQ(path, "lines.txt");
        asked.emplace_back(first, last);
    };
    const auto historyItem = [&](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == "History for Selected Lines")
                return action;
        return nullptr;
    };
    std::unique_ptr<QMenu> plain = text()->contextMenu(text()->codeTextView);
    ASSERT_NE(historyItem(*plain), nullptr);
    EXPECT_FALSE(historyItem(*plain)->isEnabled());
    // Lines 3 to 5.
    text()->codeTextView->setSelection(4, 9);
    std::unique_ptr<QMenu> selected = text()->contextMenu(text()->codeTextView);
    ASSERT_TRUE(historyItem(*selected)->isEnabled());
    historyItem(*selected)->trigger();
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 5}}));
    EXPECT_EQ(FileContentView::selectedLineRange("a\nb\nc", 0, 0), std::make_pair(1, 1));
}

TEST(FallbackViewTest, ControlsFollowTheirTexts) {
    FallbackView notice;
    EXPECT_TRUE(notice.titleLabel->isHidden());
    EXPECT_TRUE(notice.subtitleLabel->isHidden());
    EXPECT_TRUE(notice.button->isHidden());
    notice.setTitle(QString("Nothing selected"));
    EXPECT_FALSE(notice.titleLabel->isHidden());
    EXPECT_EQ(notice.titleLabel->text(), "Nothing selected");
    notice.setTitle(std::nullopt);
    EXPECT_TRUE(notice.titleLabel->isHidden());
    EXPECT_FALSE(notice.title());
    notice.setButtonTitle(QString("Load Diff"));
    EXPECT_FALSE(notice.button->isHidden());
    notice.button->click();
    int clicks = 0;
    notice.buttonClicked = [&] { ++clicks; };
    notice.button->click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
