#pragma once

// The small pictures of the people who wrote commits. Each person is known by the e-mail address git
// records; without a picture of their own they get a placeholder: their initials in white on a gradient
// that is chosen by the address, so one person keeps one colour everywhere and from run to run.
//
// Pictures are kept in a least-recently-used cache of 128 addresses (an empty or blank address is never
// cached). Views that hold a widget per person show one through GitAvatarImageView; views that paint rows
// ask for the picture at a size (paintAvatar). Main thread only.
//
// Unless the user turned outside services off ("disableExternalAvatarService"), a person's picture is
// fetched once per address: first from the GitHub avatar server (a no-reply address by its login, any
// other by "/u/e?email=" and the lower-cased address, percent-encoded, "&s=64"), then from Gravatar
// ("/avatar/" + the MD5 of the lower-cased address + "?d=404"); both server addresses are settings. While a
// fetch runs every further ask for that address only waits for it; when it ends the picture (or, after
// both failed, the placeholder) is cached and avatarLoadedNotification is posted with the address.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QHash>
#include <QUrl>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

class QWidget;

#include "Models/UserIdentity.h"
#include "Utils/LRUCache.h"

class QPainter;
class QRect;
class UserDefaults;

class AvatarManager {
public:
    // The side of every avatar picture, in pixels.
    static constexpr int avatarSide = 94;
    static constexpr size_t cacheCapacity = 128;

    // The manager of the application, reading its settings from the standard defaults.
    static AvatarManager& shared();
    // A manager of its own (tests); defaults null reads the standard defaults.
    explicit AvatarManager(UserDefaults* defaults = nullptr);
    AvatarManager(const AvatarManager&) = delete;
    AvatarManager& operator=(const AvatarManager&) = delete;
    ~AvatarManager();

    // The best picture there is now, for a person's widget and for views that paint rows alike: the cached
    // one, else the placeholder, drawn at once (and cached when final). force ignores the cache and draws
    // the placeholder again, also while a fetch for the address runs (whose failure then keeps the new
    // one), and fetches again: the identity previews pass it after the user edits the name or address,
    // since the cache is keyed by the address alone. Null only when no placeholder can be made.
    QImage avatar(const UserIdentity& identity, bool force = false);
    // Draws the picture scaled into rect, sharp on the painter's device; the scaled copy is kept with the
    // cached picture, so scrolling a list costs one scaling per person and size.
    void paintAvatar(QPainter& painter, const QRect& rect, const UserIdentity& identity);

    // The placeholder: initials on the address's gradient, avatarSide square with rounded corners.
    static QImage makePlaceholderAvatar(const UserIdentity& identity);
    // One or two capital letters for a name, or "?".
    static QString avatarInitials(const QString& name);
    // The index into Consts::Design::avatarColorPairs() of an address: the same for the same text in every
    // run.
    static int gradientIndex(const QString& email);
    // The address that the hosting service sends its own mails from (a setting); its placeholder is the
    // service's icon.
    static QString gitHubNoReplySender();

    size_t cachedCount() const { return cache_.size(); }

    // Posted on the default notification center when a fetch ends; userInfo "email" is the address.
    static QString avatarLoadedNotification();
    // Repaints view whenever an avatar arrives, for as long as view lives: the lists whose delegates paint
    // their rows' avatars with paintAvatar, which show the placeholder until then.
    static void repaintWhenAvatarsArrive(QWidget& view);
    // The two addresses of a person's fetch; nothing when either is not a valid URL.
    struct RemoteAddresses {
        QUrl gitHub;
        QUrl gravatar;
    };
    std::optional<RemoteAddresses> remoteAddresses(const QString& email) const;
    // Whether data is the GitHub avatar server's picture for an unknown person.
    static bool isDefaultGitHubAvatar(const QByteArray& data);

private:
    struct Entry {
        QImage image;
        // The last scaled copy that paintAvatar drew, for its pixel size.
        mutable QPixmap scaled;
    };

    // Starts the fetch of an address unless one runs.
    void loadRemoteAvatar(const UserIdentity& identity, const QImage& placeholder);
    // One request; done gets the rounded picture, or a null image on any failure.
    void download(const QUrl& url, std::function<void(const QImage&)> done);
    void finishRemote(const UserIdentity& identity, const QImage& image);
    bool externalServiceDisabled() const;
    // The cache, under the address as stored; a blank address finds and stores nothing.
    const Entry* cachedEntry(const UserIdentity& identity);
    void store(const UserIdentity& identity, const QImage& image);
    // Draws the placeholder and, the external services being off, caches it as final; else starts the
    // remote chain. While a chain runs, its placeholder is given, or with force drawn anew and kept for it.
    QImage drawPlaceholder(const UserIdentity& identity, bool force);

    UserDefaults* defaults_;
    LRUCache<QString, Entry> cache_{cacheCapacity};
    // The addresses being fetched, with the placeholder that their views show meanwhile.
    QHash<QString, QImage> activeRequests_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
