#include "Git/Commands/Revision/LoadRevisions.h"

#include <QDateTime>

#include "Extensions/Bt/BtResultExtensions.h"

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
    const BtRepoPath* repoPath = gitModule.btRepoPath();
    if (!repoPath)
        return gitFailure(ResultError::bug(QStringLiteral("Repository was not opened through the library")));
    BtCommitHeaders headers{};
    const BtResult code =
        bt_identities_collect(repoPath, handles.data(), handles.size(), commitStore.handle(), &headers);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    auto revisions = revisionsFromHeaders(headers, handles, commitStore);
    bt_identities_free(&headers);
    return revisions;
}
