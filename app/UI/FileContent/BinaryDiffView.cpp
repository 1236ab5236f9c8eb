/*
 * Turns one file's diff into two optional versions and keeps the content, the image bytes and a
 * smudge for each side. show() picks the content types; showSides() then clears the previous file,
 * fills the panes and looks for LFS objects in the local store. Bytes found there and bytes
 * fetched later by loadLfsImage() both pass through showLfsBytes(), which stores them and computes
 * the changed pixels again. Swipe and onion skin depend on both sides having bytes, so
 * updateDiffModes() has to run after those change. The panes' buttons come back here through
 * closures set in the constructor.
 */
#include "UI/FileContent/BinaryDiffView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Git/Commands/Blob/GetBlobContentGitCommand.h"
#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Models/ChangedFile.h"
#include "Services/RepositoryManager.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/BinaryContentView.h"
#include "UI/FileContent/ImageComparisonViews.h"

namespace {

const QColor kRed(255, 59, 48);
const QColor kGreen(40, 205, 65);

// Every status other than untracked and ignored counts as tracked.
bool isTracked(const ChangedFile& file) {
    return file.worktreeStatus() != ChangedFile::Status::untracked &&
           file.worktreeStatus() != ChangedFile::Status::ignored;
}

// An image blob that holds the text of a pointer file is the pointer.
std::shared_ptr<const LfsContent> asPointerContent(const ImageContent& image) {
    // The test on the raw bytes comes first, so ordinary image data is not converted to text. Null
    // means that the blob is to be treated as a real image, also when the text looks like a
    // pointer but does not parse.
    if (!GetBlobContentGitCommand::isLfsPointerData(image.data()))
        return nullptr;
    std::optional<LfsPointer> pointer =
        GetRevisionFileChangesGitCommand::parseLfsPointer(QString::fromUtf8(image.data()));
    if (!pointer)
        return nullptr;
    // The last argument marks the content as an image: the blob arrived as image content, and
    // showSides() looks up the stored object only for LFS content with that mark.
    return std::make_shared<const LfsContent>(image.path(), image.isTracked(), std::move(*pointer), true);
}

} // namespace

// The initializers build on one another: the content views need their containers and the buttons
// need diffModesContainer, so the header has to declare the parents first. The two containers
// start without a parent and get one when the side-by-side layout takes them in.
BinaryDiffView::BinaryDiffView(QWidget* parent)
    : QWidget(parent)
    , oldContainer(new QWidget)
    , newContainer(new QWidget)
    , oldContentView(new BinaryContentView(oldContainer))
    , newContentView(new BinaryContentView(newContainer))
    , sideBySideView(new QWidget(this))
    , swipeImageDiffView(new SwipeImageDiffView(this))
    , onionSkinImageDiffView(new OnionSkinImageDiffView(this))
    , diffModesContainer(new QWidget(this))
    , sideBySideButton(new QToolButton(diffModesContainer))
    , swipeButton(new QToolButton(diffModesContainer))
    , onionSkinButton(new QToolButton(diffModesContainer)) {
    auto* modes = new QHBoxLayout(diffModesContainer);
    modes->setContentsMargins(0, 6, 0, 0);
    modes->addStretch();
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const struct {
        QToolButton* button;
        const char* title;
        Mode mode;
    } buttons[] = {{sideBySideButton, "Side by Side", Mode::sideBySide},
                   {swipeButton, "Swipe", Mode::swipe},
                   {onionSkinButton, "Onion Skin", Mode::onionSkin}};
    for (const auto& entry : buttons) {
        entry.button->setText(QString::fromLatin1(entry.title));
        entry.button->setCheckable(true);
        group->addButton(entry.button);
        modes->addWidget(entry.button);
        // Connected to clicked, which setChecked() does not emit, so showMode() can set the
        // buttons without calling itself again.
        connect(entry.button, &QToolButton::clicked, this, [this, mode = entry.mode] { showMode(mode); });
    }
    modes->addStretch();
    sideBySideButton->setChecked(true);

    auto* sides = new QHBoxLayout(sideBySideView);
    sides->setContentsMargins(10, 10, 10, 10);
    for (QWidget* half : {oldContainer, newContainer}) {
        auto* layout = new QVBoxLayout(half);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->addWidget(half == oldContainer ? static_cast<QWidget*>(oldContentView) : newContentView, 0,
                          Qt::AlignHCenter | Qt::AlignTop);
        sides->addWidget(half, 1);
        // Both halves stay hidden until showSides() knows which versions exist.
        half->hide();
    }

    // The three mode views share the space below the buttons. Hidden widgets take no room in the
    // layout, so the one that showMode() makes visible gets all of it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(diffModesContainer);
    layout->addWidget(sideBySideView, 1);
    layout->addWidget(swipeImageDiffView, 1);
    layout->addWidget(onionSkinImageDiffView, 1);
    swipeImageDiffView->hide();
    onionSkinImageDiffView->hide();
    diffModesContainer->hide();

    for (const Side side : {Side::src, Side::dst}) {
        BinaryContentView* view = contentView(side);
        // The closures hold a guarded pointer, so a call after this view is gone does nothing.
        const QPointer<BinaryDiffView> self(this);
        view->loadLfsImageButtonClick = [self, side] {
            if (self)
                self->loadLfsImage(side);
        };
        view->cancelButtonClick = [self, side] {
            if (self)
                self->cancelSmudge(side);
        };
        view->saveAsMenuItemClick = [self, side] {
            if (self)
                self->saveAs(side);
        };
    }
}

