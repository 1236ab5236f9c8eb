/*
 * Turns raw output text into styled, linked text and writes it into a text document. The text is
 * brought to its final form first, because styles and links are stored by position in that string.
 * The keyword rules then paint over one another in table order, and links go into a separate list,
 * so a linked stretch keeps the style below it. For display, the text is cut into runs of one
 * style and one link state, and each run is inserted with a format resolved for the given palette.
 */
#include "Services/OutputColoring.h"

#include <algorithm>
#include <utility>

#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>

#include "Services/PreferencesStore.h"
#include "Services/Theme.h"
#include "Utils/LineBreaks.h"
#include "Utils/StringUtilities.h"

namespace {

struct KeywordRule {
    OutputStyle style;
    QStringList keywords;
};

// Applied in this order: a later rule replaces the look an earlier one gave the same characters.
const std::vector<KeywordRule>& keywordRules() {
    // Keywords match anywhere in a line and in any case, so rules do meet. In "hint: run $ x" the
    // hint rule styles everything from 0, then the last rule makes the text from "$ " at 10
    // onwards strong, leaving 0 to 9 as hint. That is why strong has two entries: moving the
    // second up beside the first would let warnings and hints win over it.
    static const std::vector<KeywordRule> rules{
        {OutputStyle::quiet,
         {QStringLiteral(" = [up to date]"), QStringLiteral("Enumerating objects:"),
          QStringLiteral("Delta compression using"), QStringLiteral("Total "),
          QStringLiteral("POST git-upload-pack"), QStringLiteral("POST git-receive-pack"),
          QStringLiteral("remote: Resolving deltas:"), QStringLiteral("Auto-merging "),
          QStringLiteral("  (use \"git "), QStringLiteral("Writing objects:"),
          QStringLiteral("Compressing objects:"), QStringLiteral("Counting objects:")}},
        {OutputStyle::strong,
         {QStringLiteral("git:"), QStringLiteral("error:"), QStringLiteral("fatal:"), QStringLiteral("ssh:"),
          QStringLiteral("Automatic merge failed;")}},
        {OutputStyle::warning, {QStringLiteral("warning: ")}},
        {OutputStyle::hint, {QStringLiteral("hint:")}},
        {OutputStyle::strongHint, {QStringLiteral("tarn:")}},
        {OutputStyle::strong,
         {QStringLiteral("$ "), QStringLiteral("Switched to "), QStringLiteral(" ! [rejected]"),
          QStringLiteral(" * [new branch]"), QStringLiteral(" - [deleted]"), QStringLiteral(" + "),
          QStringLiteral("Everything up-to-date"), QStringLiteral("CONFLICT (content):"),
          QStringLiteral("is the first bad commit")}},
    };
    return rules;
}

const QRegularExpression& linkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(
            R"re((?:(?:https?|ftp|file):\/\/|www\.|ftp\.)(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[-A-Z0-9+&@#\/%=~_|$?!:,.])*(?:\([-A-Z0-9+&@#\/%=~_|$?!:,.]*\)|[A-Z0-9+&@#\/%=~_|$]))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

const QFont& outputFont(bool bold) {
    static const QFont regular = Settings::font();
    static const QFont heavy = [] {
        QFont font = Settings::font();
        font.setWeight(QFont::Bold);
        return font;
    }();
    return bold ? heavy : regular;
}

bool isBold(OutputStyle style) {
    return style == OutputStyle::strong || style == OutputStyle::strongHint;
}

const ThemeColor& outputColor(OutputStyle style) {
    const Theme& theme = Theme::shared();
    // Base and strong leave the switch and share the final return; they differ by weight alone,
    // which isBold decides.
    switch (style) {
    case OutputStyle::quiet:
        return theme.shellOutputNonImportantTextColor;
    case OutputStyle::warning:
        return theme.shellOutputWarningTextColor;
    case OutputStyle::hint:
    case OutputStyle::strongHint:
        return theme.errorHintTextColor;
    case OutputStyle::base:
    case OutputStyle::strong:
        break;
    }
    return theme.codeTextColor;
}

QTextCharFormat outputFormat(OutputStyle style, const QPalette& palette, const QString& link) {
    QTextCharFormat format;
    // Must come before the link block: setting all font properties also sets the underline, and
    // would clear the one a link gets. The link's foreground likewise replaces the style's colour,
    // while the weight stays.
    format.setFont(outputFont(isBold(style)), QTextCharFormat::FontPropertiesAll);
    format.setForeground(outputColor(style).resolve(palette));
    if (!link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
        format.setFontUnderline(true);
        format.setForeground(Theme::shared().hyperlinkTextColor.resolve(palette));
    }
    return format;
}

// The style count is taken from the member, which is initialised first, and not from the
// parameter, which has been moved from. One style per UTF-16 unit is the invariant the other
// methods index by.
AttributedOutput::AttributedOutput(QString string, OutputStyle style)
    : string_(std::move(string))
    , styles_(static_cast<size_t>(string_.size()), style) {}

OutputStyle AttributedOutput::styleAt(qsizetype index) const {
    // Throws std::out_of_range outside the text; a negative index becomes a huge unsigned one and
    // throws too. linkAt returns an empty string there instead.
    return styles_.at(static_cast<size_t>(index));
}

QString AttributedOutput::linkAt(qsizetype index) const {
    for (const Link& link : links_) {
        if (index >= link.start && index < link.end)
            return link.url;
    }
    return {};
}

void AttributedOutput::addStyle(qsizetype start, qsizetype length, OutputStyle style) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, string_.size());
    // The lower bound is from, so the range can be empty but never reversed. On 10 units, start -2
    // with length 5 styles 0 to 2, and start 12 styles nothing.
    const qsizetype to = std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), from, string_.size());
    std::fill(styles_.begin() + from, styles_.begin() + to, style);
}

