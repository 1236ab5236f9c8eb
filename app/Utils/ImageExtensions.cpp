#include "Utils/ImageExtensions.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace ImageExtensions {

QImage rounded(const QImage& image, double xRadius, double yRadius) {
    QImage bitmap(side, side, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return image;
    bitmap.fill(Qt::transparent);

    const QRectF bounds(0, 0, side, side);
    const double half = side / 2.0;
    QPainterPath clip;
    clip.addRoundedRect(bounds, std::clamp(xRadius, 0.0, half), std::clamp(yRadius, 0.0, half));

    QPainter painter(&bitmap);
    if (!painter.isActive())
        return image;
    // A clip path would cut the corners without antialiasing; filling the rounded shape with the
    // stretched image gives smooth arcs and leaves everything outside them transparent.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    painter.drawPath(clip);
    painter.end();
    return bitmap;
}

} // namespace ImageExtensions
