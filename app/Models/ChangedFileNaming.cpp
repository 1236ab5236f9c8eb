/*
 * Builds display names for changed files, with movedFrom alone deciding whether an origin is
 * shown.
 */
#include "Models/ChangedFileNaming.h"

namespace ChangedFileNaming {

std::optional<QString> movedFrom(const ChangedFile& file) {
    using ChangeType = ChangedFile::ChangeType;
    // Checked first, so an old path on any other change type is ignored.
    if (file.changeType() != ChangeType::renamed && file.changeType() != ChangeType::copied)
        return std::nullopt;
    return file.oldPath();
}

QString pathWithOrigin(const ChangedFile& file) {
    const std::optional<QString> from = movedFrom(file);
    return from ? *from + QChar(0x2192) + file.path() : file.path();
}

} // namespace ChangedFileNaming
