// The images drawn in code for the text controls, the reference menus and the status area: each name
// gives an icon drawn in the colour asked for, sharp at any size; toggles show their off and on images;
// the status area's activity button shows its one.

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controls/ControlImages.h"
#include "Services/Theme.h"

namespace {

QImage drawn(const QIcon& icon, QSize size = QSize(24, 24), QIcon::State state = QIcon::Off) {
    return icon.pixmap(size, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The share of the image's pixels that are painted, and whether every painted one has color's hue.
struct Painted {
    double share = 0;
    bool onlyColor = true;
};

Painted paintedPixels(const QImage& image, const QColor& color) {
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
                             "Folder", "BranchFilterOffIcon", "BranchFilterOnIcon", "PinOffIcon", "PinOnIcon",
                             "BranchHideOffIcon", "BranchHideOnIcon", "JobManagerIcon"}) {
        SCOPED_TRACE(name);
        const QIcon icon = ControlImages::image(QString::fromLatin1(name), color);
        ASSERT_FALSE(icon.isNull());
        for (const QSize size : {QSize(12, 12), QSize(48, 48)}) {
            const Painted painted = paintedPixels(drawn(icon, size), color);
            EXPECT_GT(painted.share, 0.05);
            EXPECT_LT(painted.share, 0.9);
            EXPECT_TRUE(painted.onlyColor);
        }
    }
    EXPECT_TRUE(ControlImages::image(QStringLiteral("NoSuchIcon"), color).isNull());
    EXPECT_TRUE(ControlImages::image(QStringLiteral("pinofficon"), color).isNull());
}

TEST(ControlImagesTest, OffAndOnImagesOfEachToggleDiffer) {
    const std::pair<const char*, const char*> toggles[] = {{"PinOffIcon", "PinOnIcon"},
                                                           {"BranchFilterOffIcon", "BranchFilterOnIcon"},
                                                           {"BranchHideOffIcon", "BranchHideOnIcon"}};
    for (const auto& [off, on] : toggles) {
        SCOPED_TRACE(off);
        EXPECT_NE(drawn(ControlImages::image(off, Qt::black)), drawn(ControlImages::image(on, Qt::black)));
        // A toggle button's image: the off image in its colour while off, the on image in its colour while
        // on.
        const QIcon toggle = ControlImages::toggleImage(off, Qt::black, on, Qt::red);
        ASSERT_FALSE(toggle.isNull());
        EXPECT_EQ(drawn(toggle, QSize(24, 24), QIcon::Off), drawn(ControlImages::image(off, Qt::black)));
        EXPECT_EQ(drawn(toggle, QSize(24, 24), QIcon::On), drawn(ControlImages::image(on, Qt::red)));
        EXPECT_TRUE(paintedPixels(drawn(toggle, QSize(24, 24), QIcon::On), Qt::red).onlyColor);
    }
    EXPECT_TRUE(ControlImages::toggleImage("PinOffIcon", Qt::black, "NoSuchIcon", Qt::red).isNull());
}

TEST(ControlImagesTest, TheStatusAreasActivityButtonShowsTheThemesActivityImage) {
    RepositoryStatusView status;
    status.resize(720, 24);
    const QToolButton* button = status.showActivityManagerButton();
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->icon().isNull());
    const QColor secondary = Theme::shared().secondaryLabelColor.resolve(&status);
    const Painted painted = paintedPixels(drawn(button->icon(), button->iconSize()), secondary);
    EXPECT_GT(painted.share, 0.05);
    EXPECT_TRUE(painted.onlyColor);
    EXPECT_EQ(Theme::shared().resourceJobManager, "JobManagerIcon");
}

} // namespace
