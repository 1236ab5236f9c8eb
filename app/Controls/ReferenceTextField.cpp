/*
 * Draws one line of text itself and switches between two looks as the mouse moves on and off the
 * area the text covers. Hover changes go through one setter, which updates the flag, the cursor
 * and the widget font together. The hit area is measured with that widget font, so the font has to
 * follow the look being drawn.
 */
#include "Controls/ReferenceTextField.h"

#include <QMouseEvent>
#include <QPainter>

#include "Controls/ControlFonts.h"
#include "Services/Theme.h"

namespace {

// Built at first use, not at load time, because fonts need the application object to exist.
const QFont& sharedFont() {
    static const QFont font = systemFontOfSize(11.5);
    return font;
}

} // namespace

const ReferenceTextField::TextAttributes& ReferenceTextField::sharedNormalAttributes() {
    static const TextAttributes attributes = [] {
        // Said outright, so that drawing never takes an underline from the widget's own font.
        QFont plain = sharedFont();
        plain.setUnderline(false);
        return TextAttributes{plain, Theme::shared().tableViewTextColor};
    }();
    return attributes;
}

const ReferenceTextField::TextAttributes& ReferenceTextField::sharedHoveredAttributes() {
    static const TextAttributes attributes = [] {
        QFont underlined = sharedFont();
        underlined.setUnderline(true);
        return TextAttributes{underlined, Theme::shared().hyperlinkTextColor};
    }();
    return attributes;
}

ReferenceTextField::ReferenceTextField(QWidget* parent)
    : QLabel(parent) {
    setFont(shownAttributes().font);
    // Without tracking, move events arrive only while a button is held, and plain hovering would
    // go unnoticed.
    setMouseTracking(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void ReferenceTextField::setStringValue(const QString& text) {
    stringValue_ = text;
    setText(text);
    updateGeometry();
    // The mouse may now be off (or on) the shorter (or longer) text.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    // textRect() measures stringValue_, so this has to come after the assignment above.
    // underMouse() is checked too, because the cursor may be within these coordinates while the
    // field is not the widget under it.
    setHovered(underMouse() && textRect().contains(mouse));
    update();
}

void ReferenceTextField::setNormalFontAttributes(TextAttributes attributes) {
    normalFontAttributes_ = std::move(attributes);
    // While hovered, the widget keeps the hovered font; setHovered(false) applies the new normal
    // one later.
    if (!hovered_)
        setFont(normalFontAttributes_.font);
    updateGeometry();
    update();
}

void ReferenceTextField::setHoveredFontAttributes(TextAttributes attributes) {
    hoveredFontAttributes_ = std::move(attributes);
}

QRect ReferenceTextField::textRect() const {
    const QFontMetrics metrics(font());
    // An 80-pixel text in a 200-pixel field gives 80; a 300-pixel text is drawn shortened, so the
    // width stops at 200.
    const int width = std::min(metrics.horizontalAdvance(stringValue_), contentsRect().width());
    return QRect(contentsRect().topLeft(), QSize(width, contentsRect().height()));
}

QSize ReferenceTextField::sizeHint() const {
    // Room for the text in either look, so that hovering never moves what lies beside it.
    QSize size;
    for (const TextAttributes* attributes : {&normalFontAttributes_, &hoveredFontAttributes_}) {
        const QFontMetrics metrics(attributes->font);
        // Takes the larger of the two looks in each direction: advances of 80 and 90 pixels give a
        // width of 92.
        size = size.expandedTo(QSize(metrics.horizontalAdvance(stringValue_) + 2, metrics.height() + 2));
    }
    return size;
}

QSize ReferenceTextField::minimumSizeHint() const {
    const QFontMetrics metrics(normalFontAttributes_.font);
    // Three ellipses wide whatever the text, so a layout may squeeze the field and leave
    // paintEvent to shorten the text.
    return QSize(metrics.horizontalAdvance(QStringLiteral("\u2026")) * 3, metrics.height() + 2);
}

void ReferenceTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TextAttributes& shown = shownAttributes();
    painter.setFont(shown.font);
    // The colour is resolved against this widget at each paint rather than stored.
    painter.setPen(shown.foreground.resolve(this));
    const QFontMetrics metrics(shown.font);
    const QString text = metrics.elidedText(stringValue_, Qt::ElideMiddle, contentsRect().width());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void ReferenceTextField::setHovered(bool hovered) {
    // Each mouse move ends up here, so an unchanged state returns before touching the font or
    // repainting.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    if (hovered)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
    // shownAttributes() reads hovered_, so the flag must already hold the new state.
    setFont(shownAttributes().font);
    update();
}

void ReferenceTextField::mouseMoveEvent(QMouseEvent* event) {
    setHovered(textRect().contains(event->position().toPoint()));
}

void ReferenceTextField::mousePressEvent(QMouseEvent* event) {
    // Never passed on: the field neither selects nor edits.
    event->accept();
    if (!textRect().contains(event->position().toPoint()))
        return;
    // The field is used again after this call, so the delegate must not delete it directly from
    // the callback.
    if (ReferenceTextFieldDelegate* delegate = referenceDelegate.get())
        delegate->referenceTextFieldClicked(*this);
    // The next move over the text turns the hovered look on again.
    setHovered(false);
}

void ReferenceTextField::leaveEvent(QEvent* event) {
    // Once the mouse is outside, no move event comes to clear the hover.
    setHovered(false);
    QLabel::leaveEvent(event);
}
