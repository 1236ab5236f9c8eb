/*
 * Edits a list of named workspaces in a sheet and hands the old and new lists to a callback when
 * the sheet is submitted. WorkspaceListEdit holds the working copy and the original without any
 * widget; the controller passes each add, rename and delete to it and rebuilds the list widget
 * from the result. Sorting moves rows, so a workspace is found again by its id after an edit,
 * never by an earlier row number. The reloading_ flag separates text set by code from text typed
 * by the user, as both raise the same signal.
 */
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Extensions/Foundation/TextOrdering.h"

// workspaces_ copies the member and not the parameter, which has been moved from by then. This
// needs original_ to be declared before workspaces_.
WorkspaceListEdit::WorkspaceListEdit(std::vector<Workspace> original)
    : original_(std::move(original))
    , workspaces_(original_) {}

// Ignores case and treats a missing name as empty. The sort is stable, so workspaces with equal
// names keep their order from one edit to the next.
void WorkspaceListEdit::sortByName(std::vector<Workspace>& workspaces) {
    std::stable_sort(workspaces.begin(), workspaces.end(), [](const Workspace& left, const Workspace& right) {
        return localizedNumericCompare(left.name.value_or(QString()), right.name.value_or(QString()),
                                       Qt::CaseInsensitive) < 0;
    });
}

// Returns the row the new workspace has after sorting, which is often not the last one.
size_t WorkspaceListEdit::appendNewWorkspace() {
    Workspace added = Workspace::make(QStringLiteral("New Workspace"));
    // Copied before the move below empties the workspace. The lookup at the end can be
    // dereferenced unchecked because this id was just added.
    const QString id = added.id;
    workspaces_.push_back(std::move(added));
    sortByName(workspaces_);
    isDirty_ = true;
    return *workspaceIndex(id, workspaces_);
}

// Returns the row after sorting, or none when the row does not exist or the name is blank. With
// "A" and "C", renaming row 0 to "D" gives "C", "D" and returns 1.
std::optional<size_t> WorkspaceListEdit::renameWorkspace(size_t row, const QString& name) {
    const QString trimmed = name.trimmed();
    if (row >= workspaces_.size() || trimmed.isEmpty())
        return std::nullopt;
    workspaces_[row].name = trimmed;
    // The sort moves the elements, so row no longer points to this workspace afterwards and the id
    // has to be copied first.
    const QString id = workspaces_[row].id;
    sortByName(workspaces_);
    isDirty_ = true;
    return workspaceIndex(id, workspaces_);
}

std::optional<size_t> WorkspaceListEdit::deleteWorkspace(size_t row) {
    if (row >= workspaces_.size() || !canDelete())
        return std::nullopt;
    workspaces_.erase(workspaces_.begin() + std::ptrdiff_t(row));
    isDirty_ = true;
    // Selects the workspace that moved up into the gap, or the new last one. Of three rows,
    // deleting row 0 returns 0, and deleting row 2 returns min(2, 1) = 1. The list must not be
    // empty here, as size() - 1 would wrap around.
    return std::min(row, workspaces_.size() - 1);
}

QString WorkspaceListEdit::deleteQuestion(const Workspace& workspace) {
    return QStringLiteral("Do you want to delete the workspace '") + workspace.displayName() +
           QStringLiteral("'?");
}

namespace {

// Starts editing a row's name once the list has the keyboard's focus in the sheet on screen, and once only:
// an edit begun earlier (the sheet still waiting behind another, its tab's window not yet back in front
// after the menu that opened it) would end as the focus arrives, keeping the old name unasked.
class EditOnceFocused final : public QObject {
public:
    // The list is the parent, so this helper is destroyed with it if the focus never arrives, and
    // its pending timers are dropped.
    EditOnceFocused(QListWidget& table, int row)
        : QObject(&table)
        , row_(row) {
        table.installEventFilter(this);
        // The list may have the focus already when the sheet shows.
        QPointer<QListWidget> guarded(&table);
        QTimer::singleShot(0, this, [this, guarded] {
            if (guarded && guarded->hasFocus())
                edit(*guarded);
        });
    }

protected:
    // Only watches: returning false lets the list handle its focus event as usual. The cast holds
    // because the filter is installed on the list alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            auto* table = static_cast<QListWidget*>(watched);
            QPointer<QListWidget> guarded(table);
            // After the focus change has gone through.
            QTimer::singleShot(0, this, [this, guarded] {
                if (guarded && guarded->hasFocus())
                    edit(*guarded);
            });
        }
        return false;
    }

