#pragma once

// Stages, unstages or discards chosen lines of one shown diff (indexes into the Diff's lines, as a
// stageable diff text view gives them): cuts the partial diff of those lines for the operation, writes it
// as unified-diff bytes and hands them to git's apply command (ApplyPartialPatchGitCommand): into the
// index, backwards out of the index, or into the working tree. Staging takes a diff of the working tree
// against the index, unstaging a diff of the index against HEAD, discarding a working-tree diff. Runs on
// the caller's thread (a job's).

#include <cstdint>
#include <span>

#include "Models/Diff.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class ApplyDiffLinesGitCommand {
public:
    static GitResult<> stage(const GitModule& gitModule, const Diff& diff, std::span<const int64_t> lines);
    static GitResult<> unstage(const GitModule& gitModule, const Diff& diff, std::span<const int64_t> lines);
    static GitResult<> discard(const GitModule& gitModule, const Diff& diff, std::span<const int64_t> lines);
};
