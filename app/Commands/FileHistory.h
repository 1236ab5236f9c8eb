#pragma once

// The commands that open the blame and history windows of a repository tab. FileHistory opens the history
// of a file, a folder or a range of lines, following the reference whose history holds the commit to
// select (as Blame does). HunkHistory turns the selection of a diff text into such a range: in a commit's
// diff the lines are counted in the commit's own version of the file and the history is read from that
// commit; elsewhere (the local changes) they are the pre-change lines, counted at HEAD. The installer gives
// Blame its window and the local changes, the commit details and the command palette their ways in. Every
// window is kept in the tab's sub-windows until it closes; what a window asks of the tab holds it weakly.
// Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QVariantList>

struct TabCommands;

#include "Commands/FileRevisionCommands.h"
#include "Controllers/BlameHistory/FileHistoryModel.h"
#include "Controls/CommandDescriptor.h"
#include "Models/Diff/VisualPatch.h"

class BlameWindowController;
class DiffTextView;
class FileHistoryWindowController;
class TabContext;
class TabViews;

class FileHistory {
public:
    static FileHistory& shared();

    // Nothing without a main window, repository data or a HEAD commit; a failed walk to the commit's
    // reference goes to the error sheet. The window opened, or none.
    FileHistoryWindowController* show(TabViews& controller, const FileHistoryMode& mode,
                                      const std::optional<Sha>& revisionToSelect) const;
    // The history of a path given in full (a folder's or a file's); nothing for a path outside the working
    // tree.
    FileHistoryWindowController* showPath(TabViews& controller, const QString& absolutePath) const;
    // The same once the tab has its first snapshot (a tab just opened for tarn_cli's "log -- PATH").
    void showPathOnceLoaded(TabViews& controller, const QString& absolutePath) const;
    // Asks for a file of the working tree, then shows its history (the main menu's "File History…").
    void chooseFileAndShow(TabContext& controller) const;

    // The quick-launch entry: "File History…" with the argument "file" of type repositoryFile; built once.
    static const QList<CommandDescriptor>& commandDescriptors();
    // Its action: the first value must be a RepositoryFile, whose history opens; nothing otherwise.
    void execute(const QVariantList& arguments, TabContext* controller) const;
};

namespace HunkHistory {

// The selected characters of a diff text (UTF-16 offsets, both inclusive) and the text's display model.
struct Selection {
    int64_t lower = 0;
    int64_t upper = 0;
    std::shared_ptr<const VisualPatch> patch;
};

// None without a patch or for an empty selection. The upper end is the selection's end, moved back by one
// when it lies on a line feed (a selection that ends with its line's line feed ends on that line).
std::optional<Selection> selection(std::shared_ptr<const VisualPatch> patch, int64_t location,
                                   int64_t length);
std::optional<Selection> selection(const DiffTextView& textView);
// The first and last file line of a selection, on the new side or the pre-change side; none when either
// end lies on no line.
std::optional<std::pair<int64_t, int64_t>> lineRange(const Selection& selection, bool inNewFile);
// The history of the selected lines of path: with lineRevision, the new side counted at that commit; else
// the pre-change side counted at HEAD.
std::optional<FileHistoryMode> mode(const Selection& selection, const QString& path,
                                    const std::optional<Sha>& lineRevision);
// Opens the history of the selected lines; a selection on no line is logged and opens nothing.
void show(TabViews& controller, const DiffTextView& textView, const QString& path,
          const std::optional<Sha>& lineRevision);

} // namespace HunkHistory

// The blame window for a request of the Blame command, kept among the tab's sub-windows.
BlameWindowController* openBlameWindow(TabViews& controller, const Blame::Request& request);

// Installs Blame's window and the history hooks of the local changes; once at start-up.
void installBlameAndHistoryWindows(TabCommands& commands);
