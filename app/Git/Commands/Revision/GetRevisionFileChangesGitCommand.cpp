#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"

#include "Extensions/Bt/RevisionReads.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/PatchParser.h"
#include "Models/RevisionErrors.h"
#include "Models/Sha.h"
#include "Platform/Log.h"

namespace {

const QString kEmptyTree = QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");

bool isCanceled(const JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

GitResult<std::shared_ptr<const DiffContent>> parsed(const std::shared_ptr<const GitModule>& gitModule,
                                                     const std::shared_ptr<const ChangedFile>& changedFile,
                                                     const QString& text, bool entireFile,
                                                     const QString& errorSeparator) {
    const auto patch = PatchParser{}.parse(text, PatchParser::srcPrefix, PatchParser::dstPrefix);
    if (!patch)
        return gitFailure(ResultError::parseError(QStringLiteral("Can not parse '") + changedFile->path() +
                                                  errorSeparator + patch.error().description()));
    std::shared_ptr<const Diff> diff = (*patch)->diffs().empty() ? nullptr : (*patch)->diffs().front();
    return std::make_shared<const ParsedDiffContent>(changedFile, gitModule, std::move(diff), entireFile);
}

std::optional<QString> show(const GitModule& gitModule, const QString& object) {
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("show"), object});
    const GitResponse response = request.execute(false);
    if (!response)
        return std::nullopt;
    return response->stdOut;
}

std::optional<QByteArray> catFile(const GitModule& gitModule, const QString& object) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("--filters"), object});
    const GitDataResponse response = request.executeData();
    if (!response)
        return std::nullopt;
    return response->stdoutData;
}

} // namespace

QStringList GetRevisionFileChangesGitCommand::diffArguments(const QString& src, const QString& dst,
                                                            const ChangedFile& changedFile, int contextSize,
                                                            bool ignoreWhitespaces, bool showEntireFile) {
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
    if (changedFile.oldPath())
        arguments << QStringLiteral("--find-renames");
    if (showEntireFile)
        arguments << QStringLiteral("--inter-hunk-context=100000") << QStringLiteral("--unified=100000");
    else
        arguments << QStringLiteral("--unified=%1").arg(contextSize);
    if (ignoreWhitespaces)
        arguments << QStringLiteral("--ignore-all-space");
    arguments << QStringLiteral("--") << changedFile.path();
    if (changedFile.oldPath())
        arguments << *changedFile.oldPath();
    return arguments;
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::executeInternal(
    const std::shared_ptr<const GitModule>& gitModule, const QString& src, const QString& dst,
    const std::shared_ptr<const ChangedFile>& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, JobMonitor& monitor) {
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    const GitRequest request = gitRequest(
        *gitModule, diffArguments(src, dst, *changedFile, contextSize, ignoreWhitespaces, showEntireFile));
    const GitResponse response = request.execute(false, &monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (!response) {
        TARN_LOG_ERROR("Can't get changes for '{}' between '{}' and '{}'", changedFile->path(), dst, src);
        return response.error().toResult<std::shared_ptr<const DiffContent>>();
    }
    return parsed(gitModule, changedFile, response->stdOut, showEntireFile, QStringLiteral("' diff:"));
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::execute(
    const std::shared_ptr<const GitModule>& gitModule, const RevisionDiffTarget& target,
    const std::shared_ptr<const ChangedFile>& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, JobMonitor& monitor) {
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        const WorkingDirectoryRevisionDiffTarget::Revision revisionTarget(target.sha().hexString());
        auto content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
            gitModule, changedFile, &revisionTarget, contextSize, ignoreWhitespaces, showEntireFile, false,
            false);
        if (!content && isBadRevision(content.error())) {
            const WorkingDirectoryRevisionDiffTarget::Revision emptyTree(kEmptyTree);
            content = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
                gitModule, changedFile, &emptyTree, contextSize, ignoreWhitespaces, showEntireFile, false,
                false);
        }
        if (!content)
            return content;
        if (dynamic_cast<const ParsedDiffContent*>(content->get()))
            return content;
        if (const auto* text = dynamic_cast<const TextDiffContent*>(content->get()))
            return parsed(gitModule, changedFile, text->diffString(), showEntireFile,
                          QStringLiteral("' diff:\n"));
        return gitFailure(
            ResultError::bug(QStringLiteral("Invalid diff content type for working directory diff with ") +
                             target.sha().hexString()));
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        return executeInternal(gitModule, range->src().hexString(), range->sha().hexString(), changedFile,
                               contextSize, ignoreWhitespaces, showEntireFile, monitor);
    const QString dst = target.sha().hexString();
    // A root commit is diffed with the empty tree straight away: naming its parent would be a failed git
    // run, logged, on a path every first commit takes.
    const std::optional<std::vector<Sha>> parents = tryReadCommitParents(*gitModule, target.sha());
    if (parents && parents->empty())
        return executeInternal(gitModule, Sha::emptyTree().hexString(), dst, changedFile, contextSize,
                               ignoreWhitespaces, showEntireFile, monitor);
    // The parent by name, so that git's view of the history decides; where it sees none although the
    // commit names one (a shallow boundary) or the commit could not be read here, the empty tree after all.
    auto content = executeInternal(gitModule, dst + QStringLiteral("~1"), dst, changedFile, contextSize,
                                   ignoreWhitespaces, showEntireFile, monitor);
    if (!content && content.error().is(ResultError::Kind::gitUnknownError) &&
        content.error().stdErr().contains(QLatin1String("fatal: bad revision")))
        return executeInternal(gitModule, Sha::emptyTree().hexString(), dst, changedFile, contextSize,
                               ignoreWhitespaces, showEntireFile, monitor);
    return content;
}

GitResult<std::shared_ptr<const DiffContent>> GetRevisionFileChangesGitCommand::executeBinary(
    const GitModule& gitModule, const std::shared_ptr<const ChangedFile>& changedFile,
    const QString& revision, const std::optional<QString>& baseRevision) {
    const QString oldRevision = baseRevision ? *baseRevision : revision + QStringLiteral("~");
    const QString oldObject =
        oldRevision + QLatin1Char(':') + changedFile->oldPath().value_or(changedFile->path());
    const QString newObject = revision + QLatin1Char(':') + changedFile->path();
    const auto oldText = show(gitModule, oldObject);
    const auto newText = show(gitModule, newObject);
    if ((oldText && isLfsPointer(*oldText)) || (newText && isLfsPointer(*newText))) {
        return std::make_shared<const LfsDiffContent>(
            changedFile, oldText ? parseLfsPointer(*oldText) : std::nullopt,
            newText ? parseLfsPointer(*newText) : std::nullopt, true);
    }
    return std::make_shared<const BinaryDiffContent>(changedFile, catFile(gitModule, oldObject),
                                                     catFile(gitModule, newObject));
}
