/*
 * Decides by cheap questions first whether a drag may be read, then collects its local paths; the
 * event's overload adds only the test of the allowed actions.
 */
#include "Extensions/Cocoa/DraggingInfoExtensions.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

std::optional<QStringList> droppedFolderPaths(const QDropEvent& event) {
    if (!(event.possibleActions() & Qt::CopyAction))
        return std::nullopt;
    return droppedFolderPaths(event.mimeData());
}

QString changedFileListDragType() {
    return QStringLiteral("application/x-tarn-changed-file-rows");
}

std::optional<QStringList> droppedFolderPaths(const QMimeData* data) {
    // The marker is asked for before the addresses: reading those makes the copies.
    if (!data || data->hasFormat(changedFileListDragType()) || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    // Addresses that were all remote give none, while a list that was empty from the start falls
    // through as an empty result.
    if (paths.isEmpty() && !urls.isEmpty())
        return std::nullopt;
    return paths;
}
