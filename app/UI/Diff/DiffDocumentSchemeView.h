#pragma once

// The change map of a diff text view: a strip over the view's vertical scroll bar that marks, at the
// scale of the whole text, where deleted (red) and added (green) lines are. The marks are computed once
// per text (Models/Diff/DiffDocumentSchemeBlocks) and only scaled when drawn, so the strip can be redrawn
// on every scroll. It draws nothing while the whole text fits in view, and lets every mouse event through
// to the scroll bar under it. Main thread only.

#include <memory>
#include <vector>

#include <QRectF>
#include <QWidget>

#include "Models/Diff/DiffDocumentSchemeBlocks.h"
#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/VisualPatch.h"

class DiffDocumentSchemeView : public QWidget {
public:
    explicit DiffDocumentSchemeView(QWidget* parent = nullptr);

    std::vector<DiffDocumentScheme::Block> blocks;
    std::shared_ptr<const VisualPatch> visualPatch;
    // The layout of the owning text; a host that changes it marks the strip for redraw.
    DiffViewMode mode = DiffViewMode::split;

    // The marks of visualPatch in mode.
    std::vector<DiffDocumentScheme::Block> makeBlocks() const;

    // Whether the strip lies on a scroll bar whose text fits in view, so that it draws nothing.
    bool documentFitsInView() const;
    // The rectangles a paint fills now, with their colours, in the strip's coordinates.
    std::vector<std::pair<QRectF, QColor>> drawnRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
