// The repository settings sheet of the running application, opened from the Repository menu: the
// identity's avatar follows the name as the user edits it, although the picture cached for the e-mail
// shows the initials of the name it had before; a cleared identity field is written empty and leaves the
// identity editable; git writes the identity in a job while the window goes on; the repository's custom
// commands edited in the sheet are written when the application ends with the sheet up.

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Git/GitEnvironment.h"
#include "Git/GitInstanceType.h"
#include "HeldGit.h"
#include "Platform/UserDefaults.h"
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
        // Its controls are filled once git's configuration has been read.
        EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->isConfigJobPending(); }));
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

// A field of the repository's own identity cleared in the sheet is written as an empty value, not
// removed: the name and the address stay together in the repository's configuration, so the sheet opened
// again offers both fields for editing, whichever of the two was cleared, and closed by either button.
TEST_F(RepositorySettingsInTheApplicationTest, AClearedIdentityFieldKeepsTheIdentityEditable) {
    struct Case {
        const char* name;
        bool clearsName;
        bool submits;
    };
    git(root(), {"config", "--global", "user.name", "Global Person"});
    git(root(), {"config", "--global", "user.email", "global@example.com"});
    init_repository("repo");
    commit_file("repo", "README.md", "hello\n", "first");
    Window& tab = open("repo");
    for (const Case& test :
         {Case{"e-mail cleared, submitted", false, true}, Case{"name cleared, cancelled", true, false}}) {
        SCOPED_TRACE(test.name);
        git("repo", {"config", "--local", "user.name", "Ada Lovelace"});
        git("repo", {"config", "--local", "user.email", "ada@example.com"});
        RepositorySettingsController* sheet = openSheet(tab);
        ASSERT_TRUE(sheet);
        ASSERT_FALSE(sheet->useGlobalIdentityCheckBox->isChecked());
        QLineEdit* cleared = test.clearsName ? sheet->usernameTextField : sheet->emailTextField;
        ASSERT_TRUE(cleared->isEnabled());
        cleared->clear();
        emit cleared->textEdited(cleared->text());
        if (test.submits)
            QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
        else
            sheet->cancelAction();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));

        const tarn::test::ProcessOutput name =
            git_result("repo", {"config", "--local", "--get", "user.name"});
        const tarn::test::ProcessOutput email =
            git_result("repo", {"config", "--local", "--get", "user.email"});
        EXPECT_EQ(name.exit_code, 0);
        EXPECT_EQ(email.exit_code, 0);
        EXPECT_EQ(name.out, test.clearsName ? "\n" : "Ada Lovelace\n");
        EXPECT_EQ(email.out, test.clearsName ? "ada@example.com\n" : "\n");

        sheet = openSheet(tab);
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(sheet->useGlobalIdentityCheckBox->isChecked());
        EXPECT_TRUE(sheet->useGlobalIdentityCheckBox->isEnabled());
        EXPECT_TRUE(sheet->usernameTextField->isEnabled());
        EXPECT_TRUE(sheet->emailTextField->isEnabled());
        EXPECT_EQ(sheet->usernameTextField->text(),
                  test.clearsName ? QString() : QStringLiteral("Ada Lovelace"));
        EXPECT_EQ(sheet->emailTextField->text(),
                  test.clearsName ? QStringLiteral("ada@example.com") : QString());
        sheet->cancelAction();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    }
}

// Submit leaves git to a job of the tab: the window takes its events while git writes the identity (held
// here by a git that waits while it is given the typed name), and the sheet ends once git has written it.
TEST_F(RepositorySettingsInTheApplicationTest, TheIdentityIsWrittenInAJobWhileTheWindowGoesOn) {
    init_repository("repo");
    git("repo", {"config", "user.name", "Ada Lovelace"});
    git("repo", {"config", "user.email", "ada@example.com"});
    commit_file("repo", "README.md", "hello\n", "first");
    Window& tab = open("repo");
    RepositorySettingsController* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
    const tarn::test::HeldGitRun held("Held Name", GitInstanceType::systemGitPath().toStdString(), root());
    const GitInstanceType before = gitInstance(UserDefaults::standard());
    setGitInstance(UserDefaults::standard(),
                   GitInstanceType::custom(QString::fromStdString(held.git().string())));
    ASSERT_TRUE(sheet->usernameTextField->isEnabled());
    sheet->usernameTextField->setText(QStringLiteral("Held Name"));
    emit sheet->usernameTextField->textEdited(sheet->usernameTextField->text());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);

    ASSERT_TRUE(waitUntil([&] { return held.started(); }));
    EXPECT_FALSE(held.gaveUp());
    // The user turns to another page of the sheet while git waits.
    QTabBar& pages = *sheet->tabView->tabBar();
    QTest::mouseClick(&pages, Qt::LeftButton, {}, pages.tabRect(1).center());
    EXPECT_EQ(sheet->tabView->currentIndex(), 1);
    EXPECT_TRUE(tab.sheetPresenter().hasSheets());
    held.release();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_FALSE(held.gaveUp());
    EXPECT_EQ(git("repo", {"config", "--local", "user.name"}), "Held Name\n");
    setGitInstance(UserDefaults::standard(), before);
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
