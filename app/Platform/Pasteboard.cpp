#include "Platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void copyToPasteboard(const QString& text) {
    // New mime data with only the text drops every format the clipboard held.
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}
