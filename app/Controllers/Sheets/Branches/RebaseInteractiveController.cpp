/*
 * Shows the instruction list of an interactive rebase in a table and lets the user reorder,
 * reword, fold or drop commits before git carries them out. The list itself belongs to run_; the
 * table is only a picture of it. Every edit, whether from a pop-up, a key, a drag or the reword
 * popover, changes the shared items first and then calls reloadTodoList(), which recomputes the
 * squash graph and refills the rows. Rows are found again by commit id or item pointer, because
 * their indexes shift with each move. Signals of run_ fill the list at the start and end the
 * sheet.
 */
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"

#include <algorithm>
#include <optional>
#include <set>

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/Sheets/Branches/RebaseRevisionListTableCellView.h"
#include "Controls/AttributedLabel.h"
#include "Controls/GitAvatarImageView.h"
#include "Controls/GitPointView.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Models/Reference.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

constexpr int minimumDetailsHeight = 160;

// Lies above Qt::UserRole, out of the range of roles that Qt uses itself.
constexpr int kSquashTypeRole = Qt::UserRole + 1;

const QStringList& commandTitles() {
    // A title's position is its tag. fillRow() casts a command to this index and commandChosen()
    // casts tags 0 to 6 back, so the first seven must keep the order of InteractiveRebaseCommand,
    // and the last two must match moveUpTag and moveDownTag.
    static const QStringList titles{"Pick", "Reword", "Edit",    "Squash",   "Fixup",
                                    "Drop", "Update", "Move Up", "Move Down"};
    return titles;
}

// The row's part of the squash graph: a line with a dot for each folded commit, a curve with an arrow
// head into the commit that receives them, a plain line through dropped rows inside a group.
class SquashGraphDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class paints first, so that the selection's background lies under the graph and
        // does not cover it.
        QStyledItemDelegate::paint(painter, option, index);
        const auto type = static_cast<SquashType>(index.data(kSquashTypeRole).toInt());
        if (type == SquashType::none)
            return;
        const QRectF bounds = option.rect;
        // In a cell that starts at 0 and is 40 wide, the line runs at 18 and the target's curve
        // ends at 34, inside the arrow head that spans 30 to 40.
        const double x = bounds.left() + bounds.width() * 0.5 - 2;
        const double y = bounds.top() + bounds.height() * 0.5;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor color = Theme::shared().rebaseSquashGraphColor.resolve(option.palette);
        painter->setPen(QPen(color, 1.5));
        painter->setBrush(color);
        QPainterPath line;
        switch (type) {
        case SquashType::start:
            // Each part runs to the edge of its cell, where the next row's part goes on: start
            // leaves through the bottom, middle and through cross the cell, target enters from the
            // top. The folded commits therefore stand above the one that receives them.
            line.moveTo(x, y);
            line.lineTo(x, bounds.bottom());
            break;
        case SquashType::middle:
        case SquashType::through:
            line.moveTo(x, bounds.top());
            line.lineTo(x, bounds.bottom());
            break;
        case SquashType::target:
            line.moveTo(x, bounds.top());
            // The first control point lies straight below the start and the second is the end
            // point itself, so the curve sets off vertically and reaches the arrow head
            // horizontally.
            line.cubicTo(x, y + 1, bounds.right() - 6, y + 1, bounds.right() - 6, y + 1);
            break;
        case SquashType::none:
            break;
        }
        painter->strokePath(line, painter->pen());
        if (type == SquashType::start || type == SquashType::middle)
            painter->drawEllipse(QRectF(x - 3, y - 3, 6, 6));
        if (type == SquashType::target) {
            const QPointF head[] = {
                {bounds.right() - 10, y - 2}, {bounds.right(), y + 1}, {bounds.right() - 10, y + 4}};
            painter->drawPolygon(head, 3);
        }
        painter->restore();
    }
};

