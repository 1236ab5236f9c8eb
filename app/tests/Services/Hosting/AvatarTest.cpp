// Author avatars: the placeholder's initials and colours for an identity, the cache by e-mail address, and
// the avatar view that loads only when the person changes.

#include <optional>

#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AvatarPixels.h"
#include "Controls/GitAvatarImageView.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Hosting/AvatarManager.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Theme.h"

namespace {

using tarn::test::showsPlaceholderAvatar;

int whitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    return count;
}

TEST(AvatarPlaceholder, InitialsAndColourPairFollowTheIdentity) {
    const struct {
        const char* name;
        const char* email;
        const char* initials;
        int pair;
    } cases[] = {
        {"Ada Author", "ada@example.com", "AA", 2},
        {"Build Bot", "bot@example.com", "BB", 4},
        // No part begins with a capital: the first and the last part are paired.
        {"build the bot", "bot@example.com", "BB", 4},
        {"Mary ann Smith", "root@localhost", "MS", 3},
        // The second part needs three characters.
        {"Jo Li", "jo@example.com", "?", 2},
        {"admin", "root@localhost", "A", 3},
        {"", "", "?", 1},
        {"   ", "", "?", 1},
        {"\xC3\xA9mile zola", "ada@example.com", "\xC3\x89Z", 2},
        // The address picks the colours as written, case and all.
        {"Ada Author", "Ada@Example.com", "AA", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UserIdentity identity(QString::fromUtf8(c.name), QString::fromUtf8(c.email));
        EXPECT_EQ(AvatarManager::avatarInitials(identity.name()), QString::fromUtf8(c.initials));
        EXPECT_EQ(AvatarManager::gradientIndex(identity.email()), c.pair);

        const QImage placeholder = AvatarManager::makePlaceholderAvatar(identity);
        ASSERT_EQ(placeholder.size(), QSize(94, 94));
        EXPECT_TRUE(showsPlaceholderAvatar(placeholder, placeholder.rect(), identity));
        // Rounded corners, and the initials in white.
        EXPECT_EQ(placeholder.pixelColor(0, 0).alpha(), 0);
        EXPECT_GT(whitePixels(placeholder), 20);
    }
}

TEST(AvatarPlaceholder, TheServicesOwnSenderShowsTheServicesIcon) {
    const UserIdentity service("GitHub", AvatarManager::gitHubNoReplySender());
    EXPECT_EQ(service.email(), "noreply@github.com");
    QImage expected(AvatarManager::avatarSide, AvatarManager::avatarSide,
                    QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        NamedImage::image(Theme::shared().resourceGitHub).paint(&painter, expected.rect());
    }
    const QImage placeholder = AvatarManager::makePlaceholderAvatar(service);
    EXPECT_EQ(placeholder, expected);
    EXPECT_FALSE(showsPlaceholderAvatar(placeholder, placeholder.rect(), service));
    // Any other address of the service's domain gets initials.
    const UserIdentity person("GitHub", "someone@github.com");
    EXPECT_TRUE(
        showsPlaceholderAvatar(AvatarManager::makePlaceholderAvatar(person), placeholder.rect(), person));

    // The sender is a setting.
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    byKey(defaults).set(Settings::hostingGitHubNoReplySender.key, QStringLiteral("noreply@git.example.com"));
    EXPECT_EQ(HostingEndpoints::gitHubNoReplySender(&defaults), "noreply@git.example.com");
}

TEST(AvatarManager, CachesByAddressButNeverABlankOne) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool externalServiceOff : {false, true}) {
        UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
        byKey(defaults).set(QStringLiteral("disableExternalAvatarService"), externalServiceOff);
        AvatarManager manager(&defaults);
        const UserIdentity ada(QStringLiteral("Ada"), QStringLiteral("ada@example.com"));
        EXPECT_FALSE(manager.avatar(ada).isNull());
        // With the outside services on, the placeholder is cached once their fetch has failed.
        tarn::test::waitUntil([&] { return manager.cachedCount() == 1u; });
        EXPECT_EQ(manager.cachedCount(), 1u);
        // Another name under the same address gets the cached picture.
        const QImage cached = manager.avatar(UserIdentity(QStringLiteral("Someone Else"), ada.email()));
        EXPECT_EQ(cached, AvatarManager::makePlaceholderAvatar(ada));
        EXPECT_EQ(manager.cachedCount(), 1u);

        for (const QString& blank : {QString(), QStringLiteral(" \n\t")})
            EXPECT_FALSE(manager.avatar(UserIdentity(QStringLiteral("Nobody"), blank)).isNull());
        EXPECT_EQ(manager.cachedCount(), 1u);

        for (int person = 0; person < 200; ++person)
            manager.avatar(UserIdentity(QStringLiteral("P"), QStringLiteral("p%1@example.com").arg(person)));
        tarn::test::waitUntil([&] { return manager.cachedCount() == AvatarManager::cacheCapacity; });
        EXPECT_EQ(manager.cachedCount(), AvatarManager::cacheCapacity);
    }
}

QImage shown(const GitAvatarImageView& view) {
    return view.image().pixmap(AvatarManager::avatarSide).toImage();
}

// An identity without an address is drawn anew each time it is set: whether the view asked again shows.
TEST(GitAvatarImageView, LoadsOnlyForAnotherPersonAndNoneClears) {
    GitAvatarImageView view;
    const UserIdentity ada(QStringLiteral("Ada Author"), QString());
    view.setUser(ada);
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(view.user(), ada);
    EXPECT_EQ(shown(view), AvatarManager::makePlaceholderAvatar(ada));

    view.setImage(QIcon());
    view.setUser(UserIdentity(QStringLiteral("Ada Author"), QString()));
    EXPECT_TRUE(view.image().isNull());

    // Same address, another name: another person.
    const UserIdentity bob(QStringLiteral("Bob Builder"), QString());
    view.setUser(bob);
    EXPECT_EQ(shown(view), AvatarManager::makePlaceholderAvatar(bob));

    view.setUser(std::nullopt);
    EXPECT_TRUE(view.image().isNull());
    EXPECT_FALSE(view.user().has_value());
    view.setImage(QIcon(QPixmap::fromImage(AvatarManager::makePlaceholderAvatar(bob))));
    view.setUser(std::nullopt);
    EXPECT_FALSE(view.image().isNull());
}

} // namespace
