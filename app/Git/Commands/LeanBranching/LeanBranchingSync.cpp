/*
 * Brings the checked-out branch up to date with its upstream and the main branch through two
 * rebases, run as a chain of steps. currentBeginning collects the facts, begin writes them through
 * SyncState, and runSteps reads the next step back and calls the method for it. A step names its
 * successor only after it has succeeded, so after a stopped rebase a later runSteps call starts
 * with the same step. The steps share their data through the SyncState files alone, so what a
 * later step needs must be written earlier. applyStash removes that state at the end, abortSync
 * before it.
 */
#include "Git/Commands/LeanBranching/LeanBranchingSync.h"

#include <unordered_map>

#include <QDir>
#include <QFileInfo>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/GitStep.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/ForcePushGitCommand.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/GetStashesGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Git/GitRequestFactory.h"
#include "Models/Reference.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryReferences.h"
#include "Models/Revision.h"
#include "Platform/Log.h"

namespace LeanBranching {

namespace {

const QString kHeads = QStringLiteral("refs/heads/");

// For a state file that a step cannot do without. begin writes the branch and both main references
// for each sync, so a missing one means a damaged state and not a user mistake, hence the bug
// kind.
ResultError invalidContent(const char* what) {
    return ResultError::bug(QStringLiteral("Invalid 'sync' content. Cannot read ") + QLatin1String(what));
}

void header(JobMonitor& monitor, const QString& text) {
    monitor.appendOutput(text + QLatin1Char('\n'));
    monitor.appendOutput(QStringLiteral("\n"));
}

// The branch's name from "orig" (after the first "refs/heads/"), or none.
std::optional<QString> branchName(const std::optional<QString>& orig) {
    if (!orig)
        return std::nullopt;
    // "refs/heads/feature/x" is found at 0 and cut after 11 characters, which leaves "feature/x".
    // A reference of another kind, such as a remote one, gives none.
    const qsizetype at = orig->indexOf(kHeads);
    if (at < 0)
        return std::nullopt;
    return orig->mid(at + kHeads.size());
}

// Rebuilt from the stored reference text, with 0 as its commit and no date. Use it for its names
// only; the commit it points to has to come from currentTips.
std::shared_ptr<const RemoteBranch> upstreamBranch(const GitModule& gitModule) {
    const std::optional<QString> text = SyncState::read(gitModule, SyncFile::upstream);
    return text ? RemoteBranch::make(*text, 0, QDateTime()) : nullptr;
}

// Reads the configuration and the references again on each call and keeps neither. The rebases
// move the branch, so a storage read before a rebase must not be used for the tips after it.
GitResult<std::shared_ptr<const ReferenceStorage>> readStorage(const GitModule& gitModule,
                                                               const CommitStore& commitStore) {
    const auto config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    return GetReferencesGitCommand::execute(gitModule, **config, false, commitStore);
}

// The zeros are mere fillers: currentTips returns both handles or an error, never a half-filled
// pair.
struct Tips {
    OidHandle branch = 0;
    OidHandle upstream = 0;
};

// The current commits of the branch and of the upstream, read through the library.
GitResult<Tips> currentTips(const GitModule& gitModule, const CommitStore& commitStore, const QString& orig,
                            const QString& upstream) {
    const auto storage = readStorage(gitModule, commitStore);
    if (!storage)
        return gitFailure(storage.error());
    std::optional<OidHandle> branch;
    std::optional<OidHandle> remote;
    const QStringList& refs = (*storage)->refs();
    // refs and oidHandles are parallel lists, so the index of a name is also the index of its
    // commit. The first match is kept for each of the two names.
    for (qsizetype i = 0; i < refs.size(); ++i) {
        if (!branch && refs[i] == orig)
            branch = (*storage)->oidHandles()[static_cast<size_t>(i)];
        if (!remote && refs[i] == upstream)
            remote = (*storage)->oidHandles()[static_cast<size_t>(i)];
    }
    if (!branch)
        return gitFailure(ResultError::bug(QStringLiteral("Cannot find active branch SHA")));
    if (!remote)
        return gitFailure(ResultError::bug(QStringLiteral("Cannot find upstream SHA")));
    return Tips{*branch, *remote};
}

// Both ends come from one Tips value, so the rows belong to the same handles that remotePosition
// and findCommit start from.
GitResult<std::shared_ptr<const RevisionStorage>> walk(const GitModule& gitModule,
                                                       const CommitStore& commitStore, const Tips& tips) {
    return readCommitsBetween(gitModule, commitStore.sha(tips.branch), commitStore.sha(tips.upstream),
                              commitStore, QDateTime::currentMSecsSinceEpoch());
}

// Lets the parent walks find a commit's row by one lookup instead of a scan for each step. Should
// a handle occur twice, emplace keeps the first row.
std::unordered_map<OidHandle, size_t> rowsOf(const RevisionStorage& storage) {
    std::unordered_map<OidHandle, size_t> rows;
    for (size_t row = 0; row < storage.rowCount(); ++row)
        rows.emplace(storage.handles()[row], row);
    return rows;
}

// Parents of all rows lie in one flat list, and parentsIndexes gives where a row's own begin. If a
// row begins at 5 and has two parents, number 1 reads entry 6; number 2 gives none, where an
// unchecked read would return another row's parent.
std::optional<OidHandle> parentOf(const RevisionStorage& storage, size_t row, int number) {
    if (number < 0 || static_cast<uint32_t>(number) >= storage.parentCount(static_cast<int64_t>(row)))
        return std::nullopt;
    return storage.parentHandles()[storage.parentsIndexes()[row] + static_cast<uint32_t>(number)];
}

GitResult<std::vector<std::shared_ptr<const StashRevision>>> stashes(const GitModule& gitModule,
                                                                     const CommitStore& commitStore) {
    return GetStashesGitCommand::execute(gitModule, commitStore);
}

// The stash entry whose commit is id, through the library's reading of the stash list.
GitResult<std::shared_ptr<const StashRevision>>
stashWithId(const GitModule& gitModule, const CommitStore& commitStore, const QString& id) {
    const auto list = stashes(gitModule, commitStore);
    if (!list)
        return gitFailure(list.error());
    // Not finding the entry is a success that holds a null pointer. Callers therefore need two
    // checks, one for the failed read and one for the null.
    for (const auto& stash : *list)
        if (stash->sha().hexString() == id)
            return stash;
    return std::shared_ptr<const StashRevision>();
}

// Whether candidate is what the upstream's old tip became: the same commit, a descendant of it (the push
// then only adds), or a rewritten copy with the same author, author date and message.
GitResult<bool> standsForOldTip(const GitModule& gitModule, const CommitStore& commitStore,
                                OidHandle candidate, OidHandle oldTip) {
    // The tests go from cheap to costly: equal handles, then the commit counts, then the headers
    // read from the repository.
    if (candidate == oldTip)
        return true;
    const auto counts = getBehindAhead(gitModule, candidate, oldTip, commitStore);
    if (!counts)
        return gitFailure(counts.error());
    // second counts the commits that oldTip has and candidate lacks. Zero means that candidate
    // contains oldTip, so moving the remote branch there drops nothing.
    if (counts->second == 0)
        return true;
    const auto headers = getRevisionHeaders(gitModule, {candidate, oldTip}, commitStore);
    if (!headers)
        return gitFailure(headers.error());
    // Only the headers are compared, because a rebased copy has another parent and often another
    // tree. A copy whose message was edited on the way does not match, and neither does a
    // candidate whose header could not be read.
    return headers->size() == 2 && (*headers)[0].unreadableReason.isEmpty() && (*headers)[0] == (*headers)[1];
}

} // namespace

// Git keeps a running rebase in one of these two directories, depending on the backend it uses.
// They are looked up in the worktree's own git directory because a linked worktree has its own
// rebase state.
bool rebaseInProgress(const GitModule& gitModule) {
    const QDir dir(gitModule.worktreeOrCommonGitDir());
    return QFileInfo(dir.filePath(QStringLiteral("rebase-merge"))).exists() ||
           QFileInfo(dir.filePath(QStringLiteral("rebase-apply"))).exists();
}

QString autostashMessage(const QDateTime& now) {
    return QStringLiteral("Tarn sync autostash ") + mediumDateShortTimeText(now);
}

// Gathers and checks what a sync needs but writes no sync state, so a refusal here leaves nothing
// to undo. The result is meant for begin, and later for outcome, which compares the branch with
// branchCommit.
GitResult<SyncBeginning> currentBeginning(const GitModule& gitModule,
                                          const std::optional<QString>& configuredMain,
                                          const CommitStore& commitStore, bool updateSubmodules) {
    const auto storage = readStorage(gitModule, commitStore);
    if (!storage)
        return gitFailure(storage.error());
    const auto filter =
        std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false, std::nullopt);
    const RepositoryReferences references(*storage, filter, QStringList{});
    const auto branch = references.activeBranch();
    if (!branch)
        return gitFailure(ResultError::generic(QStringLiteral("Cannot sync: no branch is checked out")));
    const auto localMain = LeanBranchingMainBranch::localMain(references, configuredMain);
    const auto main = LeanBranchingMainBranch::mainBranch(gitModule, references, configuredMain, commitStore);
    if (!localMain || !main)
        return gitFailure(
            ResultError::generic(QStringLiteral("Cannot sync: the repository has no main branch")));
    // Checked while nothing has been stashed or rebased yet. For the local main itself the check
    // passes at once, so it can be synced even when it has diverged from its upstream.
    if (GitResult<> inSync = LeanBranchingMainBranch::checkLocalMainInSync(gitModule, references, *localMain,
                                                                           *branch, commitStore);
        !inSync)
        return gitFailure(inSync.error());
    // Asks for changes to tracked files alone. Untracked files and submodule changes do not show
    // in the output and so do not cause a stash by themselves.
    const GitResponse status =
        gitRequest(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                               QStringLiteral("--untracked-files=no"), QStringLiteral("--ignore-submodules")})
            .execute(true);
    if (!status)
        return status.error().toResult<SyncBeginning>();
    SyncBeginning beginning;
    beginning.localMain = localMain->fullReference();
    beginning.main = main->fullReference();
    beginning.branch = branch->fullReference();
    beginning.branchCommit = commitStore.sha(branch->oidHandle());
    // Without an upstream this stays unset and begin writes no file for it. syncWithUpstream then
    // skips its rebase and moveUpstream has nothing to move.
    if (const auto upstream = LeanBranchingMainBranch::upstream(references, *branch))
        beginning.upstream = upstream->fullReference();
    beginning.hasTrackedChanges = !status->stdOut.trimmed().isEmpty();
    beginning.updateSubmodules = updateSubmodules;
    return beginning;
}

