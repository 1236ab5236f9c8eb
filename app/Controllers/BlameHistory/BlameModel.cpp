/*
 * Turns a commit's diff and git's blame into the rows of the blame window, and keeps its
 * back/forward list. loadHistory finds the commit to start from, blamedFile picks the file record
 * for a request, and loadBlame reads the diff with the blame of the first parent and, for a merge,
 * of the merge itself. makeBlameItems then has attributeLines give the diff lines their commits by
 * walking old and new line numbers side by side, and folds runs of equal commits into rows.
 */
#include "Controllers/BlameHistory/BlameModel.h"

#include "Extensions/Bt/RevisionReads.h"
#include "Git/Commands/Log/GetFileLastRevisionGitCommand.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"
#include "Models/RevisionDiffTarget.h"

// Back/forward list

void BlameUndoManager::push(const BlameArgs& args) {
    // Stepping back or forward blames the stored commit again and that result is pushed too. The
    // commit is then already the current item, so the items ahead of it survive.
    if (currentIndex_ >= 0 && items_[static_cast<size_t>(currentIndex_)].sha == args.sha)
        return;
    // Cuts off everything after the current item. With A, B, C and index 0, pushing D leaves A, D
    // and index 1. In an empty list the index is -1, so the new size is 0 and the first item lands
    // at index 0.
    items_.resize(static_cast<size_t>(currentIndex_ + 1));
    items_.push_back(args);
    ++currentIndex_;
}

// Moves the index and returns the item it now points at; no item is removed, so redo can come
// back. At the oldest item nothing moves and the result is empty.
std::optional<BlameArgs> BlameUndoManager::undo() {
    if (!canUndo())
        return std::nullopt;
    --currentIndex_;
    return items_[static_cast<size_t>(currentIndex_)];
}

std::optional<BlameArgs> BlameUndoManager::redo() {
    if (!canRedo())
        return std::nullopt;
    ++currentIndex_;
    return items_[static_cast<size_t>(currentIndex_)];
}

namespace BlameModel {

QString shortId(const Sha& sha) {
    return sha.shortHexString().left(6);
}

QString windowTitle(const QString& path) {
    return path.section(QLatin1Char('/'), -1) + QStringLiteral(" - Blame");
}

namespace {

bool sameCommit(const std::shared_ptr<const Revision>& left, const std::shared_ptr<const Revision>& right) {
    // Two missing commits count as the same, so neighbouring lines without a commit share one row.
    if (!left || !right)
        return !left && !right;
    return left->sha() == right->sha();
}

// Whether the last sub-chunk of the diff carries a pragma line.
bool endsWithPragma(const VisualPatch& patch) {
    bool pragma = false;
    // Each sub-chunk overwrites the flag, so the last one visited decides.
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks)
        for (const VisualSubChunk& subChunk : chunk.visualSubChunks)
            pragma = !subChunk.pragmeLines.empty();
    return pragma;
}

// Entry n holds the commit of line n + 1; the chunks' own line numbers are not needed.
std::vector<std::shared_ptr<const Revision>> lineTable(const std::vector<BlameChunk>& blame) {
    std::vector<std::shared_ptr<const Revision>> table;
    // A chunk of three lines adds its commit three times, so the index fits the line number as
    // long as the chunks come in line order without gaps.
    for (const BlameChunk& chunk : blame)
        for (int64_t k = 0; k < chunk.lineCount(); ++k)
            table.push_back(chunk.revision());
    return table;
}

std::shared_ptr<const Revision> lineOf(const std::vector<std::shared_ptr<const Revision>>& table,
                                       int64_t line) {
    const int64_t index = line - 1;
    if (index < 0 || index >= static_cast<int64_t>(table.size()))
        return nullptr;
    return table[static_cast<size_t>(index)];
}

} // namespace

