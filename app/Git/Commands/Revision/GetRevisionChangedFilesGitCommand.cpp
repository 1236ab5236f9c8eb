/*
 * Lists changed files by picking a source for each kind of target: git's diff-index for the
 * working tree, the library for commits and ranges, and git's diff where the library has not
 * opened the repository. execute chooses the path and retries a commit without a parent against
 * the empty tree. executeInternal reads through the library and, for a draw of 0, may run
 * executeInternalOld and pass both lists to compareWithGit. That comparison goes position by
 * position, so both sources must list files in the same order.
 */
#include "Git/Commands/Revision/GetRevisionChangedFilesGitCommand.h"

#include <algorithm>

#include <QStringList>

#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Bt/RevisionReads.h"
#include "Git/ChangeListSupport.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Models/RevisionErrors.h"
#include "Platform/Log.h"

namespace Reader = GetRevisionChangedFilesGitCommand;

namespace {

using ChangedFiles = Reader::ChangedFiles;
using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

GitResult<ChangedFiles> workingDirectoryChanges(const GitModule& gitModule, const Sha& sha,
                                                const std::vector<Submodule>& submodules) {
    // Without --cached, diff-index compares the commit with the work tree, and untracked files do
    // not appear. The -z output separates fields with NUL, so paths arrive unquoted.
    const GitRequest request = gitRequest(gitModule,
                                          {QStringLiteral("diff-index"), QStringLiteral("-z"),
                                           QStringLiteral("--find-renames"), sha.hexString()},
                                          {.fileNamesOutput = true});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<ChangedFiles>();
    // The parsing is shared with the working directory command, which also marks the entries that
    // are submodules.
    return GetWorkingDirectoryChangedFilesGitCommand::parseChangedFiles(response->stdOut, submodules);
}

// "<old path> <path> <index status>-<work-tree status> <submodule flag>" as the mismatch text shows an entry.
QString entryText(const ChangedFile& file) {
    return ChangeListSupport::optionalText(file.oldPath()) + QLatin1Char(' ') + file.path() +
           QLatin1Char(' ') + ChangedFile::caseName(file.indexStatus()) + QLatin1Char('-') +
           ChangedFile::caseName(file.worktreeStatus()) + QLatin1Char(' ') +
           (file.isSubmodule() ? QStringLiteral("true") : QStringLiteral("false"));
}

Status indexStatusOf(ChangeType type) {
    switch (type) {
    case ChangeType::modified:
        return Status::modified;
    case ChangeType::added:
        return Status::added;
    case ChangeType::deleted:
        return Status::deleted;
    case ChangeType::typeChanged:
        return Status::typeChanged;
    case ChangeType::renamed:
        return Status::renamed;
    // The parser below calls this for six types only, so what arrives here is copied.
    default:
        return Status::copied;
    }
}

// The name in logs of a change type.
const char* caseName(ChangeType type) {
    switch (type) {
    case ChangeType::modified:
        return "modified";
    case ChangeType::added:
        return "added";
    case ChangeType::deleted:
        return "deleted";
    case ChangeType::ignored:
        return "ignored";
    case ChangeType::renamed:
        return "renamed";
    case ChangeType::copied:
        return "copied";
    case ChangeType::unmerged:
        return "unmerged";
    case ChangeType::typeChanged:
        return "typeChanged";
    case ChangeType::unknown:
        return "unknown";
    }
    // Reached only when type holds none of the values listed above.
    return "unknown";
}

} // namespace

GitResult<ChangedFiles> Reader::execute(const GitModule& gitModule, const RevisionDiffTarget& target,
                                        const std::vector<Submodule>& submodules) {
    // Targets are told apart by their dynamic type. What is neither a working directory nor a
    // range is treated as a single commit.
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target))
        return workingDirectoryChanges(gitModule, target.sha(), submodules);
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        return executeInternal(gitModule, range->src(), range->sha(), submodules);
    // No source commit stands for the first parent of the target.
    GitResult<ChangedFiles> files = executeInternal(gitModule, std::nullopt, target.sha(), submodules);
    // A first commit has no parent to name, so its files are listed as additions to the empty
    // tree. Other errors are returned without a second attempt, and so are the errors of a range.
    if (!files && isUnknownRevision(files.error()))
        return executeInternal(gitModule, Sha::emptyTree(), target.sha(), submodules);
    return files;
}

GitResult<ChangedFiles> Reader::executeInternal(const GitModule& gitModule, const std::optional<Sha>& src,
                                                const Sha& dst, const std::vector<Submodule>& submodules) {
    // The draw is made here and passed on as a parameter, so a caller of the other overload can
    // decide whether the comparison runs.
    return executeInternal(gitModule, src, dst, submodules, ChangeListSupport::drawSample());
}

