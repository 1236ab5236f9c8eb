#pragma once

// The interactive-rebase sheet: git's instruction list as a table (command, squash graph, subject,
// author's avatar and name, short id, date; newest first) over the headless RebaseInteractiveRun, which
// runs git and talks to tarn_ri, beside the details of the selected commit when the tab gives a details
// host. The user changes commands with the row's pop-up or the keys p, r, e, s, f, d, moves rows with
// Ctrl+Up and Ctrl+Down or by dragging them (as "rebaseItem" text: their ids), and rewords in the reword
// popover. Submit hands the list to git and keeps the sheet up, disabled, until git ends; Cancel asks
// first when the list was changed. The sheet ends when git ends, with git's result. Main thread only.

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QPointer>
#include <QSplitter>
#include <QTableWidget>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveRun.h"
#include "Controllers/Sheets/Branches/RewordPopoverController.h"

class GitPointView;
class LocalBranch;
class QMimeData;
class RebaseRevisionListTableCellView;
class RevisionDetailsController;

class RebaseInteractiveController : public TarnSheetController {
    Q_OBJECT
public:
    enum Column {
        commandColumn,
        graphColumn,
        descriptionColumn,
        avatarColumn,
        authorColumn,
        shaColumn,
        dateColumn
    };
    // The type of dragged rows: their object ids, 40 lower-case hex digits each, joined by spaces.
    static QString rebaseItemPasteboardType() { return QStringLiteral("rebaseItem"); }
    // The pop-up's entries: the seven commands by position, then "move up" and "move down".
    static constexpr int moveUpTag = 7;
    static constexpr int moveDownTag = 8;

    // sourceBranch: the branch being rebased, onto the setup's destination.
    RebaseInteractiveController(RebaseInteractiveRun::Setup setup,
                                std::shared_ptr<const LocalBranch> sourceBranch);
    ~RebaseInteractiveController() override;

    QPointer<QTableWidget> todoTableView;
    // The branch being rebased and what it is rebased onto (empty but for "root" at the root).
    QPointer<GitPointView> sourceGitPointView;
    QPointer<GitPointView> destinationGitPointView;
    QPointer<QCheckBox> updateRefsCheckbox;
    QPointer<QCheckBox> createBackupCheckBox;
    QPointer<RewordPopoverController> rewordPopover;

    // Asked before a changed list is thrown away; a question sheet by default.
    std::function<bool()> confirmDiscard;
    // The tab's services for the details of the selected commit; set before the sheet is shown. Without
    // it the sheet shows no details pane.
    std::optional<RevisionDetailsHost> revisionDetailsHost;
    RevisionDetailsController* revisionDetailsController() const { return revisionDetails_.get(); }
    QSplitter* contentSplitView() const { return contentSplitView_; }

    // Drag and drop of rows: the data of the dragged rows, and a drop of data above row (which may be
    // the row count); whether rows were moved. The moved rows are selected.
    QMimeData* dragData(const std::vector<int>& rows) const;
    bool acceptDrop(const QMimeData& data, int row);
    // Shows the selected row's commit in the details pane; nothing without a row or a pane.
    void showDetailsOfSelectedRow();

    RebaseInteractiveRun& run() { return *run_; }
    TodoList& todoList() { return run_->todoList(); }

    void reloadTodoList(bool keepSelection);
    // Sets the command of the given rows (the pop-up and the keys).
    void setCommand(const std::vector<int>& rows, InteractiveRebaseCommand command);
    void moveSelection(int by);
    void showRewordPopover(int row);
    void submitReword();
    std::vector<int> selectedRows() const;
    // The description cell of a row: its badges, subject and edit button.
    RebaseRevisionListTableCellView* descriptionCell(int row) const;

    void submit() override;
    void cancel() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(int row);
    void commandChosen(int row, int tag);
    void selectRows(const std::vector<int>& rows);

    std::unique_ptr<RebaseInteractiveRun> run_;
    std::unique_ptr<RevisionDetailsController> revisionDetails_;
    QPointer<QSplitter> contentSplitView_;
    std::shared_ptr<const LocalBranch> sourceBranch_;
    bool reloading_ = false;
};