BinaryDiffView::~BinaryDiffView() = default;

bool BinaryDiffView::event(QEvent* event) {
    // The layout takes the request first: by now it has been redone.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && heightChanged)
        heightChanged();
    return handled;
}

// A new size can change the height that the content needs without a layout request, so it is
// reported here as well.
void BinaryDiffView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (heightChanged)
        heightChanged();
}

void BinaryDiffView::show(std::shared_ptr<const GitModule> gitModule, const DiffContent& content,
                          bool showTitle) {
    const ChangedFile& file = *content.changedFile();
    // A file without an old path has the same path on both sides; a renamed one shows and saves
    // its old version under the old name.
    const QString oldPath = file.oldPath().value_or(file.path());
    const QString& newPath = file.path();
    const bool tracked = isTracked(file);
    std::shared_ptr<const BinaryContent> src;
    std::shared_ptr<const BinaryContent> dst;
    // A side that the diff lacks stays null. That is how showSides() tells an added file (no src)
    // from a deleted one (no dst).
    if (const auto* binary = dynamic_cast<const BinaryDiffContent*>(&content)) {
        if (binary->src())
            src = std::make_shared<const ImageContent>(oldPath, tracked, *binary->src());
        if (binary->dst())
            dst = std::make_shared<const ImageContent>(newPath, tracked, *binary->dst());
    } else if (const auto* unknown = dynamic_cast<const UnknownBinaryDiffContent*>(&content)) {
        if (unknown->srcSize())
            src = std::make_shared<const BinaryContent>(oldPath, tracked, *unknown->srcSize());
        if (unknown->dstSize())
            dst = std::make_shared<const BinaryContent>(newPath, tracked, *unknown->dstSize());
    } else if (const auto* lfs = dynamic_cast<const LfsDiffContent*>(&content)) {
        if (lfs->src())
            src = std::make_shared<const LfsContent>(oldPath, tracked, *lfs->src(), lfs->isImage());
        if (lfs->dst())
            dst = std::make_shared<const LfsContent>(newPath, tracked, *lfs->dst(), lfs->isImage());
    } else {
        // Left before any member changes, so the view goes on showing the previous file with its
        // own module and titles.
        return;
    }
    gitModule_ = std::move(gitModule);
    showTitle_ = showTitle;
    showSides(std::move(src), std::move(dst));
}

// Reports on each call, also when there was no image before and there is none now, so a listener
// must bear repeated values.
void BinaryDiffView::setDiffImage(std::optional<QImage> diffImage) {
    diffImage_ = std::move(diffImage);
    if (diffImageChanged)
        diffImageChanged(diffImage_.has_value());
}

// Needs the bytes of both sides; with one missing the image is cleared.
void BinaryDiffView::recomputeDiffImage() {
    setDiffImage(srcImageData_ && dstImageData_
                     ? ImageDiff::changedPixelImage(srcImageData_->data, dstImageData_->data)
                     : std::nullopt);
}

