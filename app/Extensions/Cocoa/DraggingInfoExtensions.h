#pragma once

// Reading a file drag from the file manager: the paths it carries.

#include <optional>

#include <QStringList>

class QDropEvent;
class QMimeData;

// The local file paths of a drag, in drag order. None when the drag carries no file list, when its
// source does not allow copying, or when its addresses are all remote (a web address is no file); an
// empty list for an empty file list. Remote addresses among local files are left out. Whether the paths
// exist, or are folders, is left to the caller.
std::optional<QStringList> droppedFolderPaths(const QDropEvent& event);
// The same for data alone (a source that allows copying).
std::optional<QStringList> droppedFolderPaths(const QMimeData* data);
