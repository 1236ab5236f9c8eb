#pragma once

// Everything loaded from one repository for one tab: configuration, references, the current page of the
// commit list, remotes, stashes, submodules, worktrees and workflow settings. Never changed after it is
// built: a refresh or a change of view options builds a new snapshot that holds the parts it did not
// re-read as the very same objects, so that observers tell what changed by comparing part (and snapshot)
// identities. Readers on any thread use it without locks.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Models/BugtrackerCollection.h"
#include "Models/CollapseState.h"
#include "Models/CustomCommand.h"
#include "Models/GitConfig.h"
#include "Models/GitFlowSettings.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/RevisionStorage.h"
#include "Models/SubmoduleStorage.h"
#include "Models/UpstreamStatusCache.h"

class CommitIterator;

class RepositoryData {
public:
    // The snapshot's fields, in order; every part is set (never null) except the commit iterator of the
    // empty snapshot, which has walked nothing.
    struct Fields {
        // When the snapshot was built; a later refresh compares its calendar day with today's.
        QDateTime lastUpdateTime;
        std::shared_ptr<const GitConfig> gitConfig;
        // Modification time of the configuration file when gitConfig was read.
        std::optional<FileTime> gitConfigUpdateTime;
        std::shared_ptr<const RepositoryReferences> references;
        // Where further pages of the commit list continue; none before the first page.
        std::shared_ptr<const CommitIterator> commitIterator;
        // The loaded page of the commit list.
        std::shared_ptr<const RevisionStorage> revisionStorage;
        bool topoOrder = false;
        // The page includes commits reachable from the reflogs.
        bool reflog = false;
        std::shared_ptr<const CollapseState> collapseState;
        std::shared_ptr<const UpstreamStatusCache> upstreamStatus;
        std::shared_ptr<const RepositoryRemotes> remotes;
        // The remotes were read from an older configuration than gitConfig: a refresh took the changed
        // configuration without being asked for them, and the next refresh asked for them reads them.
        bool remotesBehindConfig = false;
        std::shared_ptr<const BugtrackerCollection> bugtrackers;
        std::shared_ptr<const CustomCommands> customCommands;
        std::shared_ptr<const RepositoryStashes> stashes;
        bool showStashesInRevisionList = true;
        std::shared_ptr<const SubmoduleStorage> submodules;
        std::shared_ptr<const RepositoryWorktrees> worktrees;
        // None when git-flow is not set up.
        std::optional<GitFlowSettings> gitFlowSettings;
        // The git-flow settings were read from an older configuration than gitConfig, as the remotes can be.
        bool gitFlowSettingsBehindConfig = false;
        // Modification time of the pre-push hook when gitLfsInitialized was judged.
        std::optional<FileTime> gitLfsUpdateTime;
        bool gitLfsInitialized = false;
        // Full name of the branch being rebased while a rebase is in progress.
        std::optional<QString> rebasedBranchName;
        // The first load's walk is still running: the page holds what it delivered so far (perhaps
        // nothing), and a later snapshot of the same refresh brings the rest. No further page is fetched
        // from such a snapshot.
        bool historyLoading = false;
    };

    explicit RepositoryData(Fields fields)
        : fields_(std::move(fields)) {}

    // What the tab shows before anything was loaded; made once.
    static const std::shared_ptr<const RepositoryData>& empty();

    // The same snapshot (lastUpdateTime included, every part the same object) with another collapse state.
    std::shared_ptr<const RepositoryData> copy(std::shared_ptr<const CollapseState> collapseState) const;
    // The same snapshot with a longer commit page, for the commit list's further pages and for the pages
    // of a first load while it streams.
    std::shared_ptr<const RepositoryData> copy(std::shared_ptr<const CommitIterator> commitIterator,
                                               std::shared_ptr<const RevisionStorage> revisionStorage,
                                               bool historyLoading = false) const;

    const Fields& fields() const { return fields_; }

    const QDateTime& lastUpdateTime() const { return fields_.lastUpdateTime; }
    const std::shared_ptr<const GitConfig>& gitConfig() const { return fields_.gitConfig; }
    const std::optional<FileTime>& gitConfigUpdateTime() const { return fields_.gitConfigUpdateTime; }
    const std::shared_ptr<const RepositoryReferences>& references() const { return fields_.references; }
    const std::shared_ptr<const CommitIterator>& commitIterator() const { return fields_.commitIterator; }
    const std::shared_ptr<const RevisionStorage>& revisionStorage() const { return fields_.revisionStorage; }
    bool topoOrder() const { return fields_.topoOrder; }
    bool reflog() const { return fields_.reflog; }
    const std::shared_ptr<const CollapseState>& collapseState() const { return fields_.collapseState; }
    const std::shared_ptr<const UpstreamStatusCache>& upstreamStatus() const {
        return fields_.upstreamStatus;
    }
    const std::shared_ptr<const RepositoryRemotes>& remotes() const { return fields_.remotes; }
    bool remotesBehindConfig() const { return fields_.remotesBehindConfig; }
    const std::shared_ptr<const BugtrackerCollection>& bugtrackers() const { return fields_.bugtrackers; }
    const std::shared_ptr<const CustomCommands>& customCommands() const { return fields_.customCommands; }
    const std::shared_ptr<const RepositoryStashes>& stashes() const { return fields_.stashes; }
    bool showStashesInRevisionList() const { return fields_.showStashesInRevisionList; }
    const std::shared_ptr<const SubmoduleStorage>& submodules() const { return fields_.submodules; }
    const std::shared_ptr<const RepositoryWorktrees>& worktrees() const { return fields_.worktrees; }
    const std::optional<GitFlowSettings>& gitFlowSettings() const { return fields_.gitFlowSettings; }
    bool gitFlowSettingsBehindConfig() const { return fields_.gitFlowSettingsBehindConfig; }
    const std::optional<FileTime>& gitLfsUpdateTime() const { return fields_.gitLfsUpdateTime; }
    bool gitLfsInitialized() const { return fields_.gitLfsInitialized; }
    const std::optional<QString>& rebasedBranchName() const { return fields_.rebasedBranchName; }
    bool historyLoading() const { return fields_.historyLoading; }

private:
    Fields fields_;
};
