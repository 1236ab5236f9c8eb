/*
 * Turns file bytes into images and compares two of them pixel by pixel. The overload that takes
 * bytes decodes both sides and hands them to the one that takes images, where a failed decode
 * shows up as a null image and ends in no result. Counting relies on the exact marker colour the
 * comparison writes. Placement and badge choice are independent calculations that keep no state.
 */
#include "UI/FileContent/ImageDiff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QBuffer>
#include <QImageReader>

namespace {

// Moves each channel a fifth of the way to 255 in whole numbers: 0 becomes 51, 122 becomes 148 and
// 255 stays, so the blue 0, 122, 255 turns into 51, 148, 255.
QColor blendedTowardsWhite(const QColor& color) {
    const auto blend = [](int channel) { return channel + (255 - channel) * 20 / 100; };
    return {blend(color.red()), blend(color.green()), blend(color.blue())};
}

} // namespace

QImage ImageDiff::decodeImage(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format from the bytes, not from a name: the extension of a version may lie.
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the file, so a rotated photo has its upright width and
    // height in the later size comparison.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

std::optional<QImage> ImageDiff::changedPixelImage(const std::optional<QByteArray>& oldData,
                                                   const std::optional<QByteArray>& newData) {
    if (!oldData || !newData)
        return std::nullopt;
    return changedPixelImage(decodeImage(*oldData), decodeImage(*newData));
}

std::optional<QImage> ImageDiff::changedPixelImage(const QImage& oldImage, const QImage& newImage) {
    if (oldImage.isNull() || newImage.isNull() || oldImage.size() != newImage.size())
        return std::nullopt;
    const int width = oldImage.width();
    const int height = oldImage.height();
    if (width < 1 || height < 1)
        return std::nullopt;
    // Bytes red, green, blue, alpha, premultiplied: two transparent pixels always match.
    const QImage oldPixels = oldImage.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage newPixels = newImage.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    // A conversion or a new image is null when its memory cannot be allocated; without this test
    // the row pointers below would be invalid.
    if (oldPixels.isNull() || newPixels.isNull() || result.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels, and the loop writes just the changed ones.
    result.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        const uchar* oldRow = oldPixels.constScanLine(y);
        const uchar* newRow = newPixels.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar* a = oldRow + x * 4;
            const uchar* b = newRow + x * 4;
            for (int channel = 0; channel < 4; ++channel) {
                // The difference must exceed the tolerance: 100 against 104 still matches, 100
                // against 105 marks the pixel. One differing channel is enough, so the remaining
                // ones are skipped.
                if (std::abs(int(a[channel]) - int(b[channel])) > tolerance) {
                    out[x] = changedPixel;
                    break;
                }
            }
        }
    }
    return result;
}

int64_t ImageDiff::changedPixelCount(const QImage& diffImage) {
    // Brings the image into the format the marker was written in, so whole pixels can be compared
    // as numbers. A null image has no rows and counts 0.
    const QImage pixels = diffImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int64_t count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        count += std::count(row, row + pixels.width(), changedPixel);
    }
    return count;
}

QRectF ImageDiff::fittedRect(const QSize& imageSize, const QRectF& bounds) {
    double width = imageSize.width();
    double height = imageSize.height();
    if (width <= 0 || height <= 0)
        return {bounds.x(), bounds.y(), 0, 0};
    // An image that touches or exceeds the bounds in one direction is scaled by the smaller ratio,
    // which is then at most 1, so nothing is enlarged. In bounds of 400 by 400, 800 by 600 gets
    // the factor 0.5 and becomes 400 by 300.
    if (!(width < bounds.width() && height < bounds.height())) {
        const double scale = std::min(bounds.width() / width, bounds.height() / height);
        width = std::floor(width * scale);
        height = std::floor(height * scale);
    }
    return {bounds.x() + (bounds.width() - width) * 0.5, bounds.y(), width, height};
}

// LFS content wins over the tracked flag and the size. Its empty tooltip is a set value and clears
// an earlier one, unlike the unset tooltips of the hidden badges. A tracked file outside LFS stays
// unflagged at 499999 bytes and is flagged at 500000.
ImageDiff::LfsBadge ImageDiff::lfsBadge(bool isLfs, bool isTracked, int64_t size, const QString& sizeText) {
    if (isLfs)
        return {.visible = true,
                .text = QStringLiteral("LFS"),
                .tooltip = QString(),
                .background = blendedTowardsWhite(QColor(0, 122, 255))};
    if (!isTracked)
        return {.visible = false, .text = QStringLiteral("LFS"), .tooltip = std::nullopt, .background = {}};
    if (size < notLfsBadgeSize)
        return {.visible = false, .text = {}, .tooltip = std::nullopt, .background = {}};
    return {.visible = true,
            .text = QStringLiteral("not LFS"),
            .tooltip = QStringLiteral("File is ") + sizeText + QStringLiteral(" and is not managed by LFS"),
            .background = blendedTowardsWhite(QColor(255, 59, 48))};
}
