#pragma once

// The top of a tab's sidebar: one title row that names the repository and, below it, "Local Changes" and
// "All Commits", which switch the tab's main area between the local-changes view and the commit list. The
// title row shows, for a submodule or a linked worktree, the parent repository's name as a link (it opens
// the parent), and a menu with "Rename Repository", "Copy Repository Path" and "Settings for This
// Repository...". Renaming edits the title in place and stores the name as the repository's alias in
// the user's repository list, which it saves.
//
// The manager owns the outline's small model and makes the outline view on first use; the sidebar places
// the view. The tree is built once; only titles, tooltips and the selection change. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QString>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Models/GitResult.h"
#include "UI/Sidebar/SidebarHost.h"

class QLineEdit;
class QMenu;
class QToolButton;
class ReferenceTextField;
class RepositoryStatus;

// The outline view of the navigation rows: the fields and the button inside the title row take clicks
// directly.
class NavigationOutlineView : public InputEventHandlerOutlineView {
public:
    explicit NavigationOutlineView(QWidget* parent = nullptr);
};

class NavigationOutlineViewManager {
public:
    enum Entry { localChanges = 0, allCommits = 1 };

    static constexpr int rowHeight = 20;

    // What the rows and the title menu ask of the tab; each does nothing while unset.
    struct Actions {
        // "All Commits" was chosen: the commit list shows (without selecting by itself), then the HEAD
        // commit is selected and the list takes the focus.
        std::function<void()> showAllCommits;
        // "Local Changes" was chosen: the local-changes view shows.
        std::function<void()> showLocalChanges;
        // After either: the sidebar's reference outline loses its selection without acting on it.
        std::function<void()> clearReferenceSelection;
        // "Settings for This Repository...".
        std::function<void()> showRepositorySettings;
        // Opens the parent repository of a submodule in a tab (the tab's window manager does).
        std::function<GitResult<>(const QString& path)> openRepository;
    };

    NavigationOutlineViewManager();
    ~NavigationOutlineViewManager();
    NavigationOutlineViewManager(const NavigationOutlineViewManager&) = delete;
    NavigationOutlineViewManager& operator=(const NavigationOutlineViewManager&) = delete;

    // The tab's repository controller, as what the sidebar reads of it: its module gives the paths the
    // title menu and the link use.
    std::weak_ptr<SidebarHost> repositoryController;
    Actions actions;

    // The outline, made on first use with the title row expanded.
    NavigationOutlineView* outlineView();

    // The titles of the open repository. Nothing unless both name and path are given, and nothing when
    // the title and parent name are already these.
    void updateRepositoryTitle(const std::optional<QString>& parentName, const std::optional<QString>& name,
                               const std::optional<QString>& path);
    // Selects the entry's row without acting on the selection.
    void selectEntry(Entry entry);
    // "Local Changes (count)" while the status has changed files, else "Local Changes".
    void updateLocalChangesCount(const RepositoryStatus* status);

    // The rows as the outline shows them.
    QString title() const;
    const std::optional<QString>& parentName() const;
    QString titleToolTip() const;
    QString entryTitle(Entry entry) const;
    QAbstractItemModel* model() const;
    QModelIndex titleIndex() const;
    QModelIndex entryIndex(Entry entry) const;
    // How often the whole outline was reloaded (each title change reloads it).
    int reloadCount() const;

    // The title row's parts: the parent's name (a link), the name field and the menu button.
    ReferenceTextField* parentTextField();
    QLineEdit* nameField();
    QToolButton* titleMenuButton();
    // Fills the title menu, as when it opens.
    void menuNeedsUpdate(QMenu& menu);
    void renameRepositoryMenuItemClicked();
    // The end of editing the name field.
    void repositoryRenamed();
    // A click on the parent's name.
    void referenceTextFieldClicked();

private:
    class Model;
    class TitleCell;

    void selectionDidChange();
    void showTitleCell();

    std::unique_ptr<Model> model_;
    QPointer<NavigationOutlineView> outlineView_;
    QPointer<TitleCell> titleCell_;
    bool selectionChangingInProgress_ = false;
};
