#include "Controllers/RevisionDetails/FullRevisionDetailsLoader.h"

#include <algorithm>

#include "Extensions/Bt/RevisionDetailsReads.h"
#include "Git/Commands/Revision/GetRevisionChangedFilesGitCommand.h"

namespace FullRevisionDetailsLoader {

namespace {

using Records = std::vector<std::shared_ptr<const RevisionDetails>>;

bool canceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

QString notFound(const Sha& sha) {
    return QStringLiteral("Commit not found: ") + sha.hexString();
}

GitResult<std::shared_ptr<const RevisionDetails>> loadOne(const GitModule& gitModule, const Sha& sha,
                                                          const CommitStore& commitStore) {
    GitResult<Records> records = loadRevisionDetails(gitModule, {commitStore.oidHandle(sha)}, commitStore);
    if (!records)
        return gitFailure(std::move(records.error()));
    if (records->empty() || !records->front())
        return gitFailure(ResultError::generic(notFound(sha)));
    return records->front();
}

} // namespace

GitResult<std::shared_ptr<const FullRevisionDetails>>
load(const GitModule& gitModule, const RevisionDiffTarget& target, const std::vector<Submodule>& submodules,
     const CommitStore& commitStore, const JobMonitor& monitor) {
    using Kind = FullRevisionDetails::Kind;
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(&target)) {
        auto record = loadOne(gitModule, target.sha(), commitStore);
        if (!record)
            return gitFailure(std::move(record.error()));
        if (canceled(monitor))
            return gitFailure(ResultError::canceled());
        auto files = GetRevisionChangedFilesGitCommand::execute(gitModule, target, submodules);
        if (!files)
            return gitFailure(std::move(files.error()));
        std::ranges::sort(*files, ChangedFile::PointerLess());
        if (canceled(monitor))
            return gitFailure(ResultError::canceled());
        return std::make_shared<const FullRevisionDetails>(Kind::revision, *record, std::move(*files));
    }
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        auto record = loadOne(gitModule, target.sha(), commitStore);
        if (!record)
            return gitFailure(std::move(record.error()));
        auto files = GetRevisionChangedFilesGitCommand::execute(gitModule, target, submodules);
        if (!files)
            return gitFailure(std::move(files.error()));
        return std::make_shared<const FullRevisionDetails>(Kind::workingDirectory, *record,
                                                           std::move(*files));
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target)) {
        const std::vector<OidHandle> handles{commitStore.oidHandle(range->sha()),
                                             commitStore.oidHandle(range->src())};
        GitResult<Records> records = loadRevisionDetails(gitModule, handles, commitStore);
        if (!records)
            return gitFailure(std::move(records.error()));
        if (records->size() != 2 || !(*records)[0] || !(*records)[1])
            return gitFailure(ResultError::generic(notFound(range->sha()) + QStringLiteral(" or ") +
                                                   range->src().hexString()));
        auto files = GetRevisionChangedFilesGitCommand::execute(gitModule, target, submodules);
        if (!files)
            return gitFailure(std::move(files.error()));
        return std::make_shared<const FullRevisionDetails>(Kind::range, (*records)[0], std::move(*files),
                                                           (*records)[1]);
    }
    return gitFailure(ResultError::bug(QStringLiteral("Unknown revision diff target")));
}

} // namespace FullRevisionDetailsLoader
