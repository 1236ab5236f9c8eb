/*
 * Turns the bytes of a feed into a list of releases and picks the highest by comparing dotted
 * versions. The reader walks the document once; each item is consumed whole by a helper, which
 * drops it if it names no version. Callers get either a list with at least one item or a text that
 * says why there is none, so the newest item of a successful read always exists.
 */
#include "Services/UpdateFeed.h"

#include <QXmlStreamReader>

namespace {

// The name without its namespace prefix. Namespaces are not resolved, so that a feed whose prefix is not
// declared still reads.
QStringView localName(QStringView qualifiedName) {
    // "ns:version" becomes "version", and a name without a colon is returned whole. The result is
    // a view into the argument and lives no longer than that text.
    const qsizetype colon = qualifiedName.lastIndexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

// What an item says about its version, in the order of preference.
struct ItemVersions {
    QString shortVersion;
    QString enclosureShortVersion;
    QString version;
    QString enclosureVersion;

    // An empty candidate counts as missing, so an empty element does not hide a filled attribute
    // further down the order.
    QString best() const {
        for (const QString* candidate : {&shortVersion, &enclosureShortVersion, &version, &enclosureVersion})
            if (!candidate->isEmpty())
                return *candidate;
        return {};
    }
};

// Demanding a host and one of two schemes keeps out relative links, mail addresses and local
// files; for these the item simply has no page.
std::optional<QUrl> webPage(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return std::nullopt;
    return url;
}

// Reads one item, the reader on its start; leaves it on the item's end.
std::optional<UpdateFeedItem> readItem(QXmlStreamReader& reader) {
    UpdateFeedItem item;
    ItemVersions versions;
    // Each branch must consume its child up to the end tag. Otherwise the next call would meet
    // that end tag, take it for the item's own and stop early.
    while (reader.readNextStartElement()) {
        const QStringView name = localName(reader.qualifiedName());
        if (name == u"enclosure") {
            // Attributes are read before the element is skipped, because skipping moves the reader
            // on. The values are copied to strings for the same reason.
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QStringView attributeName = localName(attribute.qualifiedName());
                if (attributeName == u"shortVersionString")
                    versions.enclosureShortVersion = attribute.value().trimmed().toString();
                else if (attributeName == u"version")
                    versions.enclosureVersion = attribute.value().trimmed().toString();
            }
            reader.skipCurrentElement();
        } else if (name == u"title") {
            // Markup inside the element adds its text instead of raising a read error.
            item.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"link") {
            item.page = webPage(reader.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (name == u"shortVersionString") {
            versions.shortVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"version") {
            versions.version = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    item.version = versions.best();
    if (item.version.isEmpty())
        return std::nullopt;
    return item;
}

// The leading digits of a part; 0 without any.
qint64 partValue(QStringView part) {
    // Stopping at 18 digits keeps the number within a qint64. "10rc2" gives 10 and "beta" gives 0.
    qsizetype digits = 0;
    while (digits < part.size() && digits < 18 && part[digits].isDigit())
        ++digits;
    return digits == 0 ? 0 : part.left(digits).toLongLong();
}

} // namespace

namespace UpdateFeed {

std::variant<std::vector<UpdateFeedItem>, QString> read(const QByteArray& document) {
    QXmlStreamReader reader(document);
    // With processing on, an undeclared prefix would be an error that ends the reading.
    reader.setNamespaceProcessing(false);
    std::vector<UpdateFeedItem> items;
    bool sawFeed = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = localName(reader.qualifiedName());
        if (name == u"rss" || name == u"channel") {
            sawFeed = true;
        } else if (name == u"item") {
            if (std::optional<UpdateFeedItem> item = readItem(reader))
                items.push_back(std::move(*item));
        }
    }
    // Checked first: a document that breaks off after some good items is refused as a whole, so a
    // partial list is never mistaken for the full feed.
    if (reader.hasError())
        return QStringLiteral("The update feed is not a readable document (line %1: %2).")
            .arg(reader.lineNumber())
            .arg(reader.errorString());
    if (!sawFeed)
        return QStringLiteral("The update server's answer is no update feed.");
    if (items.empty())
        return QStringLiteral("The update feed names no version.");
    return items;
}

// The strict comparison lets a later item replace the current one only when its version is higher.
std::optional<UpdateFeedItem> newest(const std::vector<UpdateFeedItem>& items) {
    std::optional<UpdateFeedItem> found;
    for (const UpdateFeedItem& item : items)
        if (!found || compareVersions(item.version, found->version) > 0)
            found = item;
    return found;
}

int compareVersions(const QString& left, const QString& right) {
    const QList<QStringView> leftParts = QStringView(left).trimmed().split(u'.');
    const QList<QStringView> rightParts = QStringView(right).trimmed().split(u'.');
    // Runs to the longer list, so "3.4.1" beats "3.4" by its third part, 1 against 0. The first
    // difference decides.
    for (qsizetype index = 0; index < std::max(leftParts.size(), rightParts.size()); ++index) {
        const qint64 leftValue = index < leftParts.size() ? partValue(leftParts[index]) : 0;
        const qint64 rightValue = index < rightParts.size() ? partValue(rightParts[index]) : 0;
        if (leftValue != rightValue)
            return leftValue < rightValue ? -1 : 1;
    }
    return 0;
}

} // namespace UpdateFeed
