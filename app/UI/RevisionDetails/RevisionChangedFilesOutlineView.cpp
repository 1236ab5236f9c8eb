/*
 * Lists changed files as header rows and shows a file's diff in a child row under an opened
 * header. The model stores no rows of its own: it and the delegate read the outline's
 * changedFiles_, heights_ and hoveredHeader_. Opening a header lays a DiffContentCell over its
 * child row, and the diff view inside reports heights to heightChanged(), which resizes the row
 * and then the outline. Header rows have no widgets, so pointerMoved() and pressed() work out what
 * was hit from indexes and rectangles. A change of rows or heights must end in
 * updateParentHeightConstraint().
 */
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"

#include <cmath>

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Controls/FileListView/FileStatusIconService.h"
#include "Controls/FileTypeIconService.h"
#include "Controls/ThemedLine.h"
#include "Models/ChangedFileNaming.h"
#include "Services/Theme.h"

namespace {

constexpr int iconSide = 16;
constexpr int statusLeft = 4;
constexpr int fileIconLeft = 24;
constexpr int nameLeft = 44;

// The cell of an opened file: the diff between two lines, as high as the diff last reported.
class DiffContentCell : public QWidget {
public:
    explicit DiffContentCell(QWidget* parent)
        : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new ThemedLine(this));
        fileDiffView = new FileDiffView(this);
        fileDiffView->inlineMode = true;
        fileDiffView->target = TextDiffView::Target::revision;
        layout->addWidget(fileDiffView, 1);
        layout->addWidget(new ThemedLine(this));
    }
    // The tree view uses the larger of this hint and the delegate's as the row's height, so
    // rowHeight must follow heights_: a stale larger value would keep the row tall after its diff
    // shrank.
    QSize sizeHint() const override { return QSize(0, rowHeight); }
    // Replaces the minimum the layout would ask for, since the row may be only 1 high before the
    // first report.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    FileDiffView* fileDiffView = nullptr;
    int rowHeight = 1;
};

} // namespace

QString ChangedFileHeader::title() const {
    return ChangedFileNaming::pathWithOrigin(*changedFileObject);
}

// file must not be null. It is moved into the header last because both icons are chosen from it
// first.
ChangedFileHeader ChangedFileHeader::make(std::shared_ptr<const ChangedFile> file) {
    ChangedFileHeader header;
    header.statusImage = FileStatusIconService::shared().icon(file->changeType());
    // Submodules are tested first because their paths can end like a file's: a submodule at
    // libs/chart.js would otherwise get the icon for js.
    header.iconImage = file->isSubmodule()
                           ? FileTypeIconService::shared().submoduleIcon()
                           : FileTypeIconService::shared().icon(QFileInfo(file->path()).suffix());
    header.changedFileObject = std::move(file);
    return header;
}

// Headers at the top (internal id 0), each with one diff row (internal id: its header + 1).
class RevisionChangedFilesOutlineView::Model : public QAbstractItemModel {
public:
    explicit Model(RevisionChangedFilesOutlineView& outline)
        : outline_(outline) {}

    // Rows come straight from changedFiles_, so the outline swaps the list before calling this.
    // The reset makes the view drop its expansion and its index widgets, which belong to the old
    // rows.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void rowHeightChanged(int header) {
        const QModelIndex row = index(0, 0, index(header, 0));
        dataChanged(row, row, {Qt::SizeHintRole});
    }

    // Header 2 is row 2 with id 0, and its diff is row 0 with id 3. Without the added 1 the diff
    // of header 0 would have id 0 and pass for a header. Diff rows have no children, so a parent
    // with another id than 0 gives an invalid index.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row < static_cast<int>(outline_.changedFiles_.size()) ? createIndex(row, 0, quintptr(0))
                                                                         : QModelIndex();
        if (parent.internalId() != 0 || row != 0)
            return {};
        return createIndex(0, 0, quintptr(parent.row() + 1));
    }
    // Reverses the numbering of index(): a diff with id 3 belongs to header row 2.
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
    }
    // A closed header has its diff row too; expansion only decides whether the row is shown.
    int rowCount(const QModelIndex& parent = {}) const override {
        if (!parent.isValid())
            return static_cast<int>(outline_.changedFiles_.size());
        return parent.internalId() == 0 ? 1 : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    // The hidden header's one cell, which screen readers read, is named, not numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::AccessibleTextRole)
            return QStringLiteral("Changed Files");
        return QAbstractItemModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const bool header = index.internalId() == 0;
        const int file = header ? index.row() : static_cast<int>(index.internalId() - 1);
        // These heights must be the ones contentHeight() adds up, or the fixed height would cut
        // rows off or leave a gap.
        if (role == Qt::SizeHintRole)
            return QSize(0, header ? headerRowHeight : outline_.diffRowHeight(file));
        if (header && role == Qt::DisplayRole)
            return outline_.changedFiles_[static_cast<size_t>(file)].title();
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    RevisionChangedFilesOutlineView& outline_;
};

