#pragma once

// The icon of a type of file, by file name extension, for every list of files: the icon theme's icon of
// the extension's MIME type. Looking an icon up is slow and the same few extensions recur in every list,
// so each extension is looked up once per process. Also the folder and the submodule icons. Main thread
// only.

#include <functional>
#include <map>
#include <optional>

#include <QIcon>
#include <QString>

class FileTypeIconService {
public:
    using Lookup = std::function<QIcon(const QString& extension)>;

    // The one instance, made on first use with the MIME database lookup.
    static FileTypeIconService& shared();

    explicit FileTypeIconService(Lookup lookup = systemIcon);

    // The icon for an extension (callers pass the path's extension, an empty string for a file without
    // one); cached, never evicted.
    QIcon icon(const QString& extension);
    // The folder icon and the theme's submodule icon, made on first use.
    const QIcon& folderIcon();
    const QIcon& submoduleIcon();

    // The icon theme's icon for the MIME type of a file with that extension, falling back to the generic
    // icon of its kind and to the style's file icon.
    static QIcon systemIcon(const QString& extension);

private:
    Lookup lookup_;
    std::map<QString, QIcon> iconCache_;
    std::optional<QIcon> folderIcon_;
    std::optional<QIcon> submoduleIcon_;
};