// Fetches the remotes of the active branch and of the local main before the sync. Returns the
// names of those that failed, which outcome adds to its message; a cancelled fetch is an error
// instead.
GitResult<QStringList> fetchUpstreams(const std::shared_ptr<const GitModule>& gitModule,
                                      const std::optional<QString>& configuredMain,
                                      const CommitStore& commitStore, JobMonitor& monitor) {
    const auto storage = readStorage(*gitModule, commitStore);
    if (!storage)
        return gitFailure(storage.error());
    const auto filter =
        std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false, std::nullopt);
    const RepositoryReferences references(*storage, filter, QStringList{});
    QStringList names;
    // Either branch can be null or lack an upstream. When both track "origin", the contains check
    // keeps it to one fetch.
    for (const auto& branch :
         {references.activeBranch(), LeanBranchingMainBranch::localMain(references, configuredMain)}) {
        if (branch && branch->upstreamRemote() && !names.contains(*branch->upstreamRemote()))
            names << *branch->upstreamRemote();
    }
    QStringList unfetched;
    if (names.isEmpty())
        return unfetched;
    const auto remotes = readRepositoryRemotes(*gitModule);
    if (!remotes)
        return gitFailure(remotes.error());
    // Goes over the configured remotes and picks the wanted names. A name without a configured
    // remote is neither fetched nor reported as unfetched.
    for (const Remote& remote : (*remotes)->items()) {
        if (!names.contains(remote.name()))
            continue;
        header(monitor, QStringLiteral("# Fetch '") + remote.name() + QStringLiteral("':"));
        const GitResult<> fetched =
            FetchGitCommand::execute(gitModule, FetchTarget::ofRemote(remote), false, false, false, monitor);
        if (fetched)
            continue;
        // A cancel can show in the error or only in the monitor's state, so both are asked.
        // Without this the loop would go on to the next remote after the user had stopped the job.
        if (fetched.error().is(ResultError::Kind::canceled) || monitor.state() == JobMonitorState::canceled)
            return gitFailure(fetched.error());
        // The steps work from what was fetched before, as they would without this fetch; only moving the
        // upstream needs the remote, and that step says so itself.
        monitor.appendOutput(
            QStringLiteral("'") + remote.name() +
            QStringLiteral("' could not be fetched; the sync goes on with its last fetch: ") +
            fetched.error().description() + QLatin1Char('\n'));
        unfetched << remote.name();
    }
    return unfetched;
}

