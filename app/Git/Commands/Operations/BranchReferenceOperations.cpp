#include "Git/Commands/Operations/BranchReferenceOperations.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Branches/BranchUpstreamGitCommand.h"
#include "Git/Commands/Branches/DeleteBranchesGitCommand.h"
#include "Git/Commands/Branches/RenameBranchGitCommand.h"
#include "Git/Commands/Remotes/DeleteRemoteBranchesGitCommand.h"
#include "Git/Commands/Remotes/DeleteTagsGitCommand.h"
#include "Git/Commands/Remotes/PushBranchRenameGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Repository/CreateTagGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/Worktrees/AddWorktreeGitCommand.h"
#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"
#include "Git/WorktreeConfig.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

namespace BranchReferenceOperations {

namespace {

const QString kHeads = QStringLiteral("refs/heads/");
const QString kRemotes = QStringLiteral("refs/remotes/");

void show(const StatusCallback& status, const QString& text) {
    if (status)
        status(text);
}

} // namespace

void ReferenceLists::move(const QString& from, const QString& to) {
    if (pinned.contains(from)) {
        pinned.removeAll(from);
        if (!pinned.contains(to))
            pinned.append(to);
    }
    if (const qsizetype at = filter.indexOf(from); at >= 0)
        filter[at] = to;
}

void ReferenceLists::drop(const QString& fullReference) {
    pinned.removeAll(fullReference);
    if (const qsizetype at = filter.indexOf(fullReference); at >= 0)
        filter.removeAt(at);
}

StepsResult renameBranch(JobMonitor& monitor, const GitModule& gitModule, const RenameBranchRequest& request,
                         ReferenceLists& lists, const StatusCallback& status) {
    if (GitResult<> refused = refuseOptionLike(request.newName, QStringLiteral("branch name")); !refused)
        return refused;
    show(status, QStringLiteral("Renaming branch\u2026"));
    if (GitResult<> renamed =
            RenameBranchGitCommand::execute(gitModule, request.oldName, request.newName, monitor);
        !renamed)
        return renamed;
    // Worked on a copy so that a later failure leaves the caller's lists as they were.
    ReferenceLists moved = lists;
    moved.move(kHeads + request.oldName, kHeads + request.newName);
    if (const auto& remoteBranch = request.remoteBranch) {
        const QString& remote = remoteBranch->remote();
        show(status, QStringLiteral("Renaming remote branch\u2026"));
        // Atomic and leased on both names: when someone pushed to the old branch meanwhile, or made the new
        // one, nothing is changed rather than deleting their commits.
        if (const GitResult<> pushed = pushBranchRename(gitModule, *remoteBranch, request.newName, monitor,
                                                        request.expectedRemoteId);
            !pushed)
            return {pushed, true};
        show(status, QStringLiteral("Updating tracking reference\u2026"));
        const QString newRemote = kRemotes + remote + '/' + request.newName;
        if (GitResult<> tracked =
                BranchUpstreamGitCommand::set(gitModule, newRemote, request.newName, &monitor);
            !tracked)
            return {tracked, true};
        moved.move(remoteBranch->fullReference(), newRemote);
    }
    lists = std::move(moved);
    return {};
}

std::shared_ptr<const RemoteBranch>
upstreamBranch(const LocalBranch& branch,
               const std::vector<std::shared_ptr<const RemoteBranch>>& remoteBranches) {
    if (!branch.upstreamFullReference())
        return nullptr;
    for (const auto& remoteBranch : remoteBranches) {
        if (remoteBranch->fullReference() == *branch.upstreamFullReference())
            return remoteBranch;
    }
    return nullptr;
}

namespace {

// The upstreams deleted with the branches: none unless asked.
std::vector<std::shared_ptr<const RemoteBranch>> deletedUpstreams(const DeleteBranchesRequest& request) {
    std::vector<std::shared_ptr<const RemoteBranch>> upstreams;
    if (!request.deleteRemote)
        return upstreams;
    for (const auto& branch : request.branches) {
        if (auto upstream = upstreamBranch(*branch, request.remoteBranches))
            upstreams.push_back(std::move(upstream));
    }
    return upstreams;
}

} // namespace

GitResult<int> lostCommitCount(const GitModule& gitModule, const DeleteBranchesRequest& request) {
    if (request.branches.empty())
        return 0;
    QStringList tips;
    for (const auto& branch : request.branches)
        tips << branch->fullReference();
    QStringList excluded = tips;
    for (const auto& upstream : deletedUpstreams(request))
        excluded << upstream->fullReference();
    return DeleteBranchesGitCommand::lostCommitCount(gitModule, tips, excluded);
}

GitResult<> deleteBranches(JobMonitor& monitor, const GitModule& gitModule,
                           const DeleteBranchesRequest& request, ReferenceLists& lists,
                           const StatusCallback& status) {
    if (request.branches.empty())
        return {};
    if (request.worktreePath) {
        show(status, QStringLiteral("Deleting '") + QFileInfo(*request.worktreePath).fileName() +
                         QStringLiteral("'\u2026"));
        // The folder is moved aside in one rename and deleted in the background, so the job does not wait.
        if (GitResult<> removed =
                RemoveWorktreeGitCommand::execute(gitModule, *request.worktreePath, &monitor);
            !removed)
            return removed;
    }
    show(status, QStringLiteral("Deleting\u2026"));
    // Counted again now: a commit made since the sheet asked was not agreed to.
    const GitResult<int> lost = lostCommitCount(gitModule, request);
    if (!lost)
        return gitFailure(lost.error());
    if (*lost > request.confirmedLostCommits)
        return gitFailure(ResultError::generic(
            (*lost == 1 ? QStringLiteral("1 commit is")
                        : QString::number(*lost) + QStringLiteral(" commits are")) +
            QStringLiteral(" on no other branch and would be lost; nothing was deleted.")));
    // Every commit of these branches is on another one when nothing is lost: a branch that git keeps only
    // because it is not merged into HEAD goes by force.
    if (GitResult<> deleted =
            DeleteBranchesGitCommand::execute(gitModule, request.branches, *lost > 0, monitor);
        !deleted)
        return deleted;
    ReferenceLists changed = lists;
    for (const auto& branch : request.branches)
        changed.drop(branch->fullReference());

    GitResult<> outcome;
    if (request.deleteRemote) {
        // Grouped by remote in the order the remotes first appear, so one push runs per remote.
        std::vector<QString> order;
        std::map<QString, std::vector<std::shared_ptr<const RemoteBranch>>> groups;
        for (const auto& branch : request.branches) {
            const auto upstream = upstreamBranch(*branch, request.remoteBranches);
            if (!upstream)
                continue;
            auto& group = groups[upstream->remote()];
            if (group.empty())
                order.push_back(upstream->remote());
            group.push_back(upstream);
        }
        for (const QString& name : order) {
            const auto& group = groups[name];
            const auto found = std::find_if(request.remotes.begin(), request.remotes.end(),
                                            [&](const Remote& remote) { return remote.name() == name; });
            if (found == request.remotes.end()) {
                outcome = gitFailure(ResultError::generic(QStringLiteral("The remote '") + name +
                                                          QStringLiteral("' was not found.")));
                continue;
            }
            show(status, group.size() > 1 ? QStringLiteral("Deleting ") + QString::number(group.size()) +
                                                QStringLiteral(" remote branches\u2026")
                                          : QStringLiteral("Deleting '") + group.front()->name() +
                                                QStringLiteral("'\u2026"));
            if (GitResult<> pushed =
                    DeleteRemoteBranchesGitCommand::execute(gitModule, group, *found, monitor);
                !pushed) {
                outcome = std::move(pushed);
                continue;
            }
            for (const auto& remoteBranch : group)
                changed.drop(remoteBranch->fullReference());
        }
    }
    if (outcome)
        lists = std::move(changed);
    return outcome;
}

StepsResult createTag(JobMonitor& monitor, const GitModule& gitModule, const CreateTagRequest& request,
                      const StatusCallback& status) {
    if (GitResult<> refused = refuseOptionLike(request.name, QStringLiteral("tag name")); !refused)
        return refused;
    show(status, QStringLiteral("Creating '") + request.name + QStringLiteral("' tag\u2026"));
    if (GitResult<> created = CreateTagGitCommand::execute(
            gitModule, {request.name, request.target, request.message, request.signingKey}, monitor);
        !created)
        return created;
    if (!request.push)
        return {};
    const QString refspec = QStringLiteral("refs/tags/") + request.name;
    for (const Remote& remote : request.remotes) {
        show(status, QStringLiteral("Pushing '") + request.name + QStringLiteral("' to '") + remote.name() +
                         QStringLiteral("'\u2026"));
        // Every failure is reported, a canceled push included: the tag would otherwise look pushed.
        // The tag stays made whatever its push does.
        if (GitResult<> pushed = PushRefspecGitCommand::execute(gitModule, remote, refspec, monitor); !pushed)
            return {pushed, true};
    }
    return {};
}

GitResult<> deleteTags(JobMonitor& monitor, const GitModule& gitModule,
                       const std::vector<std::shared_ptr<const Tag>>& tags,
                       const std::vector<Remote>& remotes, ReferenceLists& lists) {
    if (GitResult<> deleted = DeleteTagsGitCommand::execute(gitModule, tags, remotes, monitor); !deleted)
        return deleted;
    for (const auto& tag : tags)
        lists.drop(tag->fullReference());
    return {};
}

QString worktreesContainer(const GitModule& gitModule) {
    QDir tree(QDir::cleanPath(gitModule.commonGitDir()));
    tree.cdUp();
    const QString name = tree.dirName();
    QDir parent = tree;
    parent.cdUp();
    return QDir::cleanPath(parent.absolutePath() + '/' + name + QStringLiteral("-worktrees"));
}

QString proposedWorktreePath(const QString& container, const QString& branchName) {
    QString folder = branchName;
    folder.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir::cleanPath(container + '/' + folder);
}

QString homeRelativeText(const QString& path, const QString& home) {
    const QStringList target = QDir::cleanPath(path).split('/', Qt::SkipEmptyParts);
    const QStringList base = QDir::cleanPath(home).split('/', Qt::SkipEmptyParts);
    if (target.size() < base.size())
        return QDir::cleanPath(path);
    qsizetype common = 0;
    while (common < base.size() && target[common] == base[common])
        ++common;
    QString text = QStringLiteral("~/");
    for (qsizetype index = common; index < base.size(); ++index)
        text += QStringLiteral("../");
    return text + target.mid(common).join('/');
}

QString resolveWorktreePath(const QString& text, const QString& workingTree, const QString& home) {
    QString path = text.trimmed();
    if (path.isEmpty())
        return {};
    if (path == QStringLiteral("~"))
        path = home;
    else if (path.startsWith(QStringLiteral("~/")))
        path = home + path.mid(1);
    if (QDir::isRelativePath(path))
        path = workingTree + '/' + path;
    return QDir::cleanPath(path);
}

GitResult<std::shared_ptr<const GitModule>> addWorktree(JobMonitor& monitor, const GitModule& gitModule,
                                                        const AddWorktreeRequest& request,
                                                        const GitModule* settingsSource) {
    QString checkedOut;
    GitResult<> added;
    if (request.localBranchName) {
        added = AddWorktreeGitCommand::checkOut(gitModule, request.path, *request.localBranchName, monitor);
        checkedOut = *request.localBranchName;
    } else {
        if (GitResult<> refused = refuseOptionLike(request.newBranchName, QStringLiteral("branch name"));
            !refused)
            return std::unexpected(refused.error());
        added = AddWorktreeGitCommand::trackRemote(gitModule, request.path, request.newBranchName,
                                                   request.remoteBranchName, monitor);
        checkedOut = request.newBranchName;
    }
    if (!added) {
        monitor.setFailed(QStringLiteral("Checkout branch as worktree failed"));
        return std::unexpected(added.error());
    }
    monitor.update(100, QStringLiteral("Created '") + checkedOut + QStringLiteral("' worktree"),
                   monitor.state());
    GitResult<std::shared_ptr<const GitModule>> opened = OpenRepositoryGitCommand::execute(request.path);
    if (!opened)
        return opened;
    if (settingsSource) {
        const WorktreeConfig::Loaded source = WorktreeConfig::loadFromDisk(*settingsSource);
        if (source.config) {
            if (GitResult<> saved = source.config->copyWithoutDraftMessage()->save(**opened); !saved)
                TARN_LOG_ERROR("failed to copy the worktree settings to '{}': {}", request.path,
                               saved.error().description());
        }
    }
    return opened;
}

} // namespace BranchReferenceOperations
