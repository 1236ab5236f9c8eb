#include <cstdlib>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include "Platform/NamedImage.h"

namespace {

// The icon as the application draws it at size pixels.
QImage drawn(const QIcon& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, size, size));
    painter.end();
    return image;
}

// The PNG of that size rendered at build time for the desktop's icon theme.
QImage rendered(int size) {
    return QImage(QStringLiteral(TARN_APP_ICON_THEME_DIR "/%1x%1/apps/com.oskelo.Tarn.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string describe(const QColor& color) {
    return color.name(QColor::HexArgb).toStdString();
}

// Points well inside one area of the artwork (its own coordinates, 128 units wide), away from edges where
// the two renderers may smooth differently.
struct Area {
    const char* name;
    QPoint point;
};
constexpr Area kAreas[] = {
    {"sky", {64, 16}},    {"far mountains", {100, 70}}, {"near mountains", {50, 72}}, {"snow", {62, 36}},
    {"water", {112, 90}}, {"branch commit", {84, 91}},  {"main commit", {100, 104}},
};

TEST(ApplicationIcon, TheSheetsDrawTheIconThatIsInstalledForTheDesktop) {
    const QIcon icon = NamedImage::image(QStringLiteral("icon_128x128"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(NamedImage::exists(QStringLiteral("icon_128x128")));
    const QImage application = drawn(icon, 128);
    const QImage desktop = rendered(128);
    ASSERT_EQ(desktop.size(), QSize(128, 128));
    for (const Area& area : kAreas) {
        const QColor ours = application.pixelColor(area.point);
        const QColor theirs = desktop.pixelColor(area.point);
        EXPECT_EQ(ours.alpha(), 255) << area.name;
        EXPECT_TRUE(near(ours, theirs, 6))
            << area.name << ": " << describe(ours) << " against " << describe(theirs);
    }
    // The commits of the branch line are the artwork's yellow, and outside the rounded square is nothing.
    EXPECT_TRUE(near(application.pixelColor(84, 91), QColor(0xff, 0xcf, 0x5a), 2))
        << describe(application.pixelColor(84, 91));
    for (const QPoint corner : {QPoint(1, 1), QPoint(126, 1), QPoint(1, 126), QPoint(126, 126)}) {
        EXPECT_EQ(application.pixelColor(corner).alpha(), 0);
        EXPECT_EQ(desktop.pixelColor(corner).alpha(), 0);
    }
}

TEST(ApplicationIcon, EverySizeOfTheThemeIsRenderedAndTheIconDrawsAtEachOfThem) {
    const QIcon icon = NamedImage::image(QStringLiteral("icon_128x128"));
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage desktop = rendered(size);
        EXPECT_EQ(desktop.size(), QSize(size, size)) << size;
        const QImage application = drawn(icon, size);
        // The middle of the sky, scaled to the size: opaque and alike in both.
        const QPoint sky(size / 2, size / 8);
        EXPECT_EQ(application.pixelColor(sky).alpha(), 255) << size;
        EXPECT_TRUE(near(application.pixelColor(sky), desktop.pixelColor(sky), 8))
            << size << ": " << describe(application.pixelColor(sky)) << " against "
            << describe(desktop.pixelColor(sky));
    }
}

} // namespace
