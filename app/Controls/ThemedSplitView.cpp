/*
 * Stores and restores pane sizes under a name, and draws and drags its own thin dividers. Moving a
 * handle makes the splitter emit splitterMoved, which writes the sizes; setting a name reads them
 * back. The handles take their colour from the splitter at each paint.
 */
#include "Controls/ThemedSplitView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantList>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

ThemedSplitView::ThemedSplitView(Qt::Orientation orientation, QWidget* parent, UserDefaults* defaults)
    : QSplitter(orientation, parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {
    setHandleWidth(1);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    // Emitted for handle moves but not for setSizes(), so restoring sizes does not write them
    // back.
    connect(this, &QSplitter::splitterMoved, this, [this] { saveSizes(); });
}

QColor ThemedSplitView::dividerColor() const {
    return Theme::shared().separatorColor.resolve(this);
}

// Call this once the panes are added, since the stored list must match count(). An empty name
// turns saving off.
void ThemedSplitView::setAutosaveName(const QString& name) {
    autosaveName_ = name;
    if (name.isEmpty())
        return;
    const std::optional<QVariantList> stored = defaults_->value(Settings::splitViewSizes(name));
    if (!stored || stored->size() != count())
        return;
    QList<int> sizes;
    for (const QVariant& value : *stored) {
        bool ok = false;
        const qlonglong size = value.toLongLong(&ok);
        // One bad entry drops the whole list, leaving the present sizes alone. The upper bound
        // also makes the cast to int below lossless.
        if (!ok || size < 0 || size > 1'000'000)
            return;
        sizes.append(static_cast<int>(size));
    }
    setSizes(sizes);
}

void ThemedSplitView::saveSizes() {
    if (autosaveName_.isEmpty())
        return;
    QVariantList stored;
    for (int size : sizes())
        stored.append(static_cast<qint64>(size));
    defaults_->set(Settings::splitViewSizes(autosaveName_), stored);
}

QSplitterHandle* ThemedSplitView::createHandle() {
    return new ThemedSplitViewHandle(orientation(), this);
}

ThemedSplitViewHandle::ThemedSplitViewHandle(Qt::Orientation orientation, ThemedSplitView* parent)
    : QSplitterHandle(orientation, parent) {}

void ThemedSplitViewHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The contents rectangle leaves out the margins that form the grab area, so only the line is
    // filled. The cast holds because the constructor takes only a ThemedSplitView.
    painter.fillRect(contentsRect(), static_cast<ThemedSplitView*>(splitter())->dividerColor());
}

void ThemedSplitViewHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QSplitterHandle::mousePressEvent(event);
        return;
    }
    // Measured from the line itself, not from the edge of the grab area around it.
    const QMargins margins = contentsMargins();
    // With a left margin of 2, a press at x 3 stores 1 and a press at x 0 stores -2. With 1
    // stored, a pointer at x 201 in the splitter asks for position 200.
    grabOffset_ = pick(event->position().toPoint()) -
                  (orientation() == Qt::Horizontal ? margins.left() : margins.top());
    event->accept();
}

void ThemedSplitViewHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_ || !(event->buttons() & Qt::LeftButton)) {
        QSplitterHandle::mouseMoveEvent(event);
        return;
    }
    // Taken in the splitter's coordinates because the handle itself moves during the drag.
    moveSplitter(pick(parentWidget()->mapFromGlobal(event->globalPosition().toPoint())) - *grabOffset_);
    event->accept();
}

void ThemedSplitViewHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (!grabOffset_ || event->button() != Qt::LeftButton) {
        QSplitterHandle::mouseReleaseEvent(event);
        return;
    }
    grabOffset_.reset();
    event->accept();
}