private:
    void edit(QListWidget& table) {
        // The constructor's timer and one from a focus event can both be pending, and deleteLater
        // does not take effect at once, so the second call has to be stopped here.
        if (done_)
            return;
        done_ = true;
        table.removeEventFilter(this);
        if (QListWidgetItem* item = table.item(row_)) {
            table.setCurrentRow(row_);
            table.editItem(item);
        }
        // The helper is done even if the row no longer exists.
        deleteLater();
    }

    int row_;
    bool done_ = false;
};

} // namespace

ConfigureWorkspacesController::ConfigureWorkspacesController(
    std::vector<Workspace> namedWorkspaces, std::optional<Workspace> workspaceToRename,
    std::function<void(const std::vector<Workspace>&, const std::vector<Workspace>&)> apply)
    : edit_(std::move(namedWorkspaces))
    , workspaceToRename_(std::move(workspaceToRename))
    , apply_(std::move(apply)) {}

QWidget* ConfigureWorkspacesController::loadWindow() {
    const BranchSheetFrame frame =
        makeBranchSheetFrame(*this, QStringLiteral("ConfigureWorkspacesSheet"), 420);
    messageLabel->setText(QStringLiteral("Workspaces"));
    informativeLabel->setText(QStringLiteral("Add, rename and delete the named workspaces"));
    tableView = new QListWidget(frame.window);
    tableView->setObjectName(QStringLiteral("WorkspacesTable"));
    tableView->setMinimumHeight(180);
    tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    frame.rows->addWidget(tableView, 1);
    auto* buttons = new QHBoxLayout();
    addButton = new QPushButton(QStringLiteral("+"), frame.window);
    deleteButton = new QPushButton(QStringLiteral("−"), frame.window);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    frame.rows->addLayout(buttons);
    // The window is the context of these connections, so they end with it and no handler runs on
    // destroyed widgets.
    QObject::connect(addButton, &QPushButton::clicked, frame.window, [this] { addWorkspace(); });
    QObject::connect(deleteButton, &QPushButton::clicked, frame.window,
                     [this] { confirmDeleteWorkspace(tableView->currentRow()); });
    // Raised by an edit of the user, but also by each setText or setFlags in code, which
    // reloading_ filters out.
    QObject::connect(tableView, &QListWidget::itemChanged, frame.window, [this](QListWidgetItem* item) {
        if (!reloading_)
            workspaceRenamed(tableView->row(item), item->text());
    });
    QObject::connect(tableView, &QWidget::customContextMenuRequested, frame.window,
                     [this](const QPoint& point) {
                         QListWidgetItem* clicked = tableView->itemAt(point);
                         // A click on empty space means the current row; if there is none either,
                         // no menu opens.
                         const int row = clicked ? tableView->row(clicked) : tableView->currentRow();
                         if (row < 0)
                             return;
                         // A child of the list, so that assistive technology finds it in the window.
                         QMenu menu(tableView);
                         QObject::connect(menu.addAction(QStringLiteral("Add New Workspace")),
                                          &QAction::triggered, &menu, [this] { addWorkspace(); });
                         menu.addSeparator();
                         QObject::connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered,
                                          &menu, [this, row] {
                                              tableView->setCurrentRow(row);
                                              tableView->editItem(tableView->item(row));
                                          });
                         QAction* remove = menu.addAction(QStringLiteral("Delete…"));
                         remove->setEnabled(edit_.canDelete());
                         QObject::connect(remove, &QAction::triggered, &menu,
                                          [this, row] { confirmDeleteWorkspace(row); });
                         // Blocks until the menu closes, so the menu can live on the stack and row
                         // stays usable in the handlers.
                         menu.exec(tableView->viewport()->mapToGlobal(point));
                     });
    return frame.window;
}

