/*
 * Answers each request for a person's picture at once, from the cache or with a drawn placeholder,
 * and lets a fetch supply the real picture later. avatar falls through to drawPlaceholder, which
 * may start loadRemoteAvatar; its chain of up to two downloads ends in finishRemote, which stores
 * the result and posts the notification. The cache and activeRequests_ are both keyed by the
 * e-mail address exactly as given. An address stays in activeRequests_ for as long as its chain
 * runs, and that is what prevents a second fetch.
 */
#include "Services/Hosting/AvatarManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UrlSession.h"
#include "Platform/UserDefaults.h"
#include "Services/DesignConsts.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Theme.h"
#include "Utils/ImageExtensions.h"
#include "Utils/MD5Digest.h"

namespace {

constexpr double kCornerRadius = 10;
// Ties the side used here to the one ImageExtensions declares; changing only one of them stops the
// build.
static_assert(AvatarManager::avatarSide == ImageExtensions::side);
constexpr int kFontPixelSize = 44;

// Empty or only white space and line breaks (asked on every painted row, so without a copy).
bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar character) { return character.isSpace(); });
}

// The first character of text (a whole surrogate pair), capitalised.
QString capitalisedFirstCharacter(const QString& text) {
    // The size is tested first because at(0) must not be called on an empty string; left then
    // simply returns an empty one. Taking half of a surrogate pair would leave a broken character,
    // so both halves are kept.
    const qsizetype length = text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1;
    return text.left(length).toUpper();
}

// "?" unless first has a character and second at least three; else their capitalised first characters.
QString initialsPair(const QString& first, const QString& second) {
    if (first.isEmpty() || second.size() < 3)
        return QStringLiteral("?");
    return capitalisedFirstCharacter(first) + capitalisedFirstCharacter(second);
}

// Sized in pixels, not points, so that the letters keep their proportion to the fixed bitmap on a
// screen of any density. Without Helvetica the application's font is used at the same size and
// weight.
QFont placeholderFont() {
    static const QString family = QStringLiteral("Helvetica");
    QFont font = QFontDatabase::families().contains(family) ? QFont(family) : QGuiApplication::font();
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

// A new QImage has undefined contents, so it has to be cleared, or the corners outside the rounded
// shape would show stray pixels. The image is null when its memory cannot be allocated, which
// callers check.
QImage emptyAvatarBitmap() {
    QImage image(AvatarManager::avatarSide, AvatarManager::avatarSide, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

AvatarManager& AvatarManager::shared() {
    static AvatarManager manager;
    return manager;
}

// The manager keeps the pointer without owning it, so defaults must outlive it.
AvatarManager::AvatarManager(UserDefaults* defaults)
    : defaults_(defaults) {}

// Replies come from the shared session and can finish after the manager is gone. Their handlers
// hold their own reference to this flag, see false and return before they touch the manager.
AvatarManager::~AvatarManager() {
    *alive_ = false;
}

void AvatarManager::repaintWhenAvatarsArrive(QWidget& view) {
    // The observation lives in a child of the view, so it ends with the view.
    class Observation : public QObject {
    public:
        using QObject::QObject;
        ObserverToken token;
    };
    auto* observation = new Observation(&view);
    // The notification's address is not compared with anything: every arrival schedules a repaint
    // of the whole view, and Qt merges updates that are still pending.
    observation->token = NotificationCenter::defaultCenter().addObserver(
        avatarLoadedNotification(), [target = QPointer<QWidget>(&view)](const Notification&) {
            if (target)
                target->update();
        });
}

QString AvatarManager::avatarLoadedNotification() {
    return QStringLiteral("avatarManager_AvatarLoaded");
}

std::optional<AvatarManager::RemoteAddresses> AvatarManager::remoteAddresses(const QString& email) const {
    const QString gitHubServer = HostingEndpoints::gitHubAvatarServer(defaults_);
    const QString domain = HostingEndpoints::gitHubNoReplyDomain(defaults_);
    QString gitHub;
    const QRegularExpression noReply(QStringLiteral("^(?:(\\d+)\\+)?(.+?)@") +
                                     QRegularExpression::escape(domain) + QStringLiteral("$"));
    const QRegularExpressionMatch match =
        email.endsWith('@' + domain) ? noReply.match(email) : QRegularExpressionMatch();
    if (match.hasMatch() && match.capturedStart(2) >= 0)
        gitHub = gitHubServer + '/' + match.captured(2);
    else
        gitHub = gitHubServer + QStringLiteral("/u/e?email=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(email.toLower())) + QStringLiteral("&s=64");
    const QString gravatar = HostingEndpoints::gravatarServer(defaults_) + QStringLiteral("/avatar/") +
                             MD5Digest(email.toLower()).rawValue() + QStringLiteral("?d=404");
    const QUrl gitHubUrl(gitHub, QUrl::StrictMode);
    const QUrl gravatarUrl(gravatar, QUrl::StrictMode);
    // The server addresses are settings and may hold anything. One without a scheme can still be a
    // valid relative URL, so the host is checked as well.
    if (!gitHubUrl.isValid() || gitHubUrl.host().isEmpty() || !gravatarUrl.isValid() ||
        gravatarUrl.host().isEmpty())
        return std::nullopt;
    return RemoteAddresses{gitHubUrl, gravatarUrl};
}

// Length and ten bytes from offset 30 must both match. The length is given to the QByteArray
// explicitly because the bytes include zeros, at which a plain C string would end.
bool AvatarManager::isDefaultGitHubAvatar(const QByteArray& data) {
    static const QByteArray fingerprint("\x2E\xC6\x62\x00\x00\x05\xE3\x49\x44\x41", 10);
    return data.size() == 1564 && data.mid(30, 10) == fingerprint;
}

// Calls done exactly once when the reply finishes, unless the manager has been destroyed by then.
// A transfer that stalls is ended after 60000 ms, so a chain cannot wait forever.
void AvatarManager::download(const QUrl& url, std::function<void(const QImage&)> done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = sharedUrlSession().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done), alive = alive_] {
        // Deletion is deferred because this runs inside a signal of the reply, which is still read
        // below.
        reply->deleteLater();
        // Must stay ahead of done, whose callbacks capture the manager.
        if (!*alive)
            return;
        const QByteArray data = finishedReplyBody(*reply);
        QImage image;
        // The stock picture counts as not found, so the chain goes on to Gravatar instead of
        // caching it. Data that cannot be decoded leaves the image null, with the same effect.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
            !isDefaultGitHubAvatar(data))
            image.loadFromData(data);
        done(image.isNull() ? QImage() : ImageExtensions::rounded(image, kCornerRadius, kCornerRadius));
    });
}

