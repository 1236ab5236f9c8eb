/*
 * Sizes and places a tooltip window next to its anchor, and tracks the pointer through the enter
 * and leave events.
 */
#include "UI/RevisionList/GraphTooltipPopover.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

GraphTooltipPopover::GraphTooltipPopover(OidHandle oidHandle, const QString& text, QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , oidHandle_(oidHandle)
    , label_(new QLabel(text, this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    // Text that looks like markup is shown literally.
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(label_);
}

QString GraphTooltipPopover::text() const {
    return label_->text();
}

void GraphTooltipPopover::showBeside(const QRect& anchor) {
    // The placement below reads width() and height(), so the size must be settled first.
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QPoint place(anchor.left() - width(), anchor.center().y() - height() / 2);
    if (!available.isNull() && place.x() < available.left())
        place.setX(anchor.right() + 1);
    // The inner max keeps the upper bound from falling below the lower one, as std::clamp
    // requires; a window taller than the screen is aligned to its top.
    if (!available.isNull())
        place.setY(
            std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    move(place);
    show();
}

void GraphTooltipPopover::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    QFrame::enterEvent(event);
}

void GraphTooltipPopover::leaveEvent(QEvent* event) {
    // Cleared before the callback runs, so hovered() already answers false there.
    hovered_ = false;
    QFrame::leaveEvent(event);
    if (onMouseExited)
        onMouseExited();
}
