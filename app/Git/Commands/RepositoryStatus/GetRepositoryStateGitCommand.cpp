/*
 * Works out the state by testing git's state files and the pseudo-references in a fixed order and
 * returning at the first match, so the order decides which state wins when traces of several
 * operations exist at once. The references come from one ReferenceStorage, read up front by
 * readReferenceStorage or handed in by the caller, while the state files are read from disk as
 * each test is reached. The merge, rebase and pick tests resolve their commits against that
 * storage and the commit store. Unmerged files without an operation come near the end, then a
 * bisect through getBisectState, then Ok.
 */
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"

#include <algorithm>
#include <system_error>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Extensions/Stopwatch.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/RepositoryStatus/RepositoryStateFiles.h"
#include "Git/GitConfigFile.h"
#include "Platform/Log.h"

namespace {

bool isDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

// MERGE_HEAD holds one id per merged commit (several for an octopus merge): the first one is shown, by
// the name the merge message gives it when that still points there.
GitResult<ReferencePointer> mergeHeadReference(const QString& path, const QString& messagePath,
                                               const ReferenceStorage& refs, const CommitStore& commitStore) {
    // A file that cannot be opened, or whose first line is not a commit id, falls through to
    // findReferenceByShaFile, which then supplies the reference or the error. For an octopus merge
    // with the lines A, B and C, only A is looked up.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll()).trimmed();
        const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (const std::optional<Sha> sha = Sha::fromHexString(first))
            return findMergedReference(messagePath, *sha, refs, commitStore);
    }
    return findReferenceByShaFile(path, refs, commitStore);
}

// A rebase names the branch it rewrites in its "head-name": other branches may point at the same commit.
ReferencePointer rebasedBranch(const QString& headNamePath, const ReferencePointer& origHead,
                               const ReferenceStorage& refs, const CommitStore& commitStore) {
    // ORIG_HEAD or orig-head gives only the commit. When head-name leads to no branch, that
    // reference is shown as it is.
    return findRebasedBranch(headNamePath, origHead->oidHandle(), refs, commitStore).value_or(origHead);
}

GitResult<RepositoryState> failureOf(const ResultError& error) {
    return gitFailure(error);
}

} // namespace

GitResult<std::shared_ptr<const ReferenceStorage>>
GetRepositoryStateGitCommand::readReferenceStorage(const GitModule& gitModule,
                                                   const CommitStore& commitStore) {
    // The configuration is read first because the references are built with it; if that read
    // fails, no reference is read.
    GitResult<std::shared_ptr<const GitConfig>> config = readGitConfig(gitModule.gitConfigUrl());
    if (!config)
        return gitFailure(config.error());
    return GetReferencesGitCommand::execute(gitModule, **config, false, commitStore);
}

GitResult<RepositoryState> GetRepositoryStateGitCommand::execute(const GitModule& gitModule,
                                                                 const ChangedFiles& unmergedFiles,
                                                                 const CommitStore& commitStore) {
    // A failed read is passed on as it is: the other overload returns its error before it looks at
    // any state file.
    return execute(gitModule, unmergedFiles, commitStore, readReferenceStorage(gitModule, commitStore));
}

