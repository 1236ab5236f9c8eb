#pragma once

// The history window of a file, a folder or a range of lines: the commits newest first (in folder mode
// each with its changed files as children) beside the diff of the selected commit, or of two selected
// commits from the older to the newer; three or more selected commits show a notice. The history and each
// diff are read on the window's own job queue, never on the main thread; a newer selection cancels the
// diff it replaces and a late result is dropped. A line range shows the patch that came with its history.
// The diff follows the "contextSize" and "diffIgnoreWhitespaces" settings on their change notifications.
// What the window asks of the repository tab are the callbacks in Actions (holding the tab weakly). The
// frame is kept under "HistoryWindow"; the window owns its controller. The questions its menu asks (the
// reset of a file) are sheets of the window itself. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Controllers/BlameHistory/FileHistoryModel.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/OwnedWindowController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/NotificationCenter.h"

class FallbackContainerView;
class FallbackView;
class FileDiffView;
class FilepathLabel;
class QLabel;
class QMenu;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RevisionTimelineView;
class UserDefaults;

class FileHistoryWindowController : public OwnedWindowController, public SheetHost {
public:
    static QString frameAutosaveName() { return QStringLiteral("HistoryWindow"); }

    struct Actions {
        // Shows the commit in the tab with the file selected in its details.
        std::function<void(const Sha& sha, const QString& path)> revealInMainWindow;
        std::function<void(const Sha& sha, const std::optional<QString>& path)> openInSeparateWindow;
        // Fills what the context menu needs of the tab (repository data, applications, custom commands).
        std::function<void(FileHistoryModel::MenuInput& input, const QString& path)> fillMenuInput;
        // Runs a chosen menu item on rows (the clicked or selected ones), whose first is the commit acted on.
        std::function<void(const FileHistoryModel::MenuItem& item,
                           const std::vector<std::shared_ptr<RevisionItem>>& rows)>
            runMenuItem;
        std::function<int()> tabWidth;
    };

    struct Input {
        std::shared_ptr<const GitModule> gitModule;
        std::shared_ptr<CommitStore> commitStore;
        std::vector<Submodule> submodules;
        FileHistoryMode mode;
        std::optional<Sha> revisionToSelect;
        // The commit the history starts from and the name shown for it; none for HEAD.
        std::optional<Sha> start;
        QString startName;
        bool startIsTag = false;
    };

    // Makes the window (not shown) and starts loading the history.
    static FileHistoryWindowController* create(Input input, Actions actions,
                                               UserDefaults* defaults = nullptr);
    ~FileHistoryWindowController() override;

    // Replaces what the window asks of the tab (the menu's actions need the window itself).
    void setActions(Actions actions) { actions_ = std::move(actions); }

    const FileHistoryMode& mode() const { return input_.mode; }
    const std::vector<std::shared_ptr<RevisionItem>>& revisions() const { return revisions_; }
    const QStringList& patches() const { return patches_; }
    const std::vector<std::shared_ptr<RevisionItem>>& selectedRevisions() const { return selectedRevisions_; }
    QTreeWidget* outlineView() const { return outlineView_; }
    FileDiffView* fileDiffView() const { return fileDiffView_; }
    FallbackView* selectionNotice() const { return selectionNotice_; }
    FallbackView* errorNotice() const { return errorNotice_; }
    // The path whose history is shown.
    FilepathLabel* filepathLabel() const { return filepathLabel_; }
    QLabel* targetReferenceLabel() const { return targetReferenceLabel_; }
    // The branch or tag picture beside the reference's name.
    QLabel* targetReferenceImageView() const { return targetReferenceImageView_; }
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    // Whether the history has been delivered (or failed).
    bool isLoaded() const { return loaded_; }

    // Selects the rows of items alone (the selection handling follows).
    void selectItems(const std::vector<std::shared_ptr<RevisionItem>>& items);
    // The rows the context menu acts on: the clicked row when outside the selection, else the selection.
    std::vector<std::shared_ptr<RevisionItem>>
    clickedOrSelected(const std::shared_ptr<RevisionItem>& clicked) const;
    std::vector<FileHistoryModel::MenuItem> menuModel(const std::shared_ptr<RevisionItem>& clicked) const;
    std::unique_ptr<QMenu> contextMenu(const std::shared_ptr<RevisionItem>& clicked);
    // Redoes the diff of the current selection (a diff setting changed).
    void reloadDiff();
    // What the open-in-window button of a commit row does: the commit in a window of its own.
    void openInSeparateWindow(const std::shared_ptr<RevisionItem>& row);

    QWidget* sheetHostWidget() const override;
    std::shared_ptr<JobQueue> sheetJobQueue() const override;
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override;

private:
    FileHistoryWindowController(Input input, Actions actions, UserDefaults& defaults);
    void loadHistory();
    void historyLoaded(FileHistoryModel::Load load);
    void selectionChanged();
    // loadLargeFiles reads a file over the size limit after all.
    void showDiff(int tabWidth, bool loadLargeFiles = false);
    void showError(const ResultError& error);
    void updateTimeline();
    void windowWillClose() override;
    std::shared_ptr<RevisionItem> itemOf(QTreeWidgetItem* row) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTreeWidgetItem* rowOf(const std::shared_ptr<RevisionItem>& item) const;

    Input input_;
    Actions actions_;
    UserDefaults& defaults_;
    QTreeWidget* outlineView_ = nullptr;
    QStackedWidget* diffStack_ = nullptr;
    FileDiffView* fileDiffView_ = nullptr;
    // Shows the selection notice or the error notice in place of the diff.
    FallbackContainerView* noticeContainer_ = nullptr;
    FallbackView* selectionNotice_ = nullptr;
    FallbackView* errorNotice_ = nullptr;
    FilepathLabel* filepathLabel_ = nullptr;
    QLabel* targetReferenceLabel_ = nullptr;
    QLabel* targetReferenceImageView_ = nullptr;
    RevisionTimelineView* timeline_ = nullptr;

    std::shared_ptr<JobQueue> jobQueue_ = JobQueue::create();
    std::shared_ptr<Job> showDiffJob_;
    uint64_t diffGeneration_ = 0;
    std::vector<std::shared_ptr<RevisionItem>> revisions_;
    QStringList patches_;
    std::vector<std::shared_ptr<RevisionItem>> selectedRevisions_;
    std::vector<std::pair<QTreeWidgetItem*, std::shared_ptr<RevisionItem>>> rows_;
    std::vector<ObserverToken> observers_;
    bool loaded_ = false;
};
