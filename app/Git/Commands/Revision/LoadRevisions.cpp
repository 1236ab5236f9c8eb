#include "Git/Commands/Revision/LoadRevisions.h"

#include <QDateTime>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/LibraryReads.h"

std::vector<std::shared_ptr<const Revision>> revisionsFromHeaders(const BtCommitHeaders& headers,
                                                                  const std::vector<OidHandle>& handles,
                                                                  const CommitStore& commitStore) {
    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(headers.identities_len);
    for (uint64_t i = 0; i < headers.identities_len; ++i) {
        identities.push_back(std::make_shared<const UserIdentity>(
            QString::fromUtf8(headers.identities[i].name), QString::fromUtf8(headers.identities[i].email)));
    }
    std::vector<std::shared_ptr<const Revision>> revisions;
    const uint64_t count = std::min<uint64_t>(headers.headers_len, handles.size());
    revisions.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const BtCommitHeader& header = headers.headers[i];
        // The library never names an identity outside its list; an unknown one still gets no author.
        const std::shared_ptr<const UserIdentity> author =
            header.identity < identities.size() ? identities[header.identity]
                                                : std::make_shared<const UserIdentity>(QString(), QString());
        RevisionHeader revisionHeader{author, QDateTime::fromSecsSinceEpoch(header.author_time, Qt::UTC),
                                      QString::fromUtf8(header.summary), header.has_body != 0};
        revisions.push_back(std::make_shared<const Revision>(commitStore.sha(handles[i]), handles[i],
                                                             std::move(revisionHeader)));
    }
    return revisions;
}

GitResult<std::vector<std::shared_ptr<const Revision>>> loadRevisions(const GitModule& gitModule,
                                                                      const std::vector<Sha>& shas,
                                                                      const std::vector<OidHandle>& handles,
                                                                      const CommitStore& commitStore) {
    (void)shas;
    const GitResult<const BtRepoPath*> repoPath = libraryRepoPath(gitModule);
    if (!repoPath)
        return gitFailure(repoPath.error());
    const GitResult<OwnedBtCommitHeaders> headers = fillBt<OwnedBtCommitHeaders>(
        bt_identities_collect, *repoPath, handles.data(), handles.size(), commitStore.handle());
    if (!headers)
        return gitFailure(headers.error());
    return revisionsFromHeaders(**headers, handles, commitStore);
}
