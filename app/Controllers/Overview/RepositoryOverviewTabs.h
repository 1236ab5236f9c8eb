#pragma once

// The two tabs below the overview's treemap. The authors tab lists who committed to the selection in the
// range (avatar, name, date of the newest such commit, a bar of the author's share, the count); the commits
// tab lists those commits (avatar, subject, author date) and leads back into the repository window by a
// double click or its context menu. Both are one flat model with a painting delegate; the commits tab
// reads its headers only for the rows on screen, off the main thread, so that a selection of a whole
// history opens at once. Rows are never selected. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QWidget>

#include "Models/GitModule.h"
#include "Models/Revision.h"
#include "Models/Sha.h"
#include "Models/UserIdentity.h"

class CommitStore;
class OverviewCommitsModel;
class QListView;
class QMenu;

class RepositoryOverviewAuthorsTabController : public QWidget {
public:
    struct Author {
        UserIdentity author;
        int commitsCount = 0;
        QDateTime lastCommit;
    };
    explicit RepositoryOverviewAuthorsTabController(QWidget* parent = nullptr);
    ~RepositoryOverviewAuthorsTabController() override;
    void update(std::vector<Author> authors);
    const std::vector<Author>& authors() const;
    int allCommitsCount() const;
    QListView* tableView() const { return tableView_; }

private:
    class Model;
    QListView* tableView_ = nullptr;
    Model* model_ = nullptr;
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
    // The commits (newest first) that touched the files under filepath, read from the repository's store.
    void update(QString filepath, std::vector<Sha> shas, std::shared_ptr<const GitModule> gitModule,
                std::shared_ptr<const CommitStore> commitStore);
    const QString& filepath() const { return filepath_; }
    OverviewCommitsModel* model() const { return model_; }
    QListView* tableView() const { return tableView_; }
    // The context menu for a clicked row (-1: none): empty without a row.
    std::unique_ptr<QMenu> menuForRow(int clickedRow);
    void revealRow(int row);

private:
    Actions actions_;
    QListView* tableView_ = nullptr;
    OverviewCommitsModel* model_ = nullptr;
    QString filepath_;
};
