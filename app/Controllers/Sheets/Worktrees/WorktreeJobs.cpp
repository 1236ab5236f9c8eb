/*
 * Turns sheet input into git steps and into the texts shown around them. createWorktree and
 * addSubmodule chain git commands, report through the monitor and the status callback, and stop at
 * the first failing git step without undoing the earlier ones. The remaining functions run no git
 * command and keep no state between calls, so they can be called in any order.
 */
#include "Controllers/Sheets/Worktrees/WorktreeJobs.h"

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Commands/Worktrees/AddWorktreeGitCommand.h"
#include "Git/WorktreeConfig.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/Log.h"

namespace WorktreeJobs {

// The outer loop runs over the wanted names, so the rank of a name beats the order of the
// branches: with branches main, develop and no mainBranch, develop is returned. Names are compared
// with case.
std::shared_ptr<const LocalBranch>
startBranch(const std::vector<std::shared_ptr<const LocalBranch>>& branches,
            const std::optional<QString>& mainBranch) {
    std::vector<QString> wanted;
    if (mainBranch)
        wanted.push_back(*mainBranch);
    wanted.insert(wanted.end(),
                  {QStringLiteral("develop"), QStringLiteral("main"), QStringLiteral("master")});
    for (const QString& name : wanted) {
        for (const auto& branch : branches) {
            if (branch->name() == name)
                return branch;
        }
    }
    return branches.empty() ? nullptr : branches.front();
}

// The first matching check decides, so the order matters: an empty name must leave before the
// validator can turn an untouched field into an error, and a branch that is checked out in a
// worktree gets the worktree message rather than the branch one.
std::optional<NameProblem> newBranchProblem(const QString& name, const RepositoryWorktrees* worktrees,
                                            const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    if (name.isEmpty())
        return NameProblem{SheetStatus::idle, QString()};
    if (const std::optional<QString> invalid = validateReferenceName(name))
        return NameProblem{SheetStatus::error, *invalid};
    if (worktrees && worktrees->worktreesByFullReference().contains(QStringLiteral("refs/heads/") + name))
        return NameProblem{SheetStatus::warning,
                           QStringLiteral("Worktree '") + name + QStringLiteral("' already exists")};
    for (const auto& branch : branches) {
        if (branch->name().toLower() == name.toLower())
            return NameProblem{SheetStatus::warning,
                               QStringLiteral("Branch '") + name + QStringLiteral("' already exists")};
    }
    return std::nullopt;
}

// An error does not always mean that no worktree was made: after the add step, a failed open or
// submodule update returns an error while the new folder and branch stay.
GitResult<std::shared_ptr<const GitModule>> createWorktree(JobMonitor& monitor, const GitModule& gitModule,
                                                           const CreateWorktreeRequest& request,
                                                           const StatusCallback& status) {
    status(QStringLiteral("Creating worktree\u2026"));
    if (GitResult<> added = AddWorktreeGitCommand::newBranch(gitModule, request.path, request.branchName,
                                                             request.startPoint, monitor);
        !added) {
        monitor.setFailed(QStringLiteral("Create worktree failed"));
        return std::unexpected(added.error());
    }
    monitor.setSucceeded(QStringLiteral("Created '") + request.branchName + QStringLiteral("' worktree"));
    GitResult<std::shared_ptr<const GitModule>> opened = OpenRepositoryGitCommand::execute(request.path);
    if (!opened)
        return opened;
    if (request.copySettings) {
        const WorktreeConfig::Loaded source = WorktreeConfig::loadFromDisk(gitModule);
        // A failed save is only logged and the result stays a success; without a loaded config
        // nothing is copied.
        if (source.config) {
            if (GitResult<> saved = source.config->copyWithoutDraftMessage()->save(**opened); !saved)
                TARN_LOG_ERROR("failed to copy the worktree settings to '{}': {}", request.path,
                               saved.error().description());
        }
    }
    if (!request.submodules.submodules.empty()) {
        status(QStringLiteral("Updating submodules\u2026"));
        // The monitor was already set to succeeded, so it goes back to in progress for this second
        // step.
        monitor.update(0, QStringLiteral("Updating submodules\u2026"), JobMonitorState::inProgress);
        if (GitResult<> updated = UpdateSubmodulesGitCommand::execute(**opened, request.submodules,
                                                                      gitModule.commonGitDir(), monitor);
            !updated)
            return std::unexpected(updated.error());
    }
    return opened;
}

// Traced for root /r/app: " libs/x/ " is trimmed and cleaned to /r/app/libs/x, relative libs/x,
// shown as /libs/x. "../x" leaves the root as /r/x, so the absolute path is shown instead.
FinalPathHint finalPathHint(const QString& folderText, const QString& repositoryPath) {
    const QString folder = folderText.trimmed();
    const QString root = QDir::cleanPath(repositoryPath);
    const QString absolute = folder.isEmpty() ? root : QDir::cleanPath(root + '/' + folder);
    const QString relative = QDir(root).relativeFilePath(absolute);
    if (relative.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(relative))
        return {absolute, absolute};
    return {relative == QStringLiteral(".") ? QStringLiteral("/") : '/' + relative, absolute};
}

GitResult<> addSubmodule(JobMonitor& monitor, const GitModule& gitModule, const QString& url,
                         const QString& folder, bool update, const StatusCallback& status) {
    const GitResult<> added = AddSubmoduleGitCommand::execute(gitModule, url, folder, monitor);
    // Cancel is tested before the command's own result, so a canceled job reports canceled whether
    // the command returned success or an error.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (!added)
        return added;
    if (update) {
        status(QStringLiteral("Updating submodules\u2026"));
        if (GitResult<> updated = UpdateSubmodulesGitCommand::update(gitModule, std::nullopt, monitor);
            !updated)
            return updated;
    }
    return {};
}

// An empty list takes the plural branch, so front() is reached only with exactly one element.
QString updateJobName(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QStringLiteral("Updating submodule");
    return QStringLiteral("Updating ") + QString::number(submodules.size()) + QStringLiteral(" submodules");
}

QString updateJobMessage(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QFileInfo(submodules.front().path()).fileName();
    return QString::number(submodules.size()) + QStringLiteral(" submodules");
}

// Shows the whole path, libs/zlib, where updateJobMessage shows zlib, so equal folder names stay
// apart.
QString updateMenuTitle(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QStringLiteral("Update '") + submodules.front().path() + '\'';
    return QStringLiteral("Update ") + QString::number(submodules.size()) + QStringLiteral(" submodules");
}

} // namespace WorktreeJobs
