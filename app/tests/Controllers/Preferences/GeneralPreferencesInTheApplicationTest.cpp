// The General pane of the running application's preferences window, opened from the File menu: its edits
// of the source folders change only the folder edited, so that folders set meanwhile elsewhere (the
// welcome window, a reload of the repository list) stay.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "ComposedApplication.h"
#include "Controllers/Preferences/GeneralPreferencesController.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

using tarn::test::waitUntil;

class GeneralPreferencesInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Opens the preferences window from the File menu and gives its General pane.
    GeneralPreferencesController* openPreferences(Window& tab) {
        QMenu* file = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&File"));
        EXPECT_TRUE(file);
        if (!file || !tarn::test::triggerItem(*file, QStringLiteral("Preferences\u2026")))
            return nullptr;
        // The pane has no meta-object of its own: it is found by its C++ type.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (QWidget* child : window->findChildren<QWidget*>())
                if (auto* pane = dynamic_cast<GeneralPreferencesController*>(child))
                    return pane;
        }
        return nullptr;
    }
    QString folder(const char* name) { return qpath(name) + QStringLiteral("/"); }
};

TEST_F(GeneralPreferencesInTheApplicationTest, EditsChangeOnlyTheirOwnFolder) {
    init_repository("repo");
    commit_file("repo", "README.md", "hello\n", "first");
    init_repository("code/tool");
    Window& tab = open("repo");
    mainWindow(tab).show();
    GeneralPreferencesController* pane = openPreferences(tab);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->sourceDirs(), QStringList{QString::fromStdString(root()) + QStringLiteral("/")});

    // The welcome window sets another folder while the preferences stay open.
    delegate_->services().showWelcomeWindow();
    WelcomeWindowController* welcome = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (welcome = tarn::test::shownWindow<WelcomeWindowController>()) != nullptr; }));
    welcome->userNameTextField->setText(QStringLiteral("Jo Sample"));
    welcome->emailTextField->setText(QStringLiteral("jo@example.com"));
    welcome->setSourceDirectory(qpath("code"));
    welcome->finishButton->click();
    ASSERT_TRUE(waitUntil([&] { return RepositoryManager::shared().sourceDirs == QStringList{folder("code")}; }));

    QStringList chosen;
    pane->chooseDirectory = [&chosen](const QString&) -> std::optional<QString> { return chosen.takeFirst(); };
    pane->confirmDelete = [](const QString&) { return true; };
    chosen = {qpath("more")};
    pane->addSourceDir();
    EXPECT_EQ(RepositoryManager::shared().sourceDirs, QStringList({folder("code"), folder("more")}));
    EXPECT_EQ(pane->sourceDirs(), RepositoryManager::shared().sourceDirs);

    // A reload of the list brings a folder in; changing one row and deleting another keep it.
    RepositoryManager::shared().sourceDirs = {folder("code"), folder("more"), folder("other")};
    chosen = {qpath("changed")};
    pane->editSourceDir(static_cast<int>(pane->sourceDirs().indexOf(folder("more"))));
    EXPECT_EQ(RepositoryManager::shared().sourceDirs,
              QStringList({folder("changed"), folder("code"), folder("other")}));
    pane->deleteSourceDir(static_cast<int>(pane->sourceDirs().indexOf(folder("code"))));
    EXPECT_EQ(RepositoryManager::shared().sourceDirs, QStringList({folder("changed"), folder("other")}));
    EXPECT_EQ(pane->sourceDirs(), RepositoryManager::shared().sourceDirs);

    // Opened again, the pane shows the list as it is then.
    RepositoryManager::shared().sourceDirs = {folder("code")};
    pane->window()->close();
    ASSERT_EQ(openPreferences(tab), pane);
    EXPECT_EQ(pane->sourceDirs(), QStringList{folder("code")});
}

} // namespace
