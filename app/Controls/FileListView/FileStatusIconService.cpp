/*
 * Turns a change type into an image name and that into an icon. The first request fills the cache
 * for the whole range of types, and later ones only look up.
 */
#include "Controls/FileListView/FileStatusIconService.h"

#include "Platform/NamedImage.h"
#include "Services/ThemeImages.h"

FileStatusIconService& FileStatusIconService::shared() {
    static FileStatusIconService instance;
    return instance;
}

QString FileStatusIconService::imageName(ChangedFile::ChangeType changeType) {
    // A conflict is no ordinary modification: it gets the warning sign.
    if (changeType == ChangedFile::ChangeType::unmerged)
        return QStringLiteral("NSCaution");
    return statusImageName(changeType);
}

QIcon FileStatusIconService::icon(ChangedFile::ChangeType changeType) {
    if (iconCache_.empty()) {
        // Every raw value here must convert, as the result is dereferenced unchecked; at() throws
        // for a type outside this range.
        for (int raw = 0; raw <= 8; ++raw) {
            const auto type = *ChangedFile::changeTypeFromRawValue(raw);
            iconCache_.emplace(type, NamedImage::image(imageName(type)));
        }
    }
    return iconCache_.at(changeType);
}