// Paints the header rows: the icons, the name (a link while the pointer is over the row) and the reveal
// button of the hovered row.
class RevisionChangedFilesOutlineView::Delegate : public QStyledItemDelegate {
public:
    // The outline is the delegate's QObject parent and deletes it, as setItemDelegate() takes no
    // ownership.
    explicit Delegate(RevisionChangedFilesOutlineView& outline)
        : QStyledItemDelegate(&outline)
        , outline_(outline) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Diff rows are covered by their cell widget and need no painting.
        if (!index.isValid() || index.internalId() != 0)
            return;
        const int header = index.row();
        const ChangedFileHeader& file = outline_.changedFiles_[static_cast<size_t>(header)];
        const QRect row = option.rect;
        const int iconTop = row.top() + (row.height() - iconSide) / 2;
        file.statusImage.paint(painter, QRect(row.left() + statusLeft, iconTop, iconSide, iconSide));
        file.iconImage.paint(painter, QRect(row.left() + fileIconLeft, iconTop, iconSide, iconSide));
        const bool hovered = outline_.hoveredHeader_ == header;
        QFont font = option.font;
        font.setUnderline(hovered);
        painter->setFont(font);
        const Theme& theme = Theme::shared();
        painter->setPen(hovered ? theme.hyperlinkTextColor.resolve(&outline_)
                                : theme.tableViewTextColor.resolve(&outline_));
        // Cut only where the row has no room for the whole name: the name's own measured width may come
        // out a pixel short of what the text layout needs.
        QRect name = outline_.nameRect(header);
        name.setWidth(outline_.nameAvailableWidth());
        // Cutting in the middle keeps both the start of the path and the file name at its end.
        painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(file.title(), Qt::ElideMiddle, name.width()));
        if (hovered) {
            painter->setPen(theme.tableViewTextColor.resolve(&outline_));
            painter->drawText(outline_.revealButtonRect(header), Qt::AlignCenter, QStringLiteral("\u2192"));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return index.data(Qt::SizeHintRole).toSize();
    }

private:
    RevisionChangedFilesOutlineView& outline_;
};

// The model refers back to the outline. changedFiles_ and heights_ are declared before model_, so
// they exist when setModel() first asks for rows.
RevisionChangedFilesOutlineView::RevisionChangedFilesOutlineView(QWidget* parent)
    : QTreeView(parent)
    , model_(std::make_unique<Model>(*this)) {
    setModel(model_.get());
    delegate_ = new Delegate(*this);
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Binds the user only; expand() and collapse() still work from code. Opening thus goes through
    // expandHeader(), which also creates the diff.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformRowHeights(false);
    // Without tracking, moves arrive only while a button is held, and pointerMoved() would miss
    // plain hovering.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // The summary's document scrolls; the outline is as high as its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    updateParentHeightConstraint();
}

RevisionChangedFilesOutlineView::~RevisionChangedFilesOutlineView() {
    // Members are destroyed before the QTreeView base, so the view lets go of the model while it
    // still exists.
    setModel(nullptr);
}

void RevisionChangedFilesOutlineView::setChangedFiles(std::vector<ChangedFileHeader> changedFiles) {
    changedFiles_ = std::move(changedFiles);
    // The old index could lie past the end of a shorter list.
    hoveredHeader_.reset();
    model_->reset();
    heights_.clear();
    // Every header is closed now, so five files give 5 * 18 + 1 = 91.
    updateParentHeightConstraint();
    if (diffTableViewControllerDelegate)
        diffTableViewControllerDelegate->updateExpandAllFilesButton();
}

bool RevisionChangedFilesOutlineView::isHeaderExpanded(int header) const {
    return isExpanded(model_->index(header, 0));
}

// An index out of range or an open header is left alone, so a second call does not replace a live
// diff. The row is opened first, then filled, and headersChanged() measures the result.
void RevisionChangedFilesOutlineView::expandHeader(int header) {
    if (header < 0 || header >= static_cast<int>(changedFiles_.size()) || isHeaderExpanded(header))
        return;
    expand(model_->index(header, 0));
    showDiff(header);
    headersChanged();
}

// Qt deletes the removed cell later, not during the call, so its view may still report a height.
// heightChanged() then finds no cell and only stores the value.
void RevisionChangedFilesOutlineView::collapseHeader(int header) {
    if (header < 0 || header >= static_cast<int>(changedFiles_.size()) || !isHeaderExpanded(header))
        return;
    const QModelIndex row = model_->index(0, 0, model_->index(header, 0));
    // The diff goes with its row; its height stays remembered.
    setIndexWidget(row, nullptr);
    collapse(model_->index(header, 0));
    headersChanged();
}

