#include "Models/BugtrackerLinks.h"

#include <QRegularExpression>

#include "Models/BugtrackerCollection.h"

std::vector<TextLink> bugtrackerLinks(const BugtrackerCollection& bugtrackers, const QString& text,
                                      bool enabled) {
    if (bugtrackers.bugtrackers().empty() || !enabled || text.isEmpty())
        return {};
    // Which address owns each character; -1 for none.
    std::vector<int> owner(static_cast<size_t>(text.size()), -1);
    QStringList urls;
    for (const BugtrackerLinkDefinition& rule : bugtrackers.bugtrackers()) {
        auto matches = rule.regex().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength(0) == 0)
                continue;
            QString url = rule.urlString();
            for (int group = 1; group <= rule.regex().captureCount(); ++group) {
                if (match.capturedStart(group) < 0)
                    continue;
                const QString captured = match.captured(group);
                url.replace(QLatin1Char('$') + QString::number(group),
                            QString::fromLatin1(QUrl::toPercentEncoding(captured)));
            }
            urls.push_back(url);
            const int index = static_cast<int>(urls.size() - 1);
            for (qsizetype at = match.capturedStart(0); at < match.capturedEnd(0); ++at)
                owner[static_cast<size_t>(at)] = index;
        }
    }
    std::vector<TextLink> links;
    for (qsizetype at = 0; at < text.size();) {
        const int index = owner[static_cast<size_t>(at)];
        qsizetype end = at + 1;
        while (end < text.size() && owner[static_cast<size_t>(end)] == index)
            ++end;
        if (index >= 0)
            links.push_back(TextLink{at, end - at, urls[index]});
        at = end;
    }
    return links;
}

std::optional<QUrl> openableWebUrl(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}
