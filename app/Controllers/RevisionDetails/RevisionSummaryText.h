#pragma once

// The texts of the commit summary tab, without widgets: a message split into subject and description, the
// parents as commit links, texts with issue links as rich text, the tooltip of a hosting-service button,
// and what a clicked link leads to. Pure functions; main thread or any.

#include <optional>
#include <variant>
#include <vector>

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include "Models/BugtrackerLinks.h"
#include "Models/Sha.h"
#include "Utils/StringUtilities.h"

namespace RevisionSummaryText {

struct SplitMessage {
    QString subject;
    QString description;
};

// Subject: the text before the first line feed (all of it without one), trimmed of white space and line
// breaks; description: the text after it with line breaks (not spaces) trimmed at both ends.
SplitMessage splitMessage(const QString& message);

// Whether the description shows at all: it holds more than white space and line breaks.
bool hasDescription(const QString& description);

// Rich text: every parent's seven-digit id and one space as one link to its full id.
QString parentsHtml(const std::vector<Sha>& parents);

// Matches of the search to show in the search colours.
struct Highlight {
    QList<Strings::TextRange> ranges;
    QColor background;
    QColor foreground;
};

// Rich text of text, with links over the ranges of links, the highlight's ranges in its colours (also
// inside links) and every other character escaped; line breaks become <br>.
QString linkedHtml(const QString& text, const std::vector<TextLink>& links,
                   const std::optional<Highlight>& highlight = std::nullopt);

// "Open 'abc1234' on origin (GitHub)".
QString remoteButtonToolTip(const Sha& sha, const QString& remoteName, const QString& remoteTitle);

// What a clicked link's value leads to: a commit to select, a web address to open, or nothing (any other
// address is never opened).
using LinkTarget = std::variant<std::monostate, Sha, QUrl>;
LinkTarget linkTarget(const QString& link);

} // namespace RevisionSummaryText
