#pragma once

// The rows of the search tab's result list: one row per commit found, in the order found, and below each
// commit of a diff search one row per matching file.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include "Models/ChangedFile.h"
#include "Models/RevisionWithFiles.h"

struct SearchResultItem {
    std::shared_ptr<const RevisionWithFiles> revision;
    // The text of the query that found it.
    QString searchString;
    // The file of a file row; none for a commit row.
    std::shared_ptr<const ChangedFile> changedFile;
    // The commit row above a file row.
    SearchResultItem* parent = nullptr;
    std::vector<std::unique_ptr<SearchResultItem>> subItems;

    bool isFileItem() const { return changedFile != nullptr; }
};

class SearchResultModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    const std::vector<std::unique_ptr<SearchResultItem>>& revisions() const { return revisions_; }
    // Appends a commit row with a row for each of its files; the commit row's index.
    QModelIndex append(const std::shared_ptr<const RevisionWithFiles>& revision, const QString& searchString);
    void clear();
    // Removes the rows of the given items (file rows from their commit, commit rows with their files).
    void remove(const std::vector<SearchResultItem*>& items);

    static SearchResultItem* item(const QModelIndex& index);
    QModelIndex indexOf(const SearchResultItem* item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // A commit row's author date as its row shows it: the medium date, without time.
    static constexpr int authorDateRole = Qt::UserRole + 1;

    // The subject of a commit row, the path of a file row; authorDateRole: a commit row's author date.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The hidden header's one cell, which screen readers read, is named, not numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::AccessibleTextRole)
            return QStringLiteral("Search Results");
        return QAbstractItemModel::headerData(section, orientation, role);
    }

private:
    std::vector<std::unique_ptr<SearchResultItem>> revisions_;
};
