#include "Extensions/Cocoa/DraggingInfoExtensions.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

std::optional<QStringList> droppedFolderPaths(const QDropEvent& event) {
    if (!(event.possibleActions() & Qt::CopyAction))
        return std::nullopt;
    return droppedFolderPaths(event.mimeData());
}

std::optional<QStringList> droppedFolderPaths(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty() && !urls.isEmpty())
        return std::nullopt;
    return paths;
}
