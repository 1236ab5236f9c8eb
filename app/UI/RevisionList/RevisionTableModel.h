#pragma once

// The commit list's one table model over the tab's data source: a row per visible row of the list, four
// columns (subject with the graph and labels, author, short id, date). Every cell is filled from the
// data source's current rows, headers and searches when the view asks; nothing is copied. The data
// source's table updates become the model's signals: a reload resets the model, a longer page inserts
// rows at the end, arriving headers change their rows.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTimeZone>

#include "Models/UserIdentity.h"
#include "Platform/AttributedString.h"
#include "UI/RevisionList/RevisionsDataSource.h"

class RevisionTableModel : public QAbstractTableModel, public RevisionTableUpdates {
public:
    enum Column { subject = 0, author, sha, date, columnCount_ };

    // What a cell shows: the text, and the highlighted form of it when it has one.
    struct Cell {
        QString text;
        std::optional<AttributedString> attributedText;
        bool isHead = false;
        bool isReachable = false;
        // Date cells: the row's commit is among the matches of the search tab.
        bool isSearchMatch = false;
        // Author cells: whose avatar shows; none while the header is not loaded.
        std::shared_ptr<const UserIdentity> author;
    };

    // Connects itself as the data source's table; hold it by std::shared_ptr.
    static std::shared_ptr<RevisionTableModel> create(std::shared_ptr<RevisionsDataSource> dataSource);

    const std::shared_ptr<RevisionsDataSource>& dataSource() const { return dataSource_; }

    // The column's identifier ("subject", "author", "sha", "date") and its title.
    static QString identifier(int column);
    static QString title(int column);

    // Prepares the row (its decorated row and its header) and fills the cell of column.
    Cell cell(int64_t row, int column) const;
    // The date column's text: medium date and short time, "Today" and "Yesterday" for the last two days.
    static QString formatRevisionDate(const QDateTime& date,
                                      const QDateTime& now = QDateTime::currentDateTime());

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the cell's text; Qt::ToolTipRole: the subject's whole text.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void reloadData() override;
    void insertRows(int64_t first, int64_t end) override;
    void reloadRows(const std::vector<int64_t>& rows) override;
    void reloadRowsInColumns(const std::vector<int64_t>& rows, const RevisionColumnIndexes& columns) override;

private:
    explicit RevisionTableModel(std::shared_ptr<RevisionsDataSource> dataSource);

    // The date column's text for the local zone and day, which are read again at most once a second:
    // reading them costs system calls, and a frame shows dozens of dates.
    QString revisionDateText(const QDateTime& date) const;

    struct LocalClock {
        qint64 second = -1;
        QTimeZone zone;
        QDate today;
    };

    std::shared_ptr<RevisionsDataSource> dataSource_;
    mutable LocalClock clock_;
    // The row count the view was last told of; the data source changes first and reports after.
    int rowCount_ = 0;
};
