/*
 * Fetches the feed for the chosen channel, compares its newest version with the running one and
 * hands the result to everyone who asked. Requests made while a fetch is running join it, so there
 * is one reply at a time and one list of waiting reports. A single-shot timer drives the automatic
 * checks and is armed again after each look. Preferences and the last check date live in the user
 * defaults and are read when needed, so a change takes effect without a restart.
 */
#include "Services/Updater.h"

#include <algorithm>
#include <utility>
#include <variant>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Services/UpdateFeed.h"

namespace {

// Automatic checks come at most hourly, whatever the stored interval says, and the timer looks at the
// settings again at least that often.
constexpr qint64 kHour = 3600;
// A transfer that stalls this long is aborted and ends as a failed check, so waiting reports are
// not held up for good.
constexpr int kFeedTimeoutMilliseconds = 60000;

} // namespace

// Turns a stored number into a channel; other numbers give none and leave the choice of a fallback
// to the caller.
std::optional<ApplicationUpdateChannel> applicationUpdateChannel(qint64 rawValue) {
    switch (rawValue) {
    case 1:
        return ApplicationUpdateChannel::stable;
    case 2:
        return ApplicationUpdateChannel::develop;
    default:
        return std::nullopt;
    }
}

QString caseName(ApplicationUpdateChannel channel) {
    return channel == ApplicationUpdateChannel::stable ? QStringLiteral("stable") : QStringLiteral("develop");
}

Updater::Updater(UserDefaults& defaults)
    : defaults_(defaults) {
    // Single shot means each look has to arm the next one, so two looks cannot pile up while a
    // check is still running.
    automaticChecks_.setSingleShot(true);
}

