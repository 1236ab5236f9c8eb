/*
 * Builds the treemap window, reads the history in a job and turns a date range and a selection
 * into the contents of the two tabs. Control runs from windowDidLoad() through startReading() to
 * showLoadedData(), which calls applyDateRange(). That method builds a fresh tree, hands it to the
 * treemap and selects its largest item, and selectionChanged() fills the tabs for a selection.
 * repositoryOverviewData_ and dataSource_ are the shared state: both stay empty until a read
 * succeeds, so the methods that need them return early before that. The job reaches the widgets
 * through runOnMain().
 */
#include "Controllers/Overview/RepositoryOverviewController.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Controls/DateRange/DateRangeButton.h"
#include "Controls/FileTypeIconService.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Overview/ReadRepositoryOverviewGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"
#include "UI/FileContent/FallbackView.h"

namespace {

// The key under which keepFrame() is given the standard user defaults; a new value would no longer
// match a frame stored under this one.
const QString frameAutosaveName = QStringLiteral("RepositoryTreemapWindow");

// The tree as the treemap reads it.
class CommitsCountTreemapSource : public Treemap::DataSource {
public:
    explicit CommitsCountTreemapSource(std::shared_ptr<const CommitsCountDataSource> source)
        : source_(std::move(source)) {}
    // An empty index path means the level above the top items, which has no Item of its own, so it
    // is answered from the items directly. A file or an unknown path has no children and counts 0.
    int childCount(const IndexPath& parent) const override {
        if (parent.empty())
            return int(source_->items.size());
        const auto* item = source_->item(parent);
        return item && item->children ? int(item->children->size()) : 0;
    }
    // A missing or negative size becomes 0 before the cast: -1 turned straight into an unsigned
    // 64-bit number would be the largest value there is, and its cell would crowd out the others.
    uint64_t sizeValue(const IndexPath& path) const override {
        return uint64_t(std::max(0, source_->sizeValue(path).value_or(0)));
    }
    // Tests that there is a list of children, not that it has entries: an empty folder still
    // counts as a folder, as it does in drawItem().
    bool hasChildren(const IndexPath& path) const override {
        const auto* item = source_->item(path);
        return item && item->children;
    }

private:
    // Shared with the controller, so a tree the treemap still holds stays alive after
    // applyDateRange() has replaced dataSource_.
    std::shared_ptr<const CommitsCountDataSource> source_;
};

// The last component of a path. Folder paths end in a slash, which is cut first, or the last
// section would be empty: "src/app/" gives "app" and "src/main.cpp" gives "main.cpp".
QString fileName(const QString& path) {
    QString trimmed = path;
    if (trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed.section('/', -1);
}

// The path of the enclosing folder, without a slash at either end: "src/app/main.cpp" gives
// "src/app", "src/app/" gives "src", and a name at the top level such as "main.cpp" gives an empty
// string.
QString folderOf(const QString& path) {
    QString trimmed = path;
    if (trimmed.endsWith('/'))
        trimmed.chop(1);
    QString folder = trimmed.contains('/') ? trimmed.section('/', 0, -2) : QString();
    if (folder.startsWith('/'))
        folder.remove(0, 1);
    return folder;
}

// Just the part after the last dot, so "archive.tar.gz" gives "gz"; a name without a dot gives an
// empty string.
QString extensionOf(const QString& name) {
    return QFileInfo(name).suffix();
}

QFont systemFont(double pointSize) {
    QFont font;
    font.setPointSizeF(pointSize);
    return font;
}

// The small window beside the pointer: the name with its icon, the folder, the commit count.
QWidget* makeTooltipView(const QString& name, const QString& folder, int count) {
    // Created without a parent, so whoever receives the view has to own it.
    auto* view = new QFrame;
    view->setObjectName(QStringLiteral("TooltipView"));
    view->setMinimumSize(40, 40);
    view->setFrameShape(QFrame::Box);
    view->setAutoFillBackground(true);
    // autoFillBackground paints with the Window role, so the Base color, at 90 percent opacity, is
    // stored under that role.
    QPalette palette = view->palette();
    QColor background = palette.color(QPalette::Base);
    background.setAlphaF(0.9f);
    palette.setColor(QPalette::Window, background);
    view->setPalette(palette);
    // The selector names this one object because QLabel is a QFrame too: a rule for the type would
    // put a border around the labels inside as well.
    view->setStyleSheet(QStringLiteral("#TooltipView { border: 1px solid %1; border-radius: 2px; }")
                            .arg(ThemeColor::named(QStringLiteral("ControlBorderColor")).color().name()));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(view);
    icon->setObjectName(QStringLiteral("iconImageView"));
    icon->setPixmap(FileTypeIconService::shared().icon(extensionOf(name)).pixmap(14, 14));
    row->addWidget(icon);
    auto* nameLabel = new QLabel(name, view);
    nameLabel->setObjectName(QStringLiteral("filenameLabel"));
    nameLabel->setFont(systemFont(12));
    row->addWidget(nameLabel, 1);
    layout->addLayout(row);
    auto* pathLabel = new QLabel(folder, view);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setFont(systemFont(11));
    pathLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(pathLabel);
    auto* description = new QLabel(QString::number(count) + QStringLiteral(" commits"), view);
    description->setObjectName(QStringLiteral("descriptionLabel"));
    description->setFont(systemFont(12));
    layout->addWidget(description);
    // File names come from the repository, and a QLabel left to detect the format would render a
    // name that looks like HTML as rich text.
    for (QLabel* label : {nameLabel, pathLabel, description})
        label->setTextFormat(Qt::PlainText);
    return view;
}

} // namespace

// Lays out the window and connects its callbacks, but reads nothing: until windowDidLoad() has led
// to a finished read, the placeholder covers the treemap. The parameter input is moved from in the
// initializer list, so the body must use input_.
RepositoryOverviewController::RepositoryOverviewController(
    Input input, RepositoryOverviewCommitsTabController::Actions actions)
    : input_(std::move(input))
    , jobQueue_(JobQueue::create()) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("RepositoryOverviewController"));
    // The window deletes itself once it has closed, which is why callbacks that can run later hold
    // it by QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = input_.gitModule ? QFileInfo(input_.gitModule->path()).fileName() : QString();
    setWindowTitle(folder + QStringLiteral(" - Repository Treemap"));
    resize(1000, 760);
    keepFrame(UserDefaults::standard(), frameAutosaveName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    auto* top = new QHBoxLayout;
    repositoryPathLabel_ = new QLabel(input_.gitModule ? input_.gitModule->path() : QString(), this);
    repositoryPathLabel_->setObjectName(QStringLiteral("repositoryPathLabel"));
    repositoryPathLabel_->setForegroundRole(QPalette::PlaceholderText);
    top->addWidget(repositoryPathLabel_, 1);
    targetReferenceImageView_ = new QLabel(this);
    targetReferenceLabel_ = new QLabel(this);
    targetReferenceLabel_->setObjectName(QStringLiteral("targetReferenceLabel"));
    if (input_.activeBranch) {
        targetReferenceLabel_->setText(*input_.activeBranch);
        targetReferenceImageView_->setPixmap(
            NamedImage::image(Theme::shared().resourceBranch).pixmap(14, 14));
    } else {
        targetReferenceLabel_->hide();
        targetReferenceImageView_->hide();
    }
    top->addWidget(targetReferenceImageView_);
    top->addWidget(targetReferenceLabel_);
    dateRangeButton_ = new DateRangeButton(this);
    top->addWidget(dateRangeButton_);
    layout->addLayout(top);

    auto* centre = new QWidget(this);
    // The treemap and the placeholder share one grid cell. The placeholder is created second, so
    // it lies on top, and its filled background hides the empty treemap until showLoadedData()
    // removes it.
    auto* stack = new QGridLayout(centre);
    stack->setContentsMargins(0, 0, 0, 0);
    treemap_ = new Treemap(centre);
    treemap_->setObjectName(QStringLiteral("treemap"));
    treemap_->setMinimumHeight(300);
    stack->addWidget(treemap_, 0, 0);
    placeholder_ = new FallbackView(centre);
    placeholder_->setTitle(QStringLiteral("Loading"));
    placeholder_->setSubtitle(QString());
    placeholder_->setAutoFillBackground(true);
    stack->addWidget(placeholder_, 0, 0);
    layout->addWidget(centre, 3);

    auto* selection = new QHBoxLayout;
    selectedFileIconImageView_ = new QLabel(this);
    selectedFileNameLabel_ = new QLabel(this);
    selectedFileNameLabel_->setObjectName(QStringLiteral("selectedFileNameLabel"));
    QFont bold = selectedFileNameLabel_->font();
    bold.setBold(true);
    selectedFileNameLabel_->setFont(bold);
    selectedFilePathLabel_ = new QLabel(this);
    selectedFilePathLabel_->setObjectName(QStringLiteral("selectedFilePathLabel"));
    selectedFilePathLabel_->setForegroundRole(QPalette::PlaceholderText);
    hintLabel_ = new QLabel(QStringLiteral("Click to select, double-click to zoom in or out"), this);
    hintLabel_->setObjectName(QStringLiteral("hintLabel"));
    hintLabel_->setForegroundRole(QPalette::PlaceholderText);
    // Shown by showLoadedData(), since there is nothing to click before that; after a failed read
    // it stays hidden.
    hintLabel_->hide();
    selection->addWidget(selectedFileIconImageView_);
    selection->addWidget(selectedFileNameLabel_);
    selection->addWidget(selectedFilePathLabel_, 1);
    selection->addWidget(hintLabel_);
    layout->addLayout(selection);

    tabView_ = new QTabWidget(this);
    // Created without a parent: addTab() puts both tabs under the tab widget, which deletes them
    // with the window.
    commitsTab_ = new RepositoryOverviewCommitsTabController(std::move(actions));
    authorsTab_ = new RepositoryOverviewAuthorsTabController;
    tabView_->addTab(commitsTab_, QStringLiteral("Commits"));
    tabView_->addTab(authorsTab_, QStringLiteral("Authors"));
    layout->addWidget(tabView_, 2);

    treemap_->setDelegate(this);
    QPointer<RepositoryOverviewController> self(this);
    treemap_->onSelectionChanged = [self] {
        if (self)
            self->selectionChanged();
    };
    // Ignores changes that showLoadedData() makes itself. The button's own range is not widened,
    // so it is expanded to whole days here.
    dateRangeButton_->onDateRangeChanged = [self] {
        if (self && !self->dateRangeButtonUpdateInProgress_)
            self->applyDateRange(expandToWholeDays(self->dateRangeButton_->dateRange()));
    };
}

