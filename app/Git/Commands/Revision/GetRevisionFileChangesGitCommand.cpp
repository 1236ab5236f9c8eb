/*
 * Produces the content shown for one changed file of a commit, a range or a working tree
 * comparison, as a parsed text diff or as the two sides of a binary file. execute settles which
 * two revisions to compare, refuses files that are too large unless told otherwise, and lets
 * executeInternal run git diff with the arguments from diffArguments. The text then goes through
 * parsed, which tries the long-line form before the patch parser. executeBinary is a separate
 * entry that reads whole objects and recognizes LFS pointers. Cancellation is reported as its own
 * error, apart from git failures.
 */
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"

#include <algorithm>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/RevisionReads.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/LongLineDiffs.h"
#include "Git/PatchParser.h"
#include "Models/RevisionErrors.h"
#include "Models/Sha.h"
#include "Platform/Log.h"
#include "Utils/PathUtilities.h"

namespace {

// Used by the working directory branch of execute, which needs a revision as text; the commit
// branches take theirs from Sha::emptyTree().
const QString kEmptyTree = QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");

bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

GitResult<std::shared_ptr<const DiffContent>> parsed(const std::shared_ptr<const GitModule>& gitModule,
                                                     const std::shared_ptr<const ChangedFile>& changedFile,
                                                     const QString& text,
                                                     const DiffContentLoading::DiffReading& reading,
                                                     const QString& errorSeparator) {
    // Asked before parsing, so a text recognized here never reaches the patch parser.
    if (std::shared_ptr<const DiffContent> known =
            DiffContentLoading::knownLongLineContent(text, changedFile, reading))
        return known;
    // The prefixes must equal those diffArguments gives to git, because the parser finds the paths
    // by them.
    const auto patch = PatchParser{}.parse(text, PatchParser::srcPrefix, PatchParser::dstPrefix);
    if (!patch)
        return gitFailure(ResultError::parseError(QStringLiteral("Can not parse '") + changedFile->path() +
                                                  errorSeparator + patch.error().description()));
    // A patch without any diff is no error; it goes on as a null diff. Of several diffs only the
    // first is used.
    std::shared_ptr<const Diff> diff = (*patch)->diffs().empty() ? nullptr : (*patch)->diffs().front();
    return DiffContentLoading::parsedContent(changedFile, gitModule, std::move(diff), reading);
}

// None stands for every failure, including the ordinary case of an object that does not exist,
// such as the old side of an added file.
std::optional<QString> show(const GitModule& gitModule, const QString& object) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("show"), object});
    const GitResponse response = request.execute(false);
    if (!response)
        return std::nullopt;
    return response->stdOut;
}

std::optional<QByteArray> catFile(const GitModule& gitModule, const QString& object) {
    // --filters applies the conversions of a checkout, so the bytes are those a work tree would
    // hold. It needs a path to choose them by, which the "revision:path" form supplies.
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("--filters"), object});
    // Read as raw bytes, since decoding binary content to a string could change it.
    const GitDataResponse response = request.executeData();
    if (!response)
        return std::nullopt;
    return response->stdoutData;
}

// The size of the blob at path in the tree of commitOrTree, walked one level at a time through the
// library; none for a path that is not there, is no blob, or when a tree cannot be read.
std::optional<int64_t> storedBlobSize(const GitModule& gitModule, const Sha& commitOrTree,
                                      const QString& path) {
    // For "src/ui/a.cpp" the root tree yields src, the tree of src yields ui, and the tree of ui
    // yields the blob whose size is read.
    Sha level = commitOrTree;
    const QStringList components = path.split(QLatin1Char('/'));
    for (qsizetype index = 0; index < components.size(); ++index) {
        const auto entries = readTreeEntries(gitModule, level);
        if (!entries)
            return std::nullopt;
        const auto entry = std::find_if(entries->begin(), entries->end(), [&](const TreeEntry& candidate) {
            return candidate.name == components[index];
        });
        if (entry == entries->end())
            return std::nullopt;
        const bool last = index + 1 == components.size();
        if (!last) {
            // Modes are octal as in git's trees. A component before the last must be a directory,
            // or there is nothing to descend into.
            if (entry->mode != 040000)
                return std::nullopt;
            level = entry->sha;
            continue;
        }
        // Only regular and executable files count. Symbolic links and submodule entries have other
        // modes and give none.
        if (entry->mode != 0100644 && entry->mode != 0100755)
            return std::nullopt;
        // A failed read and a read that found no size both become none.
        const auto size = readBlobSize(gitModule, entry->sha);
        return size ? *size : std::nullopt;
    }
    // Not reached in practice: split yields at least one component, and the last one returns
    // inside the loop.
    return std::nullopt;
}