QString outcome(const GitModule& gitModule, const SyncBeginning& beginning, const QStringList& unfetched) {
    const auto shortName = [](const QString& reference) {
        // "refs/remotes/origin/main" loses 13 characters and becomes "origin/main". A reference
        // with neither prefix is shown whole.
        for (const char* prefix : {"refs/heads/", "refs/remotes/"})
            if (reference.startsWith(QLatin1String(prefix)))
                return reference.mid(qsizetype(qstrlen(prefix)));
        return reference;
    };
    const QString branch = QLatin1Char('\'') + shortName(beginning.branch) + QLatin1Char('\'');
    const QString main = QLatin1Char('\'') + shortName(beginning.main) + QLatin1Char('\'');
    const GitResponse now = gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                   QStringLiteral("--quiet"), beginning.branch})
                                .execute(true);
    // The branch counts as already in sync when its tip is still the commit recorded before the
    // sync. If the tip cannot be read, the text says "Synced".
    QString done = now && now->stdOut.trimmed() == beginning.branchCommit.hexString()
                       ? branch + QStringLiteral(" was already in sync with ") + main
                       : QStringLiteral("Synced ") + branch + QStringLiteral(" with ") + main;
    if (!unfetched.isEmpty()) {
        QStringList quoted;
        for (const QString& remote : unfetched)
            quoted << QLatin1Char('\'') + remote + QLatin1Char('\'');
        done += QStringLiteral(" as of the last fetch: ") + quoted.join(QStringLiteral(", ")) +
                QStringLiteral(" could not be fetched");
    }
    return done;
}

