/*
 * Shows a submodule's change as a title row, a header for the two revisions and a list of the
 * commits between them, with buttons to update or open the submodule. The constructor builds the
 * fixed layout and connects the table to a data source; show() then fills everything from one
 * content object. It packs the submodule's commits into a RepositoryData, which the table
 * controller fetches through a callback and the data source loads its rows from. The delegate asks
 * the view for the colour of a row while painting, so the colours follow the content and the
 * loaded graph.
 */
#include "UI/FileContent/SubmoduleDiffView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Models/ChangedFile.h"
#include "Models/CollapseState.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStashes.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Revision.h"
#include "Services/Theme.h"
#include "UI/RevisionList/RevisionListDelegate.h"
#include "UI/RevisionList/RevisionTableController.h"
#include "UI/RevisionList/RevisionTableModel.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

namespace {

// The top area holds the title row and, under it, the header's two rows; the list starts below it.
constexpr int kTopMargin = 8;
constexpr int kTitleRow = 21;
constexpr int kTitleSpacing = 6;
constexpr int kHeaderRows = 52;
constexpr int kTopArea = 87;
// 8 + 21 + 6 + 52 = 87. The top widget gets this fixed height and contentHeight() counts with it,
// so a change to one part must change the total too.
static_assert(kTopMargin + kTitleRow + kTitleSpacing + kHeaderRows == kTopArea);
// The button row keeps this height even while both buttons are hidden, and contentHeight()
// includes it in any case.
constexpr int kBottomArea = 43;

} // namespace

// The short ids of the old and the new commit on the red and the green of the diff.
class SubmoduleShaDelegate : public RevisionListDelegate {
public:
    SubmoduleShaDelegate(SubmoduleDiffView& view, QObject* parent)
        : RevisionListDelegate(parent)
        , view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The background goes first, since the base class paints the text over it. Rows without a
        // colour are painted as in the ordinary list.
        if (const std::optional<QColor> background = view_.shaBackground(index.row()))
            painter->fillRect(option.rect, *background);
        RevisionListDelegate::paint(painter, option, index);
    }

private:
    // The delegate belongs to the table, which is itself a child of this view, so the view is
    // there whenever a cell is painted.
    SubmoduleDiffView& view_;
};

SubmoduleDiffView::SubmoduleDiffView(bool hasVerticalScroller, QWidget* parent)
    : QWidget(parent)
    , titleLabel(new QLabel(this))
    , behindAheadLabel(new QLabel(this))
    , uncommittedChangesLabel(new QLabel(this))
    , headerContainer(new QWidget(this))
    , tableView(new RevisionTableView(this))
    , updateSubmoduleButton(new QPushButton(QStringLiteral("Update Submodule"), this))
    , openSubmoduleButton(new QPushButton(QStringLiteral("Open Submodule"), this))
    , revisionsDataSource_(RevisionsDataSource::create())
    , headerController_(std::make_unique<RevisionsHeaderController>()) {
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    QPalette red = uncommittedChangesLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48));
    uncommittedChangesLabel->setPalette(red);

    auto* top = new QWidget(this);
    top->setFixedHeight(kTopArea);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, kTopMargin, 0, 0);
    topLayout->setSpacing(kTitleSpacing);
    auto* titleRow = new QWidget(top);
    titleRow->setFixedHeight(kTitleRow);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(8, 0, 8, 0);
    titleLayout->addWidget(titleLabel);
    titleLayout->addWidget(behindAheadLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(uncommittedChangesLabel);
    topLayout->addWidget(titleRow);
    // The header fills its container; the two sides of a recorded move are never swapped.
    headerContainer->setParent(top);
    headerContainer->setFixedHeight(kHeaderRows);
    auto* headerLayout = new QVBoxLayout(headerContainer);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(headerController_->view());
    headerController_->swapRevisionsButton->hide();
    topLayout->addWidget(headerContainer);
    topLayout->addStretch();

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomArea);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(updateSubmoduleButton);
    bottomLayout->addWidget(openSubmoduleButton);

    // Without its own scroll bar the table relies on the surroundings to give it the height that
    // contentHeight() reports.
    tableView->setVerticalScrollBarPolicy(hasVerticalScroller ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(tableView, 1);
    layout->addWidget(bottom);

    // The controller gets a callback instead of the data, because show() replaces data_ with a new
    // object on each call and a stored copy would go stale.
    tableController_ =
        std::make_unique<RevisionTableController>(revisionsDataSource_, [this] { return data_; });
    tableController_->attach(*tableView);
    // The commits listed are the change itself: a merge's ring toggles, but opens no pop-over over them.
    tableView->graphPointer().showsTooltip = false;
    // A view does not take ownership of a delegate set on it, so the table is also passed as the
    // delegate's parent to have it deleted.
    tableView->setItemDelegateForColumn(RevisionTableModel::sha, new SubmoduleShaDelegate(*this, tableView));

    // The callback is looked up at the click and receives the submodule's path in the parent
    // repository; before the first show() there is no content and a click does nothing.
    connect(updateSubmoduleButton, &QPushButton::clicked, this, [this] {
        if (updateSubmoduleClicked && content_)
            updateSubmoduleClicked(content_->changedFile()->path());
    });
    connect(openSubmoduleButton, &QPushButton::clicked, this, [this] {
        if (openSubmoduleClicked && content_)
            openSubmoduleClicked(content_->changedFile()->path());
    });
    // Both stay hidden until show() knows the mode.
    updateSubmoduleButton->hide();
    openSubmoduleButton->hide();
}

