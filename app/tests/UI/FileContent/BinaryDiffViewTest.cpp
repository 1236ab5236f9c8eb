// The binary diff view on the offscreen platform with files of a temporary repository made by git: which
// panes and titles each change shows, pointer text inside image blobs, LFS images read from the local
// store without running git, fetching and saving through git's LFS smudge filter, a failed save shown to
// the user, and pictures of the three comparison modes.

#include <memory>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "OperationTestSupport.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Screenshot.h"
#include "Services/RepositoryManager.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/BinaryContentView.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/ImageComparisonViews.h"
#include "UI/FileContent/ImageViews.h"
#include "Utils/ByteCountFormatter.h"

namespace {

using namespace tarn::test;
using Side = BinaryDiffView::Side;
using Mode = BinaryDiffView::Mode;
using Status = ChangedFile::Status;

// A picture: a disc on a transparent ground, in a colour per version.
QByteArray picture(QColor color, int width = 120, int height = 90, int shift = 0) {
    // QImage leaves its memory uninitialised, so the fill on the next line has to come before
    // painting; otherwise the ground would hold random pixels and two pictures could not be
    // compared.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    // At the default size the disc is 60 by 45 pixels. The shift moves only the disc, while the
    // dark square stays at (90, 60), so two pictures of one colour with different shifts differ
    // only around the disc.
    painter.drawEllipse(QRect(10 + shift, 10, width / 2, height / 2));
    painter.fillRect(QRect(width - 30, height - 30, 20, 20), QColor(30, 30, 30));
    // Painting ends here, before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the three lines of a pointer, each closed by a newline: version, oid and size. The id is
// written as given, whatever its length, which lets a test use a short one.
std::string pointerText(const std::string& oid, int64_t size) {
    return LfsPointerRules::versionLine().toStdString() + "\noid sha256:" + oid + "\nsize " +
           std::to_string(size) + "\n";
}

// Each test gets a fresh view that is filled but not yet on screen, and a save panel it can
// replace with a scripted answer. Repository and module come from the base class, so its SetUp
// runs first and its TearDown last.
class BinaryDiffViewTest : public IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        // The panel function is reached through a static accessor and outlives a single test, so
        // the one in place is kept here for TearDown to put back.
        savedPanel = BinaryContentActions::savePanel();
        view = std::make_unique<BinaryDiffView>();
        view->resize(900, 500);
    }

    void TearDown() override {
        // The view goes first, together with any message box it owns, so the list of top-level
        // widgets fetched below holds no box that is deleted along with it.
        view.reset();
        // The scripted panel captures this fixture. Left installed, it would point to a destroyed
        // object in the next test.
        BinaryContentActions::savePanel() = savedPanel;
        // topLevelWidgets returns a list by value, so deleting a box inside the loop does not
        // disturb the iteration.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        IndexOperationTest::TearDown();
    }

    // Puts bytes into the repository's local LFS store and returns their pointer.
    LfsPointer storeObject(const QByteArray& bytes) {
        // The lowercase hex digest serves twice: it places the file in the store and becomes the
        // id in the returned pointer. The two therefore match without further work.
        const QString sha = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        const QString file = GitLfsGetCachedFilesGitCommand::objectPath(module()->commonGitDir(), sha);
        // QFile::open creates a file but no folders, so the object's folder has to exist first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The file is flushed and closed when out leaves scope here, so a caller can read the
        // object as soon as it has the pointer.
        return {sha, bytes.size()};
    }

    // Answers the next save panel with path.
    void answerSavePanel(const QString& path) {
        // The answer stays installed until it is replaced or TearDown runs. The path is captured
        // by value because the function outlives this call. What the panel was offered is recorded
        // for tests to check.
        BinaryContentActions::savePanel() = [this, path](QWidget*, const QString& directory,
                                                         const QString& name) {
            panelDirectory = directory;
            panelName = name;
            return std::optional<QString>(path);
        };
    }

