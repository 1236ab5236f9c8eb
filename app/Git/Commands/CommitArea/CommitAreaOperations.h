#pragma once

// The git steps of the commit area's runs: a commit, after which a resolved pick of a cherry-pick sequence
// lets git go on with the commits after it, and the continue of a stopped rebase, am or cherry-pick, with
// a lean-branching sync going on after its rebase and the submodules updated afterwards. Each runs on a
// job's thread with the job's monitor. Above the lean-branching sync, whose steps a continued rebase may
// go on with, and so in a folder of its own rather than with the operations below that sync.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class CommitStore;
class JobMonitor;

namespace CommitAreaOperations {

// What a commit run did: the commit's result, and git's going on with a cherry-pick sequence after it (none
// when it did not go on).
struct Committed {
    GitResult<> commit;
    std::optional<GitResult<>> continuedPick;
};

// Commits the staged changes as CommitGitCommand does (no hooks skipped); then, when continuePick and the
// commit went in while git's cherry-pick sequence waits, continues that sequence.
Committed commit(const std::shared_ptr<const GitModule>& gitModule, const QString& message,
                 const std::optional<QString>& signingKey, bool signOff, bool amend, bool commitAndPush,
                 bool continuePick, JobMonitor& monitor);

// The stopped operation that continueOperation continues.
enum class Stopped : uint8_t { rebase, am, cherryPick };

struct Continued {
    GitResult<> result;
    // The rebase had nothing to commit for the commit it stopped at: git changed nothing, and nothing else
    // ran.
    bool nothingToCommit = false;
    // A lean-branching sync went on with its steps after the rebase (they update the submodules
    // themselves); rebaseEnded when the sync left no rebase in progress.
    bool syncWentOn = false;
    bool rebaseEnded = false;
};

// Continues operation; a rebase of a lean-branching sync goes on with the sync's steps (store given), and
// otherwise the submodules are updated after a continue that went through (the continue's failure, else
// the update's).
Continued continueOperation(Stopped operation, const GitModule& gitModule,
                            const std::shared_ptr<CommitStore>& store, const SubmodulesToUpdate& submodules,
                            const std::optional<QString>& signingKey, JobMonitor& monitor);

} // namespace CommitAreaOperations
