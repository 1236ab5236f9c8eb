// The pixel work of the image views on generated PNG pairs: which pixels count as changed (a difference of
// 4 in a byte does not, 5 does; premultiplied transparency), which pairs give no changed-pixel image, where
// an image sits in a canvas, and the LFS badge of a version.

#include <functional>
#include <optional>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "PngBytes.h"
#include "UI/FileContent/ImageDiff.h"

namespace {

using tarn::test::pngBytes;

QImage filled(int width, int height, QColor color) {
    // This format is not premultiplied, so a colour with alpha 0 keeps its red or blue. The case
    // of two transparent pictures with different colours depends on that.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A picture with a gradient so that every pixel differs from its neighbours.
QImage picture() {
    // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so no channel overflows a byte.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 6, y * 8, 100, 255));
    return image;
}

// The image comes by value and QImage copies its pixels on the first write, so the caller's
// picture stays unchanged and can serve as the old side.
QImage withPixel(QImage image, int x, int y, QRgb value) {
    image.setPixel(x, y, value);
    return image;
}

TEST(ImageDiffTest, ChangedPixelsOfGeneratedPngPairs) {
    const QImage base = picture();
    // Red 18, green 32 and blue 100, far enough from 0 and 255 for the small steps below.
    const QRgb at = base.pixel(3, 4);
    // The last column is the number of changed pixels, or empty where the sizes differ and no
    // image can be made. Fully transparent pixels are equal whatever their colour, since
    // premultiplying by alpha 0 gives 0. A black pixel whose alpha goes from 100 to 105 counts, so
    // all 16 pixels of the 4 by 4 picture do.
    const struct {
        const char* name;
        QImage oldImage;
        QImage newImage;
        std::optional<int64_t> changed;
    } cases[] = {
        {"identical", base, base, 0},
        {"all channels by 4", base,
         withPixel(base, 3, 4, qRgba(qRed(at) + 4, qGreen(at) + 4, qBlue(at) - 4, 255)), 0},
        {"one channel by 5", base, withPixel(base, 3, 4, qRgba(qRed(at) + 5, qGreen(at), qBlue(at), 255)), 1},
        {"two pixels", base,
         withPixel(withPixel(base, 0, 0, qRgba(255, 255, 255, 255)), 39, 29, qRgba(0, 0, 0, 255)), 2},
        {"transparent in both, other colours", filled(8, 8, QColor(255, 0, 0, 0)),
         filled(8, 8, QColor(0, 0, 255, 0)), 0},
        {"alpha 0 against 255", filled(8, 8, QColor(10, 10, 10, 0)), filled(8, 8, QColor(10, 10, 10, 255)),
         64},
        {"alpha by 4", filled(4, 4, QColor(0, 0, 0, 100)), filled(4, 4, QColor(0, 0, 0, 104)), 0},
        {"alpha by 5", filled(4, 4, QColor(0, 0, 0, 100)), filled(4, 4, QColor(0, 0, 0, 105)), 16},
        {"100x100 against 100x101", filled(100, 100, Qt::white), filled(100, 101, Qt::white), std::nullopt},
        {"width differs", filled(10, 10, Qt::white), filled(11, 10, Qt::white), std::nullopt},
    };
    for (const auto& entry : cases) {
        const std::optional<QImage> diff =
            ImageDiff::changedPixelImage(pngBytes(entry.oldImage), pngBytes(entry.newImage));
        // An assertion, because the checks below dereference both optionals.
        ASSERT_EQ(diff.has_value(), entry.changed.has_value()) << entry.name;
        if (!diff)
            continue;
        EXPECT_EQ(diff->size(), entry.oldImage.size()) << entry.name;
        EXPECT_EQ(ImageDiff::changedPixelCount(*diff), *entry.changed) << entry.name;
        // Everything else is fully transparent.
        int64_t transparent = 0;
        // Transparent and changed pixels must add up to the whole area, so no pixel is left partly
        // marked: for "two pixels" that is 1198 + 2 = 40 * 30.
        for (int y = 0; y < diff->height(); ++y)
            for (int x = 0; x < diff->width(); ++x)
                transparent += qAlpha(diff->pixel(x, y)) == 0;
        EXPECT_EQ(transparent + *entry.changed, int64_t(diff->width()) * diff->height()) << entry.name;
    }
    // The changed pixel is the one that moved, in opaque magenta.
    const std::optional<QImage> one = ImageDiff::changedPixelImage(
        pngBytes(base), pngBytes(withPixel(base, 3, 4, qRgba(qRed(at), qGreen(at) + 9, qBlue(at), 255))));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pixel(3, 4), ImageDiff::changedPixel);
}

// The comparison works on decoded pixels, so the file format must not matter. A side that is
// absent or cannot be decoded gives no result rather than an image full of changes.
TEST(ImageDiffTest, TwoEncodingsOfOnePictureAndMissingSides) {
    const QImage base = picture();
    QByteArray jpegBytes;
    QBuffer buffer(&jpegBytes);
    buffer.open(QIODevice::WriteOnly);
    // The second encoding is BMP, which keeps the pixels of this opaque picture exactly. A lossy
    // format could push some past the limit of 4.
    ASSERT_TRUE(base.save(&buffer, "BMP"));
    const std::optional<QImage> diff = ImageDiff::changedPixelImage(pngBytes(base), jpegBytes);
    ASSERT_TRUE(diff);
    EXPECT_EQ(ImageDiff::changedPixelCount(*diff), 0);

    EXPECT_FALSE(ImageDiff::changedPixelImage(std::nullopt, pngBytes(base)));
    EXPECT_FALSE(ImageDiff::changedPixelImage(pngBytes(base), std::nullopt));
    EXPECT_FALSE(ImageDiff::changedPixelImage(QByteArray("not an image"), pngBytes(base)));
    // An SVG with nothing drawn in it still decodes, with the size given by its width and height.
    EXPECT_TRUE(ImageDiff::decodeImage(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='7' "
                                                  "height='5'/>"))
                    .size() == QSize(7, 5));
}

