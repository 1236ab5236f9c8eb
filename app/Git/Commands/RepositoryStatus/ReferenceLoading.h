#pragma once

// The references of a refresh: the library's reference list becomes the snapshot's RepositoryReferences,
// rebuilding as little as possible. The flat storage is kept when the library reports the same reference
// hash and the upstreams are unchanged; the whole references object is kept when, in addition, the pins,
// the filters and the rebased branch are unchanged.

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ReferenceStorage.h"
#include "Models/RepositoryReferences.h"

namespace ReferenceLoading {

// The storage of the library's list with the configuration's upstreams: previousStorage itself when
// neither changed, a storage made from its decoded names when only the upstreams changed.
GitResult<std::shared_ptr<const ReferenceStorage>>
loadReferenceStorage(const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags,
                     const std::shared_ptr<const ReferenceStorage>& previousStorage,
                     const CommitStore& commitStore);

// An older filter form that listed the checked-out branch (alone, or with its upstream) becomes ["HEAD"];
// nothing for any other list and while HEAD is detached.
std::optional<QStringList> migratedFilterReferences(const ReferenceStorage& storage,
                                                    const QStringList& filterReferences);

// The references of the refresh. On the first load (no previous references) the worktree's filter list
// is migrated; the new filter then holds the migrated list, which the refresh job saves.
GitResult<std::shared_ptr<const RepositoryReferences>> loadRepositoryReferences(
    const GitModule& gitModule, const GitConfig& gitConfig, const WorktreeConfig& worktreeConfig,
    const RepositoryConfig& repositoryConfig, const std::optional<QString>& rebasedBranchName,
    const std::shared_ptr<const RepositoryReferences>& previousReferences, const CommitStore& commitStore);

} // namespace ReferenceLoading
