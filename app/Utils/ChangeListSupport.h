#pragma once

// What the readers of changed-file lists share: the library's change records as ChangedFile entries, the
// comparison of a library list with git's, and the one-in-a-hundred draw that decides when both are read.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/Submodule.h"
#include "bt.h"

namespace ChangeListSupport {

// 0 to 99, from a per-thread generator seeded by the system.
int drawSample();

// An entry of the library's list: the index side from its letter, the work-tree side none; the submodule
// flag from the list of submodules; the old side's object id as tree-ish and the mode (000000 for a
// deletion) as six octal digits.
std::shared_ptr<const ChangedFile> changedFile(const BtChangedFile& record,
                                               const std::vector<Submodule>& submodules);

bool isSubmodulePath(const QString& path, const std::vector<Submodule>& submodules);

// Both lists hold an added and a deleted entry, which the two readers may pair up differently.
bool hasAddedAndDeleted(const std::vector<std::shared_ptr<const ChangedFile>>& files);

// Same path, change type and tree-ish.
bool sameEntry(const ChangedFile& left, const ChangedFile& right);

// nil, or Optional("text").
QString optionalText(const std::optional<QString>& text);

} // namespace ChangeListSupport
