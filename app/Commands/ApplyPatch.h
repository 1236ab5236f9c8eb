#pragma once

// Applying a patch file to a repository tab: the main window's apply-patch command, a patch file dropped
// on the tab and quick launch come here. The patch's changes go into the working tree (and the index)
// by git's three-way apply, as the job "Apply patch" of the tab; a failure is shown in the tab's error
// window, and the repository is read again whatever the outcome.

#include <memory>
#include <optional>

#include <QUrl>

#include "Platform/UserDefaults.h"

class Job;
class RepositoryController;

class ApplyPatch {
public:
    static ApplyPatch& shared();

    // With a patch file: applies it and returns the job (none while the tab has no repository or is in
    // no window). Without one it first asks for a file over the tab ("Apply Patch"), starting in the
    // folder of the last patch chosen ("recentPatchDirectory" of defaults) or else the home folder, and
    // keeps the chosen file's folder there; it then returns none, the job starting once a file is chosen.
    std::shared_ptr<Job> execute(RepositoryController& controller, const std::optional<QUrl>& patchFile,
                                 UserDefaults& defaults = UserDefaults::standard());
};
