#include "Models/RepositoryData.h"

namespace {

const std::shared_ptr<const CustomCommands>& emptyCustomCommands() {
    static const auto instance = std::make_shared<const CustomCommands>();
    return instance;
}

} // namespace

const std::shared_ptr<const RepositoryData>& RepositoryData::empty() {
    static const auto instance = std::make_shared<const RepositoryData>(Fields{
        .lastUpdateTime = QDateTime::currentDateTime(),
        .gitConfig = std::make_shared<const GitConfig>(std::vector<GitConfig::Section>{}),
        .gitConfigUpdateTime = std::nullopt,
        .references = RepositoryReferences::empty(),
        .commitIterator = nullptr,
        .revisionStorage = RevisionStorage::empty(),
        .topoOrder = false,
        .reflog = false,
        .collapseState = CollapseState::empty(),
        .upstreamStatus = std::make_shared<const UpstreamStatusCache>(),
        .remotes = RepositoryRemotes::empty(),
        .bugtrackers = BugtrackerCollection::empty(),
        .customCommands = emptyCustomCommands(),
        .stashes = RepositoryStashes::empty(),
        .showStashesInRevisionList = true,
        .submodules = SubmoduleStorage::empty(),
        .worktrees = RepositoryWorktrees::empty(),
        .gitFlowSettings = std::nullopt,
        .gitLfsUpdateTime = std::nullopt,
        .gitLfsInitialized = false,
        .rebasedBranchName = std::nullopt,
    });
    return instance;
}

std::shared_ptr<const RepositoryData>
RepositoryData::copy(std::shared_ptr<const CollapseState> collapseState) const {
    Fields fields = fields_;
    fields.collapseState = std::move(collapseState);
    return std::make_shared<const RepositoryData>(std::move(fields));
}

std::shared_ptr<const RepositoryData>
RepositoryData::copy(std::shared_ptr<const CommitIterator> commitIterator,
                     std::shared_ptr<const RevisionStorage> revisionStorage, bool historyLoading) const {
    Fields fields = fields_;
    fields.commitIterator = std::move(commitIterator);
    fields.revisionStorage = std::move(revisionStorage);
    fields.historyLoading = historyLoading;
    return std::make_shared<const RepositoryData>(std::move(fields));
}
