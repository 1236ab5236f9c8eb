#include "Git/Commands/Operations/RefreshRepositoryDataGitCommand.h"

#include <algorithm>
#include <future>

#include <QDir>
#include <QFile>

#include "Extensions/Stopwatch.h"
#include "Git/Commands/GitLfs/GitLfsInitialization.h"
#include "Git/Commands/Repository/GetCustomCommandsGitCommand.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "Git/Commands/RepositoryStatus/ReferenceLoading.h"
#include "Git/Commands/RepositoryStatus/RepositoryStateFiles.h"
#include "Git/Commands/RepositoryStatus/UpstreamStatusComputation.h"
#include "Git/Commands/Stashes/GetStashesGitCommand.h"
#include "Git/Commands/Worktrees/GetWorktreesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Jobs/RunningJob.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"

namespace {

// Whether the configuration has a "gitflow" section at all, as git-flow's set-up writes it.
bool hasGitFlowSection(const GitConfig& gitConfig) {
    const auto& sections = gitConfig.sections();
    return std::any_of(sections.begin(), sections.end(), [](const GitConfig::SectionView& section) {
        return GitConfig::isName(section.name, QLatin1String("gitflow"));
    });
}

// Each local branch with an upstream and its upstream are at the same commits in both references, and the
// same branches have upstreams.
bool sameUpstreamTips(const RepositoryReferences& current, const RepositoryReferences& previous) {
    const auto tips = [](const RepositoryReferences& references) {
        QHash<QString, std::pair<OidHandle, OidHandle>> found;
        for (const auto& [local, remote] : matchUpstreamBranches(references).pairs)
            found.insert(local->fullReference(), {local->oidHandle(), remote->oidHandle()});
        return found;
    };
    const auto missing = [](const RepositoryReferences& references) {
        QStringList names = matchUpstreamBranches(references).missing.keys();
        names.sort();
        return names;
    };
    return tips(current) == tips(previous) && missing(current) == missing(previous);
}

} // namespace

namespace {

std::optional<QDateTime> asDateTime(const std::optional<FileTime>& time) {
    if (!time)
        return std::nullopt;
    return time->toDateTime();
}

bool sameWorktrees(const RepositoryWorktrees& left, const RepositoryWorktrees& right) {
    return left.primaryWorktree() == right.primaryWorktree() && left.items() == right.items();
}

bool sameStashItems(const RepositoryStashes& left, const RepositoryStashes& right) {
    return left == right;
}

// Logs how long the refresh took on every way out.
struct TraceOnExit {
    Stopwatch stopwatch;
    ~TraceOnExit() { stopwatch.traceElapsedTime(); }
};

} // namespace

