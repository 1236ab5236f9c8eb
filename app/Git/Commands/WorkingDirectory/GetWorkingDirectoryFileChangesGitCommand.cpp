/*
 * Builds a git diff command line for one file, runs it and turns the text into diff content, or
 * returns the text itself as a patch. Sizes are looked up before the diff, so that a file over the
 * limit is refused without git having to produce its diff. The argument helpers fix the prefixes,
 * quoting and colours, because the parser relies on that form whatever the user's git
 * configuration says. A comparison outside the index makes git exit non-zero merely because the
 * files differ, so both readers of the output must tell that exit from a real failure. The export
 * runs the single-file patch for each file in turn and appends the results.
 */
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"

#include <algorithm>

#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>

#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Git/LfsPointerRules.h"
#include "Git/LongLineDiffs.h"
#include "Git/PatchParser.h"
#include "Models/GitArguments.h"
#include "Models/RevisionErrors.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"
#include "Utils/PathUtilities.h"

namespace {

// Longest conflict text, in UTF-16 units, that is searched for git's "Binary files" line; anything
// longer counts as text.
constexpr qsizetype kBinaryTestLimit = 3072;

// Such files have no index entry, so the callers below measure them on disk only and diff them
// with --no-index against /dev/null.
bool isUntrackedLike(const ChangedFile& file) {
    return file.worktreeStatus() == ChangedFile::Status::untracked ||
           file.worktreeStatus() == ChangedFile::Status::ignored;
}

// The size from the file's own attributes (a link is not followed), or none.
std::optional<int64_t> fileSize(const QString& path) {
    struct stat info {};
    // A file that cannot be read has no size, and the limit is then not applied to it.
    if (::lstat(FileNameBytes::encode(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<int64_t>(info.st_size);
}

// Paths in the diff's headers are quoted ("core.quotepath" on), so that the output names every file in
// ASCII, whatever bytes its name holds and whatever the contents decode as; the parser unquotes them into
// the file's name.
QStringList baseArguments() {
    // The -c settings belong to git itself and must stand before the subcommand. With
    // suppressBlankEmpty off, an empty context line keeps its leading space.
    // getChangesAsBinaryPatchInternal looks up "--find-renames" in this list to place an option
    // behind it, so that entry must stay.
    return {QStringLiteral("-c"),
            QStringLiteral("core.quotepath=true"),
            QStringLiteral("-c"),
            QStringLiteral("diff.suppressBlankEmpty=false"),
            QStringLiteral("--no-pager"),
            QStringLiteral("diff"),
            QStringLiteral("--find-renames"),
            QStringLiteral("--no-ext-diff"),
            QStringLiteral("--no-color"),
            QStringLiteral("--src-prefix=") + PatchParser::srcPrefix,
            QStringLiteral("--dst-prefix=") + PatchParser::dstPrefix,
            QStringLiteral("--full-index")};
}

// Replaces the base list rather than extending it, so options added to that list before are gone.
// --patch is needed because diff-index prints raw records by default.
QStringList diffIndexArguments() {
    return {QStringLiteral("-c"),
            QStringLiteral("core.quotepath=true"),
            QStringLiteral("-c"),
            QStringLiteral("diff.suppressBlankEmpty=false"),
            QStringLiteral("--no-pager"),
            QStringLiteral("diff-index"),
            QStringLiteral("--find-renames"),
            QStringLiteral("--no-ext-diff"),
            QStringLiteral("--no-color"),
            QStringLiteral("--src-prefix=") + PatchParser::srcPrefix,
            QStringLiteral("--dst-prefix=") + PatchParser::dstPrefix,
            QStringLiteral("--full-index"),
            QStringLiteral("--patch")};
}

// The file's paths after "--": plain paths for an untracked-like file, which git compares outside the
// index with /dev/null, and literal pathspecs otherwise, so that no name is read as a pattern.
QStringList pathArguments(const ChangedFile& file) {
    QStringList paths;
    if (isUntrackedLike(file)) {
        // /dev/null comes first as the old side, so the whole file reads as added.
        paths.push_back(QStringLiteral("/dev/null"));
        paths.push_back(file.path());
        return paths;
    }
    paths.push_back(literalPathspec(file.path()));
    // git pairs a rename only when both paths are within the pathspecs; with the new one alone the
    // file would show as added.
    if (file.oldPath())
        paths.push_back(literalPathspec(*file.oldPath()));
    return paths;
}

GitResponse runDiff(const GitModule& gitModule, const QStringList& arguments, bool silent, bool bt) {
    const GitRequest request = gitRequest(gitModule, arguments);
    return bt ? request.executeBt(silent) : request.execute(silent);
}

UnmergedDiffContent::ContentType unmergedContentType(const ChangedFile& file, const QString& text) {
    static const QRegularExpression binaryFiles(QStringLiteral("^Binary files"),
                                                QRegularExpression::MultilineOption);
    // The LFS test comes first, so a conflict between LFS pointers is reported as lfs before the
    // other kinds are considered. The binary line may begin any line of the text, not just the
    // first.
    if (LfsPointerRules::lfsPointerPair(text, true))
        return UnmergedDiffContent::ContentType::lfs;
    if (file.isSubmodule())
        return UnmergedDiffContent::ContentType::submodule;
    if (!text.isEmpty() && text.size() <= kBinaryTestLimit && binaryFiles.match(text).hasMatch())
        return UnmergedDiffContent::ContentType::binary;
    return UnmergedDiffContent::ContentType::text;
}

// The largest side of a staged or unstaged change, read before its diff: the working-tree file of an
// unstaged one, and the objects git holds for it (the index's, and HEAD's for a staged one); none when git
// cannot tell.
std::optional<int64_t> largestSide(const GitModule& gitModule, const ChangedFile& file) {
    std::optional<int64_t> largest;
    // A staged change does not involve the working-tree file, so its size does not count there.
    if (!file.staged())
        largest = fileSize(gitWorkTree(gitModule) + QLatin1Char('/') + file.path());
    // ":0:" names the file's normal, unconflicted index entry.
    QStringList names{QStringLiteral(":0:") + file.path()};
    // HEAD still knows a renamed file by its old name: for a.txt staged as b.txt the names are
    // ":0:b.txt" and "HEAD:a.txt".
    if (file.staged())
        names.append(QStringLiteral("HEAD:") + file.oldPath().value_or(file.path()));
    // One object name a line: a path with a line break cannot be asked about this way.
    for (const QString& name : names)
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
            return largest;
    // The names go through standard input as file-name bytes, one per line, and the last line is
    // ended too.
    const QByteArray input = FileNameBytes::encode(names.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("--batch-check=%(objectsize)")},
                   {.stdIn = input})
            .execute(true);
    if (!response)
        return largest;
    // A size a line, or "<name> missing" for a side that is not there.
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A "missing" line does not convert to a number and is passed over. With 20 bytes on disk
        // and 30 in the index the result is 30; with no size at all it stays none.
        bool number = false;
        const qlonglong size = line.toLongLong(&number);
        if (number)
            largest = std::max<int64_t>(largest.value_or(0), size);
    }
    return largest;
}

// git says that the diff itself failed: a fatal error, or an error such as an unreadable path.
bool reportsFailure(const QString& stdErr) {
    static const QRegularExpression errorLine(QStringLiteral("^error:"), QRegularExpression::MultilineOption);
    return stdErr.contains(QLatin1String("fatal:")) || errorLine.match(stdErr).hasMatch();
}

} // namespace

GitResult<std::shared_ptr<const DiffContent>> GetWorkingDirectoryFileChangesGitCommand::executeInternal(
    const std::shared_ptr<const GitModule>& gitModule, const std::shared_ptr<const ChangedFile>& changedFile,
    const WorkingDirectoryRevisionDiffTarget* revisionTarget, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, bool loadLargeUntrackedFiles, bool resolvedConflict) {
    const ChangedFile& file = *changedFile;
    const bool untrackedLike = isUntrackedLike(file);
    // Images are exempt from the limit, as is a call that asks for large files.
    if (!loadLargeUntrackedFiles && !isImageFile(file.path())) {
        std::optional<int64_t> size;
        // Conflicts, submodules and comparisons with a commit are not measured. Other tracked
        // files are held to the same limit as untracked ones, by their largest side.
        if (untrackedLike)
            size = fileSize(gitWorkTree(*gitModule) + QLatin1Char('/') + file.path());
        else if (!revisionTarget && !resolvedConflict && !file.isSubmodule() &&
                 file.changeType() != ChangedFile::ChangeType::unmerged)
            size = largestSide(*gitModule, file);
        // A file of exactly 5242880 bytes is still diffed.
        if (size && *size > largeUntrackedFileLimit)
            return gitFailure(ResultError::changesAreTooLarge(*size));
    }

    QStringList arguments = baseArguments();
    arguments.push_back(QStringLiteral("--submodule=short"));
    if (file.staged())
        arguments.push_back(QStringLiteral("--staged"));
    if (revisionTarget) {
        // Drops the arguments gathered so far, --staged among them. An amend compares the commit
        // with the index; without --cached it is compared with the working tree. The context and
        // whitespace options are added below, so they apply to both forms.
        arguments = diffIndexArguments();
        arguments.push_back(revisionTarget->sha());
        if (revisionTarget->isAmend())
            arguments.push_back(QStringLiteral("--cached"));
    }
    if (showEntireFile) {
        arguments.push_back(QStringLiteral("--inter-hunk-context=100000"));
        arguments.push_back(QStringLiteral("--unified=100000"));
    } else {
        // The requested context size is used only here; a view of the entire file ignores it.
        arguments.push_back(QStringLiteral("--unified=") + QString::number(contextSize));
    }
    if (ignoreWhitespaces)
        arguments.push_back(QStringLiteral("--ignore-all-space"));
    // With --no-index git exits with 1 when the files differ, which the error branch below
    // expects.
    if (untrackedLike)
        arguments.push_back(QStringLiteral("--no-index"));
    if (resolvedConflict) {
        // Our side in the index against the working-tree file; the path after "--" like every other.
        arguments.push_back(QStringLiteral(":2:") + file.path());
        arguments.push_back(QStringLiteral("--"));
        arguments.push_back(literalPathspec(file.path()));
    } else {
        arguments.push_back(QStringLiteral("--"));
        arguments += pathArguments(file);
    }

    const GitResponse response = runDiff(*gitModule, arguments, true, true);
    QString text;
    if (response) {
        text = response->stdOut;
    } else {
        const GitResponseError& error = response.error();
        // Kinds other than unknownError carry no diff text to fall back on and are returned at
        // once.
        if (!error.is(GitResponseError::Kind::unknownError))
            return error.toResult<std::shared_ptr<const DiffContent>>();
        // A non-zero exit is a failure only if standard error has a "fatal:" text or a line
        // starting with "error:". Otherwise, mere warnings included, standard output is taken as
        // the diff.
        if (!error.stdErr().isEmpty() && reportsFailure(error.stdErr())) {
            TARN_LOG_ERROR("{}", error.toResultError().description());
            return gitFailure(ResultError::gitUnknownError(error.stdOut(), error.stdErr()));
        }
        text = error.stdOut();
    }

    // An open conflict keeps git's text unparsed. Once resolved it is an ordinary two-sided diff
    // and goes on to the parser.
    if (file.changeType() == ChangedFile::ChangeType::unmerged && !resolvedConflict)
        return std::make_shared<const UnmergedDiffContent>(changedFile, gitModule, text,
                                                           unmergedContentType(file, text));

    const DiffContentLoading::DiffReading reading{contextSize, ignoreWhitespaces, showEntireFile};
    // Has to come before the parse: content found here is returned as it is and the text is not
    // parsed.
    if (std::shared_ptr<const DiffContent> known =
            DiffContentLoading::knownLongLineContent(text, changedFile, reading))
        return known;
    const GitResult<std::shared_ptr<const Patch>> patch =
        PatchParser().parse(text, PatchParser::srcPrefix, PatchParser::dstPrefix);
    if (!patch)
        return gitFailure(ResultError::parseError(QStringLiteral("Failed to parse '") + file.path() +
                                                  QStringLiteral("' diff: ") + patch.error().description()));
    // One file was asked for, so the first diff is taken. Without differences, for instance when
    // only ignored whitespace changed, it is null and parsedContent has to accept that.
    std::shared_ptr<const Diff> diff = (*patch)->diffs().empty() ? nullptr : (*patch)->diffs().front();
    return DiffContentLoading::parsedContent(changedFile, gitModule, std::move(diff), reading);
}

GitResult<QString> GetWorkingDirectoryFileChangesGitCommand::getChangesAsBinaryPatchInternal(
    const GitModule& gitModule, const ChangedFile& changedFile, bool amend,
    const std::optional<QString>& srcRevision) {
    QStringList arguments = baseArguments();
    // The position after "--find-renames" lies behind the subcommand, where git accepts diff
    // options.
    arguments.insert(arguments.indexOf(QStringLiteral("--find-renames")) + 1, QStringLiteral("--binary"));
    arguments.push_back(QStringLiteral("--submodule=short"));
    if (changedFile.staged()) {
        arguments.push_back(QStringLiteral("--staged"));
        // The amend form applies to staged files only; an unstaged file is still diffed against
        // the index.
        if (amend && srcRevision) {
            arguments = diffIndexArguments();
            arguments.push_back(*srcRevision);
            arguments.push_back(QStringLiteral("--cached"));
        }
    }
    arguments.push_back(QStringLiteral("--"));
    arguments += pathArguments(changedFile);

    const GitResponse response = runDiff(gitModule, arguments, false, false);
    if (response)
        return response->stdOut;
    const GitResponseError& error = response.error();
    // Status 1 with nothing on standard error is how --no-index says that the files differ, so
    // standard output is the patch. Unlike executeInternal, a mere warning makes this a failure.
    if (error.is(GitResponseError::Kind::unknownError) && error.status() == 1 && error.stdErr().isEmpty())
        return error.stdOut();
    TARN_LOG_WARNING("A problem accured during getting uncommitted changes");
    return error.toResult<QString>();
}

GitResult<QString> GetWorkingDirectoryFileChangesGitCommand::getChangesAsBinaryPatch(
    const GitModule& gitModule, const std::vector<std::shared_ptr<const ChangedFile>>& changedFiles,
    bool amend) {
    const std::optional<QString> srcRevision =
        amend ? std::optional<QString>(QStringLiteral("HEAD^")) : std::nullopt;
    QString patch;
    for (const std::shared_ptr<const ChangedFile>& file : changedFiles) {
        GitResult<QString> filePatch = getChangesAsBinaryPatchInternal(gitModule, *file, amend, srcRevision);
        // In a repository whose HEAD is the first commit HEAD^ cannot be resolved, so the file is
        // read once more against the empty tree.
        if (!filePatch && file->staged() && amend && isBadRevision(filePatch.error()))
            filePatch = getChangesAsBinaryPatchInternal(gitModule, *file, amend,
                                                        WorkingDirectoryRevisionDiffTarget::emptyTreeSha);
        if (filePatch) {
            patch += *filePatch;
            continue;
        }
        const ResultError& error = filePatch.error();
        // An error of another kind ends the export, and the patches gathered so far are dropped.
        if (!error.is(ResultError::Kind::gitUnknownError) || patch.trimmed().isEmpty())
            return gitFailure(error);
        patch += error.stdOut();
    }
    return patch;
}
