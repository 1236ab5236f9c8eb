/*
 * Lists the changes between a base tree and the index, with git's answer always taken first. The
 * public entry draws a number and passes it on; a draw of 0 can lead to a second read through the
 * library, and the two lists are then matched position by position. That match depends on both
 * reads sorting with the same PointerLess order. The parser walks one flat list of NUL-separated
 * parts whose records are two or three parts long, so its index must advance by exactly the length
 * of each record.
 */
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryChangedFilesGitCommand.h"

#include <algorithm>

#include <QStringList>

#include "Extensions/Bt/AmendChangedFiles.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Git/ChangeListSupport.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Git/GitRequestFactory.h"
#include "Models/RevisionErrors.h"
#include "Platform/Log.h"

namespace Reader = GetWorkingDirectoryChangedFilesGitCommand;

namespace {

using ChangedFiles = Reader::ChangedFiles;
using Status = ChangedFile::Status;

GitResult<ChangedFiles> diffIndex(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                  const QString& revision) {
    // With --cached the working tree is not looked at, which is why the parser gives every entry
    // the worktree status none.
    const GitRequest request =
        gitRequest(gitModule,
                   {QStringLiteral("diff-index"), QStringLiteral("-z"), QStringLiteral("--find-renames"),
                    QStringLiteral("--cached"), revision},
                   {.fileNamesOutput = true});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<ChangedFiles>();
    return Reader::parseChangedFiles(response->stdOut, submodules);
}

Status indexStatusOfLetter(ChangedFile::ChangeType type) {
    switch (type) {
    case ChangedFile::ChangeType::modified:
        return Status::modified;
    case ChangedFile::ChangeType::added:
        return Status::added;
    case ChangedFile::ChangeType::deleted:
        return Status::deleted;
    case ChangedFile::ChangeType::renamed:
        return Status::renamed;
    case ChangedFile::ChangeType::copied:
        return Status::copied;
    case ChangedFile::ChangeType::typeChanged:
        return Status::typeChanged;
    // Unmerged records do not arrive here, because the parser skips them before it asks for a
    // status.
    default:
        return Status::unknown;
    }
}

// "<old path> <path> <index status> <tree-ish>" as the mismatch text shows an entry.
QString entryText(const ChangedFile& file) {
    return ChangeListSupport::optionalText(file.oldPath()) + QLatin1Char(' ') + file.path() +
           QLatin1Char(' ') + ChangedFile::caseName(file.indexStatus()) + QLatin1Char(' ') +
           ChangeListSupport::optionalText(file.treeIsh());
}

} // namespace

GitResult<ChangedFiles> Reader::execute(const GitModule& gitModule,
                                        const std::vector<Submodule>& submodules) {
    return execute(gitModule, submodules, ChangeListSupport::drawSample());
}

GitResult<ChangedFiles> Reader::execute(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                        int draw) {
    GitResult<ChangedFiles> git = executeGit(gitModule, submodules);
    if (!git)
        return git;
    const bool renamesOrCopies = std::any_of(git->begin(), git->end(), [](const auto& file) {
        return file->indexStatus() == Status::renamed || file->indexStatus() == Status::copied;
    });
    // Lists with a rename, a copy, or both added and deleted files are returned uncompared,
    // whatever the draw. The draw is tested here so that an ordinary read never reaches the
    // library.
    if (renamesOrCopies || ChangeListSupport::hasAddedAndDeleted(*git) || draw != 0)
        return git;
    // Without the library's record of the repository there is nothing to compare with.
    if (!isOpenedThroughLibrary(gitModule))
        return git;
    GitResult<ChangedFiles> library = executeBt(gitModule, submodules);
    // A failed library read fails the whole call, although git's list is at hand.
    if (!library)
        return library;
    return compareWithLibrary(*git, *library);
}

