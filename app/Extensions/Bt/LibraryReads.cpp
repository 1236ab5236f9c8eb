#include "Extensions/Bt/LibraryReads.h"

#include <limits>

#include "Extensions/Bt/BtResultExtensions.h"

namespace {

GitResult<const BtRepoPath*> libraryRecord(const GitModule& gitModule) {
    if (const BtRepoPath* record = gitModule.btRepoPath())
        return record;
    return gitFailure(
        ResultError::bug(QStringLiteral("'%1' was not opened through the library").arg(gitModule.path())));
}

BtOid btOid(const Sha& sha) {
    return BtOid{sha.s0, sha.s1, sha.s2, sha.s3, sha.s4};
}

bool isZero(const Sha& sha) {
    return sha == Sha{};
}

} // namespace

GitResult<QByteArray> readBlob(const GitModule& gitModule, const Sha& sha) {
    if (isZero(sha))
        return QByteArray();
    const GitResult<const BtRepoPath*> repository = libraryRecord(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = btOid(sha);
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
    if (isZero(sha))
        return std::optional<int64_t>();
    const GitResult<const BtRepoPath*> repository = libraryRecord(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    const BtOid oid = btOid(sha);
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
    const GitResult<const BtRepoPath*> repository = libraryRecord(gitModule);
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