    // The first status is none, so only the worktree status describes a change. Tests express an
    // added or deleted file by leaving out one side's data, not through this status.
    static std::shared_ptr<const ChangedFile> changed(const char* path, Status worktree = Status::modified) {
        return file(path, Status::none, worktree);
    }

    static QString title(const BinaryContentView& content) { return content.statusLabel->text(); }

    BinaryContentActions::SavePanel savedPanel;
    QString panelDirectory;
    QString panelName;
    std::unique_ptr<BinaryDiffView> view;
};

// Takes one view through several contents in a row, so each step also checks that nothing of the
// previous content remains.
TEST_F(BinaryDiffViewTest, PanesAndTitlesOfAddedDeletedAndChangedImages) {
    const QByteArray red = picture(Qt::red);
    // The same size as the red picture, which a changed-pixel image requires, but with another
    // colour and the disc 8 pixels further right.
    const QByteArray blue = picture(Qt::blue, 120, 90, 8);
    std::vector<bool> reported;
    view->diffImageChanged = [&](bool present) { reported.push_back(present); };
    // Each row gives the two sides, then what the panes must show. An absent side hides its pane,
    // and the comparison modes need both sides. All rows use the status modified, so "Created" and
    // "Deleted" follow from the absent side.
    const struct {
        const char* name;
        std::optional<QByteArray> src;
        std::optional<QByteArray> dst;
        bool showTitle;
        bool oldShown;
        bool newShown;
        const char* oldTitle;
        const char* newTitle;
        bool modes;
    } cases[] = {
        {"added", std::nullopt, red, true, false, true, "", "Created", false},
        {"deleted", red, std::nullopt, true, true, false, "Deleted", "", false},
        {"changed", red, blue, true, true, true, "Old", "New", true},
        {"changed without titles", red, blue, false, true, true, "", "", true},
    };
    for (const auto& entry : cases) {
        // Cleared so that an empty expected title means this call to show wrote none. Otherwise
        // "Old" from the third row could still stand in the fourth, which asks for no titles.
        view->oldContentView->statusLabel->clear();
        view->newContentView->statusLabel->clear();
        view->show(module(), BinaryDiffContent(changed("pic.png"), entry.src, entry.dst), entry.showTitle);
        // The view itself is not on screen, so isVisible would be false for every pane. isHidden
        // tells whether the pane itself is hidden.
        EXPECT_EQ(!view->oldContainer->isHidden(), entry.oldShown) << entry.name;
        EXPECT_EQ(!view->newContainer->isHidden(), entry.newShown) << entry.name;
        EXPECT_EQ(title(*view->oldContentView), QString(entry.oldTitle)) << entry.name;
        EXPECT_EQ(title(*view->newContentView), QString(entry.newTitle)) << entry.name;
        EXPECT_EQ(!view->diffModesContainer->isHidden(), entry.modes) << entry.name;
        EXPECT_EQ(view->diffImage().has_value(), entry.modes) << entry.name;
        EXPECT_EQ(view->mode(), Mode::sideBySide);
    }
    // The view still holds the last row, red against blue. Only the new pane carries the changed
    // pixels; the old pane shows its picture plain.
    ASSERT_TRUE(view->diffImage());
    EXPECT_GT(ImageDiff::changedPixelCount(*view->diffImage()), 0);
    EXPECT_TRUE(view->newContentView->diffImage());
    EXPECT_FALSE(view->oldContentView->diffImage());
    EXPECT_EQ(reported.back(), true);
    // The first 20 characters end at the opening bracket, so the check does not depend on what
    // follows it.
    EXPECT_EQ(view->newContentView->fileDescriptionLabel->text().left(20), "W: 120px | H: 90px (");

    // Images of different sizes: no changed pixels, and the view says so.
    view->show(module(), BinaryDiffContent(changed("pic.png"), red, picture(Qt::red, 121, 90)), true);
    // 121 pixels of width against 120 leave no pairing of pixels, so there is no changed-pixel
    // image. Both sides are still images, so the comparison modes stay on offer.
    EXPECT_FALSE(view->diffImage());
    EXPECT_EQ(reported.back(), false);
    EXPECT_FALSE(view->diffModesContainer->isHidden());

    // A binary file that is no image: its size and extension.
    view->show(module(), UnknownBinaryDiffContent(changed("data.bin"), 1023, 1024), true);
    // 1023 is still given as an exact count. At 1024 the label changes to the unit, and the exact
    // count moves to the tooltip.
    EXPECT_EQ(view->oldContentView->fileDescriptionLabel->text(), "1,023 bytes");
    EXPECT_EQ(view->newContentView->fileDescriptionLabel->text(), "1 KB");
    EXPECT_EQ(view->newContentView->fileDescriptionLabel->toolTip(), "1,024 bytes");
    EXPECT_EQ(view->newContentView->fileExtensionLabel->text(), ".bin");
    EXPECT_TRUE(view->newContentView->optionsPopUpButton->isHidden());
    EXPECT_TRUE(view->diffModesContainer->isHidden());
}

