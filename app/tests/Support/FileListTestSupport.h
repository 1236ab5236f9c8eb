#pragma once

// Changed files made by hand and the rows of a changed-file tree as text, for the tests of the file lists
// and of the views that hold them.

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QString>
#include <QTreeView>

#include "Controls/FileListView/ChangedFilesDataSource.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/ChangedFile.h"

namespace tarn::test {

using FileRef = std::shared_ptr<const ChangedFile>;
using FileVector = std::vector<FileRef>;

inline FileRef unstaged(const QString& path, ChangedFile::Status status = ChangedFile::Status::modified) {
    return std::make_shared<const ChangedFile>(std::nullopt, path, ChangedFile::Status::none, status, false);
}

inline FileRef staged(const QString& path, ChangedFile::Status status = ChangedFile::Status::modified) {
    return std::make_shared<const ChangedFile>(std::nullopt, path, status, ChangedFile::Status::none, false);
}

inline FileRef unmerged(const QString& path) {
    return std::make_shared<const ChangedFile>(std::nullopt, path, ChangedFile::Status::unmerged,
                                               ChangedFile::Status::unmerged, false);
}

inline FileVector sorted(FileVector files) {
    std::sort(files.begin(), files.end(), ChangedFile::PointerLess());
    return files;
}

inline FileVector unstagedFiles(const std::vector<QString>& paths) {
    FileVector files;
    for (const QString& path : paths)
        files.push_back(unstaged(path));
    return sorted(std::move(files));
}

// Every visible row of view: two spaces per level, the name column, and " | location" in two columns.
inline std::vector<std::string> visibleRows(const QTreeView& view) {
    std::vector<std::string> rows;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < numberOfRows(view); ++row) {
        const QModelIndex index = itemAtRow(view, row);
        int depth = 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        std::string text =
            std::string(static_cast<size_t>(depth) * 2, ' ') + index.data().toString().toStdString();
        if (model->columnCount(index.parent()) > 1)
            text += " | " + index.siblingAtColumn(1).data().toString().toStdString();
        rows.push_back(text);
    }
    return rows;
}

inline std::vector<std::string> selectedTitles(const QTreeView& view) {
    std::vector<std::string> titles;
    for (int row = 0; row < numberOfRows(view); ++row) {
        const QModelIndex index = itemAtRow(view, row);
        if (view.selectionModel()->isSelected(index))
            titles.push_back(index.data().toString().toStdString());
    }
    return titles;
}

} // namespace tarn::test
