#pragma once

// The one widget that shows a set of changed files: the unstaged and staged lists of the local changes
// and the files of a commit. It wraps a ChangedFileOutlineView whose rows come from its
// ChangedFilesDataSource; shows the files as a folder tree, a flat list of paths or a flat list with a
// Location column; filters them by a text; keeps the selection across reloads and, when the selected file
// goes away, selects the file that now stands where it stood; and reports every user action to its
// delegate. Rows are visible rows of the tree. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/FileListView/ChangedFilesDataSource.h"
#include "Controls/FileListView/FileListViewDelegate.h"
#include "Models/ChangedFile.h"

class FileListView : public QWidget {
public:
    using Files = ChangedFilesDataSource::Files;

    // What a menu item or key acts on: a file row's file, or a folder row's path ("a/b").
    struct Component {
        std::shared_ptr<const ChangedFile> changedFile;
        QString folderPath;

        static Component file(std::shared_ptr<const ChangedFile> changedFile) {
            return {std::move(changedFile), {}};
        }
        static Component folder(QString path) { return {nullptr, std::move(path)}; }
        bool isFile() const { return changedFile != nullptr; }
        friend bool operator==(const Component& left, const Component& right) {
            if (left.isFile() != right.isFile())
                return false;
            return left.isFile() ? *left.changedFile == *right.changedFile
                                 : left.folderPath == right.folderPath;
        }
    };

    // defaults: where the combined layout's column widths are kept; the application's store when null.
    explicit FileListView(QWidget* parent = nullptr, UserDefaults* defaults = nullptr);
    ~FileListView() override;

    // The owner; null drops every report. The owner clears it before it goes away.
    void setDelegate(FileListViewDelegate* delegate) { delegate_ = delegate; }
    FileListViewDelegate* delegate() const { return delegate_; }

    ChangedFileOutlineView* outlineView() const { return outlineView_; }
    ChangedFilesDataSource* dataSource() const { return dataSource_.get(); }

    // The filter of the next reload.
    const QString& filterString() const { return filterString_; }
    void setFilterString(const QString& filter) { filterString_ = filter; }

    // Every file of the items, folders giving all files below them; each file once, in no fixed order.
    Files files(const std::vector<const FileListViewItem*>& items) const;
    Files selectedFiles() const;
    // The clicked row alone when it is a row and not selected; otherwise the selected rows.
    QList<int> selectedItemIndexes(int clickedRow) const;
    // The items of rows, in row order; rows without an item are skipped.
    std::vector<const FileListViewItem*> items(const QList<int>& rows) const;
    std::vector<Component> components(const QList<int>& rows) const;
    // The selected rows, ascending.
    QList<int> selectedRows() const;
    // The row selected last (the current row when it is selected), or -1.
    int selectedRow() const;
    int numberOfRows() const;
    const FileListViewItem* itemAtRow(int row) const;
    // The visible row of an item, or none.
    std::optional<int> rowForItem(const FileListViewItem* item) const;

    // Rebuilds the rows with the filter; changedFiles sorted by ChangedFile::compare.
    void reloadItems(const Files& changedFiles, bool preserveSelection, bool animated);
    void selectFirstFile();
    void selectNextFile();
    void selectFile(const QString& path);
    // In the combined layout: applies the column widths saved under the shared name again.
    void updateColumnAutosave();
    // Selects exactly these rows (none clears the selection).
    void selectRows(const QList<int>& rows);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreSelection(const Files& remembered);
    const FileListViewItem* nearestItem(const QString& path) const;
    const FileListViewItem* nearestInTree(const FileListViewItem& folder, const QStringList& components,
                                          int index) const;
    void selectLastItem();
    void scrollToRow(int row);
    bool handleOutlineKey(const QKeyEvent& event);

    FileListViewDelegate* delegate_ = nullptr;
    std::unique_ptr<ChangedFilesDataSource> dataSource_;
    QPointer<ChangedFileOutlineView> outlineView_;
    QString filterString_;
};
