/*
 * Configures the tree widget for one of three row layouts and keeps the column widths of the
 * combined one in the user defaults. setLayoutMode() switches indentation, arrows, header and
 * autosaving together. Widths travel both ways: applySavedColumnWidths() reads them into the
 * header, and columnResized() writes them back when a section changes. The flag applyingWidths_
 * separates the two directions, so widths set from the saved list are not stored again as the
 * user's choice.
 */
#include "Controls/FileListView/ChangedFileOutlineView.h"

#include <algorithm>

#include <QPainter>
#include <QVariantList>

#include "Platform/DesktopAppearance.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

QString ChangedFileOutlineView::rawValue(LayoutMode mode) {
    switch (mode) {
    case LayoutMode::tree:
        return QStringLiteral("tree");
    case LayoutMode::list:
        return QStringLiteral("list");
    case LayoutMode::combinedList:
        return QStringLiteral("combinedList");
    }
    return QStringLiteral("tree");
}

std::optional<ChangedFileOutlineView::LayoutMode>
ChangedFileOutlineView::layoutModeFromRawValue(const QString& rawValue) {
    // Goes through rawValue() so that both directions share one set of names. A new mode has to be
    // added to this list too, or its stored name reads as unknown.
    for (LayoutMode mode : {LayoutMode::tree, LayoutMode::list, LayoutMode::combinedList}) {
        if (rawValue == ChangedFileOutlineView::rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

ChangedFileOutlineView::LayoutMode ChangedFileOutlineView::storedLayoutMode(const UserDefaults& defaults) {
    const std::optional<QString> stored = defaults.value(Settings::fileListLayout);
    if (!stored)
        return LayoutMode::tree;
    return layoutModeFromRawValue(*stored).value_or(LayoutMode::tree);
}

ChangedFileOutlineView::ChangedFileOutlineView(QWidget* parent, UserDefaults* defaults)
    : InputEventHandlerOutlineView(parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {
    setHeader(new TableHeaderView(this));
    setIndentation(kIndentation);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionResized, this, [this](int logicalIndex, int oldSize, int newSize) {
        columnResized(logicalIndex, oldSize, newSize);
    });
}

void ChangedFileOutlineView::setLayoutMode(LayoutMode mode) {
    layoutMode_ = mode;
    setIndentation(mode == LayoutMode::tree ? kIndentation : 0);
    // Folders have expansion arrows only in the tree; flat rows start at the left edge.
    setRootIsDecorated(mode == LayoutMode::tree);
    if (mode == LayoutMode::combinedList) {
        // When the combined layout is already active, header and widths are left alone, so a
        // repeated call does not load the saved widths again.
        if (!autosaveColumns_ || autosaveName_ != combinedModeAutosaveName()) {
            header()->setFixedHeight(TableHeaderView::kHeight);
            setHeaderHidden(false);
            // The name comes first, because turning autosaving on loads the widths stored under
            // the current name at once.
            setAutosaveName(combinedModeAutosaveName());
            setAutosaveTableColumns(true);
        }
        return;
    }
    setHeaderHidden(true);
    setAutosaveName(QString());
    setAutosaveTableColumns(false);
}

void ChangedFileOutlineView::setAutosaveTableColumns(bool on) {
    autosaveColumns_ = on;
    if (on)
        applySavedColumnWidths();
}

void ChangedFileOutlineView::applySavedColumnWidths() {
    if (!autosaveColumns_ || autosaveName_.isEmpty())
        return;
    const std::optional<QVariantList> widths =
        defaults_->value(Settings::fileListColumnWidths(autosaveName_));
    // resizeSection() emits sectionResized while it runs, which lands in columnResized(); the flag
    // stops it from saving there. It is the same flag that setSavingColumnWidthsSuspended() sets,
    // and each exit below clears it, so getting this far ends a suspension as well.
    applyingWidths_ = true;
    if ((!widths || widths->isEmpty()) && header()->count() > 1) {
        // Nothing saved yet: names and folders share the width.
        header()->resizeSection(0, std::max(header()->defaultSectionSize(), viewport()->width() / 2));
        applyingWidths_ = false;
        return;
    }
    if (!widths) {
        applyingWidths_ = false;
        return;
    }
    // The last column stretches; only the widths before it are kept.
    for (int column = 0; column < widths->size() && column + 1 < header()->count(); ++column) {
        // An entry that is no number converts to 0 and, like a negative one, is skipped, leaving
        // the column at its present width.
        const int width = static_cast<int>(widths->at(column).toLongLong());
        if (width > 0)
            header()->resizeSection(column, width);
    }
    applyingWidths_ = false;
}

void ChangedFileOutlineView::columnResized(int logicalIndex, int /*oldSize*/, int /*newSize*/) {
    // The last column only follows the width of the tree.
    if (applyingWidths_ || !autosaveColumns_ || autosaveName_.isEmpty() || header()->count() < 2 ||
        logicalIndex == header()->count() - 1)
        return;
    // The widths before the last column are written as one whole list, so two columns give a
    // single number.
    QVariantList widths;
    for (int column = 0; column + 1 < header()->count(); ++column)
        widths.push_back(static_cast<qint64>(header()->sectionSize(column)));
    defaults_->set(Settings::fileListColumnWidths(autosaveName_), widths);
    if (onColumnResized)
        onColumnResized();
}

TableHeaderView::TableHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

QColor TableHeaderView::bottomLineColor(bool dark) {
    if (dark)
        return QColor(66, 66, 66);
    return Theme::shared().separatorColor.light();
}

void TableHeaderView::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    const QRect bounds = viewport()->rect();
    // bottom() is the last pixel row inside, so for a height of 20 the line fills rows 18 and 19.
    painter.fillRect(QRect(bounds.left(), bounds.bottom() - 1, bounds.width(), 2),
                     bottomLineColor(DesktopAppearance::isDark(palette())));
}
