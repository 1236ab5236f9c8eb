/*
 * Compares the commits of two references through getBehindAhead, whose counts each function turns
 * into a yes or no; a failed count is logged and answered with no.
 */
#include "Git/Commands/GetRevisionStorageGitCommand.h"

#include "Extensions/Bt/LibraryReads.h"
#include "Platform/Log.h"

bool GetRevisionStorageGitCommand::isInfrontUpstream(const LocalBranch& branch, const GitModule& gitModule,
                                                     const Reference& upstream,
                                                     const CommitStore& commitStore) {
    const auto counts = getBehindAhead(gitModule, branch.oidHandle(), upstream.oidHandle(), commitStore);
    if (!counts) {
        TARN_LOG_ERROR("{}", counts.error().description());
        return false;
    }
    // The pair holds the ahead count first, despite the order in the name getBehindAhead. With 3
    // ahead and 0 behind the answer is yes; 3 and 1, or 0 and 0, give no.
    const auto [ahead, behind] = *counts;
    return ahead >= 1 && behind == 0;
}

bool GetRevisionStorageGitCommand::isAhead(const Reference& reference, const GitModule& gitModule,
                                           const Reference& other, const CommitStore& commitStore) {
    const auto counts = getBehindAhead(gitModule, reference.oidHandle(), other.oidHandle(), commitStore);
    if (!counts) {
        TARN_LOG_ERROR("{}", counts.error().description());
        return false;
    }
    return counts->first >= 1;
}
