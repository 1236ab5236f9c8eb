#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "Controls/ControlImages.h"

namespace {

QImage drawn(const QIcon& icon, QIcon::State state = QIcon::Off) {
    return icon.pixmap(QSize(24, 24), QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether the picture has pixels, and all of them in color (antialiased edges may be lighter).
bool paintedIn(const QImage& image, const QColor& color) {
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            any = true;
            if (pixel.alpha() == 255 && pixel.rgb() != color.rgb())
                return false;
        }
    }
    return any;
}

TEST(ControlImagesTest, EveryNamedImageIsDrawnInItsColour) {
    const char* names[] = {"SidebarSearchIcon",
                           "SidebarSearchOnIcon",
                           "NSStopProgressFreestandingTemplate",
                           "Folder",
                           "BranchFilterOffIcon",
                           "BranchFilterOnIcon",
                           "PinOffIcon",
                           "PinOnIcon",
                           "BranchHideOffIcon",
                           "BranchHideOnIcon"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QIcon icon = ControlImages::image(QString::fromLatin1(name), Qt::blue);
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(paintedIn(drawn(icon), Qt::blue));
    }
    EXPECT_TRUE(ControlImages::image("NoSuchIcon", Qt::blue).isNull());
    EXPECT_TRUE(ControlImages::image("pinofficon", Qt::blue).isNull());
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
        EXPECT_EQ(drawn(toggle, QIcon::Off), drawn(ControlImages::image(off, Qt::black)));
        EXPECT_EQ(drawn(toggle, QIcon::On), drawn(ControlImages::image(on, Qt::red)));
        EXPECT_TRUE(paintedIn(drawn(toggle, QIcon::On), Qt::red));
    }
    EXPECT_TRUE(ControlImages::toggleImage("PinOffIcon", Qt::black, "NoSuchIcon", Qt::red).isNull());
}

} // namespace
