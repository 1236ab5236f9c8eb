#include "Extensions/Bt/LibraryReads.h"

#include <limits>
#include <memory>

#include <QDateTime>

#include "Extensions/Bt/BtResultExtensions.h"

GitResult<const BtRepoPath*> libraryRepoPath(const GitModule& gitModule) {
    if (const BtRepoPath* record = gitModule.btRepoPath())
        return record;
    return gitFailure(
        ResultError::bug(QStringLiteral("'%1' was not opened through the library").arg(gitModule.path())));
}

GitResult<QByteArray> readBlob(const GitModule& gitModule, const Sha& sha) {
    if (sha.isZero())
        return QByteArray();
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = sha.toBtOid();
    BtBlob blob{};
    const BtResult code =
        bt_blob_read(*repository, &oid, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), &blob);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    // An empty blob's data is a placeholder that must not be read.
    QByteArray content = blob.data_len == 0 ? QByteArray()
                                            : QByteArray(reinterpret_cast<const char*>(blob.data),
                                                         static_cast<qsizetype>(blob.data_len));
    bt_blob_free(&blob);
    return content;
}

GitResult<std::optional<int64_t>> readBlobSize(const GitModule& gitModule, const Sha& sha) {
    if (sha.isZero())
        return std::optional<int64_t>();
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = sha.toBtOid();
    BtBlob blob{};
    const BtResult code = bt_blob_read(*repository, &oid, 0, &blob);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    const auto size = static_cast<int64_t>(blob.size);
    bt_blob_free(&blob);
    return std::optional<int64_t>(size);
}

GitResult<std::pair<int64_t, int64_t>> getBehindAhead(const GitModule& gitModule, OidHandle first,
                                                      OidHandle second, const CommitStore& commitStore) {
    if (first == second)
        return std::pair<int64_t, int64_t>(0, 0);
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOidHandlePair pair{first, second};
    BtBuffer counts{};
    const BtResult code = bt_behind_ahead_calculate(*repository, &pair, 1, commitStore.handle(), &counts);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    GitResult<std::pair<int64_t, int64_t>> result;
    if (counts.len >= 1) {
        const auto* values = static_cast<const uint32_t*>(counts.ptr);
        result = std::pair<int64_t, int64_t>(values[0], values[1]);
    } else {
        result = gitFailure(ResultError::bug(
            QStringLiteral("Failed to get behind-ahead between %1 and %2")
                .arg(commitStore.sha(first).hexString(), commitStore.sha(second).hexString())));
    }
    bt_buffer_free(&counts);
    return result;
}

GitResult<std::vector<RevisionHeader>> getRevisionHeaders(const GitModule& gitModule,
                                                          const std::vector<OidHandle>& handles,
                                                          const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    BtCommitHeaders collected{};
    const BtResult code =
        bt_identities_collect(*repository, handles.data(), handles.size(), commitStore.handle(), &collected);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));

    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(collected.identities_len);
    for (uint64_t index = 0; index < collected.identities_len; ++index) {
        const BtIdentity& identity = collected.identities[index];
        identities.push_back(std::make_shared<const UserIdentity>(QString::fromUtf8(identity.name),
                                                                  QString::fromUtf8(identity.email)));
    }
    GitResult<std::vector<RevisionHeader>> headers{std::in_place};
    headers->reserve(collected.headers_len);
    for (uint64_t index = 0; index < collected.headers_len; ++index) {
        const BtCommitHeader& header = collected.headers[index];
        // A header never goes without its author.
        if (header.identity >= identities.size()) {
            headers = gitFailure(ResultError::bug(QStringLiteral("Commit header names identity %1 of %2")
                                                      .arg(header.identity)
                                                      .arg(identities.size())));
            break;
        }
        headers->push_back(RevisionHeader{
            identities[header.identity],
            QDateTime::fromSecsSinceEpoch(header.author_time, Qt::UTC),
            QString::fromUtf8(header.summary),
            header.has_body != 0,
        });
    }
    bt_identities_free(&collected);
    return headers;
}
