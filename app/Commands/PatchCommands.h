#pragma once

// The commands that save commits or a stash as a patch file and apply a patch through its sheet. The
// save sheet's error goes to the tab's error window and nothing is read again; the apply sheet's error
// goes there too, and the repository is read again whatever the outcome. Nothing happens while the
// repository is not open or without a host. Main thread.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Models/Revision.h"

class ApplyPatchController;
class TabContext;
class SaveAsPatchController;
class SheetHost;
class UserDefaults;

namespace PatchCommands {

// The first revision is the newest end; a second one is the oldest commit of a range; more are not used.
std::shared_ptr<SaveAsPatchController>
showSaveAsPatchSheet(TabContext& controller, SheetHost* host,
                     const std::vector<std::shared_ptr<const Revision>>& revisions,
                     UserDefaults* defaults = nullptr);

std::shared_ptr<ApplyPatchController> showApplyPatchSheet(TabContext& controller, SheetHost* host,
                                                          const QString& patchPath,
                                                          UserDefaults* defaults = nullptr);
// Clipboard text that begins with "diff " or "From ".
std::shared_ptr<ApplyPatchController> showApplyPatchSheet(TabContext& controller, SheetHost* host,
                                                          const QByteArray& patchText);

} // namespace PatchCommands
