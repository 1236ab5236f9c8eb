// The command palette of the running application, opened from the File menu: the settings command is
// typed at the user's pace, so the list has emptied (the query matches no row) when Return comes.

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/Wiring/QuickLaunchCommands.h"
#include "ComposedApplication.h"
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"

namespace {

using tarn::test::waitUntil;

class QuickLaunchInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        saved_ = byKey(UserDefaults::standard()).objectForKey(key());
    }
    void TearDown() override {
        // The setting is the whole program's; later tests keep the one they had.
        if (saved_.isValid())
            byKey(UserDefaults::standard()).set(key(), saved_);
        else
            byKey(UserDefaults::standard()).removeObjectForKey(key());
        ComposedApplicationTest::TearDown();
    }
    static QString key() { return Settings::maxCommitCount.key; }

    QVariant saved_;
};

TEST_F(QuickLaunchInTheApplicationTest, TheSettingsCommandNeedsNoRowForReturn) {
    struct Case {
        const char* query;
        bool carriedOut;
    };
    const Case cases[] = {{"settings maxCommitCount 5000", true}, {"settings maxCommitCount 7x", false}};
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "first");
    Window& tab = open("repo");
    for (const Case& item : cases) {
        SCOPED_TRACE(item.query);
        byKey(UserDefaults::standard()).set(key(), qint64(100000));
        QAction* palette =
            tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Command Palette…"));
        ASSERT_TRUE(palette);
        palette->trigger();
        QPointer<QuickLaunchWindowController> shown = QuickLaunchCommands::currentQuickLaunch();
        ASSERT_TRUE(shown);
        QTest::keyClicks(shown->commandTextField()->queryTextField(), QString::fromUtf8(item.query));
        ASSERT_TRUE(waitUntil([&] { return shown->commandProvider().items().isEmpty(); }));
        ASSERT_EQ(shown->selectedRow(), -1);
        QTest::keyClick(shown->commandTextField()->queryTextField(), Qt::Key_Return);
        EXPECT_EQ(byKey(UserDefaults::standard()).integerForKey(key()), item.carriedOut ? 5000 : 100000);
        if (item.carriedOut) {
            EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
        } else {
            ASSERT_TRUE(shown && shown->isVisible());
            QTest::keyClick(shown->commandTextField()->queryTextField(), Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
        }
    }
}

} // namespace
