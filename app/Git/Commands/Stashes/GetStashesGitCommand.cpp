#include "Git/Commands/Stashes/GetStashesGitCommand.h"

#include <QDateTime>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/LibraryRepository.h"

GitResult<std::vector<std::shared_ptr<const StashRevision>>>
GetStashesGitCommand::execute(const GitModule& gitModule, const CommitStore& commitStore) {
    using Stashes = std::vector<std::shared_ptr<const StashRevision>>;
    if (!btRepoPath(gitModule))
        return gitFailure(ResultError::unsupported());
    const GitResult<OwnedBtStashes> record =
        fillBt<OwnedBtStashes>(bt_stashes_read, btRepoPath(gitModule), commitStore.handle());
    if (!record)
        return gitFailure(record.error());
    const BtStashes& result = **record;

    std::vector<std::shared_ptr<const UserIdentity>> identities;
    identities.reserve(result.identities_len);
    for (uint64_t i = 0; i < result.identities_len; ++i)
        identities.push_back(std::make_shared<const UserIdentity>(
            QString::fromUtf8(result.identities[i].name), QString::fromUtf8(result.identities[i].email)));
    Stashes stashes;
    stashes.reserve(result.stashes_len);
    for (uint64_t i = 0; i < result.stashes_len; ++i) {
        const BtStash& stash = result.stashes[i];
        // The library keeps every index inside its identity list; a record that does not is not used.
        if (stash.author_index >= identities.size())
            return gitFailure(ResultError::bug(QStringLiteral("Stash identity index out of range")));
        RevisionHeader header;
        header.author = identities[stash.author_index];
        header.authorDate = QDateTime::fromSecsSinceEpoch(stash.author_time, Qt::UTC);
        header.message = QString::fromUtf8(stash.summary);
        header.hasBody = false;
        stashes.push_back(std::make_shared<const StashRevision>(
            commitStore.sha(stash.oid_handle), stash.oid_handle, std::move(header), stash.first_parent_handle,
            commitStore.sha(stash.first_parent_handle), StashRevision::reflogNameOf(stash.index)));
    }
    return stashes;
}
