/*
 * Lays out and drives the two image comparison modes around one shared overlay widget. The base
 * class builds titles, badges, a framed canvas and a row for controls; each subclass then puts the
 * overlay into the canvas and adds its own control. Filling decodes the images first and sizes the
 * canvas from them afterwards, and a resize repeats the sizing. The divider and the slider change
 * nothing but the overlay's clip position or opacity and ask for a repaint.
 */
#include "UI/FileContent/ImageComparisonViews.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "Git/OutputPatterns.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/FileContent/ImageViews.h"
#include "Utils/ByteCountFormatter.h"

// Empty text, an unset tooltip or an invalid colour leaves what the label had before, so a reused
// label can keep an old value. The visibility is set on every call.
void configureLfsLabel(QLabel& label, const ImageData& data, const ByteCountFormatter& sizes) {
    const QString size = sizes.stringFromByteCount(data.fileSize);
    const ImageDiff::LfsBadge badge = ImageDiff::lfsBadge(data.isLfs, data.isTracked, data.fileSize, size);
    if (!badge.text.isEmpty())
        label.setText(badge.text);
    if (badge.tooltip)
        label.setToolTip(*badge.tooltip);
    if (badge.background.isValid()) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, badge.background);
        palette.setColor(QPalette::WindowText, Qt::white);
        label.setPalette(palette);
    }
    label.setVisible(badge.visible);
}

// The overlay is created without a parent. The subclass constructor adds it to a layout on the
// canvas, which makes the canvas its parent and owner.
ImageComparisonView::ImageComparisonView(QWidget* parent, const ByteCountFormatter& lfsSizes)
    : QWidget(parent)
    , container(new QFrame(this))
    , overlayImageView(new OverlayImageView)
    , oldLabel(new QLabel(QStringLiteral("Old"), this))
    , newLabel(new QLabel(QStringLiteral("New"), this))
    , oldLfsLabel(new QLabel(this))
    , newLfsLabel(new QLabel(this))
    , lfsSizes_(lfsSizes) {
    auto* titles = new QHBoxLayout;
    titles->addWidget(oldLfsLabel);
    titles->addWidget(oldLabel);
    titles->addStretch();
    titles->addWidget(newLabel);
    titles->addWidget(newLfsLabel);
    for (QLabel* badge : {oldLfsLabel, newLfsLabel}) {
        badge->setContentsMargins(4, 1, 4, 1);
        // Without this the badge's Window colour from the palette would not be painted.
        badge->setAutoFillBackground(true);
        badge->hide();
    }
    QPalette oldPalette = oldLabel->palette();
    oldPalette.setColor(QPalette::WindowText, QColor(255, 59, 48));
    oldLabel->setPalette(oldPalette);
    QPalette newPalette = newLabel->palette();
    newPalette.setColor(QPalette::WindowText, QColor(40, 205, 65));
    newLabel->setPalette(newPalette);

    container->setFrameShape(QFrame::StyledPanel);
    canvas = new QWidget(container);
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(1, 1, 1, 1);
    containerLayout->addWidget(canvas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(titles);
    layout->addWidget(container, 1, Qt::AlignHCenter | Qt::AlignTop);
    controlsLayout = new QHBoxLayout;
    layout->addLayout(controlsLayout);

    // The observer covers later changes of the setting; the direct call after it gives the overlay
    // its starting value.
    highlightObserver_ = UserDefaults::standard().observe(
        Settings::imageDiffHighlightPixels, [this](const Notification&) { reloadHighlightSetting(); });
    reloadHighlightSetting();
}

void ImageComparisonView::reloadHighlightSetting() {
    highlightImageDiff = UserDefaults::standard().value(Settings::imageDiffHighlightPixels);
    overlayImageView->highlightDiff = highlightImageDiff;
    overlayImageView->update();
}

// The images must be set before the canvas is sized, because the size comes from the decoded
// pictures. The badges use the sides' LFS facts and file sizes, not the decoding result.
void ImageComparisonView::fill(const ImageData& oldData, const ImageData& newData,
                               std::optional<QImage> diffImage, bool showTitle) {
    overlayImageView->setImages(oldData.data, newData.data, std::move(diffImage));
    updateCanvasSize();
    configureLfsLabel(*oldLfsLabel, oldData, lfsSizes_);
    configureLfsLabel(*newLfsLabel, newData, lfsSizes_);
    oldLabel->setVisible(showTitle);
    newLabel->setVisible(showTitle);
}

void ImageComparisonView::updateCanvasSize() {
    // The images' proportions at their own size, shrunk to fit the room the view has: small images are
    // not stretched.
    const QSize natural = overlayImageView->intrinsicSize();
    // The 22 pixels of width are the layout's margins of 10 and the container's of 1 on both
    // sides: a view 422 wide leaves 400. The lower bound of 1 keeps the room valid while the view
    // is tiny or not laid out yet.
    const QSize room(std::max(1, width() - 22), std::max(1, height() - 22 - container->y()));
    // When either image does not decode, the natural size is empty and the canvas takes the whole
    // room. An 800 by 600 pair in a room of 400 by 400 becomes 400 by 300, while a 100 by 50 pair
    // keeps its size.
    const QSize canvasSize = natural.isEmpty() ? room
                             : natural.width() <= room.width() && natural.height() <= room.height()
                                 ? natural
                                 : natural.scaled(room, Qt::KeepAspectRatio);
    // Adds back the container's one-pixel margins, so that the canvas inside gets exactly the
    // computed size.
    container->setFixedSize(canvasSize + QSize(2, 2));
}

void ImageComparisonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateCanvasSize();
    if (heightChanged)
        heightChanged();
}

