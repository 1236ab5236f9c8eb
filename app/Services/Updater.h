#pragma once

// Application updates. Tarn on Linux comes from a package manager, so nothing is fetched unless the user
// names a feed: the setting "updateFeedURL" holds the update server's address, and only then does the
// feed of the chosen channel exist. The updater keeps its own settings (automatic checks, automatic
// downloads, the interval between checks, the last check) in the user defaults; the updates pane reads and
// writes them through it.

#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>

class UserDefaults;

// The update channel, stored as its raw value under "applicationUpdateChannel".
enum class ApplicationUpdateChannel : qint64 { stable = 1, develop = 2 };

// The channel of a raw value: 1 stable, 2 develop, none for any other.
std::optional<ApplicationUpdateChannel> applicationUpdateChannel(qint64 rawValue);
// "stable" or "develop".
QString caseName(ApplicationUpdateChannel channel);

class Updater {
public:
    explicit Updater(UserDefaults& defaults);

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool value);
    // Seconds between automatic checks; a day when never set.
    qint64 updateCheckInterval() const;
    void setUpdateCheckInterval(qint64 seconds);
    // None before the first check.
    std::optional<QDateTime> lastUpdateCheckDate() const;

    // The stored channel: stable for 1, develop for every other value.
    ApplicationUpdateChannel channel() const;
    // Stores the channel and logs the change.
    void setChannel(ApplicationUpdateChannel channel);

    // The feed to read: the server of "updateFeedURL" with "/update/feed-stable.xml" for the stable
    // channel and "/update/feed.xml" otherwise; none while the setting names no http or https server.
    std::optional<QUrl> feedUrl() const;

private:
    UserDefaults& defaults_;
};