// Pins the lengths at which a blob with an image's name is read as a pointer: more than 120 and
// fewer than 1024 bytes. The text is otherwise the same, so only the length decides.
TEST_F(BinaryDiffViewTest, PointerTextInImageBlobsIsReadAsAPointer) {
    // The id is deliberately shorter than a real SHA-256 in hex. The text must not exceed the
    // shortest length tested, 120, because padded subtracts sizes of an unsigned type.
    const std::string oid(10, 'c');
    const std::string base = pointerText(oid, 77);
    const auto padded = [&](size_t length) {
        // Padding in the version line keeps the pointer's three lines.
        std::string text = base;
        // The spaces go in before the first newline, so the oid and size lines stay as they were.
        text.insert(text.find('\n'), std::string(length - base.size(), ' '));
        EXPECT_EQ(text.size(), length);
        return QByteArray::fromStdString(text);
    };
    // Both limits are tested from each side: 120 and 1024 fall outside, 121 and 1023 inside.
    const struct {
        size_t length;
        bool pointer;
    } cases[] = {{120, false}, {121, true}, {1023, true}, {1024, false}};
    for (const auto& entry : cases) {
        const QByteArray text = padded(entry.length);
        view->show(module(), BinaryDiffContent(changed("pic.png"), text, text), true);
        for (const Side side : {Side::src, Side::dst}) {
            // The cast gives null for any other kind of content, so it doubles as the test for a
            // pointer.
            const auto* lfs = dynamic_cast<const LfsContent*>(view->binaryContent(side).get());
            EXPECT_EQ(lfs != nullptr, entry.pointer) << entry.length;
            // Text that is not taken as a pointer is kept as the image's raw data, although it
            // cannot be decoded as a picture.
            EXPECT_EQ(view->imageData(side).has_value(), !entry.pointer) << entry.length;
            if (lfs) {
                // 77 comes from the pointer's size line, not from the length of the blob, which is
                // 121 or 1023 here.
                EXPECT_EQ(lfs->size(), 77);
                EXPECT_TRUE(lfs->isImage());
                // No object with this id was stored, so the view can only offer to load it.
                EXPECT_FALSE(view->contentView(side)->loadLfsImageButton->isHidden());
            }
        }
    }
}

