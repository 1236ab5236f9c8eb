#pragma once

// Applying a patch to a repository tab: the main window's apply-patch command, a patch file dropped on the
// tab, a pasted patch and quick launch come here. Each opens the apply-patch sheet over the tab, which
// checks the patch and applies it (Controllers/Sheets/Patches/PatchSheets.h); a failure is shown in the
// tab's error window, and the repository is read again whatever the outcome.

#include <memory>
#include <optional>

#include <QString>
#include <QUrl>

#include "Platform/UserDefaults.h"

class ApplyPatchController;
class TabContext;

class ApplyPatch {
public:
    static ApplyPatch& shared();

    // With a patch file (a dropped one): opens the sheet for it and returns the sheet (none while the tab
    // has no repository or is in no window). Without one it first asks for a file over the tab ("Apply
    // Patch"), starting in the folder of the last patch chosen or dropped ("recentPatchDirectory" of
    // defaults) or else the home folder; it then returns none, the sheet opening once a file is chosen.
    // Either way the patch file's folder is kept there.
    std::shared_ptr<ApplyPatchController> execute(TabContext& controller,
                                                  const std::optional<QUrl>& patchFile,
                                                  UserDefaults& defaults = UserDefaults::standard());
    // Patch text (a paste that begins with "diff " or "From "): opens the sheet for it.
    std::shared_ptr<ApplyPatchController> execute(TabContext& controller, const QString& patchText);
};
