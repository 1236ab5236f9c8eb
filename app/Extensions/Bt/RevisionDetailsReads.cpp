#include "Extensions/Bt/RevisionDetailsReads.h"

#include <QString>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/LibraryReads.h"

namespace {

QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

GitResult<std::vector<std::shared_ptr<const RevisionDetails>>>
loadRevisionDetails(const GitModule& gitModule, const std::vector<OidHandle>& handles,
                    const CommitStore& commitStore) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // The owner hands the list back to the library on every way out, a parse failure included.
    const GitResult<OwnedBtCommitRecords> read =
        fillBt<OwnedBtCommitRecords>(bt_commit_read, *repository, handles.data(),
                                     static_cast<uint64_t>(handles.size()), commitStore.handle());
    if (!read)
        return gitFailure(read.error());
    const BtCommitRecords& records = **read;
    std::vector<std::shared_ptr<const RevisionDetails>> result;
    if (!records.records || records.records_len == 0)
        return result;
    result.reserve(records.records_len);
    for (uint64_t index = 0; index < records.records_len; ++index) {
        const BtCommitRecord& record = records.records[index];
        if (!record.found || index >= handles.size()) {
            result.push_back(nullptr);
            continue;
        }
        const OidHandle handle = handles[index];
        const Sha sha = commitStore.sha(handle);
        // A commit without an author line (git shows none) comes from the library with an empty author:
        // it shows with an empty one too, rather than failing the read.
        const QString authorLine = text(record.author);
        const auto author = authorLine.isEmpty() ? std::optional(UserIdentity(QString(), QString()))
                                                 : RevisionDetails::identityFromSignature(authorLine);
        const auto committer = RevisionDetails::identityFromSignature(text(record.committer));
        if (!author || !committer)
            return gitFailure(ResultError::parseError(QStringLiteral("Cannot parse commit signatures for ") +
                                                      sha.hexString()));
        std::vector<Sha> parents;
        parents.reserve(record.parents_len);
        for (uint64_t parent = 0; parent < record.parents_len; ++parent)
            parents.push_back(shaFromBtOid(record.parents[parent]));
        const QString message = text(record.message);
        RevisionHeader header{std::make_shared<const UserIdentity>(*author),
                              QDateTime::fromSecsSinceEpoch(record.author_time, Qt::UTC), message,
                              RevisionDetails::messageHasBody(message), QString()};
        result.push_back(std::make_shared<const RevisionDetails>(
            sha, handle, std::move(header), *committer,
            QDateTime::fromSecsSinceEpoch(record.committer_time, Qt::UTC), std::move(parents)));
    }
    return result;
}
