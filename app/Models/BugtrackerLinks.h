#pragma once

// Issue links in a commit message: where the repository's bug-tracker rules match the text, and the
// address each match links to (the rule's URL template with "$1", "$2", ... replaced by the groups the
// match took, percent-encoded so that message text cannot change the address's structure). Where matches
// of several rules overlap, the rule applied later owns the overlapping characters. Only http and https
// addresses are ever opened from a message. Pure functions; any thread.

#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

class BugtrackerCollection;

struct TextLink {
    // In UTF-16 units of the text.
    qsizetype start = 0;
    qsizetype length = 0;
    QString url;

    friend bool operator==(const TextLink&, const TextLink&) = default;
};

// The links of text in text order; none when enabled is false or there are no rules.
std::vector<TextLink> bugtrackerLinks(const BugtrackerCollection& bugtrackers, const QString& text,
                                      bool enabled);

// The address of a link that may be opened in a browser: an absolute http or https URL with a host;
// none for any other text.
std::optional<QUrl> openableWebUrl(const QString& link);