// The instruction table: its rows are dragged as their ids and dropped between rows, above the row under
// the upper half of which the pointer is (below the last row: at the end).
class TodoTableWidget : public QTableWidget {
public:
    TodoTableWidget(RebaseInteractiveController& sheet, int columns, QWidget* parent)
        : QTableWidget(0, columns, parent)
        , sheet_(sheet) {
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    void startDrag(Qt::DropActions) override {
        // The set puts the rows in ascending order, whatever order they were selected in.
        std::set<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.insert(index.row());
        if (rows.empty())
            return;
        // The drop moves the rows itself; the view must not remove them after the drag.
        auto* drag = new QDrag(this);
        drag->setMimeData(sheet_.dragData({rows.begin(), rows.end()}));
        drag->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override {
        // Whether the move happens is up to the sheet; a refused drop is ignored and the table
        // stays as it is.
        if (sheet_.acceptDrop(*event->mimeData(), dropRow(event->position().toPoint()))) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }

private:
    // Takes the common base of the enter and move events. Only the data's format counts here; the
    // sheet checks the rest when the drop comes.
    void accept(QDropEvent* event) {
        if (event->mimeData()->hasFormat(RebaseInteractiveController::rebaseItemPasteboardType())) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    // Gives an insertion position from 0 to rowCount(), counted before anything moves. In a table
    // of three rows the lower half of row 1 gives 2, and the empty space below gives 3.
    int dropRow(const QPoint& point) const {
        const QModelIndex index = indexAt(point);
        if (!index.isValid())
            return rowCount();
        const QRect cell = visualRect(index);
        return point.y() < cell.center().y() ? index.row() : index.row() + 1;
    }

    // Not owned. The sheet must live as long as the table can receive events.
    RebaseInteractiveController& sheet_;
};

} // namespace

RebaseInteractiveController::RebaseInteractiveController(RebaseInteractiveRun::Setup setup,
                                                         std::shared_ptr<const LocalBranch> sourceBranch)
    : run_(std::make_unique<RebaseInteractiveRun>(std::move(setup)))
    , sourceBranch_(std::move(sourceBranch)) {
    // Held in a replaceable function so that the question can be answered without a message box.
    // cancel() treats an empty function as a refusal and keeps the sheet open.
    confirmDiscard = [this] {
        return QMessageBox::question(window(), QStringLiteral("Interactive Rebase"),
                                     QStringLiteral("Do you really want to cancel Interactive Rebase?\n\n"
                                                    "All your changes will be discarded."),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
}

// Defined here, where the types held by the unique pointers are complete, as their deletion
// requires.
RebaseInteractiveController::~RebaseInteractiveController() = default;

QWidget* RebaseInteractiveController::loadWindow() {
    const BranchSheetFrame frame = makeBranchSheetFrame(*this, QStringLiteral("RebaseInteractiveSheet"), 860);
    auto* points = new QHBoxLayout;
    sourceGitPointView = new GitPointView(frame.window);
    sourceGitPointView->setObjectName(QStringLiteral("sourceGitPointView"));
    destinationGitPointView = new GitPointView(frame.window);
    destinationGitPointView->setObjectName(QStringLiteral("destinationGitPointView"));
    points->addWidget(sourceGitPointView);
    points->addWidget(new QLabel(QStringLiteral("\u2192"), frame.window));
    points->addWidget(destinationGitPointView);
    points->addStretch(1);
    frame.rows->addLayout(points);
    todoTableView = new TodoTableWidget(*this, 7, frame.window);
    todoTableView->setHorizontalHeaderLabels({"Command", "", "Description", "", "Author", "SHA", "Date"});
    todoTableView->verticalHeader()->hide();
    {
        // A row holds its command's pop-up whole: the pop-up's own height, and the grid line that the
        // table takes from the bottom of every cell.
        QComboBox measure(todoTableView);
        measure.addItems(commandTitles());
        const int popUpHeight = std::max(measure.sizeHint().height(), measure.minimumSizeHint().height());
        // With a grid, a pop-up 28 high gives rows of 29, while one of 18 gives 19 and is raised
        // to the minimum of 22. The measuring pop-up is a child of the table and is gone at the
        // end of this block.
        todoTableView->verticalHeader()->setDefaultSectionSize(
            std::max(22, popUpHeight + (todoTableView->showGrid() ? 1 : 0)));
    }
    todoTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    todoTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    todoTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the table is made its parent to have it deleted.
    todoTableView->setItemDelegateForColumn(graphColumn, new SquashGraphDelegate(todoTableView));
    // A selected row's items in the theme's selected colour; the description cells colour themselves.
    QPalette palette = todoTableView->palette();
    palette.setColor(QPalette::HighlightedText,
                     Theme::shared().tableViewSelectedTextColor.resolve(todoTableView->palette()));
    todoTableView->setPalette(palette);
    todoTableView->horizontalHeader()->setSectionResizeMode(descriptionColumn, QHeaderView::Stretch);
    todoTableView->setColumnWidth(commandColumn, 110);
    todoTableView->setColumnWidth(graphColumn, 40);
    todoTableView->setColumnWidth(avatarColumn, 24);
    todoTableView->setMinimumHeight(200);
    // Lets eventFilter() see the table's keys before the table does.
    todoTableView->installEventFilter(this);
    // Without a host there is no details pane and revisionDetails_ stays null;
    // showDetailsOfSelectedRow() and eventFilter() test for that.
    if (revisionDetailsHost) {
        contentSplitView_ = new QSplitter(Qt::Vertical, frame.window);
        contentSplitView_->setObjectName(QStringLiteral("RebaseContentSplitView"));
        contentSplitView_->setAccessibleName(QStringLiteral("Instructions and Commit Details"));
        contentSplitView_->setChildrenCollapsible(false);
        contentSplitView_->addWidget(todoTableView);
        revisionDetails_ = std::make_unique<RevisionDetailsController>(
            *revisionDetailsHost, RevisionDetailsController::Mode::interactiveRebase, contentSplitView_);
        contentSplitView_->addWidget(revisionDetails_->view());
        contentSplitView_->setStretchFactor(0, 1);
        contentSplitView_->setStretchFactor(1, 1);
        // The commit's details need room of their own under the list: a header and a few lines at least.
        revisionDetails_->view()->setMinimumHeight(minimumDetailsHeight);
        // The split starts in the ratio 200 to 320, the list's minimum to twice that of the
        // details; later growth is shared equally by the stretch factors.
        contentSplitView_->setSizes({todoTableView->minimumHeight(), 2 * minimumDetailsHeight});
        frame.rows->addWidget(contentSplitView_, 1);
    } else {
        frame.rows->addWidget(todoTableView, 1);
    }
    auto* checks = new QHBoxLayout;
    updateRefsCheckbox =
        new QCheckBox(QStringLiteral("Update branches that point into the rebased commits"), frame.window);
    createBackupCheckBox = new QCheckBox(QStringLiteral("Create a backup branch"), frame.window);
    checks->addWidget(updateRefsCheckbox);
    checks->addWidget(createBackupCheckBox);
    checks->addStretch(1);
    frame.rows->addLayout(checks);
    return frame.window;
}

void RebaseInteractiveController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    messageLabel->setText(QStringLiteral("Interactive Rebase"));
    const QString sourceName = sourceBranch_ ? sourceBranch_->name() : QString();
    informativeLabel->setText(QStringLiteral("Edit the commits of '") + sourceName +
                              QStringLiteral("' while git waits"));
    sourceGitPointView->setGitPoint(sourceBranch_.get());
    const std::shared_ptr<const GitPoint>& destination = run_->destination();
    destinationGitPointView->setGitPoint(destination.get());
    if (!destination) {
        // A rebase of the whole history has no commit to name.
        AttributedText root;
        root.append(QStringLiteral("root"));
        destinationGitPointView->textField()->setAttributedStringValue(root);
    }
    submitButton().setText(QStringLiteral("Rebase"));
    UserDefaults& defaults = sheetDefaults(nullptr);
    updateRefsCheckbox->setChecked(defaults.value(Settings::interactiveRebaseUpdateRefs));
    createBackupCheckBox->setChecked(defaults.value(Settings::createInteractiveRabaseBackup));
    // Connected after the stored state has been set, so that restoring it does not reload a list
    // that has not been loaded yet.
    connect(updateRefsCheckbox, &QCheckBox::toggled, this, [this] { reloadTodoList(true); });
    // The description cells are widgets and do not follow the table's selection by themselves, so
    // each change is passed on to all of them. While the rows are being refilled the details are
    // left alone, as the selection may change in passing.
    connect(todoTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        for (int row = 0; row < todoTableView->rowCount(); ++row)
            if (RebaseRevisionListTableCellView* cell = descriptionCell(row))
                cell->setSelected(todoTableView->selectionModel()->isRowSelected(row, QModelIndex()));
        if (!reloading_)
            showDetailsOfSelectedRow();
    });
    connect(todoTableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A double click offers a new message only for commits that keep one of their own; rows
        // that are dropped or folded into another are left out.
        const InteractiveRebaseCommand command = todoList()[row]->command;
        if (command != InteractiveRebaseCommand::drop && command != InteractiveRebaseCommand::fixup &&
            command != InteractiveRebaseCommand::squash)
            showRewordPopover(row);
    });
    connect(run_.get(), &RebaseInteractiveRun::todoListLoaded, this,
            [this](const RebaseActionOutcome& outcome) {
                // The list has been replaced, so the old selection is not restored; the outcome
                // names the row to select, if any.
                reloadTodoList(false);
                if (outcome.select)
                    selectRows({*outcome.select});
                if (outcome.reword)
                    showRewordPopover(*outcome.reword);
            });
    connect(run_.get(), &RebaseInteractiveRun::finished, this, [this] {
        // This refers to a value inside run_, which is destroyed with the sheet. That is why the
        // test of alive must come first in the condition below.
        const GitResult<>& result = *run_->result();
        // The end may release the sheet.
        const QPointer<RebaseInteractiveController> alive(this);
        endSheet(result ? TarnSheetResult::success() : TarnSheetResult::error(result.error()));
        // A refusal of git's (local changes in the way) keeps a sheet with typed input up under its error,
        // for another try; this one has nothing left to try once git has ended, so it goes all the same.
        if (alive && !result && presentation() == Presentation::shown)
            endSheet(TarnSheetResult::cancel());
    });
    // Started after all connections are made, so that a signal sent during this very call finds
    // its handler.
    run_->start();
}

// Brings one row in line with its item. The pop-up, description and avatar widgets are made once
// per row and reused, while the text items are replaced on each call. A widget therefore belongs
// to a place in the table, not to a commit, and must get the current item's data every time.
void RebaseInteractiveController::fillRow(int row) {
    const TodoListItem& item = *todoList()[row];
    auto* popUp = qobject_cast<QComboBox*>(todoTableView->cellWidget(row, commandColumn));
    if (!popUp) {
        popUp = new QComboBox;
        popUp->addItems(commandTitles());
        // git reads "u" as an update-ref of a branch, not as a commit to replay: a commit row set to it
        // would drop out of the branch. A row's branches follow with the update-refs check box instead.
        if (auto* items = qobject_cast<QStandardItemModel*>(popUp->model()))
            items->item(static_cast<int>(InteractiveRebaseCommand::updateRefs))->setEnabled(false);
        todoTableView->setCellWidget(row, commandColumn, popUp);
        // activated is sent only for a choice by the user, so setCurrentIndex() below does not
        // come back here as a command. The pop-up's row is looked up at that moment instead of
        // being captured.
        connect(popUp, &QComboBox::activated, this, [this, popUp](int tag) {
            for (int index = 0; index < todoTableView->rowCount(); ++index)
                if (todoTableView->cellWidget(index, commandColumn) == popUp)
                    commandChosen(index, tag);
        });
    }
    popUp->setCurrentIndex(static_cast<int>(item.command));
    const auto setText = [&](int column, const QString& text) {
        // setItem() hands the item to the table, which deletes the one it replaces.
        auto* cell = new QTableWidgetItem(text);
        cell->setForeground(
            RebaseRevisionListTableCellView::textColor(item.command, false, todoTableView->palette()));
        if (item.command == InteractiveRebaseCommand::drop) {
            QFont font = cell->font();
            font.setStrikeOut(true);
            cell->setFont(font);
        }
        todoTableView->setItem(row, column, cell);
        return cell;
    };
    // SquashGraphDelegate reads this number back and casts it to SquashType, so
    // updateSquashGraph() must have run before.
    setText(graphColumn, QString())->setData(kSquashTypeRole, static_cast<int>(item.squashType));
    // The description is the cell view's; the item under it holds the row's place and the accessible text.
    setText(descriptionColumn, QString())->setData(Qt::AccessibleTextRole, firstLine(effectiveMessage(item)));
    auto* description = descriptionCell(row);
    if (!description) {
        description = new RebaseRevisionListTableCellView;
        todoTableView->setCellWidget(row, descriptionColumn, description);
        description->editClicked = [this, description] {
            if (!description->todoListItem())
                return;
            // The row is found through the commit's id, since the cell may show another item than
            // when this function was set. An id that is no longer in the list gives a negative
            // index and nothing opens.
            if (const int index = rowOf(todoList(), description->todoListItem()->sha); index >= 0)
                showRewordPopover(index);
        };
    }
    description->configure(todoList()[row], updateRefsCheckbox->isChecked());
    description->setSelected(todoTableView->selectionModel()->isRowSelected(row, QModelIndex()));
    auto* avatar = dynamic_cast<GitAvatarImageView*>(todoTableView->cellWidget(row, avatarColumn));
    if (!avatar) {
        avatar = new GitAvatarImageView;
        todoTableView->setCellWidget(row, avatarColumn, avatar);
    }
    avatar->setUser(item.author ? std::optional<UserIdentity>(*item.author) : std::nullopt);
    setText(avatarColumn, QString());
    setText(authorColumn, item.author ? item.author->name() : QString());
    setText(shaColumn, item.sha.shortHexString());
    setText(dateColumn, mediumDateShortTimeText(item.authorDate));
}

RebaseRevisionListTableCellView* RebaseInteractiveController::descriptionCell(int row) const {
    return dynamic_cast<RebaseRevisionListTableCellView*>(todoTableView->cellWidget(row, descriptionColumn));
}

// Call this after every change to the list or its items. Selected row numbers are looked up in the
// list as it is now, even when the selection is not kept, so the list must still have an entry for
// each of them. After a reorder, callers either select the new rows first and keep the selection,
// or do not keep it and select afterwards.
void RebaseInteractiveController::reloadTodoList(bool keepSelection) {
    std::vector<Sha> selected;
    for (const int row : selectedRows())
        selected.push_back(todoList()[row]->sha);
    // Has to precede fillRow(), which copies each item's squashType into the table.
    updateSquashGraph(todoList());
    // Changing the row count can alter the selection; the flag stops its handler from loading
    // details for a half-filled table.
    reloading_ = true;
    todoTableView->setRowCount(static_cast<int>(todoList().size()));
    for (int row = 0; row < todoTableView->rowCount(); ++row)
        fillRow(row);
    reloading_ = false;
    if (keepSelection) {
        std::vector<int> rows;
        // Commits that are no longer in the list are skipped, so the restored selection may be
        // smaller.
        for (const Sha& sha : selected)
            if (const int row = rowOf(todoList(), sha); row >= 0)
                rows.push_back(row);
        selectRows(rows);
    }
}

void RebaseInteractiveController::selectRows(const std::vector<int>& rows) {
    todoTableView->clearSelection();
    for (const int row : rows)
        todoTableView->selectionModel()->select(todoTableView->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection; the default would reduce
    // several selected rows to one. An empty list of rows just clears the selection.
    if (!rows.empty())
        todoTableView->setCurrentCell(rows.front(), descriptionColumn, QItemSelectionModel::NoUpdate);
}

std::vector<int> RebaseInteractiveController::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : todoTableView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order; sorted rows make front() the topmost one and keep
    // moved items in list order.
    std::ranges::sort(rows);
    return rows;
}

void RebaseInteractiveController::setCommand(const std::vector<int>& rows, InteractiveRebaseCommand command) {
    for (const int row : rows)
        todoList()[row]->command = command;
    reloadTodoList(true);
}

void RebaseInteractiveController::commandChosen(int row, int tag) {
    std::vector<int> rows = selectedRows();
    // A pop-up inside the selection acts on all selected rows, one outside it on its own row. With
    // rows 1 to 3 selected, a choice in row 2 changes three commits and a choice in row 5 changes
    // only that one.
    if (std::ranges::find(rows, row) == rows.end())
        rows = {row};
    if (tag == moveUpTag || tag == moveDownTag) {
        // The items are gathered before the move, since the row numbers stop being valid once the
        // list changes.
        std::vector<std::shared_ptr<TodoListItem>> items;
        for (const int index : rows)
            items.push_back(todoList()[index]);
        // The list is already in its new order here, so the new rows are selected first and the
        // reload keeps them by commit id. The reload also puts the pop-ups back from "Move Up" or
        // "Move Down" to the commands of their items.
        selectRows(moveRows(todoList(), items, tag == moveUpTag ? -1 : 1));
        reloadTodoList(true);
        return;
    }
    const auto command = static_cast<InteractiveRebaseCommand>(std::clamp(tag, 0, 6));
    // Not applied to a commit row; the reload only returns the pop-up to the item's real command.
    if (command == InteractiveRebaseCommand::updateRefs) {
        reloadTodoList(true);
        return;
    }
    // For a single row the command is not set yet: submitReword() sets it together with the
    // message, and cancelling the popover reloads the list, which restores the pop-up. Several
    // rows are marked as reword at once, without a message being asked for.
    if (command == InteractiveRebaseCommand::reword && rows.size() == 1) {
        showRewordPopover(rows.front());
        return;
    }
    setCommand(rows, command);
}

// The caller takes ownership of the returned data; in a drag it passes to the QDrag.
QMimeData* RebaseInteractiveController::dragData(const std::vector<int>& rows) const {
    auto* data = new QMimeData;
    data->setData(rebaseItemPasteboardType(), draggedRowsText(run_->todoList(), rows).toUtf8());
    return data;
}

bool RebaseInteractiveController::acceptDrop(const QMimeData& data, int row) {
    // Nothing may be reordered once the list has been submitted, not even by a drag that began
    // before.
    if (row < 0 || !data.hasFormat(rebaseItemPasteboardType()) || run_->isSubmitted())
        return false;
    const std::vector<Sha> shas = draggedRowShas(QString::fromUtf8(data.data(rebaseItemPasteboardType())));
    // No value means that nothing was moved; the drop is then refused and the table needs no
    // reload.
    const std::optional<std::vector<int>> moved = moveDraggedRows(todoList(), shas, row);
    if (!moved)
        return false;
    reloadTodoList(false);
    selectRows(*moved);
    return true;
}

void RebaseInteractiveController::showDetailsOfSelectedRow() {
    if (!revisionDetails_)
        return;
    const int row = todoTableView->currentRow();
    const std::vector<int> rows = selectedRows();
    // The current row wins if it is selected, else the topmost selected one. This matters because
    // selectRows() selects before it moves the current cell: with rows 3 and 4 selected and the
    // current row still 1, row 3 is shown.
    const int shown = std::ranges::find(rows, row) != rows.end() ? row : (rows.empty() ? -1 : rows.front());
    if (shown < 0 || shown >= static_cast<int>(todoList().size()))
        return;
    revisionDetails_->show(run_->gitModule(),
                           std::make_shared<RevisionDiffTarget::Revision>(todoList()[shown]->sha),
                           std::nullopt);
}

void RebaseInteractiveController::moveSelection(int by) {
    std::vector<std::shared_ptr<TodoListItem>> items;
    for (const int row : selectedRows())
        items.push_back(todoList()[row]);
    if (items.empty())
        return;
    // The items are passed by pointer and the new row numbers come back, so the selection can
    // follow the commits after the reload.
    const std::vector<int> moved = moveRows(todoList(), items, by);
    reloadTodoList(false);
    selectRows(moved);
}

void RebaseInteractiveController::showRewordPopover(int row) {
    if (row < 0 || row >= static_cast<int>(todoList().size()))
        return;
    // Reduces the selection to this row, so the popover and the details pane refer to the same
    // commit.
    selectRows({row});
    if (rewordPopover)
        rewordPopover->deleteLater();
    // One popover at a time: an earlier one is discarded with the text typed in it, and its item
    // is left unchanged.
    rewordPopover = new RewordPopoverController(window());
    // Holds the item itself and not its row, so the message reaches the right commit even if the
    // rows move meanwhile.
    rewordPopover->todoListItem = todoList()[row];
    // The popover holds this function, so it is deleted only later from the event loop and not
    // while the function is still running.
    rewordPopover->cancel = [this] {
        if (rewordPopover)
            rewordPopover->deleteLater();
        reloadTodoList(true);
    };
    rewordPopover->submit = [this] { submitReword(); };
    // visualRect() counts from the viewport while the popover is a child of the window, hence the
    // mapping; its top left corner lands at the bottom left of the description cell.
    const QRect cell = todoTableView->visualRect(todoTableView->model()->index(row, descriptionColumn));
    rewordPopover->move(todoTableView->viewport()->mapTo(window(), cell.bottomLeft()));
    rewordPopover->show();
    rewordPopover->raise();
    rewordPopover->setMessage(effectiveMessage(*todoList()[row]));
    rewordPopover->messageTextView->setFocus();
}

void RebaseInteractiveController::submitReword() {
    if (rewordPopover && rewordPopover->todoListItem) {
        // Command and message are set together, before the reload, so the refilled row shows both.
        rewordPopover->todoListItem->command = InteractiveRebaseCommand::reword;
        rewordPopover->todoListItem->customMessage = rewordPopover->message();
        reloadTodoList(true);
    }
    if (rewordPopover)
        rewordPopover->deleteLater();
}

bool RebaseInteractiveController::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key arrive as a normal key press, which is handled in a second pass through this filter.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (watched != todoTableView || (event->type() != QEvent::KeyPress && !shortcutOverride))
        return TarnSheetController::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const std::vector<int> rows = selectedRows();
    // Without a selection no key is handled here, the details shortcuts included; the table gets
    // the event.
    if (rows.empty())
        return false;
    // Ctrl+Shift+1 and Ctrl+Shift+2 show the commit and the changes of the details pane (expanded). The
    // main window's View menu has the same keys for its own pane: here the sheet's pane takes them.
    std::optional<int> detailsTab;
    if (revisionDetails_ && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // With Shift held, a keyboard layout may report the shifted character instead of the
        // digit, so both forms are accepted.
        if (key->key() == Qt::Key_1 || key->key() == Qt::Key_Exclam)
            detailsTab = RevisionDetailsController::commitTabIndex;
        else if (key->key() == Qt::Key_2 || key->key() == Qt::Key_At)
            detailsTab = RevisionDetailsController::changesTabIndex;
    }
    if (shortcutOverride) {
        if (!detailsTab)
            return false;
        event->accept();
        return true;
    }
    if (detailsTab) {
        revisionDetails_->showTab(*detailsTab);
        return true;
    }
    if (key->modifiers() & Qt::ControlModifier) {
        // Control with an arrow moves the selected commits by one row; other Control combinations
        // are left to the table.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            moveSelection(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        return false;
    }
    // The command keys are plain letters: "R" with Shift is none of them.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The comparison is exact, so the capital letters that Caps Lock produces without Shift do not
    // match either.
    const QString text = key->text();
    if (text == QLatin1String("r")) {
        // With several rows selected the key is swallowed without effect, unlike the pop-up, which
        // marks them all.
        if (rows.size() == 1)
            showRewordPopover(rows.front());
        return true;
    }
    static const std::pair<const char*, InteractiveRebaseCommand> keys[] = {
        {"e", InteractiveRebaseCommand::edit},
        {"f", InteractiveRebaseCommand::fixup},
        {"p", InteractiveRebaseCommand::pick},
        {"s", InteractiveRebaseCommand::squash},
        {"d", InteractiveRebaseCommand::drop}};
    for (const auto& [letter, command] : keys) {
        // Applies to every selected row. Returning true also keeps the letter from the table's own
        // search by typing.
        if (text == QLatin1String(letter)) {
            setCommand(rows, command);
            return true;
        }
    }
    return false;
}

