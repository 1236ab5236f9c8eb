/*
 * Feeds the commit table from the data source and turns the source's change reports into Qt model
 * signals. A request for a cell's text passes through cell(), which first has the source load the
 * row and then builds the text, highlighting and flags from it, so reading a cell can change what
 * the source has loaded. rowCount_ is the count the view believes in, and after construction it
 * changes only between the begin and end calls of a reset or an insertion. All of this runs on the
 * one data source handed to create(), which also registers the model there for updates.
 */
#include "UI/RevisionList/RevisionTableModel.h"

#include <algorithm>
#include <limits>

#include <QLocale>

#include "Models/StashMessage.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// Qt counts rows in int, the data source in 64 bits: 3,000,000,000 rows become 2,147,483,647 here
// instead of wrapping to a negative count.
int clampedRowCount(int64_t count) {
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

QString firstLine(const QString& message) {
    const qsizetype end = message.indexOf(u'\n');
    return end < 0 ? message : message.left(end);
}

} // namespace

std::shared_ptr<RevisionTableModel>
RevisionTableModel::create(std::shared_ptr<RevisionsDataSource> dataSource) {
    // The constructor is private, so std::make_shared cannot reach it. Registration has to wait
    // until a shared_ptr exists to hand to the source.
    std::shared_ptr<RevisionTableModel> model(new RevisionTableModel(std::move(dataSource)));
    model->dataSource_->tableView = model;
    return model;
}

// The parameter has been moved from by the time the count is read, so the count goes through the
// member, which is declared, and so initialized, before rowCount_.
RevisionTableModel::RevisionTableModel(std::shared_ptr<RevisionsDataSource> dataSource)
    : dataSource_(std::move(dataSource))
    , rowCount_(clampedRowCount(dataSource_->rowCount())) {}

namespace {

struct ColumnNames {
    const char* identifier;
    const char* title;
};

// Indexed by the Column values, so the order must match that enum, and a new column needs its
// entry here.
constexpr ColumnNames columnNames[] = {
    {"subject", "Subject"}, {"author", "Author"}, {"sha", "Sha"}, {"date", "Date"}};

} // namespace

QString RevisionTableModel::identifier(int column) {
    return column >= 0 && column < columnCount_ ? QString::fromLatin1(columnNames[column].identifier)
                                                : QString();
}

QString RevisionTableModel::title(int column) {
    return column >= 0 && column < columnCount_ ? QString::fromLatin1(columnNames[column].title) : QString();
}

namespace {

// Both arguments must be in the same zone. Calendar days are counted, not spans of 24 hours: a
// commit from 23:50 reads "Yesterday" at 00:10. A date in the future gives a negative count and is
// written out in full.
QString formatLocalRevisionDate(const QDateTime& local, const QDate& today) {
    // A commit that could not be read has no date to show.
    if (!local.isValid())
        return QString();
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const qint64 days = local.date().daysTo(today);
    QString day;
    if (days == 0)
        day = QStringLiteral("Today");
    else if (days == 1)
        day = QStringLiteral("Yesterday");
    else
        day = locale.toString(local.date(), QStringLiteral("MMM d, yyyy"));
    return day + QStringLiteral(" at ") + locale.toString(local.time(), QStringLiteral("h:mm AP"));
}

} // namespace

QString RevisionTableModel::formatRevisionDate(const QDateTime& date, const QDateTime& now) {
    return formatLocalRevisionDate(date.toLocalTime(), now.toLocalTime().date());
}

QString RevisionTableModel::revisionDateText(const QDateTime& date) const {
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    // The initial -1 makes the first call fill the cache. Testing for a difference rather than a
    // later time also refreshes it after the system clock is set back.
    if (second != clock_.second) {
        clock_.second = second;
        clock_.zone = QTimeZone::systemTimeZone();
        clock_.today = QDateTime::currentDateTime().date();
    }
    // A zone the time-zone database does not know is left to the C library.
    return formatLocalRevisionDate(clock_.zone.isValid() ? date.toTimeZone(clock_.zone) : date.toLocalTime(),
                                   clock_.today);
}

