/*
 * Keeps the items in a vector and brackets each insertion and removal with Qt's begin and end
 * calls, so that attached views and persistent indexes follow the change.
 */
#include "UI/ActivityManager/ActivityManagerTableModel.h"

#include <utility>

std::shared_ptr<JobItem> ActivityManagerTableModel::item(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= jobs_.size())
        return nullptr;
    return jobs_[static_cast<size_t>(row)];
}

// The row may be 0 up to the current count, and the count itself appends.
void ActivityManagerTableModel::insertItem(int row, std::shared_ptr<JobItem> item) {
    beginInsertRows({}, row, row);
    jobs_.insert(jobs_.begin() + row, std::move(item));
    endInsertRows();
}

void ActivityManagerTableModel::removeItem(int row) {
    beginRemoveRows({}, row, row);
    jobs_.erase(jobs_.begin() + row);
    endRemoveRows();
}

void ActivityManagerTableModel::reloadRow(int row) {
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

// A valid parent is a row, and rows of a flat list have no children.
int ActivityManagerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

int ActivityManagerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant ActivityManagerTableModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which item() gives null, so the answer is an empty
    // QVariant.
    const std::shared_ptr<JobItem> row = item(index.row());
    if (!row || index.column() != 0)
        return {};
    // The row's cell widget shows the texts; the model gives them to assistive tools only.
    if (role == Qt::AccessibleTextRole)
        return row->name;
    if (role == Qt::AccessibleDescriptionRole)
        return row->statusString;
    return {};
}