// A file too large to diff without asking: either stored version over the limit. Images are shown by
// their own view, which bounds what it reads.
std::optional<ResultError> tooLargeToDiff(const GitModule& gitModule, const std::optional<Sha>& oldSide,
                                          const Sha& newSide, const ChangedFile& file) {
    if (file.isSubmodule() || isImageFile(file.path()))
        return std::nullopt;
    // A side without a size does not take part: for a deleted file the old version decides, for an
    // added one the new version. A renamed file is looked up under its old path on the old side.
    std::optional<int64_t> largest = storedBlobSize(gitModule, newSide, file.path());
    if (oldSide) {
        const auto oldSize = storedBlobSize(gitModule, *oldSide, file.oldPath().value_or(file.path()));
        if (oldSize && (!largest || *oldSize > *largest))
            largest = oldSize;
    }
    // A size equal to the limit is still diffed. When neither side has a known size the file
    // counts as small enough.
    if (largest && *largest > GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit)
        return ResultError::changesAreTooLarge(*largest);
    return std::nullopt;
}

} // namespace

QStringList GetRevisionFileChangesGitCommand::diffArguments(const QString& src, const QString& dst,
                                                            const ChangedFile& changedFile, int contextSize,
                                                            bool ignoreWhitespaces, bool showEntireFile) {
    // The -c settings have to precede the subcommand. Together with the options they override the
    // user's configuration, so external diff tools, colors or other prefixes cannot change the
    // format the parser expects.
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("core.quotepath=true"),
                          QStringLiteral("-c"),
                          QStringLiteral("diff.suppressBlankEmpty=false"),
                          QStringLiteral("--no-pager"),
                          QStringLiteral("diff"),
                          QStringLiteral("--no-ext-diff"),
                          QStringLiteral("--no-color"),
                          QStringLiteral("--src-prefix=") + PatchParser::srcPrefix,
                          QStringLiteral("--dst-prefix=") + PatchParser::dstPrefix,
                          QStringLiteral("--full-index"),
                          QStringLiteral("--submodule=short"),
                          src,
                          dst};
    // Renames are detected only if the old path is also among the paths at the end. With the new
    // path alone git would see an added file.
    if (changedFile.oldPath())
        arguments << QStringLiteral("--find-renames");
    // Whole-file display is a diff with very wide context, and the wide inter-hunk value joins
    // neighboring hunks into one.
    if (showEntireFile)
        arguments << QStringLiteral("--inter-hunk-context=100000") << QStringLiteral("--unified=100000");
    else
        arguments << QStringLiteral("--unified=%1").arg(contextSize);
    if (ignoreWhitespaces)
        arguments << QStringLiteral("--ignore-all-space");
    // The separator keeps a path from being taken for a revision or an option.
    arguments << QStringLiteral("--") << changedFile.path();
    if (changedFile.oldPath())
        arguments << *changedFile.oldPath();
    return arguments;
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::executeInternal(
    const std::shared_ptr<const GitModule>& gitModule, const QString& src, const QString& dst,
    const std::shared_ptr<const ChangedFile>& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, JobMonitor& monitor) {
    // Spares starting git for a job that is already canceled.
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    const GitRequest request = gitRequest(
        *gitModule, diffArguments(src, dst, *changedFile, contextSize, ignoreWhitespaces, showEntireFile));
    const GitResponse response = request.execute(false, &monitor);
    // Asked before the response is examined, because a run ended by the cancel may look like a
    // failure and would otherwise be logged as an error.
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (!response) {
        TARN_LOG_ERROR("Can't get changes for '{}' between '{}' and '{}'", changedFile->path(), dst, src);
        return response.error().toResult<std::shared_ptr<const DiffContent>>();
    }
    return parsed(gitModule, changedFile, response->stdOut, {contextSize, ignoreWhitespaces, showEntireFile},
                  QStringLiteral("' diff:"));
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::execute(
    const std::shared_ptr<const GitModule>& gitModule, const RevisionDiffTarget& target,
    const std::shared_ptr<const ChangedFile>& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, JobMonitor& monitor, bool loadLargeFiles) {
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        const WorkingDirectoryRevisionDiffTarget::Revision revisionTarget(target.sha().hexString());
        auto content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
            gitModule, changedFile, &revisionTarget, contextSize, ignoreWhitespaces, showEntireFile, false,
            false);
        // Where the revision cannot be resolved, the file is compared with the empty tree, so all
        // of its content shows as added.
        if (!content && isBadRevision(content.error())) {
            const WorkingDirectoryRevisionDiffTarget::Revision emptyTree(kEmptyTree);
            content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
                gitModule, changedFile, &emptyTree, contextSize, ignoreWhitespaces, showEntireFile, false,
                false);
        }
        if (!content)
            return content;
        // These two kinds are finished results and need no further parsing.
        if (dynamic_cast<const ParsedDiffContent*>(content->get()) ||
            dynamic_cast<const LongLineDiffContent*>(content->get()))
            return content;
        // The text kind still holds git's raw output, which is parsed here with the same reading
        // options as a commit's diff.
        if (const auto* text = dynamic_cast<const TextDiffContent*>(content->get()))
            return parsed(gitModule, changedFile, text->diffString(),
                          {contextSize, ignoreWhitespaces, showEntireFile}, QStringLiteral("' diff:\n"));
        return gitFailure(
            ResultError::bug(QStringLiteral("Invalid diff content type for working directory diff with ") +
                             target.sha().hexString()));
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target)) {
        // With loadLargeFiles the sizes are not even read, so a caller can repeat a refused
        // request and get the diff.
        if (!loadLargeFiles)
            if (auto error = tooLargeToDiff(*gitModule, range->src(), range->sha(), *changedFile))
                return gitFailure(std::move(*error));
        return executeInternal(gitModule, range->src().hexString(), range->sha().hexString(), changedFile,
                               contextSize, ignoreWhitespaces, showEntireFile, monitor);
    }
    const QString dst = target.sha().hexString();
    // A root commit is diffed with the empty tree straight away: naming its parent would be a failed git
    // run, logged, on a path every first commit takes.
    const std::optional<std::vector<Sha>> parents = tryReadCommitParents(*gitModule, target.sha());
    if (!loadLargeFiles) {
        // A first commit and one whose parents could not be read both give no parent here, so only
        // the new version is measured. The two cases part again below.
        const std::optional<Sha> parent =
            parents && !parents->empty() ? std::optional<Sha>(parents->front()) : std::nullopt;
        if (auto error = tooLargeToDiff(*gitModule, parent, target.sha(), *changedFile))
            return gitFailure(std::move(*error));
    }
    // An empty list means a first commit, while no list means the read failed. The latter goes on
    // to the attempt by name.
    if (parents && parents->empty())
        return executeInternal(gitModule, Sha::emptyTree().hexString(), dst, changedFile, contextSize,
                               ignoreWhitespaces, showEntireFile, monitor);
    // The parent by name, so that git's view of the history decides; where it sees none although the
    // commit names one (a shallow boundary) or the commit could not be read here, the empty tree after all.
    auto content = executeInternal(gitModule, dst + QStringLiteral("~1"), dst, changedFile, contextSize,
                                   ignoreWhitespaces, showEntireFile, monitor);
    // Only this git failure leads to a second run. Canceled and parse errors are returned as they
    // are.
    if (!content && content.error().is(ResultError::Kind::gitUnknownError) &&
        content.error().stdErr().contains(QLatin1String("fatal: bad revision")))
        return executeInternal(gitModule, Sha::emptyTree().hexString(), dst, changedFile, contextSize,
                               ignoreWhitespaces, showEntireFile, monitor);
    return content;
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::executeBinary(
    const GitModule& gitModule, const std::shared_ptr<const ChangedFile>& changedFile,
    const QString& revision, const std::optional<QString>& baseRevision) {
    // Without a base the old side is the first parent. For revision R and a file renamed from
    // a.bin to b.bin the objects are "R~:a.bin" and "R:b.bin".
    const QString oldRevision = baseRevision ? *baseRevision : revision + QStringLiteral("~");
    const QString oldObject =
        oldRevision + QLatin1Char(':') + changedFile->oldPath().value_or(changedFile->path());
    const QString newObject = revision + QLatin1Char(':') + changedFile->path();
    // show prints a blob as it is stored, so a pointer is seen as a pointer. catFile runs the
    // filters, which may replace it with the real content.
    const auto oldText = show(gitModule, oldObject);
    const auto newText = show(gitModule, newObject);
    // One pointer is enough, which covers a file that was moved into or out of LFS, or added or
    // deleted.
    if ((oldText && isLfsPointer(*oldText)) || (newText && isLfsPointer(*newText))) {
        return std::make_shared<const LfsDiffContent>(
            changedFile, oldText ? parseLfsPointer(*oldText) : std::nullopt,
            newText ? parseLfsPointer(*newText) : std::nullopt, true);
    }
    // A side that cannot be read stays none, as for an added or deleted file, and the other side
    // is still delivered.
    return std::make_shared<const BinaryDiffContent>(changedFile, catFile(gitModule, oldObject),
                                                     catFile(gitModule, newObject));
}
