/*
 * Holds a colour and a dirty flag, from which the paint code picks ring, dot or nothing. Each
 * setter stores its value and schedules a repaint, and configure sets both at once after looking
 * up the folder's colour and handing out the tool tip.
 */
#include "Controls/ColorLabelView.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

#include "Extensions/Foundation/FinderColorLabel.h"

ColorLabelView::ColorLabelView(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorLabelView::setColor(const std::optional<QColor>& color) {
    color_ = color;
    update();
}

void ColorLabelView::setDirty(bool dirty) {
    isDirty_ = dirty;
    update();
}

void ColorLabelView::configure(const std::optional<QString>& folderPath, bool isDirty) {
    if (folderPath) {
        // Cleaning drops a trailing slash, without which fileName would be empty: "/work/repo/"
        // gives "repo".
        const QString path = QDir::cleanPath(*folderPath);
        const QString tip = QFileInfo(path).fileName() + QLatin1Char('\n') + path;
        if (auto* bar = qobject_cast<QTabBar*>(parentWidget())) {
            // A tab's button: the tip is the tab's own. The bar's ancestors are the whole window, whose
            // every view would show it.
            for (int index = 0; index < bar->count(); ++index) {
                if (bar->tabButton(index, QTabBar::LeftSide) == this ||
                    bar->tabButton(index, QTabBar::RightSide) == this)
                    bar->setTabToolTip(index, tip);
            }
        } else {
            // Each step up may find no parent, in which case no tool tip is set.
            QWidget* ancestor = parentWidget() ? parentWidget()->parentWidget() : nullptr;
            ancestor = ancestor ? ancestor->parentWidget() : nullptr;
            if (ancestor)
                ancestor->setToolTip(tip);
        }
    }
    color_ = folderPath ? FinderColorLabel::labelColor(*folderPath) : std::nullopt;
    update();
    isDirty_ = isDirty;
}

void ColorLabelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (!isDirty_) {
        if (!color_)
            return;
        QPainterPath ring;
        // The pen is 2 wide and centred on the path, so an inset of 1 keeps the stroke inside the
        // widget. At 9 by 9 the path is 7 by 7, and the radius of 5 is cut to half of that, which
        // gives a circle.
        ring.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 5, 5);
        painter.setPen(QPen(*color_, 2));
        painter.drawPath(ring);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_.value_or(QColor(170, 170, 170)));
    painter.drawEllipse(bounds);
}
