/*
 * Checks themed containers by the pixels they paint, the sizes they keep and the way they share
 * out wheel events. Paint tests grab a widget into an image and compare single pixels with the
 * palette or a named theme colour. The split view test runs several views against one defaults
 * object, so that sizes can pass from one to the next only through it. The wheel tests share a
 * fixture of nested scroll areas and read the scroll bars to see which area took an event.
 */
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Controls/ThemedLabel.h"
#include "Controls/ThemedLine.h"
#include "Controls/ThemedScrollViews.h"
#include "Controls/ThemedSplitView.h"
#include "Controls/ThemedView.h"
#include "Platform/DesktopAppearance.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Theme.h"
#include "WidgetEvents.h"

using tarn::test::WidgetEvents;

namespace {

// Each call renders the widget anew, and grab() also works on a widget that has never been shown.
QColor pixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

// An unknown name is recorded as a failure and gives an invalid colour, so the calling test
// carries on. A fatal assertion could not be used here because the function returns a value.
QColor namedColor(const char* name, bool dark) {
    const auto values = ThemeColor::namedColor(QString::fromLatin1(name));
    EXPECT_TRUE(values) << name;
    return values ? (dark ? values->dark : values->light) : QColor();
}

TEST(ThemedContainers, BackgroundsFollowTheLightAndDarkPalette) {
    for (bool dark : {false, true}) {
        const QPalette palette = dark ? DesktopAppearance::darkPalette() : DesktopAppearance::lightPalette();
        ThemedView themed;
        HeaderView header;
        // The casts give the braced list a single element type, which the loop needs.
        for (QWidget* view : {static_cast<QWidget*>(&themed), static_cast<QWidget*>(&header)}) {
            view->setPalette(palette);
            view->resize(20, 10);
        }
        // In the light palette the view shows the Base colour, but in the dark one it has a fixed
        // grey of its own.
        EXPECT_EQ(pixel(themed, 5, 5), dark ? QColor(0x28, 0x28, 0x28) : palette.color(QPalette::Base));
        EXPECT_EQ(pixel(header, 5, 5), namedColor("HeaderBackgroundColor", dark));
    }
}

TEST(ThemedContainers, BorderedViewDrawsOnlyItsBorder) {
    QWidget host;
    // The host fills itself with white, so a pixel of another colour must come from the bordered
    // child. The centre staying white shows that the child leaves its inside unpainted.
    host.setAutoFillBackground(true);
    QPalette palette = DesktopAppearance::lightPalette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.resize(20, 20);
    auto* bordered = new BorderedView(&host);
    bordered->setGeometry(0, 0, 20, 20);
    EXPECT_EQ(bordered->borderColor(), namedColor("ControlBorderColor", false));
    EXPECT_EQ(pixel(host, 0, 10), namedColor("ControlBorderColor", false));
    // (19, 19) is the last pixel of the 20 by 20 view, so the right and bottom edges are covered
    // too.
    EXPECT_EQ(pixel(host, 19, 19), namedColor("ControlBorderColor", false));
    EXPECT_EQ(pixel(host, 10, 10), QColor(Qt::white));
}

TEST(ThemedContainers, ThemedLineIsOnePixelAtTheBottom) {
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = DesktopAppearance::lightPalette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.resize(40, 20);
    auto* thin = new ThemedLine(&host);
    thin->setGeometry(0, 0, 40, 1);
    auto* tall = new ThemedLine(&host);
    // This line covers rows 10 to 15. Only its bottom row may be painted, so rows 10 and 14 stay
    // white and row 15 has the colour of the thin line in row 0.
    tall->setGeometry(0, 10, 40, 6);
    const QImage image = host.grab().toImage();
    const QColor white(Qt::white);
    EXPECT_NE(image.pixelColor(20, 0), white);
    EXPECT_EQ(image.pixelColor(20, 10), white);
    EXPECT_EQ(image.pixelColor(20, 14), white);
    EXPECT_EQ(image.pixelColor(20, 15), image.pixelColor(20, 0));
    EXPECT_EQ(thin->sizeHint().height(), 1);

    auto* vertical = new VerticalThemedLine(&host);
    vertical->setGeometry(30, 0, 1, 8);
    const QImage withVertical = host.grab().toImage();
    // The reference colour comes from the earlier image, taken before this line existed. Row 4 is
    // sampled because the thin horizontal line already paints row 0.
    EXPECT_EQ(withVertical.pixelColor(30, 4), image.pixelColor(20, 0));
    EXPECT_EQ(withVertical.pixelColor(31, 4), white);
}

TEST(ThemedContainers, LabelsTakeTheThemeColours) {
    ThemedLabel primary(QStringLiteral("primary"));
    SecondaryThemedLabel secondary(QStringLiteral("secondary"));
    EXPECT_EQ(primary.palette().color(QPalette::WindowText), Theme::shared().labelColor.color());
    EXPECT_EQ(secondary.palette().color(QPalette::WindowText), Theme::shared().secondaryLabelColor.color());
    // Without this, two equal theme colours would let a mix-up of the two labels pass.
    EXPECT_NE(primary.palette().color(QPalette::WindowText), secondary.palette().color(QPalette::WindowText));
}

TEST(ThemedSplitView, KeepsThePanesSizesUnderItsAutosaveName) {
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it, which keeps the directory in place as
    // long as the defaults exist.
    UserDefaults defaults(folder.filePath("defaults.json"));
    const QString key = Settings::splitViewSizes("details").key;
    EXPECT_EQ(key, "NSSplitView Subview Frames details");
    {
        ThemedSplitView split(Qt::Vertical, nullptr, &defaults);
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        // 301 is the two panes of 100 and 200 plus the one-pixel divider, so the sizes set below
        // fit without rescaling.
        split.resize(200, 301);
        split.setAutosaveName("details");
        split.show();
        split.setSizes({100, 200});
        EXPECT_EQ(split.handleWidth(), 1);
        // The divider is the separator colour over the panes' background.
        const QImage image = split.grab().toImage();
        // The first row below the upper pane is the divider, here row 100. It is compared with the
        // middle of that pane, row 50.
        EXPECT_LT(image.pixelColor(100, split.widget(0)->height()).lightness(),
                  image.pixelColor(100, split.widget(0)->height() / 2).lightness());

        // The user drags the divider 30 pixels down.
        WidgetEvents events;
        // QSplitter keeps handle 0 hidden; handle 1 is the one between the first two panes.
        QWidget* handle = split.handle(1);
        const QPoint grab(handle->width() / 2, handle->height() / 2);
        events.press(handle, grab);
        events.move(handle, grab + QPoint(0, 30), Qt::LeftButton);
        events.release(handle, grab + QPoint(0, 30));
        // What one pane gains the other loses: 100 + 30 = 130 and 200 - 30 = 170.
        EXPECT_EQ(split.sizes(), (QList<int>{130, 170}));
        EXPECT_EQ(byKey(defaults).arrayForKey(key), (QVariantList{qint64(130), qint64(170)}));
    }
    // The first view is already destroyed, so 130 and 170 can reach this one only through the
    // defaults.
    ThemedSplitView restored(Qt::Vertical, nullptr, &defaults);
    restored.addWidget(new QWidget);
    restored.addWidget(new QWidget);
    restored.resize(200, 301);
    restored.setAutosaveName("details");
    restored.show();
    EXPECT_EQ(restored.sizes(), (QList<int>{130, 170}));

    // Sizes for another number of panes are not applied.
    ThemedSplitView three(Qt::Vertical, nullptr, &defaults);
    for (int pane = 0; pane < 3; ++pane)
        three.addWidget(new QWidget);
    // Two dividers of one pixel leave 300 pixels for the three panes.
    three.resize(200, 302);
    three.setAutosaveName("details");
    three.show();
    EXPECT_EQ(three.sizes().size(), 3);
    EXPECT_NE(three.sizes().first(), 130);
}

// A vertical list holding one horizontally scrolling row and one row that never scrolls itself.
class WheelRoutingFixture : public ::testing::Test {
protected:
    // Both rows show a 2000 by 400 widget through a height of 60, so each has hidden content on
    // both axes and could scroll either way itself. The content is 2000 high in a list of 200,
    // which leaves the list room to scroll down.
    void SetUp() override {
        list.resize(300, 200);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        row = new HorizontalScrollView;
        fixed = new NonScrollableScrollView;
        for (QScrollArea* area : {static_cast<QScrollArea*>(row), static_cast<QScrollArea*>(fixed)}) {
            auto* wide = new QWidget;
            wide->setFixedSize(2000, 400);
            area->setWidget(wide);
            area->setFixedHeight(60);
            layout->addWidget(area);
        }
        content->setFixedSize(280, 2000);
        list.setWidget(content);
        list.show();
    }