// Turns the collected facts into the files that the steps read. It runs no step itself; runSteps
// does that afterwards.
GitResult<> begin(const GitModule& gitModule, const SyncBeginning& beginning, JobMonitor& monitor) {
    if (!SyncState::create(gitModule)) {
        const QString message = QStringLiteral("Cannot create .git/tarn/sync directory");
        monitor.appendOutput(message + QLatin1Char('\n'));
        monitor.update(0, message, JobMonitorState::failed);
        return gitFailure(ResultError::bug(message));
    }
    SyncState::write(gitModule, SyncFile::localMain, beginning.localMain);
    SyncState::write(gitModule, SyncFile::main, beginning.main);
    SyncState::write(gitModule, SyncFile::orig, beginning.branch);
    SyncState::write(gitModule, SyncFile::origHead, beginning.branchCommit.hexString());
    // The presence of this file is the flag: runSteps tests whether it can be read and ignores the
    // content.
    if (beginning.updateSubmodules)
        SyncState::write(gitModule, SyncFile::updateSubmodules, QString());
    // Marks that there is something to stash. stashChanges later replaces the content with the id
    // of the stash commit, which applyStash and abortSync look up.
    if (beginning.hasTrackedChanges)
        SyncState::write(gitModule, SyncFile::stash, QString());
    if (beginning.upstream)
        SyncState::write(gitModule, SyncFile::upstream, *beginning.upstream);
    // Written last, so that a next step is named only once the files it relies on have been
    // written.
    SyncState::setNextStep(gitModule, SyncStep::stash);
    return {};
}