// An index outside the list has no valid row, counts as closed and is turned away by
// expandHeader().
void RevisionChangedFilesOutlineView::toggleHeader(int header) {
    if (isHeaderExpanded(header))
        collapseHeader(header);
    else
        expandHeader(header);
}

// Lays out immediately instead of waiting for the event loop, then fixes the height, and tells the
// host last so that it sees the final state.
void RevisionChangedFilesOutlineView::headersChanged() {
    doItemsLayout();
    updateParentHeightConstraint();
    if (diffTableViewControllerDelegate)
        diffTableViewControllerDelegate->updateExpandAllFilesButton();
}

// Without a host the header still opens, but onto an empty row, and diffView() returns null for
// it. With one, the callbacks and the cell must be in place before reloadDiff(): heightChanged()
// finds the cell through its row, and a height reported during loading would otherwise miss it.
void RevisionChangedFilesOutlineView::showDiff(int header) {
    const QModelIndex row = model_->index(0, 0, model_->index(header, 0));
    DiffTableViewControllerDelegate* host = diffTableViewControllerDelegate;
    if (!host)
        return;
    auto* cell = new DiffContentCell(viewport());
    // A file closed at a height of 240 reopens at 240 instead of growing from 1 again.
    cell->rowHeight = diffRowHeight(header);
    const std::shared_ptr<const ChangedFile>& file =
        changedFiles_[static_cast<size_t>(header)].changedFileObject;
    FileDiffView* view = cell->fileDiffView;
    view->gitModule = host->gitModule();
    view->jobQueue = host->jobQueue();
    view->tabWidth = host->tabWidth();
    view->content = host->diffContent(file, false);
    view->addEditorMenuItems = host->editorMenuItems();
    view->showHistoryForSelectedLines = host->selectedLinesHistory();
    // The lambda copies the shared pointer, so the file outlives a replaced list. The view can be
    // captured plainly because it holds this callback itself; the outline is held by a QPointer,
    // which turns null once it is destroyed.
    view->onShowLargeUntrackedChanges = [outline = QPointer<RevisionChangedFilesOutlineView>(this), view,
                                         file] {
        if (!outline || !outline->diffTableViewControllerDelegate)
            return;
        view->content = outline->diffTableViewControllerDelegate->diffContent(file, true);
        view->reloadDiff();
    };
    // The row is the file's whatever the view reports: a notice of a failed read knows no path.
    view->heightChanged = [outline = QPointer<RevisionChangedFilesOutlineView>(this),
                           path = file->path()](const QString&, double height) {
        if (outline)
            outline->heightChanged(path, height);
    };
    // The tree view takes ownership of the cell and deletes it when the row's widget is removed.
    setIndexWidget(row, cell);
    view->reloadDiff();
}

// Looks the view up through its row instead of storing it, so the outline keeps no pointer to the
// diff of a closed row or an old list.
FileDiffView* RevisionChangedFilesOutlineView::diffView(int header) const {
    if (header < 0 || header >= static_cast<int>(changedFiles_.size()))
        return nullptr;
    auto* cell = dynamic_cast<DiffContentCell*>(indexWidget(model_->index(0, 0, model_->index(header, 0))));
    return cell ? cell->fileDiffView : nullptr;
}

// header must be in range, as the list is indexed unchecked. Rounding up, 240.2 to 241, keeps the
// diff's last pixels visible.
int RevisionChangedFilesOutlineView::diffRowHeight(int header) const {
    const auto found = heights_.find(changedFiles_[static_cast<size_t>(header)].changedFileObject->path());
    return found != heights_.end() ? static_cast<int>(std::ceil(found->second)) : 1;
}

// Stores the height whether or not the file is open, then stops at the first header with that
// path. For an open one, the cell and the model change before the layout, which asks both for the
// row's height. A closed one adds nothing to contentHeight() until it is opened.
void RevisionChangedFilesOutlineView::heightChanged(const QString& path, double height) {
    heights_[path] = height;
    for (size_t header = 0; header < changedFiles_.size(); ++header) {
        if (changedFiles_[header].changedFileObject->path() != path)
            continue;
        const int index = static_cast<int>(header);
        if (auto* cell =
                dynamic_cast<DiffContentCell*>(indexWidget(model_->index(0, 0, model_->index(index, 0))))) {
            cell->rowHeight = diffRowHeight(index);
            model_->rowHeightChanged(index);
            doItemsLayout();
        }
        break;
    }
    updateParentHeightConstraint();
}

