#include "Controls/AutoCompleteWindowController.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "Controls/InputEventHandlerTableView.h"

class AutoCompleteWindowController::Model : public QAbstractTableModel {
public:
    Model(AutoCompleteWindowController* controller, QObject* parent)
        : QAbstractTableModel(parent)
        , controller_(controller) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(controller_->suggestions_.suggestions.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount(QModelIndex()))
            return QVariant();
        if (role == Qt::DisplayRole)
            return controller_->suggestions_.suggestions[index.row()].string;
        return QVariant();
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    AutoCompleteWindowController* controller_;
};

class AutoCompleteWindowController::Window : public QFrame {
public:
    Window(QWidget* parent)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {}
    std::function<void()> onHidden;

protected:
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        if (onHidden)
            onHidden();
    }
};

AutoCompleteWindowController::AutoCompleteWindowController(QWidget* parentWidget)
    : QObject(parentWidget) {
    auto* window = new Window(parentWidget);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The window's height is set from its rows; the list may be as small as one row.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* table = new InputEventHandlerTableView(window);
    table->setFocusPolicy(Qt::NoFocus);
    table->setMinimumSize(1, 1);
    table->setFrameShape(QFrame::NoFrame);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight + kIntercellSpacingHeight);
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    model_ = new Model(this, table);
    table->setModel(model_);
    QPointer<AutoCompleteWindowController> weakSelf(this);
    // A click selects its row, as the list itself would, and then reports it.
    table->onMouseDown = [weakSelf](const QMouseEvent&, int row) {
        if (!weakSelf)
            return;
        weakSelf->selectRow(row);
        if (weakSelf && weakSelf->onClick)
            weakSelf->onClick(row);
    };
    layout->addWidget(table);
    table_ = table;

    window->onHidden = [this] { windowWillClose(); };
    window->resize(kDefaultWidth, kRowHeight + kIntercellSpacingHeight + 2);
    window_ = window;
}

AutoCompleteWindowController::~AutoCompleteWindowController() {
    if (window_) {
        window_->onHidden = nullptr;
        delete window_.data();
    }
}

QWidget* AutoCompleteWindowController::window() const {
    return window_;
}

QTableView* AutoCompleteWindowController::tableView() const {
    return table_;
}

void AutoCompleteWindowController::setSuggestions(const AutoCompleteSuggestions& suggestions) {
    suggestions_ = suggestions;
}

void AutoCompleteWindowController::reloadData() {
    model_->reset();
}

int AutoCompleteWindowController::selectedRow() const {
    QTableView* table = tableView();
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<AutoCompleteSuggestion> AutoCompleteWindowController::selectedSuggestion() const {
    const int row = selectedRow();
    if (row < 0 || row >= suggestions_.suggestions.size())
        return std::nullopt;
    return suggestions_.suggestions[row];
}

bool AutoCompleteWindowController::selectRow(int row) {
    QTableView* table = tableView();
    if (!table || row < 0 || row >= suggestions_.suggestions.size())
        return false;
    const QModelIndex index = model_->index(row, 0);
    table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    table->scrollTo(index);
    return true;
}

void AutoCompleteWindowController::resizeToFit() {
    if (!window_)
        return;
    const int rows =
        static_cast<int>(std::min<qsizetype>(suggestions_.suggestions.size(), kMaximumVisibleRows));
    window_->resize(window_->width(), (kRowHeight + kIntercellSpacingHeight) * rows + 2);
}

void AutoCompleteWindowController::showWindow(const QPoint& topLeft) {
    if (!window_)
        return;
    window_->move(topLeft);
    if (!window_->isVisible()) {
        hidden_ = false;
        window_->show();
        window_->raise();
    }
}

void AutoCompleteWindowController::close() {
    if (window_ && window_->isVisible())
        window_->close();
    else
        windowWillClose();
}

bool AutoCompleteWindowController::isShown() const {
    return window_ && window_->isVisible();
}

void AutoCompleteWindowController::windowWillClose() {
    if (hidden_)
        return;
    hidden_ = true;
    if (onHide)
        onHide();
}