GitResult<ChangedFiles> Reader::executeGit(const GitModule& gitModule,
                                           const std::vector<Submodule>& submodules) {
    GitResult<ChangedFiles> files = diffIndex(gitModule, submodules, QStringLiteral("HEAD^"));
    // A root commit has no HEAD^. Against the empty tree each file in the index shows up as added.
    // Any other error is returned unchanged.
    if (!files && isUnknownRevision(files.error()))
        return diffIndex(gitModule, submodules, WorkingDirectoryRevisionDiffTarget::emptyTreeSha);
    return files;
}

GitResult<ChangedFiles> Reader::executeBt(const GitModule& gitModule,
                                          const std::vector<Submodule>& submodules) {
    GitResult<ChangedFiles> files = readAmendChangedFiles(gitModule, submodules);
    // compareWithLibrary pairs entries by position, so this order must stay the one
    // parseChangedFiles uses.
    if (files)
        std::sort(files->begin(), files->end(), ChangedFile::PointerLess());
    return files;
}

GitResult<ChangedFiles> Reader::compareWithLibrary(const ChangedFiles& git, const ChangedFiles& library) {
    // Differing entries are reported before differing lengths: lists of 3 and 2 entries whose
    // first two agree give "3 != 2".
    const size_t count = std::min(git.size(), library.size());
    for (size_t i = 0; i < count; ++i) {
        if (!ChangeListSupport::sameEntry(*git[i], *library[i]))
            return gitFailure(
                ResultError::bug(entryText(*git[i]) + QStringLiteral(" != ") + entryText(*library[i])));
    }
    if (git.size() != library.size())
        return gitFailure(ResultError::bug(QString::number(git.size()) + QStringLiteral(" != ") +
                                           QString::number(library.size())));
    return git;
}

ChangedFiles Reader::parseChangedFiles(const QString& output, const std::vector<Submodule>& submodules) {
    const QStringList parts = output.split(QLatin1Char('\0'));
    ChangedFiles files;
    for (qsizetype i = 0; i < parts.size();) {
        // The output ends with a NUL, so the split leaves an empty last part. Empty output is one
        // empty part and gives an empty list.
        if (i == parts.size() - 1 && parts[i].isEmpty())
            break;
        const QString& header = parts[i];
        const QStringList fields = header.split(QLatin1Char(' '));
        // A header reads ":<old mode> <new mode> <old id> <new id> <letter>", five fields. After a
        // bad one the start of the next record is unknown, so the parse stops and keeps the
        // entries read so far.
        if (fields.size() != 5) {
            TARN_LOG_WARNING("Cannot parse changed file entry in '{}'", header);
            break;
        }
        const ChangedFile::ChangeType type = ChangedFile::changeTypeFromStatusLetter(fields[4]);
        if (type == ChangedFile::ChangeType::unmerged) {
            TARN_LOG_WARNING("Invalid diff-index entry. A staged file can't be unmerged\n{}", header);
            // An unmerged record is a header and one path, so two parts are passed over.
            i += 2;
            continue;
        }
        if (i + 1 >= parts.size())
            break;
        std::optional<QString> oldPath;
        QString path = parts[i + 1];
        // A rename or copy always names both paths, also when one of them is a submodule's.
        if (type == ChangedFile::ChangeType::renamed || type == ChangedFile::ChangeType::copied) {
            if (i + 2 >= parts.size())
                break;
            oldPath = path;
            path = parts[i + 2];
            // A rename takes three parts: header, old path, new path. This step and the two below
            // move i from 0 to 3, the next header.
            ++i;
        }
        // Asked before the path is moved into the entry below.
        const bool submodule = ChangeListSupport::isSubmodulePath(path, submodules);
        // The old side's id and mode are fields 2 and 0, and mid(1) drops the colon: ":100644"
        // becomes "100644".
        files.push_back(std::make_shared<const ChangedFile>(std::move(oldPath), std::move(path),
                                                            indexStatusOfLetter(type), Status::none,
                                                            submodule, fields[2], fields[0].mid(1)));
        i += 2;
    }
    std::sort(files.begin(), files.end(), ChangedFile::PointerLess());
    return files;
}
