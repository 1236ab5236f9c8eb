#include "Controllers/Sheets/Merge/SideBySideMerge.h"

#include "Git/Commands/Merge/ResolveConflictGitCommand.h"
#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"
#include "Git/Merge/MergeConflictParser.h"
#include "Platform/Log.h"

namespace SideBySideMerge {

GitResult<std::optional<LoadedMergeConflict>> load(const GitModule& gitModule, const ChangedFile& file) {
    const GitResult<MergeConflictText> text = GetMergeConflictDiffGitCommand::execute(gitModule, file.path());
    if (!text)
        return gitFailure(text.error());
    // A file that is no longer conflicted has no combined diff; an empty model would write nothing
    // over it.
    if (text->diff.trimmed().isEmpty()) {
        TARN_LOG_ERROR("no conflict left in '{}'", file.path().toStdString());
        return std::optional<LoadedMergeConflict>();
    }
    LoadedMergeConflict loaded;
    // Git shows no lines for content it takes for binary; only a whole side can be taken then.
    if (!text->diff.contains(QLatin1String("\n@@@")) && !text->diff.startsWith(QLatin1String("@@@")) &&
        text->diff.contains(QLatin1String("Binary files"))) {
        loaded.mode = MergeMode::binary;
        return std::optional<LoadedMergeConflict>(std::move(loaded));
    }
    loaded.model = MergeConflictParser().parse(file.path(), text->diff, text->noNewLineAtEndOfFile);
    if (!loaded.model) {
        TARN_LOG_ERROR("cannot parse merge conflict for '{}'", file.path().toStdString());
        return std::optional<LoadedMergeConflict>();
    }
    loaded.encoding = text->encoding;
    return std::optional<LoadedMergeConflict>(std::move(loaded));
}

bool canSubmit(std::optional<MergeMode> mode, const MergeConflict* model, bool localChosen,
               bool remoteChosen) {
    if (!mode)
        return false;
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
                               UnmergedFileVersionType version) {
    return ResolveConflictGitCommand::execute(gitModule, file, version);
}

} // namespace SideBySideMerge