SwipeImageDiffView::SwipeImageDiffView(QWidget* parent)
    : ImageComparisonView(parent, swipeLfsSizeFormatter())
    , splitView(new QSplitter(Qt::Horizontal)) {
    auto* stack = new QStackedLayout(canvas);
    // StackAll keeps both layers visible; the default mode would show just the current one and
    // hide the images or the divider.
    stack->setStackingMode(QStackedLayout::StackAll);
    splitView->setAccessibleName(QStringLiteral("Old and New Image"));
    stack->addWidget(splitView);
    stack->addWidget(overlayImageView);
    // The divider lies over the images and takes the drags.
    splitView->raise();
    for (int i = 0; i < 2; ++i) {
        auto* pane = new QWidget;
        // The panes are empty and merely give the splitter something to divide. With no minimum
        // width the divider can reach both edges.
        pane->setMinimumWidth(0);
        splitView->addWidget(pane);
    }
    splitView->setChildrenCollapsible(true);
    splitView->setHandleWidth(2);
    splitView->setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(highlight); }"));
    connect(splitView, &QSplitter::splitterMoved, this, [this] { dividerMoved(); });
    // Once laid out: the divider starts in the middle.
    QTimer::singleShot(0, this, [this] { moveDivider(splitView->width() / 2); });
}

// Positions outside the canvas are clamped: 500 in a splitter 400 wide asks for sizes 400 and 0.
// Setting sizes from code does not emit splitterMoved, so the clip is updated by hand.
void SwipeImageDiffView::moveDivider(int x) {
    const int width = splitView->width();
    const int left = std::clamp(x, 0, width);
    splitView->setSizes({left, width - left});
    dividerMoved();
}

void SwipeImageDiffView::dividerMoved() {
    // Reads the width back from the splitter, which may adjust the sizes it was asked for to make
    // room for its handle. The splitter and the overlay fill the same canvas, so the first pane's
    // width is also the clip position in the overlay.
    const double x = splitView->sizes().value(0);
    if (overlayImageView->clipX && *overlayImageView->clipX == x)
        return;
    overlayImageView->clipX = x;
    overlayImageView->update();
}

OnionSkinImageDiffView::OnionSkinImageDiffView(QWidget* parent)
    : ImageComparisonView(parent, onionSkinLfsSizeFormatter())
    , slider(new QSlider(Qt::Horizontal, this)) {
    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlayImageView);
    slider->setRange(0, 100);
    // Set before the signal is connected, so the overlay's opacity stays unset until the first
    // move; unset draws opaque, the same as 100.
    slider->setValue(100);
    controlsLayout->addWidget(new QLabel(QStringLiteral("Old"), this));
    controlsLayout->addWidget(slider, 1);
    controlsLayout->addWidget(new QLabel(QStringLiteral("New"), this));
    connect(slider, &QSlider::valueChanged, this, [this](int value) { sliderValueChanged(value); });
}

// Turns percent into the painter's range of 0 to 1: a value of 25 gives an opacity of 0.25.
void OnionSkinImageDiffView::sliderValueChanged(int value) {
    overlayImageView->newOpacity = value * 0.01;
    overlayImageView->update();
}
