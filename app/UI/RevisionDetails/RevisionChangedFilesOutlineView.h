#pragma once

// The changed files of a commit under its message in the commit summary: an outline of two levels in which
// every file is a header row (status icon, file-type icon, its path as a clickable name, a reveal button
// while the pointer is over the row) and opening a header shows the file's diff inline, in a row as high
// as the diff view reports. A click on the name opens or closes the header; there are no disclosure
// triangles and no row can be selected. The outline does not scroll: after every change of its height it
// makes itself exactly as high as its rows (a fixed height, which its host's layout follows), so that the
// summary's scrolling document grows and shrinks with it. Its host supplies each file's diff, reveals a
// file in the changes tab, fills a header's context menu and is told when the expansion changes. Only
// opened files have a diff view.
// Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QTreeView>

#include "Models/ChangedFile.h"
#include "UI/Diff/FileDiffView.h"

class QMenu;

// What the outline needs of its host.
class DiffTableViewControllerDelegate {
public:
    virtual ~DiffTableViewControllerDelegate() = default;
    // The expansion of the headers changed.
    virtual void updateExpandAllFilesButton() = 0;
    // The diff of a file at the shown commit; none when no commit is shown. loadLargeFiles reads a file
    // over the size limit after all.
    virtual std::optional<FileDiffView::Content> diffContent(const std::shared_ptr<const ChangedFile>& file,
                                                             bool loadLargeFiles) = 0;
    // Shows the file in the changes tab.
    virtual void revealFile(const QString& path) = 0;
    virtual int tabWidth() const = 0;
    virtual std::shared_ptr<const GitModule> gitModule() const = 0;
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;
    // Fills the context menu of a file's header row; an empty menu is not shown.
    virtual void menuNeedsUpdate(int header, QMenu& menu) {
        (void)header;
        (void)menu;
    }
    // The text menu of an inline diff: its editor items and its "History for Selected Lines" (both
    // FileDiffView's); none leaves the editor items out and the history item off.
    virtual FileDiffView::EditorMenuItems editorMenuItems() const { return {}; }
    virtual FileDiffView::SelectedLinesHistory selectedLinesHistory() const { return {}; }
};

// One changed file of the outline.
struct ChangedFileHeader {
    std::shared_ptr<const ChangedFile> changedFileObject;
    QIcon statusImage;
    QIcon iconImage;

    // The shown name: "old→new" for a rename or copy with an old path, else the path.
    QString title() const;
    // A header with the file's status and file-type (or submodule) icons.
    static ChangedFileHeader make(std::shared_ptr<const ChangedFile> file);
};

class RevisionChangedFilesOutlineView : public QTreeView {
public:
    static constexpr int headerRowHeight = 18;
    static constexpr int revealButtonWidth = 22;

    explicit RevisionChangedFilesOutlineView(QWidget* parent = nullptr);
    ~RevisionChangedFilesOutlineView() override;

    DiffTableViewControllerDelegate* diffTableViewControllerDelegate = nullptr;

    // Replaces the list: every header closed, the remembered heights forgotten.
    void setChangedFiles(std::vector<ChangedFileHeader> changedFiles);
    const std::vector<ChangedFileHeader>& changedFiles() const { return changedFiles_; }
    // The last height each file's diff reported, by path.
    const std::map<QString, double>& heights() const { return heights_; }

    bool isHeaderExpanded(int header) const;
    void expandHeader(int header);
    void collapseHeader(int header);
    // The name was clicked.
    void toggleHeader(int header);
    // The reveal button was pressed: the host shows the file in the changes tab.
    void revealFile(int header);
    // A diff view reported its content's height.
    void heightChanged(const QString& path, double height);
    // The height of all rows, plus 1.
    int contentHeight() const;
    void updateParentHeightConstraint();

    // The diff view of an opened header; none while it is closed.
    FileDiffView* diffView(int header) const;
    // Where a header's name and reveal button lie, in viewport coordinates.
    QRect nameRect(int header) const;
    // The width a header row leaves for the name, between the icons and the reveal button.
    int nameAvailableWidth() const;
    QRect revealButtonRect(int header) const;
    std::optional<int> hoveredHeader() const { return hoveredHeader_; }
    // The pointer is at position (viewport coordinates); none: it left.
    void pointerMoved(std::optional<QPoint> position);
    // A press at position (viewport coordinates): the name toggles, the shown reveal button reveals.
    void pressed(const QPoint& position);

    // The file header at position (viewport coordinates); none over a diff or below the rows.
    std::optional<int> headerAt(const QPoint& position) const;
    // The context menu for a right click at position (viewport coordinates): the host fills it for the
    // file header there; nothing over a diff, whose own text has its menu.
    void fillContextMenu(const QPoint& position, QMenu& menu);

    // The height a diff row has: its reported height, else 1.
    int diffRowHeight(int header) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    class Model;
    class Delegate;
    void showDiff(int header);
    void headersChanged();

    std::vector<ChangedFileHeader> changedFiles_;
    std::map<QString, double> heights_;
    std::unique_ptr<Model> model_;
    Delegate* delegate_ = nullptr;
    std::optional<int> hoveredHeader_;
};
