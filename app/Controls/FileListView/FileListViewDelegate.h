#pragma once

// What a changed-file list reports to its owner: keys, double clicks, selection changes, column resizes,
// and the drags and drops of its rows. The list decides nothing about what an action does. Every call
// passes the list first. Main thread.

#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class FileListView;
class FileListViewItem;
class QMimeData;
class PromisedFilesMimeData;

class FileListViewDelegate {
public:
    virtual ~FileListViewDelegate() = default;

    // Ctrl-C in the list; optionKeyPressed is whether Alt was held.
    virtual void fileListViewCopy(FileListView* list, bool optionKeyPressed) = 0;
    // The selection changed; also from selectFirstFile() when the list has no file row.
    virtual void fileListViewSelectionDidChange(FileListView* list) = 0;
    // A column was resized in the combined layout; reported after the resize, from the event loop.
    virtual void fileListViewColumnDidResize(FileListView* list) = 0;
    virtual void fileListViewDidDoubleClickRow(FileListView* list, int row) = 0;
    // Ctrl-D.
    virtual void fileListViewOpenExternalDiff(FileListView* list) = 0;
    // Ctrl-O.
    virtual void fileListViewOpenFile(FileListView* list) = 0;
    // Ctrl-Up and Ctrl-Down.
    virtual void fileListViewCommandUpArrow(FileListView* list) = 0;
    virtual void fileListViewCommandDownArrow(FileListView* list) = 0;
    // A drag of these rows (in drag order) starts; data is what the drag carries, with the files it may
    // hand to other programs. False refuses it.
    virtual bool fileListViewWriteRows(FileListView* list, const QList<int>& rows,
                                       PromisedFilesMimeData& data) = 0;
    // The files of items are to be created in the folder destination; answers the paths made there.
    virtual QStringList
    fileListViewNamesOfPromisedFilesDroppedAt(FileListView* list, const QString& destination,
                                              const std::vector<const FileListViewItem*>& items) = 0;
    // Something is dragged over the list: onto item (null for the list), or between rows at childIndex
    // (-1 onto the item). Answers the drop action to show; Qt::IgnoreAction refuses.
    virtual Qt::DropAction fileListViewValidateDrop(FileListView* list, const QMimeData& data,
                                                    const FileListViewItem* proposedItem,
                                                    int proposedChildIndex) = 0;
    // Something is dropped; answers whether it was taken.
    virtual bool fileListViewAcceptDrop(FileListView* list, const QMimeData& data,
                                        const FileListViewItem* item, int childIndex) = 0;
};
