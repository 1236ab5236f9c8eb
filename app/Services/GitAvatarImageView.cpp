/*
 * Shows the avatar of a user, and does nothing when given the user it already holds.
 */
#include "Services/GitAvatarImageView.h"

#include "Services/AvatarManager.h"

void GitAvatarImageView::setUser(const std::optional<UserIdentity>& user) {
    if (user == user_)
        return;
    user_ = user;
    if (user)
        AvatarManager::shared().setAvatar(*user, *this, false);
    else
        setImage(QIcon());
}
