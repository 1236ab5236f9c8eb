#pragma once

// The picture of one person (an author, committer or tagger), for views that hold a widget per person.
// Setting a different person shows their avatar at once (AvatarManager); setting the same name and
// e-mail again does nothing; setting none clears the picture. A picture fetched later replaces the
// placeholder while the view still shows that person.

#include <optional>

#include "Controls/ImageView.h"
#include "Models/UserIdentity.h"
#include "Platform/NotificationCenter.h"

class GitAvatarImageView : public ImageView {
public:
    using ImageView::ImageView;

    const std::optional<UserIdentity>& user() const { return user_; }
    void setUser(const std::optional<UserIdentity>& user) { setUser(user, false); }
    // force draws the person's placeholder anew and fetches again even for the same name and e-mail: a
    // preview of an identity being edited, whose cached picture (kept by e-mail) may show another name.
    void setUser(const std::optional<UserIdentity>& user, bool force);

    QSize sizeHint() const override { return {16, 16}; }

private:
    void showAvatar(bool force = false);

    std::optional<UserIdentity> user_;
    ObserverToken loadedObserver_;
};
