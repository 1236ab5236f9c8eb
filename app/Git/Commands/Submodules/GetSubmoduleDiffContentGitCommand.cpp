#include "Git/Commands/Submodules/GetSubmoduleDiffContentGitCommand.h"

#include <QDateTime>
#include <QSet>

#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/Revision/LoadRevisions.h"
#include "Git/GitConfigFile.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfig.h"
#include "Models/BugtrackerCollection.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"

namespace {

std::optional<Sha> present(const Sha& sha) {
    return sha.isZero() ? std::nullopt : std::optional<Sha>(sha);
}

} // namespace

QStringList GetSubmoduleDiffContentGitCommand::changedPaths(const QByteArray& porcelain) {
    QStringList records;
    for (const QByteArray& piece : porcelain.split('\0'))
        if (!piece.isEmpty())
            records.push_back(QString::fromUtf8(piece));
    // The working-tree status reader's own parser, with its temporary-copy suffixes and no submodules.
    const auto [staged, unstaged] = GetChangedFilesGitCommand().parseLines(records, {});
    QStringList paths;
    QSet<QString> seen;
    for (const GetChangedFilesGitCommand::Files* files : {&unstaged, &staged})
        for (const auto& changed : *files)
            if (!seen.contains(changed->path())) {
                seen.insert(changed->path());
                paths.push_back(changed->path());
            }
    return paths;
}

GitResult<GetSubmoduleDiffContentGitCommand::RevisionPair>
GetSubmoduleDiffContentGitCommand::loadRevisions(const GitModule& gitModule, const std::optional<Sha>& src,
                                                 const std::optional<Sha>& dst,
                                                 const CommitStore& commitStore) {
    if (!src && !dst)
        return RevisionPair{};
    std::vector<OidHandle> handles;
    std::vector<Sha> shas;
    for (const auto& sha : {src, dst}) {
        if (!sha)
            continue;
        handles.push_back(commitStore.oidHandle(*sha));
        shas.push_back(commitStore.sha(handles.back()));
    }
    auto revisions = ::loadRevisions(gitModule, shas, handles, commitStore);
    if (!revisions)
        return gitFailure(revisions.error());
    if (src && dst) {
        if (revisions->size() != 2)
            return gitFailure(ResultError::bug(QStringLiteral("Failed to find src or dst")));
        return RevisionPair{(*revisions)[0], (*revisions)[1]};
    }
    if (revisions->size() != 1)
        return gitFailure(ResultError::bug(src ? QStringLiteral("Failed to find src")
                                               : QStringLiteral("Failed to find dst")));
    return src ? RevisionPair{(*revisions)[0], nullptr} : RevisionPair{nullptr, (*revisions)[0]};
}

GitResult<std::shared_ptr<const SubmoduleDiffContent>>
GetSubmoduleDiffContentGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule,
                                           const Sha& srcSha, const Sha& dstSha, bool isDirty,
                                           const std::shared_ptr<const ChangedFile>& changedFile) {
    SubmoduleDiffContent::Fields fields;
    fields.submoduleGitModule = gitModule;
    fields.commitStore = std::make_shared<CommitStore>(*gitModule);
    const CommitStore& store = *fields.commitStore;
    fields.srcSha = present(srcSha);
    fields.dstSha = present(dstSha);

    auto revisions = loadRevisions(*gitModule, fields.srcSha, fields.dstSha, store);
    if (!revisions)
        return gitFailure(revisions.error());
    fields.srcRevision = revisions->first;
    fields.dstRevision = revisions->second;

    if (!fields.srcSha || !fields.dstSha) {
        fields.revisionStorage = RevisionStorage::empty();
    } else {
        GitResult<std::shared_ptr<const RevisionStorage>> storage = readCommitsBetween(
            *gitModule, *fields.srcSha, *fields.dstSha, store, QDateTime::currentMSecsSinceEpoch());
        if (!storage)
            return gitFailure(storage.error());
        fields.revisionStorage = std::move(*storage);
    }

    auto config = readGitConfig(gitModule->gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    fields.gitConfig = *config;
    fields.remotes = std::make_shared<const RepositoryRemotes>(**config);

    auto storage = GetReferencesGitCommand::execute(*gitModule, **config, false, store);
    if (!storage)
        return gitFailure(storage.error());
    const std::optional<OidHandle> head =
        fields.dstRevision ? std::optional<OidHandle>(fields.dstRevision->oidHandle()) : std::nullopt;
    const auto detached = (*storage)->replacingHead(head);
    auto filter =
        std::make_shared<const ReferenceFilter>(*detached, QStringList{}, QStringList{}, false, std::nullopt);
    fields.references =
        std::make_shared<const RepositoryReferences>(detached, std::move(filter), QStringList{});

    if (isDirty) {
        // A submodule's own monitor hook is not the parent's to start.
        const GitRequest request =
            gitRequest(*gitModule, {QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
                                    QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                                    QStringLiteral("--porcelain"), QStringLiteral("-z"),
                                    QStringLiteral("--untracked-files=no")});
        const GitDataResponse response = request.executeData();
        if (!response)
            return response.error().toResult<std::shared_ptr<const SubmoduleDiffContent>>();
        fields.changedFilePaths = changedPaths(response->stdoutData);
    }

    // The submodule's own issue rules, read without writing its settings.
    fields.bugtrackers = getBugtrackerDefinitions(
        *gitModule, *fields.remotes, RepositoryConfig::readFromDisk(*gitModule)->showBugtrackerLinks());

    if (fields.srcRevision && fields.dstRevision) {
        auto counts = getBehindAhead(*gitModule, fields.srcRevision->oidHandle(),
                                     fields.dstRevision->oidHandle(), store);
        if (!counts)
            return gitFailure(counts.error());
        fields.behindAheadCount = BehindAheadCount{counts->first, counts->second};
    }
    return std::make_shared<const SubmoduleDiffContent>(changedFile, std::move(fields));
}
