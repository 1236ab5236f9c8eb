#pragma once

// A read-only label that acts like a link: its text is drawn with its normal attributes (at first the
// system font of 11.5 points in the theme's table text colour), with its hovered ones (at first the same
// font underlined, in the link colour) and a pointing-hand cursor while the mouse is over the text itself
// (not the empty rest of a wide field), and reports a click on the text to its delegate, after which it
// is drawn normally again. Its owner may give it other attributes, such as a link's look for the normal
// state. A text longer than the field is shortened in the middle. Main thread.

#include <QLabel>
#include <QString>

#include "Services/DesignConsts.h"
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

    using TextAttributes = Consts::Design::TextAttributes;
    // What every new field starts with.
    static const TextAttributes& sharedNormalAttributes();
    static const TextAttributes& sharedHoveredAttributes();

    const TextAttributes& normalFontAttributes() const { return normalFontAttributes_; }
    // Shown at once while the field is not hovered.
    void setNormalFontAttributes(TextAttributes attributes);
    const TextAttributes& hoveredFontAttributes() const { return hoveredFontAttributes_; }
    // Shown from the next hover.
    void setHoveredFontAttributes(TextAttributes attributes);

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
    // The attributes the text is drawn with now.
    const TextAttributes& shownAttributes() const {
        return hovered_ ? hoveredFontAttributes_ : normalFontAttributes_;
    }

    TextAttributes normalFontAttributes_ = sharedNormalAttributes();
    TextAttributes hoveredFontAttributes_ = sharedHoveredAttributes();
    QString stringValue_;
    bool hovered_ = false;
};
