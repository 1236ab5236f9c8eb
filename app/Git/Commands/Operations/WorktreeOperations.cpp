#include "Git/Commands/Operations/WorktreeOperations.h"

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Commands/Worktrees/AddWorktreeGitCommand.h"
#include "Git/WorktreeConfig.h"
#include "Platform/Log.h"

namespace WorktreeOperations {

StepsResult createWorktree(JobMonitor& monitor, const GitModule& gitModule,
                           const CreateWorktreeRequest& request, const StatusCallback& status) {
    status(QStringLiteral("Creating worktree\u2026"));
    if (GitResult<> added = AddWorktreeGitCommand::newBranch(gitModule, request.path, request.branchName,
                                                             request.startPoint, monitor);
        !added) {
        monitor.setFailed(QStringLiteral("Create worktree failed"));
        return std::unexpected(added.error());
    }
    monitor.setSucceeded(QStringLiteral("Created '") + request.branchName + QStringLiteral("' worktree"));
    // From here on the worktree and its branch exist: a failure is told as one after a change.
    constexpr bool made = true;
    GitResult<std::shared_ptr<const GitModule>> opened = OpenRepositoryGitCommand::execute(request.path);
    if (!opened)
        return {std::unexpected(opened.error()), made};
    if (request.copySettings) {
        const WorktreeConfig::Loaded source = WorktreeConfig::loadFromDisk(gitModule);
        if (source.config) {
            if (GitResult<> saved = source.config->copyWithoutDraftMessage()->save(**opened); !saved)
                TARN_LOG_ERROR("failed to copy the worktree settings to '{}': {}", request.path,
                               saved.error().description());
        }
    }
    if (!request.submodules.submodules.empty()) {
        status(QStringLiteral("Updating submodules\u2026"));
        monitor.update(0, QStringLiteral("Updating submodules\u2026"), JobMonitorState::inProgress);
        if (GitResult<> updated = UpdateSubmodulesGitCommand::execute(**opened, request.submodules,
                                                                      gitModule.commonGitDir(), monitor);
            !updated)
            return {std::move(updated), made};
    }
    return {};
}

StepsResult addSubmodule(JobMonitor& monitor, const GitModule& gitModule, const QString& url,
                         const QString& folder, bool update, const StatusCallback& status) {
    const GitResult<> added = AddSubmoduleGitCommand::execute(gitModule, url, folder, monitor);
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (!added)
        return added;
    if (update) {
        status(QStringLiteral("Updating submodules\u2026"));
        // The submodule stays added when the update fails.
        if (GitResult<> updated = UpdateSubmodulesGitCommand::update(gitModule, std::nullopt, monitor);
            !updated)
            return {std::move(updated), true};
    }
    return {};
}

} // namespace WorktreeOperations
