#pragma once

// The read-only help view of the custom commands pane and its editors: a heading in bold and the text
// below it in regular weight, both in the 11-point system font and the secondary label colour, with the
// selection drawn in the theme's code selection colour.

#include <QTextEdit>

class DescriptionTextView : public QTextEdit {
public:
    explicit DescriptionTextView(QWidget* parent = nullptr);

    // Shows text: its first paragraph and the blank line after it (the heading) in bold, the rest in
    // regular weight; a text without a blank line is all heading. An empty text empties the view.
    void setDescription(const QString& text);
    // Where the heading of text ends: after its first blank line, or at its end.
    static qsizetype headingLength(const QString& text);
};