RevisionTableModel::Cell RevisionTableModel::cell(int64_t row, int column) const {
    Cell cell;
    RevisionsDataSource& source = *dataSource_;
    // Checked against the source, not rowCount_: the source changes first, so the view may still
    // ask for a row that is gone. It then gets an empty cell.
    if (row < 0 || row >= source.rowCount())
        return cell;
    // Loading must come before the decoratedCount() test, since it can extend the decorated rows;
    // a row still beyond them gives an empty cell.
    source.ensureRevisionLoaded(row);
    if (row >= source.decoratedCount())
        return cell;
    const DecoratedRevision revision = source.decoratedRevision(row);
    // Null until the header is loaded; each use below tests for that.
    const RevisionHeader* header = revision.revisionHeader();
    const RevisionVisualGraph& graph = *source.visualGraph();
    const bool isStash = graph.isStash(row);
    const auto& contextSearch = source.contextSearch();
    const std::optional<QString> contextQuery =
        contextSearch ? std::optional<QString>(contextSearch->searchString) : std::nullopt;
    const CommitStore* store = source.commitStore().get();
    // Dereferences store, so callers test store first. As a lambda it looks the id up only for the
    // columns that need it.
    auto rowSha = [&] { return store->sha(graph.oidHandle(row)); };

    cell.isHead = revision.isHead();
    cell.isReachable = revision.isReachable();
    switch (column) {
    case subject: {
        cell.text = header ? firstLine(header->message) : QString();
        if (isStash)
            cell.text = stashDisplayMessage(cell.text);
        // A context search takes precedence. Without one, a message search of the sidebar is
        // highlighted, but only on rows among its matches and not on stash rows.
        std::optional<QString> query = contextQuery;
        if (!contextSearch && !isStash && source.sidebarSearch && store &&
            source.sidebarSearch->query.type == RevisionSearchType::message &&
            source.sidebarSearch->matches.contains(rowSha()))
            query = source.sidebarSearch->query.searchString;
        cell.attributedText =
            SubjectHighlighting::highlightedSubject(cell.text, query, header && header->hasBody);
        break;
    }
    case author:
    case sha:
        if (column == author) {
            cell.author = header ? header->author : nullptr;
            cell.text = cell.author ? cell.author->name() : QString();
        } else if (store)
            cell.text = rowSha().hexString().left(7);
        if (!isStash)
            cell.attributedText = SubjectHighlighting::highlightedSearchMatches(cell.text, contextQuery);
        break;
    case date:
        cell.text = header ? revisionDateText(header->authorDate) : QString();
        // Any type of sidebar search marks its matches here, whereas the subject is highlighted
        // for message searches only.
        cell.isSearchMatch =
            store && source.sidebarSearch && source.sidebarSearch->matches.contains(rowSha());
        break;
    default:
        break;
    }
    return cell;
}

int RevisionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int RevisionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant RevisionTableModel::data(const QModelIndex& index, int role) const {
    // Views ask for many roles per cell; refusing the others here spares them the loading and
    // highlighting in cell().
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (role == Qt::ToolTipRole && index.column() != subject)
        return {};
    return cell(index.row(), index.column()).text;
}

QVariant RevisionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return title(section);
    return {};
}

Qt::ItemFlags RevisionTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void RevisionTableModel::reloadData() {
    beginResetModel();
    rowCount_ = clampedRowCount(dataSource_->rowCount());
    endResetModel();
}

void RevisionTableModel::insertRows(int64_t first, int64_t end) {
    // The range is half-open: 100 to 150 on a table of 100 rows inserts 100 through 149. Once the
    // count is clamped, both ends become equal and the call falls back to a reset.
    const int from = clampedRowCount(first);
    const int to = clampedRowCount(end);
    // A report that does not continue the rows the view knows would leave the view out of step.
    if (from != rowCount_ || to <= from) {
        reloadData();
        return;
    }
    beginInsertRows({}, from, to - 1);
    rowCount_ = to;
    endInsertRows();
}

void RevisionTableModel::reloadRows(const std::vector<int64_t>& rows) {
    reloadRowsInColumns(rows, {0, columnCount_ - 1});
}

void RevisionTableModel::reloadRowsInColumns(const std::vector<int64_t>& rows,
                                             const RevisionColumnIndexes& columns) {
    // The span from the first to the last column asked for that the table has.
    int firstColumn = columnCount_;
    // The bounds start crossed, so a request without a valid column leaves them crossed and emits
    // nothing.
    int lastColumn = -1;
    for (const int column : columns) {
        if (column < 0 || column >= columnCount_)
            continue;
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
    if (lastColumn < firstColumn)
        return;
    std::vector<int64_t> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    // One signal per run of consecutive rows: a page of headers is one run.
    for (size_t start = 0; start < sorted.size();) {
        // Testing for at most one more than the previous row lets duplicates join a run: 7, 3, 4,
        // 4, 9 gives the runs 3 to 4, 7 and 9.
        size_t end = start + 1;
        while (end < sorted.size() && sorted[end] <= sorted[end - 1] + 1)
            ++end;
        const int64_t first = sorted[start];
        // Signals may name only rows the view knows: with 100 rows, a run from 98 to 105 is
        // reported as 98 to 99, and one starting at 100 not at all.
        const int64_t last = std::min<int64_t>(sorted[end - 1], rowCount_ - 1);
        if (first >= 0 && first <= last)
            emit dataChanged(index(static_cast<int>(first), firstColumn),
                             index(static_cast<int>(last), lastColumn));
        start = end;
    }
}
