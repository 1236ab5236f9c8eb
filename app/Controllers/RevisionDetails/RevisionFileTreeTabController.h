#pragma once

// The "File Tree" tab of the commit details pane: the whole tree of files of the shown commit as an
// outline (folders first, then files, then submodules, each group by name without regard to case),
// each folder read from the repository only when it is first opened, beside the selected file's content
// at that commit (a submodule shows its commit id). A new commit keeps the open folders, the selection and
// the scroll positions where the same names exist, or selects the path asked for. A double click opens the
// path in the working tree with the desktop's default application; Ctrl+C copies the path from the
// repository root, Ctrl+Alt+C the path in the working tree. The context menu opens the commit's version
// (saved to the private temporary folder first), reveals the working-tree path and hands blame, history,
// save, LFS locks and custom commands (a submodule's, or a file's on files and folders) to fileAction.
// Dragging a file out offers the commit's version, written into a private folder when the drop target asks; a
// drag that cannot be written offers nothing and is reported. Desktop integration comes through the hooks of
// RevisionFileTreeDesktop. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Git/Commands/Revision/GetRevisionFileTreeGitCommand.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/GitResult.h"
#include "UI/Diff/FileContentView.h"

class QKeyEvent;
class QMimeData;
class RevisionFileTreeModel;

// An application that can open a file.
struct DesktopApplicationChoice {
    // What openWith is given back.
    QString id;
    QString name;
    QIcon icon;
};

// The desktop's applications for the tab; an entry that is not set offers nothing.
struct RevisionFileTreeDesktop {
    // The name of the desktop's default application for a path; none when there is none.
    std::function<std::optional<QString>(const QString& path)> defaultApplication;
    // Opens a file with the desktop's default application for it.
    std::function<void(const QString& path)> openWithDefaultApplication;
    // The applications that can open every one of paths.
    std::function<std::vector<DesktopApplicationChoice>(const QStringList& paths)> applicationsForPaths;
    // Opens paths with the application of that id.
    std::function<void(const QStringList& paths, const QString& applicationId)> openWith;
    // Shows paths in the file manager.
    std::function<void(const QStringList& paths)> reveal;
};

class RevisionFileTreeTabController : public RevisionDetailsTabItemController {
public:
    using Action = RevisionChangesMenuItem::Action;
    // A menu item's action (or custom command) that another part of the application carries out on
    // entry at the commit sha.
    using FileAction =
        std::function<void(const RevisionChangesMenuItem& item, const FileTreeItem& entry, const Sha& sha)>;

    explicit RevisionFileTreeTabController(const RevisionDetailsHost& host);
    ~RevisionFileTreeTabController() override;

    QWidget* view() override;
    void show(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const FullRevisionDetails> details,
              std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect) override;

    // The items of the tree sha in the folder parentFolder ("" for the top), empty on any failure (logged).
    std::vector<FileTreeItem> loadTreeItems(const Sha& sha, const QString& parentFolder) const;

    InputEventHandlerOutlineView* outlineView() const { return outlineView_; }
    FileContentView* fileContentView() const { return fileContentView_; }
    RevisionFileTreeModel* model() const { return model_.get(); }
    const std::optional<Sha>& sha() const { return sha_; }

    // The item of a visible row, or none.
    const FileTreeItem* itemAtRow(int row) const;
    // The selected item, or none.
    const FileTreeItem* selectedItem() const;
    // Opens the folders along path (components split at "/") and selects its last existing item when the
    // whole path exists.
    void selectPath(const QString& path);
    // The path of item in the working tree.
    QString workingTreePath(const FileTreeItem& item) const;
    // The submodule that item is, for the menu and its custom commands: a submodule entry of the commit
    // or a path that the working tree lists among its submodules (then with that entry's activity); none
    // for files and folders.
    static std::optional<CustomCommandEnvironment::SubmoduleParameter>
    submoduleAt(const FileTreeItem& item, const RepositoryData& data);

    // The context menu for a click on row (-1: none); empty without a row, module, commit or snapshot.
    std::vector<RevisionChangesMenuItem> contextMenuItems(int row) const;
    void runMenuAction(const RevisionChangesMenuItem& chosen, int row);
    void doubleClicked(int row);
    // Ctrl+C and Ctrl+Alt+C; true when taken.
    bool keyDown(const QKeyEvent& event);

    // The commit's version of item written into folder under the item's own name: the written path, or
    // git's failure, or "Cannot copy <path> to <folder>. Error: '<why>'" when it cannot be written. A
    // missing module or commit is a failure too, never an empty success.
    static GitResult<QString> writeFileVersion(const GitModule* gitModule, const std::optional<Sha>& sha,
                                               const FileTreeItem& item, const QString& folder);
    // The drag data of a visible row: a file's version, made when a drop target asks; none for folders,
    // submodules and rows of no item.
    QMimeData* dragData(int row) const;

    FileAction fileAction;
    // "History for Selected Lines" of the shown file: its path and first and last line (from 1).
    std::function<void(const QString& path, int firstLine, int lastLine)> showHistoryForLines;
    RevisionFileTreeDesktop desktop;
    // A dragged file could not be written: the message (also logged).
    std::function<void(const QString& message)> onDragFailure;

private:
    void setupView();
    void showSelectedFile();
    std::optional<QString> savedVersion(const FileTreeItem& item) const;

    const RevisionDetailsHost& host_;
    QPointer<QWidget> view_;
    QPointer<InputEventHandlerOutlineView> outlineView_;
    QPointer<FileContentView> fileContentView_;
    std::unique_ptr<RevisionFileTreeModel> model_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<Sha> sha_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
