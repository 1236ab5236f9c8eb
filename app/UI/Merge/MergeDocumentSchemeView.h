#pragma once

// The overview strip of the merger's local pane: drawn over the pane's vertical scroll bar, one small
// block per side of each conflict, placed where the conflict lies in the pane's rows, red while nothing of
// the conflict is chosen and green once something is. It only draws; the blocks are computed once per
// refill of the pane. Main thread only.

#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "Git/Merge/MergeConflictView.h"

class MergeDocumentSchemeView : public QWidget {
public:
    struct Block {
        enum class Kind : uint8_t { local, remote };
        // Top and height as fractions of the pane's rows, 0 at the top.
        double start = 0;
        double length = 0;
        QColor color;
        Kind kind = Kind::local;
    };

    explicit MergeDocumentSchemeView(QWidget* parent = nullptr);

    std::vector<Block> blocks;
    std::shared_ptr<const MergeConflictView> mergeConflictView;

    // The blocks for mergeConflictView; the owner stores them and repaints.
    std::vector<Block> computeBlocks() const;
    static std::vector<Block> computeBlocks(const MergeConflictView* view);
    // The rectangles paint fills, in order, with their colours.
    std::vector<std::pair<QRectF, QColor>> drawnRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