// Three files with one open at a reported 240.2 give 3 * 18 + 241 + 1 = 296.
int RevisionChangedFilesOutlineView::contentHeight() const {
    int height = 0;
    for (size_t header = 0; header < changedFiles_.size(); ++header) {
        height += headerRowHeight;
        if (isHeaderExpanded(static_cast<int>(header)))
            height += diffRowHeight(static_cast<int>(header));
    }
    return height + 1;
}

void RevisionChangedFilesOutlineView::updateParentHeightConstraint() {
    const int height = contentHeight();
    setFixedHeight(height);
}

// In a viewport 400 wide this is 400 - 44 - 22 - 4 = 330: the name may run from 44 to 374, and the
// reveal button starts at 400 - 22 - 2 = 376. Very narrow viewports give 0, not a negative width.
int RevisionChangedFilesOutlineView::nameAvailableWidth() const {
    return std::max(0, viewport()->width() - nameLeft - revealButtonWidth - 4);
}

// This is the click target and ends with the text, so a press in the empty space after a short
// name toggles nothing. The delegate draws into the wider available width instead.
QRect RevisionChangedFilesOutlineView::nameRect(int header) const {
    const QRect row = visualRect(model_->index(header, 0));
    const int text = static_cast<int>(std::ceil(
        QFontMetricsF(font()).horizontalAdvance(changedFiles_[static_cast<size_t>(header)].title())));
    return QRect(row.left() + nameLeft, row.top(), std::min(text, nameAvailableWidth()), row.height());
}

// Computed for any row, whether its button is painted or not; pressed() checks the hover itself.
QRect RevisionChangedFilesOutlineView::revealButtonRect(int header) const {
    const QRect row = visualRect(model_->index(header, 0));
    return QRect(viewport()->width() - revealButtonWidth - 2, row.top(), revealButtonWidth, row.height());
}

// A diff row counts as no header. Repainting only on a change keeps moves within one row from
// redrawing the viewport.
void RevisionChangedFilesOutlineView::pointerMoved(std::optional<QPoint> position) {
    std::optional<int> hovered;
    if (position) {
        const QModelIndex index = indexAt(*position);
        if (index.isValid() && index.internalId() == 0)
            hovered = index.row();
    }
    if (hovered == hoveredHeader_)
        return;
    hoveredHeader_ = hovered;
    viewport()->update();
}

std::optional<int> RevisionChangedFilesOutlineView::headerAt(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || index.internalId() != 0)
        return std::nullopt;
    return index.row();
}

// Cleared first, so that over a diff or without a host the menu ends up empty, which
// contextMenuEvent() takes as the sign not to open it.
void RevisionChangedFilesOutlineView::fillContextMenu(const QPoint& position, QMenu& menu) {
    menu.clear();
    if (const auto header = headerAt(position); header && diffTableViewControllerDelegate)
        diffTableViewControllerDelegate->menuNeedsUpdate(*header, menu);
}

void RevisionChangedFilesOutlineView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillContextMenu(viewport()->mapFrom(this, event->pos()), menu);
    // exec() returns only after the menu has closed, so the menu can live on the stack.
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
    event->accept();
}

void RevisionChangedFilesOutlineView::pressed(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || index.internalId() != 0)
        return;
    const int header = index.row();
    // The button is painted on the hovered row alone, so a press in its place on another row must
    // not reveal anything.
    if (hoveredHeader_ == header && revealButtonRect(header).contains(position)) {
        revealFile(header);
        return;
    }
    if (nameRect(header).contains(position))
        toggleHeader(header);
}

// Clearing the hover also makes a second press without a move in between do nothing: the button no
// longer counts, and the name ends to its left.
void RevisionChangedFilesOutlineView::revealFile(int header) {
    if (header >= 0 && header < static_cast<int>(changedFiles_.size()) && diffTableViewControllerDelegate)
        diffTableViewControllerDelegate->revealFile(
            changedFiles_[static_cast<size_t>(header)].changedFileObject->path());
    // The button hides until the pointer comes back.
    hoveredHeader_.reset();
    viewport()->update();
}

// QTreeView's own press handling is left out, so a press changes neither the current index nor the
// expansion except through pressed().
void RevisionChangedFilesOutlineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed(event->position().toPoint());
    event->accept();
}

// Qt delivers the second press of a double click here and not to mousePressEvent(), so a double
// click on a name toggles it once instead of opening and closing it.
void RevisionChangedFilesOutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void RevisionChangedFilesOutlineView::mouseMoveEvent(QMouseEvent* event) {
    pointerMoved(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

// Without this the last hovered row would stay underlined, with its button shown, after the
// pointer has gone.
void RevisionChangedFilesOutlineView::leaveEvent(QEvent* event) {
    pointerMoved(std::nullopt);
    QTreeView::leaveEvent(event);
}
