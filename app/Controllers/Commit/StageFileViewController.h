#pragma once

// The file half of the local changes view: the unstaged and the staged changes in two changed-file
// lists, one above the other, with Stage, Unstage and stage-all buttons, a status label, the layout
// pop-up and a filter panel above them. It never runs git: it keeps the two lists consistent (one
// selection at a time, one filter, one layout, shared column widths), turns buttons, keys, double clicks
// and drags between the lists into requests to its delegate (the local changes view), and keeps the
// buttons current. Dragging rows out of the application hands other programs copies of the files, made in
// the private temporary folder. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "Controls/FileListView/FileListView.h"
#include "Controls/FilterTextField.h"
#include "Models/ChangedFile.h"
#include "Models/ResultError.h"
#include "Platform/NotificationCenter.h"
#include "Utils/DelayedAction.h"

class UserDefaults;

// The root view of the lists: a key press meant for a view inside it is offered to its delegate first,
// before that view and before the window's shortcuts; changes of the Alt key are reported.
class KeyDownObservableViewDelegate {
public:
    virtual ~KeyDownObservableViewDelegate() = default;
    // Whether the key was handled; receiver is the view inside that the key was meant for.
    virtual bool handleKeyEquivalent(const QKeyEvent& event, QWidget* receiver) = 0;
};

class KeyDownObservableView : public QWidget {
public:
    explicit KeyDownObservableView(QWidget* parent = nullptr);
    ~KeyDownObservableView() override;

    KeyDownObservableViewDelegate* delegate = nullptr;
    // Alt went down (true) or up (false).
    std::function<void(bool altHeld)> onAltChanged;
    // Escape that no view inside took; true when handled.
    std::function<bool()> onEscape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int swallowedKey_ = 0;
};

// What the lists ask to be done to the files they show: staging, unstaging and discarding whole files,
// opening them and copying their paths. The local changes view's file operations (LocalChangesStaging)
// take these requests themselves.
class StageFileRequests {
public:
    using Files = FileListView::Files;
    using Components = std::vector<FileListView::Component>;

    virtual ~StageFileRequests() = default;
    virtual void stageFiles(const Files& files) = 0;
    virtual void unstageFiles(const Files& files) = 0;
    // Stages what the unstaged list shows; with everything, every change of the working tree.
    virtual void stageAll(bool everything) = 0;
    // Unstages the staged list's selection if it has one, else stages the unstaged list's selection.
    virtual void toggleStageOfSelection() = 0;
    // Unstages everything when nothing is unstaged and something is staged, else stages everything.
    virtual void toggleStageAll() = 0;
    virtual void discardSelectedFiles() = 0;
    virtual void openWithDefaultApplications(const Components& components) = 0;
    virtual void openExternalDiff(const FileListView::Component& component) = 0;
    virtual void copyPaths(const Components& components, bool fullPaths) = 0;
};

// What the lists ask of the local changes view itself.
class StageFileViewDelegate {
public:
    using Files = FileListView::Files;
    using Components = std::vector<FileListView::Component>;

    virtual ~StageFileViewDelegate() = default;
    virtual void showQuickLook() = 0;
    virtual void fileSelectionDidChange() = 0;
    // Rebuild the layout pop-up's menu.
    virtual void layoutMenuNeedsUpdate(QMenu& menu) = 0;
    // Rebuild a list's context menu for its clicked row (list->outlineView()->clickedRow()) or selection.
    virtual void contextMenuNeedsUpdate(QMenu& menu, FileListView& list) = 0;
    // The top of the working tree, to make absolute paths; none without a repository.
    virtual std::optional<QString> workingTreePath() const = 0;
    // The diff below moves to the previous or next change.
    virtual void selectPreviousChange() {}
    virtual void selectNextChange() {}
    // Something the user did could not be done entirely (a copy of dragged files failed).
    virtual void presentError(const ResultError& error) = 0;
};

