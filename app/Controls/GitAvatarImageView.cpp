/*
 * Shows the avatar that AvatarManager returns for the current user and asks for it again when a
 * notification names that user's e-mail.
 */
#include "Controls/GitAvatarImageView.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "Services/Hosting/AvatarManager.h"

void GitAvatarImageView::setUser(const std::optional<UserIdentity>& user, bool force) {
    // force counts only when there is a user; clearing an already empty view stays a no-op.
    if (user == user_ && !(force && user))
        return;
    user_ = user;
    if (!user) {
        loadedObserver_.reset();
        setImage(QIcon());
        return;
    }
    // One registration serves later users too, as the callback reads user_ when the notification
    // arrives.
    if (!loadedObserver_.isActive())
        loadedObserver_ = NotificationCenter::defaultCenter().addObserver(
            AvatarManager::avatarLoadedNotification(), [this](const Notification& notification) {
                if (user_ &&
                    notification.userInfo.value(QStringLiteral("email")).toString() == user_->email())
                    showAvatar();
            });
    showAvatar(force);
}

void GitAvatarImageView::showAvatar(bool force) {
    const QImage image = AvatarManager::shared().avatar(*user_, force);
    setImage(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}