// The width 100 in 150 leaves 50, so the image starts at x = 25, while y stays 0 and nothing is
// enlarged. 300 by 300 in a width of 150 is halved to 150 by 150.
TEST(ImageDiffTest, ImagesSitAtTheTopCentredAndShrinkOnlyToFit) {
    const struct {
        QSize image;
        QRectF bounds;
        QRectF drawn;
    } cases[] = {
        {{100, 400}, {0, 0, 150, 600}, {25, 0, 100, 400}},
        {{400, 100}, {0, 0, 600, 150}, {100, 0, 400, 100}},
        {{300, 300}, {0, 0, 150, 600}, {0, 0, 150, 150}},
        {{150, 100}, {0, 0, 150, 600}, {0, 0, 150, 100}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ImageDiff::fittedRect(entry.image, entry.bounds), entry.drawn)
            << entry.image.width() << "x" << entry.image.height();
}

// A version in LFS always has its badge. One outside LFS gets it only when isTracked is set and
// the size reaches 500000; without isTracked even 9000000 bytes show none.
TEST(ImageDiffTest, LfsBadges) {
    const struct {
        bool isLfs;
        bool isTracked;
        int64_t size;
        bool visible;
        const char* text;
    } cases[] = {
        {true, true, 10, true, "LFS"},         {true, false, 10, true, "LFS"},
        {false, true, 499999, false, ""},      {false, true, 500000, true, "not LFS"},
        {false, false, 9000000, false, "LFS"},
    };
    for (const auto& entry : cases) {
        const ImageDiff::LfsBadge badge =
            ImageDiff::lfsBadge(entry.isLfs, entry.isTracked, entry.size, "X KB");
        EXPECT_EQ(badge.visible, entry.visible) << entry.size;
        EXPECT_EQ(badge.text, QString(entry.text)) << entry.size;
    }
    // The size text is put into the tooltip as the caller formatted it; the number itself only
    // decides about the badge.
    EXPECT_EQ(ImageDiff::lfsBadge(false, true, 500000, "488 KB").tooltip,
              QString("File is 488 KB and is not managed by LFS"));
    EXPECT_NE(ImageDiff::lfsBadge(true, true, 1, "").background,
              ImageDiff::lfsBadge(false, true, 500000, "").background);
}

} // namespace
