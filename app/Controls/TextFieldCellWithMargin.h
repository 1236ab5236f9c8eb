#pragma once

// A text field whose text keeps a margin from its left and right edges (for an image or a button laid
// over the field).

#include <QLineEdit>
#include <QRectF>

class TextFieldCellWithMargin : public QLineEdit {
public:
    explicit TextFieldCellWithMargin(QWidget* parent = nullptr);

    float leftMargin() const { return leftMargin_; }
    void setLeftMargin(float margin);
    float rightMargin() const { return rightMargin_; }
    void setRightMargin(float margin);

    // The rectangle the text is drawn in for bounds: moved right by the left margin and narrowed by both.
    QRectF drawingRectForBounds(const QRectF& bounds) const;

private:
    void applyMargins();

    float leftMargin_ = 0;
    float rightMargin_ = 0;
};
