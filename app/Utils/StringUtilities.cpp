/*
 * Edits and measures text for parsing, display and shell use. Prefix and suffix removal first turn
 * both texts into boundary lists, then compare them character by character through views cut out
 * by index, and finally cut the text at one of its own boundaries. The other functions work
 * directly on the QString.
 */
#include "Utils/StringUtilities.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace Strings {

namespace {

// Equal code units are the cheap, common case. Otherwise both sides are composed first, so "e"
// followed by U+0301 equals the single U+00E9.
bool sameCharacter(QStringView left, QStringView right) {
    if (left == right)
        return true;
    return left.toString().normalized(QString::NormalizationForm_C) ==
           right.toString().normalized(QString::NormalizationForm_C);
}

// index must be below boundaries.size() - 1, because the next entry marks the end. The view points
// into text, which must outlive it.
QStringView character(const QString& text, const QList<qsizetype>& boundaries, qsizetype index) {
    return QStringView(text).mid(boundaries[index], boundaries[index + 1] - boundaries[index]);
}

} // namespace

QList<qsizetype> characterBoundaries(const QString& text) {
    QList<qsizetype> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    for (qsizetype position = finder.toNextBoundary(); position != -1; position = finder.toNextBoundary())
        boundaries.append(position);
    // Callers take the last entry as the end of the text, so it is added if the finder did not
    // report it.
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

QString removingSuffix(const QString& text, const QString& suffix) {
    if (suffix.isEmpty())
        return text;
    const QList<qsizetype> textBoundaries = characterBoundaries(text);
    const QList<qsizetype> suffixBoundaries = characterBoundaries(suffix);
    // There is one boundary more than there are characters: "abc" gives 0, 1, 2, 3.
    const qsizetype textCount = textBoundaries.size() - 1;
    const qsizetype suffixCount = suffixBoundaries.size() - 1;
    if (suffixCount > textCount)
        return text;
    const qsizetype first = textCount - suffixCount;
    for (qsizetype index = 0; index < suffixCount; ++index) {
        if (!sameCharacter(character(text, textBoundaries, first + index),
                           character(suffix, suffixBoundaries, index)))
            return text;
    }
    // For "abc.git" and ".git", first is 7 - 4 = 3, which leaves "abc". The cut uses the text's
    // own boundary, as equivalent characters can differ in length from those of the suffix.
    return text.left(textBoundaries[first]);
}

QString removingPrefix(const QString& text, const QString& prefix) {
    if (prefix.isEmpty())
        return text;
    const QList<qsizetype> textBoundaries = characterBoundaries(text);
    const QList<qsizetype> prefixBoundaries = characterBoundaries(prefix);
    const qsizetype prefixCount = prefixBoundaries.size() - 1;
    if (prefixCount > textBoundaries.size() - 1)
        return text;
    for (qsizetype index = 0; index < prefixCount; ++index) {
        if (!sameCharacter(character(text, textBoundaries, index),
                           character(prefix, prefixBoundaries, index)))
            return text;
    }
    return text.mid(textBoundaries[prefixCount]);
}

QStringList components(const QString& text, const QString& separator, bool omittingEmpty) {
    QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator, Qt::KeepEmptyParts);
    // A null QString compares equal to an empty one, so this drops every empty piece: "a,,b" gives
    // "a" and "b".
    if (omittingEmpty)
        pieces.removeAll(QString());
    return pieces;
}

TextRange fullNSRange(const QString& text) {
    return TextRange{0, text.size()};
}

QString shellQuoted(const QString& text) {
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

// The order of the alternatives matters: the two-character escape comes after the longer
// sequences, or it would take only ESC "[" from "\x1b[K" and leave the "K". A command without its
// terminator is removed up to the next ESC or the end of the text.
QString withoutTerminalControls(const QString& text) {
    // A control sequence (ESC "[" parameters, intermediates, a final byte), an operating-system command
    // (ESC "]" up to BEL or ESC "\\"), another escape of two characters, or a lone control character.
    static const QRegularExpression controls(
        QStringLiteral("\\x1b\\[[0-?]*[ -/]*[@-~]|\\x1b\\][^\\x07\\x1b]*(?:\\x07|\\x1b\\\\)?|\\x1b[ -~]?|"
                       "[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f]"));
    QString result = text;
    result.remove(controls);
    return result;
}

} // namespace Strings
