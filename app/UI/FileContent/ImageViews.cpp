/*
 * Paints images over a checkerboard background with a frame, either two versions on one canvas or
 * a single preview. Both widgets report a height for a given width, so a layout can keep their
 * proportions. Painting reads the public fields directly, so code that changes one of them must
 * call update() itself; setImages does so, and also announces its new size to the layout.
 */
#include "UI/FileContent/ImageViews.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPixmap>

#include "UI/FileContent/ImageDiff.h"

namespace {

void paintBackground(QPainter& painter, const QRect& bounds) {
    painter.save();
    // Brush patterns start at the painter's origin by default; this ties the tiles to the corner
    // of the bounds.
    painter.setBrushOrigin(bounds.topLeft());
    painter.fillRect(bounds, transparencyPatternBrush());
    painter.restore();
    painter.setPen(QPen(QColor(211, 211, 211), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The inset of half a pixel centres the one-pixel pen on the outermost pixels instead of
    // letting half of it fall outside.
    painter.drawRect(QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

QBrush transparencyPatternBrush() {
    // Built on the first call and shared afterwards. A QPixmap needs the running GUI application,
    // so it cannot be a global initialised at start-up.
    static const QPixmap tile = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        const QColor grey(204, 204, 204);
        painter.fillRect(0, 0, 8, 8, grey);
        painter.fillRect(8, 8, 8, 8, grey);
        return pixmap;
    }();
    return QBrush(tile);
}

OverlayImageView::OverlayImageView(QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OverlayImageView::setImages(const QByteArray& oldData, const QByteArray& newData,
                                 std::optional<QImage> diff) {
    oldImage = ImageDiff::decodeImage(oldData);
    newImage = ImageDiff::decodeImage(newData);
    diffImage = std::move(diff);
    updateGeometry();
    update();
}

// The two maxima are taken separately: 100 by 300 and 200 by 50 give 200 by 300. One missing image
// gives zero, although painting still draws the other.
QSize OverlayImageView::intrinsicSize() const {
    if (oldImage.isNull() || newImage.isNull())
        return {0, 0};
    return oldImage.size().expandedTo(newImage.size());
}

double OverlayImageView::aspectRatio() const {
    const QSize size = intrinsicSize();
    return size.height() == 0 ? 1.0 : double(size.width()) / size.height();
}

QSize OverlayImageView::sizeHint() const {
    return intrinsicSize();
}

// For images of 800 by 600 the ratio is about 1.33, so a width of 400 gives a height of 300.
// Without a size the ratio is 1 and the area is square.
int OverlayImageView::heightForWidth(int width) const {
    return int(std::lround(width / aspectRatio()));
}

void OverlayImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect bounds = rect();
    paintBackground(painter, bounds);
    // Each image is fitted into the bounds by its own size, so versions of different sizes are
    // both centred at the top. Saving and restoring keeps the clip and the opacity of one image
    // from affecting the next.
    const auto draw = [&](const QImage& image, double opacity, bool rightOfClip) {
        painter.save();
        if (clipX) {
            if (rightOfClip)
                painter.setClipRect(QRectF(*clipX, 0, bounds.width() - *clipX, bounds.height()));
            else
                painter.setClipRect(QRectF(0, 0, *clipX, bounds.height()));
        }
        painter.setOpacity(opacity);
        painter.drawImage(ImageDiff::fittedRect(image.size(), bounds), image);
        painter.restore();
    };
    if (!oldImage.isNull())
        draw(oldImage, 1.0, false);
    if (!newImage.isNull()) {
        draw(newImage, newOpacity.value_or(1.0), true);
        // The marks take the new image's clip and opacity, so they fade and are cut off together
        // with it.
        if (highlightDiff && diffImage)
            draw(*diffImage, newOpacity.value_or(1.0), true);
    }
}

PreviewImageView::PreviewImageView(QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A ratio of zero or less falls back to a square. The initial ratio turns a width of 100 into a
// height of 130.
int PreviewImageView::heightForWidth(int width) const {
    return aspectRatio > 0 ? int(std::lround(width / aspectRatio)) : width;
}

QSize PreviewImageView::sizeHint() const {
    if (image.isNull())
        return {100, 130};
    return image.size();
}

void PreviewImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter, rect());
    // The image is stretched over the whole widget, so it looks undistorted as long as the owner
    // sets aspectRatio to the image's own.
    if (!image.isNull())
        painter.drawImage(QRectF(rect()), image);
    if (highlightDiff && diffImage)
        painter.drawImage(QRectF(rect()), *diffImage);
}