// The order matters: the address leaves activeRequests_ and the picture enters the cache before
// the notification goes out, so an observer that asks again at once gets the final picture. The
// notification is posted even when there is nothing to store.
void AvatarManager::finishRemote(const UserIdentity& identity, const QImage& image) {
    activeRequests_.remove(identity.email());
    if (!image.isNull())
        store(identity, image);
    NotificationCenter::defaultCenter().post(
        Notification{avatarLoadedNotification(), this, {}, {{QStringLiteral("email"), identity.email()}}});
}

QString AvatarManager::gitHubNoReplySender() {
    return HostingEndpoints::gitHubNoReplySender();
}

// Read anew on each call, so a changed setting takes effect with the next placeholder that is
// drawn.
bool AvatarManager::externalServiceDisabled() const {
    return (defaults_ ? *defaults_ : UserDefaults::standard()).value(Settings::disableExternalAvatarService);
}

// The pointer leads into the cache, so use it before anything else is stored.
const AvatarManager::Entry* AvatarManager::cachedEntry(const UserIdentity& identity) {
    return isBlank(identity.email()) ? nullptr : cache_.value(identity.email());
}

// Replaces the whole entry, including its scaled copy; otherwise paintAvatar would go on drawing
// the old picture at a size it had already prepared.
void AvatarManager::store(const UserIdentity& identity, const QImage& image) {
    if (!isBlank(identity.email()))
        cache_.setValue(Entry{image, {}}, identity.email());
}

QImage AvatarManager::drawPlaceholder(const UserIdentity& identity, bool force) {
    const auto waiting = activeRequests_.find(identity.email());
    if (waiting != activeRequests_.end() && !force)
        return *waiting;
    const QImage placeholder = makePlaceholderAvatar(identity);
    // With a fetch under way, this point is reached only by a forced request.
    if (waiting != activeRequests_.end()) {
        // The fetch under way keeps running; if it finds no picture, this one is what stays.
        *waiting = placeholder;
        return placeholder;
    }
    // With outside services off nothing better can arrive, so the placeholder is cached as final.
    // Otherwise activeRequests_ holds it until the fetch ends.
    if (externalServiceDisabled()) {
        if (!placeholder.isNull())
            store(identity, placeholder);
    } else {
        loadRemoteAvatar(identity, placeholder);
    }
    return placeholder;
}

QImage AvatarManager::avatar(const UserIdentity& identity, bool force) {
    if (!force) {
        if (const Entry* entry = cachedEntry(identity))
            return entry->image;
    }
    return drawPlaceholder(identity, force);
}

