/*
 * Lays a fading strip over the top edge of a scroll area while its content is scrolled. Scroll bar
 * signals and the viewport's resize and move events all lead to updateFrame(), which works out
 * place and visibility afresh from the area's current state. The strength is read from the palette
 * at each paint.
 */
#include "UI/Diff/ScrollTopShadowView.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

#include "Platform/DesktopAppearance.h"

ScrollTopShadowView::ScrollTopShadowView(QAbstractScrollArea* scrollArea)
    : QWidget(scrollArea) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (scrollArea) {
        connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateFrame(); });
        connect(scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateFrame(); });
        viewport_ = scrollArea->viewport();
        viewport_->installEventFilter(this);
    }
    updateFrame();
}

QAbstractScrollArea* ScrollTopShadowView::scrollArea() const {
    // Once the parent's own destructor has finished its QAbstractScrollArea part, the cast gives
    // null and updateFrame() does nothing.
    return qobject_cast<QAbstractScrollArea*>(parentWidget());
}

void ScrollTopShadowView::updateFrame() {
    QAbstractScrollArea* area = scrollArea();
    if (!area)
        return;
    // From the scroll area's left edge (over a ruler in its margin) to the viewport's right edge.
    const QRect viewport = area->viewport()->geometry();
    const QRect contents = area->contentsRect();
    // QRect::right() is the last pixel inside, hence the + 1: a viewport covering 40 to 639 with
    // contents starting at 1 gives a width of 639.
    setGeometry(contents.left(), viewport.top(), viewport.right() + 1 - contents.left(), shadowHeight);
    const QScrollBar* bar = area->verticalScrollBar();
    setVisible(bar->value() > bar->minimum());
    // Keeps the strip above its siblings, such as the viewport it overlaps.
    raise();
}

double ScrollTopShadowView::shadowAlpha() const {
    return DesktopAppearance::isDark(palette()) ? 0.4 : 0.12;
}

void ScrollTopShadowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, static_cast<float>(shadowAlpha())));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(rect(), gradient);
}

bool ScrollTopShadowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateFrame();
    return QWidget::eventFilter(watched, event);
}

ScrollTopShadowView* installScrollTopShadow(QAbstractScrollArea* scrollArea) {
    if (!scrollArea)
        return nullptr;
    for (QObject* child : scrollArea->children()) {
        // The class declares no Q_OBJECT, so qobject_cast could not tell it from a plain QWidget.
        if (auto* shadow = dynamic_cast<ScrollTopShadowView*>(child))
            return shadow;
    }
    return new ScrollTopShadowView(scrollArea);
}
