/*
 * Both functions build a fresh Qt grapheme finder over the text for each call, so no state is kept
 * between calls.
 */
#include "Git/Merge/CharacterBoundaries.h"

#include <QTextBoundaryFinder>

namespace CharacterBoundaries {

bool isBoundary(QStringView text, qsizetype position) {
    if (position < 0 || position > text.size())
        return false;
    if (position == 0 || position == text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

std::optional<qsizetype> advance(QStringView text, qsizetype count) {
    if (count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        // Running out of text before the count is reached gives none: in "ab" a count of 2 returns
        // 2, a count of 3 nothing.
        if (position >= text.size())
            return std::nullopt;
        position = finder.toNextBoundary();
        if (position < 0)
            return std::nullopt;
    }
    return position;
}

} // namespace CharacterBoundaries
