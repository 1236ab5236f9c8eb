#include "Controls/GitAvatarImageView.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "Services/AvatarManager.h"

void GitAvatarImageView::setUser(const std::optional<UserIdentity>& user) {
    if (user == user_)
        return;
    user_ = user;
    if (!user) {
        setImage(QIcon());
        return;
    }
    const QImage image = AvatarManager::shared().avatar(*user);
    setImage(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}
