#pragma once

// Writes one commit, a range of commits or a stash as a patch file.

#include <optional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

struct ExportPatchGitCommand {
    // With src, the commits from src (inclusive) to dst; a stash ignores src and includes its untracked
    // files. The file receives git's output byte for byte, atomically; nothing is written when git fails.
    static GitResult<> execute(const GitModule& gitModule, const Sha& dst, const std::optional<Sha>& src,
                               const QString& url, bool isStash);
};
