#include "Services/Updater.h"

#include "Platform/Log.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"

namespace {

const QString kChannelKey = rawValue(PreferenceKey::applicationUpdateChannel);
const QString kAutomaticChecksKey = QStringLiteral("updateAutomaticallyChecks");
const QString kAutomaticDownloadsKey = QStringLiteral("updateAutomaticallyDownloads");
const QString kIntervalKey = QStringLiteral("updateCheckInterval");
const QString kLastCheckKey = QStringLiteral("updateLastCheckDate");
const QString kFeedKey = QStringLiteral("updateFeedURL");

constexpr qint64 kDay = 86400;

} // namespace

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
    : defaults_(defaults) {}

bool Updater::automaticallyChecksForUpdates() const {
    return defaults_.boolForKey(kAutomaticChecksKey);
}

void Updater::setAutomaticallyChecksForUpdates(bool value) {
    defaults_.set(kAutomaticChecksKey, value);
}

bool Updater::automaticallyDownloadsUpdates() const {
    return defaults_.boolForKey(kAutomaticDownloadsKey);
}

void Updater::setAutomaticallyDownloadsUpdates(bool value) {
    defaults_.set(kAutomaticDownloadsKey, value);
}

qint64 Updater::updateCheckInterval() const {
    return defaults_.hasValueForKey(kIntervalKey) ? defaults_.integerForKey(kIntervalKey) : kDay;
}

void Updater::setUpdateCheckInterval(qint64 seconds) {
    defaults_.set(kIntervalKey, seconds);
}

std::optional<QDateTime> Updater::lastUpdateCheckDate() const {
    return defaults_.dateForKey(kLastCheckKey);
}

ApplicationUpdateChannel Updater::channel() const {
    return defaults_.integerForKey(kChannelKey) == 1 ? ApplicationUpdateChannel::stable
                                                     : ApplicationUpdateChannel::develop;
}

void Updater::setChannel(ApplicationUpdateChannel channel) {
    defaults_.set(kChannelKey, static_cast<qint64>(channel));
    TARN_LOG_INFO("Application Update Channel Changed: {}", caseName(channel));
}

std::optional<QUrl> Updater::feedUrl() const {
    const std::optional<QString> server = defaults_.stringForKey(kFeedKey);
    if (!server || server->trimmed().isEmpty())
        return std::nullopt;
    QUrl url(server->trimmed());
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + (channel() == ApplicationUpdateChannel::stable
                            ? QStringLiteral("/update/feed-stable.xml")
                            : QStringLiteral("/update/feed.xml")));
    return url;
}
