/*
 * Builds git's merge, rebase, cherry-pick, revert and reset as local-changes operations, and
 * answers the questions about history and local changes that go with them. The argument functions
 * only compose command lines; the operation functions wrap these, or a command class, in a step
 * that runs later with a JobMonitor. Merge and rebase put a checkout of their branch in front, as
 * git changes the branch HEAD is on, while cherry-pick, revert and reset work on the current one.
 * The queries run git at once and hand its failure back as an error. Nothing is kept between
 * calls.
 */
#include "Git/Commands/Operations/HistoryOperations.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/GitStep.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/Revision/CherryPickGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

namespace {

// Checks the branch out first unless it is the current one already.
void addCheckout(LocalChangesOperation& operation, const std::shared_ptr<const LocalBranch>& branch) {
    // Read when the operation is built, not when it runs: if another branch becomes current in
    // between, no checkout is added to make up for it.
    if (branch->isActive())
        return;
    operation.steps.push_back(
        {QStringLiteral("Checkout\u2026"), [gitModule = operation.gitModule, branch](JobMonitor& monitor) {
             return CheckoutGitCommand::execute(*gitModule, *branch, false, monitor);
         }});
}

// Runs git and gives its output line by line without the empty lines, so no output at all is an
// empty list and not an error. Callers that need a first line must allow for that.
GitResult<QStringList> lines(const GitModule& gitModule, const QStringList& arguments) {
    const GitResponse response = gitRequest(gitModule, arguments).execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    return response->stdOut.split('\n', Qt::SkipEmptyParts);
}

// Resolves symbolic links so that two spellings of one folder compare equal. Qt gives an empty
// result for a path that does not exist, and then the path is kept as it came.
QString canonical(const QString& path) {
    const QString result = QFileInfo(path).canonicalFilePath();
    return result.isEmpty() ? path : result;
}

} // namespace

// The counterpart of rawValue, which hands out the enumerator's own number, so these cases must
// agree with the enum for a value to survive the round trip. Numbers without a case, 2 among them,
// give nullopt, and the caller has to choose what to do.
std::optional<MergeType> HistoryOperations::mergeTypeFromRawValue(qint64 rawValue) {
    switch (rawValue) {
    case 0:
        return MergeType::fastForward;
    case 1:
        return MergeType::noFastForward;
    case 3:
        return MergeType::squash;
    case 4:
        return MergeType::noCommit;
    default:
        return std::nullopt;
    }
}

int HistoryOperations::rawValue(MergeType type) {
    return static_cast<int>(type);
}

QString HistoryOperations::resetOption(ResetMode mode) {
    return QStringLiteral("--") + resetWord(mode);
}

QString HistoryOperations::resetWord(ResetMode mode) {
    switch (mode) {
    case ResetMode::soft:
        return QStringLiteral("soft");
    case ResetMode::mixed:
        return QStringLiteral("mixed");
    // hard leaves the switch for the return at the end, so every path returns a word.
    case ResetMode::hard:
        break;
    }
    return QStringLiteral("hard");
}

// Goes in front of the subcommand, because git accepts -c only there. Without a key the list is
// empty, so callers can start from it either way and add --gpg-sign later under the same
// condition.
QStringList HistoryOperations::signingPrefix(const std::optional<QString>& signingKey) {
    if (!signingKey)
        return {};
    return {QStringLiteral("-c"), QStringLiteral("gpg.program=") + bundledGpgScriptPath()};
}