// Runs steps until the state is gone or one fails. Each step sets the next one itself, so a new
// step that forgets to do so would be run over and over. Without a sync state the call succeeds at
// once and does nothing.
GitResult<> runSteps(const GitModule& gitModule, const CommitStore& commitStore,
                     const SubmodulesToUpdate& submodules, const std::optional<QString>& signingKey,
                     JobMonitor& monitor) {
    GitResult<> result;
    while (result && SyncState::exists(gitModule)) {
        const std::optional<SyncStep> step = SyncState::nextStep(gitModule);
        if (!step) {
            result =
                gitFailure(ResultError::bug(QStringLiteral("Invalid sync directory. Cannot read next step")));
            break;
        }
        switch (*step) {
        case SyncStep::stash:
            result = stashChanges(gitModule, commitStore, monitor);
            break;
        case SyncStep::syncWithUpstream:
            result = syncWithUpstream(gitModule, commitStore, signingKey, monitor);
            break;
        case SyncStep::syncWithMain:
            result = syncWithMain(gitModule, signingKey, monitor);
            break;
        case SyncStep::moveUpstream:
            result = moveUpstream(gitModule, commitStore, monitor);
            break;
        case SyncStep::updateSubmodules:
            if (SyncState::read(gitModule, SyncFile::updateSubmodules)) {
                header(monitor, QStringLiteral("# Update submodules:"));
                result = UpdateSubmodulesGitCommand::execute(gitModule, submodules, std::nullopt, monitor);
                // Leaves the switch before the next step is set, so the state still names the
                // submodule update when the loop ends.
                if (!result)
                    break;
            }
            SyncState::setNextStep(gitModule, SyncStep::applyStash);
            break;
        case SyncStep::applyStash:
            result = applyStash(gitModule, commitStore, monitor);
            break;
        }
    }
    // After a failed step the submodules are still brought in line with whatever is now checked
    // out. The outcome of this update is dropped on purpose, so that the caller sees the error
    // that stopped the sync.
    if (!result && !submodules.submodules.empty())
        (void)UpdateSubmodulesGitCommand::execute(gitModule, submodules, std::nullopt, monitor);
    return result;
}

GitResult<> stashChanges(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor) {
    // A file that cannot be read means a sync begun without tracked changes, and the step only
    // moves on.
    if (SyncState::read(gitModule, SyncFile::stash)) {
        header(monitor, QStringLiteral("# Stash uncommitted changes:"));
        const GitResult<bool> stashed =
            StashChangesGitCommand::execute(gitModule, autostashMessage(), true, &monitor);
        if (!stashed)
            return gitFailure(stashed.error());
        // A successful call may still have stashed nothing. The file then keeps what begin wrote,
        // and applyStash finds no id to apply.
        if (*stashed) {
            // The new entry is the newest one of the stash list as the library reads it (loose, packed
            // or reftable references alike).
            const auto list = stashes(gitModule, commitStore);
            if (!list)
                return gitFailure(list.error());
            // The first entry must carry the name of position 0. Otherwise the id of some older
            // stash could be recorded and popped at the end.
            if (list->empty() || (*list)[0]->reflogName() != StashRevision::reflogNameOf(0))
                return gitFailure(
                    ResultError::bug(QStringLiteral("Cannot find stash SHA after a successuful stash")));
            // The commit id is stored rather than the reflog name, because names shift: if the
            // user stashes again during the sync, stash@{0} becomes stash@{1}, while the id stays.
            SyncState::write(gitModule, SyncFile::stash, (*list)[0]->sha().hexString());
        }
    }
    SyncState::setNextStep(gitModule, SyncStep::syncWithUpstream);
    return {};
}

