#pragma once

// How the lists and headers name a changed file whose path changed: a rename or copy names the path it
// came from beside its own.

#include <optional>

#include <QString>

#include "Models/ChangedFile.h"

namespace ChangedFileNaming {

// The path a renamed or copied file came from; none for any other change, or without an old path.
std::optional<QString> movedFrom(const ChangedFile& file);

// The file named whole: "old→path" (no blanks around the arrow) for a rename or copy with its old path,
// else the path.
QString pathWithOrigin(const ChangedFile& file);

} // namespace ChangedFileNaming
