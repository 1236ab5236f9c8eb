#pragma once

// Small text operations used by the output parsers, the settings code, the sheets and the shell command
// lines. Prefixes and suffixes are matched by user-perceived characters (grapheme clusters, canonically
// equivalent ones counting as equal), so a suffix never cuts a character in two; ranges are in UTF-16
// units, as QString indexes are.

#include <QString>
#include <QStringList>

namespace Strings {

// A location and a length in UTF-16 units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// text without suffix when it ends with it (by whole characters), else text unchanged.
QString removingSuffix(const QString& text, const QString& suffix);
// text without prefix when it starts with it (by whole characters), else text unchanged.
QString removingPrefix(const QString& text, const QString& prefix);
// The pieces between the occurrences of separator (n separators give n + 1 pieces), without the empty
// ones when omittingEmpty. An empty separator does not split.
QStringList components(const QString& text, const QString& separator, bool omittingEmpty);
// The range of the whole text.
TextRange fullNSRange(const QString& text);

// The grapheme-cluster boundaries of text, from 0 to text.size() inclusive.
QList<qsizetype> characterBoundaries(const QString& text);

// text in single quotes for the shell, every single quote in it written as '\''.
QString shellQuoted(const QString& text);

// A program's terminal output as text to read: without the escape sequences that steer a terminal (git's
// "\x1b[K" that clears a progress line, colours, titles) and the other control characters but tab, line
// feed and carriage return.
QString withoutTerminalControls(const QString& text);

} // namespace Strings
