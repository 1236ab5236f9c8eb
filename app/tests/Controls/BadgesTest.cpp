#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include "Controls/BadgeLabel.h"
#include "Controls/BadgedSegmentedControl.h"

namespace {

QString badgeText(const QWidget* badge) {
    const auto* label = badge->findChild<QLabel*>();
    return label ? label->text() : QString();
}

class BadgedControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        control.setSegmentCount(3);
        control.resize(138, 26);
        control.show();
    }

    void layOut() { QCoreApplication::sendPostedEvents(&control, QEvent::LayoutRequest); }

    BadgedSegmentedControl control;
};

TEST_F(BadgedControlFixture, BadgesAreCirclesOrPillsAtTheSegmentsTopRight) {
    control.setBadge(QStringLiteral("3"), Qt::red, 1);
    control.setBadge(QStringLiteral("128"), Qt::red, 2);
    layOut();
    ASSERT_EQ(control.badgeViews().size(), 2u);
    const QWidget* one = control.badgeViews().at(1);
    const QWidget* three = control.badgeViews().at(2);
    EXPECT_EQ(badgeText(one), "3");
    EXPECT_EQ(badgeText(three), "128");
    // At least a 12-pixel circle; the text's width and 4 pixels on each side.
    QFont font = QApplication::font();
    font.setPixelSize(8);
    const auto expectedWidth = [&](const QString& text) {
        return std::max(
            12, static_cast<int>(std::ceil(QFontMetricsF(font).size(Qt::TextSingleLine, text).width() + 8)));
    };
    EXPECT_EQ(one->size(), QSize(expectedWidth("3"), 12));
    EXPECT_LE(one->width(), 14);
    EXPECT_EQ(three->size(), QSize(expectedWidth("128"), 12));
    EXPECT_GT(three->width(), one->width());

    // The badge's centre sits 6 pixels in from the segment's right edge, 1 pixel above its top.
    EXPECT_NEAR(one->x() + one->width() / 2.0, 92 - 6, 0.5);
    EXPECT_EQ(one->y(), -1);
    EXPECT_NEAR(three->x() + three->width() / 2.0, 138 - 6, 1);
}

TEST_F(BadgedControlFixture, EmptyTextRemovesAndABadgeIsNeverDoubled) {
    control.setBadge(QStringLiteral("1"), Qt::red, 0);
    control.setBadge(QStringLiteral("2"), Qt::blue, 0);
    layOut();
    ASSERT_EQ(control.badgeViews().size(), 1u);
    EXPECT_EQ(badgeText(control.badgeViews().at(0)), "2");
    EXPECT_EQ(control.findChildren<QLabel*>().size(), 1);

    control.setBadge(QString(), Qt::red, 0);
    EXPECT_TRUE(control.badgeViews().empty());
    control.setBadge(QStringLiteral("4"), Qt::red, 0);
    control.setBadge(std::nullopt, Qt::red, 0);
    EXPECT_TRUE(control.badgeViews().empty());
    control.removeBadge(2);
    EXPECT_TRUE(control.findChildren<QLabel*>().isEmpty());
}

TEST_F(BadgedControlFixture, ABadgeBeyondTheSegmentsStaysWhereItWasMade) {
    control.setBadge(QStringLiteral("9"), Qt::red, 3);
    layOut();
    control.resize(150, 26);
    EXPECT_EQ(control.badgeViews().at(3)->pos(), QPoint(0, 0));
}

TEST(BadgeLabel, SizesItselfToItsText) {
    BadgeLabel label;
    EXPECT_EQ(label.stringValue(), "Badge Label");
    EXPECT_EQ(label.backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(label.fontAttributes().foregroundColor, QColor(Qt::white));
    EXPECT_EQ(label.fontAttributes().font.pixelSize(), 13);
    EXPECT_EQ(label.cornerRadius(), 3);

    label.setStringValue(QStringLiteral("origin/main"));
    const QSizeF text = QFontMetricsF(label.fontAttributes().font).size(Qt::TextSingleLine, "origin/main");
    EXPECT_DOUBLE_EQ(label.intrinsicContentSize().width(), text.width() + 14);
    EXPECT_DOUBLE_EQ(label.intrinsicContentSize().height(), text.height());
    label.setCornerRadius(5);
    EXPECT_DOUBLE_EQ(label.intrinsicContentSize().width(), text.width() + 18);
}

} // namespace
