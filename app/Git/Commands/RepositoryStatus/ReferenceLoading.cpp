/*
 * Turns the library's reference list into shared, immutable objects in two layers: the storage,
 * and the references object that adds filter and pins. loadRepositoryReferences loads the storage
 * first and hands in the previous one. Getting the same pointer back is its sign that neither
 * references nor upstreams changed, and a condition for returning the previous references object
 * too.
 */
#include "Git/Commands/RepositoryStatus/ReferenceLoading.h"

#include <algorithm>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/ReferenceList.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Models/ReferenceFilter.h"

GitResult<std::shared_ptr<const ReferenceStorage>>
ReferenceLoading::loadReferenceStorage(const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags,
                                       const std::shared_ptr<const ReferenceStorage>& previousStorage,
                                       const CommitStore& commitStore) {
    const GitResult<ReferenceList> list = readReferenceList(gitModule, hideTags, commitStore);
    if (!list)
        return gitFailure(list.error());
    // The fingerprint is taken from the undecoded list, so an unchanged repository costs neither
    // the decoding nor the reading of committer dates below.
    const uint64_t fingerprint = list->fingerprint();

    const std::vector<UpstreamTrackingReference> upstreams = gitConfig.readUpstreams();
    if (previousStorage && previousStorage->refsHash() == fingerprint) {
        if (previousStorage->upstreamsHash() == ReferenceStorage::upstreamsHashOf(upstreams))
            return previousStorage;
        // Only the upstreams differ, so the lists are taken over from the previous storage. The
        // result is still a new object, which makes loadRepositoryReferences build new references
        // as well.
        return std::make_shared<const ReferenceStorage>(
            previousStorage->refs(), previousStorage->oidHandles(), fingerprint,
            previousStorage->committerDates(), previousStorage->symrefs(), previousStorage->symrefTargets(),
            upstreams, previousStorage->skippedReferences());
    }

    GitResult<DecodedReferences> decoded = list->decode();
    if (!decoded)
        return gitFailure(decoded.error());
    // This needs the handles, so it must run before they are moved into the storage. A failure
    // here fails the whole load.
    auto dates = readCommitterDates(gitModule, decoded->handles, commitStore);
    if (!dates)
        return gitFailure(dates.error());
    return std::make_shared<const ReferenceStorage>(
        std::move(decoded->names), std::move(decoded->handles), fingerprint, std::move(*dates),
        std::move(decoded->symrefs), std::move(decoded->symrefTargets), upstreams,
        std::move(decoded->skipped));
}

std::optional<QStringList> ReferenceLoading::migratedFilterReferences(const ReferenceStorage& storage,
                                                                      const QStringList& filterReferences) {
    const auto activeIndex = storage.activeBranchIndex();
    if (!activeIndex)
        return std::nullopt;
    const QString& active = storage.refs()[*activeIndex];
    if (!filterReferences.contains(active))
        return std::nullopt;
    const QStringList head{QStringLiteral("HEAD")};
    if (filterReferences.size() == 1)
        return head;
    if (filterReferences.size() == 2) {
        // Upstreams are indexed by local branch, not by position in the whole reference list. If
        // local branches start at 4 and the active one is at 6, its upstream is in slot 2. The
        // slot may be out of range or empty; the list is then left alone.
        const int64_t branch = *activeIndex - storage.localBranches().lowerBound;
        const auto& upstreams = storage.upstreams();
        if (branch >= 0 && static_cast<size_t>(branch) < upstreams.size() && upstreams[branch] &&
            filterReferences.contains(*upstreams[branch]))
            return head;
    }
    return std::nullopt;
}

GitResult<std::shared_ptr<const RepositoryReferences>> ReferenceLoading::loadRepositoryReferences(
    const GitModule& gitModule, const GitConfig& gitConfig, const WorktreeConfig& worktreeConfig,
    const RepositoryConfig& repositoryConfig, const std::optional<QString>& rebasedBranchName,
    const std::shared_ptr<const RepositoryReferences>& previousReferences, const CommitStore& commitStore) {
    auto storage = loadReferenceStorage(gitModule, gitConfig, worktreeConfig.hideTags(),
                                        previousReferences ? previousReferences->referenceStorage() : nullptr,
                                        commitStore);
    if (!storage)
        return gitFailure(storage.error());

    QStringList filterReferences = worktreeConfig.filterReferences();
    // Later loads take the configured list as it is, so a list the user sets then, even one naming
    // just the checked-out branch, is not rewritten to HEAD.
    if (!previousReferences) {
        if (auto migrated = migratedFilterReferences(**storage, filterReferences))
            filterReferences = std::move(*migrated);
    }

    // This compares pointers, not contents, and relies on loadReferenceStorage returning the
    // previous object when nothing changed. The filter list must match the one the previous filter
    // holds: if that was migrated to HEAD and the configuration still named the branch, a new
    // filter would be built.
    if (previousReferences && *storage == previousReferences->referenceStorage()) {
        const ReferenceFilter& filter = *previousReferences->filter();
        if (previousReferences->pinnedReferences() == repositoryConfig.pinnedReferences() &&
            filter.filterReferences() == filterReferences &&
            filter.hiddenReferences() == worktreeConfig.hiddenReferences() &&
            filter.rebasedBranchName() == rebasedBranchName)
            return previousReferences;
    }

    // The filter is built from the very storage it is stored with, so the two cannot describe
    // different reference lists.
    auto filter = std::make_shared<const ReferenceFilter>(**storage, filterReferences,
                                                          worktreeConfig.hiddenReferences(),
                                                          worktreeConfig.hideTags(), rebasedBranchName);
    return std::make_shared<const RepositoryReferences>(*storage, std::move(filter),
                                                        repositoryConfig.pinnedReferences());
}
