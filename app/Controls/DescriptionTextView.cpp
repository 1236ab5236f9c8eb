/*
 * Splits a plain text at its first blank line and inserts the two pieces with different character
 * formats, whose colour is resolved anew for each text set.
 */
#include "Controls/DescriptionTextView.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include "Controls/ControlFonts.h"
#include "Services/Theme.h"

DescriptionTextView::DescriptionTextView(QWidget* parent)
    : QTextEdit(parent) {
    setAccessibleName(QStringLiteral("Description"));
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Theme::shared().codeSelectionBackgroundColor.resolve(colours));
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
    setPalette(colours);
    // No inset across, 6 px down.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 6, 0, 6);
}

qsizetype DescriptionTextView::headingLength(const QString& text) {
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
    // For "Title\n\nBody" the blank line is found at 5 and the heading is 7 characters long, both
    // line breaks included.
    return blank < 0 ? text.size() : blank + 2;
}

void DescriptionTextView::setDescription(const QString& text) {
    clear();
    if (text.isEmpty())
        return;
    QTextCharFormat regular;
    regular.setFont(systemFontOfSize(11));
    regular.setForeground(Theme::shared().secondaryLabelColor.resolve(palette()));
    QTextCharFormat bold = regular;
    // Copied from the regular format, so that the two differ in font only and share the colour.
    bold.setFont(systemFontOfSize(11, QFont::Bold));
    QTextCursor cursor(document());
    const qsizetype heading = headingLength(text);
    cursor.insertText(text.left(heading), bold);
    cursor.insertText(text.mid(heading), regular);
    // The text went in through a separate cursor; this puts the view's own at the top, so that a
    // long description shows its beginning.
    moveCursor(QTextCursor::Start);
}