GitResult<ChangedFiles> Reader::executeInternal(const GitModule& gitModule, const std::optional<Sha>& src,
                                                const Sha& dst, const std::vector<Submodule>& submodules,
                                                int draw) {
    // Without the library's record of the repository git is the only source.
    if (!isOpenedThroughLibrary(gitModule))
        return executeInternalOld(gitModule, src, dst, submodules);
    GitResult<ChangedFiles> read = readRevisionChanges(gitModule, src, dst);
    // A failed library read is returned as it is; git is not asked in its place.
    if (!read)
        return read;
    ChangedFiles files = std::move(*read);

    // A draw of 1 to 99 ends here. Even with a draw of 0, a list that holds both added and deleted
    // files is returned without a comparison.
    if (ChangeListSupport::hasAddedAndDeleted(files) || draw != 0)
        return files;
    // From here on a git failure fails the whole call, although the library's list was read.
    GitResult<ChangedFiles> git = executeInternalOld(gitModule, src, dst, submodules);
    if (!git)
        return git;
    return compareWithGit(files, *git);
}

GitResult<ChangedFiles> Reader::executeInternalOld(const GitModule& gitModule, const std::optional<Sha>& src,
                                                   const Sha& dst, const std::vector<Submodule>& submodules) {
    // The suffix ~1 belongs to dst alone: with a source the range is src to dst, without one it is
    // dst~1 to dst, which git rejects for a commit that has no parent.
    const GitRequest request = gitRequest(
        gitModule,
        {QStringLiteral("--no-pager"), QStringLiteral("diff"), QStringLiteral("--name-status"),
         QStringLiteral("--find-renames"), QStringLiteral("--submodule=short"), QStringLiteral("-z"),
         src ? src->hexString() : dst.hexString() + QStringLiteral("~1"), dst.hexString()},
        {.fileNamesOutput = true});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<ChangedFiles>();
    // "M", "a.txt", "R100", "b", "c", each ended by NUL, split into six parts, the last one empty.
    // The index goes from 0 to 2 (one path), to 5 (two paths) and to 6, past the empty part.
    const QStringList parts = response->stdOut.split(QLatin1Char('\0'));
    ChangedFiles files;
    for (qsizetype i = 0; i < parts.size();) {
        if (parts[i].isEmpty()) {
            ++i;
            continue;
        }
        const ChangeType type = ChangedFile::changeTypeFromStatusLetter(parts[i]);
        switch (type) {
        case ChangeType::modified:
        case ChangeType::added:
        case ChangeType::deleted:
        case ChangeType::typeChanged: {
            // An entry cut off before its path ends the parse, and the entries read so far are the
            // result.
            if (i + 1 >= parts.size())
                return files;
            const QString& path = parts[i + 1];
            // Git names only the path, so whether it is a submodule is looked up in the given
            // list.
            files.push_back(
                std::make_shared<const ChangedFile>(std::nullopt, path, indexStatusOf(type), Status::none,
                                                    ChangeListSupport::isSubmodulePath(path, submodules)));
            i += 2;
            break;
        }
        case ChangeType::renamed:
        case ChangeType::copied:
            if (i + 2 >= parts.size())
                return files;
            // A rename or copy names the old path first, then the new one.
            files.push_back(std::make_shared<const ChangedFile>(parts[i + 1], parts[i + 2],
                                                                indexStatusOf(type), Status::none, false));
            i += 3;
            break;
        default:
            TARN_LOG_WARNING("Unknown changeType '{}'", caseName(type));
            // Another status is taken to have one path. Skipping both parts puts the index on the
            // next status and not on a path.
            i += 2;
            break;
        }
    }
    return files;
}

GitResult<ChangedFiles> Reader::compareWithGit(const ChangedFiles& library, const ChangedFiles& git) {
    // Only the common length is compared pair by pair, which keeps the index valid in the shorter
    // list.
    const size_t count = std::min(library.size(), git.size());
    for (size_t i = 0; i < count; ++i) {
        if (!ChangeListSupport::sameEntry(*library[i], *git[i]))
            return gitFailure(
                ResultError::bug(entryText(*library[i]) + QStringLiteral(" != ") + entryText(*git[i])));
    }
    // Reached when all pairs agree, so one list merely goes on longer; 3 entries against 2 give "3
    // != 2".
    if (library.size() != git.size())
        return gitFailure(ResultError::bug(QString::number(library.size()) + QStringLiteral(" != ") +
                                           QString::number(git.size())));
    return library;
}
