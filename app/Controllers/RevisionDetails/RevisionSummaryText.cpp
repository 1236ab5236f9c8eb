#include "Controllers/RevisionDetails/RevisionSummaryText.h"

namespace RevisionSummaryText {

namespace {

bool isLineBreak(QChar character) {
    return character == QLatin1Char('\n') || character == QLatin1Char('\r');
}

QString trimmedLineBreaks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text[start]))
        ++start;
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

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
    return {message.first(lineFeed).trimmed(), trimmedLineBreaks(message.sliced(lineFeed + 1))};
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

QString linkedHtml(const QString& text, const std::vector<TextLink>& links) {
    QString html;
    qsizetype at = 0;
    for (const TextLink& link : links) {
        if (link.start < at || link.start + link.length > text.size())
            continue;
        html += escapedText(QStringView(text).sliced(at, link.start - at));
        html += anchor(link.url, QStringView(text).sliced(link.start, link.length));
        at = link.start + link.length;
    }
    html += escapedText(QStringView(text).sliced(at));
    return html;
}

QString remoteButtonToolTip(const Sha& sha, const QString& remoteName, const QString& remoteTitle) {
    return QStringLiteral("Open '%1' on %2 (%3)").arg(sha.shortHexString(), remoteName, remoteTitle);
}

LinkTarget linkTarget(const QString& link) {
    if (const auto sha = Sha::fromHexString(link))
        return *sha;
    if (const auto url = openableWebUrl(link))
        return *url;
    return std::monostate();
}

} // namespace RevisionSummaryText
