#pragma once

// The workspaces sheet: the named workspaces in one list where the user adds, renames and deletes them;
// every change goes to a working copy (WorkspaceListEdit) and reaches the window manager only when the
// sheet is submitted, and only when something was changed. Tabs are never touched here. The list is kept
// in natural order of the names; a name of only white space is ignored, and deleting stops when two
// workspaces remain. Cancel does nothing: the sheet closes through submit. Main thread.

#include <functional>
#include <optional>
#include <vector>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "UI/WindowManager/Workspace.h"

// The working copy of the sheet, without widgets.
class WorkspaceListEdit {
public:
    explicit WorkspaceListEdit(std::vector<Workspace> original);

    const std::vector<Workspace>& workspaces() const { return workspaces_; }
    const std::vector<Workspace>& originalWorkspaces() const { return original_; }
    bool isDirty() const { return isDirty_; }
    // Deleting needs more than two workspaces.
    bool canDelete() const { return workspaces_.size() > 2; }

    // Appends "New Workspace" with a new id; returns its row after sorting.
    size_t appendNewWorkspace();
    // Renames the workspace at row to name without surrounding white space; none (nothing changed) for a
    // blank name or a row out of range, else the workspace's row after sorting.
    std::optional<size_t> renameWorkspace(size_t row, const QString& name);
    // Removes the workspace at row when deleting is allowed; the row to select afterwards.
    std::optional<size_t> deleteWorkspace(size_t row);

    // "Do you want to delete the workspace 'name'?", with the part of the name after its last "/".
    static QString deleteQuestion(const Workspace& workspace);
    // Stable, natural order of the names (an absent name counting as empty).
    static void sortByName(std::vector<Workspace>& workspaces);

private:
    std::vector<Workspace> original_;
    std::vector<Workspace> workspaces_;
    bool isDirty_ = false;
};

class ConfigureWorkspacesController : public TarnSheetController {
public:
    // apply receives the edited list and the starting one when the sheet is submitted after a change.
    ConfigureWorkspacesController(
        std::vector<Workspace> namedWorkspaces, std::optional<Workspace> workspaceToRename,
        std::function<void(const std::vector<Workspace>& edited, const std::vector<Workspace>& previous)>
            apply);

    QPointer<QListWidget> tableView;
    QPointer<QPushButton> deleteButton;
    QPointer<QPushButton> addButton;
    const WorkspaceListEdit& edit() const { return edit_; }

    void addWorkspace();
    // The row's name field ended editing with text.
    void workspaceRenamed(int row, const QString& text);
    // Asks, then deletes the workspace at row.
    void confirmDeleteWorkspace(int row);

    void submit() override;
    void cancel() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void reload(std::optional<size_t> select, bool editSelected);

    WorkspaceListEdit edit_;
    std::optional<Workspace> workspaceToRename_;
    std::function<void(const std::vector<Workspace>&, const std::vector<Workspace>&)> apply_;
    bool reloading_ = false;
};
