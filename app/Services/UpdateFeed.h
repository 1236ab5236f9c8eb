#pragma once

// The update feed: an RSS 2.0 document whose items each offer one release. An item's version is a
// "shortVersionString" or "version", given as a child element of the item or as an attribute of its
// "enclosure", in whatever namespace (the shown, dotted version first, since that is what the running
// application compares with); its web page is the item's "link". Nothing in a feed is ever downloaded or
// run: the application only tells the user about a newer release and opens its page on request.

#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

struct UpdateFeedItem {
    QString version;
    QString title;
    // None when the item has no http or https link.
    std::optional<QUrl> page;
};

namespace UpdateFeed {

// The items that name a version, in feed order; the reason when the document is no readable feed or no
// item names a version.
std::variant<std::vector<UpdateFeedItem>, QString> read(const QByteArray& document);

// The item with the highest version; the first of equals. None for an empty list.
std::optional<UpdateFeedItem> newest(const std::vector<UpdateFeedItem>& items);

// Compares dotted version numbers part by part ("1.10" after "1.9", "2.0" equal to "2"); each part counts
// by its leading digits, and a missing or unreadable part counts as 0. Negative, zero or positive.
int compareVersions(const QString& left, const QString& right);

} // namespace UpdateFeed
