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

namespace {

constexpr int kTopArea = 87;
constexpr int kBottomArea = 43;

QString commitText(const std::optional<Sha>& sha, const std::shared_ptr<const Revision>& revision) {
    if (!sha || sha->isZero())
        return QStringLiteral("none");
    QString text = sha->hexString().left(7);
    if (revision)
        text += QStringLiteral("  ") + revision->header().message.section(QLatin1Char('\n'), 0, 0);
    return text;
}

} // namespace

// The short ids of the old and the new commit on the red and the green of the diff.
class SubmoduleShaDelegate : public RevisionListDelegate {
public:
    SubmoduleShaDelegate(SubmoduleDiffView& view, QObject* parent)
        : RevisionListDelegate(parent)
        , view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (const std::optional<QColor> background = view_.shaBackground(index.row()))
            painter->fillRect(option.rect, *background);
        RevisionListDelegate::paint(painter, option, index);
    }

private:
    SubmoduleDiffView& view_;
};

SubmoduleDiffView::SubmoduleDiffView(bool hasVerticalScroller, QWidget* parent)
    : QWidget(parent)
    , titleLabel(new QLabel(this))
    , behindAheadLabel(new QLabel(this))
    , uncommittedChangesLabel(new QLabel(this))
    , oldCommitLabel(new QLabel(this))
    , newCommitLabel(new QLabel(this))
    , tableView(new RevisionTableView(this))
    , updateSubmoduleButton(new QPushButton(QStringLiteral("Update Submodule"), this))
    , openSubmoduleButton(new QPushButton(QStringLiteral("Open Submodule"), this))
    , revisionsDataSource_(RevisionsDataSource::create()) {
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    QPalette red = uncommittedChangesLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48));
    uncommittedChangesLabel->setPalette(red);
    QPalette oldColour = oldCommitLabel->palette();
    oldColour.setColor(QPalette::WindowText, QColor(255, 59, 48));
    oldCommitLabel->setPalette(oldColour);
    QPalette newColour = newCommitLabel->palette();
    newColour.setColor(QPalette::WindowText, QColor(40, 205, 65));
    newCommitLabel->setPalette(newColour);

    auto* top = new QWidget(this);
    top->setFixedHeight(kTopArea);
    auto* topLayout = new QVBoxLayout(top);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(behindAheadLabel);
    titleRow->addStretch();
    titleRow->addWidget(uncommittedChangesLabel);
    topLayout->addLayout(titleRow);
    topLayout->addWidget(oldCommitLabel);
    topLayout->addWidget(newCommitLabel);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(kBottomArea);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(updateSubmoduleButton);
    bottomLayout->addWidget(openSubmoduleButton);

    tableView->setVerticalScrollBarPolicy(hasVerticalScroller ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(tableView, 1);
    layout->addWidget(bottom);

    tableController_ =
        std::make_unique<RevisionTableController>(revisionsDataSource_, [this] { return data_; });
    tableController_->attach(*tableView);
    tableView->setItemDelegateForColumn(RevisionTableModel::sha, new SubmoduleShaDelegate(*this, tableView));

    connect(updateSubmoduleButton, &QPushButton::clicked, this, [this] {
        if (updateSubmoduleClicked && content_)
            updateSubmoduleClicked(content_->changedFile()->path());
    });
    connect(openSubmoduleButton, &QPushButton::clicked, this, [this] {
        if (openSubmoduleClicked && content_)
            openSubmoduleClicked(content_->changedFile()->path());
    });
    updateSubmoduleButton->hide();
    openSubmoduleButton->hide();
}

SubmoduleDiffView::~SubmoduleDiffView() = default;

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

void SubmoduleDiffView::show(std::shared_ptr<const SubmoduleDiffContent> content, Mode mode,
                             std::weak_ptr<JobQueue> jobQueue) {
    if (!content)
        return;
    content_ = std::move(content);
    const QString& path = content_->changedFile()->path();
    titleLabel->setText(QStringLiteral("Submodule '") + path.section(QLatin1Char('/'), -1) +
                        QStringLiteral("' changed"));
    behindAheadLabel->setText(behindAheadText(content_->behindAheadCount()));
    const QStringList& paths = content_->changedFilePaths();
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
    const bool conflict = mode == Mode::conflict;
    openSubmoduleButton->setVisible(!conflict);
    titleLabel->setVisible(!conflict);
    behindAheadLabel->setVisible(!conflict);
    updateSubmoduleButton->setVisible(mode == Mode::localChanges && paths.isEmpty());
    openSubmoduleButton->setEnabled(bool(openSubmoduleClicked));
    updateSubmoduleButton->setEnabled(bool(updateSubmoduleClicked));
    oldCommitLabel->setText(commitText(content_->srcSha(), content_->srcRevision()));
    newCommitLabel->setText(commitText(content_->dstSha(), content_->dstRevision()));

    RepositoryData::Fields fields;
    fields.references = content_->references();
    fields.revisionStorage =
        content_->revisionStorage() ? content_->revisionStorage() : RevisionStorage::empty();
    fields.remotes = content_->remotes();
    fields.stashes = RepositoryStashes::empty();
    fields.worktrees = RepositoryWorktrees::empty();
    fields.collapseState = CollapseState::empty();
    fields.showStashesInRevisionList = false;
    fields.gitConfig = content_->gitConfig();
    data_ = std::make_shared<const RepositoryData>(fields);
    revisionsDataSource_->reload(RevisionsDataSource::contentsOf(
        *data_, std::move(jobQueue), content_->submoduleGitModule(), content_->commitStore()));
    updateGeometry();
}

std::optional<QColor> SubmoduleDiffView::shaBackground(int64_t row) const {
    const auto& graph = revisionsDataSource_->visualGraph();
    if (!content_ || !content_->commitStore() || !graph || row < 0 || row >= revisionsDataSource_->rowCount())
        return std::nullopt;
    const Sha sha = content_->commitStore()->sha(graph->oidHandle(row));
    if (content_->srcSha() && sha == *content_->srcSha())
        return Theme::shared().diffDeletedColor.resolve(tableView);
    if (content_->dstSha() && sha == *content_->dstSha())
        return Theme::shared().diffAddedColor.resolve(tableView);
    return std::nullopt;
}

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
