#pragma once

// The small pictures of the people who wrote commits. Each person is known by the e-mail address git
// records; without a picture of their own they get a placeholder: their initials in white on a gradient
// that is chosen by the address, so one person keeps one colour everywhere and from run to run.
//
// Pictures are kept in a least-recently-used cache of 128 addresses (an empty or blank address is never
// cached). Views that hold a widget per person show one through GitAvatarImageView; views that paint rows
// ask for the picture at a size (paintAvatar). Main thread only.

#include <utility>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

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

    // The best picture there is now, for a person's widget and for views that paint rows alike: the cached
    // one, else the placeholder, drawn at once (and cached when final). force ignores the cache and draws
    // the placeholder again (the identity previews pass it after an edit). Null only when no placeholder
    // can be made.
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
    // The address that the hosting service sends its own mails from; its placeholder is the service's
    // icon.
    static const QString& gitHubNoReplySender();

    size_t cachedCount() const { return cache_.size(); }

private:
    struct Entry {
        QImage image;
        // The last scaled copy that paintAvatar drew, for its pixel size.
        mutable QPixmap scaled;
    };

    // The remote picture of an address. No remote avatar service is built in: the chain ends at once as
    // if every service had failed, so the placeholder is final and is cached like a failed fetch leaves it.
    void loadRemoteAvatar(const UserIdentity& identity, const QImage& placeholder);
    bool externalServiceDisabled() const;
    // The cache, under the address as stored; a blank address finds and stores nothing.
    const Entry* cachedEntry(const UserIdentity& identity);
    void store(const UserIdentity& identity, const QImage& image);
    // Draws the placeholder and, the external services being off, caches it as final; else starts the
    // remote chain.
    QImage drawPlaceholder(const UserIdentity& identity);

    UserDefaults* defaults_;
    LRUCache<QString, Entry> cache_{cacheCapacity};
};
