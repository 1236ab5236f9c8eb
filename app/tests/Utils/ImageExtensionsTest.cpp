#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "Utils/ImageExtensions.h"

namespace {

// 200 by 100: red left half and blue right half over the top half, green over the bottom half.
QImage quarters() {
    QImage image(200, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 50, Qt::red);
    painter.fillRect(100, 0, 100, 50, Qt::blue);
    painter.fillRect(0, 50, 200, 50, Qt::green);
    return image;
}

int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

TEST(ImageExtensionsTest, StretchedToTheSquareWithTransparentCorners) {
    const QImage result = ImageExtensions::rounded(quarters(), 10, 10);
    ASSERT_EQ(result.size(), QSize(94, 94));
    for (const QPoint corner : {QPoint(0, 0), QPoint(93, 0), QPoint(0, 93), QPoint(93, 93), QPoint(1, 1)})
        EXPECT_EQ(alphaAt(result, corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();
    // Inside the corners the picture is unchanged, stretched in both directions.
    EXPECT_EQ(result.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(73, 20), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(47, 73), QColor(Qt::green));
    // The edges between the corners are drawn to the border.
    EXPECT_EQ(result.pixelColor(30, 0), QColor(Qt::red));
    EXPECT_EQ(alphaAt(result, 0, 47), 255);
    EXPECT_EQ(alphaAt(result, 93, 47), 255);
}

TEST(ImageExtensionsTest, ZeroRadiiKeepSquareCorners) {
    const QImage result = ImageExtensions::rounded(quarters(), 0, 0);
    ASSERT_EQ(result.size(), QSize(94, 94));
    EXPECT_EQ(result.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(93, 0), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(93, 93), QColor(Qt::green));
}

TEST(ImageExtensionsTest, RadiiAboveHalfTheSideGiveTheInscribedCircle) {
    const QImage circle = ImageExtensions::rounded(quarters(), 47, 47);
    EXPECT_EQ(ImageExtensions::rounded(quarters(), 200, 60), circle);
    // On the circle's diagonal, 47·(1 − 1/√2) ≈ 13.8 pixels in from each corner.
    EXPECT_EQ(alphaAt(circle, 12, 12), 0);
    EXPECT_EQ(alphaAt(circle, 16, 16), 255);
    // Where the circle touches the border its edge pixels are (almost) fully covered.
    EXPECT_GT(alphaAt(circle, 47, 0), 240);
    EXPECT_GT(alphaAt(circle, 0, 47), 240);
    // A radius of 47 along one edge only is not yet a circle.
    EXPECT_NE(ImageExtensions::rounded(quarters(), 47, 20), circle);
}

TEST(ImageExtensionsTest, UnequalRadiiGiveEllipticalCorners) {
    // 20 along the horizontal edges and 5 along the vertical ones: the arc ends 20 pixels along the top
    // edge but only 5 pixels down the left edge.
    const QImage wide = ImageExtensions::rounded(quarters(), 20, 5);
    EXPECT_EQ(alphaAt(wide, 0, 8), 255);
    EXPECT_LT(alphaAt(wide, 8, 0), 128);
    const QImage tall = ImageExtensions::rounded(quarters(), 5, 20);
    EXPECT_EQ(alphaAt(tall, 8, 0), 255);
    EXPECT_LT(alphaAt(tall, 0, 8), 128);
}

} // namespace
