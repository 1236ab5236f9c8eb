#pragma once

// User-perceived characters (grapheme clusters) of a text, in UTF-16 positions: CR LF is one character,
// and so are a surrogate pair and a letter with its combining marks. The conflict model and the
// combined-diff tokenizer cut texts only between characters.

#include <optional>

#include <QString>
#include <QStringView>

namespace CharacterBoundaries {

// Whether position (0 to the text's length) lies between two characters; the two ends always do.
bool isBoundary(QStringView text, qsizetype position);

// The position count characters after the start of text; none when the text has fewer characters.
std::optional<qsizetype> advance(QStringView text, qsizetype count);

} // namespace CharacterBoundaries
