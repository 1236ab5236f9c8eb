#pragma once

// What the sheets that make a new local branch keep of its name: the typed name after a failure, for the
// next sheet of the process, and the prefix of the last new branch. The check of the typed name is the
// name row of CheckoutSheetController.

#include <memory>
#include <optional>

#include <vector>

#include <QString>

class LocalBranch;
class LocalChangesOperation;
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

// When operation's steps end, on the main thread: after a failure remembered holds name for the next
// sheet; after a success remembered is cleared and the name's prefix saved for the tab's repository (while
// the tab is there). remembered must outlive the operation (the process-wide name of a kind of sheet).
void keepNewBranchNameOutcome(LocalChangesOperation& operation, std::optional<QString>& remembered,
                              const QString& name, std::weak_ptr<RepositoryControllerInterface> controller);
