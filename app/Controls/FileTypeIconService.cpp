/*
 * Finds icons by extension and remembers them. icon() calls the lookup only on a miss; the lookup
 * is systemIcon() unless the constructor is given another. The folder and submodule icons bypass
 * the lookup and are kept apart from the map.
 */
#include "Controls/FileTypeIconService.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

#include "Platform/NamedImage.h"
#include "Services/Theme.h"

FileTypeIconService& FileTypeIconService::shared() {
    static FileTypeIconService instance;
    return instance;
}

FileTypeIconService::FileTypeIconService(Lookup lookup)
    : lookup_(std::move(lookup)) {}

// The extension is the key exactly as passed, so "PNG" and "png" are two entries. A null icon is
// cached like any other.
QIcon FileTypeIconService::icon(const QString& extension) {
    if (auto it = iconCache_.find(extension); it != iconCache_.end())
        return it->second;
    QIcon found = lookup_(extension);
    iconCache_.emplace(extension, found);
    return found;
}

const QIcon& FileTypeIconService::folderIcon() {
    if (!folderIcon_)
        folderIcon_ = NamedImage::image(QStringLiteral("NSFolder"));
    return *folderIcon_;
}

const QIcon& FileTypeIconService::submoduleIcon() {
    if (!submoduleIcon_)
        submoduleIcon_ = NamedImage::image(Theme::shared().resourceSubmodule);
    return *submoduleIcon_;
}

QIcon FileTypeIconService::systemIcon(const QString& extension) {
    static const QMimeDatabase database;
    // A name made of the extension alone, so that only the extension decides (never the disk's content).
    const QMimeType type = database.mimeTypeForFile(extension.isEmpty() ? QStringLiteral("file")
                                                                        : QStringLiteral("file.") + extension,
                                                    QMimeDatabase::MatchExtension);
    // For "png" the name "file.png" gives image/png, so "image-png" is tried first, then
    // "image-x-generic". fromTheme() gives a null icon for a name it cannot find, which leads to
    // the next fallback.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon;
}