    int listPosition() const { return list.verticalScrollBar()->value(); }
    int rowPosition() const { return row->horizontalScrollBar()->value(); }

    // The list owns the whole tree; the two pointers below are borrowed from it and become invalid
    // with it.
    QScrollArea list;
    HorizontalScrollView* row = nullptr;
    NonScrollableScrollView* fixed = nullptr;
    WidgetEvents events;
};

TEST_F(WheelRoutingFixture, WheelStepsGoByTheirDirection) {
    const QPoint point(50, 30);
    // A negative delta scrolls right or down. The event goes to the viewport, the widget that
    // receives wheel events in a scroll area.
    events.wheel(row->viewport(), point, QPoint(-120, 0), Qt::NoScrollPhase);
    EXPECT_GT(rowPosition(), 0);
    EXPECT_EQ(listPosition(), 0);
    EXPECT_TRUE(row->isScrollingHorizontally());

    const int rowAfterHorizontal = rowPosition();
    events.wheel(row->viewport(), point, QPoint(0, -120), Qt::NoScrollPhase);
    EXPECT_GT(listPosition(), 0);
    EXPECT_EQ(rowPosition(), rowAfterHorizontal);

    // Equal deltas go to the list.
    const int listAfterVertical = listPosition();
    events.wheel(row->viewport(), point, QPoint(-120, -120), Qt::NoScrollPhase);
    EXPECT_GT(listPosition(), listAfterVertical);
    EXPECT_EQ(rowPosition(), rowAfterHorizontal);
}

TEST_F(WheelRoutingFixture, AGestureKeepsTheDirectionItBeganWith) {
    const QPoint point(50, 30);
    // The vertical start settles the whole gesture, so the two sideways steps that follow,
    // momentum included, must leave the row at 0.
    events.wheel(row->viewport(), point, QPoint(0, -30), Qt::ScrollBegin);
    events.wheel(row->viewport(), point, QPoint(-90, 0), Qt::ScrollUpdate);
    events.wheel(row->viewport(), point, QPoint(-90, 0), Qt::ScrollMomentum);
    EXPECT_EQ(rowPosition(), 0);
    EXPECT_GT(listPosition(), 0);

    const int listAfterVertical = listPosition();
    // A new ScrollBegin decides afresh. The next step is mostly vertical, -90 against -10, but
    // still belongs to the row, so the list stays put.
    events.wheel(row->viewport(), point, QPoint(-60, 0), Qt::ScrollBegin);
    events.wheel(row->viewport(), point, QPoint(-10, -90), Qt::ScrollUpdate);
    EXPECT_GT(rowPosition(), 0);
    EXPECT_EQ(listPosition(), listAfterVertical);
}

TEST_F(WheelRoutingFixture, NonScrollableRowPassesEveryWheelEventOn) {
    events.wheel(fixed->viewport(), QPoint(50, 30), QPoint(0, -120), Qt::NoScrollPhase);
    events.wheel(fixed->viewport(), QPoint(50, 30), QPoint(-120, 0), Qt::NoScrollPhase);
    EXPECT_GT(listPosition(), 0);
    // The inner widget is larger than the row in both directions, so zero on both bars means the
    // events were passed on and not that there was nothing to scroll.
    EXPECT_EQ(fixed->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(fixed->verticalScrollBar()->value(), 0);
}

} // namespace
