#pragma once

// How a commit's subject line, author and short id read in a one-line cell: a leading category tag ("[ABC-1]"
// or the "feat" of "feat: x") in semibold, the matches of the current search in the search colours, and a
// small return arrow after a subject whose message has a body. The commit list, the commit tooltips and
// the other lists of commits all show subjects through these functions. A result without any highlight is
// none: the caller shows the plain text.

#include <optional>

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include "Platform/AttributedString.h"
#include "Utils/StringUtilities.h"

namespace SubjectHighlighting {

// The font of the commit list's rows, and the same in bold for the checked-out commit.
const QFont& commitListFont();
const QFont& headFont();

// The attributes of the tag, of the body mark and of search matches; built once.
const QTextCharFormat& subjectPrefixAttributes();
const QTextCharFormat& subjectBodyMarkerAttributes();
const QTextCharFormat& searchHighlightAttributes();

// The subject's leading tag: at most one range.
QList<Strings::TextRange> subjectPrefixRanges(const QString& subject);
// Every match of query in text, ignoring case, each search starting at the previous match's end. No query,
// or an empty one, finds nothing.
QList<Strings::TextRange> searchMatchRanges(const QString& text, const std::optional<QString>& query);

// The subject with its tag, the matches of query and, with hasBody, " ↩" appended; none when there is no
// tag, no match and no body.
std::optional<AttributedString> highlightedSubject(const QString& subject,
                                                   const std::optional<QString>& query, bool hasBody);
// The text with the matches of query in the search colours; none without a match.
std::optional<AttributedString> highlightedSearchMatches(const QString& text,
                                                         const std::optional<QString>& query);
// Adds the search colours over every match of query in a string that is already built.
void highlightSearchMatches(AttributedString& string, const std::optional<QString>& query);

} // namespace SubjectHighlighting
