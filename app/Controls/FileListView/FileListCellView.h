#pragma once

// Paints the rows of a changed-file list: a file row shows its status image, its file-type icon and its
// title; a folder row its folder icon and name; the Location column of the combined layout the folder
// part of the path. Every row has one height.

#include <QStyledItemDelegate>

#include "Controls/DarkVibrancyAwareTableRowView.h"

class FileListCellView : public DarkVibrancyAwareTableRowView {
public:
    using DarkVibrancyAwareTableRowView::DarkVibrancyAwareTableRowView;

    static constexpr int kRowHeight = 20;
    static constexpr int kStatusImageSize = 12;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
