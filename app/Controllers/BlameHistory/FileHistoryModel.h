#pragma once

// What the file history window shows, without widgets: what the history is of (a file with its renames, a
// folder, or a range of lines of a file counted at a given commit), the rows of its list (a commit with its
// file; in folder mode a commit with its files as children), the row chosen first, the diff target of the
// selected rows, and the context menu of the list as a plain model. The history itself is read by
// loadFileHistory on a job thread; everything else is main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controllers/CustomCommands/CustomCommandMenuModel.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Log/GetFileHistoryGitCommand.h"
#include "Models/ChangedFile.h"
#include "Models/CustomCommand.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RevisionDiffTarget.h"
#include "Models/RevisionWithFiles.h"
#include "Models/Sha.h"
#include "Models/Submodule.h"

struct FileHistoryMode {
    enum class Kind : uint8_t { file, directory, hunk };
    Kind kind = Kind::file;
    // Relative to the working tree.
    QString path;
    // hunk: the lines, from 1, as they are numbered in the version of lineRevision (HEAD when none).
    int64_t firstLine = 0;
    int64_t lastLine = 0;
    std::optional<Sha> lineRevision;

    static FileHistoryMode file(QString path) { return {Kind::file, std::move(path), 0, 0, std::nullopt}; }
    static FileHistoryMode directory(QString path) {
        return {Kind::directory, std::move(path), 0, 0, std::nullopt};
    }
    static FileHistoryMode hunk(QString path, int64_t firstLine, int64_t lastLine,
                                std::optional<Sha> lineRevision) {
        return {Kind::hunk, std::move(path), firstLine, lastLine, lineRevision};
    }
};

// One row of the list. revision: a commit row of file or line-range mode; folder: a commit row of folder
// mode, expandable, with one file row per changed file; file: a child of a folder row.
struct RevisionItem {
    enum class Kind : uint8_t { revision, folder, file };
    Kind kind = Kind::revision;
    // Shared by every row of the same commit.
    std::shared_ptr<const RevisionWithFiles> revision;
    // None for a folder row and for a commit that lists no file.
    std::shared_ptr<const ChangedFile> changedFile;
    std::vector<std::shared_ptr<RevisionItem>> subItems;

    const Sha& sha() const { return revision->revision()->sha(); }
};

namespace FileHistoryModel {

// The last path component followed by " - History".
QString windowTitle(const QString& path);
// The list's short commit id: the first 7 hexadecimal digits, lower case, leading zeros kept.
QString shortSha(const Sha& sha);

struct Load {
    std::vector<std::shared_ptr<RevisionItem>> revisions;
    // Line-range mode: the patch text of each row, by row index.
    QStringList patches;
    GetFileHistoryGitCommand::History history;
};
// The history newest first from start (HEAD when none); a line range is read from its own commit when it
// has one, so that the numbers mean the lines the user selected. Meant for a job thread.
GitResult<Load> loadFileHistory(const GitModule& gitModule, const std::vector<Submodule>& submodules,
                                const FileHistoryMode& mode, const std::optional<Sha>& start,
                                const CommitStore& commitStore);

// The row selected first: the first commit with sha (the first row when none has it or no sha is given);
// in folder mode that commit's first file row. None for an empty list or a folder row without files.
std::shared_ptr<RevisionItem> itemToSelect(const std::vector<std::shared_ptr<RevisionItem>>& revisions,
                                           const std::optional<Sha>& sha);

// The file a commit row opens in a separate window with: a file or line-range row's own file; for a
// folder's commit row, the one selected file when the commit lists that very change, else none.
std::optional<QString> separateWindowFile(const RevisionItem& row,
                                          const std::vector<std::shared_ptr<RevisionItem>>& selected);
// One selected row: the commit against its parent; two: from the older (second) to the newer (first).
// None for no row or more than two.
std::shared_ptr<const RevisionDiffTarget>
diffTarget(const std::vector<std::shared_ptr<RevisionItem>>& selected);

// The stored patch of a line-range row, parsed with the parser's own prefixes put in its headers
// (GetFileHistoryGitCommand::withParserPrefixes); a failed parse is a failed content.
GitResult<std::shared_ptr<const DiffContent>> hunkContent(const QString& patch,
                                                          std::shared_ptr<const ChangedFile> changedFile,
                                                          std::shared_ptr<const GitModule> gitModule);

// The notice for three or more selected commits.
QString manySelectedTitle();
QString manySelectedSubtitle(size_t count);

// The context menu of the list.
struct MenuItem {
    enum class Action : uint8_t {
        none,
        externalDiffOfTwo,
        openInSeparateWindow,
        revealInMainWindow,
        open,
        // argument: the application's id.
        openWith,
        externalDiff,
        showInFileManager,
        resetToCommit,
        saveAs,
        // The item's command, run on the row's file or commit.
        fileCustomCommand,
        revisionCustomCommand,
        copySha,
        copyInfo,
    };
    QString title;
    Action action = Action::none;
    bool enabled = true;
    bool separator = false;
    // Shown in place of the item before it while Alt is held.
    bool alternate = false;
    QString argument;
    std::vector<MenuItem> submenu;
    // The custom command that a custom-command item runs: the one chosen, not any of its name.
    std::optional<CustomCommand> command;

    static MenuItem separatorItem() {
        MenuItem item;
        item.separator = true;
        return item;
    }
};

struct MenuInput {
    FileHistoryMode::Kind mode = FileHistoryMode::Kind::file;
    // The clicked row when it lies outside the selection, else the selected rows in row order.
    std::vector<std::shared_ptr<RevisionItem>> clickedOrSelected;
    // The selected rows; the menu stays empty without one.
    std::vector<std::shared_ptr<RevisionItem>> selected;
    bool hasRepositoryData = false;
    // Applications that open the working-tree file: id and name.
    std::vector<std::pair<QString, QString>> editors;
    // The custom commands for the row's file and for its commit, as the shared custom-command menu lays
    // them out.
    std::vector<CustomCommandMenu::Item> fileCustomCommands;
    std::vector<CustomCommandMenu::Item> revisionCustomCommands;
};
std::vector<MenuItem> buildMenu(const MenuInput& input);
// The item whose titles lead there; null when there is none.
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, const QStringList& titles);

} // namespace FileHistoryModel
