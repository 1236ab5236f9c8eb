#pragma once

// The "Changes" tab of the commit details pane: the files the target changes in a FileListView beside
// the diff of the first selected file in a FileDiffView, a layout pull-down over the list (tree, list,
// combined list; one user default for every file list), and the list's context menu
// (RevisionChangesMenuModel) with its file actions. The pane hands it the loaded files; the tab reads
// only the selected file's diff, always in a job on the tab's queue ("Revision file diff"), where a new
// selection cancels the read it replaces and only the latest read is shown. Actions that belong to other
// windows (blame, history, save, reset, external diff, submodules, LFS, custom commands) go to
// fileAction. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionChangesMenuModel.h"
#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
#include "Controls/FileListView/FileListView.h"
#include "Controls/FilterTextField.h"
#include "Jobs/Job.h"
#include "UI/Diff/FileDiffView.h"
#include "Utils/DelayedAction.h"

class UserDefaults;

class RevisionChangesTabController : public RevisionDetailsTabItemController,
                                     public FileListViewDelegate,
                                     public FilterTextFieldDelegate {
public:
    using Action = RevisionChangesMenuItem::Action;
    // An item's action on files that another part of the application carries out: the item (its action
    // with its argument, an application or a revision, or its custom command) and the components.
    using FileAction = std::function<void(const RevisionChangesMenuItem& item,
                                          const std::vector<FileListView::Component>& components)>;

    RevisionChangesTabController(const RevisionDetailsHost& host, RevisionDetailsControllerMode mode,
                                 UserDefaults* defaults = nullptr);
    ~RevisionChangesTabController() override;

    QWidget* view() override;
    void show(std::shared_ptr<const GitModule> gitModule,
              std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
              std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect) override;

    FileListView* fileListView() const { return fileListView_; }
    FileDiffView* fileDiffView() const { return fileDiffView_; }
    QToolButton* layoutButton() const { return layoutButton_; }
    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const std::shared_ptr<const FullRevisionDetails>& fullRevisionDetails() const {
        return fullRevisionDetails_;
    }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
    // Written by the pane when it selects a file itself.
    void setShown(std::shared_ptr<const GitModule> gitModule,
                  std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
                  std::shared_ptr<const RevisionDiffTarget> target);

    // The first acted-on component of clickedRow (-1: none), else the first selected one.
    std::optional<FileListView::Component> currentItem(int clickedRow = -1) const;
    // The context menu for a click on clickedRow (-1: the empty part of the list).
    std::vector<RevisionChangesMenuItem> contextMenuItems(int clickedRow) const;
    // Runs an item's action on the components of clickedRow.
    void runMenuAction(const RevisionChangesMenuItem& item, int clickedRow);
    // The same menu and actions for components of target in gitModule shown elsewhere in the pane (the
    // changed files under the commit summary).
    std::vector<RevisionChangesMenuItem> contextMenuItems(std::vector<FileListView::Component> components,
                                                          const std::shared_ptr<const GitModule>& gitModule,
                                                          std::shared_ptr<const RevisionDiffTarget> target,
                                                          RevisionChangesMenuInput::Place place) const;
    void runMenuAction(const RevisionChangesMenuItem& item,
                       const std::vector<FileListView::Component>& components,
                       const std::shared_ptr<const GitModule>& gitModule,
                       const std::shared_ptr<const RevisionDiffTarget>& target);
    // Reads the diff of the first selected file again.
    void updateDiff() { loadSelectedDiff(false); }
    // Shows the first selected file's diff; loadLargeFiles reads a file over the size limit after all.
    void loadSelectedDiff(bool loadLargeFiles);
    void applyFileListLayout();
    // The filter over the list: hidden until asked for (Ctrl+F); Escape in it clears and hides it. The
    // list is filtered 0.3 seconds after the last edit.
    void showFilterPanel();
    void hideFilterPanel();
    void toggleFilterPanel();
    bool isFilterPanelShown() const { return filterTextField_ && !filterTextField_->isHidden(); }
    FilterTextField* filterTextField() const { return filterTextField_; }

    // FilterTextFieldDelegate
    void filterTextDidChange(FilterTextField* field) override;
    void filterDidCancel() override { hideFilterPanel(); }
    void filterDidSubmit() override {}

    // The running diff read, if any.
    const std::shared_ptr<Job>& diffJob() const { return diffJob_; }

    FileAction fileAction;
    // Reveals a path in the pane's file-tree tab.
    std::function<void(const QString& path)> showInFileTree;
    // Space: opens or closes the commit pop-up window on the target.
    std::function<void(std::shared_ptr<const RevisionDiffTarget> target)> toggleRevisionPopUp;
    // Return: opens the target in a separate commit window with the file selected.
    std::function<void(std::shared_ptr<const RevisionDiffTarget> target, const QString& path)>
        showInSeparateWindow;

    // The tab's keys, offered after the list's own: Escape clears and hides a shown filter; Space toggles
    // the pop-up window (and does nothing in a detached window); Return on a file opens it in a separate
    // window (in the main and interactive rebase windows) and goes on to the list. True: handled.
    bool keyDown(const QKeyEvent& event);
    // Whether the desktop has an application for a path, and which applications open paths.
    std::function<bool(const QString& path)> hasDefaultApplication;
    std::function<QStringList(const QStringList& paths)> editors;
    // "History for Selected Lines" of the diff's text menu.
    std::function<void(DiffTextView& textView, const ChangedFile& file)> showHistoryForSelectedLines;

    // FileListViewDelegate
    void fileListViewCopy(FileListView* list, bool optionKeyPressed) override;
    void fileListViewSelectionDidChange(FileListView* list) override;
    void fileListViewColumnDidResize(FileListView*) override {}
    void fileListViewDidDoubleClickRow(FileListView* list, int row) override;
    void fileListViewOpenExternalDiff(FileListView* list) override;
    void fileListViewOpenFile(FileListView* list) override;
    void fileListViewCommandUpArrow(FileListView* list) override;
    void fileListViewCommandDownArrow(FileListView* list) override;
    bool fileListViewWriteRows(FileListView*, const QList<int>&, PromisedFilesMimeData&) override {
        return false;
    }
    QStringList
    fileListViewNamesOfPromisedFilesDroppedAt(FileListView*, const QString&,
                                              const std::vector<const FileListViewItem*>&) override {
        return {};
    }
    Qt::DropAction fileListViewValidateDrop(FileListView*, const QMimeData&, const FileListViewItem*,
                                            int) override {
        return Qt::MoveAction;
    }
    bool fileListViewAcceptDrop(FileListView*, const QMimeData&, const FileListViewItem*, int) override {
        return false;
    }

private:
    void setupView();
    void rebuildLayoutMenu();
    std::vector<FileListView::Component> actedOn(int clickedRow) const;
    void showContextMenu(const QPoint& position);

    const RevisionDetailsHost& host_;
    const RevisionDetailsControllerMode mode_;
    UserDefaults& defaults_;
    QPointer<QWidget> view_;
    QPointer<FileListView> fileListView_;
    QPointer<FileDiffView> fileDiffView_;
    QPointer<QToolButton> layoutButton_;
    QPointer<FilterTextField> filterTextField_;
    std::shared_ptr<DelayedAction<QString>> updateFilter_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const FullRevisionDetails> fullRevisionDetails_;
    std::shared_ptr<const RevisionDiffTarget> target_;
    std::shared_ptr<Job> diffJob_;
    uint64_t diffGeneration_ = 0;
    std::vector<ObserverToken> observers_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
