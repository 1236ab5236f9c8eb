/*
 * Shows the commits and the authors of the treemap's selection as two lists. Each tab pairs a list
 * view from makeList() with its own model and row delegate, and update() replaces the model's
 * contents as a whole. The authors tab only displays; the commits tab also offers a context menu
 * and a double-click, which pass a revision and the path last given to update() to the callbacks
 * in Actions.
 */
#include "Controllers/Overview/RepositoryOverviewTabs.h"

#include <QAbstractListModel>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

#include "Controllers/Shared/MenuEntry.h"
#include "Extensions/Cocoa/ClickedOrSelectedRows.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Services/Hosting/AvatarManager.h"
#include "UI/Overview/OverviewAuthorRowDelegate.h"
#include "UI/Overview/OverviewCommitRowDelegate.h"
#include "UI/Overview/OverviewCommitsModel.h"

namespace {

// A list of rows of one height that are never selected, drawn by delegate.
QListView* makeList(QWidget* parent, QAbstractItemModel* model, QAbstractItemDelegate* delegate) {
    // The view owns neither the model nor the delegate, so callers create both with the tab as
    // parent to have them deleted with it.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListView(parent);
    list->setObjectName(QStringLiteral("tableView"));
    // Every row has the delegate's height: the view asks only the rows on screen for their data.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setModel(model);
    list->setItemDelegate(delegate);
    // The viewport is passed because that is the widget the rows are painted on.
    AvatarManager::repaintWhenAvatarsArrive(*list->viewport());
    layout->addWidget(list);
    return list;
}

} // namespace

// A flat, read-only list of authors that also keeps the sum of their commits, so each row can
// report its own count and the total.
class RepositoryOverviewAuthorsTabController::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setAuthors(std::vector<Author> authors) {
        // List and sum change inside one reset, so the view never sees new authors with an old
        // total. Counts of 7, 3 and 2 give 12; an empty list gives 0.
        beginResetModel();
        authors_ = std::move(authors);
        allCommitsCount_ = 0;
        for (const Author& author : authors_)
            allCommitsCount_ += author.commitsCount;
        endResetModel();
    }
    const std::vector<Author>& authors() const { return authors_; }
    int allCommitsCount() const { return allCommitsCount_; }

    // Rows have no children, so a valid parent must report 0, or the list would look like a tree.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(authors_.size());
    }
    // The delegate gets the date as finished text but the two counts as numbers: for an author
    // with 7 of 12 commits, 7 and 12. An invalid index, a row past the end or another role gives
    // an empty value.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Author& author = authors_[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return author.author.name();
        case OverviewAuthorRowDelegate::authorEmailRole:
            return author.author.email();
        case OverviewAuthorRowDelegate::dateRole:
            return mediumDateText(author.lastCommit);
        case OverviewAuthorRowDelegate::commitsCountRole:
            return author.commitsCount;
        case OverviewAuthorRowDelegate::allCommitsCountRole:
            return allCommitsCount_;
        default:
            return {};
        }
    }

private:
    std::vector<Author> authors_;
    int allCommitsCount_ = 0;
};

RepositoryOverviewAuthorsTabController::RepositoryOverviewAuthorsTabController(QWidget* parent)
    : QWidget(parent)
    , model_(new Model(this)) {
    setObjectName(QStringLiteral("RepositoryOverviewAuthorsTabController"));
    tableView_ = makeList(this, model_, new OverviewAuthorRowDelegate(this));
}

RepositoryOverviewAuthorsTabController::~RepositoryOverviewAuthorsTabController() = default;

// Shows the authors in the order given; sorting is up to the caller.
void RepositoryOverviewAuthorsTabController::update(std::vector<Author> authors) {
    model_->setAuthors(std::move(authors));
}

// The reference is to the model's own list, whose contents the next update() replaces.
const std::vector<RepositoryOverviewAuthorsTabController::Author>&
RepositoryOverviewAuthorsTabController::authors() const {
    return model_->authors();
}