// Chooses the name a merge is given, and with it the message. The short name is preferred, since
// git then writes its usual text; when git would not read it as this very reference, the full name
// is used together with a message that still shows the short one. Runs git up to three times, so
// it is called when a merge runs and not while one is being composed.
HistoryOperations::MergeSource HistoryOperations::mergeSource(const GitModule& gitModule,
                                                              const GitPoint& source) {
    const QString fullName = source.objectName();
    const auto* reference = dynamic_cast<const Reference*>(&source);
    // A plain commit, or a name outside refs/, has no short form to try and is merged as it
    // stands.
    if (!reference || !fullName.startsWith(QLatin1String("refs/")))
        return {fullName, std::nullopt};
    const QString shortName = reference->name();
    // A name git would read as an option, or as something other than this reference, stays the full one.
    if (!shortName.isEmpty() && !shortName.startsWith(u'-')) {
        // Git itself is asked what the short name means. If a tag and a branch are both called
        // main, the answer is not refs/heads/main, and the short name is dropped.
        const GitResponse resolved =
            gitRequest(gitModule,
                       {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                        QStringLiteral("--symbolic-full-name"), shortName})
                .execute(true);
        if (resolved && resolved->stdOut.trimmed() == fullName)
            return {shortName, std::nullopt};
    }
    // The line git's merge hands to its message writer for a source typed as shortName.
    QString kind;
    if (fullName.startsWith(QLatin1String("refs/heads/")))
        kind = QStringLiteral("branch");
    else if (fullName.startsWith(QLatin1String("refs/remotes/")))
        kind = QStringLiteral("remote-tracking branch");
    else if (fullName.startsWith(QLatin1String("refs/tags/")))
        kind = QStringLiteral("tag");
    // The ^{commit} suffix follows an annotated tag to the commit it points to, as the line below
    // needs a commit's id.
    const GitResponse commit =
        gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                               QStringLiteral("--quiet"), fullName + QStringLiteral("^{commit}")})
            .execute(true);
    // A reference of another sort, such as refs/stash, has no wording here. This and the later
    // fallbacks cost only the message: the full name can still be merged.
    if (kind.isEmpty() || !commit)
        return {fullName, std::nullopt};
    // The form of a FETCH_HEAD line: the id, two tabs with nothing between them, which marks the
    // entry as one to merge, then the description. For origin/main that is "remote-tracking branch
    // 'origin/main' of .", where the dot stands for this repository.
    const QString line = commit->stdOut.trimmed() + QStringLiteral("\t\t") + kind + QStringLiteral(" '") +
                         shortName + QStringLiteral("' of .\n");
    // Without the log: git's merge adds it to a given message itself when configured to.
    const GitResponse written =
        gitRequest(gitModule, {QStringLiteral("fmt-merge-msg"), QStringLiteral("--no-log")},
                   {.stdIn = line.toUtf8()})
            .execute(true);
    if (!written || written->stdOut.trimmed().isEmpty())
        return {fullName, std::nullopt};
    return {fullName, written->stdOut.trimmed()};
}