// Null once the data has loaded. Defined here because the header only declares FallbackView, and
// QPointer needs the full type to convert its pointer.
FallbackView* RepositoryOverviewController::placeholder() const {
    return placeholder_.data();
}

// The treemap is a child widget, deleted by the base class after this class's members are gone, so
// its links back to the controller are cut first. The job is canceled here too, for a window
// destroyed without a close event.
RepositoryOverviewController::~RepositoryOverviewController() {
    treemap_->setDelegate(nullptr);
    treemap_->onSelectionChanged = nullptr;
    if (const auto job = jobQueue_->runningJob(QString::fromLatin1(jobName)))
        job->monitor().cancel();
}

// The upper bound is exclusive, so the whole last day counts: Tuesday 14:20 to Thursday 09:00
// becomes Tuesday 00:00 to Friday 00:00. Apply it once only: expanding that result again would
// move the end to Saturday.
DateRange RepositoryOverviewController::expandToWholeDays(const DateRange& range) {
    const QDateTime lower = range.lower.date().startOfDay();
    const QDateTime upper = range.upper.date().addDays(1).startOfDay();
    return {lower, upper};
}

void RepositoryOverviewController::windowDidLoad() {
    QPointer<RepositoryOverviewController> self(this);
    runOnMain([self] {
        if (self)
            self->startReading();
    });
}

