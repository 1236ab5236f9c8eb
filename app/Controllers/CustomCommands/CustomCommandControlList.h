#pragma once

// The list of the controls editor: one row per control, reordered by dragging a row between two others
// (or below the last). A drag carries the dragged row's index as decimal text under the type
// "CustomCommandUIControl"; a drop onto a row, or of anything else, is refused. Where the row lands is
// the editor's to decide: the list hands it the index read back and the row the drop lies above.

#include <functional>

#include <QListWidget>

class QMimeData;

class CustomCommandControlList : public QListWidget {
public:
    static constexpr const char* mimeType = "CustomCommandUIControl";

    explicit CustomCommandControlList(QWidget* parent = nullptr);

    // The drag of row: its index under mimeType; none for a row out of range.
    QMimeData* dragData(int row) const;
    // The row a drop at position (in the viewport) lies above, the row count below the last row; -1 for a
    // drop onto a row.
    int dropRowAt(const QPoint& position) const;

    // A drop of the row source above row; true when it moved something.
    std::function<bool(int source, int row)> onMove;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