TEST_F(BinaryDiffViewTest, AnLfsObjectInTheLocalStoreIsShownWithoutGit) {
    const QByteArray oldBytes = picture(Qt::green);
    const QByteArray newBytes = picture(Qt::green, 120, 90, 3);
    const LfsPointer oldPointer = storeObject(oldBytes);
    const LfsPointer newPointer = storeObject(newBytes);
    // A well-formed id that no call to storeObject ever wrote, which makes this side absent from
    // the store.
    const LfsPointer missing{QString(64, 'e'), 5000};
    // Fetched before PATH changes, so that only the view's own work runs without git.
    const std::shared_ptr<const GitModule> gitModule = module();

    // No git can run while the view reads the store.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    view->show(gitModule, LfsDiffContent(changed("art.png"), oldPointer, newPointer, true), true);
    // Put back before the first assertion: a failing ASSERT leaves the function at once, and later
    // tests would then run with the useless PATH.
    qputenv("PATH", path);

    for (const Side side : {Side::src, Side::dst}) {
        // There is no waiting here, so the view must have read the store by the time show
        // returned.
        ASSERT_TRUE(view->imageData(side)) << int(side);
        EXPECT_TRUE(view->imageData(side)->isLfs);
        EXPECT_EQ(view->imageData(side)->data, side == Side::src ? oldBytes : newBytes);
        EXPECT_TRUE(view->contentView(side)->loadLfsImageButton->isHidden());
        EXPECT_FALSE(view->contentView(side)->image().isNull());
        EXPECT_EQ(view->contentView(side)->lfsLabel->text(), "LFS");
        EXPECT_FALSE(view->contentView(side)->lfsLabel->isHidden());
    }
    EXPECT_EQ(view->imageData(Side::src)->fileSize, oldPointer.size);
    EXPECT_FALSE(view->diffModesContainer->isHidden());
    ASSERT_TRUE(view->diffImage());
    EXPECT_GT(ImageDiff::changedPixelCount(*view->diffImage()), 0);

    // One side missing from the store: it offers its load button, and the other modes stay closed.
    view->show(gitModule, LfsDiffContent(changed("art.png"), oldPointer, missing, true), true);
    EXPECT_TRUE(view->imageData(Side::src));
    EXPECT_FALSE(view->imageData(Side::dst));
    EXPECT_FALSE(view->newContentView->loadLfsImageButton->isHidden());
    EXPECT_TRUE(view->diffModesContainer->isHidden());
    // Called directly because the buttons are hidden. The request is refused and the checked
    // button stays in step with the mode.
    view->showMode(Mode::swipe);
    EXPECT_EQ(view->mode(), Mode::sideBySide);
    EXPECT_TRUE(view->swipeButton->isChecked() == false && view->sideBySideButton->isChecked());

    // An LFS file that is no image is not looked up: its icon and extension.
    view->show(gitModule, LfsDiffContent(changed("model.bin"), std::nullopt, oldPointer, false), true);
    // This pointer's object is in the store, as the steps above showed. That no data appears
    // proves the lookup was skipped and did not merely fail.
    EXPECT_FALSE(view->imageData(Side::dst));
    EXPECT_TRUE(view->newContentView->loadLfsImageButton->isHidden());
    EXPECT_EQ(view->newContentView->fileExtensionLabel->text(), ".bin");
}