// Schedules the read and returns at once. Success ends in showLoadedData(); a failure leaves the
// placeholder in place with the error's description. Without a module nothing is scheduled.
void RepositoryOverviewController::startReading() {
    if (!input_.gitModule)
        return;
    // The job can outlive the window. The QPointers are tested only inside the runOnMain() blocks,
    // on the thread that deletes the widgets, while the shared module stays valid for as long as
    // the job needs it.
    QPointer<RepositoryOverviewController> self(this);
    QPointer<FallbackView> placeholder = placeholder_;
    const std::shared_ptr<const GitModule> module = input_.gitModule;
    jobQueue_->schedule(
        Job::create(QString::fromLatin1(jobName), {}, [self, placeholder, module](JobMonitor& monitor) {
            // The monitor holds the progress action, so a strong pointer in it would make the
            // monitor keep itself alive.
            const std::weak_ptr<JobMonitor> weakMonitor = monitor.weak_from_this();
            monitor.setProgressAction([weakMonitor, placeholder] {
                runOnMain([weakMonitor, placeholder] {
                    const auto strong = weakMonitor.lock();
                    if (strong && placeholder)
                        placeholder->setSubtitle(strong->progressMessage());
                });
            });
            GitResult<RepositoryOverviewData> data =
                ReadRepositoryOverviewGitCommand::execute(*module, monitor);
            // The result travels by shared pointer, so the closure can be copied without copying
            // the history, and its data can be moved out although the closure's captures are
            // const.
            auto shared = std::make_shared<GitResult<RepositoryOverviewData>>(std::move(data));
            runOnMain([self, placeholder, shared] {
                if (!*shared) {
                    if (placeholder) {
                        placeholder->setTitle(QStringLiteral("Error"));
                        placeholder->setSubtitle(shared->error().description());
                    }
                    return;
                }
                if (self)
                    self->showLoadedData(std::move(**shared));
            });
            monitor.setProgressAction({});
        }));
}

