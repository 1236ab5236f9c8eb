/*
 * Keeps a container's fixed height equal to the height of the text shown in it. Setting the
 * container, the text or the size of the view ends in updateHeight(), which measures the laid-out
 * document and does nothing without a container.
 */
#include "Controls/ExpandingTextView.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

ExpandingTextView::ExpandingTextView(QWidget* parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ExpandingTextView::setParentHeightConstraint(QWidget* container) {
    parentHeightConstraint_ = container;
    updateHeight();
}

void ExpandingTextView::setText(const AttributedString& text) {
    document()->clear();
    QTextCursor cursor(document());
    for (const AttributedString::Run& run : text.runs())
        cursor.insertText(text.string().mid(run.start, run.length), run.format);
    updateHeight();
}

void ExpandingTextView::setString(const QString& text) {
    setPlainText(text);
    updateHeight();
}

QString ExpandingTextView::string() const {
    return toPlainText();
}

int ExpandingTextView::usedHeight() const {
    // The layout height can be fractional, so it is rounded up before the frame is added above and
    // below: 33.2 with a frame of 1 gives 34 + 2 = 36.
    const double height = document()->documentLayout()->documentSize().height();
    return static_cast<int>(std::ceil(height)) + 2 * frameWidth();
}

void ExpandingTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updateHeight();
}

void ExpandingTextView::updateHeight() {
    if (parentHeightConstraint_)
        parentHeightConstraint_->setFixedHeight(usedHeight());
}
