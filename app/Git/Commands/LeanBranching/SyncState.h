#pragma once

// The state that a lean-branching sync keeps between its steps: one small UTF-8 file per piece of state
// (no trailing line feed) in "tarn/sync" under the repository's own git directory (a linked worktree has
// its own), so that a sync survives a conflict, a failure or the end of the program and can be continued.
// The directory exists exactly while a sync is in progress. Plain file-system work without locks, callable
// from any thread; failures are logged and seen by callers only as absent files or a false answer.

#include <cstdint>
#include <optional>

#include <QString>

#include "Models/GitModule.h"

// The files of the state directory; the raw values are stable.
enum class SyncFile : uint8_t {
    nextStep = 0,         // "next-step": the SyncStep to run next, in decimal
    localMain = 1,        // "localMain": full name of the local main branch
    main = 2,             // "main": full name of the branch synchronised with (local or remote)
    orig = 3,             // "orig": full name of the branch being synchronised
    origHead = 4,         // "orig-head": its commit id when the sync began
    stash = 5,            // "stash": present when there were local changes; then the stash's commit id
    updateSubmodules = 6, // "update-submodules": present when submodules are to be updated
    upstream = 7,         // "upstream": full name of the branch's upstream remote branch
    upstreamPosition = 8, // "upstream-position": the parent numbers from the tip to the upstream
};

// The steps of a sync in their order; "next-step" holds the raw value.
enum class SyncStep : uint8_t {
    stash = 0,
    syncWithUpstream = 1,
    syncWithMain = 2,
    moveUpstream = 3,
    updateSubmodules = 4,
    applyStash = 5,
};

namespace SyncState {

QString fileName(SyncFile file);
// "<git directory>/tarn/sync".
QString directory(const GitModule& gitModule);

bool exists(const GitModule& gitModule);
// Creates the directory and its missing parents; an existing one is fine. False (logged) on failure.
bool create(const GitModule& gitModule);
// Replaces the file's content atomically; a failure is logged only.
void write(const GitModule& gitModule, SyncFile file, const QString& text);
// None when the file is absent, unreadable or not UTF-8.
std::optional<QString> read(const GitModule& gitModule, SyncFile file);
// Deletes the directory with everything in it, when it is there; a failure is logged only.
void remove(const GitModule& gitModule);

// A decimal integer (an optional sign, digits only) from 0 to 5; none for anything else.
std::optional<SyncStep> parseStep(const QString& text);
std::optional<SyncStep> nextStep(const GitModule& gitModule);
void setNextStep(const GitModule& gitModule, SyncStep step);

} // namespace SyncState