void ConfigureWorkspacesController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Done"));
    // The rows must exist before the helper below is given one of them. Nothing is selected yet.
    reload(std::nullopt, false);
    if (workspaceToRename_) {
        if (const std::optional<size_t> row = workspaceIndex(workspaceToRename_->id, edit_.workspaces()))
            new EditOnceFocused(*tableView, int(*row));
    }
}

void ConfigureWorkspacesController::reload(std::optional<size_t> select, bool editSelected) {
    // Setting the flags of an inserted item emits itemChanged. Without the guard each new row
    // would count as a rename, which would re-sort the vector while the loop below walks through
    // it.
    reloading_ = true;
    tableView->clear();
    for (const Workspace& workspace : edit_.workspaces()) {
        auto* item = new QListWidgetItem(workspace.name.value_or(QString()), tableView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    reloading_ = false;
    deleteButton->setEnabled(edit_.canDelete());
    // No row, or one past the end, leaves the rebuilt list without a selection made here.
    if (select && int(*select) < tableView->count()) {
        tableView->setCurrentRow(int(*select));
        if (editSelected)
            tableView->editItem(tableView->item(int(*select)));
    }
}

void ConfigureWorkspacesController::addWorkspace() {
    // The workspace is in the list under its default name before the editor opens, so leaving the
    // editor without typing keeps it as "New Workspace".
    reload(edit_.appendNewWorkspace(), true);
}

void ConfigureWorkspacesController::workspaceRenamed(int row, const QString& text) {
    if (row < 0)
        return;
    const std::optional<size_t> renamed = edit_.renameWorkspace(size_t(row), text);
    // A blank name leaves the workspace as it was.
    if (!renamed) {
        // Putting the old name back emits itemChanged again, so the guard keeps this from being
        // taken for another rename.
        reloading_ = true;
        if (QListWidgetItem* item = tableView->item(row))
            item->setText(edit_.workspaces()[size_t(row)].name.value_or(QString()));
        reloading_ = false;
        return;
    }
    // The rename arrives from the row's own signal: the list is rebuilt after it.
    QPointer<QListWidget> table = tableView;
    // Rebuilding at once would delete the item whose signal is still being handled. The zero timer
    // waits for the event loop, and with the list as its context it does not fire once the list is
    // gone.
    QTimer::singleShot(0, table, [this, table, renamed] {
        if (table)
            reload(renamed, false);
    });
}

void ConfigureWorkspacesController::confirmDeleteWorkspace(int row) {
    if (row < 0 || size_t(row) >= edit_.workspaces().size() || !edit_.canDelete())
        return;
    // The answer comes later, so the workspace is remembered by id. If it is no longer in the list
    // by then, the confirmed handler deletes nothing.
    const QString id = edit_.workspaces()[size_t(row)].id;
    auto alert =
        AlertSheetController::destructive(WorkspaceListEdit::deleteQuestion(edit_.workspaces()[size_t(row)]),
                                          QStringLiteral("You can't undo this action"),
                                          QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")});
    QPointer<QListWidget> table = tableView;
    const auto confirmed = [this, table, id] {
        if (!table)
            return;
        if (const std::optional<size_t> index = workspaceIndex(id, edit_.workspaces()))
            reload(edit_.deleteWorkspace(*index), false);
    };
    // The question goes on top of this sheet, which waits for the answer.
    presentOnTop(*this, alert, [confirmed](TarnSheetController& ended) {
        if (static_cast<AlertSheetController&>(ended).response() == AlertSheetController::firstButtonReturn)
            confirmed();
    });
}

void ConfigureWorkspacesController::submit() {
    const bool changed = edit_.isDirty();
    // Everything needed is copied to locals before endSheet, so the code after it does not touch
    // this object, whose sheet has ended. The callback runs last, and only if something was
    // changed.
    const std::vector<Workspace> edited = edit_.workspaces();
    const std::vector<Workspace> previous = edit_.originalWorkspaces();
    auto apply = apply_;
    endSheet(TarnSheetResult::success());
    if (changed && apply)
        apply(edited, previous);
}

void ConfigureWorkspacesController::cancel() {
    // The sheet closes through submit only.
}