void RebaseInteractiveController::submit() {
    // Runs once only, and not before git has delivered the list.
    if (!run_->isLoaded() || run_->isSubmitted())
        return;
    UserDefaults& defaults = sheetDefaults(nullptr);
    // The check boxes are remembered on submit only; a cancelled sheet leaves the stored values as
    // they were.
    defaults.set(Settings::interactiveRebaseUpdateRefs, updateRefsCheckbox->isChecked());
    defaults.set(Settings::createInteractiveRabaseBackup, createBackupCheckBox->isChecked());
    run_->submit(updateRefsCheckbox->isChecked(), createBackupCheckBox->isChecked());
    // The sheet stays up with this status until run_ reports finished, whose handler ends it.
    setStatus(SheetStatus::inProgress, QStringLiteral("Rebasing\u2026"));
    setSubviewsEnabled(contentView(), false);
    // The list is no control of the bottom row; it must not change while git carries it out.
    todoTableView->setEnabled(false);
}

void RebaseInteractiveController::cancel() {
    // git has ended: nothing waits for an answer, and the sheet just goes.
    if (run_->result()) {
        TarnSheetController::cancel();
        return;
    }
    // While git is carrying out the submitted list, cancelling has no effect.
    if (run_->isSubmitted())
        return;
    // An unchanged list is given up without a question. With changes, anything but a Yes leaves
    // the sheet and its edits as they are.
    if (run_->hasChanges() && !(confirmDiscard && confirmDiscard()))
        return;
    // Only the run is told to stop; the sheet is not closed here but by the handler of its
    // finished signal.
    run_->cancel();
}
