#pragma once

// Brings a repository's submodules in line with the commits that it records, and tells whether one
// submodule has been initialised.

#include <optional>
#include <vector>

#include <QString>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"

class UpdateSubmodulesGitCommand {
public:
    // The update after an operation: the given submodules that are still declared, active and not left
    // out, then the active declared ones that the list did not know. referenceGitDir, when given, is a git
    // directory whose "modules" folder holds clones to borrow objects from.
    static GitResult<> execute(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                               const std::optional<QString>& referenceGitDir, JobMonitor& monitor);

    // The submodules of the list to update (as active ones, with their declared names), from the given pairs
    // and the declared entries.
    static std::vector<Submodule> selection(const SubmodulesToUpdate& submodules,
                                            const std::vector<Submodule>& declared);

    // One update of the listed submodules; all of them without a list, none (git is not run) for an empty
    // one.
    static GitResult<> update(const GitModule& gitModule,
                              const std::optional<std::vector<Submodule>>& submodules, JobMonitor& monitor);
    // One update per submodule, borrowing from referenceGitDir's clone of it ("modules/" and its name)
    // where there is one; the first failure ends the command.
    static GitResult<> update(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                              const QString& referenceGitDir, JobMonitor& monitor);

    // Whether the submodule is initialised; a failing git run answers false.
    static bool execute(const GitModule& gitModule, const Submodule& submodule);
};