// Takes over the history and shows its full range. The data must be stored before applyDateRange()
// runs, as that returns without it. With no commits both ends of the range are the current time.
void RepositoryOverviewController::showLoadedData(RepositoryOverviewData data) {
    QDateTime newest = QDateTime::currentDateTime(), oldest = newest;
    if (!data.authorDates.empty()) {
        // Author dates need not follow log order: the range runs from the smallest to the largest.
        const auto [low, high] = std::minmax_element(data.authorDates.begin(), data.authorDates.end());
        oldest = *low;
        newest = *high;
    }
    // While the flag is set, onDateRangeChanged does nothing, so the range is applied once,
    // further down, when the data is in place.
    dateRangeButtonUpdateInProgress_ = true;
    dateRangeButton_->minDate = oldest;
    dateRangeButton_->maxDate = newest;
    dateRangeButton_->setDateRange({oldest, newest});
    dateRangeButtonUpdateInProgress_ = false;
    repositoryOverviewData_ = std::move(data);
    if (placeholder_)
        placeholder_->deleteLater();
    placeholder_ = nullptr;
    applyDateRange(expandToWholeDays({oldest, newest}));
    hintLabel_->show();
}

// Expects a range already expanded to whole days. The tree is rebuilt rather than altered, since
// index paths and counts belong to one particular tree; a call before the data has loaded does
// nothing.
void RepositoryOverviewController::applyDateRange(const DateRange& dayRange) {
    if (!repositoryOverviewData_)
        return;
    const QString title = input_.gitModule ? QFileInfo(input_.gitModule->path()).fileName() : QString();
    dataSource_ = std::make_shared<const CommitsCountDataSource>(
        CommitsCountDataSource::build(*repositoryOverviewData_, dayRange, title));
    treemap_->setDataSource(std::make_shared<CommitsCountTreemapSource>(dataSource_));
    treemap_->reloadData();
    // Selected last, because the path comes from the new tree and selectionChanged() resolves it
    // against dataSource_.
    treemap_->setSelectedIndexPath(dataSource_->largestItemPath());
}

// Recomputes both tabs and the selection line from the loaded history. Without a selection they
// keep what they showed before.
void RepositoryOverviewController::selectionChanged() {
    if (!dataSource_ || !repositoryOverviewData_)
        return;
    const std::optional<IndexPath>& selected = treemap_->selectedIndexPath();
    if (!selected)
        return;
    const QString path = dataSource_->path(*selected);
    // The same expansion as for the treemap, so the tabs cover the same days as the counts in the
    // cells.
    const DateRange range = expandToWholeDays(dateRangeButton_->dateRange());

    // Only the ids here: the tab reads the headers of the rows it shows, off the main thread.
    if (input_.commitStore && input_.gitModule)
        commitsTab_->update(path, repositoryOverviewData_->commitShas(range, path), input_.gitModule,
                            input_.commitStore);

    std::vector<RepositoryOverviewAuthorsTabController::Author> authors;
    for (const auto& entry : repositoryOverviewData_->authorStatistics(range, path)) {
        authors.push_back({repositoryOverviewData_->userIdentities[std::size_t(entry.authorIndex)],
                           entry.commitCount, entry.newestCommit});
    }
    // Most commits first; a stable sort keeps authors with equal counts in the order the
    // statistics gave them, so counts of 3, 7 and 3 become 7 followed by the two 3s in their old
    // order.
    std::stable_sort(authors.begin(), authors.end(),
                     [](const auto& a, const auto& b) { return a.commitsCount > b.commitsCount; });
    authorsTab_->update(std::move(authors));

    // An empty path stands for the whole repository, which has no file name, so the title of the
    // first top item is shown. Otherwise a trailing slash is what tells a folder from a file.
    const QString name = path.isEmpty() ? dataSource_->items.front().title : fileName(path);
    selectedFileNameLabel_->setText(name);
    selectedFileIconImageView_->setPixmap((path.isEmpty() || path.endsWith('/')
                                               ? FileTypeIconService::shared().folderIcon()
                                               : FileTypeIconService::shared().icon(extensionOf(name)))
                                              .pixmap(16, 16));
    selectedFilePathLabel_->setText(folderOf(path));
}

