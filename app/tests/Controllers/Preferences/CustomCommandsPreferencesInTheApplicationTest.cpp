// The Custom Commands pane of the running application's preferences window: a command added while the
// window stays up is written when the application ends, as it is when the window closes.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>

#include "ComposedApplication.h"
#include "Controllers/Preferences/CCNPreferencesWindowController.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Models/CustomCommandManager.h"

namespace {

using tarn::test::waitUntil;

class CustomCommandsPreferencesInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        savedCommands_ = CustomCommandManager::shared().customCommands;
    }
    void TearDown() override {
        ComposedApplicationTest::TearDown();
        // The global list is the whole program's; later tests keep the one they had.
        CustomCommandManager::shared().customCommands = savedCommands_;
    }

    CustomCommands savedCommands_;
};

TEST_F(CustomCommandsPreferencesInTheApplicationTest, ACommandAddedInTheOpenWindowIsWrittenAtTheEnd) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    CCNPreferencesWindow* window = showPreferences(tab);
    ASSERT_TRUE(window);
    QAction* paneItem = window->findChild<QAction*>(QStringLiteral("customactions"));
    ASSERT_TRUE(paneItem);
    paneItem->trigger();
    auto* pane = tarn::test::shownWindowChild<CustomCommandsPreferencesController>();
    ASSERT_TRUE(pane && pane->isVisible());
    QMenu* templates = pane->addButton->menu();
    ASSERT_TRUE(templates);
    ASSERT_TRUE(tarn::test::triggerItem(*templates, QStringLiteral("Repository Custom Command")));

    const std::optional<QString> file = CustomCommandManager::globalURL();
    ASSERT_TRUE(file);
    EXPECT_FALSE(QFile::exists(*file));
    delegate_->applicationWillTerminate();
    QFile written(*file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Repository Custom Command"));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
