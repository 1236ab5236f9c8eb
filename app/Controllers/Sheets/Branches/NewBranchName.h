#pragma once

// What the sheets that make a new local branch keep of its name: the typed name after a failure, for the
// next sheet of the process, and the prefix of the last new branch. The check of the typed name is the
// name row of CheckoutSheetController.

#include <memory>
#include <optional>

#include <QString>

class LocalChangesOperation;
class TabContext;

// When operation's steps end, on the main thread: after a failure remembered holds name for the next
// sheet; after a success remembered is cleared and the part of name up to its last slash is kept as the
// repository's prefix for the next new branch (none for a name without a slash), while the tab is there.
// remembered must outlive the operation (the process-wide name of a kind of sheet).
void keepNewBranchNameOutcome(LocalChangesOperation& operation, std::optional<QString>& remembered,
                              const QString& name, std::weak_ptr<TabContext> controller);