// Draws a frame, then either a folder's title strip or a file's icon with its texts, leaving out
// whatever the cell has no room for.
void RepositoryOverviewController::drawItem(QPainter& painter, const IndexPath& path, bool hovered,
                                            bool selected, const QRectF& rect) {
    if (!dataSource_)
        return;
    const CommitsCountDataSource::Item* item = dataSource_->item(path);
    if (!item)
        return;
    QPainterPath frame;
    // Two points are left free on each side, so neighboring frames stand four points apart.
    frame.addRoundedRect(rect.adjusted(2, 2, -2, -2), 3, 3);
    QColor fill = QColor(Qt::lightGray);
    fill.setAlphaF(0.08f);
    painter.fillPath(frame, fill);
    // Selection wins over hovering when a cell is both.
    const QColor border = selected  ? palette().color(QPalette::Highlight)
                          : hovered ? QColor(Qt::gray)
                                    : ThemeColor::named(QStringLiteral("ControlBorderColor")).resolve(this);
    painter.setPen(QPen(border, selected ? 2 : 1));
    painter.drawPath(frame);

    const QRectF strip(rect.x(), rect.y(), rect.width(), std::min(rect.height(), Treemap::titleHeight));
    const QColor text = palette().color(QPalette::WindowText);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    if (item->children) {
        if (std::min(strip.width(), strip.height()) <= 12)
            return;
        FileTypeIconService::shared().folderIcon().paint(
            &painter, QRect(int(strip.x() + 6), int(strip.y() + 4), 12, 12));
        // The text starts after the icon, 6 + 12 points plus a gap of 2, and ends 4 points before
        // the edge: a strip 200 wide leaves 176 for it.
        const QRectF textRect(strip.x() + 20, strip.y(), strip.width() - 24, strip.height());
        QFont titleFont = systemFont(12);
        painter.setFont(titleFont);
        const QString title = item->title + ' ';
        const QString elided =
            QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, int(textRect.width()));
        painter.setPen(text);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
        const double used = QFontMetrics(titleFont).horizontalAdvance(elided);
        // The count follows only a title that fits whole. With 176 points of room and a title 60
        // wide, the count gets the remaining 116.
        if (elided == title && used < textRect.width()) {
            QFont countFont = systemFont(10.5);
            painter.setFont(countFont);
            painter.setPen(secondary);
            const QRectF countRect = textRect.adjusted(used, 0, 0, 0);
            painter.drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(countFont).elidedText(QString::number(item->sizeValue),
                                                                Qt::ElideRight, int(countRect.width())));
        }
        return;
    }
    const QIcon icon = FileTypeIconService::shared().icon(extensionOf(item->title));
    // Low cells show the icon alone: one of 100 by 40 gets a side of 40 - 4 = 36.
    if (rect.height() <= 70) {
        const double side = std::min({rect.width(), rect.height(), 48.0}) - 4;
        icon.paint(&painter,
                   QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side).toRect());
        return;
    }
    const double side = std::min({rect.width() - 16, rect.height() - 16, 48.0});
    const QRectF iconRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    icon.paint(&painter, iconRect.toRect());
    if (rect.width() < 50)
        return;
    QFont titleFont = systemFont(11);
    painter.setFont(titleFont);
    painter.setPen(text);
    const QRectF titleRect(strip.x() + 6, strip.y() + 2, strip.width() - 8, strip.height() - 4);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(item->title, Qt::ElideRight, int(titleRect.width())));
    // A 12-point line whose top lies 4 points below the icon, drawn only when it fits in the cell.
    const QRectF countRect(rect.x() + 2, iconRect.bottom() + 4, rect.width() - 4, 12);
    if (countRect.bottom() < rect.bottom()) {
        painter.setFont(systemFont(10.5));
        painter.setPen(secondary);
        painter.drawText(countRect, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(item->sizeValue));
    }
}

// Gives the treemap a new view without a parent, or null while there is no tree.
QWidget* RepositoryOverviewController::tooltipView(const IndexPath& path) {
    if (!dataSource_)
        return nullptr;
    const QString itemPath = dataSource_->path(path);
    const QString name = itemPath.isEmpty() ? dataSource_->items.front().title : fileName(itemPath);
    return makeTooltipView(name, folderOf(itemPath), dataSource_->sizeValue(path).value_or(0));
}

// Stops the read first, then calls onClose while the window is still whole.
void RepositoryOverviewController::closeEvent(QCloseEvent* event) {
    if (const auto job = jobQueue_->runningJob(QString::fromLatin1(jobName)))
        job->monitor().cancel();
    if (onClose)
        onClose();
    ClosingReportWindow::closeEvent(event);
}

void RepositoryOverviewController::keyPressEvent(QKeyEvent* event) {
    // Goes through close(), so Escape takes the same path through closeEvent() as closing the
    // window by other means.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
