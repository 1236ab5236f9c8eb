#pragma once

// What the sheets that rename or delete references share: the copies of the pinned references and the
// reference filter taken when they submit, and the storing of those copies after a full success.

#include <functional>
#include <memory>

#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class TabContext;

namespace BranchReferenceSheetSupport {

// The pinned set and the filter list of references (empty without references).
BranchReferenceOperations::ReferenceLists referenceLists(const RepositoryReferences* references);

// Stores both lists in the repository's and the worktree's settings; the controller saves only changes.
void storeReferenceLists(const std::weak_ptr<TabContext>& repositoryController,
                         const BranchReferenceOperations::ReferenceLists& lists);

// The end of a sheet's job (SheetJob::aroundEnd) that stores lists after a full success, then ends the sheet.
std::function<void(const GitResult<>&, const std::function<void()>&)>
storingReferenceListsOnSuccess(std::weak_ptr<TabContext> repositoryController,
                               std::shared_ptr<const BranchReferenceOperations::ReferenceLists> lists);

} // namespace BranchReferenceSheetSupport
