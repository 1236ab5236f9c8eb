#pragma once

// Reading a file drag from the file manager: the paths it carries.

#include <optional>

#include <QString>
#include <QStringList>

class QDropEvent;
class QMimeData;

// The format that a drag out of Tarn's changed-file lists carries besides its rows. The files such a drag
// offers other programs are copies made when a target first asks for them: a drop target of Tarn that
// read them as files from outside would copy the working tree into the temporary folder and act on the
// copies.
QString changedFileListDragType();

// The local file paths of a drag, in drag order. None when the drag carries no file list, when it comes
// out of a changed-file list (its files are never read), when its source does not allow copying, or when
// its addresses are all remote (a web address is no file); an empty list for an empty file list. Remote
// addresses among local files are left out. Whether the paths exist, or are folders, is left to the caller.
std::optional<QStringList> droppedFolderPaths(const QDropEvent& event);
// The same for data alone (a source that allows copying).
std::optional<QStringList> droppedFolderPaths(const QMimeData* data);
