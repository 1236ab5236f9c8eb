#pragma once

// The operations of the sheets that change a branch's history: merge, rebase, cherry-pick, revert and
// reset. Each is built here with its git argument list and handed to the local-changes engine
// (LocalChangesOperation.h) as its steps, so that the status texts, the optional stash of a rebase, its
// reapplication and the submodule update after success or failure work as for every other operation that
// moves the working tree. The sheets add their status callback and run them as their job; the tests run
// them directly against real git. Also the readings the sheets need before they run: the branches that a
// rebase with "--update-refs" moves, the parents of a commit, and the history order of picked commits.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Git/Commands/Rebase/LeftOutCommitsGitCommand.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Sha.h"
#include "Platform/SettingValues.h"

// The reset modes in the order of the reset sheet's pop-up.
enum class ResetMode : uint8_t { soft = 0, mixed = 1, hard = 2 };

namespace HistoryOperations {

// The merge type of a row of the merge sheet's pop-up (MergeType's numbers are its rows); none for the
// separator (2) and for anything outside 0 to 4.
std::optional<MergeType> mergeTypeFromRawValue(qint64 rawValue);
int rawValue(MergeType type);

// "--soft", "--mixed", "--hard"; "soft", "mixed", "hard".
QString resetOption(ResetMode mode);
QString resetWord(ResetMode mode);

// "-c gpg.program=..." in front when a key is given (an empty key included).
QStringList signingPrefix(const std::optional<QString>& signingKey);

// How git's merge is told its source. A reference goes by its short name when git reads that name as the
// reference itself, so that git's own message reads "Merge branch 'main' into ..."; when the short name
// means something else to git (a tag or a branch of the same name, a file of the git folder), by its full
// name, with the message git writes for the short name. A commit goes by its id, with git's own message.
struct MergeSource {
    QString name;
    std::optional<QString> message;
};
// The source as the merge names it; run after the destination is checked out (git's message names it).
MergeSource mergeSource(const GitModule& gitModule, const GitPoint& source);

// "merge", the source's name, the type's options, "-m <message>" when the source has one,
// "--gpg-sign=<key>".
QStringList mergeArguments(const MergeSource& source, MergeType type,
                           const std::optional<QString>& signingKey);
// "rebase", onto (a full reference name or a commit id), "--gpg-sign=<key>", "--update-refs".
QStringList rebaseArguments(const QString& onto, const std::optional<QString>& signingKey, bool updateRefs);
// "revert", "-m <n>", "--no-edit" or "--no-commit", "--gpg-sign=<key>", the full id.
QStringList revertArguments(const Sha& sha, std::optional<int> parentNumber, bool commit,
                            const std::optional<QString>& signingKey);
// "reset", the mode's option, the full id.
QStringList resetArguments(const Sha& sha, ResetMode mode);

// Runs the merge; any successful run is success (an up-to-date branch included), a failed one (a merge
// that stops on conflicts included) is git's error.
GitResult<> executeMerge(const GitModule& gitModule, const GitPoint& source, MergeType type,
                         const std::optional<QString>& signingKey, JobMonitor* monitor);

// "Checkout…" of destination when it is not the current branch, then "Merging…".
LocalChangesOperation merge(std::shared_ptr<const GitModule> gitModule,
                            std::shared_ptr<const LocalBranch> destination,
                            std::shared_ptr<const GitPoint> source, MergeType type,
                            std::optional<QString> signingKey, SubmodulesToUpdate submodules);

// "Rebase autostash <date>": the stash message of a rebase that stashes first.
QString rebaseAutostashMessage(const QDateTime& now = QDateTime::currentDateTime());

// "Checkout…" of branch when it is not the current one, then "Rebasing…". Run it in stashFirst when the
// changes are to be stashed and reapplied, else in noStash. A rebase that succeeds puts the commits it
// left out, which onto has already, into leftOut when given.
LocalChangesOperation
rebase(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const LocalBranch> branch, QString onto,
       std::optional<QString> signingKey, bool updateRefs, SubmodulesToUpdate submodules,
       const QDateTime& now = QDateTime::currentDateTime(),
       std::shared_ptr<std::vector<LeftOutCommitsGitCommand::Commit>> leftOut = nullptr);

// "Cherry picking…": the commits in the order given (see historyOrder).
LocalChangesOperation cherryPick(std::shared_ptr<const GitModule> gitModule, QList<Sha> shas, bool commit,
                                 bool appendOrigin, std::optional<int> parentNumber,
                                 std::optional<QString> signingKey, SubmodulesToUpdate submodules);

// "Reverting commit…".
LocalChangesOperation revert(std::shared_ptr<const GitModule> gitModule, Sha sha,
                             std::optional<int> parentNumber, bool commit, std::optional<QString> signingKey,
                             SubmodulesToUpdate submodules);

// "Resetting current branch…"; the job's monitor then says "Reset to '<short id>'" or "Reset failed".
// Only a hard reset updates submodules.
LocalChangesOperation reset(std::shared_ptr<const GitModule> gitModule, Sha sha, ResetMode mode,
                            SubmodulesToUpdate submodules);

// The changed files a hard reset throws away, as the local changes view lists them: staged and unstaged
// tracked files (a file changed in both counts in both); untracked files stay and are not counted.
struct LocalChangeCounts {
    int staged = 0;
    int unstaged = 0;
};
GitResult<LocalChangeCounts> localChangeCounts(const GitModule& gitModule);

// The local branches that "git rebase --update-refs onto" would move when branch (a full name) is rebased:
// those at the commits of the whole range onto..branch that git replays (no merge commits), except the
// branch itself and branches checked out in a worktree, in the order of the range from its tip.
GitResult<std::vector<QString>> updateRefsBranches(const GitModule& gitModule, const QString& branch,
                                                   const QString& onto);

// The parents of a commit, in parent order.
GitResult<std::vector<Sha>> parents(const GitModule& gitModule, const Sha& sha);

// The commits ordered oldest first, as their history has them (an ancestor before its descendants),
// whatever order they were chosen in.
GitResult<QList<Sha>> historyOrder(const GitModule& gitModule, const QList<Sha>& shas);

} // namespace HistoryOperations
