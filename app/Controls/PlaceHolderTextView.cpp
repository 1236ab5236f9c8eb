/*
 * Draws a placeholder over an empty text view and keeps plain Tab for moving the focus. The
 * placeholder is never part of the document: paintEvent() lets the base class paint and then adds
 * the text while the document is empty. The setters therefore only store their value and ask for a
 * repaint. Focus changes go to the base class first and are then reported to firstResponder_.
 */
#include "Controls/PlaceHolderTextView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include "Controls/ControlFonts.h"
#include "Services/Theme.h"

PlaceHolderTextView::PlaceHolderTextView(QWidget* parent)
    : ThemedTextView(parent) {
    setupTextView();
    // The whole viewport is repainted on each change, because the first character typed must erase
    // the entire placeholder and deleting the last must bring it back, not just the area of the
    // edited text.
    connect(document(), &QTextDocument::contentsChanged, viewport(), [this] { viewport()->update(); });
}

void PlaceHolderTextView::setupTextView() {
    // Two more pixels above and below the text.
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    // Adds to the margins the frame already has, so each further call would widen them by another
    // 2.
    format.setTopMargin(format.topMargin() + 2);
    format.setBottomMargin(format.bottomMargin() + 2);
    document()->rootFrame()->setFrameFormat(format);
    setAcceptRichText(false);
    setFont(systemFontOfSize(13));
    document()->setDefaultFont(font());
}

void PlaceHolderTextView::setPlaceholder(const QString& placeholder) {
    placeholder_ = placeholder;
    viewport()->update();
}

void PlaceHolderTextView::setPlaceholderVerticalOffset(double offset) {
    placeholderVerticalOffset_ = offset;
    viewport()->update();
}

void PlaceHolderTextView::setPlaceholderFontSize(const std::optional<double>& size) {
    placeholderFontSize_ = size;
    viewport()->update();
}

// The size is the one set for the placeholder, else the view's own. pointSizeF() is -1 for a font
// sized in pixels, and then 12 is used. The colour is resolved at each paint, so it follows the
// theme.
PlaceHolderTextView::PlaceholderAttributes PlaceHolderTextView::placeholderAttributes() const {
    const double size = placeholderFontSize_.value_or(font().pointSizeF() > 0 ? font().pointSizeF() : 12.0);
    return PlaceholderAttributes{systemFontOfSize(size),
                                 Theme::shared().textViewPlaceholderColor.resolve(this)};
}

bool PlaceHolderTextView::showsPlaceholder() const {
    return !placeholder_.isEmpty() && document()->isEmpty();
}

void PlaceHolderTextView::paintEvent(QPaintEvent* event) {
    ThemedTextView::paintEvent(event);
    if (!showsPlaceholder())
        return;
    const PlaceholderAttributes attributes = placeholderAttributes();
    // Opened only after the base class has painted, so that the placeholder lies on top of the
    // background.
    QPainter painter(viewport());
    painter.setFont(attributes.font);
    painter.setPen(attributes.foregroundColor);
    const QRectF bounds = viewport()->rect();
    // The rectangle is shifted, not narrowed; a long placeholder runs on to the right edge, and
    // TextSingleLine keeps it from breaking into lines.
    const QRectF rect(bounds.left() + kPlaceholderLeading, bounds.top() + placeholderVerticalOffset_,
                      bounds.width(), bounds.height());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, placeholder_);
}

void PlaceHolderTextView::focusInEvent(QFocusEvent* event) {
    ThemedTextView::focusInEvent(event);
    firstResponder_.focusIn(this);
}

void PlaceHolderTextView::focusOutEvent(QFocusEvent* event) {
    ThemedTextView::focusOutEvent(event);
    firstResponder_.focusOut(this, event->reason());
}

void PlaceHolderTextView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored, but Tab with Ctrl, Alt or Shift goes to the base class. The
    // qualified call below goes straight to QWidget's version, past any override in the text view
    // classes, and the event is accepted even when the focus has nowhere to go.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Tab never inserts a tab character: it moves the focus on, or does nothing.
        if (window())
            QWidget::focusNextPrevChild(true);
        event->accept();
        return;
    }
    ThemedTextView::keyPressEvent(event);
}
