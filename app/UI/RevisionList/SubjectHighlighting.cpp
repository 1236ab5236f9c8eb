/*
 * Turns plain one-line strings into attributed text in two stages: range finders locate the
 * leading tag and the search matches as start and length pairs, then the highlighters lay cached
 * formats over those ranges. Fonts and formats are function-local statics, built on the first call
 * and shared by reference afterwards. That first call needs a running Qt GUI application, because
 * the fonts come from QFontDatabase.
 */
#include "UI/RevisionList/SubjectHighlighting.h"

#include <QBrush>
#include <QFontDatabase>

#include "Extensions/Cocoa/AttributedStringExtensions.h"
#include "Services/Theme.h"

namespace SubjectHighlighting {

namespace {

QFont monospacedDigitFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    font.setWeight(weight);
    return font;
}

} // namespace

const QFont& commitListFont() {
    static const QFont font = monospacedDigitFont(QFont::Normal);
    return font;
}

const QFont& headFont() {
    static const QFont font = monospacedDigitFont(QFont::Bold);
    return font;
}

const QTextCharFormat& subjectPrefixAttributes() {
    static const QTextCharFormat format = [] {
        QTextCharFormat prefix;
        // FontPropertiesAll copies the whole font into the format, not only the properties set
        // explicitly on it.
        prefix.setFont(monospacedDigitFont(QFont::DemiBold), QTextCharFormat::FontPropertiesAll);
        return prefix;
    }();
    return format;
}

const QTextCharFormat& subjectBodyMarkerAttributes() {
    static const QTextCharFormat format = [] {
        QTextCharFormat marker;
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(10);
        marker.setFont(font, QTextCharFormat::FontPropertiesAll);
        // The theme colour is read on the first call only and stays in the static format.
        marker.setForeground(Theme::shared().secondaryLabelColor.color());
        return marker;
    }();
    return format;
}

const QTextCharFormat& searchHighlightAttributes() {
    static const QTextCharFormat format = [] {
        QTextCharFormat match;
        match.setBackground(Theme::shared().revisionSearchHighlightingBackgroundColor.color());
        match.setForeground(Theme::shared().revisionSearchHighlightingFontColor.color());
        return match;
    }();
    return format;
}

QList<Strings::TextRange> subjectPrefixRanges(const QString& subject) {
    // The bracketed tag keeps its brackets: "[ABC-1] Fix" has its close at 6, giving start 0 and
    // length 7. Without a closing bracket the subject falls through to the colon rule.
    if (subject.startsWith(u'[')) {
        const qsizetype close = subject.indexOf(u']');
        if (close >= 0)
            return {Strings::TextRange{0, close + 1}};
    }
    // The colon must come before the first space: "feat: x" has its colon at 4 and space at 5, so
    // "feat" is marked without the colon. "fix the: x" and "feat:x" give nothing.
    const qsizetype space = subject.indexOf(u' ');
    if (space <= 0)
        return {};
    // Starting at 1 keeps a leading colon from producing an empty tag.
    const qsizetype colon = subject.indexOf(u':', 1);
    if (colon < 0 || colon >= space)
        return {};
    return {Strings::TextRange{0, colon}};
}

QList<Strings::TextRange> searchMatchRanges(const QString& text, const std::optional<QString>& query) {
    QList<Strings::TextRange> ranges;
    // An empty query must stop here: it would match at every position without advancing, and the
    // loop would never end.
    if (!query || query->isEmpty())
        return ranges;
    for (qsizetype from = 0;;) {
        const qsizetype found = text.indexOf(*query, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        ranges.append(Strings::TextRange{found, query->size()});
        // Matches never overlap: "aa" in "aaa" is found at 0 only, as the next search starts at 2.
        from = found + query->size();
    }
    return ranges;
}

std::optional<AttributedString> highlightedSubject(const QString& subject,
                                                   const std::optional<QString>& query, bool hasBody) {
    const QList<Strings::TextRange> prefix = subjectPrefixRanges(subject);
    const QList<Strings::TextRange> matches = searchMatchRanges(subject, query);
    if (prefix.isEmpty() && matches.isEmpty() && !hasBody)
        return std::nullopt;
    AttributedString text(subject);
    addHighlightRuns({prefix, matches}, {subjectPrefixAttributes(), searchHighlightAttributes()},
                     Strings::fullNSRange(subject), text);
    // Appended last, so the ranges found in the subject stay valid and the mark is never searched.
    if (hasBody)
        text.append(QStringLiteral(" \u21A9"), subjectBodyMarkerAttributes());
    return text;
}

std::optional<AttributedString> highlightedSearchMatches(const QString& text,
                                                         const std::optional<QString>& query) {
    const QList<Strings::TextRange> matches = searchMatchRanges(text, query);
    if (matches.isEmpty())
        return std::nullopt;
    AttributedString highlighted(text);
    for (const Strings::TextRange& match : matches)
        highlighted.addAttributes(searchHighlightAttributes(), match);
    return highlighted;
}

void highlightSearchMatches(AttributedString& string, const std::optional<QString>& query) {
    for (const Strings::TextRange& match : searchMatchRanges(string.string(), query))
        string.addAttributes(searchHighlightAttributes(), match);
}

} // namespace SubjectHighlighting
