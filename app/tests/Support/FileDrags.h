#pragma once

// File drags as the file manager starts them, sent straight to a widget: enter, move and drop at one
// point, with the file paths as local-file addresses.

#include <memory>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace tarn::test {

// Whether the widget accepted each step.
struct DragResult {
    bool enterAccepted;
    bool moveAccepted;
    bool dropAccepted;
};

inline DragResult dragAndDrop(QWidget& target, QMimeData& data,
                              Qt::DropActions allowed = Qt::CopyAction | Qt::LinkAction) {
    const QPoint point(10, 10);
    QDragEnterEvent enter(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(point), allowed, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

// Drag data that carries paths, in order.
inline std::unique_ptr<QMimeData> files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

} // namespace tarn::test
