/*
 * Paints a row of seven colour swatches and turns clicks on them into a colour choice. Painting
 * and hit testing take their cells from the same swatchRect, so what is drawn and what is
 * clickable stay aligned. A release updates selectedColor_, which schedules a repaint, and then
 * reports the pick through onSelect; nothing here writes the colour to a folder.
 */
#include "Controllers/Shared/TabColorPaletteView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Extensions/Foundation/FinderColorLabel.h"

namespace {

constexpr TabColor swatches[] = {TabColor::red,  TabColor::orange, TabColor::yellow,  TabColor::green,
                                 TabColor::blue, TabColor::purple, TabColor::graphite};

} // namespace

TabColor tabColorOfFolder(const QString& folderPath) {
    const std::optional<int> number = FinderColorLabel::labelNumber(folderPath);
    if (!number)
        return TabColor::none;
    // The folder's label number is not cast to a TabColor: each raw value is mapped to its own
    // label number and compared, and a number without a match ends as none.
    for (int raw = 0; raw <= 7; ++raw) {
        const TabColor color = static_cast<TabColor>(raw);
        if (FinderColorLabel::labelNumber(color) == *number)
            return color;
    }
    return TabColor::none;
}

std::optional<QColor> tabColorDrawingColor(TabColor color) {
    if (color == TabColor::none)
        return std::nullopt;
    return FinderColorLabel::labelColor(FinderColorLabel::labelNumber(color));
}

TabColorPaletteView::TabColorPaletteView(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(sizeHint());
}

void TabColorPaletteView::setSelectedColor(TabColor color) {
    selectedColor_ = color;
    update();
}

QRect TabColorPaletteView::swatchRect(int index) {
    // Cells are 20 wide with a gap of 2, which belongs to no swatch: index 6 starts at 14 + 132 =
    // 146 and ends at 166, inside the widget's width of 180.
    return QRect(leadingInset + 22 * index, 6, 20, 20);
}

TabColor TabColorPaletteView::swatchColor(int index) {
    return swatches[index];
}

QSize TabColorPaletteView::sizeHint() const {
    return QSize(leadingInset + 14 + 140 + 12, 32);
}

void TabColorPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < 7; ++index) {
        const QColor color = tabColorDrawingColor(swatches[index]).value_or(Qt::gray);
        // Shrinks the 20 pixel cell to a 12 pixel circle; the whole cell still takes clicks.
        const QRectF circle = QRectF(swatchRect(index)).adjusted(4, 4, -4, -4);
        QColor fill = color;
        fill.setAlphaF(0.7);
        painter.setBrush(fill);
        painter.setPen(QPen(color, 1));
        painter.drawEllipse(circle);
        if (swatches[index] != selectedColor_)
            continue;
        const QPointF mid = circle.center();
        QPainterPath check;
        // Downwards is +y on screen: the short stroke goes down, the long one up.
        check.moveTo(mid.x() - 3, mid.y());
        check.lineTo(mid.x() - 1, mid.y() + 2);
        check.lineTo(mid.x() + 3, mid.y() - 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    }
}

void TabColorPaletteView::mousePressEvent(QMouseEvent* event) {
    // Keeps the press here, so that the menu holding the palette stays open until the release.
    event->accept();
}

void TabColorPaletteView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    for (int index = 0; index < 7; ++index) {
        if (!swatchRect(index).contains(point))
            continue;
        const TabColor picked = swatches[index] == selectedColor_ ? TabColor::none : swatches[index];
        // Set before the callback, so that onSelect already finds the new value in
        // selectedColor(); setSelectedColor itself does not call onSelect.
        setSelectedColor(picked);
        if (onSelect)
            onSelect(picked);
        return;
    }
}