// The connection is cut before abort(), because abort() emits finished and would otherwise run
// finishCheck() on an object being destroyed. Reports still waiting are dropped without being
// called.
Updater::~Updater() {
    if (QNetworkReply* reply = reply_.data()) {
        QObject::disconnect(reply, nullptr, &automaticChecks_, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

bool Updater::automaticallyChecksForUpdates() const {
    return defaults_.value(Settings::updateAutomaticallyChecks);
}

void Updater::setAutomaticallyChecksForUpdates(bool value) {
    defaults_.set(Settings::updateAutomaticallyChecks, value);
}

bool Updater::automaticallyDownloadsUpdates() const {
    return defaults_.value(Settings::updateAutomaticallyDownloads);
}

void Updater::setAutomaticallyDownloadsUpdates(bool value) {
    defaults_.set(Settings::updateAutomaticallyDownloads, value);
}

qint64 Updater::updateCheckInterval() const {
    return defaults_.value(Settings::updateCheckInterval);
}

void Updater::setUpdateCheckInterval(qint64 seconds) {
    defaults_.set(Settings::updateCheckInterval, seconds);
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    return defaults_.value(Settings::updateLastCheckDate);
}

ApplicationUpdateChannel Updater::channel() const {
    return defaults_.value(Settings::applicationUpdateChannel);
}

// A check already under way keeps the address it started with; the new channel counts from the
// next one.
void Updater::setChannel(ApplicationUpdateChannel channel) {
    defaults_.set(Settings::applicationUpdateChannel, channel);
    TARN_LOG_INFO("Application Update Channel Changed: {}", caseName(channel));
}

// Builds the address from the server setting and the channel. A blank setting, a missing host or a
// scheme other than http and https gives none, which also turns automatic checks off.
std::optional<QUrl> Updater::feedUrl() const {
    const std::optional<QString> server = defaults_.value(Settings::updateFeedURL);
    if (!server || server->trimmed().isEmpty())
        return std::nullopt;
    QUrl url(server->trimmed());
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return std::nullopt;
    QString path = url.path();
    // Removes trailing slashes so that the joined path has no double one: "/app/" on the develop
    // channel becomes "/app/update/feed.xml".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + (channel() == ApplicationUpdateChannel::stable
                            ? QStringLiteral("/update/feed-stable.xml")
                            : QStringLiteral("/update/feed.xml")));
    return url;
}

QString Updater::noFeedText() {
    return QStringLiteral("No update feed is set: Tarn is updated by your package manager.");
}

// The report is queued before anything else, so it is served whether this call starts a fetch or
// joins one. Without a feed it is called before this method returns; otherwise it comes later,
// from the event loop.
void Updater::checkForUpdates(Report done) {
    waiting_.push_back(std::move(done));
    if (reply_)
        return;
    const std::optional<QUrl> feed = feedUrl();
    if (!feed) {
        UpdateCheckResult result;
        result.runningVersion = QCoreApplication::applicationVersion();
        result.error = QStringLiteral("No update feed is set.");
        // The list is emptied before the reports run. A report may then ask for another check,
        // which fills a fresh list instead of changing the one being walked.
        for (const Report& report : std::exchange(waiting_, {}))
            if (report)
                report(result);
        return;
    }
    TARN_LOG_INFO("Checking for updates: {}", feed->toString());
    QNetworkRequest request(*feed);
    request.setTransferTimeout(kFeedTimeoutMilliseconds);
    QNetworkReply* reply = sharedUrlSession().get(request);
    reply_ = reply;
    // The timer serves as the context object, which is what lets the destructor cut exactly this
    // connection.
    QObject::connect(reply, &QNetworkReply::finished, &automaticChecks_,
                     [this, reply] { finishCheck(*reply); });
}

// Clearing reply_ before the reports run lets one of them start a new fetch. The reply itself
// stays readable here, since deleteLater() waits for the event loop.
void Updater::finishCheck(QNetworkReply& reply) {
    reply.deleteLater();
    reply_ = nullptr;
    UpdateCheckResult result;
    result.runningVersion = QCoreApplication::applicationVersion();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = finishedReplyBody(reply);
    // Stored for failed checks too, so an unreachable server is tried again after the interval and
    // not at once. It must come before the reports, because the automatic one plans the next look
    // from this date.
    defaults_.set(Settings::updateLastCheckDate, QDateTime::currentDateTimeUtc());
    // Without a status no HTTP answer arrived at all, as with a failed name lookup or a timeout.
    if (!status.isValid()) {
        result.error = QStringLiteral("The update server cannot be reached: ") + reply.errorString();
    } else if (status.toInt() != 200) {
        result.error = QStringLiteral("The update server answered with status %1.").arg(status.toInt());
    } else {
        auto read = UpdateFeed::read(body);
        if (const QString* error = std::get_if<QString>(&read)) {
            result.error = *error;
        } else {
            // Dereferencing is fine because a successful read holds at least one item.
            const UpdateFeedItem newest = *UpdateFeed::newest(std::get<std::vector<UpdateFeedItem>>(read));
            // An equal or lower feed version counts as up to date, so a build ahead of the feed is
            // not offered an older one.
            result.outcome = UpdateFeed::compareVersions(newest.version, result.runningVersion) > 0
                                 ? UpdateCheckResult::Outcome::newerVersion
                                 : UpdateCheckResult::Outcome::upToDate;
            result.version = newest.version;
            result.title = newest.title;
            result.page = newest.page;
        }
    }
    if (result.outcome == UpdateCheckResult::Outcome::failed)
        TARN_LOG_WARNING("Update check failed: {}", result.error);
    else
        TARN_LOG_INFO("Update check: newest version {}, running {}", result.version, result.runningVersion);
    for (const Report& report : std::exchange(waiting_, {}))
        if (report)
            report(result);
}

// A stored interval of 600 seconds is treated as 3600; with 86400, a check made 82800 seconds ago
// is not yet due.
bool Updater::isAutomaticCheckDue(const QDateTime& now) const {
    if (!automaticallyChecksForUpdates() || !feedUrl())
        return false;
    const std::optional<QDateTime> last = lastUpdateCheckDate();
    // A last check in the future (the clock was put back) counts as long ago.
    return !last || *last > now || last->secsTo(now) >= std::max(updateCheckInterval(), kHour);
}

void Updater::startAutomaticChecks(Report newerVersionFound) {
    newerVersionFound_ = std::move(newerVersionFound);
    // Drops the earlier connection, so calling this again replaces the report without running the
    // handler twice per timeout.
    QObject::disconnect(&automaticChecks_, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&automaticChecks_, &QTimer::timeout, &automaticChecks_, [this] {
        // A check the user asked for reports itself; this one waits for the next look.
        if (reply_ || !isAutomaticCheckDue(QDateTime::currentDateTimeUtc())) {
            scheduleAutomaticCheck();
            return;
        }
        // The next look is planned after success and failure alike; without that the single-shot
        // timer would stay silent.
        checkForUpdates([this](const UpdateCheckResult& result) {
            if (result.outcome == UpdateCheckResult::Outcome::newerVersion && newerVersionFound_)
                newerVersionFound_(result);
            scheduleAutomaticCheck();
        });
    });
    // Zero delay puts the first look into the next pass of the event loop, after the caller has
    // finished.
    automaticChecks_.start(0);
}

void Updater::scheduleAutomaticCheck() {
    qint64 wait = kHour;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Waits for the rest of the interval, held between a minute and an hour. With an interval of
    // 5400 and a check 3600 seconds ago it is 1800. An overdue check gives a negative rest, raised
    // to 60 so the timer does not spin. With no date, or one in the future, the full hour stands.
    if (const std::optional<QDateTime> last = lastUpdateCheckDate(); last && *last <= now)
        wait = std::clamp(std::max(updateCheckInterval(), kHour) - last->secsTo(now), qint64(60), kHour);
    automaticChecks_.start(std::chrono::seconds(wait));
}
