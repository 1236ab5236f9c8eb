#pragma once

// What the merge, rebase, cherry-pick, revert and reset sheets share: the frame they are laid out in, the
// parent choice of a merge commit (a pop-up with one item per parent, each its short id and message, and
// the parent number git takes: the item's index plus one), and the job flags of their operations.

#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>

#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/Job.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace HistorySheets {

// Fills popUp with the parents (in parent order) and selects the first; the failure of loading them.
GitResult<> fillParentPopUp(QComboBox& popUp, const GitModule& gitModule, const CommitStore& commitStore,
                            const std::vector<Sha>& parents);

// The selected item's index plus one, for a merge commit with a valid selection; none otherwise.
std::optional<int> parentNumber(const QComboBox& popUp, bool isMerge);

// Kept in the job log, shown in the status bar and prominently.
Job::Flags prominentFlags();

} // namespace HistorySheets
