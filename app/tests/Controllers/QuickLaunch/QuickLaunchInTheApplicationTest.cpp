// The command palette of the running application, opened from the File menu: the settings command is
// typed at the user's pace, so the list has emptied (the query matches no row) when Return comes; "Delete
// Branch…" chosen with the keys for the checked-out branch opens the delete sheet, whose Delete git refuses
// in the error window.

#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/Wiring/QuickLaunchCommands.h"
#include "ComposedApplication.h"
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "WidgetTestSupport.h"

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

    // The title of the palette's selected row; empty without one.
    static QString selectedTitle(QuickLaunchWindowController& palette) {
        const QList<CommandProviderItem>& items = palette.commandProvider().items();
        const int row = palette.selectedRow();
        return row >= 0 && row < items.size() ? items[row].title : QString();
    }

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

// The checked-out branch named to "Delete Branch…": its sheet opens (offering no worktree to delete with it),
// and git's refusal to delete a checked-out branch is said in the error window; the branch stays.
TEST_F(QuickLaunchInTheApplicationTest, DeletingTheCheckedOutBranchOpensItsSheetAndSaysWhyNot) {
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "first");
    git(path("repo"), {"branch", "other"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Command Palette…"));
    ASSERT_TRUE(item);
    item->trigger();
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette);
    QLineEdit* query = palette->commandTextField()->queryTextField();
    QTest::keyClicks(query, QStringLiteral("Delete Branch"));
    ASSERT_TRUE(waitUntil([&] { return selectedTitle(*palette) == QStringLiteral("Delete Branch\u2026"); }));
    QTest::keyClick(query, Qt::Key_Return);
    QTest::keyClicks(query, QStringLiteral("main"));
    ASSERT_TRUE(waitUntil([&] { return selectedTitle(*palette) == QStringLiteral("main"); }));
    QTest::keyClick(query, Qt::Key_Return);

    RemoveLocalBranchController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (sheet = dynamic_cast<RemoveLocalBranchController*>(tab.sheetPresenter().currentSheet()));
    }));
    EXPECT_FALSE(sheet->deleteWorktreeContainer->isVisibleTo(sheet->window()));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())); },
        std::chrono::seconds(60)));
    EXPECT_TRUE(error->error().description().contains(QStringLiteral("main")))
        << error->error().description().toStdString();
    error->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_EQ(git(path("repo"), {"branch", "--format=%(refname:short)"}), "main\nother\n");
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

// Another application taking the focus closes the palette, its query with it; opening it again starts
// from an empty query and the default list.
TEST_F(QuickLaunchInTheApplicationTest, TarnLosingTheFocusToAnotherApplicationClosesThePalette) {
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "first");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Command Palette…"));
    ASSERT_TRUE(item);
    item->trigger();
    QPointer<QuickLaunchWindowController> palette = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(palette && palette->isVisible());
    QTest::keyClicks(palette->commandTextField()->queryTextField(), QStringLiteral("Delete"));

    // The offscreen platform has no other application to switch to; the state change is what the window
    // system reports when one takes the focus.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return !palette || !palette->isVisible(); }));
    EXPECT_FALSE(QuickLaunchCommands::currentQuickLaunch());

    item->trigger();
    QPointer<QuickLaunchWindowController> fresh = QuickLaunchCommands::currentQuickLaunch();
    ASSERT_TRUE(fresh && fresh->isVisible());
    EXPECT_TRUE(fresh->commandTextField()->queryTextField()->text().isEmpty());
    EXPECT_FALSE(fresh->commandProvider().items().isEmpty());
    QTest::keyClick(fresh->commandTextField()->queryTextField(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !fresh || !fresh->isVisible(); }));
}

} // namespace
