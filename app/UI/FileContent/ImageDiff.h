#pragma once

// The pixel work of the image views, on QImage only (no widgets): decoding a file's bytes, the
// changed-pixel image of two versions, where an image sits in a canvas, and the LFS badge of one version.
// Pure functions; any thread.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

// One side of an image comparison: the bytes the modes draw and what the LFS badge tells about them.
struct ImageData {
    QByteArray data;
    // The content's size, or the pointer's size for an LFS object.
    int64_t fileSize = 0;
    // The bytes came from an LFS object (the local store or the smudge filter).
    bool isLfs = false;
    bool isTracked = true;
};

namespace ImageDiff {

// The opaque magenta of a changed pixel.
inline constexpr QRgb changedPixel = 0xffff00ff;
// A byte of two renderings differs when they are further apart than this.
inline constexpr int tolerance = 4;
// From this size on a tracked file that is not in LFS is flagged.
inline constexpr int64_t notLfsBadgeSize = 500000;

// The bytes decoded by the installed image plugins (the first frame of an animation); a null image when
// they are no image or exceed Qt's image allocation limit, which stays as Qt sets it.
QImage decodeImage(const QByteArray& bytes);

// Same pixel grid, every pixel whose premultiplied red, green, blue or alpha byte differs by more than
// tolerance opaque magenta, the rest transparent. None when either side is missing or does not decode,
// when the sizes differ, or when a size is empty.
std::optional<QImage> changedPixelImage(const std::optional<QByteArray>& oldData,
                                        const std::optional<QByteArray>& newData);
std::optional<QImage> changedPixelImage(const QImage& oldImage, const QImage& newImage);
// The pixels of a changed-pixel image that are marked.
int64_t changedPixelCount(const QImage& diffImage);

// Where an image of size is drawn in bounds: at its size when it is narrower and lower than the bounds,
// else scaled down to fit (each side rounded down); centred horizontally, at the top.
QRectF fittedRect(const QSize& imageSize, const QRectF& bounds);

// The badge over one version.
struct LfsBadge {
    bool visible = false;
    QString text;
    // Unset leaves the badge's tooltip as it is.
    std::optional<QString> tooltip;
    QColor background;
};
// isLfs: blue "LFS"; a tracked file of notLfsBadgeSize bytes or more: red "not LFS" whose tooltip names
// sizeText; otherwise hidden.
LfsBadge lfsBadge(bool isLfs, bool isTracked, int64_t size, const QString& sizeText);

} // namespace ImageDiff
