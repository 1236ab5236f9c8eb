#pragma once

// Pictures as the bytes of a PNG file, for fake servers and diffs in tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace tarn::test {

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// A square of side pixels filled with colour.
inline QByteArray pngBytes(QColor colour, int side = 8) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return pngBytes(image);
}

} // namespace tarn::test
