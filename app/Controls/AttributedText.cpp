#include "Controls/AttributedText.h"

void AttributedText::append(const QString& text, const std::optional<QColor>& color) {
    if (color && !text.isEmpty())
        runs.append(Run{string.size(), text.size(), *color});
    string += text;
}

AttributedString AttributedText::toAttributedString() const {
    AttributedString drawn(string);
    for (const Run& run : runs) {
        QTextCharFormat colour;
        colour.setForeground(run.foregroundColor);
        drawn.addAttributes(colour, Strings::TextRange{run.start, run.length});
    }
    return drawn;
}
