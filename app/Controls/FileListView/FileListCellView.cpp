/*
 * Draws a file row in two passes: the row's background and status image first, then the base class
 * paints icon and title in the rectangle that is left. Folder rows and the Location column have no
 * status image to place and go straight to the base class.
 */
#include "Controls/FileListView/FileListCellView.h"

#include <QIcon>
#include <QPainter>

#include "Controls/FileListView/ChangedFilesDataSource.h"

void FileListCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QVariant status = index.data(ChangedFilesDataSource::statusIconRole);
    if (!status.isValid() || index.column() != ChangedFilesDataSource::kNameColumn) {
        DarkVibrancyAwareTableRowView::paint(painter, option, index);
        return;
    }
    // The status image stands in front of the file's icon, inside the row's own background.
    QStyleOptionViewItem rest = option;
    const int gap = 3;
    const QRect statusRect(option.rect.left() + gap,
                           option.rect.top() + (option.rect.height() - kStatusImageSize) / 2,
                           kStatusImageSize, kStatusImageSize);
    // QRect::right() is left + width - 1, so in a row starting at x = 0 the image covers 3 to 14
    // and the rest begins at 17.
    rest.rect.setLeft(statusRect.right() + gap);
    // The selection background covers the status image too.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    status.value<QIcon>().paint(painter, statusRect);
    DarkVibrancyAwareTableRowView::paint(painter, rest, index);
}

QSize FileListCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = DarkVibrancyAwareTableRowView::sizeHint(option, index);
    size.setHeight(kRowHeight);
    // The image and its gaps add 12 + 6 = 18 pixels, so that the title keeps its full width.
    if (index.data(ChangedFilesDataSource::statusIconRole).isValid())
        size.setWidth(size.width() + kStatusImageSize + 6);
    return size;
}
