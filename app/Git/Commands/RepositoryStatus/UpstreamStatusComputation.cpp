#include "Git/Commands/RepositoryStatus/UpstreamStatusComputation.h"

#include <algorithm>
#include <optional>
#include <span>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Extensions/Stopwatch.h"
#include "Platform/Log.h"

UpstreamBranchMatches matchUpstreamBranches(const RepositoryReferences& references) {
    // One comparison for both sorts and the join: the join is only right when the three agree.
    const auto less = [](const QString& a, const QString& b) { return plainTextCompare(a, b) < 0; };

    std::vector<std::shared_ptr<const LocalBranch>> locals;
    for (const auto& branch : references.localBranches()) {
        if (branch->upstreamFullReference())
            locals.push_back(branch);
    }
    std::stable_sort(locals.begin(), locals.end(), [&](const auto& a, const auto& b) {
        return less(*a->upstreamFullReference(), *b->upstreamFullReference());
    });
    std::vector<std::shared_ptr<const RemoteBranch>> remotes = references.remoteBranches();
    std::stable_sort(remotes.begin(), remotes.end(), [&](const auto& a, const auto& b) {
        return less(a->fullReference(), b->fullReference());
    });

    UpstreamBranchMatches matches;
    size_t r = 0;
    for (const auto& local : locals) {
        const QString& upstream = *local->upstreamFullReference();
        while (r < remotes.size() && less(remotes[r]->fullReference(), upstream))
            ++r;
        if (r < remotes.size() && remotes[r]->fullReference() == upstream)
            matches.pairs.emplace_back(local, remotes[r]);
        else
            matches.missing.insert(local->fullReference(), UpstreamStatus{-1, -1});
    }
    return matches;
}

GitResult<std::shared_ptr<const UpstreamStatusCache>>
getUpstreamStatus(const GitModule& gitModule, const RepositoryReferences& references,
                  const CommitStore& commitStore) {
    const Stopwatch stopwatch(QStringLiteral("getUpstreamStatus"));
    UpstreamBranchMatches matches = matchUpstreamBranches(references);
    QHash<QString, UpstreamStatus> statuses = std::move(matches.missing);

    QStringList names;
    std::vector<OidHandlePair> pairs;
    for (const auto& [local, remote] : matches.pairs) {
        if (local->oidHandle() == remote->oidHandle()) {
            statuses.insert(local->fullReference(), UpstreamStatus{0, 0});
        } else {
            names.push_back(local->fullReference());
            pairs.push_back(OidHandlePair{local->oidHandle(), remote->oidHandle()});
        }
    }

    std::vector<std::optional<BehindAheadCounts>> counted(pairs.size());
    GitResult<std::vector<BehindAheadCounts>> counts = readBehindAhead(gitModule, pairs, commitStore);
    if (counts) {
        std::copy_n(counts->begin(), std::min(counts->size(), counted.size()), counted.begin());
    } else if (!counts.error().is(ResultError::Kind::btError)) {
        stopwatch.traceElapsedTime();
        return gitFailure(counts.error());
    } else if (pairs.size() > 1) {
        // A pair whose history the library cannot read (a lost or damaged commit) fails the call for all,
        // its failure logged: each pair is counted alone, so that only the branches whose counts cannot be
        // known go without them.
        for (size_t i = 0; i < pairs.size(); ++i) {
            counts = readBehindAhead(gitModule, std::span(&pairs[i], 1), commitStore);
            if (counts && !counts->empty()) {
                counted[i] = counts->front();
            } else if (!counts && !counts.error().is(ResultError::Kind::btError)) {
                stopwatch.traceElapsedTime();
                return gitFailure(counts.error());
            }
        }
    }
    // Per pair: the commits only the local branch has (ahead), then those only the upstream has (behind). A
    // pair that could not be counted has no entry, as a branch without an upstream: no counts are shown.
    for (size_t i = 0; i < counted.size(); ++i) {
        if (counted[i])
            statuses.insert(names[static_cast<qsizetype>(i)],
                            UpstreamStatus{static_cast<int64_t>(counted[i]->rightOnly),
                                           static_cast<int64_t>(counted[i]->leftOnly)});
    }
    stopwatch.traceElapsedTime();
    return std::make_shared<const UpstreamStatusCache>(std::move(statuses));
}

void logUpstreamStatusDifferences(const UpstreamStatusCache& computed, const UpstreamStatusCache& previous) {
    const QHash<QString, UpstreamStatus>& left = computed.upstreamStatusCache();
    const QHash<QString, UpstreamStatus>& right = previous.upstreamStatusCache();
    for (auto entry = left.cbegin(); entry != left.cend(); ++entry) {
        const auto found = right.constFind(entry.key());
        if (found != right.cend() && *found == entry.value())
            continue;
        const QString rightText = found == right.cend() ? QStringLiteral("nil") : found->debugDescription();
        // This text is what support tools grep for.
        TARN_LOG_ERROR("behind ahead for {} doesn't match: {} {}", entry.key(),
                       entry.value().debugDescription(), rightText);
    }
}
