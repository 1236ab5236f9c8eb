#pragma once

// What the blame window shows, without widgets: the request (a commit and a path), one row per run of
// lines from the same commit, the back/forward list of blamed commits, and the two loads the window runs
// on its own job queue (the file's history with the commit to start from; the diff of one commit with the
// blame of its first parent). A commit's own added lines are its own; every other line (unchanged or
// deleted) takes the commit that the parent's blame names for it. A merge's lines are those git's blame of
// the merge names, so that a line taken from another parent is that parent's, as in git. The loads run on a
// job thread and touch only what they are given; the rest is main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Blob/GetBlameGitCommand.h"
#include "Git/Commands/Log/GetFileHistoryGitCommand.h"
#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/Diff/VisualLine.h"
#include "Models/Diff/VisualPatch.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

// One blame request: the commit whose change of the file is shown, and the file's path in it.
struct BlameArgs {
    Sha sha;
    QString filepath;
};

// One row of the blame table: lineCount consecutive display lines of the diff, from firstDisplayLine
// (0-based over the diff text), whose lines come from revision. revision is null for lines the parent's
// blame did not cover.
struct BlameItem {
    int64_t lineCount = 1;
    std::shared_ptr<const Revision> revision;
    int64_t firstDisplayLine = 0;
};

// The commit one display line of the diff is attributed to.
struct BlameLine {
    int64_t displayLine = 0;
    VisualLine::LineType type = VisualLine::LineType::context;
    // Null beyond the end of the parent's blame.
    std::shared_ptr<const Revision> revision;
};

// The back/forward list of blamed commits, oldest first.
class BlameUndoManager {
public:
    const std::vector<BlameArgs>& items() const { return items_; }
    int64_t currentIndex() const { return currentIndex_; }

    // Records a blamed request: nothing when the current item has the same commit (the path is not
    // compared); otherwise the items after the current one go and the request becomes the current one.
    void push(const BlameArgs& args);
    bool canUndo() const { return currentIndex_ >= 1; }
    bool canRedo() const { return currentIndex_ < static_cast<int64_t>(items_.size()) - 1; }
    std::optional<BlameArgs> undo();
    std::optional<BlameArgs> redo();

private:
    std::vector<BlameArgs> items_;
    int64_t currentIndex_ = -1;
};

namespace BlameModel {

// The blame window's short commit id: the first 6 hexadecimal digits, lower case.
QString shortId(const Sha& sha);
// The last path component followed by " - Blame".
QString windowTitle(const QString& path);

// Every diff line (context, deleted and added; no pragma lines) with its commit: added lines are revision's,
// the others take the parent's blame of their pre-change line. The parent's table is read by index and
// bounds-checked: a line past its end gets no commit. For a merge, mergeBlame is git's blame of the merge
// itself: every line of the merge's version (context and added) takes it where it covers the line.
std::vector<BlameLine> attributeLines(const std::vector<BlameChunk>& parentBlame, const VisualPatch& patch,
                                      const std::shared_ptr<const Revision>& revision,
                                      const std::vector<BlameChunk>& mergeBlame = {});
// The rows: runs of lines of the same commit; the last row covers one more line (two when the diff ends
// with a missing-newline note), the empty line below the text. Empty when the diff has no lines.
std::vector<BlameItem> makeBlameItems(const std::vector<BlameChunk>& parentBlame, const VisualPatch& patch,
                                      const std::shared_ptr<const Revision>& revision,
                                      const std::vector<BlameChunk>& mergeBlame = {});

// Where the window starts: the file's history, newest first, and the newest commit that changed it.
struct HistoryLoad {
    GetFileHistoryGitCommand::History history;
    Sha lastChange;
};
// The last change counted from sha (HEAD when none), then the history from start (HEAD when none). The
// first failure ends the load (notFound when no commit touched the file).
GitResult<HistoryLoad> loadHistory(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                   const QString& path, const std::optional<Sha>& sha,
                                   const std::optional<Sha>& start, const CommitStore& commitStore);

// The index of the history entry to blame: the first with commit sha, else 0.
size_t revisionIndex(const GetFileHistoryGitCommand::History& history, const Sha& sha);
// The file of args.sha's change as the history lists it (with the path it had before a rename), else a
// plain modified file at args.filepath.
std::shared_ptr<const ChangedFile> blamedFile(const GetFileHistoryGitCommand::History& history,
                                              const BlameArgs& args);

// One commit's change of the file with the whole file as context, and the blame of its first parent at the
// file's path there (its old path for a rename); for a merge also the blame of the merge itself. content is
// the diff reader's result; when it is not a parsed text diff, textDiff is false and no blame is read.
struct BlameLoad {
    std::shared_ptr<const DiffContent> content;
    bool textDiff = false;
    std::vector<BlameChunk> parentBlame;
    // Empty unless the commit has two or more parents.
    std::vector<BlameChunk> mergeBlame;
};
GitResult<BlameLoad> loadBlame(const std::shared_ptr<const GitModule>& gitModule,
                               const std::shared_ptr<const ChangedFile>& file, const Sha& sha,
                               const CommitStore& commitStore, JobMonitor& monitor);

} // namespace BlameModel
