#pragma once

// Application updates. Tarn on Linux comes from a package manager, so nothing is fetched unless the user
// names a feed: the setting "updateFeedURL" holds the update server's address, and only then does the
// feed of the chosen channel exist. The updater keeps its own settings (automatic checks, automatic
// downloads, the interval between checks, the last check) in the user defaults; the updates pane reads and
// writes them through it. A check reads the feed and compares its newest version with the running one;
// it never downloads or runs anything, so "automatically download" has nothing to act on.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "Platform/SettingValues.h"

class QNetworkReply;
class UserDefaults;

// What one update check found.
struct UpdateCheckResult {
    enum class Outcome { newerVersion, upToDate, failed };
    Outcome outcome = Outcome::failed;
    // The version this application runs.
    QString runningVersion;
    // The newest release the feed offers (newerVersion and upToDate): its version, title and web page.
    QString version;
    QString title;
    std::optional<QUrl> page;
    // Why the check failed.
    QString error;
};

// The update channel, stored as its raw value under "applicationUpdateChannel".

// The channel of a raw value: 1 stable, 2 develop, none for any other.
std::optional<ApplicationUpdateChannel> applicationUpdateChannel(qint64 rawValue);
// "stable" or "develop".
QString caseName(ApplicationUpdateChannel channel);

class Updater {
public:
    using Report = std::function<void(const UpdateCheckResult&)>;

    explicit Updater(UserDefaults& defaults);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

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
    // Why there is nothing to check while feedUrl() is none, in the user's words: the Updates pane says it,
    // and "Check for Updates…", which is off then, tells it as its tooltip.
    static QString noFeedText();

    // Reads the feed of feedUrl() through the application's URL session and compares its newest version
    // with QCoreApplication::applicationVersion(); the date of the check is stored as it ends, whatever
    // the outcome. done gets the outcome on the main thread; a check asked for while
    // one runs gets that one's outcome. Without a feed it fails at once. Main thread.
    void checkForUpdates(Report done);

    // Whether an automatic check is due at now: automatic checks are on, a feed is set, and the last check
    // is at least the interval ago (or there was none).
    bool isAutomaticCheckDue(const QDateTime& now) const;
    // From now on checks whenever isAutomaticCheckDue holds: once at once, then on a timer that looks again
    // when the next check falls due (at the latest every hour, so that a changed setting counts). Only an
    // outcome that offers a newer version goes to newerVersionFound; the others are logged.
    void startAutomaticChecks(Report newerVersionFound);

private:
    void finishCheck(QNetworkReply& reply);
    void scheduleAutomaticCheck();

    UserDefaults& defaults_;
    QPointer<QNetworkReply> reply_;
    std::vector<Report> waiting_;
    QTimer automaticChecks_;
    Report newerVersionFound_;
};
