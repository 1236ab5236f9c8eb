#pragma once

// A borderless list of git point badges, for sheets that act on several commits or references at once.
// Owners set the points, reload the list and size the view themselves. No row can be selected.

#include <memory>
#include <vector>

#include <QPointer>
#include <QTableView>
#include <QWidget>

class GitPoint;
class GitPointListModel;

class GitPointsView : public QWidget {
public:
    explicit GitPointsView(QWidget* parent = nullptr);
    ~GitPointsView() override;

    QWidget* contentView() const { return contentView_; }
    QTableView* tableView() const { return tableView_; }

    const std::vector<std::shared_ptr<const GitPoint>>& gitPoints() const { return gitPoints_; }
    void setGitPoints(std::vector<std::shared_ptr<const GitPoint>> gitPoints);
    // Shows the current points.
    void reloadData();

private:
    QPointer<QWidget> contentView_;
    QPointer<QTableView> tableView_;
    std::vector<std::shared_ptr<const GitPoint>> gitPoints_;
    GitPointListModel* model_;
};
