#pragma once

// The left-hand pane of the repository browser: the user's repository list as the two sections of
// RepositoryManagerItems ("Recent" and "Repositories"), kept in step with the list through the
// notifications "repositoryManagerDataUpdated" (rebuilt) and "repositoryInfoChanged" (rebuilt keeping the
// selection). It remembers which folders are expanded (by title path, in "expandedRepositoryManagerItems"),
// opens a repository on double-click or Return, hands the selected one to the details pane, renames
// (aliases), removes repositories and folders from the list after a confirmation (the disk is never
// touched; removed paths are ignored by later rescans), accepts dropped folders and, when shown, rescans
// the source folders in the background unless one of them is the home folder.
//
// The scans live in the commands layer above: they come in as hooks. Main thread.

#include <functional>
#include <optional>
#include <vector>

#include <QItemSelection>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Controllers/RepositoryManager/RepositoryManagerItems.h"
#include "Extensions/Foundation/TabColor.h"
#include "Models/GitResult.h"
#include "Platform/NotificationCenter.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class SheetHost;

class RepositoryManagerSidebarController : public QWidget {
public:
    struct Hooks {
        // Opens path as a tab.
        std::function<GitResult<>(const QString& path)> openRepository;
        // Rescans every source folder; runs off the main thread and queues its changes to the main
        // thread before it returns.
        std::function<void(bool reset)> rescan;
        // Scans one folder, adds what it finds to the list and saves it (main thread).
        std::function<void(const QString& folder)> scanFolder;
        // Shows the rescan sheet.
        std::function<void()> showRescanSheet;
        // Asks for folders to add ("Add Repository…"); empty when cancelled.
        std::function<QStringList()> chooseFolders;
        // Shows paths in the file manager.
        std::function<void(const QStringList& paths)> reveal;
        // Shows the clone sheet ("Clone…").
        std::function<void()> showCloneSheet;
        // The "Move to Workspace" item for the repository at path, made as a child of menu but not added
        // to it; null when there is no other workspace to move it to.
        std::function<QAction*(QMenu& menu, const QString& path)> moveToWorkspaceMenuItem;
        // The colour label of the folder at path changed: its open tab redraws.
        std::function<void(const QString& path)> colorChanged;
    };

    // Keeps the outline's place while the top edge of its viewport moves (a bar shown above the rows):
    // the position seen while the edge stayed put is the one restored when it moves.
    struct ScrollPin {
        std::optional<int> pinnedScrollY;
        // None until the first layout, which therefore always counts as a move.
        std::optional<int> lastInsetTop;
        // After a layout with the viewport's top edge at insetTop and the rows scrolled to currentY: the
        // position to scroll to, or none to stay.
        std::optional<int> layout(int insetTop, int currentY);
    };

    // Shows list; its questions go to sheets as sheets (without one nothing is asked, so nothing is
    // removed).
    RepositoryManagerSidebarController(RepositoryManager& list, Hooks hooks, SheetHost* sheets,
                                       QWidget* parent = nullptr);
    ~RepositoryManagerSidebarController() override;

    // The selected repository, or none when the selection holds none.
    std::function<void(const std::optional<RepositoryManager::Repository>&)> selectionChanged;

    // Builds the rows, selects the first recent repository and starts the automatic rescan.
    void load();
    // Rebuilds both sections and restores the expansion, and the selection when asked.
    void reloadItems(bool restoreSelection);
    // Selects the row of path in the "Repositories" section when it is shown; whether it was found.
    bool selectRepository(const QString& path);
    // Opens entry as a tab; a folder that cannot be opened offers to remove the entry.
    void openRepository(const RepositoryManager::Repository& entry);
    // Adds repositories and scans folders that hold some.
    void addRepositoryFolders(const QStringList& paths);
    // The menu of the clicked or selected rows.
    void buildMenu(QMenu& menu, const std::vector<const RepositoryManagerItem*>& rows);
    // Asks, then removes the repositories or folders of rows from the list.
    void confirmRemoveRepositories(const std::vector<const RepositoryManagerItem*>& rows);
    void confirmRemoveFolders(const std::vector<const RepositoryManagerItem*>& rows);
    // Stores item's text as its alias.
    void renameRepository(const QString& path, const QString& alias);
    // Redraws the repository rows below section (their colour and validation).
    void reloadRepositoryItems(QTreeWidgetItem* section);
    // The same for every section: a folder moved, deleted or put back outside Tarn shows as it is now.
    void reloadAllRepositoryItems();
    // Sets the colour label of the repository folder at path and redraws its rows and tab.
    void setRepositoryColor(const QString& path, TabColor color);

    QTreeWidget* outlineView() const { return tree_; }
    const RepositoryManagerItems& items() const { return items_; }
    // The item a row shows; null for a row of none.
    static const RepositoryManagerItem* itemOf(const QTreeWidgetItem* row);
    // The rows shown in the outline, selected or not, depth first.
    QTreeWidgetItem* rowOf(const QString& path, bool recentSection = false) const;
    // The sidebar items of the selected rows, in row order.
    std::vector<const RepositoryManagerItem*> selectedItems() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(QTreeWidgetItem* parent, const RepositoryManagerItem& item);
    void saveExpandedState() const;
    void restoreExpandedState();
    void notifySelection();
    // Whether the selected rows make a selection: any one row, or folders and repositories together.
    bool selectionAllowed() const;
    void showAlert(const QString& message, const QString& informative, const QStringList& buttons,
                   std::function<void()> confirmed);
    void startAutomaticRescan();
    void validate(QTreeWidgetItem* row, const QString& path);
    void configureRepositoryRow(QTreeWidgetItem* row, const QString& path);
    void keepScrollPosition();

    RepositoryManager& list_;
    Hooks hooks_;
    SheetHost* sheets_;
    RepositoryManagerItems items_;
    QTreeWidget* tree_ = nullptr;
    bool rebuilding_ = false;
    // The last selection the rules allowed, and whether it is being put back.
    QItemSelection allowedSelection_;
    bool keepingSelection_ = false;
    ScrollPin scrollPin_;
    ObserverToken dataObserver_;
    ObserverToken infoObserver_;
};
