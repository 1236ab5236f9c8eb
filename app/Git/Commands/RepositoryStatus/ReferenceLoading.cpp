#include "Git/Commands/RepositoryStatus/ReferenceLoading.h"

#include <algorithm>
#include <numeric>

#include "Extensions/Bt/BtResultExtensions.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Models/ReferenceFilter.h"

namespace {

// The storage pairs upstreams with local branches in plain name order; the library's order normally is
// that order already.
void sortByName(QStringList& names, std::vector<OidHandle>& handles) {
    const auto before = [&](qsizetype a, qsizetype b) { return plainTextCompare(names[a], names[b]) < 0; };
    std::vector<qsizetype> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    QStringList sortedNames;
    std::vector<OidHandle> sortedHandles;
    for (const qsizetype index : order) {
        sortedNames.push_back(names[index]);
        sortedHandles.push_back(handles[static_cast<size_t>(index)]);
    }
    names = std::move(sortedNames);
    handles = std::move(sortedHandles);
}

} // namespace

GitResult<std::vector<QDateTime>> ReferenceLoading::readCommitterDates(const GitModule& gitModule,
                                                                       const std::vector<OidHandle>& handles,
                                                                       const CommitStore& commitStore) {
    const BtRepoPath* repoPath = gitModule.btRepoPath();
    if (!repoPath)
        return gitFailure(ResultError::bug(QStringLiteral("Repository was not opened through the library")));
    BtBuffer buffer{};
    const BtResult code =
        bt_committer_times_get(repoPath, handles.data(), handles.size(), commitStore.handle(), &buffer);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    std::vector<QDateTime> dates;
    dates.reserve(handles.size());
    const auto* seconds = static_cast<const int64_t*>(buffer.ptr);
    // Never read past what the library returned, even if it returned fewer values than asked for.
    const size_t count = std::min<size_t>(handles.size(), buffer.len);
    for (size_t i = 0; i < count; ++i)
        dates.push_back(QDateTime::fromSecsSinceEpoch(seconds[i], Qt::UTC));
    bt_buffer_free(&buffer);
    if (dates.size() != handles.size())
        return gitFailure(ResultError::bug(QStringLiteral("The library returned too few committer dates")));
    return dates;
}

GitResult<std::shared_ptr<const ReferenceStorage>>
ReferenceLoading::loadReferenceStorage(const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags,
                                       const std::shared_ptr<const ReferenceStorage>& previousStorage,
                                       const CommitStore& commitStore) {
    const BtRepoPath* repoPath = gitModule.btRepoPath();
    if (!repoPath)
        return gitFailure(ResultError::bug(QStringLiteral("Repository was not opened through the library")));
    BtReferences record{};
    const BtResult code = bt_references_read(repoPath, hideTags ? 1 : 0, commitStore.handle(), &record);
    if (code != BT_RESULT_SUCCESS)
        return gitFailure(toResult(code));
    struct Release {
        BtReferences* record;
        ~Release() { bt_references_free(record); }
    } release{&record};

    const std::vector<UpstreamTrackingReference> upstreams = gitConfig.readUpstreams();
    if (previousStorage && previousStorage->refsHash() == record.fingerprint) {
        if (previousStorage->upstreamsHash() == ReferenceStorage::upstreamsHashOf(upstreams))
            return previousStorage;
        return std::make_shared<const ReferenceStorage>(
            previousStorage->refs(), previousStorage->oidHandles(), record.fingerprint,
            previousStorage->committerDates(), previousStorage->symrefs(), previousStorage->symrefTargets(),
            upstreams);
    }

    auto direct = GetReferencesGitCommand::parseReference(record);
    if (!direct)
        return gitFailure(direct.error());
    auto symbolic = GetReferencesGitCommand::parseSymbolicReference(record);
    if (!symbolic)
        return gitFailure(symbolic.error());
    auto& [names, handles] = *direct;
    if (static_cast<size_t>(names.size()) != handles.size())
        return gitFailure(ResultError::bug(QStringLiteral("Reference names and targets differ in number")));
    sortByName(names, handles);
    auto dates = readCommitterDates(gitModule, handles, commitStore);
    if (!dates)
        return gitFailure(dates.error());
    return std::make_shared<const ReferenceStorage>(std::move(names), std::move(handles), record.fingerprint,
                                                    std::move(*dates), std::move(symbolic->first),
                                                    std::move(symbolic->second), upstreams);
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
    if (!previousReferences) {
        if (auto migrated = migratedFilterReferences(**storage, filterReferences))
            filterReferences = std::move(*migrated);
    }

    if (previousReferences && *storage == previousReferences->referenceStorage()) {
        const ReferenceFilter& filter = *previousReferences->filter();
        if (previousReferences->pinnedReferences() == repositoryConfig.pinnedReferences() &&
            filter.filterReferences() == filterReferences &&
            filter.hiddenReferences() == worktreeConfig.hiddenReferences() &&
            filter.rebasedBranchName() == rebasedBranchName)
            return previousReferences;
    }

    auto filter = std::make_shared<const ReferenceFilter>(**storage, filterReferences,
                                                          worktreeConfig.hiddenReferences(),
                                                          worktreeConfig.hideTags(), rebasedBranchName);
    return std::make_shared<const RepositoryReferences>(*storage, std::move(filter),
                                                        repositoryConfig.pinnedReferences());
}