void BinaryDiffView::showSides(std::shared_ptr<const BinaryContent> src,
                               std::shared_ptr<const BinaryContent> dst) {
    // Comes before the contents are replaced, so that a fetch for the previous file can no longer
    // put its bytes into the new file's panes.
    srcSmudge_.nextFile();
    dstSmudge_.nextFile();
    srcBinaryContent_ = std::move(src);
    dstBinaryContent_ = std::move(dst);
    srcImageData_.reset();
    dstImageData_.reset();
    setDiffImage(std::nullopt);
    // Side by side is accepted without image data, so this works although both sides were just
    // cleared. It also hides the comparison view that was open.
    if (mode_ != Mode::sideBySide)
        showMode(Mode::sideBySide);

    const auto* srcImage = dynamic_cast<const ImageContent*>(srcBinaryContent_.get());
    const auto* dstImage = dynamic_cast<const ImageContent*>(dstBinaryContent_.get());
    // Image data is taken from the blobs only when both sides are images, since it serves the
    // comparison. A single image is shown by its content view alone.
    if (srcImage && dstImage) {
        for (const Side side : {Side::src, Side::dst}) {
            // A reference to the member, so that a pointer can take the place of the image. The
            // replaced ImageContent may be freed by that, and srcImage, dstImage and image must
            // not be used afterwards.
            std::shared_ptr<const BinaryContent>& content =
                side == Side::src ? srcBinaryContent_ : dstBinaryContent_;
            const auto& image = static_cast<const ImageContent&>(*content);
            if (std::shared_ptr<const LfsContent> pointer = asPointerContent(image))
                content = pointer;
            else
                imageDataRef(side) = ImageData{image.data(), image.size(), false, image.isTracked()};
        }
        // If one blob turned out to be a pointer, its side has no data yet and this gives no
        // image; showLfsBytes() computes it again once the object is there.
        recomputeDiffImage();
    }

    const auto title = [this](const char* text) {
        return showTitle_ ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt;
    };
    const auto color = [this](const QColor& value) {
        return showTitle_ ? std::optional<QColor>(value) : std::nullopt;
    };
    if (srcBinaryContent_ && dstBinaryContent_) {
        oldContentView->show(srcBinaryContent_, gitModule_, title("Old"), color(kRed), std::nullopt);
        // The changed pixels are drawn over the new version only; the old one gets none.
        newContentView->show(dstBinaryContent_, gitModule_, title("New"), color(kGreen), diffImage_);
        oldContainer->show();
        newContainer->show();
    } else if (dstBinaryContent_) {
        newContentView->show(dstBinaryContent_, gitModule_, title("Created"), color(kGreen), std::nullopt);
        oldContainer->hide();
        newContainer->show();
    } else if (srcBinaryContent_) {
        oldContentView->show(srcBinaryContent_, gitModule_, title("Deleted"), color(kRed), std::nullopt);
        oldContainer->show();
        newContainer->hide();
    }

    // Runs after the panes were filled, because the content view's show() starts over and would
    // discard a preview set earlier.
    if (gitModule_) {
        for (const Side side : {Side::src, Side::dst}) {
            const auto* lfs = dynamic_cast<const LfsContent*>(binaryContent(side).get());
            if (!lfs || !lfs->isImage())
                continue;
            // The object is found by the hash in the pointer. A failed lookup is not reported: the
            // pane keeps offering its load button.
            const GitResult<QByteArray> object = GitLfsGetCachedFilesGitCommand::execute(
                gitModule_->commonGitDir(), lfs->lfsPointer().sha256String);
            if (object)
                showLfsBytes(side, *object);
        }
    }
    // Comes last, since the lookup above may have supplied the bytes that complete the pair.
    updateDiffModes();
}

void BinaryDiffView::showLfsBytes(Side side, const QByteArray& bytes) {
    const std::shared_ptr<const BinaryContent>& content = binaryContent(side);
    // The size comes from the content where there is one and from the byte count otherwise. The
    // third value is true here and false for the plain blobs in showSides().
    imageDataRef(side) =
        ImageData{bytes, content ? content->size() : bytes.size(), true, content && content->isTracked()};
    // Has to come before the preview is updated, because the new side is handed the result just
    // below.
    recomputeDiffImage();
    BinaryContentView* view = contentView(side);
    if (side == Side::src)
        view->setDiffImage(std::nullopt);
    else
        view->setDiffImage(diffImage_);
    view->showImage(bytes);
    // Bytes that do not decode leave a null image without usable proportions, so the pane falls
    // back to 100 by 130. An image of 800 by 600 passes its own size.
    if (view->image().isNull())
        view->updateAspectRatio(BinaryContentView::defaultWidth, BinaryContentView::defaultHeight);
    else
        view->updateAspectRatio(view->image().width(), view->image().height());
    view->updateGeometry();
}

// Goes by the presence of bytes, not by whether they decode.
void BinaryDiffView::updateDiffModes() {
    if (srcImageData_ && dstImageData_) {
        diffModesContainer->show();
        return;
    }
    diffModesContainer->hide();
    swipeImageDiffView->hide();
    onionSkinImageDiffView->hide();
}

