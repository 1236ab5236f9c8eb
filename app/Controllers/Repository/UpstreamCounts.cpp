#include "Controllers/Repository/UpstreamCounts.h"

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/GitConfigFile.h"
#include "Models/GitModule.h"

namespace {

std::optional<QString> headBranch(const GitModule& gitModule) {
    const std::optional<QString> target = tryReadHeadTarget(gitModule.worktreeOrCommonGitDir());
    if (!target || !target->startsWith(QLatin1String("refs/heads/")))
        return std::nullopt;
    return target;
}

// The upstream's full remote-tracking reference name; the last value of each key wins, as in git.
std::optional<QString> upstreamReference(const GitModule& gitModule, const QString& branchReference) {
    const auto config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return std::nullopt;
    const QString branch = branchReference.mid(int(qstrlen("refs/heads/")));
    std::optional<QString> remote;
    std::optional<QString> merge;
    for (const GitConfig::SectionView& section : (*config)->sections()) {
        if (!GitConfig::isName(section.name, QLatin1String("branch")) || section.subSection != branch)
            continue;
        for (const GitConfig::Variable& variable : section.variables) {
            if (GitConfig::isName(variable.name, QLatin1String("remote")))
                remote = variable.value;
            else if (GitConfig::isName(variable.name, QLatin1String("merge")))
                merge = variable.value;
        }
    }
    if (!remote || !merge || remote->isEmpty() || !merge->startsWith(QLatin1String("refs/heads/")))
        return std::nullopt;
    // A "." remote is the local repository itself.
    if (*remote == QLatin1String("."))
        return *merge;
    return QStringLiteral("refs/remotes/%1/%2").arg(*remote, merge->mid(int(qstrlen("refs/heads/"))));
}

} // namespace

std::optional<UpstreamCounts> readUpstreamCounts(const GitModule& gitModule) {
    if (!isOpenedThroughLibrary(gitModule))
        return std::nullopt;
    const std::optional<QString> branch = headBranch(gitModule);
    if (!branch)
        return std::nullopt;
    const std::optional<QString> upstream = upstreamReference(gitModule, *branch);
    if (!upstream)
        return std::nullopt;

    CommitStore store(gitModule);
    const std::optional<std::vector<std::optional<OidHandle>>> targets =
        tryReadReferenceTargets(gitModule, QStringList{*branch, *upstream}, store);
    if (!targets)
        return std::nullopt;
    const std::optional<OidHandle>& branchHandle = (*targets)[0];
    const std::optional<OidHandle>& upstreamHandle = (*targets)[1];
    if (!branchHandle)
        return std::nullopt;
    if (!upstreamHandle)
        return UpstreamCounts{-1, -1};
    const auto counts = getBehindAhead(gitModule, *upstreamHandle, *branchHandle, store);
    if (!counts)
        return std::nullopt;
    return UpstreamCounts{counts->first, counts->second};
}
