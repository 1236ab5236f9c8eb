#pragma once

// A read-only label that acts like a link: its text is drawn plainly (the theme's table text colour),
// turns underlined in the link colour with a pointing-hand cursor while the mouse is over the text itself
// (not the empty rest of a wide field), and reports a click on the text to its delegate, after which it
// is plain again. A text longer than the field is shortened in the middle. Main thread.

#include <QLabel>
#include <QString>

#include "Utils/WeakDelegate.h"

class ReferenceTextField;

class ReferenceTextFieldDelegate {
public:
    virtual ~ReferenceTextFieldDelegate() = default;
    // A delegate of several fields tells them apart by identity.
    virtual void referenceTextFieldClicked(ReferenceTextField& field) = 0;
};

class ReferenceTextField : public QLabel {
    Q_OBJECT
public:
    explicit ReferenceTextField(QWidget* parent = nullptr);

    WeakDelegate<ReferenceTextFieldDelegate> referenceDelegate;

    QString stringValue() const { return stringValue_; }
    // Shows text in the plain style; the sensitive rectangle follows the new text at once.
    void setStringValue(const QString& text);

    bool isHovered() const { return hovered_; }
    // The part of the field the text covers, from its origin: where hovering and clicking count.
    QRect textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QString stringValue_;
    bool hovered_ = false;
};
