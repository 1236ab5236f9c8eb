/*
 * Turns a combined diff into tokens, one for each line, judging a line by how it begins. tokenize
 * cuts the input with lineRange, each time from where the previous line ended, so the token ranges
 * cover it without gaps. It tests for conflict markers first, then for body lines of a hunk, and
 * keeps the rest as other. A marker whose label cannot be read makes the whole call fail.
 */
#include "Git/Merge/UnifiedMergeTokenizer.h"

#include "Git/Merge/CharacterBoundaries.h"
#include "Platform/Log.h"

namespace {

// Two column characters, seven marker characters and one space: "++<<<<<<< topic\n" gives the
// label "topic\n".
constexpr qsizetype kMarkerLabelStart = 10;

QString quoted(const QString& text) {
    QString escaped = text;
    // Backslashes go first; done later, this step would double the ones that the other
    // replacements add.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString contextTypeName(ContextType type) {
    switch (type) {
    case ContextType::remove:
        return QStringLiteral("remove");
    case ContextType::add:
        return QStringLiteral("add");
    case ContextType::none:
        return QStringLiteral("none");
    }
    return QString();
}

// The label of a marker line from its tenth user-perceived character (CR LF is one), or none when the
// line has fewer.
std::optional<QString> markerLabel(const QString& input, CharRange range, const char* message) {
    const QStringView line = QStringView(input).mid(range.lowerBound, range.size());
    // A bare marker with its line feed has exactly ten characters and gives an empty label.
    // Without the line feed, at the end of the input, it has nine and fails.
    const std::optional<qsizetype> start = CharacterBoundaries::advance(line, kMarkerLabelStart);
    if (!start) {
        TARN_LOG_ERROR("{}'{}'", message, input);
        return std::nullopt;
    }
    return line.mid(*start).toString();
}

} // namespace

QString MergeTokenType::description() const {
    switch (kind) {
    case Kind::context:
        // One arg call with all three values fills the places in a single pass, so a "%1" inside
        // the string is not replaced in turn.
        return QStringLiteral("context(remote: %1, local: %2, string: %3)")
            .arg(contextTypeName(remote), contextTypeName(local), quoted(string));
    case Kind::conflictStart:
        return QStringLiteral("conflictStart(localName: %1)").arg(quoted(string));
    case Kind::baseStart:
        return QStringLiteral("baseStart(sha: %1)").arg(quoted(string));
    case Kind::conflictEnd:
        return QStringLiteral("conflictEnd(remoteName: %1)").arg(quoted(string));
    case Kind::other:
        return QStringLiteral("other(line: %1)").arg(quoted(string));
    case Kind::baseEnd:
        return QStringLiteral("baseEnd");
    case Kind::conflictSeparator:
        return QStringLiteral("conflictSeparator");
    }
    return QString();
}

// For "ab\ncd", from 0 gives 0 to 3 and from 3 gives 3 to 5. The result is never empty while from
// lies inside the text, which keeps the loop in tokenize moving.
CharRange UnifiedMergeTokenizer::lineRange(QStringView text, int64_t from) {
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), from);
    return {from, feed < 0 ? text.size() : feed + 1};
}

std::optional<QString> UnifiedMergeTokenizer::parseChunkDelimiter(const QString& input, CharRange range) {
    return markerLabel(input, range, "Cannot parse chunk delimiter in ");
}

std::optional<QString> UnifiedMergeTokenizer::parseBaseSha(const QString& input, CharRange range) {
    std::optional<QString> label = markerLabel(input, range, "Cannot parse base sha in ");
    if (label)
        *label = label->trimmed();
    return label;
}

bool UnifiedMergeTokenizer::isContextLine(QStringView line) {
    // The column characters are single bytes that git writes; a content character after them (a
    // combining mark, say) does not make them part of a larger character.
    if (line.size() < 2)
        return false;
    const auto isColumn = [](QChar character) {
        return character == QLatin1Char(' ') || character == QLatin1Char('+') ||
               character == QLatin1Char('-');
    };
    return isColumn(line[0]) && isColumn(line[1]);
}

ContextType UnifiedMergeTokenizer::changeType(QChar character) {
    if (character == QLatin1Char('-'))
        return ContextType::remove;
    if (character == QLatin1Char('+'))
        return ContextType::add;
    if (character != QLatin1Char(' '))
        TARN_LOG_ERROR("Unknown changetype character: '{}'", QString(character));
    return ContextType::none;
}

std::optional<std::vector<MergeToken>> UnifiedMergeTokenizer::tokenize(const QString& input) const {
    std::vector<MergeToken> tokens;
    if (input.isEmpty())
        return tokens;
    tokens.reserve(1024);
    const QStringView text(input);
    int64_t cursor = 0;
    // Header lines such as "--- a/name" and "+++ b/name" also begin with two column characters, so
    // body lines are recognised only after the first "@@@" line. The flag then stays set to the
    // end of the input.
    bool inHunk = false;
    while (cursor < text.size()) {
        const CharRange range = lineRange(text, cursor);
        cursor = range.upperBound;
        const QStringView line = text.mid(range.lowerBound, range.size());
        MergeTokenType type;
        std::optional<QString> label;
        // The markers must be tested before isContextLine, which would accept their leading "++"
        // as two added columns.
        if (line.startsWith(u"++<<<<<<<")) {
            type.kind = MergeTokenType::Kind::conflictStart;
            label = parseChunkDelimiter(input, range);
        } else if (line.startsWith(u"++=======")) {
            type.kind = MergeTokenType::Kind::conflictSeparator;
            // A present but empty label, since a missing one counts as a failure below.
            label = QString();
        } else if (line.startsWith(u"++>>>>>>>")) {
            type.kind = MergeTokenType::Kind::conflictEnd;
            label = parseChunkDelimiter(input, range);
        } else if (line.startsWith(u"++|||||||")) {
            type.kind = MergeTokenType::Kind::baseStart;
            label = parseBaseSha(input, range);
        } else if (inHunk && isContextLine(line)) {
            type.kind = MergeTokenType::Kind::context;
            type.remote = changeType(line[0]);
            type.local = changeType(line[1]);
            // In a hunk, "+ foo\n" becomes remote add, local none and the string "foo\n".
            label = line.mid(2).toString();
        } else {
            type.kind = MergeTokenType::Kind::other;
            label = line.toString();
            if (line.startsWith(u"@@@"))
                inHunk = true;
        }
        // The tokens gathered so far are dropped, so a caller gets a full list or none.
        if (!label)
            return std::nullopt;
        type.string = std::move(*label);
        tokens.push_back({std::move(type), range});
    }
    return tokens;
}
