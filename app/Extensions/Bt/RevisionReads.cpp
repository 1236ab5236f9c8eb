#include "Extensions/Bt/RevisionReads.h"

#include <QDateTime>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtOid.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Utils/FileNameBytes.h"

namespace {

constexpr uint16_t kGitlinkMode = 0160000;

} // namespace

GitResult<AnnotatedTagDetails> readAnnotatedTag(const GitModule& gitModule, const Sha& sha) {
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const BtOid oid = toBtOid(sha);
    const GitResult<OwnedBtTag> record = fillBt<OwnedBtTag>(bt_tag_read, btRepoPath(gitModule), &oid);
    if (!record)
        return gitFailure(record.error());
    const BtTag& tag = **record;
    return AnnotatedTagDetails{
        QString::fromUtf8(tag.name),
        UserIdentity(QString::fromUtf8(tag.tagger_name), QString::fromUtf8(tag.tagger_email)),
        QDateTime::fromSecsSinceEpoch(tag.tagger_time, Qt::UTC), QString::fromUtf8(tag.message)};
}

std::optional<std::vector<Sha>> tryReadCommitParents(const GitModule& gitModule, const Sha& sha) {
    if (!btRepoPath(gitModule))
        return std::nullopt;
    // The library reads commits by handle; a store of its own keeps this one read out of the tab's
    // numbering.
    const CommitStore store(gitModule);
    const OidHandle handle = store.oidHandle(sha);
    const std::optional<OwnedBtCommitRecords> read = tryFillBt<OwnedBtCommitRecords>(
        bt_commit_read, btRepoPath(gitModule), &handle, uint64_t{1}, store.handle());
    if (!read || (*read)->records_len != 1 || !(*read)->records[0].found)
        return std::nullopt;
    const BtCommitRecord& record = (*read)->records[0];
    std::vector<Sha> parents;
    parents.reserve(record.parents_len);
    for (uint64_t index = 0; index < record.parents_len; ++index)
        parents.push_back(shaFromBtOid(record.parents[index]));
    return parents;
}

GitResult<std::vector<TreeEntry>> readTreeEntries(const GitModule& gitModule, const Sha& sha) {
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const BtOid oid = toBtOid(sha);
    const GitResult<OwnedBtTreeEntries> record =
        fillBt<OwnedBtTreeEntries>(bt_tree_list, btRepoPath(gitModule), &oid);
    if (!record)
        return gitFailure(record.error());
    std::vector<TreeEntry> entries;
    entries.reserve((*record)->entries_len);
    for (uint64_t i = 0; i < (*record)->entries_len; ++i) {
        const BtTreeEntry& entry = (*record)->entries[i];
        entries.push_back(TreeEntry{entry.mode, FileNameBytes::decode(entry.name), shaFromBtOid(entry.oid)});
    }
    return entries;
}

GitResult<std::vector<std::shared_ptr<const ChangedFile>>>
readRevisionChanges(const GitModule& gitModule, const std::optional<Sha>& from, const Sha& to) {
    using Status = ChangedFile::Status;
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const std::optional<BtOid> source = from ? std::optional<BtOid>(toBtOid(*from)) : std::nullopt;
    const BtOid target = toBtOid(to);
    const GitResult<OwnedBtChangedFiles> changes = fillBt<OwnedBtChangedFiles>(
        bt_revision_changes_read, btRepoPath(gitModule), source ? &*source : nullptr, &target);
    if (!changes)
        return gitFailure(changes.error());
    const BtChangedFiles& records = **changes;
    std::vector<std::shared_ptr<const ChangedFile>> files;
    files.reserve(records.files_len);
    for (uint64_t i = 0; i < records.files_len; ++i) {
        const BtChangedFile& record = records.files[i];
        std::optional<QString> oldPath;
        if (record.old_path)
            oldPath = FileNameBytes::decode(record.old_path);
        const Status index = ChangedFile::parseStatusByte(record.status).value_or(Status::unknown);
        const uint16_t mode = record.new_mode != 0 ? record.new_mode : record.old_mode;
        files.push_back(std::make_shared<const ChangedFile>(std::move(oldPath),
                                                            FileNameBytes::decode(record.path), index,
                                                            Status::none, mode == kGitlinkMode));
    }
    return files;
}