int RepositoryOverviewAuthorsTabController::allCommitsCount() const {
    return model_->allCommitsCount();
}

RepositoryOverviewCommitsTabController::RepositoryOverviewCommitsTabController(Actions actions,
                                                                               QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , model_(new OverviewCommitsModel(this)) {
    setObjectName(QStringLiteral("RepositoryOverviewCommitsTabController"));
    tableView_ = makeList(this, model_, new OverviewCommitRowDelegate(this));
    // Without this policy the view would not emit customContextMenuRequested.
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is in the viewport's coordinates, as indexAt() expects, so it is also the viewport
    // that maps it to the screen. A click below the last row passes -1, and an empty menu is not
    // opened.
    connect(tableView_, &QListView::customContextMenuRequested, this, [this](const QPoint& point) {
        const QModelIndex clicked = tableView_->indexAt(point);
        const std::unique_ptr<QMenu> menu = menuForRow(clicked.isValid() ? clicked.row() : -1);
        if (!menu->isEmpty())
            menu->exec(tableView_->viewport()->mapToGlobal(point));
    });
    connect(tableView_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { revealRow(index.row()); });
}

// The path is kept beside the commits because a row knows only its revision, while the reveal and
// open actions need both.
void RepositoryOverviewCommitsTabController::update(QString filepath, std::vector<Sha> shas,
                                                    std::shared_ptr<const GitModule> gitModule,
                                                    std::shared_ptr<const CommitStore> commitStore) {
    filepath_ = std::move(filepath);
    model_->setCommits(std::move(shas), std::move(gitModule), std::move(commitStore));
}

// Does nothing without a callback or when the model has no revision for the row.
void RepositoryOverviewCommitsTabController::revealRow(int row) {
    if (!actions_.revealInMainWindow)
        return;
    if (const auto revision = model_->revision(row))
        actions_.revealInMainWindow(*revision, filepath_);
}

// Never returns null: when there is no row, or no revision for it, the menu is empty and the
// caller checks for that. Of several rows the topmost counts, since the set is in ascending order.
std::unique_ptr<QMenu> RepositoryOverviewCommitsTabController::menuForRow(int clickedRow) {
    auto menu = std::make_unique<QMenu>();
    const std::set<int> rows = clickedOrSelectedRowIndexes(*tableView_, clickedRow);
    if (rows.empty())
        return menu;
    const std::shared_ptr<const Revision> revision = model_->revision(*rows.begin());
    if (!revision)
        return menu;
    // The entries hold copies of the path and the actions and share the revision, so an update()
    // while the menu is open cannot change what they act on.
    const QString path = filepath_;
    const Actions actions = actions_;
    // Like the other entries, it stays in the menu without a callback and then does nothing when
    // chosen.
    MenuEntry info = MenuEntry::item(QStringLiteral("Copy Commit Info"), [actions, revision] {
        if (actions.copyInfo)
            actions.copyInfo(*revision);
    });
    info.alternate = true;
    // The commit's information shows in place of its id while Alt is held.
    renderMenuFollowingAlt(*menu, {
                                      MenuEntry::item(QStringLiteral("Open in Separate Window"),
                                                      [actions, revision, path] {
                                                          if (actions.openInSeparateWindow)
                                                              actions.openInSeparateWindow(*revision, path);
                                                      }),
                                      MenuEntry::item(QStringLiteral("Reveal in Tarn"),
                                                      [actions, revision, path] {
                                                          if (actions.revealInMainWindow)
                                                              actions.revealInMainWindow(*revision, path);
                                                      }),
                                      MenuEntry::separator(),
                                      MenuEntry::item(QStringLiteral("Copy Commit SHA"),
                                                      [actions, revision] {
                                                          if (actions.copySha)
                                                              actions.copySha(*revision);
                                                      }),
                                      std::move(info),
                                  });
    return menu;
}
