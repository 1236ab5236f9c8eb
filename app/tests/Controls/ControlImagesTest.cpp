// The images drawn in code for the text controls and the status area: each name gives an icon drawn in the
// colour asked for, sharp at any size; the status area's activity button shows its one.

#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controls/ControlImages.h"
#include "Services/Theme.h"

namespace {

// The share of the image's pixels that are painted, and whether every painted one has color's hue.
struct Painted {
    double share = 0;
    bool onlyColor = true;
};

Painted paintedPixels(const QIcon& icon, QSize size, const QColor& color) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    Painted result;
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Edges are partly covered; the colour's own opacity counts (the secondary label is half clear).
            if (pixel.alpha() < std::max(1, color.alpha() / 2))
                continue;
            ++painted;
            if (std::abs(pixel.red() - color.red()) > 8 || std::abs(pixel.green() - color.green()) > 8 ||
                std::abs(pixel.blue() - color.blue()) > 8)
                result.onlyColor = false;
        }
    }
    result.share = double(painted) / double(image.width() * image.height());
    return result;
}

TEST(ControlImagesTest, EachNameIsDrawnInTheColourAskedFor) {
    const QColor color(20, 110, 200);
    for (const char* name : {"SidebarSearchIcon", "SidebarSearchOnIcon", "NSStopProgressFreestandingTemplate",
                             "BranchFilterOffIcon", "BranchFilterOnIcon", "Folder", "JobManagerIcon"}) {
        SCOPED_TRACE(name);
        const QIcon icon = ControlImages::image(QString::fromLatin1(name), color);
        ASSERT_FALSE(icon.isNull());
        for (const QSize size : {QSize(12, 12), QSize(48, 48)}) {
            const Painted painted = paintedPixels(icon, size, color);
            EXPECT_GT(painted.share, 0.05);
            EXPECT_LT(painted.share, 0.9);
            EXPECT_TRUE(painted.onlyColor);
        }
    }
    EXPECT_TRUE(ControlImages::image(QStringLiteral("NoSuchIcon"), color).isNull());
}

TEST(ControlImagesTest, TheStatusAreasActivityButtonShowsTheThemesActivityImage) {
    RepositoryStatusView status;
    status.resize(720, 24);
    const QToolButton* button = status.showActivityManagerButton();
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->icon().isNull());
    const QColor secondary = Theme::shared().secondaryLabelColor.resolve(&status);
    const Painted painted = paintedPixels(button->icon(), button->iconSize(), secondary);
    EXPECT_GT(painted.share, 0.05);
    EXPECT_TRUE(painted.onlyColor);
    EXPECT_EQ(Theme::shared().resourceJobManager, "JobManagerIcon");
}

} // namespace
