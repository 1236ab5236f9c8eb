/*
 * Keeps at most one small child widget per segment in a map and moves these badges over the
 * segments. Setting a badge destroys the segment's former one, makes a new one and posts a layout
 * request; the geometry follows when that event arrives, or on a resize. Both routes let the base
 * class finish first and then place the badges.
 */
#include "Controls/BadgedSegmentedControl.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// One badge: at least a 12-pixel circle, a wider pill for longer texts, white text on its colour.
class BadgeView : public QWidget {
public:
    BadgeView(const QString& text, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , backgroundColor_(color) {
        QFont font = QApplication::font();
        font.setPixelSize(8);
        font.setWeight(QFont::Normal);
        const double textWidth = QFontMetricsF(font).size(Qt::TextSingleLine, text).width();
        // Four pixels of padding on each side, rounded up: a text 9.3 wide gives 17.3 and so 18
        // pixels, while one up to 4 wide stays at 12.
        badgeSize_ =
            QSize(static_cast<int>(std::ceil(std::max(textWidth + horizontalPadding_ * 2, 12.0))), 12);
        setGeometry(QRect(QPoint(0, 0), badgeSize_));

        auto* label = new QLabel(text, this);
        label->setFont(font);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label, 0, Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return badgeSize_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is half the fixed height, so the ends are full half circles.
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, backgroundColor_);
    }

private:
    double horizontalPadding_ = 4;
    QSize badgeSize_;
    QColor backgroundColor_;
};

} // namespace

BadgedSegmentedControl::BadgedSegmentedControl(QWidget* parent)
    : SegmentedControl(parent) {}

void BadgedSegmentedControl::setBadge(const std::optional<QString>& text, const QColor& color, int segment) {
    removeBadge(segment);
    if (!text || text->isEmpty())
        return;
    auto* badge = new BadgeView(*text, color, this);
    badgeViews_[segment] = badge;
    badge->show();
    badge->raise();
    // Until this event is handled the badge sits at the control's top-left corner, where its
    // constructor put it.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void BadgedSegmentedControl::removeBadge(int segment) {
    const auto it = badgeViews_.find(segment);
    if (it == badgeViews_.end())
        return;
    // The map holds plain pointers, so the entry must go together with the widget, or layoutBadges
    // would use a destroyed badge.
    delete it->second;
    badgeViews_.erase(it);
}

void BadgedSegmentedControl::layoutBadges() {
    const int count = segmentCount();
    for (const auto& [index, badge] : badgeViews_) {
        if (index < 0 || index >= count || count < 1)
            continue;
        const double segmentWidth = static_cast<double>(width()) / count;
        if (segmentWidth <= 0)
            continue;
        const double right = segmentWidth * (index + 1);
        const QSize size = badge->sizeHint();
        // The badge's centre lies 6 pixels left of the segment's right edge. In a control 200 wide
        // with two segments, a 12-pixel badge on segment 0 goes to x 88 and ends at the edge; a
        // 20-pixel one goes to 84 and reaches 4 pixels into the next.
        badge->setGeometry(static_cast<int>(std::lround(right - size.width() / 2.0 - 6)), 0 - 1, size.width(),
                           size.height());
        badge->raise();
    }
}

bool BadgedSegmentedControl::event(QEvent* event) {
    const bool handled = SegmentedControl::event(event);
    if (event->type() == QEvent::LayoutRequest)
        layoutBadges();
    return handled;
}

void BadgedSegmentedControl::resizeEvent(QResizeEvent* event) {
    SegmentedControl::resizeEvent(event);
    layoutBadges();
}
