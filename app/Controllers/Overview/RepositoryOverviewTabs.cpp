#include "Controllers/Overview/RepositoryOverviewTabs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Controllers/Shared/MenuEntry.h"
#include "Controls/AttributedLabel.h"
#include "Controls/GitAvatarImageView.h"
#include "Extensions/Cocoa/ClickedOrSelectedRows.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

QTableWidget* makeTable(QWidget* parent, const QString& title, int rowHeight) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableWidget(0, 1, parent);
    table->setObjectName(QStringLiteral("tableView"));
    table->setHorizontalHeaderLabels({title});
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(table);
    return table;
}

QLabel* label(const QString& text, double pointSize, QWidget* parent, bool secondary = false) {
    auto* result = new QLabel(text, parent);
    QFont font = result->font();
    font.setPointSizeF(pointSize);
    result->setFont(font);
    if (secondary)
        result->setForegroundRole(QPalette::PlaceholderText);
    return result;
}

GitAvatarImageView* avatar(const UserIdentity& user, QWidget* parent) {
    auto* view = new GitAvatarImageView(parent);
    view->setObjectName(QStringLiteral("avatar"));
    view->setFixedSize(16, 16);
    view->setUser(user);
    view->setToolTip(user.name() + QStringLiteral(" <") + user.email() + QStringLiteral(">"));
    return view;
}

} // namespace

RepositoryOverviewAuthorsTabController::RepositoryOverviewAuthorsTabController(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("RepositoryOverviewAuthorsTabController"));
    tableView_ = makeTable(this, QStringLiteral("Author"), 30);
}

void RepositoryOverviewAuthorsTabController::update(std::vector<Author> authors) {
    authors_ = std::move(authors);
    allCommitsCount_ = 0;
    for (const Author& author : authors_)
        allCommitsCount_ += author.commitsCount;
    tableView_->setRowCount(0);
    tableView_->setRowCount(int(authors_.size()));
    for (int row = 0; row < int(authors_.size()); ++row) {
        const Author& author = authors_[std::size_t(row)];
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("AuthorTableCellView"));
        auto* rows = new QVBoxLayout(cell);
        rows->setContentsMargins(0, 2, 2, 0);
        rows->setSpacing(1);
        auto* top = new QHBoxLayout;
        top->addWidget(avatar(author.author, cell));
        auto* name = label(author.author.name(), 12, cell);
        name->setObjectName(QStringLiteral("nameTextField"));
        top->addWidget(name, 1);
        auto* date = label(mediumDateText(author.lastCommit), 11, cell, true);
        date->setObjectName(QStringLiteral("authorDateTextField"));
        date->setToolTip(QStringLiteral("Last commit date"));
        top->addWidget(date);
        rows->addLayout(top);
        auto* bottom = new QHBoxLayout;
        auto* bar = new QProgressBar(cell);
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        bar->setMaximum(std::max(1, allCommitsCount_));
        bar->setValue(author.commitsCount);
        bottom->addWidget(bar, 1);
        auto* count = label(QString::number(author.commitsCount), 11, cell);
        count->setObjectName(QStringLiteral("commitsCountTextfield"));
        count->setToolTip(QStringLiteral("Commits count"));
        count->setAlignment(Qt::AlignCenter);
        count->setFixedWidth(65);
        bottom->addWidget(count);
        rows->addLayout(bottom);
        tableView_->setCellWidget(row, 0, cell);
    }
}

RepositoryOverviewCommitsTabController::RepositoryOverviewCommitsTabController(Actions actions,
                                                                               QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    setObjectName(QStringLiteral("RepositoryOverviewCommitsTabController"));
    tableView_ = makeTable(this, QStringLiteral("Commit"), 22);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tableView_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const std::unique_ptr<QMenu> menu = menuForRow(tableView_->rowAt(point.y()));
        if (!menu->isEmpty())
            menu->exec(tableView_->viewport()->mapToGlobal(point));
    });
    connect(tableView_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { revealRow(row); });
}

void RepositoryOverviewCommitsTabController::update(QString filepath,
                                                    std::vector<std::shared_ptr<const Revision>> revisions) {
    filepath_ = std::move(filepath);
    revisions_ = std::move(revisions);
    tableView_->setRowCount(0);
    tableView_->setRowCount(int(revisions_.size()));
    for (int row = 0; row < int(revisions_.size()); ++row) {
        const RevisionHeader& header = revisions_[std::size_t(row)]->header();
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("CommitTableCellView"));
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 3);
        if (header.author)
            layout->addWidget(avatar(*header.author, cell));
        // The subject reads as in the commit list: its tag emphasised, the return arrow after it for a
        // commit with a body.
        auto* subject = new AttributedLabel(cell);
        subject->setObjectName(QStringLiteral("subjectTextField"));
        QFont subjectFont = subject->font();
        subjectFont.setPointSizeF(12);
        subject->setFont(subjectFont);
        subject->setAttributedStringValue(
            SubjectHighlighting::highlightedSubject(header.message, std::nullopt, header.hasBody)
                .value_or(AttributedString(header.message)));
        layout->addWidget(subject, 1);
        auto* date = label(mediumDateText(header.authorDate), 11, cell, true);
        date->setObjectName(QStringLiteral("authorDateTextField"));
        layout->addWidget(date);
        tableView_->setCellWidget(row, 0, cell);
    }
}

void RepositoryOverviewCommitsTabController::revealRow(int row) {
    if (row < 0 || row >= int(revisions_.size()) || !actions_.revealInMainWindow)
        return;
    actions_.revealInMainWindow(*revisions_[std::size_t(row)], filepath_);
}

std::unique_ptr<QMenu> RepositoryOverviewCommitsTabController::menuForRow(int clickedRow) {
    auto menu = std::make_unique<QMenu>();
    const std::set<int> rows = clickedOrSelectedRowIndexes(*tableView_, clickedRow);
    if (rows.empty() || *rows.begin() >= int(revisions_.size()))
        return menu;
    const std::shared_ptr<const Revision> revision = revisions_[std::size_t(*rows.begin())];
    const QString path = filepath_;
    const Actions actions = actions_;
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
