#pragma once

// How a path becomes rows of a changed-file tree: one folder row per folder down to a deepest level, below
// which the remaining folders share one row titled with their path ("k/l/m"). A path of thousands of
// folders then makes rows of a bounded depth and indentation, so that no walk over the rows (Tarn's, or
// the tree view's own) goes deeper than that. The trees are taken down without a call per level too.

#include <memory>

#include <QString>
#include <QStringList>

class FileListViewItem;

namespace FolderRowTitles {

// The deepest level of folder rows.
inline constexpr qsizetype deepestFolderLevel = 32;

// The titles of the rows from the top of the tree down to a path's file: its folders, those from the
// deepest level on joined into one, then the file's name.
QStringList treeTitles(const QString& path);

// Destroys item and every row below it, one row after another.
void dropTree(std::unique_ptr<FileListViewItem> item);

} // namespace FolderRowTitles