void AttributedOutput::addLink(qsizetype start, qsizetype length, const QString& url) {
    if (start < 0 || length <= 0 || start + length > string_.size())
        return;
    const qsizetype end = start + length;
    // Ranges are half-open, so links that only touch both stay: 5 to 10 survives a new 10 to 15. A
    // new 8 to 12 removes 5 to 10 entirely, and units 5 to 7 are then no link.
    std::erase_if(links_, [&](const Link& link) { return link.start < end && start < link.end; });
    // With the overlaps gone, the first link starting at or after end marks the place that keeps
    // the list sorted, which runs() depends on.
    const auto at =
        std::find_if(links_.begin(), links_.end(), [&](const Link& link) { return link.start >= end; });
    links_.insert(at, Link{start, end, url});
}

std::vector<AttributedOutput::Run> AttributedOutput::runs() const {
    std::vector<Run> result;
    auto link = links_.begin();
    qsizetype index = 0;
    while (index < string_.size()) {
        // Skipping ended links makes the limit below lie beyond index, so each pass yields at
        // least one unit. Ten units of one style with a link from 3 to 6 give runs at 0, 3 and 6
        // with lengths 3, 3 and 4. Empty text gives no runs.
        while (link != links_.end() && link->end <= index)
            ++link;
        const bool inLink = link != links_.end() && link->start <= index;
        // A run ends where the style changes or a link begins or ends.
        const qsizetype limit = inLink ? link->end : (link != links_.end() ? link->start : string_.size());
        const OutputStyle style = styles_[static_cast<size_t>(index)];
        qsizetype end = index + 1;
        while (end < limit && styles_[static_cast<size_t>(end)] == style)
            ++end;
        result.push_back(Run{index, end - index, style, inLink ? link->url : QString()});
        index = end;
    }
    return result;
}

void AttributedOutput::insert(QTextCursor& cursor, const QPalette& palette) const {
    for (const Run& run : runs())
        cursor.insertText(string_.mid(run.start, run.length), outputFormat(run.style, palette, run.link));
}

AttributedOutput colorizeGitOutput(const QString& text) {
    QString arrows = Strings::withoutTerminalControls(text);
    // Has to happen before the styles exist: each arrow shrinks from two units to one, which would
    // shift every later position.
    arrows.replace(QStringLiteral("->"), QString(QChar(0x2192)));
    AttributedOutput target(std::move(arrows), OutputStyle::base);
    for (const KeywordRule& rule : keywordRules()) {
        for (const QString& keyword : rule.keywords)
            colorizeLines(keyword, target, rule.style);
    }
    linkifyUrls(target);
    return target;
}

void colorizeLines(const QString& keyword, AttributedOutput& target, OutputStyle attributes) {
    // Like a text search for an empty string, an empty keyword is found nowhere.
    if (keyword.isEmpty())
        return;
    // The reference stays valid through the loop, since addStyle changes styles and not the text.
    const QString& text = target.string();
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype match = text.indexOf(keyword, start, Qt::CaseInsensitive);
        if (match < 0)
            return;
        // The span stops before the line break, and the search resumes there, so the first match
        // in a line settles its style. In "ok\nerror: a\nb" the keyword "error:" matches at 3, the
        // break is at 11, and 8 units are styled.
        qsizetype end = match;
        while (end < text.size() && !Strings::isLineBreak(text[end]))
            ++end;
        if (end > match)
            target.addStyle(match, end - match, attributes);
        // A keyword that starts with a line break gives an empty span; the search must still move on.
        start = end > match ? end : match + 1;
    }
}

void linkifyUrls(AttributedOutput& target) {
    const QString& text = target.string();
    QRegularExpressionMatchIterator matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = match.capturedLength();
        if (start < 0 || length <= 0 || start + length > text.size())
            continue;
        const QString address = match.captured();
        if (isClickableLink(address))
            target.addLink(start, length, address);
    }
}

bool isClickableLink(const QString& text) {
    // Asks for the scheme to be written out, so tolerant parsing below cannot make a link of text
    // that lacks it.
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    return isClickableLink(QUrl(text, QUrl::TolerantMode));
}

bool isClickableLink(const QUrl& url) {
    // Repeats the scheme test because callers can pass a QUrl directly. The host test refuses an
    // address that has a scheme but names no server.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