std::vector<BlameLine> attributeLines(const std::vector<BlameChunk>& parentBlame, const VisualPatch& patch,
                                      const std::shared_ptr<const Revision>& revision,
                                      const std::vector<BlameChunk>& mergeBlame) {
    const std::vector<std::shared_ptr<const Revision>> before = lineTable(parentBlame);
    // With an empty mergeBlame this table is empty too, and merged returns its second argument for
    // every line.
    const std::vector<std::shared_ptr<const Revision>> after = lineTable(mergeBlame);
    // A line of the merge's own version: git's blame of the merge where it covers the line, which passes
    // a line through to whichever parent holds it; else what the first parent alone says.
    const auto merged = [&after](int64_t line, std::shared_ptr<const Revision> otherwise) {
        if (auto found = lineOf(after, line))
            return found;
        return otherwise;
    };

    std::vector<BlameLine> lines;
    for (const VisualChunk& chunk : patch.visualDiff.visualChunks) {
        if (chunk.visualSubChunks.empty() || !chunk.node)
            continue;
        // The line numbers on the two sides of the diff.
        int64_t cursor = chunk.node->fromStart();
        int64_t newCursor = chunk.node->toStart();
        // Sub-chunk ranges index the chunk's visualLines. For an index outside them the loops
        // below skip the line without moving a line number.
        const auto displayLine = [&chunk](int64_t index) -> std::optional<const VisualLine*> {
            if (index < 0 || index >= static_cast<int64_t>(chunk.visualLines.size()))
                return std::nullopt;
            return &chunk.visualLines[static_cast<size_t>(index)];
        };
        for (const VisualSubChunk& subChunk : chunk.visualSubChunks) {
            const auto context = [&](const IndexRange& range) {
                for (int64_t index = range.lowerBound; index < range.upperBound; ++index) {
                    const auto line = displayLine(index);
                    if (!line)
                        continue;
                    lines.push_back(
                        {(*line)->lineNumber, (*line)->type, merged(newCursor, lineOf(before, cursor))});
                    ++cursor;
                    ++newCursor;
                }
            };
            context(subChunk.preContextLines);
            for (int64_t index = subChunk.deletedLines.lowerBound; index < subChunk.deletedLines.upperBound;
                 ++index) {
                if (const auto line = displayLine(index)) {
                    // A deleted line exists on the old side alone, so even in a merge its commit
                    // comes from the first parent's blame.
                    lines.push_back({(*line)->lineNumber, (*line)->type, lineOf(before, cursor)});
                    ++cursor;
                }
            }
            for (int64_t index = subChunk.addedLines.lowerBound; index < subChunk.addedLines.upperBound;
                 ++index) {
                if (const auto line = displayLine(index)) {
                    // The line belongs to revision unless the merge's blame names another commit,
                    // as for a line brought in from a second parent.
                    lines.push_back({(*line)->lineNumber, (*line)->type, merged(newCursor, revision)});
                    ++newCursor;
                }
            }
            context(subChunk.postContextLines);
        }
    }
    return lines;
}

std::vector<BlameItem> makeBlameItems(const std::vector<BlameChunk>& parentBlame, const VisualPatch& patch,
                                      const std::shared_ptr<const Revision>& revision,
                                      const std::vector<BlameChunk>& mergeBlame) {
    const std::vector<BlameLine> lines = attributeLines(parentBlame, patch, revision, mergeBlame);
    std::vector<BlameItem> items;
    if (lines.empty())
        return items;
    size_t groupStart = 0;
    // Runs one step past the last line to close the final run. Commits A, A, B give a row of 2
    // lines for A at i = 2 and one of 1 line for B at i = 3, where the size test keeps lines[3]
    // from being read.
    for (size_t i = 1; i <= lines.size(); ++i) {
        if (i < lines.size() && sameCommit(lines[i].revision, lines[groupStart].revision))
            continue;
        items.push_back({static_cast<int64_t>(i - groupStart), lines[groupStart].revision,
                         lines[groupStart].displayLine});
        groupStart = i;
    }
    // At least one row exists here because lines was not empty. The B row of 1 line above becomes
    // 2, or 3 with the note.
    items.back().lineCount += endsWithPragma(patch) ? 2 : 1;
    return items;
}