class StageFileViewController : public FileListViewDelegate,
                                public FilterTextFieldDelegate,
                                public KeyDownObservableViewDelegate {
public:
    using Files = FileListView::Files;

    static QString unstagedFilesType() { return QStringLiteral("unstagedFiles"); }
    static QString stagedFilesType() { return QStringLiteral("stagedFiles"); }
    static constexpr double kFilterDelay = 0.3;
    static constexpr int kFilterPanelHeight = 25;
    static constexpr int kMinimumListHeight = 131;
    static constexpr int kSnapDistance = 15;

    // defaults: the layout (observed there) and column widths; the application's when null.
    explicit StageFileViewController(UserDefaults* defaults = nullptr);
    ~StageFileViewController() override;
    StageFileViewController(const StageFileViewController&) = delete;
    StageFileViewController& operator=(const StageFileViewController&) = delete;

    // The owner; null drops every request. Set before the view is made.
    StageFileViewDelegate* delegate = nullptr;
    // Where the file requests go; null drops them. Set with the delegate.
    StageFileRequests* fileRequests = nullptr;
    // The lists' context menus, given by the owner (the local changes view makes them with its view); the
    // delegate fills them each time they open. A list without one opens no menu.
    QPointer<QMenu> unstagedFileListViewContextMenu;
    QPointer<QMenu> stagedFileListViewContextMenu;

    // The root view, made on first use.
    QWidget* view();

    FileListView* unstagedFileListView() { return view(), unstagedFileListView_.data(); }
    FileListView* stagedFileListView() { return view(), stagedFileListView_.data(); }
    QPushButton* stageButton() { return view(), stageButton_.data(); }
    QPushButton* unstageButton() { return view(), unstageButton_.data(); }
    QToolButton* toggleStageAllButton() { return view(), toggleStageAllButton_.data(); }
    QToolButton* fileListViewSettingsPopUpButton() { return view(), settingsButton_.data(); }
    // Shows the selected file's diff in the diff pop-up window.
    QToolButton* quickLookButton() { return view(), quickLookButton_.data(); }
    QLabel* unstagedStatusLabel() { return view(), statusLabel_.data(); }
    FilterTextField* filterTextField() { return view(), filterTextField_.data(); }
    QSplitter* splitView() { return view(), splitView_.data(); }
    const std::shared_ptr<DelayedAction<QString>>& updateFilter() { return view(), updateFilter_; }

    // Both lists' outline views.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The staged list's selected components when it has a selection, else the unstaged list's.
    std::vector<FileListView::Component> selectedComponents();

    // Replaces the contents of both lists; selection reports are held back until both are reloaded, then
    // one is made.
    void updateFileLists(const Files& unstaged, const Files& staged);
    void focusFileList();
    void selectPreviousFile();
    void selectNextFile();
    void updateStatusLabel(bool hideUntrackedFiles, bool showIgnoredFiles);
    bool isFilterPanelOpen() const { return filterPanelOpen_; }
    void showFilterPanel();
    void hideFilterPanel();
    void toggleFilterPanel();
    void updateToggleStageAllButton();
    void updateStageButtonTitles();
    // Reads "fileListLayout" and applies it to both lists.
    void applyLayout();

    bool optionKeyPressed() const { return optionKeyPressed_; }
    void setOptionKeyPressed(bool pressed);

    // The buttons' actions.
    void stageButtonClicked();
    void unstageButtonClicked();
    void stageFileButtonClicked();
    void toggleButtonClicked();
    void toggleStageAllButtonClicked();
    void resetButtonClicked();
    void showQuickLookButtonClicked();

    // A divider position for a split view of height, with a divider of thickness: near the middle it
    // snaps there; elsewhere each list keeps at least kMinimumListHeight.
    static int constrainSplitPosition(int height, int dividerThickness, int proposed);

    // FileListViewDelegate
    void fileListViewCopy(FileListView* list, bool optionKeyPressed) override;
    void fileListViewSelectionDidChange(FileListView* list) override;
    void fileListViewColumnDidResize(FileListView* list) override;
    void fileListViewDidDoubleClickRow(FileListView* list, int row) override;
    void fileListViewOpenExternalDiff(FileListView* list) override;
    void fileListViewOpenFile(FileListView* list) override;
    void fileListViewCommandUpArrow(FileListView* list) override;
    void fileListViewCommandDownArrow(FileListView* list) override;
    bool fileListViewWriteRows(FileListView* list, const QList<int>& rows,
                               PromisedFilesMimeData& data) override;
    QStringList
    fileListViewNamesOfPromisedFilesDroppedAt(FileListView* list, const QString& destination,
                                              const std::vector<const FileListViewItem*>& items) override;
    Qt::DropAction fileListViewValidateDrop(FileListView* list, const QMimeData& data,
                                            const FileListViewItem* proposedItem,
                                            int proposedChildIndex) override;
    bool fileListViewAcceptDrop(FileListView* list, const QMimeData& data, const FileListViewItem* item,
                                int childIndex) override;

    // FilterTextFieldDelegate
    void filterTextDidChange(FilterTextField* field) override;
    void filterDidCancel() override;
    void filterDidSubmit() override {}

    // KeyDownObservableViewDelegate
    bool handleKeyEquivalent(const QKeyEvent& event, QWidget* receiver) override;

private:
    void loadView();
    void applyFilter(const QString& filter);
    void showContextMenu(FileListView& list, QMenu* menu, const QPoint& globalPosition);
    std::optional<QString> absolutePath(const FileListViewItem& item, const FileListView& list) const;
    void constrainSplitter();
    void reportCopyFailures(const QStringList& failures);

    UserDefaults* defaults_;
    QPointer<KeyDownObservableView> view_;
    QPointer<FileListView> unstagedFileListView_;
    QPointer<FileListView> stagedFileListView_;
    QPointer<QPushButton> stageButton_;
    QPointer<QPushButton> unstageButton_;
    QPointer<QToolButton> toggleStageAllButton_;
    QPointer<QToolButton> settingsButton_;
    QPointer<QToolButton> quickLookButton_;
    QPointer<QMenu> settingsMenu_;
    QPointer<QLabel> statusLabel_;
    QPointer<QWidget> filterPanel_;
    QPointer<FilterTextField> filterTextField_;
    QPointer<QSplitter> splitView_;
    std::shared_ptr<DelayedAction<QString>> updateFilter_;
    ObserverToken layoutObserver_;
    bool filterPanelOpen_ = false;
    bool stopHandlingSelectionEvents_ = false;
    bool stopThrowingSelectionDidChangeEvents_ = false;
    bool stopHandlingColumnSizeChangedEvents_ = false;
    bool optionKeyPressed_ = false;
    bool constrainingSplitter_ = false;
    // The toggle-all button's state, kept when both lists are empty.
    QString toggleStageAllImage_;
};
