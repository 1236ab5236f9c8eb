#pragma once

// How much of a drawn picture is in one colour: the pixels of that colour (within a small distance, for
// the drawing's rounding) and the longest horizontal run of them, which an underline makes as long as
// its text.

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QImage>

namespace tarn::test {

struct DrawnInColor {
    int pixels = 0;
    int longestRun = 0;
};

inline DrawnInColor drawnIn(const QImage& image, const QColor& color) {
    DrawnInColor drawn;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - color.red()) +
                                 std::abs(pixel.green() - color.green()) +
                                 std::abs(pixel.blue() - color.blue());
            run = distance <= 6 ? run + 1 : 0;
            drawn.pixels += distance <= 6 ? 1 : 0;
            drawn.longestRun = std::max(drawn.longestRun, run);
        }
    }
    return drawn;
}

} // namespace tarn::test