void BinaryDiffView::showMode(Mode mode) {
    // A click has already checked the refused button, and the exclusive group has unchecked the
    // old one, so the button of the current mode is checked again.
    if (mode != Mode::sideBySide && !(srcImageData_ && dstImageData_)) {
        // The buttons stay as they were.
        (mode_ == Mode::sideBySide ? sideBySideButton
         : mode_ == Mode::swipe    ? swipeButton
                                   : onionSkinButton)
            ->setChecked(true);
        return;
    }
    mode_ = mode;
    sideBySideButton->setChecked(mode == Mode::sideBySide);
    swipeButton->setChecked(mode == Mode::swipe);
    onionSkinButton->setChecked(mode == Mode::onionSkin);
    sideBySideView->setVisible(mode == Mode::sideBySide);
    swipeImageDiffView->setVisible(mode == Mode::swipe);
    onionSkinImageDiffView->setVisible(mode == Mode::onionSkin);
    if (mode == Mode::sideBySide)
        return;
    ImageComparisonView* view =
        mode == Mode::swipe ? static_cast<ImageComparisonView*>(swipeImageDiffView) : onionSkinImageDiffView;
    // Filled on each switch, so the comparison shows the bytes and changed pixels of that moment.
    // The check at the top guarantees that both optionals hold a value.
    view->fill(*srcImageData_, *dstImageData_, diffImage_, showTitle_);
    if (mode == Mode::swipe) {
        // Once the canvas has its new size: the divider starts in the middle.
        QTimer::singleShot(0, swipeImageDiffView, [swipe = swipeImageDiffView] {
            // With a split view 600 pixels wide the divider goes to 300. The timer is bound to the
            // swipe view and does not fire once that is destroyed.
            swipe->moveDivider(swipe->splitView->width() / 2);
        });
    }
}

void BinaryDiffView::reportError(const ResultError& error) {
    if (showError)
        showError(error);
    else
        BinaryContentActions::errorPresenter()(this, error);
}

void BinaryDiffView::loadLfsImage(Side side) {
    const auto lfs = std::dynamic_pointer_cast<const LfsContent>(binaryContent(side));
    if (!gitModule_ || !lfs)
        return;
    // Both sides put their jobs on one queue but have a smudge each, so cancelling one side leaves
    // the other's job alone. The false marks a fetch for display; saveAs() passes true.
    smudge(side).start(
        *jobQueue_, gitModule_, lfs->lfsPointer(), *contentView(side), false,
        [self = QPointer<BinaryDiffView>(this), side](const GitResult<QByteArray>& bytes, bool current) {
            // Once another file shows, neither the bytes nor an error of the old fetch matter to
            // the user.
            if (!self || !current)
                return;
            if (!bytes) {
                self->reportError(bytes.error());
                return;
            }
            self->showLfsBytes(side, *bytes);
            // New bytes on the old side change the changed-pixel image, but showLfsBytes() updates
            // only the pane of its own side, so the new pane is given the image here.
            if (side == Side::src)
                self->newContentView->setDiffImage(self->diffImage_);
            self->updateDiffModes();
        });
}

void BinaryDiffView::cancelSmudge(Side side) {
    smudge(side).cancel();
}

void BinaryDiffView::saveAs(Side side) {
    // A copy of the pointer, so the content whose name is offered is also the one that is saved,
    // even if the member changes while the panel is open.
    const std::shared_ptr<const BinaryContent> content = binaryContent(side);
    if (!gitModule_ || !content)
        return;
    // Only the last part of the path is suggested as the name: "art/icons/logo.png" becomes
    // "logo.png".
    const std::optional<QString> destination = BinaryContentActions::savePanel()(
        this, BinaryContentActions::saveDirectory(RepositoryManager::shared().sourceDirs),
        content->path().section(QLatin1Char('/'), -1));
    if (!destination)
        return;
    // LFS content goes through the smudge even when its preview is already on screen.
    if (const auto* lfs = dynamic_cast<const LfsContent*>(content.get())) {
        // Written also once another file shows: the user asked for this file.
        smudge(side).start(*jobQueue_, gitModule_, lfs->lfsPointer(), *contentView(side), true,
                           [self = QPointer<BinaryDiffView>(this),
                            path = *destination](const GitResult<QByteArray>& bytes, bool) {
                               if (!self)
                                   return;
                               // A failed fetch skips the write and passes its error on, so one
                               // check below reports either failure.
                               const GitResult<> written = bytes
                                                               ? BinaryContentActions::writeFile(path, *bytes)
                                                               : GitResult<>(std::unexpect, bytes.error());
                               if (!written)
                                   self->reportError(written.error());
                           });
        return;
    }
    // Content outside LFS needs no job: the image's bytes are in memory and are written at once.
    smudge(side).cancel();
    if (const auto* image = dynamic_cast<const ImageContent*>(content.get())) {
        if (const GitResult<> written = BinaryContentActions::writeFile(*destination, image->data());
            !written)
            reportError(written.error());
    }
}