bool RefreshRepositoryDataGitCommand::isLowercaseHexString(const QString& text) {
    if (text.size() != 40)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

std::optional<QString> RefreshRepositoryDataGitCommand::readRebasedBranchName(const GitModule& gitModule) {
    const QDir gitDir(gitModule.worktreeOrCommonGitDir());
    for (const char* folder : {"rebase-merge", "rebase-apply"}) {
        const std::optional<QString> text =
            readRebaseHeadName(gitDir.filePath(QString::fromLatin1(folder) + QStringLiteral("/head-name")));
        if (text && text->startsWith(QLatin1String("refs/heads/")))
            return text;
    }
    return std::nullopt;
}

std::shared_ptr<const SubmoduleStorage>
RefreshRepositoryDataGitCommand::readSubmoduleStorage(const GitModule& gitModule) {
    const std::optional<FileTime> modulesDate = FileManager::modificationDate(gitModule.gitModulesUrl());
    auto read = readSubmodules(gitModule.gitModulesUrl());
    return read ? std::make_shared<const SubmoduleStorage>(std::move(*read), asDateTime(modulesDate))
                : std::make_shared<const SubmoduleStorage>(std::vector<Submodule>{}, std::nullopt);
}

GitResult<std::shared_ptr<const RepositoryData>> RefreshRepositoryDataGitCommand::execute(
    const GitModule& gitModule, bool showReflog, const std::shared_ptr<const RepositoryData>& previousData,
    const std::vector<OidHandle>& requiredHandles, Subdomain subdomains,
    const RepositoryConfig& repositoryConfig, const WorktreeConfig& worktreeConfig,
    const CommitStore& commitStore, JobMonitor& monitor, UserDefaults& defaults,
    const std::function<void(std::shared_ptr<const RepositoryData> partial)>& partial) {
    const TraceOnExit trace{Stopwatch(QStringLiteral("RefreshRepositoryDataGitCommand"))};
    const RepositoryData* previous = previousData.get();
    const auto canceled = [&] { return monitor.state() == JobMonitorState::canceled; };

    if (canceled())
        return gitFailure(ResultError::canceled());

    // Where git runs hooks is for git to say, which takes a run of it: the run goes beside the reads up to
    // the Git LFS part, the references above all, and every way out waits for it. A cancel of the job ends
    // it through a monitor of its own, as the job's one would hold only one of its children at a time.
    const std::shared_ptr<JobMonitor> hookMonitor = JobMonitor::create();
    monitor.addLinkedMonitor(hookMonitor);
    std::future<QString> prePushHookPath = std::async(std::launch::async, [&gitModule, hookMonitor] {
        const RunningJob::Scope running(*hookMonitor);
        return lfsPrePushHookPath(gitModule);
    });

    // Git configuration.
    const QString gitConfigPath = gitModule.gitConfigUrl();
    const std::optional<FileTime> gitConfigDate = FileManager::modificationDate(gitConfigPath);
    const bool gitConfigUnchanged = previous && gitConfigDate == previous->gitConfigUpdateTime();
    std::shared_ptr<const GitConfig> gitConfig;
    if (gitConfigUnchanged) {
        gitConfig = previous->gitConfig();
    } else {
        auto read = readGitConfig(gitConfigPath);
        if (!read)
            return gitFailure(read.error());
        gitConfig = *read;
        if (previous && *gitConfig == *previous->gitConfig())
            gitConfig = previous->gitConfig();
    }

    // Parts read from the configuration that this refresh was not asked for keep their old values while the
    // snapshot takes the configuration and its time; the snapshot marks them as behind it, so that the next
    // refresh asked for them reads them (a remote added from a terminal), and a refresh after that one
    // finds nothing changed.
    const bool gitConfigChanged = previous && gitConfig != previous->gitConfig();
    const auto readsFromConfig = [&](Subdomain part, bool behindConfig) {
        return !previous || (subdomains.contains(part) && (!gitConfigUnchanged || behindConfig));
    };

    // Remotes.
    std::shared_ptr<const RepositoryRemotes> remotes;
    bool remotesBehindConfig = false;
    if (!readsFromConfig(Subdomain::remotes, previous && previous->remotesBehindConfig())) {
        remotes = previous->remotes();
        remotesBehindConfig = previous->remotesBehindConfig() || gitConfigChanged;
    } else {
        remotes = std::make_shared<const RepositoryRemotes>(*gitConfig);
        if (previous && remotes->items() == previous->remotes()->items())
            remotes = previous->remotes();
    }

    // Bug-tracker rules and custom commands.
    std::shared_ptr<const BugtrackerCollection> bugtrackers =
        !previous || subdomains.contains(Subdomain::bugTrackerSettings)
            ? getBugtrackerDefinitions(gitModule, *remotes, repositoryConfig.showBugtrackerLinks())
            : previous->bugtrackers();
    std::shared_ptr<const CustomCommands> customCommands =
        !previous || subdomains.contains(Subdomain::customCommands)
            ? std::make_shared<const CustomCommands>(GetCustomCommandsGitCommand::execute(gitModule))
            : previous->customCommands();

    // Stashes.
    const bool showStashes = !worktreeConfig.hideStashes();
    std::shared_ptr<const RepositoryStashes> stashes;
    if (!previous || subdomains.contains(Subdomain::stashes)) {
        auto entries = GetStashesGitCommand::execute(gitModule, commitStore);
        if (!entries) {
            // An unreadable stash list must not pass for one without stashes unnoticed.
            TARN_LOG_ERROR("Failed to read stashes: {}", entries.error().description());
            stashes = RepositoryStashes::empty();
        } else if (!previous) {
            stashes = std::make_shared<const RepositoryStashes>(std::move(*entries));
        } else {
            auto read =
                std::make_shared<const RepositoryStashes>(std::move(*entries), previous->stashes()->gen());
            stashes = sameStashItems(*read, *previous->stashes()) ? previous->stashes() : std::move(read);
        }
    } else if (showStashes != previous->showStashesInRevisionList()) {
        stashes = std::make_shared<const RepositoryStashes>(previous->stashes()->items(),
                                                            previous->stashes()->gen());
    } else {
        stashes = previous->stashes();
    }

    // References.
    const std::optional<QString> rebasedBranchName = readRebasedBranchName(gitModule);
    auto references = ReferenceLoading::loadRepositoryReferences(
        gitModule, *gitConfig, worktreeConfig, repositoryConfig, rebasedBranchName,
        previous ? previous->references() : nullptr, commitStore);
    if (!references)
        return gitFailure(references.error());

    if (canceled())
        return gitFailure(ResultError::canceled());

    // Submodules.
    const std::shared_ptr<const SubmoduleStorage> submodules =
        previous && (!subdomains.contains(Subdomain::submodules) ||
                     asDateTime(FileManager::modificationDate(gitModule.gitModulesUrl())) ==
                         previous->submodules()->updateTime())
            ? previous->submodules()
            : readSubmoduleStorage(gitModule);

    // Worktrees.
    std::shared_ptr<const RepositoryWorktrees> worktrees;
    if (previous && !subdomains.contains(Subdomain::worktrees)) {
        worktrees = previous->worktrees();
    } else {
        auto read = GetWorktreesGitCommand::execute(gitModule, *gitConfig);
        if (!read) {
            worktrees = RepositoryWorktrees::empty();
        } else if (previous && sameWorktrees(**read, *previous->worktrees())) {
            worktrees = previous->worktrees();
        } else {
            worktrees = *read;
            if (!worktrees->items().empty())
                defaults.set(Settings::showWorktrees, true);
        }
    }

    // Git-flow settings.
    std::optional<GitFlowSettings> gitFlowSettings;
    bool gitFlowSettingsBehindConfig = false;
    if (!readsFromConfig(Subdomain::gitFlowSettings, previous && previous->gitFlowSettingsBehindConfig())) {
        gitFlowSettings = previous->gitFlowSettings();
        gitFlowSettingsBehindConfig = previous->gitFlowSettingsBehindConfig() || gitConfigChanged;
    } else {
        auto read = GitFlowSettings::read(*gitConfig);
        if (read)
            gitFlowSettings = std::move(*read);
        // A repository without git-flow is the usual case; only a half-written set-up is worth a warning.
        else if (hasGitFlowSection(*gitConfig)) {
            // This text is what support tools grep for.
            TARN_LOG_WARNING("Failed to read gitflow settings: {}", read.error().description());
        }
    }

    // Git LFS.
    const QString prePushHook = prePushHookPath.get();
    const std::optional<FileTime> hookDate = FileManager::modificationDate(prePushHook);
    const bool gitLfsInitialized = previous && previous->gitLfsUpdateTime() == hookDate
                                       ? previous->gitLfsInitialized()
                                       : isGitLfsPrePushHook(prePushHook);

    const bool topoOrder = defaults.value(Settings::useTopologicalCommitOrder);
    const QDateTime now = QDateTime::currentDateTime();

    // A snapshot handed out while its history was loading is never the last word. A part that was behind
    // the configuration and read again the same does not count as a change: the previous snapshot still
    // says it is behind, and the next refresh asked for it reads it once more from memory.
    const bool previousComplete = previous && !previous->historyLoading();
    if (previousComplete && now.date() == previous->lastUpdateTime().toLocalTime().date() &&
        *gitConfig == *previous->gitConfig() && topoOrder == previous->topoOrder() &&
        showReflog == previous->reflog() && gitLfsInitialized == previous->gitLfsInitialized() &&
        rebasedBranchName == previous->rebasedBranchName() && remotes == previous->remotes() &&
        *bugtrackers == *previous->bugtrackers() && *customCommands == *previous->customCommands() &&
        **references == *previous->references() && showStashes == previous->showStashesInRevisionList() &&
        sameStashItems(*stashes, *previous->stashes()) && *submodules == *previous->submodules() &&
        worktrees == previous->worktrees() && gitFlowSettings == previous->gitFlowSettings())
        return previousData;

    if (canceled())
        return gitFailure(ResultError::canceled());

    // Upstream status.
    auto upstreamStatus = getUpstreamStatus(gitModule, **references, commitStore);
    if (!upstreamStatus)
        return gitFailure(upstreamStatus.error());
    // The previous cache is kept when nothing changed. Counts made for other commits (a branch or its
    // upstream moved, a branch is new) differ as a matter of course, so the two caches are compared, and
    // a difference logged as an error, only when every branch and upstream is where it was.
    if (previous && sameUpstreamTips(**references, *previous->references())) {
        if (**upstreamStatus == *previous->upstreamStatus())
            *upstreamStatus = previous->upstreamStatus();
        else
            logUpstreamStatusDifferences(**upstreamStatus, *previous->upstreamStatus());
    }

    if (canceled())
        return gitFailure(ResultError::canceled());

    // Collapse state.
    std::shared_ptr<const CollapseState> collapseState;
    if (previous) {
        collapseState = previous->collapseState();
    } else {
        std::unordered_set<OidHandle> toggled;
        for (const QString& entry : worktreeConfig.collapseToggledShas()) {
            if (!isLowercaseHexString(entry))
                continue;
            if (const auto sha = Sha::fromHexString(entry))
                toggled.insert(commitStore.oidHandle(*sha));
        }
        collapseState =
            std::make_shared<const CollapseState>(worktreeConfig.collapseAllMode(), std::move(toggled));
    }

    RepositoryData::Fields fields{
        .lastUpdateTime = now,
        .gitConfig = std::move(gitConfig),
        .gitConfigUpdateTime = gitConfigDate,
        .references = std::move(*references),
        .commitIterator = previous ? previous->commitIterator() : nullptr,
        .revisionStorage = previous ? previous->revisionStorage() : RevisionStorage::empty(),
        .topoOrder = topoOrder,
        .reflog = showReflog,
        .collapseState = std::move(collapseState),
        .upstreamStatus = std::move(*upstreamStatus),
        .remotes = std::move(remotes),
        .remotesBehindConfig = remotesBehindConfig,
        .bugtrackers = std::move(bugtrackers),
        .customCommands = std::move(customCommands),
        .stashes = std::move(stashes),
        .showStashesInRevisionList = showStashes,
        .submodules = std::move(submodules),
        .worktrees = std::move(worktrees),
        .gitFlowSettings = std::move(gitFlowSettings),
        .gitFlowSettingsBehindConfig = gitFlowSettingsBehindConfig,
        .gitLfsUpdateTime = hookDate,
        .gitLfsInitialized = gitLfsInitialized,
        .rebasedBranchName = rebasedBranchName,
        .historyLoading = false,
    };

    // Commit page.
    if (!previousComplete || subdomains.contains(Subdomain::revisions)) {
        const bool streaming = partial && !previousComplete;
        // Everything but the commits shows at once; a page the previous snapshot shows stays meanwhile.
        if (streaming && (!previous || previous->revisionStorage()->rowCount() == 0)) {
            RepositoryData::Fields loading = fields;
            loading.commitIterator = nullptr;
            loading.revisionStorage = std::make_shared<const RevisionStorage>(
                std::vector<OidHandle>{}, std::vector<OidHandle>{}, std::vector<uint32_t>{}, true, 0);
            loading.historyLoading = true;
            partial(std::make_shared<const RepositoryData>(std::move(loading)));
        }
        const int64_t maxCount = CommitPageLoading::maxCommitCount(defaults);
        auto page = streaming ? CommitPageLoading::loadStreaming(
                                    gitModule, *fields.references, topoOrder, showReflog, requiredHandles,
                                    commitStore, monitor, maxCount,
                                    [&](const CommitPage& first) {
                                        RepositoryData::Fields shown = fields;
                                        shown.commitIterator = first.commitIterator;
                                        shown.revisionStorage = first.revisionStorage;
                                        shown.historyLoading = true;
                                        partial(std::make_shared<const RepositoryData>(std::move(shown)));
                                    })
                              : CommitPageLoading::load(gitModule, *fields.references, topoOrder, showReflog,
                                                        requiredHandles, commitStore, monitor, maxCount);
        if (!page)
            return gitFailure(page.error());
        if (canceled())
            return gitFailure(ResultError::canceled());
        fields.commitIterator = std::move(page->commitIterator);
        fields.revisionStorage = std::move(page->revisionStorage);
    }

    return std::make_shared<const RepositoryData>(std::move(fields));
}
