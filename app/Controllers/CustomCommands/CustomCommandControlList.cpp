#include "Controllers/CustomCommands/CustomCommandControlList.h"

#include <algorithm>

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace {

// The index a drag carries; -1 for a missing, empty or not whole-number text.
int draggedIndex(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(CustomCommandControlList::mimeType)))
        return -1;
    bool ok = false;
    const int index =
        QString::fromLatin1(data->data(QString::fromLatin1(CustomCommandControlList::mimeType))).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

} // namespace

CustomCommandControlList::CustomCommandControlList(QWidget* parent)
    : QListWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QMimeData* CustomCommandControlList::dragData(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(mimeType), QByteArray::number(row));
    return data;
}

int CustomCommandControlList::dropRowAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return count();
    const QRect rect = visualRect(index);
    // Near a row's edge counts as between two rows, as the view's own drop indicator shows it.
    const int margin = std::clamp(static_cast<int>(rect.height() / 5.5), 2, 12);
    if (position.y() - rect.top() < margin)
        return index.row();
    if (rect.bottom() - position.y() < margin)
        return index.row() + 1;
    return -1;
}

void CustomCommandControlList::startDrag(Qt::DropActions) {
    QMimeData* data = dragData(currentRow());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void CustomCommandControlList::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedIndex(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CustomCommandControlList::dragMoveEvent(QDragMoveEvent* event) {
    // Let the view draw its indicator, then keep only drops between rows.
    QListWidget::dragMoveEvent(event);
    if (draggedIndex(event->mimeData()) >= 0 && dropRowAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CustomCommandControlList::dropEvent(QDropEvent* event) {
    const int source = draggedIndex(event->mimeData());
    const int row = dropRowAt(event->position().toPoint());
    if (source < 0 || row < 0 || !onMove || !onMove(source, row)) {
        event->ignore();
        return;
    }
    // The list is rebuilt by the editor: the view must not remove the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
