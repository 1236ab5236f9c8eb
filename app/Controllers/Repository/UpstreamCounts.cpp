#include "Controllers/Repository/UpstreamCounts.h"

#include <QFile>
#include <QString>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/GitConfigFile.h"
#include "Models/GitModule.h"

namespace {

std::optional<QString> headBranch(const GitModule& gitModule) {
    const QByteArray gitDir = QFile::encodeName(gitModule.worktreeOrCommonGitDir());
    const std::optional<OwnedBtHead> head = tryFillBt<OwnedBtHead>(bt_head_read, gitDir.constData());
    if (!head)
        return std::nullopt;
    std::optional<QString> target;
    if ((*head)->symref_target)
        target = QString::fromUtf8((*head)->symref_target);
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
    for (const GitConfig::Section& section : (*config)->sections()) {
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
    if (!btRepoPath(gitModule))
        return std::nullopt;
    const std::optional<QString> branch = headBranch(gitModule);
    if (!branch)
        return std::nullopt;
    const std::optional<QString> upstream = upstreamReference(gitModule, *branch);
    if (!upstream)
        return std::nullopt;

    CommitStore store(gitModule);
    const std::optional<OwnedBtReferences> record =
        tryFillBt<OwnedBtReferences>(bt_references_read, btRepoPath(gitModule), uint8_t{1}, store.handle());
    if (!record)
        return std::nullopt;
    const BtReferences& references = **record;
    std::optional<OidHandle> branchHandle;
    std::optional<OidHandle> upstreamHandle;
    const QByteArray branchName = branch->toUtf8();
    const QByteArray upstreamName = upstream->toUtf8();
    uint64_t start = 0;
    for (uint64_t index = 0; index < references.name_ends_len && index < references.targets_len; ++index) {
        const uint64_t end = references.name_ends[index];
        if (end < start || end > references.names_len)
            break;
        const QByteArray name(reinterpret_cast<const char*>(references.names) + start,
                              qsizetype(end - start));
        if (name == branchName)
            branchHandle = references.targets[index];
        else if (name == upstreamName)
            upstreamHandle = references.targets[index];
        start = end;
    }
    if (!branchHandle)
        return std::nullopt;
    if (!upstreamHandle)
        return UpstreamCounts{-1, -1};
    const auto counts = getBehindAhead(gitModule, *upstreamHandle, *branchHandle, store);
    if (!counts)
        return std::nullopt;
    return UpstreamCounts{counts->first, counts->second};
}
