/*
 * Dims the page with a translucent fill and accepts mouse and wheel events so that they end here.
 */
#include "Controllers/SheetFramework/SheetOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

SheetOverlay::SheetOverlay(QWidget* page)
    : QWidget(page) {
    setObjectName(QStringLiteral("SheetOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    // A click on the dimmed area takes no keyboard focus from the sheet.
    setFocusPolicy(Qt::NoFocus);
}

SheetOverlay::~SheetOverlay() {
    // The child frames are deleted only later, by the QWidget destructor, so the callback can
    // still take the sheets' windows out of them.
    if (aboutToBeDestroyed)
        aboutToBeDestroyed();
}

void SheetOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 56));
}

void SheetOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void SheetOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void SheetOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void SheetOverlay::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void SheetOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}
