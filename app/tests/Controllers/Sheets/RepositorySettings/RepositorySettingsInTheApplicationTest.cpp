// The repository settings sheet of the running application, opened from the Repository menu: the
// identity's avatar follows the name as the user edits it, although the picture cached for the e-mail
// shows the initials of the name it had before; the repository's custom commands edited in the sheet are
// written when the application ends with the sheet up.

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "ComposedApplication.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Controllers/Sheets/Framework/SheetPresenter.h"
#include "Services/Hosting/AvatarManager.h"

namespace {

using tarn::test::waitUntil;

class RepositorySettingsInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // The sheet, opened with the Repository menu's item.
    RepositorySettingsController* openSheet(Window& tab) {
        mainWindow(tab).show();
        QMenu* repositoryMenu =
            tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"));
        EXPECT_TRUE(repositoryMenu);
        if (!repositoryMenu ||
            !tarn::test::triggerItem(*repositoryMenu, QStringLiteral("Repository Settings\u2026")))
            return nullptr;
        RepositorySettingsController* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            sheet = dynamic_cast<RepositorySettingsController*>(tab.sheetPresenter().currentSheet());
            return sheet != nullptr;
        }));
        return sheet;
    }
};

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
    RepositorySettingsController* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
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

// Quitting ends the event loop with the windows up and then takes them down (main does both): the sheet
// goes with its tab without ending, and the commands added in it are written all the same.
TEST_F(RepositorySettingsInTheApplicationTest, CommandsEditedInTheOpenSheetAreWrittenWhenTheApplicationEnds) {
    init_repository("repo");
    commit_file("repo", "README.md", "hello\n", "first");
    Window& tab = open("repo");
    RepositorySettingsController* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
    for (int index = 0; index < sheet->tabView->count(); ++index)
        if (sheet->tabView->tabText(index) == QStringLiteral("Custom Commands"))
            sheet->tabView->setCurrentIndex(index);
    CustomCommandsPreferencesController& pane = *sheet->customCommandsController;
    ASSERT_TRUE(pane.isVisible());
    ASSERT_TRUE(
        tarn::test::triggerItem(*pane.addButton->menu(), QStringLiteral("Repository Custom Command")));

    const QString file = qpath("repo/.git/tarn/custom-commands.json");
    EXPECT_FALSE(QFile::exists(file));
    delegate_->applicationWillTerminate();
    host_->closeAllWindows();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Repository Custom Command"));
}

} // namespace
