#pragma once

// Re-wrapping text to a column width (the commit description editor's page guide) and splitting text into
// line ranges. Plain functions, safe on any thread.

#include <QList>
#include <QString>

#include "Utils/StringUtilities.h"

// Paragraphs (separated by "\n\n") are kept, paragraphs of only white space dropped; inside a paragraph
// the words are joined by single spaces and a line is broken before a word that would make it longer than
// width characters. A word longer than width stands on a line of its own. Lengths count user-perceived
// characters.
QString wrapText(const QString& text, int width);

// One range per line, each with its "\n"; after the last "\n" one more range runs to the end (empty when
// the text ends with "\n"). An empty text gives one empty range.
QList<Strings::TextRange> lineRanges(const QString& string);
