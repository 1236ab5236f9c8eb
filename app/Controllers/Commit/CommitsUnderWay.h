#pragma once

// The commits that run now, by the working tree they commit in, for the tabs that did not start them: a
// tab closed while its commit ran and opened again (or a second tab of the same working tree) shows that
// commit as running instead of offering its message, already the draft, as a fresh one to commit twice,
// and learns when it ends, so that a message that went in leaves the editors at once. The commit run
// enters its commit as it starts and tells its end wherever it finishes, also after its tab closed.
// Main thread.

#include <functional>
#include <memory>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitResult.h"

namespace CommitsUnderWay {

// How a commit ended.
struct Ended {
    GitResult<> result;
    JobMonitorState state;
};

void started(const QString& worktree);
// Tells the followers of worktree's commit, those whose owner still lives, in the order they followed, and
// forgets the commit. Told once the commit's draft is what it leaves on disk.
void ended(const QString& worktree, const Ended& end);
bool runs(const QString& worktree);
// done gets the end of the commit that runs in worktree while owner lives; nothing when none runs.
void follow(const QString& worktree, std::weak_ptr<const void> owner, std::function<void(const Ended&)> done);

} // namespace CommitsUnderWay
