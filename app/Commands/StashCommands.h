#pragma once

// The commands of stashes and snapshots: save a stash (with its sheet, or at once without one), stash some
// files, apply and delete stashes, and save a snapshot (with its sheet, or at once). A sheet is
// presented on host; when it has ended an error goes to the tab's error window and the parts of the model
// that the operation changed are read again, also after Cancel. The quick variants run as jobs of the tab
// and do the same when they end. Nothing happens while the repository is not open or without a host.
// Main thread.

#include <memory>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/Revision.h"

struct TabCommands;

class ApplyStashController;
class CreatePartialStashController;
class CreateStashController;
class Job;
class RemoveStashController;
class TabContext;
class SaveSnapshotController;
class SheetHost;
class UserDefaults;

namespace StashCommands {

// Quick: the job "Stash local changes" without a message, staging new files as the sheet last chose.
std::shared_ptr<CreateStashController> showCreateStashSheet(TabContext& controller, SheetHost* host,
                                                            UserDefaults* defaults = nullptr);
std::shared_ptr<Job> quickStash(TabContext& controller, UserDefaults* defaults = nullptr);

// selectedFiles start ticked; the rows are the status's unstaged files, then its staged ones.
std::shared_ptr<CreatePartialStashController>
showPartialStashSheet(TabContext& controller, SheetHost* host,
                      const std::vector<std::shared_ptr<const ChangedFile>>& selectedFiles);

std::shared_ptr<ApplyStashController> showApplyStashSheet(TabContext& controller, SheetHost* host,
                                                          std::shared_ptr<const StashRevision> stash,
                                                          UserDefaults* defaults = nullptr);
// The stash applied at once (kept in the list), as the job "Apply stash '<message>'".
std::shared_ptr<Job> quickApplyStash(TabContext& controller, std::shared_ptr<const StashRevision> stash);
std::shared_ptr<RemoveStashController>
showRemoveStashSheet(TabContext& controller, SheetHost* host,
                     std::vector<std::shared_ptr<const StashRevision>> stashes);

// The snapshot is named after the active branch (or the detached HEAD's short id) when it has no message.
std::shared_ptr<SaveSnapshotController> showSaveSnapshotSheet(TabContext& controller, SheetHost* host,
                                                              UserDefaults* defaults = nullptr);
std::shared_ptr<Job> quickSnapshot(TabContext& controller, UserDefaults* defaults = nullptr);

// The window's stash action (the sheet, or the quick stash), the toolbar's apply-stash and snapshot
// items and the local changes lists' partial stash. Main thread, once at start-up; again installs the same.
void installHooks(TabCommands& commands);

} // namespace StashCommands