void AvatarManager::paintAvatar(QPainter& painter, const QRect& rect, const UserIdentity& identity) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up to whole device pixels: a side of 25 at a ratio of 1.25 is 31.25 and becomes 32.
    const QSize pixels(static_cast<int>(std::ceil(rect.width() * ratio)),
                       static_cast<int>(std::ceil(rect.height() * ratio)));
    const QImage image = avatar(identity);
    if (pixels.isEmpty() || image.isNull())
        return;
    const auto scaledCopy = [&] {
        QPixmap scaled =
            QPixmap::fromImage(image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled.setDevicePixelRatio(ratio);
        return scaled;
    };
    // Looked up only after avatar has run, since that call may have just stored the entry. There
    // is also none while a first fetch runs, so the waiting placeholder is scaled on each paint.
    const Entry* entry = cachedEntry(identity);
    // A blank address is never cached: its placeholder is scaled each time.
    if (!entry) {
        painter.drawPixmap(rect, scaledCopy());
        return;
    }
    // QPixmap::size counts device pixels, so it compares directly with pixels. A new entry has an
    // empty pixmap, which never equals the non-empty size here. Only one size is kept, so views of
    // different sizes showing the same person replace each other's copy.
    if (entry->scaled.size() != pixels)
        entry->scaled = scaledCopy();
    painter.drawPixmap(rect, entry->scaled);
}

void AvatarManager::loadRemoteAvatar(const UserIdentity& identity, const QImage& placeholder) {
    if (activeRequests_.contains(identity.email()))
        return;
    const std::optional<RemoteAddresses> addresses = remoteAddresses(identity.email());
    if (!addresses)
        return;
    // A blank address cannot be cached, so no fetch could ever end its asking.
    if (isBlank(identity.email()))
        return;
    // Registered before the first download starts, so that later requests find the address
    // waiting.
    activeRequests_.insert(identity.email(), placeholder);
    // The callbacks outlive this call, so they hold copies of the identity and of the second
    // address.
    download(addresses->gitHub, [this, identity, gravatar = addresses->gravatar](const QImage& found) {
        if (!found.isNull()) {
            finishRemote(identity, found);
            return;
        }
        download(gravatar, [this, identity](const QImage& second) {
            // The placeholder last drawn for the address: an edited name draws it anew meanwhile.
            finishRemote(identity, second.isNull() ? activeRequests_.value(identity.email()) : second);
        });
    });
}

// Words starting with A to Z are preferred, which skips particles: "Jean de la Fontaine" gives
// "JF". With fewer than two such words the first and last parts count, so "ada lovelace" gives
// "AL". A single word gives one letter. "Ada L" gives "?", because the second word is too short
// for initialsPair.
QString AvatarManager::avatarInitials(const QString& name) {
    const QStringList parts = name.split(QLatin1Char(' '));
    QStringList capitalised;
    for (const QString& part : parts) {
        if (!part.isEmpty() && part.at(0) >= QLatin1Char('A') && part.at(0) <= QLatin1Char('Z'))
            capitalised.push_back(part);
    }
    if (capitalised.size() >= 2)
        return initialsPair(capitalised.at(0), capitalised.at(1));
    if (parts.size() >= 2)
        return initialsPair(parts.front(), parts.back());
    return name.isEmpty() ? QStringLiteral("?") : capitalisedFirstCharacter(name);
}

int AvatarManager::gradientIndex(const QString& email) {
    // FNV-1a over the address's UTF-8 bytes: unlike the seeded hashes of the containers, the same in
    // every run.
    uint32_t hash = 2166136261u;
    // The cast to an unsigned byte keeps non-ASCII text independent of whether char is signed. The
    // multiplication wraps at 32 bits by design of the hash. Case is not folded, so two spellings
    // of one address may differ in colour.
    for (const char byte : email.toUtf8()) {
        hash ^= static_cast<uint8_t>(byte);
        hash *= 16777619u;
    }
    // The remainder needs a palette with at least one pair, and always lies within it.
    return static_cast<int>(hash % Consts::Design::avatarColorPairs().size());
}

QImage AvatarManager::makePlaceholderAvatar(const UserIdentity& identity) {
    QImage image = emptyAvatarBitmap();
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRectF bounds(0, 0, avatarSide, avatarSide);

    const QString& serviceIcon = Theme::shared().resourceGitHub;
    // The icon replaces gradient and initials altogether and is painted before the clip is set. If
    // the image is missing, the address gets an ordinary placeholder.
    if (identity.email() == gitHubNoReplySender() && NamedImage::exists(serviceIcon)) {
        NamedImage::image(serviceIcon).paint(&painter, bounds.toRect());
        return image;
    }

    QPainterPath rounded;
    rounded.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    painter.setClipPath(rounded);
    const auto& [top, bottom] =
        Consts::Design::avatarColorPairs().at(static_cast<size_t>(gradientIndex(identity.email())));
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(bounds, gradient);

    const QFont font = placeholderFont();
    const QFontMetricsF metrics(font);
    // Half the free height, less 5 pixels to sit slightly above the middle. If ascent and descent
    // add up to 52, floor(94 - 52) * 0.5 - 5 gives 16, so the text starts 16 pixels from the top.
    const double inset = std::floor(avatarSide - (metrics.ascent() + metrics.descent())) * 0.5 - 5;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bounds.adjusted(0, inset, 0, -inset), Qt::AlignHCenter | Qt::AlignTop,
                     avatarInitials(identity.name()));
    return image;
}
