/*
 * Builds the tab's rich text by hand: each stretch of text is HTML-escaped first and the tags are
 * put around it afterwards, so characters of a commit message cannot turn into markup. The
 * addresses that parentsHtml and linkedHtml write into their links are the kind of value that
 * linkTarget later takes apart. No state is kept between calls.
 */
#include "Controllers/RevisionDetails/RevisionSummaryText.h"
#include "Utils/LineBreaks.h"

#include <algorithm>

namespace RevisionSummaryText {

namespace {

// Escapes before it turns line feeds into tags; in the other order the <br> itself would be
// escaped and show as text.
QString escapedText(QStringView text) {
    QString escaped = text.toString().toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

QString anchor(const QString& href, QStringView text) {
    return QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") + escapedText(text) +
           QStringLiteral("</a>");
}

} // namespace

SplitMessage splitMessage(const QString& message) {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        return {message.trimmed(), QString()};
    // "Fix\n\n  a\n" gives "Fix" and "  a": the indentation of the first description line
    // survives. A line feed at the very end leaves an empty description.
    return {message.first(lineFeed).trimmed(), Strings::trimmingLineBreaks(message.sliced(lineFeed + 1))};
}

bool hasDescription(const QString& description) {
    return !description.trimmed().isEmpty();
}

QString parentsHtml(const std::vector<Sha>& parents) {
    QString html;
    for (const Sha& parent : parents)
        html += anchor(parent.hexString(), QString(parent.shortHexString() + QLatin1Char(' ')));
    return html;
}

QString linkedHtml(const QString& text, const std::vector<TextLink>& links,
                   const std::optional<Highlight>& highlight) {
    // Each character's link (-1 for none) and whether it is highlighted; runs of equal characters become
    // one piece of markup.
    std::vector<int> linkAt(size_t(text.size()), -1);
    qsizetype linked = 0;
    for (size_t index = 0; index < links.size(); ++index) {
        const TextLink& link = links[index];
        // Links must come sorted by start: one that begins before the end of the last accepted
        // link is dropped, as is an empty one or one that runs past the text.
        if (link.start < linked || link.length <= 0 || link.start + link.length > text.size())
            continue;
        std::fill_n(linkAt.begin() + link.start, link.length, int(index));
        linked = link.start + link.length;
    }
    std::vector<bool> marked(size_t(text.size()), false);
    if (highlight) {
        for (const Strings::TextRange& range : highlight->ranges) {
            // Ranges are cut to the text, so the fill stays in bounds: location 8 with length 5 in
            // ten characters marks 8 and 9.
            const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
            const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, text.size());
            std::fill(marked.begin() + start, marked.begin() + end, true);
        }
    }
    const QString markStart = highlight ? QStringLiteral("<span style=\"background-color:%1; color:%2\">")
                                              .arg(highlight->background.name(), highlight->foreground.name())
                                        : QString();
    QString html;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at + 1;
        // In "see #12 now" with a link over 4 to 6 and a match over 5 to 7, the pieces are "see ",
        // "#", "12", " " and "now"; the link becomes two anchors with the same address.
        while (end < text.size() && linkAt[size_t(end)] == linkAt[size_t(at)] &&
               marked[size_t(end)] == marked[size_t(at)])
            ++end;
        QString piece = escapedText(QStringView(text).sliced(at, end - at));
        // The span goes inside the anchor, so the tags nest properly and the search colours apply
        // to link text too.
        if (marked[size_t(at)])
            piece = markStart + piece + QStringLiteral("</span>");
        if (const int link = linkAt[size_t(at)]; link >= 0)
            piece = QStringLiteral("<a href=\"") + links[size_t(link)].url.toHtmlEscaped() +
                    QStringLiteral("\">") + piece + QStringLiteral("</a>");
        html += piece;
        at = end;
    }
    return html;
}

QString remoteButtonToolTip(const Sha& sha, const QString& remoteName, const QString& remoteTitle) {
    // One arg call with three values fills the places in a single pass, so a "%1" inside a
    // remote's name stays as it is.
    return QStringLiteral("Open '%1' on %2 (%3)").arg(sha.shortHexString(), remoteName, remoteTitle);
}

LinkTarget linkTarget(const QString& link) {
    // The commit id is tried first because parent links carry a bare id, not an address.
    if (const auto sha = Sha::fromHexString(link))
        return *sha;
    if (const auto url = openableWebUrl(link))
        return *url;
    return std::monostate();
}

} // namespace RevisionSummaryText
