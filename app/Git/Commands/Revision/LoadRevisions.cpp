/*
 * Builds revisions from one batch read of commit headers. Every header is checked before the first
 * revision is made, so the caller gets either an error or a list without unreadable commits.
 */
#include "Git/Commands/Revision/LoadRevisions.h"

#include "Extensions/Bt/LibraryReads.h"

GitResult<std::vector<std::shared_ptr<const Revision>>> loadRevisions(const GitModule& gitModule,
                                                                      const std::vector<Sha>& shas,
                                                                      const std::vector<OidHandle>& handles,
                                                                      const CommitStore& commitStore) {
    (void)shas;
    GitResult<std::vector<RevisionHeader>> headers = getRevisionHeaders(gitModule, handles, commitStore);
    if (!headers)
        return gitFailure(headers.error());
    // These are commits asked for by name: one that cannot be read fails the lookup, a missing one as not
    // found.
    for (const RevisionHeader& header : *headers) {
        if (header.unreadableReason.isEmpty())
            continue;
        // The start of the text is all that tells a missing commit from other failures, so this
        // prefix must stay in step with the library's wording.
        if (header.unreadableReason.startsWith(QLatin1String("find object ")))
            return gitFailure(ResultError::notFound());
        return gitFailure(ResultError::btError(header.unreadableReason));
    }
    std::vector<std::shared_ptr<const Revision>> revisions;
    // Header i is paired with handle i; the smaller size keeps the index within both lists.
    const size_t count = std::min(headers->size(), handles.size());
    revisions.reserve(count);
    for (size_t i = 0; i < count; ++i)
        revisions.push_back(std::make_shared<const Revision>(commitStore.sha(handles[i]), handles[i],
                                                             std::move((*headers)[i])));
    return revisions;
}