GitResult<HistoryLoad> loadHistory(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                   const QString& path, const std::optional<Sha>& sha,
                                   const std::optional<Sha>& start, const CommitStore& commitStore) {
    GitResult<Sha> last = GetFileLastRevisionGitCommand::execute(gitModule, path, sha);
    if (!last)
        return gitFailure(last.error());
    GitResult<GetFileHistoryGitCommand::History> history =
        GetFileHistoryGitCommand::execute(gitModule, submodules, path, start, commitStore);
    if (!history)
        return gitFailure(history.error());
    return HistoryLoad{std::move(*history), *last};
}

size_t revisionIndex(const GetFileHistoryGitCommand::History& history, const Sha& sha) {
    for (size_t i = 0; i < history.size(); ++i)
        if (history[i]->revision()->sha() == sha)
            return i;
    // Also the answer for an empty history, where no entry 0 exists, so a caller must test for
    // that first.
    return 0;
}

std::shared_ptr<const ChangedFile> blamedFile(const GetFileHistoryGitCommand::History& history,
                                              const BlameArgs& args) {
    for (const auto& entry : history) {
        if (entry->revision()->sha() != args.sha)
            continue;
        for (const auto& file : entry->changedFiles())
            if (file->path() == args.filepath)
                return file;
    }
    // This record has no old path, so loadBlame reads the parent's blame under args.filepath as
    // well.
    return std::make_shared<const ChangedFile>(std::nullopt, args.filepath, ChangedFile::Status::modified,
                                               ChangedFile::Status::none, false);
}

GitResult<BlameLoad> loadBlame(const std::shared_ptr<const GitModule>& gitModule,
                               const std::shared_ptr<const ChangedFile>& file, const Sha& sha,
                               const CommitStore& commitStore, JobMonitor& monitor) {
    const RevisionDiffTarget::Revision target(sha);
    GitResult<std::shared_ptr<const DiffContent>> content =
        GetRevisionFileChangesGitCommand::execute(gitModule, target, file, 1, false, true, monitor, true);
    if (!content)
        return gitFailure(content.error());
    BlameLoad load;
    load.content = *content;
    const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
    // A parsed result without a diff still counts as text. Any other result ends the load with
    // success and textDiff false, which the caller has to test before using the blame.
    load.textDiff = parsed && (!parsed->diff() || parsed->diff()->type() == Diff::FileType::text);
    if (!load.textDiff)
        return load;
    // Checked between the git commands, so that a canceled request does not start the next one.
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    // The parent's version of the file: under its old name when this commit renamed it.
    const GetBlameGitCommand blame(QStringLiteral("<>"));
    GitResult<std::vector<BlameChunk>> chunks =
        blame.execute(*gitModule, file->oldPath().value_or(file->path()),
                      sha.hexString() + QStringLiteral("~"), commitStore);
    if (!chunks)
        return gitFailure(chunks.error());
    load.parentBlame = std::move(*chunks);
    // A merge's version holds lines of every parent, not only of the first: git's blame of the merge
    // itself tells which parent each line came from, and which lines the merge wrote.
    const std::optional<std::vector<Sha>> parents = tryReadCommitParents(*gitModule, sha);
    // Unreadable parents are treated like a single parent: the load succeeds with an empty
    // mergeBlame, and the lines rest on the first parent's blame.
    if (!parents || parents->size() < 2)
        return load;
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    GitResult<std::vector<BlameChunk>> merged =
        blame.execute(*gitModule, file->path(), sha.hexString(), commitStore);
    if (!merged)
        return gitFailure(merged.error());
    load.mergeBlame = std::move(*merged);
    return load;
}

} // namespace BlameModel