// The signing prefix goes in front of the subcommand, where git expects its global options. With
// the key K the list is that prefix, then rebase, the target, --gpg-sign=K and --rebase-merges.
QStringList rebaseArguments(const QString& target, const std::optional<QString>& signingKey) {
    QStringList arguments = HistoryOperations::signingPrefix(signingKey);
    arguments << QStringLiteral("rebase") << target;
    if (signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *signingKey;
    // Recreates merge commits of the branch; a plain rebase would drop them and flatten the
    // history.
    arguments << QStringLiteral("--rebase-merges");
    return arguments;
}

// Rebases the branch onto its upstream and then records how far below the new tip the upstream
// lies. moveUpstream needs this path to find the same place again after the rebase onto the main
// branch has given the commits new ids.
GitResult<> syncWithUpstream(const GitModule& gitModule, const CommitStore& commitStore,
                             const std::optional<QString>& signingKey, JobMonitor& monitor) {
    const std::optional<QString> orig = SyncState::read(gitModule, SyncFile::orig);
    const std::optional<QString> name = branchName(orig);
    if (!name)
        return gitFailure(invalidContent("active branch"));
    const std::optional<QString> localMain = SyncState::read(gitModule, SyncFile::localMain);
    if (!localMain)
        return gitFailure(invalidContent("local main branch"));
    if (const auto upstream = upstreamBranch(gitModule)) {
        header(monitor, QStringLiteral("# Synchronize '") + *name + QStringLiteral("' with '") +
                            upstream->name() + QStringLiteral("':"));
        // When git stops, for instance on conflicts, the step returns before it names a successor.
        // The next runSteps call thus repeats this rebase, which finds nothing left to do if the
        // user has finished the first one.
        if (GitResult<> rebased =
                runGitStep(gitModule, rebaseArguments(upstream->fullReference(), signingKey), &monitor);
            !rebased)
            return rebased;
        // Has to follow the rebase, since the branch tip it moved is where the recorded path
        // starts.
        const auto tips = currentTips(gitModule, commitStore, *orig, upstream->fullReference());
        if (!tips)
            return gitFailure(tips.error());
        const auto walked = walk(gitModule, commitStore, *tips);
        if (!walked)
            return gitFailure(walked.error());
        // With the upstream at B and two local commits C and D on top, the path from D is 0, 0 and
        // is stored as two lines. The list is empty when both tips are equal, and also when the
        // path could not be followed.
        const std::vector<int> positions = remotePosition(**walked, tips->branch, tips->upstream);
        QStringList lines;
        for (int position : positions)
            lines << QString::number(position);
        SyncState::write(gitModule, SyncFile::upstreamPosition, lines.join(QLatin1Char('\n')));
    }
    // The local main is not rebased onto itself or its upstream a second time: it skips
    // syncWithMain and moveUpstream and goes straight to the submodules.
    SyncState::setNextStep(gitModule,
                           *orig == *localMain ? SyncStep::updateSubmodules : SyncStep::syncWithMain);
    return {};
}

// Rebases onto the reference chosen in currentBeginning, which may be the local main or its
// upstream. Commits already on the branch's upstream can get new ids here, and that is why
// moveUpstream comes next.
GitResult<> syncWithMain(const GitModule& gitModule, const std::optional<QString>& signingKey,
                         JobMonitor& monitor) {
    const std::optional<QString> name = branchName(SyncState::read(gitModule, SyncFile::orig));
    if (!name)
        return gitFailure(invalidContent("active branch"));
    const std::optional<QString> main = SyncState::read(gitModule, SyncFile::main);
    if (!main)
        return gitFailure(invalidContent("main branch"));
    header(monitor, QStringLiteral("# Synchronize '") + *name + QStringLiteral("' with '") + *main +
                        QStringLiteral("':"));
    if (GitResult<> rebased = runGitStep(gitModule, rebaseArguments(*main, signingKey), &monitor); !rebased)
        return rebased;
    SyncState::setNextStep(gitModule, SyncStep::moveUpstream);
    return {};
}

// Moves the remote branch to the rebased copy of its old tip, so that local commits above it stay
// unpushed. Say the upstream was at B with C and D on top: after the rebase the path 0, 0 leads
// from D' over C' to B', and B' is pushed.
GitResult<> moveUpstream(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor) {
    const auto upstream = upstreamBranch(gitModule);
    if (!upstream) {
        SyncState::setNextStep(gitModule, SyncStep::updateSubmodules);
        return {};
    }
    const std::optional<QString> orig = SyncState::read(gitModule, SyncFile::orig);
    if (!orig)
        return gitFailure(invalidContent("active branch"));
    const std::optional<QString> positionText = SyncState::read(gitModule, SyncFile::upstreamPosition);
    if (!positionText)
        return gitFailure(invalidContent("upstream position"));
    std::vector<int> positions;
    // Empty text gives an empty list, and a line that is not a number is skipped.
    for (const QString& line : positionText->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = line.toInt(&ok);
        if (ok)
            positions.push_back(value);
    }
    const auto tips = currentTips(gitModule, commitStore, *orig, upstream->fullReference());
    if (!tips)
        return gitFailure(tips.error());
    // An upstream that the branch already holds (the user pushed the branch after a refused move, or the
    // rebases left it below the tip) needs no move: the next push only adds to it.
    const auto counts = getBehindAhead(gitModule, tips->branch, tips->upstream, commitStore);
    if (!counts)
        return gitFailure(counts.error());
    // second counts the upstream's commits that the branch lacks. This is also the way out when
    // the rebase onto the main branch changed nothing.
    if (counts->second == 0) {
        monitor.appendOutput(QLatin1Char('\'') + upstream->name() + QStringLiteral("' is already on '") +
                             branchName(orig).value_or(*orig) + QStringLiteral("': nothing to move.\n"));
        SyncState::setNextStep(gitModule, SyncStep::updateSubmodules);
        return {};
    }
    // Walked again, as the rows read in syncWithUpstream do not know the ids that the second
    // rebase created.
    const auto walked = walk(gitModule, commitStore, *tips);
    if (!walked)
        return gitFailure(walked.error());
    // An empty path means the branch tip itself. findCommit answers none for an empty list, so
    // that case has to be settled here; a path that leads nowhere leaves the target empty and the
    // move is refused below.
    const std::optional<OidHandle> target = positions.empty() ? std::optional<OidHandle>(tips->branch)
                                                              : findCommit(**walked, tips->branch, positions);

    // The path was recorded before the rebase onto the main branch; when that rebase dropped or added
    // commits on it, the path ends elsewhere. Nothing is pushed unless the commit found is what the
    // upstream's old tip became, so the remote branch never lands on another commit.
    const GitResult<bool> matches =
        target ? standsForOldTip(gitModule, commitStore, *target, tips->upstream) : GitResult<bool>(false);
    if (!matches)
        return gitFailure(matches.error());
    if (!*matches) {
        const QString message =
            QStringLiteral("'") + upstream->name() +
            QStringLiteral("' was not moved: no commit of the rebased '") + branchName(orig).value_or(*orig) +
            QStringLiteral("' stands where its tip ") + commitStore.sha(tips->upstream).shortHexString() +
            QStringLiteral(" stood. Push the branch yourself and sync again, or choose Abort Sync "
                           "in the toolbar's Branch menu.");
        monitor.appendOutput(message + QLatin1Char('\n'));
        return gitFailure(ResultError::generic(message));
    }
    const QString revision = commitStore.sha(*target).hexString();
    header(monitor, QStringLiteral("# Move '") + upstream->name() + QStringLiteral("' to '") + revision +
                        QStringLiteral("':"));
    // The old tip handed over is the one that standsForOldTip has just judged, not a newer
    // reading, so the push is tied to the state that was checked.
    if (GitResult<> pushed = ForcePushGitCommand::execute(
            gitModule, *upstream, revision, commitStore.sha(tips->upstream).hexString(), monitor);
        !pushed)
        return pushed;
    SyncState::setNextStep(gitModule, SyncStep::updateSubmodules);
    return {};
}

// Ends the sync, with or without stashed changes. If the stash list cannot be read or the entry is
// gone, the state stays and the step can be run again.
GitResult<> applyStash(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor) {
    const std::optional<QString> id = SyncState::read(gitModule, SyncFile::stash);
    if (!id || id->isEmpty()) {
        SyncState::remove(gitModule);
        return {};
    }
    header(monitor, QStringLiteral("# Apply stashed changes:"));
    const auto stash = stashWithId(gitModule, commitStore, *id);
    if (!stash)
        return gitFailure(stash.error());
    if (!*stash)
        return gitFailure(ResultError::bug(QStringLiteral("Cannot find stash by SHA")));
    GitResult<> popped = ApplyStashGitCommand::execute(gitModule, (*stash)->reflogName(), true, &monitor);
    // Removed whether or not the pop worked, since the branches are done by now. Were the state
    // kept after a conflict, the next runSteps call would try the pop again on the conflicted
    // files. The pop's error still reaches the caller.
    SyncState::remove(gitModule);
    return popped;
}

// Follows first parents from tip down to stop and notes one 0 for each step, so the length of the
// list is the distance. Equal handles give an empty list.
std::vector<int> remotePosition(const RevisionStorage& walk, OidHandle tip, OidHandle stop) {
    const auto rows = rowsOf(walk);
    std::vector<int> result;
    OidHandle at = tip;
    // Compared before the lookup, so stop itself needs no row in the walk.
    while (at != stop) {
        const auto row = rows.find(at);
        // The first-parent line has left the walk without meeting stop. The empty result looks the
        // same as equal tips, so moveUpstream falls back to the branch tip, and standsForOldTip
        // decides whether that will do.
        if (row == rows.end()) {
            TARN_LOG_ERROR("Cannot follow the first parents of {} down to {}", at, stop);
            return {};
        }
        const std::optional<OidHandle> parent = parentOf(walk, row->second, 0);
        if (!parent) {
            TARN_LOG_ERROR("Cannot find parent for {}", at);
            return {};
        }
        result.push_back(0);
        at = *parent;
    }
    return result;
}

// Follows the parent numbers from tip and returns the commit reached, which needs no row of its
// own. None means an empty list, a commit outside the walk or a parent number that the commit does
// not have.
std::optional<OidHandle> findCommit(const RevisionStorage& walk, OidHandle tip,
                                    const std::vector<int>& positions) {
    if (positions.empty())
        return std::nullopt;
    const auto rows = rowsOf(walk);
    OidHandle at = tip;
    // Read from the back: for 1, 0 the first step from tip takes parent 0 and the second parent 1.
    // remotePosition records only zeros, for which the order makes no difference.
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
        const auto row = rows.find(at);
        if (row == rows.end())
            return std::nullopt;
        const std::optional<OidHandle> parent = parentOf(walk, row->second, *position);
        if (!parent)
            return std::nullopt;
        at = *parent;
    }
    return at;
}

