/*
 * Fills a popup table from a list of items and sizes it to fit them. The model reads the
 * controller's own item vector by reference, so the row count follows new items only after
 * reloadData(), and the popup keeps its old size until updateTableSize() runs. A mouse press on a
 * row goes from the table through a callback to the delegate; showPopover() turns the widget into
 * a popup window and places it.
 */
#include "Controls/DropdownPopoverController.h"

#include <algorithm>

#include <QAbstractListModel>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Controls/DarkVibrancyAwareTableRowView.h"
#include "Controls/InputEventHandlerTableView.h"

class DropdownItemModel : public QAbstractListModel {
public:
    DropdownItemModel(const std::vector<DropdownPopoverController::Item>& items, QObject* parent)
        : QAbstractListModel(parent)
        , items_(items) {}

    void reload() {
        beginResetModel();
        count_ = static_cast<int>(items_.size());
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& index, int role) const override {
        // count_ is what the view was last told, while items_ may already have been replaced by
        // setItems(). Checking both keeps a row of a longer old list from reading past the end of
        // a shorter new one.
        if (!index.isValid() || index.row() >= count_ || index.row() >= static_cast<int>(items_.size()))
            return {};
        if (role == Qt::DisplayRole)
            return items_[index.row()].title;
        return {};
    }

private:
    const std::vector<DropdownPopoverController::Item>& items_;
    int count_ = 0;
};

DropdownPopoverController::DropdownPopoverController(QWidget* parent)
    : QWidget(parent)
    , tableView_(new InputEventHandlerTableView(this))
    , model_(new DropdownItemModel(items_, this)) {
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new DarkVibrancyAwareTableRowView(tableView_));
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setShowGrid(false);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setDefaultSectionSize(20);
    tableView_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView_);

    QPointer<DropdownPopoverController> weakSelf(this);
    tableView_->onMouseDown = [weakSelf](const QMouseEvent&, int row) {
        if (!weakSelf)
            return;
        Delegate* delegate = weakSelf->delegate_.get();
        if (!delegate || row < 0 || row >= static_cast<int>(weakSelf->items_.size()))
            return;
        delegate->didSelectItem(weakSelf->items_[row]);
    };
    reloadData();
    updateTableSize();
}

DropdownPopoverController::~DropdownPopoverController() = default;

void DropdownPopoverController::reloadData() {
    model_->reload();
}

void DropdownPopoverController::updateTableSize() {
    const int rowHeight = tableView_->verticalHeader()->defaultSectionSize();
    // Three items with 20-pixel rows and a longest title of 30 characters give 20 * 3 + 7 = 67
    // high and 40 + 6 * 30 = 220 wide; eight items stop at 107. An empty list gives a height of 7
    // and a width of 200.
    tableViewHeight_ = rowHeight * std::min(static_cast<int>(items_.size()), kMaxRowCount) + 7;
    qsizetype longest = 0;
    for (const Item& item : items_)
        longest = std::max(longest, item.title.size());
    const double width = items_.empty() ? 40 : 40 + 6 * static_cast<double>(longest);
    tableViewWidth_ =
        static_cast<int>(std::clamp(width, static_cast<double>(kMinWidth), static_cast<double>(kMaxWidth)));
    tableView_->setFixedSize(tableViewWidth_, tableViewHeight_);
    adjustSize();
}

void DropdownPopoverController::showPopover(QWidget* anchor) {
    // Changing the window flags hides the widget and makes it a top-level window, so this comes
    // before show() and before move(), whose global coordinates would otherwise be taken relative
    // to the parent.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    adjustSize();
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    tableView_->setFocus(Qt::PopupFocusReason);
}