GitResult<RepositoryState>
GetRepositoryStateGitCommand::execute(const GitModule& gitModule, const ChangedFiles& unmergedFiles,
                                      const CommitStore& commitStore,
                                      const GitResult<std::shared_ptr<const ReferenceStorage>>& storage) {
    const Stopwatch stopwatch(QStringLiteral("GetRepositoryStateGitCommand"));
    // The destructor reports the elapsed time on every return path below. The trace is declared
    // after the stopwatch, so it is destroyed first and its reference is still valid then.
    struct Trace {
        const Stopwatch& stopwatch;
        ~Trace() { stopwatch.traceElapsedTime(); }
    } trace{stopwatch};

    if (!storage)
        return failureOf(storage.error());
    const ReferenceStorage& refs = **storage;
    // Git keeps these state files per working tree, so a merge in one linked working tree must not
    // show up in another.
    const QDir gitDir(gitModule.worktreeOrCommonGitDir());
    const auto file = [&](const QString& name) { return gitDir.filePath(name); };

    if (exists(file(QStringLiteral("MERGE_HEAD")))) {
        const auto remote = mergeHeadReference(file(QStringLiteral("MERGE_HEAD")),
                                               file(QStringLiteral("MERGE_MSG")), refs, commitStore);
        if (!remote)
            return failureOf(remote.error());
        const auto local = findHeadReference(refs, commitStore);
        if (!local)
            return failureOf(local.error());
        return RepositoryState::MergeInProgress{*local, *remote, unmergedFiles};
    }

    // Both git am and the apply form of a rebase use this directory. The "onto" file, which only
    // the rebase writes, tells them apart further down.
    if (isDirectory(file(QStringLiteral("rebase-apply")))) {
        const auto local = findReferenceByName(QStringLiteral("ORIG_HEAD"), refs, commitStore);
        if (!local)
            return failureOf(local.error());
        // "next" is the one-based number of the patch in hand, so next - 1 patches are done: next
        // 3 and last 5 give 2 of 5. Unreadable files count as 1 and 0, which gives 0 of 0.
        const int64_t next = readIntFromFile(file(QStringLiteral("rebase-apply/next"))).value_or(1);
        const int64_t last = readIntFromFile(file(QStringLiteral("rebase-apply/last"))).value_or(0);
        const auto onto =
            findReferenceByShaFile(file(QStringLiteral("rebase-apply/onto")), refs, commitStore);
        // Any failure to resolve "onto", not just a missing file, is taken as a mailbox series and
        // not returned as an error.
        if (!onto)
            return RepositoryState::AmInProgress{*local, next - 1, last, unmergedFiles};
        RepositoryState::RebaseInProgress rebase;
        rebase.local =
            rebasedBranch(file(QStringLiteral("rebase-apply/head-name")), *local, refs, commitStore);
        rebase.remote = *onto;
        rebase.activeSha = readShaFromFile(file(QStringLiteral("rebase-apply/original-commit")));
        rebase.done = next - 1;
        rebase.total = last;
        rebase.unmergedFiles = unmergedFiles;
        return rebase;
    }

    if (isDirectory(file(QStringLiteral("rebase-merge")))) {
        // The reads sit in a lambda so that their result can be looked at before it is returned:
        // the directory can vanish between the test above and these reads when the rebase ends
        // meanwhile.
        const auto mergeBased = [&]() -> GitResult<RepositoryState> {
            const auto local =
                findReferenceByShaFile(file(QStringLiteral("rebase-merge/orig-head")), refs, commitStore);
            if (!local)
                return failureOf(local.error());
            const auto remote =
                findReferenceByShaFile(file(QStringLiteral("rebase-merge/onto")), refs, commitStore);
            if (!remote)
                return failureOf(remote.error());
            const int64_t pending =
                getRebaseTodoCount(file(QStringLiteral("rebase-merge/git-rebase-todo"))).value_or(1);
            const std::vector<Sha> done = getRebaseTodoList(file(QStringLiteral("rebase-merge/done")));
            const std::optional<Sha> amend = readShaFromFile(file(QStringLiteral("rebase-merge/amend")));
            const bool fixups = exists(file(QStringLiteral("rebase-merge/current-fixups")));
            RepositoryState::RebaseInProgress rebase;
            rebase.local =
                rebasedBranch(file(QStringLiteral("rebase-merge/head-name")), *local, refs, commitStore);
            rebase.remote = *remote;
            // The last entry of "done" is the commit git is working on, so it is the active one
            // and is not counted as finished. With 3 entries in "done" and 4 pending, the third is
            // active, done is 2 and total is 7.
            if (!done.empty())
                rebase.activeSha = done.back();
            rebase.done = static_cast<int64_t>(done.size()) - 1;
            rebase.total = static_cast<int64_t>(done.size()) + pending;
            rebase.unmergedFiles = unmergedFiles;
            // While current-fixups exists, a squash or fixup chain is being combined, so amendSha
            // stays unset and the comparison with HEAD below is skipped.
            if (!fixups)
                rebase.amendSha = amend;
            // git amends the stopped commit with staged changes only while HEAD is still that commit.
            if (rebase.amendSha)
                rebase.amended = refs.headOidHandle() != commitStore.oidHandle(*rebase.amendSha);
            return rebase;
        }();
        // Only a missing file lets the search go on to the tests below; a success or any other
        // error is final.
        if (!isFileNotFoundError(mergeBased))
            return mergeBased;
    }

    // This and the revert test look in the reference storage, not on disk, so they are as old as
    // that storage. They must come after the rebase tests, because a rebase that stops on a
    // conflict can leave CHERRY_PICK_HEAD too.
    if (refs.refs().contains(QStringLiteral("CHERRY_PICK_HEAD"))) {
        const auto head = findHeadReference(refs, commitStore);
        if (!head)
            return failureOf(head.error());
        const auto pick = findReferenceByName(QStringLiteral("CHERRY_PICK_HEAD"), refs, commitStore);
        if (!pick)
            return failureOf(pick.error());
        RepositoryState::CherryPickInProgress cherryPick{*head, *pick, unmergedFiles};
        cherryPick.pending = getSequencerPendingCount(file(QStringLiteral("sequencer/todo")));
        return cherryPick;
    }

    if (refs.refs().contains(QStringLiteral("REVERT_HEAD"))) {
        const auto revert = findReferenceByName(QStringLiteral("REVERT_HEAD"), refs, commitStore);
        if (!revert)
            return failureOf(revert.error());
        // The state keeps the id of the commit being reverted, translated back from its handle,
        // and not a reference.
        return RepositoryState::RevertInProgress{commitStore.sha((*revert)->oidHandle()), unmergedFiles};
    }

    // Reached when a sequence is under way but neither head exists, for example after the user
    // committed a stopped pick and before the sequence is continued. A stopped pick or revert also
    // has this directory, so the test must stay below those two.
    if (isDirectory(file(QStringLiteral("sequencer"))))
        return RepositoryState::SequencerInProgress{
            getSequencerPendingCount(file(QStringLiteral("sequencer/todo")))};

    // A squash merge writes no MERGE_HEAD. Testing this before the unmerged files keeps its
    // conflicts from being reported as files without an operation.
    if (exists(file(QStringLiteral("SQUASH_MSG"))))
        return RepositoryState::SquashInProgress{unmergedFiles};

    // Conflicts can exist without any state file, for example after applying a stash.
    if (!unmergedFiles.empty()) {
        const auto head = findHeadReference(refs, commitStore);
        if (!head)
            return failureOf(head.error());
        return RepositoryState::UnmergedFiles{*head, unmergedFiles};
    }

    // A bisect lasts across many commands, so an operation started during it is shown first and
    // the bisect reappears once that ends.
    if (exists(file(QStringLiteral("BISECT_START"))))
        return getBisectState(gitModule, refs, commitStore);

    return RepositoryState::Ok{};
}