// Gives up the sync and brings the stashed changes back where it can. It neither ends a running
// rebase nor takes back rebases already finished. An error tells the user where the changes are,
// but the sync is over even then.
GitResult<> abortSync(const GitModule& gitModule, const CommitStore& commitStore, JobMonitor& monitor) {
    const std::optional<QString> id = SyncState::read(gitModule, SyncFile::stash);
    // The id must be read before this line, because removing the state takes the stash file with
    // it.
    SyncState::remove(gitModule);
    if (!id || id->isEmpty())
        return {};
    const auto stash = stashWithId(gitModule, commitStore, *id);
    if (!stash)
        return gitFailure(stash.error());
    if (!*stash)
        return gitFailure(ResultError::generic(QStringLiteral("The changes that the sync put aside (stash ") +
                                               *id + QStringLiteral(") are no longer in the stash list.")));
    const QString where = QStringLiteral("The changes that the sync put aside are in the stash '") +
                          (*stash)->reflogName() + QStringLiteral("' (\"") +
                          (*stash)->header().message.trimmed() + QStringLiteral("\")");
    // Popping now would mix the stashed changes with the files of the unfinished rebase. The entry
    // stays in the list, and the message names it so that the user can apply it later.
    if (rebaseInProgress(gitModule))
        return gitFailure(
            ResultError::generic(where + QStringLiteral("; apply it once the rebase has ended.")));
    if (GitResult<> popped = ApplyStashGitCommand::execute(gitModule, (*stash)->reflogName(), true, &monitor);
        !popped) {
        // A pop that stopped on conflicts leaves the entry where it was.
        return gitFailure(ResultError::generic(where + QStringLiteral("; it could not be applied: ") +
                                               popped.error().description()));
    }
    return {};
}

} // namespace LeanBranching
