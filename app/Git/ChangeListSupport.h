#pragma once

// What the readers of changed-file lists share: the comparison of a library list with git's, and the
// one-in-a-hundred draw that decides when both are read.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/Submodule.h"

namespace ChangeListSupport {

// 0 to 99, from a per-thread generator seeded by the system.
int drawSample();

bool isSubmodulePath(const QString& path, const std::vector<Submodule>& submodules);

// Both lists hold an added and a deleted entry, which the two readers may pair up differently.
bool hasAddedAndDeleted(const std::vector<std::shared_ptr<const ChangedFile>>& files);

// Same path, change type and tree-ish.
bool sameEntry(const ChangedFile& left, const ChangedFile& right);

// nil, or Optional("text").
QString optionalText(const std::optional<QString>& text);

} // namespace ChangeListSupport
