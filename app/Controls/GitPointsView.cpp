/*
 * Lists git points in a table whose rows are painted by a delegate instead of holding a widget
 * each. The model does not copy the points; it reads the view's own gitPoints_ vector through a
 * pointer. Replacing the points is therefore a two-step job: setGitPoints swaps the contents, and
 * reloadData resets the model so that the table picks up the new row count.
 */
#include "Controls/GitPointsView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

#include "Controls/DarkVibrancyAwareTableRowView.h"
#include "Controls/GitPointView.h"
#include "Models/GitPoint.h"
#include "Services/Theme.h"

namespace {

constexpr int kRowHeight = 20;
constexpr int kImageSize = 14;
constexpr int kTextLeading = 20;

// The pointer travels through QVariant as const void*, so the cast here must name the same type
// that data() converted from. A row without data gives null.
const GitPoint* gitPointOf(const QModelIndex& index) {
    return static_cast<const GitPoint*>(index.data(Qt::UserRole).value<const void*>());
}

// Paints a row as a GitPointView shows its point.
class GitPointCellDelegate : public DarkVibrancyAwareTableRowView {
public:
    using DarkVibrancyAwareTableRowView::DarkVibrancyAwareTableRowView;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const GitPoint* point = gitPointOf(index);
        if (!point)
            return;
        const QRect cell = option.rect;
        // Centres the icon vertically: in a 20-pixel row it starts (20 - 14) / 2 = 3 pixels down.
        const int imageTop = cell.top() + (cell.height() - kImageSize) / 2;
        GitPointView::image(*point).paint(painter, QRect(cell.left() + 2, imageTop, kImageSize, kImageSize));
        QFont font = option.font;
        font.setPixelSize(13);
        // The text starts 22 pixels from the cell's left edge, past the icon, and is cut with an
        // ellipsis 2 pixels before the right edge.
        GitPointView::attributedTitle(*point).toAttributedString().draw(
            *painter, QRectF(cell.adjusted(kTextLeading + 2, 0, -2, 0)), font,
            Theme::shared().labelColor.resolve(option.palette), Qt::AlignLeft, Qt::ElideRight);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(option.rect.width(), kRowHeight);
    }
};

} // namespace

class GitPointListModel : public QAbstractListModel {
public:
    explicit GitPointListModel(QObject* parent)
        : QAbstractListModel(parent) {}

    // Keeps the pointer, so the vector must stay alive and in place while the model is in use. The
    // row count is taken now and stays until the next call.
    void setGitPoints(const std::vector<std::shared_ptr<const GitPoint>>* points) {
        beginResetModel();
        points_ = points;
        count_ = static_cast<int>(points->size());
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& index, int role) const override {
        // Between setGitPoints and reloadData the vector may be shorter than the rows on show.
        // With 5 rows shown and 3 points left, rows 3 and 4 return nothing instead of reading past
        // the end.
        if (!points_ || !index.isValid() || index.row() >= count_ ||
            index.row() >= static_cast<int>(points_->size()))
            return {};
        // The display and decoration roles dereference the point, so the list must not hold null
        // entries.
        const GitPoint* point = (*points_)[index.row()].get();
        switch (role) {
        case Qt::UserRole:
            return QVariant::fromValue(static_cast<const void*>(point));
        case Qt::DisplayRole:
            return GitPointView::attributedTitle(*point).string;
        case Qt::DecorationRole:
            return GitPointView::image(*point);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Rows are enabled but lack the selectable flag, in line with the table's NoSelection
        // mode.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    const std::vector<std::shared_ptr<const GitPoint>>* points_ = nullptr;
    // The rows shown; a changed list reaches the view only with reloadData().
    int count_ = 0;
};

GitPointsView::GitPointsView(QWidget* parent)
    : QWidget(parent)
    , model_(new GitPointListModel(this)) {
    auto* content = new QWidget(this);
    auto* table = new QTableView(content);
    table->setModel(model_);
    // A view does not take ownership of its item delegate; the table as parent deletes it.
    table->setItemDelegate(new GitPointCellDelegate(table));
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(table);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    contentView_ = content;
    tableView_ = table;
    model_->setGitPoints(&gitPoints_);
}

GitPointsView::~GitPointsView() = default;

void GitPointsView::setGitPoints(std::vector<std::shared_ptr<const GitPoint>> gitPoints) {
    // Assigning to the member keeps its address, so the model's pointer to the vector stays valid.
    gitPoints_ = std::move(gitPoints);
}

void GitPointsView::reloadData() {
    model_->setGitPoints(&gitPoints_);
}