// Defined here, where the controllers held by unique_ptr are complete types and can be deleted.
SubmoduleDiffView::~SubmoduleDiffView() = default;

// The left count gets the down arrow and the right one the up arrow, and a zero is left out: 2 and
// 3 give "2↓3↑", 0 and 3 give "3↑", and two zeros give an empty text.
QString SubmoduleDiffView::behindAheadText(const BehindAheadCount& count) {
    QString text;
    if (count.left >= 1)
        text += QString::number(count.left) + QStringLiteral("\u2193");
    if (count.right >= 1)
        text += QString::number(count.right) + QStringLiteral("\u2191");
    return text;
}

QString SubmoduleDiffView::uncommittedText(qsizetype count) {
    return QString::number(count) + QStringLiteral(" uncommitted ") +
           (count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

// Null content is ignored and leaves the previous change on display. Set the two click callbacks
// before calling this, as the buttons are enabled or disabled here according to whether they
// exist.
void SubmoduleDiffView::show(std::shared_ptr<const SubmoduleDiffContent> content, Mode mode,
                             std::weak_ptr<JobQueue> jobQueue) {
    if (!content)
        return;
    content_ = std::move(content);
    // A reference into content_, taken after the move; the parameter is empty from then on.
    const QString& path = content_->changedFile()->path();
    // Takes the last part of the path: "libs/core" is shown as 'core'.
    titleLabel->setText(QStringLiteral("Submodule '") + path.section(QLatin1Char('/'), -1) +
                        QStringLiteral("' changed"));
    behindAheadLabel->setText(behindAheadText(content_->behindAheadCount()));
    const QStringList& paths = content_->changedFilePaths();
    // The label shows the number of files and the tooltip lists their paths. Without any, text and
    // tooltip are cleared as well, so nothing of the previous content remains.
    if (!paths.isEmpty()) {
        uncommittedChangesLabel->setText(uncommittedText(paths.size()));
        uncommittedChangesLabel->setToolTip(uncommittedChangesLabel->text() + QStringLiteral("\n\n") +
                                            paths.join(QLatin1Char('\n')));
        uncommittedChangesLabel->show();
    } else {
        uncommittedChangesLabel->clear();
        uncommittedChangesLabel->setToolTip(QString());
        uncommittedChangesLabel->hide();
    }
    // In a conflict the title, the counts and both buttons are hidden, while the header, the list
    // and a note on uncommitted files stay.
    const bool conflict = mode == Mode::conflict;
    openSubmoduleButton->setVisible(!conflict);
    titleLabel->setVisible(!conflict);
    behindAheadLabel->setVisible(!conflict);
    // Updating is offered for local changes alone, and not while the submodule has uncommitted
    // files.
    updateSubmoduleButton->setVisible(mode == Mode::localChanges && paths.isEmpty());
    openSubmoduleButton->setEnabled(bool(openSubmoduleClicked));
    updateSubmoduleButton->setEnabled(bool(updateSubmoduleClicked));
    headerController_->show(*content_);

    // The list works on a whole repository's data, so one is assembled for the submodule. Stashes,
    // worktrees and collapsed merges are given as empty, which leaves the content's own commits
    // and references.
    RepositoryData::Fields fields;
    fields.references = content_->references();
    // Content without stored revisions gets an empty storage in place of a null pointer, so the
    // list simply has no commits.
    fields.revisionStorage =
        content_->revisionStorage() ? content_->revisionStorage() : RevisionStorage::empty();
    fields.remotes = content_->remotes();
    fields.stashes = RepositoryStashes::empty();
    fields.worktrees = RepositoryWorktrees::empty();
    fields.collapseState = CollapseState::empty();
    fields.showStashesInRevisionList = false;
    fields.gitConfig = content_->gitConfig();
    // data_ must be replaced before the reload: the new rows are made from it, and the table
    // controller's callback has to return the same data.
    data_ = std::make_shared<const RepositoryData>(fields);
    revisionsDataSource_->reload(RevisionsDataSource::contentsOf(
        *data_, std::move(jobQueue), content_->submoduleGitModule(), content_->commitStore()));
    // Tells the enclosing layout that the size may have changed with the new content.
    updateGeometry();
}

std::optional<QColor> SubmoduleDiffView::shaBackground(int64_t row) const {
    const auto& graph = revisionsDataSource_->visualGraph();
    // Painting can ask before any content is shown or while no graph is loaded, and the row must
    // lie within the data source before it is used as an index into the graph.
    if (!content_ || !content_->commitStore() || !graph || row < 0 || row >= revisionsDataSource_->rowCount())
        return std::nullopt;
    const Sha sha = content_->commitStore()->sha(graph->oidHandle(row));
    // The old commit is tested first, so its colour wins if both ids are the same. Either id may
    // be missing, and the commits between the two get no colour.
    if (content_->srcSha() && sha == *content_->srcSha())
        return Theme::shared().diffDeletedColor.resolve(tableView);
    if (content_->dstSha() && sha == *content_->dstSha())
        return Theme::shared().diffAddedColor.resolve(tableView);
    return std::nullopt;
}

// The height that shows every row without scrolling: 10 rows of 22 pixels need 220 + 87 + 43 =
// 350. It counts the model's current rows, so ask again after the list has changed.
double SubmoduleDiffView::contentHeight() const {
    const int rows = tableView->model() ? tableView->model()->rowCount() : 0;
    const int rowHeight =
        tableView->verticalHeader() ? tableView->verticalHeader()->defaultSectionSize() : 22;
    return double(rows) * rowHeight + kTopArea + kBottomArea;
}

void SubmoduleDiffView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (heightChanged)
        heightChanged();
}
