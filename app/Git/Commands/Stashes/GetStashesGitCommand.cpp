#include "Git/Commands/Stashes/GetStashesGitCommand.h"

#include <QDateTime>

#include "Extensions/Bt/BtResultExtensions.h"

GitResult<std::vector<std::shared_ptr<const StashRevision>>>
GetStashesGitCommand::execute(const GitModule& gitModule, const CommitStore& commitStore) {
    using Stashes = std::vector<std::shared_ptr<const StashRevision>>;
    if (!gitModule.btRepoPath())
        return gitFailure(ResultError::unsupported());
    BtStashes result{};
    const BtResult code = bt_stashes_read(gitModule.btRepoPath(), commitStore.handle(), &result);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));

    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(result.identities_len);
    for (uint64_t i = 0; i < result.identities_len; ++i)
        identities.push_back(std::make_shared<const UserIdentity>(
            QString::fromUtf8(result.identities[i].name), QString::fromUtf8(result.identities[i].email)));
    Stashes stashes;
    stashes.reserve(result.stashes_len);
    for (uint64_t i = 0; i < result.stashes_len; ++i) {
        const BtStash& record = result.stashes[i];
        // The library keeps every index inside its identity list; a record that does not is not used.
        if (record.author_index >= identities.size()) {
            bt_stashes_free(&result);
            return gitFailure(ResultError::bug(QStringLiteral("Stash identity index out of range")));
        }
        RevisionHeader header;
        header.author = identities[record.author_index];
        header.authorDate = QDateTime::fromSecsSinceEpoch(record.author_time, Qt::UTC);
        header.message = QString::fromUtf8(record.summary);
        header.hasBody = false;
        stashes.push_back(std::make_shared<const StashRevision>(
            commitStore.sha(record.oid_handle), record.oid_handle, std::move(header),
            record.first_parent_handle, commitStore.sha(record.first_parent_handle),
            StashRevision::reflogNameOf(record.index)));
    }
    bt_stashes_free(&result);
    return stashes;
}
