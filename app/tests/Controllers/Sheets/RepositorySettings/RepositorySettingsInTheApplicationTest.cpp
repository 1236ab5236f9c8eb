// The repository settings sheet of the running application, opened from the Repository menu: the
// identity's avatar follows the name as the user edits it, although the picture cached for the e-mail
// shows the initials of the name it had before.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>

#include "ComposedApplication.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Controllers/Sheets/SheetPresenter.h"
#include "Services/Hosting/AvatarManager.h"

namespace {

using tarn::test::waitUntil;

class RepositorySettingsInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

QImage shown(const GitAvatarImageView& view) {
    return view.image().pixmap(AvatarManager::avatarSide).toImage();
}

TEST_F(RepositorySettingsInTheApplicationTest, TheAvatarShowsTheEditedNamesInitials) {
    // An address no other test shows. The test program keeps the outside services off, so the placeholder
    // of the first name is cached for the address at once.
    const QString email = QStringLiteral("identity-preview@example.com");
    init_repository("repo");
    git("repo", {"config", "user.name", "Ada Lovelace"});
    git("repo", {"config", "user.email", email.toStdString()});
    commit_file("repo", "README.md", "hello\n", "first");
    Window& tab = open("repo");
    mainWindow(tab).show();
    QMenu* repositoryMenu = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"));
    ASSERT_TRUE(repositoryMenu);
    ASSERT_TRUE(tarn::test::triggerItem(*repositoryMenu, QStringLiteral("Repository Settings\u2026")));
    RepositorySettingsController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<RepositorySettingsController*>(tab.sheetPresenter().currentSheet());
        return sheet != nullptr;
    }));
    GitAvatarImageView& avatar = *sheet->userAvatarImageView;
    ASSERT_TRUE(waitUntil([&] { return avatar.user().has_value(); }));
    EXPECT_EQ(shown(avatar), AvatarManager::makePlaceholderAvatar(UserIdentity("Ada Lovelace", email)));

    ASSERT_TRUE(sheet->usernameTextField->isEnabled());
    sheet->usernameTextField->setText(QStringLiteral("Grace Hopper"));
    emit sheet->usernameTextField->textEdited(sheet->usernameTextField->text());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isAvatarUpdatePending(); }));
    const QImage edited = AvatarManager::makePlaceholderAvatar(UserIdentity("Grace Hopper", email));
    ASSERT_NE(edited, AvatarManager::makePlaceholderAvatar(UserIdentity("Ada Lovelace", email)));
    EXPECT_EQ(shown(avatar), edited);
    // The new placeholder replaced the old one for the address.
    EXPECT_EQ(AvatarManager::shared().avatar(UserIdentity("Someone", email)), edited);
    sheet->cancelAction();
    EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
}

} // namespace
