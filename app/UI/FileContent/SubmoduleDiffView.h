#pragma once

// A change of the commit a submodule points to: a title naming the submodule, the behind and ahead counts
// between the old and the new commit, the number of uncommitted files inside it (with their paths as the
// tooltip), the commit header with the old and the new commit (its swap button hidden: the two sides of a
// recorded move do not trade places), the submodule's commits in between drawn like the main commit
// list (its own data source over the submodule's commit store), and the buttons that update the submodule
// to the recorded commit or open it in a tab of its own. The buttons call closures that the owner sets;
// without one the button is disabled. Main thread; header pages load on the job queue given to show().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QColor>

#include <QWidget>

#include "Jobs/JobQueue.h"
#include "Models/DiffContent.h"

class QLabel;
class QPushButton;
class RepositoryData;
class RevisionTableController;
class RevisionTableView;
class RevisionsDataSource;
class RevisionsHeaderController;

class SubmoduleDiffView : public QWidget {
public:
    // Where the change is shown: a commit's or a range's diff, the working tree's changes, a conflict.
    enum class Mode { revision = 0, localChanges = 1, conflict = 2 };

    // Qt's show() stays reachable beside the content's show().
    using QWidget::show;

    explicit SubmoduleDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);
    ~SubmoduleDiffView() override;

    std::function<void()> heightChanged;
    // Update the submodule to the recorded commit; open it in its own tab. Given the submodule's path.
    std::function<void(const QString& path)> updateSubmoduleClicked;
    std::function<void(const QString& path)> openSubmoduleClicked;

    void show(std::shared_ptr<const SubmoduleDiffContent> content, Mode mode,
              std::weak_ptr<JobQueue> jobQueue);

    // The height the view asks for: the list's rows plus the areas above and below it.
    double contentHeight() const;

    // The background of a row's short id: the diff's red for the old commit, its green for the new one.
    std::optional<QColor> shaBackground(int64_t row) const;

    // The texts of the counts ("3↓", "2↑", "1↓4↑", empty) and of n uncommitted files.
    static QString behindAheadText(const BehindAheadCount& count);
    static QString uncommittedText(qsizetype count);

    QLabel* titleLabel = nullptr;
    QLabel* behindAheadLabel = nullptr;
    QLabel* uncommittedChangesLabel = nullptr;
    // Holds the header's view under the title.
    QWidget* headerContainer = nullptr;
    RevisionTableView* tableView = nullptr;
    QPushButton* updateSubmoduleButton = nullptr;
    QPushButton* openSubmoduleButton = nullptr;

    // The old commit in its first row, the new one in its second.
    RevisionsHeaderController* headerController() const { return headerController_.get(); }
    const std::shared_ptr<RevisionsDataSource>& dataSource() const { return revisionsDataSource_; }
    const std::shared_ptr<const SubmoduleDiffContent>& content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<RevisionsDataSource> revisionsDataSource_;
    std::shared_ptr<const RepositoryData> data_;
    std::unique_ptr<RevisionTableController> tableController_;
    std::unique_ptr<RevisionsHeaderController> headerController_;
    std::shared_ptr<const SubmoduleDiffContent> content_;
};
