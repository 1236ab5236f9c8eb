/*
 * Moves a conflicted file from git into a form the merge sheet can edit, and moves the result
 * back. Loading first reads the working-directory content to learn its kind, and only a text
 * conflict goes on to the conflict diff and the parser. The resolving functions each end in one
 * git command, whose result they return as it is. Nothing here keeps state between calls, so the
 * caller carries the loaded encoding or content from load to the matching resolve call.
 */
#include "Controllers/Sheets/Merge/SideBySideMerge.h"

#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/Merge/MergeConflictParser.h"
#include "Platform/Log.h"

namespace SideBySideMerge {

GitResult<std::optional<LoadedMergeConflict>> load(const std::shared_ptr<const GitModule>& gitModule,
                                                   const ChangedFile& file) {
    // The whole file, whitespace included, as every other view of the conflict reads it.
    const auto read = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
        gitModule, std::make_shared<const ChangedFile>(file), nullptr, 10000, false, true, false, false);
    if (!read) {
        TARN_LOG_ERROR("{}", read.error().description().toStdString());
        return gitFailure(read.error());
    }
    auto unmerged = std::dynamic_pointer_cast<const UnmergedDiffContent>(*read);
    // A file that is no longer conflicted has nothing to merge; an empty model would write nothing over it.
    if (!unmerged) {
        TARN_LOG_ERROR("no conflict left in '{}'", file.path().toStdString());
        // Success holding an empty optional is a separate outcome from a git failure, and
        // finishLoading cancels the sheet for it where a failure ends the sheet with the error.
        return std::optional<LoadedMergeConflict>();
    }
    LoadedMergeConflict loaded;
    // The content is kept only on this branch. Text is read again below by a command that also
    // reports the encoding and the line ends.
    if (unmerged->fileType() != UnmergedDiffContent::ContentType::text) {
        loaded.mode = MergeMode::binary;
        loaded.content = std::move(unmerged);
        return std::optional<LoadedMergeConflict>(std::move(loaded));
    }
    const GitResult<MergeConflictText> text =
        GetMergeConflictDiffGitCommand::execute(*gitModule, file.path());
    if (!text)
        return gitFailure(text.error());
    if (text->diff.trimmed().isEmpty()) {
        TARN_LOG_ERROR("no conflict left in '{}'", file.path().toStdString());
        return std::optional<LoadedMergeConflict>();
    }
    loaded.model = MergeConflictParser().parse(file.path(), text->diff, text->noNewLineAtEndOfFile);
    if (!loaded.model) {
        TARN_LOG_ERROR("cannot parse merge conflict for '{}'", file.path().toStdString());
        return std::optional<LoadedMergeConflict>();
    }
    // The parser is not given these two flags, so they are copied onto the model once it is known
    // not to be null.
    loaded.model->localEndsWithoutLineFeed = text->localEndsWithoutLineFeed;
    loaded.model->remoteEndsWithoutLineFeed = text->remoteEndsWithoutLineFeed;
    loaded.encoding = text->encoding;
    return std::optional<LoadedMergeConflict>(std::move(loaded));
}

bool canSubmit(std::optional<MergeMode> mode, const MergeConflict* model, bool localChosen,
               bool remoteChosen) {
    if (!mode)
        return false;
    // The inequality works as an exclusive or: no box checked (false, false) and both checked
    // (true, true) are refused alike.
    if (*mode == MergeMode::binary)
        return localChosen != remoteChosen;
    return model && model->unresolvedConflictCount() == 0;
}

GitResult<> resolveText(const GitModule& gitModule, const ChangedFile& file, const QString& mergedText,
                        MergeConflictText::Encoding encoding) {
    return ResolveMergeConflictGitCommand::executeData(gitModule, file,
                                                       MergeConflictText::encode(mergedText, encoding));
}

GitResult<> resolveWithVersion(const GitModule& gitModule, const ChangedFile& file,
                               UnmergedFileVersionType version,
                               const std::shared_ptr<const UnmergedDiffContent>& content) {
    const bool local = version == UnmergedFileVersionType::local;
    // A submodule passed without content skips this block and is resolved by version, like an
    // ordinary file.
    if (file.isSubmodule() && content) {
        const auto commits = parseSubmoduleMergeShas(*content);
        if (!commits)
            return gitFailure(ResultError::generic(
                local ? QStringLiteral(
                            "Failed to resolve submodule conflict. Local submodule commit is not defined")
                      : QStringLiteral(
                            "Failed to resolve submodule conflict. Remote submodule commit is not defined")));
        // The first commit of the pair belongs to the local side, the second to the remote side.
        return ResolveConflictGitCommand::execute(gitModule, file, local ? commits->first : commits->second);
    }
    return ResolveConflictGitCommand::execute(gitModule, file, version);
}

} // namespace SideBySideMerge