// Order: the signing setting, merge and its source, the options of the type, the message, the
// signing option. A merge of origin/main with noFastForward and no key becomes: merge origin/main
// --no-ff.
QStringList HistoryOperations::mergeArguments(const MergeSource& source, MergeType type,
                                              const std::optional<QString>& signingKey) {
    QStringList arguments = signingPrefix(signingKey);
    arguments << QStringLiteral("merge") << source.name;
    switch (type) {
    // No option is passed, so git fast-forwards when it can and makes a merge commit otherwise,
    // unless its configuration says something else.
    case MergeType::fastForward:
        break;
    case MergeType::noFastForward:
        arguments << QStringLiteral("--no-ff");
        break;
    case MergeType::squash:
        arguments << QStringLiteral("--squash");
        break;
    case MergeType::noCommit:
        // --no-ff is needed as well: a fast-forward makes no commit that --no-commit could hold
        // back, and would simply move the branch.
        arguments << QStringLiteral("--no-ff") << QStringLiteral("--no-commit");
        break;
    }
    if (source.message)
        arguments << QStringLiteral("-m") << *source.message;
    if (signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *signingKey;
    return arguments;
}

QStringList HistoryOperations::rebaseArguments(const QString& onto, const std::optional<QString>& signingKey,
                                               bool updateRefs) {
    QStringList arguments = signingPrefix(signingKey);
    arguments << QStringLiteral("rebase") << onto;
    if (signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *signingKey;
    if (updateRefs)
        arguments << QStringLiteral("--update-refs");
    return arguments;
}

// parentNumber counts from 1 and tells git which parent of a merge commit is the line to keep; git
// refuses to revert a merge without it. With commit set, --no-edit keeps git from opening an
// editor, which a background job could not answer.
QStringList HistoryOperations::revertArguments(const Sha& sha, std::optional<int> parentNumber, bool commit,
                                               const std::optional<QString>& signingKey) {
    QStringList arguments = signingPrefix(signingKey);
    arguments << QStringLiteral("revert");
    if (parentNumber)
        arguments << QStringLiteral("-m") << QString::number(*parentNumber);
    arguments << (commit ? QStringLiteral("--no-edit") : QStringLiteral("--no-commit"));
    if (signingKey)
        arguments << QStringLiteral("--gpg-sign=") + *signingKey;
    arguments << sha.hexString();
    return arguments;
}

QStringList HistoryOperations::resetArguments(const Sha& sha, ResetMode mode) {
    return {QStringLiteral("reset"), resetOption(mode), sha.hexString()};
}

GitResult<> HistoryOperations::executeMerge(const GitModule& gitModule, const GitPoint& source,
                                            MergeType type, const std::optional<QString>& signingKey,
                                            JobMonitor* monitor) {
    // mergeSource has to run its queries first, as the merge's arguments depend on their answer.
    return runGitStep(gitModule, mergeArguments(mergeSource(gitModule, source), type, signingKey), monitor);
}

LocalChangesOperation HistoryOperations::merge(std::shared_ptr<const GitModule> gitModule,
                                               std::shared_ptr<const LocalBranch> destination,
                                               std::shared_ptr<const GitPoint> source, MergeType type,
                                               std::optional<QString> signingKey,
                                               SubmodulesToUpdate submodules) {
    LocalChangesOperation result =
        LocalChangesOperation::forModule(gitModule, QString(), std::move(submodules));
    addCheckout(result, destination);
    // The source is resolved inside the step, after the checkout, so its name is judged by the
    // repository's state at the time of the merge.
    result.steps.push_back(
        {QStringLiteral("Merging\u2026"), [gitModule, source, type, signingKey](JobMonitor& monitor) {
             return executeMerge(*gitModule, *source, type, signingKey, &monitor);
         }});
    return result;
}

QString HistoryOperations::rebaseAutostashMessage(const QDateTime& now) {
    return QStringLiteral("Rebase autostash ") + mediumDateShortTimeText(now);
}

// The command line is fixed when the operation is built. leftOut is shared with the caller, who
// may read it once the step has ended; null means nobody asks for the left-out commits.
LocalChangesOperation HistoryOperations::rebase(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const LocalBranch> branch, QString onto,
    std::optional<QString> signingKey, bool updateRefs, SubmodulesToUpdate submodules, const QDateTime& now,
    std::shared_ptr<std::vector<LeftOutCommitsGitCommand::Commit>> leftOut) {
    LocalChangesOperation result =
        LocalChangesOperation::forModule(gitModule, rebaseAutostashMessage(now), std::move(submodules));
    addCheckout(result, branch);
    result.steps.push_back({QStringLiteral("Rebasing\u2026"),
                            [gitModule, arguments = rebaseArguments(onto, signingKey, updateRefs),
                             leftOut](JobMonitor& monitor) {
                                // The monitor collects the output of the whole job, so the length
                                // is noted before the rebase. If the checkout wrote 120
                                // characters, mid(120) starts at the rebase's own text and the
                                // checkout's is not searched.
                                const qsizetype before = monitor.output().size();
                                GitResult<> rebased = runGitStep(*gitModule, arguments, &monitor);
                                // Filled only after a rebase that succeeded; on failure the
                                // caller's list keeps what it had.
                                if (rebased && leftOut)
                                    *leftOut = LeftOutCommitsGitCommand::execute(
                                        *gitModule, monitor.output().mid(before));
                                return rebased;
                            }});
    return result;
}

LocalChangesOperation HistoryOperations::cherryPick(std::shared_ptr<const GitModule> gitModule,
                                                    QList<Sha> shas, bool commit, bool appendOrigin,
                                                    std::optional<int> parentNumber,
                                                    std::optional<QString> signingKey,
                                                    SubmodulesToUpdate submodules) {
    LocalChangesOperation result =
        LocalChangesOperation::forModule(gitModule, QString(), std::move(submodules));
    result.steps.push_back(
        {QStringLiteral("Cherry picking\u2026"),
         [gitModule, shas, commit, appendOrigin, parentNumber, signingKey](JobMonitor& monitor) {
             // CherryPickGitCommand gets the flag negated: commit set to true arrives there as
             // false.
             return CherryPickGitCommand::execute(*gitModule, shas, !commit, appendOrigin, parentNumber,
                                                  signingKey, &monitor);
         }});
    return result;
}

LocalChangesOperation HistoryOperations::revert(std::shared_ptr<const GitModule> gitModule, Sha sha,
                                                std::optional<int> parentNumber, bool commit,
                                                std::optional<QString> signingKey,
                                                SubmodulesToUpdate submodules) {
    LocalChangesOperation result =
        LocalChangesOperation::forModule(gitModule, QString(), std::move(submodules));
    result.steps.push_back(
        {QStringLiteral("Reverting commit\u2026"),
         [gitModule, arguments = revertArguments(sha, parentNumber, commit, signingKey)](
             JobMonitor& monitor) { return runGitStep(*gitModule, arguments, &monitor); }});
    return result;
}

LocalChangesOperation HistoryOperations::reset(std::shared_ptr<const GitModule> gitModule, Sha sha,
                                               ResetMode mode, SubmodulesToUpdate submodules) {
    // Soft and mixed resets leave the files of the working tree alone, so submodules are passed on
    // for a hard reset only.
    LocalChangesOperation result = LocalChangesOperation::forModule(
        gitModule, QString(), mode == ResetMode::hard ? std::move(submodules) : SubmodulesToUpdate{});
    result.steps.push_back(
        {QStringLiteral("Resetting current branch\u2026"), [gitModule, sha, mode](JobMonitor& monitor) {
             // The monitor's final text is set here for both outcomes, and git's result is
             // returned unchanged so that a failure still ends the operation.
             GitResult<> outcome = runGitStep(*gitModule, resetArguments(sha, mode), &monitor);
             if (outcome)
                 monitor.update(100, QStringLiteral("Reset to '") + sha.shortHexString() + '\'',
                                JobMonitorState::succeeded);
             else
                 monitor.setFailed(QStringLiteral("Reset failed"));
             return outcome;
         }});
    return result;
}

// Lists the other local branches that point at commits to be replayed, which --update-refs would
// move along. branch must be a full name such as refs/heads/topic, as it is compared with git's
// %(refname). If the range is C3, C2, C1 with topic on C3, part2 on C2 and part1 on C1, the result
// is part2, part1: topic itself is skipped and the order is that of the range.
GitResult<std::vector<QString>> HistoryOperations::updateRefsBranches(const GitModule& gitModule,
                                                                      const QString& branch,
                                                                      const QString& onto) {
    // The commits git replays: the whole range, not only what a list happens to have loaded.
    const GitResult<QStringList> range =
        lines(gitModule, {QStringLiteral("rev-list"), QStringLiteral("--no-merges"), branch,
                          QStringLiteral("^") + onto, QStringLiteral("--")});
    if (!range)
        return gitFailure(range.error());
    const GitResult<QStringList> refs =
        lines(gitModule, {QStringLiteral("for-each-ref"),
                          QStringLiteral("--format=%(objectname) %(refname) %(worktreepath)"),
                          QStringLiteral("refs/heads/")});
    if (!refs)
        return gitFailure(refs.error());
    const QString here = canonical(gitModule.path());
    QHash<QString, QStringList> byCommit;
    for (const QString& line : *refs) {
        const QStringList fields = line.split(' ');
        if (fields.size() < 2 || fields[1] == branch)
            continue;
        // The path is the last field and may hold spaces, so everything after the second field is
        // joined again. A branch that is checked out nowhere gives an empty path and is kept.
        const QString worktree = fields.mid(2).join(' ');
        // A branch checked out in another worktree stays where it is; the one here is switched away.
        if (!worktree.isEmpty() && canonical(worktree) != here)
            continue;
        byCommit[fields[0]] << fields[1];
    }
    std::vector<QString> result;
    for (const QString& commit : *range) {
        // value gives an empty list for a commit no branch points at, so such commits add nothing.
        for (const QString& name : byCommit.value(commit))
            result.push_back(name);
    }
    return result;
}

GitResult<HistoryOperations::LocalChangeCounts>
HistoryOperations::localChangeCounts(const GitModule& gitModule) {
    // --no-optional-locks keeps status from taking the index lock just to store a refreshed index,
    // so a git command running at the same time is not disturbed. With -z the records end in a
    // null character and file names come unquoted. Untracked files are left out of the counts.
    const GitResponse response = gitRequest(gitModule,
                                            {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                                             QStringLiteral("--porcelain"), QStringLiteral("-z"),
                                             QStringLiteral("--untracked-files=no")},
                                            {.fileNamesOutput = true})
                                     .execute(true);
    if (!response)
        return response.error().toResult<LocalChangeCounts>();
    const QStringList records = response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts);
    const auto [staged, unstaged] = GetChangedFilesGitCommand().parseLines(records, {});
    return LocalChangeCounts{static_cast<int>(staged.size()), static_cast<int>(unstaged.size())};
}

// The parents come in git's order, so the first entry is the one that revert calls parent number
// 1. A root commit gives an empty list, not an error.
GitResult<std::vector<Sha>> HistoryOperations::parents(const GitModule& gitModule, const Sha& sha) {
    const GitResult<QStringList> output =
        lines(gitModule, {QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-n"),
                          QStringLiteral("1"), sha.hexString(), QStringLiteral("--")});
    if (!output)
        return gitFailure(output.error());
    std::vector<Sha> result;
    const QStringList words = output->value(0).split(' ', Qt::SkipEmptyParts);
    // The line holds the commit itself and then its parents, "<sha> <first> <second>" for a merge,
    // so reading starts at 1. One word that is no id fails the whole call, since a shortened list
    // would shift the parent numbers.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const std::optional<Sha> parent = Sha::fromHexString(words[i]);
        if (!parent)
            return gitFailure(
                ResultError::parseError(QStringLiteral("Cannot parse sha in '") + words[i] + '\''));
        result.push_back(*parent);
    }
    return result;
}

