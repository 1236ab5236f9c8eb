#pragma once

// The library's amend list (the index against the tree of HEAD's first parent) as ChangedFile records,
// field for field the ones that git's raw index diff gives for the same changes, so that the two lists
// can be compared: the index side's status, the work-tree side none, the old side's object id as
// tree-ish and its mode as six octal digits (zeros for an added file): the entry that unstaging puts back.

#include <memory>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"
#include "bt.h"

// One entry. isSubmodule tells whether one of submodules has the entry's path (canonically equivalent
// texts match), whatever the entry's mode. An entry without a path or with a letter the amend list never
// holds is a bug of the library and fails.
GitResult<std::shared_ptr<const ChangedFile>> amendChangedFile(const BtChangedFile& entry,
                                                               const std::vector<Submodule>& submodules);

// Every entry of bt_amend_changes_read, in the library's order; the first broken entry fails the read.
// A module that was not opened through the library fails with a bug error.
GitResult<std::vector<std::shared_ptr<const ChangedFile>>>
readAmendChangedFiles(const GitModule& gitModule, const std::vector<Submodule>& submodules);
