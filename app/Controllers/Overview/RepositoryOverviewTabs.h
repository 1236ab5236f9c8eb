#pragma once

// The two tabs below the overview's treemap. The authors tab lists who committed to the selection in the
// range (avatar, name, date of the newest such commit, a bar of the author's share, the count); the commits
// tab lists those commits (avatar, subject, author date) and leads back into the repository window by a
// double click or its context menu. Rows are never selected. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QWidget>

#include "Models/Revision.h"
#include "Models/UserIdentity.h"

class QMenu;
class QTableWidget;

class RepositoryOverviewAuthorsTabController : public QWidget {
public:
    struct Author {
        UserIdentity author;
        int commitsCount = 0;
        QDateTime lastCommit;
    };
    explicit RepositoryOverviewAuthorsTabController(QWidget* parent = nullptr);
    void update(std::vector<Author> authors);
    const std::vector<Author>& authors() const { return authors_; }
    int allCommitsCount() const { return allCommitsCount_; }
    QTableWidget* tableView() const { return tableView_; }

private:
    QTableWidget* tableView_ = nullptr;
    std::vector<Author> authors_;
    int allCommitsCount_ = 0;
};

class RepositoryOverviewCommitsTabController : public QWidget {
public:
    // What the rows lead to; the window's owner installs them.
    struct Actions {
        std::function<void(const Revision& revision, const QString& path)> openInSeparateWindow;
        std::function<void(const Revision& revision, const QString& path)> revealInMainWindow;
        std::function<void(const Revision& revision)> copySha;
        std::function<void(const Revision& revision)> copyInfo;
    };
    explicit RepositoryOverviewCommitsTabController(Actions actions, QWidget* parent = nullptr);
    void update(QString filepath, std::vector<std::shared_ptr<const Revision>> revisions);
    const QString& filepath() const { return filepath_; }
    const std::vector<std::shared_ptr<const Revision>>& revisions() const { return revisions_; }
    QTableWidget* tableView() const { return tableView_; }
    // The context menu for a clicked row (-1: none): empty without a row.
    std::unique_ptr<QMenu> menuForRow(int clickedRow);
    void revealRow(int row);

private:
    Actions actions_;
    QTableWidget* tableView_ = nullptr;
    QString filepath_;
    std::vector<std::shared_ptr<const Revision>> revisions_;
};