GitResult<RepositoryState> GetRepositoryStateGitCommand::getBisectState(
    const GitModule& gitModule, const ReferenceStorage& referenceStorage, const CommitStore& commitStore) {
    const QString path = QDir(gitModule.worktreeOrCommonGitDir()).filePath(QStringLiteral("BISECT_START"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const std::system_error failure(std::make_error_code(std::errc::io_error), path.toStdString());
        TARN_LOG_ERROR("{}", failure.what());
        return gitFailure(ResultError::exception(std::make_exception_ptr(failure)));
    }
    // Git writes the branch name here, or the commit id when the bisect began on a detached HEAD.
    const QString startName = QString::fromUtf8(file.readAll()).trimmed();
    const QStringList& names = referenceStorage.refs();
    const auto& handles = referenceStorage.oidHandles();

    ReferencePointer start;
    if (const std::optional<Sha> sha = Sha::fromHexString(startName)) {
        start = findReferenceBySha(*sha, referenceStorage, commitStore);
    } else {
        // Only local branches are tried: "main" is looked up as "refs/heads/main". Names and
        // handles are parallel lists, so one index serves both, and it is checked against the
        // handles before use.
        const QString fullName = QStringLiteral("refs/heads/") + startName;
        const qsizetype index = names.indexOf(fullName);
        if (index < 0 || static_cast<size_t>(index) >= handles.size())
            return gitFailure(
                ResultError::parseError(QStringLiteral("Cannot resolve reference '%1'").arg(startName)));
        const auto& dates = referenceStorage.committerDates();
        // The storage may carry no committer dates; the current time then fills the field.
        start = std::make_shared<const Reference>(handles[static_cast<size_t>(index)], fullName, startName,
                                                  static_cast<size_t>(index) < dates.size()
                                                      ? dates[static_cast<size_t>(index)]
                                                      : QDateTime::currentDateTime());
    }

    RepositoryState::BisectInProgress bisect;
    bisect.start = start;
    bisect.current = readShaOfReference(QStringLiteral("BISECT_EXPECTED_REV"), referenceStorage, commitStore);
    const std::optional<OidHandle> head = referenceStorage.headOidHandle();
    const qsizetype bad = names.indexOf(QStringLiteral("refs/bisect/bad"));
    if (bad >= 0 && static_cast<size_t>(bad) < handles.size()) {
        // The commit already marked bad cannot be marked good as well; a HEAD without a handle
        // does not block the mark. Bounds need both ends, so at least one "refs/bisect/good-"
        // reference must exist beside the bad one.
        bisect.canMarkGood = !head || *head != handles[static_cast<size_t>(bad)];
        bisect.hasBounds = std::ranges::any_of(
            names, [](const QString& name) { return name.startsWith(QLatin1String("refs/bisect/good-")); });
    } else {
        // With no bad commit yet, the start commit takes its place in the test, and the bounds are
        // incomplete even if good commits are marked.
        bisect.canMarkGood = !head || *head != start->oidHandle();
        bisect.hasBounds = false;
    }
    return bisect;
}
