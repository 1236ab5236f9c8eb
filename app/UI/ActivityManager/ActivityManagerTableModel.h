#pragma once

// The activity window's list as an item model: one column, one row per JobItem, newest job first. Rows
// change one at a time, as the window merges the queue's log into them.

#include <memory>
#include <vector>

#include <QAbstractTableModel>

#include "Jobs/JobItem.h"

class ActivityManagerTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<std::shared_ptr<JobItem>>& jobs() const { return jobs_; }
    // The item of a row; none past the end.
    std::shared_ptr<JobItem> item(int row) const;

    void insertItem(int row, std::shared_ptr<JobItem> item);
    void removeItem(int row);
    // Tells the view that the row's item changed.
    void reloadRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The job's name and status text for assistive tools.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::shared_ptr<JobItem>> jobs_;
};