// Sorts the chosen commits oldest first, parents before their children. In a history A, B, C, D
// with D and B chosen, the base is B, the walk gives C and D, and the result is B, D. A commit
// given twice comes out once, except that a list of fewer than two is returned as it is without
// asking git.
GitResult<QList<Sha>> HistoryOperations::historyOrder(const GitModule& gitModule, const QList<Sha>& shas) {
    if (shas.size() < 2)
        return shas;
    QStringList tips;
    for (const Sha& sha : shas)
        tips << sha.hexString();
    // The walk stops at what all of them share, so that it covers the span of the selection only.
    QStringList arguments{QStringLiteral("rev-list"), QStringLiteral("--date-order"),
                          QStringLiteral("--reverse")};
    arguments << tips;
    const GitResult<QStringList> base =
        lines(gitModule, QStringList{QStringLiteral("merge-base"), QStringLiteral("--octopus")} + tips);
    // Commits without a common ancestor make merge-base fail. That is no error here: the walk then
    // has no lower end and runs through the whole history of the tips.
    if (base && !base->isEmpty())
        arguments << QStringLiteral("^") + base->first();
    arguments << QStringLiteral("--");
    const GitResult<QStringList> walk = lines(gitModule, arguments);
    if (!walk)
        return gitFailure(walk.error());
    QSet<QString> wanted(tips.begin(), tips.end());
    QList<Sha> result;
    // A chosen commit that all the others descend from is the shared base itself: it comes first.
    if (base && !base->isEmpty() && wanted.remove(base->first()))
        result << *Sha::fromHexString(base->first());
    for (const QString& line : *walk) {
        // remove is true only the first time a chosen id turns up, so other commits of the walk
        // are passed over. The line then equals the hex string of a given Sha, which is why the
        // parsed value is used without a check.
        if (wanted.remove(line))
            result << *Sha::fromHexString(line);
    }
    // A chosen commit the walk did not reach fails the call; a shorter list would drop it without
    // a word.
    if (!wanted.isEmpty())
        return gitFailure(ResultError::notFound());
    return result;
}