// A picture of noise that no compression shrinks, of at least bytes bytes.
QByteArray largePicture(int64_t bytes) {
    // 420 by 400 pixels of 4 bytes are 672000 bytes of noise, so the PNG stays above the 500000
    // asked for. The fixed seed gives the same picture in each run.
    QImage image(420, 400, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The argument is only checked and does not set the size: asking for much more than 672000
    // bytes fails here instead of giving a larger picture.
    EXPECT_GE(data.size(), bytes);
    return data;
}

// The onion skin's badges over the two versions: blue "LFS" for versions stored through LFS; for a
// version git stores itself, none while small and a red "not LFS" that gives its size from 500000 bytes.
TEST_F(BinaryDiffViewTest, TheOnionSkinBadgesSayWhichVersionIsInLfs) {
    const LfsPointer oldPointer = storeObject(picture(Qt::green));
    const LfsPointer newPointer = storeObject(picture(Qt::green, 120, 90, 3));
    view->show(module(), LfsDiffContent(changed("art.png"), oldPointer, newPointer, true), true);
    // Without arguments, show puts the widget itself on screen; the overload above only gives it
    // content.
    view->show();
    view->onionSkinButton->click();
    ASSERT_EQ(view->mode(), Mode::onionSkin);
    // The reference is used again after the next file is shown, so it relies on the view keeping
    // this widget from one file to the next.
    OnionSkinImageDiffView& onion = *view->onionSkinImageDiffView;
    for (QLabel* badge : {onion.oldLfsLabel, onion.newLfsLabel}) {
        EXPECT_EQ(badge->text(), "LFS");
        EXPECT_FALSE(badge->isHidden());
        EXPECT_TRUE(badge->toolTip().isEmpty());
    }

    const QByteArray large = largePicture(500000);
    view->show(module(), BinaryDiffContent(changed("pic.png"), picture(Qt::red), large), true);
    // Showing another file returned the view to side by side, so the mode has to be chosen again.
    view->onionSkinButton->click();
    ASSERT_EQ(view->mode(), Mode::onionSkin);
    EXPECT_TRUE(onion.oldLfsLabel->isHidden());
    EXPECT_FALSE(onion.newLfsLabel->isHidden());
    EXPECT_EQ(onion.newLfsLabel->text(), "not LFS");
    // The expected text is built from the actual size with the same kind of formatter, so it holds
    // whatever length the PNG encoder produces.
    EXPECT_EQ(onion.newLfsLabel->toolTip(), QStringLiteral("File is ") +
                                                ByteCountFormatter().stringFromByteCount(large.size()) +
                                                QStringLiteral(" and is not managed by LFS"));
    EXPECT_NE(onion.newLfsLabel->palette().color(QPalette::Window),
              view->onionSkinImageDiffView->palette().color(QPalette::Window));
}

// One missing object goes through its whole course: a failed load, a successful one after the
// object is stored, then saving. The steps share the view and the error list, so their order
// matters.
TEST_F(BinaryDiffViewTest, LoadingAndSavingThroughTheSmudgeFilter) {
    const QByteArray oldBytes = picture(Qt::yellow);
    const QByteArray newBytes = picture(Qt::magenta, 120, 90, 6);
    const QByteArray newSha = QCryptographicHash::hash(newBytes, QCryptographicHash::Sha256).toHex();
    const LfsPointer oldPointer = storeObject(oldBytes);
    // The pointer is built by hand from the hash and size, so it is valid although its object is
    // not in the store yet.
    const LfsPointer newPointer{QString::fromLatin1(newSha), newBytes.size()};
    const std::shared_ptr<const GitModule> gitModule = module();
    std::vector<QString> errors;
    // Errors are collected here instead of reaching the user, so the test can count them; the
    // count must stay at one to the end.
    view->showError = [&](const ResultError& error) { errors.push_back(error.description()); };

    view->show(gitModule, LfsDiffContent(changed("art.png"), oldPointer, newPointer, true), true);
    ASSERT_FALSE(view->imageData(Side::dst));
    // Not in the store and no remote: the smudge fails, and the user is told.
    view->newContentView->loadLfsImageButton->click();
    // The click only starts the job, which is why its name and the cancel button can be checked
    // before waiting for the result.
    ASSERT_TRUE(view->activeSmudgeJob(Side::dst));
    EXPECT_EQ(view->activeSmudgeJob(Side::dst)->name(), "Smudge LFS image");
    EXPECT_FALSE(view->newContentView->cancelButton->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    // By the time the error arrives the job is gone and the load button is back, so the user can
    // try again.
    EXPECT_FALSE(view->activeSmudgeJob(Side::dst));
    EXPECT_FALSE(view->newContentView->loadLfsImageButton->isHidden());
    EXPECT_TRUE(view->newContentView->cancelButton->isHidden());

    // Once the object is in the store, git's smudge filter hands it over.
    storeObject(newBytes);
    view->newContentView->loadLfsImageButton->click();
    ASSERT_TRUE(waitUntil([&] { return view->imageData(Side::dst).has_value(); }));
    EXPECT_EQ(view->imageData(Side::dst)->data, newBytes);
    EXPECT_TRUE(view->imageData(Side::dst)->isLfs);
    EXPECT_FALSE(view->diffModesContainer->isHidden());
    // The changed pixels are worked out once the late side arrives, without another call to show.
    EXPECT_TRUE(view->newContentView->diffImage());
    EXPECT_EQ(errors.size(), 1u);

    // Save As of an LFS version writes the object's bytes, of an image version its bytes at once.
    answerSavePanel(qpath("saved-new.png"));
    view->saveAs(Side::dst);
    EXPECT_EQ(panelName, "art.png");
    // The existence of the file alone is not enough, since it can exist before its bytes are
    // complete. Waiting for the job to end as well makes the read below reliable.
    ASSERT_TRUE(waitUntil(
        [&] { return QFile::exists(qpath("saved-new.png")) && !view->activeSmudgeJob(Side::dst); }));
    QFile saved(qpath("saved-new.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), newBytes);
    // Runs the command itself, outside the view, to show that the filter yields the object's bytes
    // and not the pointer text.
    const GitResult<QByteArray> smudged =
        GetLfsFileContentGitCommand::execute(*gitModule, newPointer, *JobMonitor::standalone());
    ASSERT_TRUE(smudged);
    EXPECT_EQ(*smudged, newBytes);

    EXPECT_EQ(panelDirectory, BinaryContentActions::saveDirectory(RepositoryManager::shared().sourceDirs));
    // With no source folders the home directory is offered; with several, the first one is.
    EXPECT_EQ(BinaryContentActions::saveDirectory({}), QDir::homePath());
    EXPECT_EQ(BinaryContentActions::saveDirectory({"/src/", "/other/"}), "/src/");

    view->show(gitModule, BinaryDiffContent(changed("pic.png"), oldBytes, newBytes), true);
    answerSavePanel(qpath("saved-old.png"));
    view->saveAs(Side::src);
    // Opened without waiting: this side's bytes are already in memory, so saveAs has written the
    // file when it returns.
    QFile savedOld(qpath("saved-old.png"));
    ASSERT_TRUE(savedOld.open(QIODevice::ReadOnly));
    EXPECT_EQ(savedOld.readAll(), oldBytes);
    EXPECT_TRUE(errors.size() == 1u);

    // A cancelled panel saves nothing.
    BinaryContentActions::savePanel() = [](QWidget*, const QString&, const QString&) {
        // An empty optional stands for a cancelled panel, which must not count as an error.
        return std::optional<QString>();
    };
    view->saveAs(Side::dst);
    EXPECT_EQ(errors.size(), 1u);
}

// showError is not replaced in this test, so the failure takes the default way and opens a message
// box.
TEST_F(BinaryDiffViewTest, AFailedSaveIsShownToTheUser) {
    const QByteArray bytes = picture(Qt::cyan);
    view->show(module(), BinaryDiffContent(changed("pic.png"), std::nullopt, bytes), true);
    // The folders do not exist and saving does not create them, so the write must fail.
    const QString target = qpath("no/such/folder/pic.png");
    answerSavePanel(target);
    view->show();
    view->saveAs(Side::dst);
    QMessageBox* shown = nullptr;
    // The box is looked for after saveAs has returned, so it must not block the caller. The test
    // leaves it open and TearDown deletes it.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                shown = box;
        return shown != nullptr;
    }));
    EXPECT_TRUE(shown->text().contains(target)) << shown->text().toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(BinaryDiffViewTest, PicturesOfTheThreeComparisonModes) {
    // Set before the content is shown, so the views start with highlighting on. It is switched off
    // further down while a mode is open.
    UserDefaults::standard().set(Settings::imageDiffHighlightPixels, true);
    view->show(module(),
               BinaryDiffContent(changed("pic.png"), picture(QColor(230, 80, 40)),
                                 picture(QColor(40, 120, 230), 120, 90, 14)),
               true);
    view->show();
    ASSERT_FALSE(view->diffModesContainer->isHidden());
    EXPECT_TRUE(view->newContentView->imageView->highlightDiff);
    // The screenshot is not compared with a stored picture; only an empty result fails.
    EXPECT_FALSE(saveScreenshot(*view, "binary-diff-side-by-side").isEmpty());

    view->swipeButton->click();
    EXPECT_EQ(view->mode(), Mode::swipe);
    EXPECT_TRUE(view->sideBySideView->isHidden());
    EXPECT_FALSE(view->swipeImageDiffView->isHidden());
    EXPECT_TRUE(view->swipeImageDiffView->overlayImageView->highlightDiff);
    EXPECT_EQ(view->swipeImageDiffView->overlayImageView->intrinsicSize(), QSize(120, 90));
    // Lets the pending layout run after the change of mode, so that the splitter has its real
    // width before a third of it is taken.
    QApplication::processEvents();
    view->swipeImageDiffView->moveDivider(view->swipeImageDiffView->splitView->width() / 3);
    EXPECT_TRUE(view->swipeImageDiffView->overlayImageView->clipX.has_value());
    EXPECT_FALSE(saveScreenshot(*view, "binary-diff-swipe").isEmpty());

    view->onionSkinButton->click();
    EXPECT_EQ(view->mode(), Mode::onionSkin);
    EXPECT_TRUE(view->swipeImageDiffView->isHidden());
    EXPECT_FALSE(view->onionSkinImageDiffView->isHidden());
    // The opacity has no value until the slider is moved. The slider counts in hundredths, so 50
    // gives 0.5.
    EXPECT_FALSE(view->onionSkinImageDiffView->overlayImageView->newOpacity);
    view->onionSkinImageDiffView->slider->setValue(50);
    EXPECT_DOUBLE_EQ(*view->onionSkinImageDiffView->overlayImageView->newOpacity, 0.5);
    EXPECT_FALSE(saveScreenshot(*view, "binary-diff-onion-skin").isEmpty());

    // The setting followed live while the mode is open.
    UserDefaults::standard().set(Settings::imageDiffHighlightPixels, false);
    // The change reaches the open mode and also the side-by-side image that is hidden at the
    // moment.
    EXPECT_FALSE(view->onionSkinImageDiffView->overlayImageView->highlightDiff);
    EXPECT_FALSE(view->newContentView->imageView->highlightDiff);

    // A new file starts side by side again.
    view->show(module(), BinaryDiffContent(changed("pic.png"), picture(Qt::red), picture(Qt::blue)), false);
    EXPECT_EQ(view->mode(), Mode::sideBySide);
    EXPECT_TRUE(view->sideBySideButton->isChecked());
    view->onionSkinButton->click();
    EXPECT_TRUE(view->onionSkinImageDiffView->oldLabel->isHidden());
}

// Uses two pictures of one solid colour each, so a single pixel tells which version is drawn.
TEST_F(BinaryDiffViewTest, TheSwipeDividerShowsOneVersionAtEachEnd) {
    const auto solid = [](QColor color) {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    view->show(module(), BinaryDiffContent(changed("pic.png"), solid(Qt::red), solid(Qt::blue)), true);
    view->show();
    view->swipeButton->click();
    QApplication::processEvents();
    SwipeImageDiffView& swipe = *view->swipeImageDiffView;
    const auto centre = [&] {
        // Draws the overlay into an image and reads the pixel halfway across and a third of the
        // way down.
        const QImage shot = swipe.overlayImageView->grab().toImage();
        return QColor(shot.pixel(shot.width() / 2, shot.height() / 3));
    };
    // At the far right the old version covers the sampled point; at 0 the new one does.
    swipe.moveDivider(swipe.splitView->width());
    EXPECT_EQ(centre(), QColor(Qt::red));
    swipe.moveDivider(0);
    EXPECT_EQ(centre(), QColor(Qt::blue));
}

} // namespace
