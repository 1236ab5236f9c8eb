#pragma once

// The rules of a new local branch's name in the sheets that make one: the check of the typed name and the
// remembering of the prefix of the last new branch.

#include <memory>
#include <vector>

#include <QString>

class LocalBranch;
class RepositoryControllerInterface;
class TarnSheetController;

// Whether typed may name a new local branch: not empty, a valid reference name, and no branch of
// localBranches with that name in any letter case. A refusal is the sheet's status: the name rule's
// message, or existsStart + typed + " already exists".
bool isNewBranchNameValid(TarnSheetController& sheet, const QString& typed,
                          const std::vector<std::shared_ptr<const LocalBranch>>& localBranches,
                          const QString& existsStart);

// Keeps the part of name up to its last slash as the repository's prefix for the next new branch (none
// for a name without a slash).
void saveRecentNewBranchPrefix(RepositoryControllerInterface& controller, const QString& name);
