// The rename-stash sheet the way a user reaches it in the composed application: a right click on a stash
// in the sidebar, "Rename…", a new message typed and "Rename" clicked; git's stash list and the sidebar
// after the tab's refresh show the outcome.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Stashes/RenameStashController.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/RepositoryStashes.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RenameStashControllerTest : public tarn::test::ComposedApplicationTest {
protected:
    // "repo" on main with the stashes s0 (oldest), s1 and s2 (newest, stash@{0}), each a change of a.txt.
    void SetUp() override {
        ComposedApplicationTest::SetUp();
        init_repository("repo");
        // The copy of a stash is a commit: it takes its author from the repository.
        git(path("repo"), {"config", "user.name", "Ada Author"});
        git(path("repo"), {"config", "user.email", "ada@example.com"});
        commit_file("repo", "a.txt", "a\n", "first");
        for (const char* message : {"s0", "s1", "s2"}) {
            write_file("repo/a.txt", std::string(message) + "\n");
            git(path("repo"), {"stash", "push", "--quiet", "-m", message});
        }
    }

    std::string stashMessages() { return git(path("repo"), {"stash", "list", "--format=%gs"}); }

    // The stash titles the tab's sidebar shows, newest first, each followed by "|", without the blanks at
    // their ends.
    static QString sidebarStashes(Window& tab) {
        QString titles;
        for (const SidebarItemPtr& item :
             controller(tab).sidebarController()->groupItem(SidebarGroup::stashes)->children())
            titles += item->title().trimmed() + QLatin1Char('|');
        return titles;
    }

    // Right-clicks the sidebar's stash titled title and chooses "Rename…" from the menu that opens; the
    // rename sheet the tab shows then, or null. The tab releases the sheet once it has ended.
    static QPointer<RenameStashController> chooseRename(Window& tab, const QString& title) {
        if (!tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(), SidebarGroup::stashes,
                                               title, QStringLiteral("Rename\u2026")))
            return nullptr;
        return dynamic_cast<RenameStashController*>(tab.sheetPresenter().currentSheet());
    }

    // Replaces the sheet's text as typed and clicks "Rename"; waits until the sheet has ended and the
    // jobs it started (its rename, the tab's refresh) are done.
    static void renameTo(Window& tab, const QPointer<RenameStashController>& sheet, const QString& message) {
        sheet->newStashNameTextField->selectAll();
        QTest::keyClicks(sheet->newStashNameTextField.data(), message);
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheet; }));
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    }
};

} // namespace

TEST_F(RenameStashControllerTest, TheStashMenuRenamesTheStashAndTheSidebarShowsItsNewMessage) {
    const std::string tree = git(path("repo"), {"rev-parse", "stash@{1}^{tree}"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    EXPECT_EQ(sidebarStashes(tab), "s2|s1|s0|");

    const QPointer<RenameStashController> sheet = chooseRename(tab, QStringLiteral("s1"));
    ASSERT_TRUE(sheet);
    // The message as the user wrote it, without git's "On main: ".
    EXPECT_EQ(sheet->newStashNameTextField->text(), "s1");
    EXPECT_EQ(sheet->submitButton().text(), "Rename");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    sheet->newStashNameTextField->clear();
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    QTest::keyClicks(sheet->newStashNameTextField.data(), QStringLiteral("s1"));
    EXPECT_FALSE(sheet->submitButton().isEnabled());

    renameTo(tab, sheet, QStringLiteral(" renamed "));
    // No error window took its place.
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    // The copy is the newest entry with the old tree; the others keep their order. Its commit has the
    // message as typed, blanks and all (git's stash list trims them).
    EXPECT_EQ(stashMessages(), "renamed\nOn main: s2\nOn main: s0\n");
    EXPECT_EQ(git(path("repo"), {"log", "-1", "--format=[%B]", "stash@{0}"}), "[ renamed \n]\n");
    EXPECT_EQ(git(path("repo"), {"rev-parse", "stash@{0}^{tree}"}), tree);
    EXPECT_TRUE(waitUntil([&] { return sidebarStashes(tab) == "renamed|s2|s0|"; }))
        << sidebarStashes(tab).toStdString();
}

// A stash dropped after the sheet opened is not renamed, and no other entry is renamed in its place: the
// sheet ends with an error that the tab shows, and the stash list stays as it was.
TEST_F(RenameStashControllerTest, AStashDroppedMeanwhileIsNotRenamed) {
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const QPointer<RenameStashController> sheet = chooseRename(tab, QStringLiteral("s1"));
    ASSERT_TRUE(sheet);
    git(path("repo"), {"stash", "drop", "--quiet", "stash@{1}"});

    renameTo(tab, sheet, QStringLiteral("renamed"));
    EXPECT_EQ(stashMessages(), "On main: s2\nOn main: s0\n");
    const auto* error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->error().description().contains(QStringLiteral("is no longer in the stash list")))
        << error->error().description().toStdString();
    tab.sheetPresenter().currentSheet()->cancelAction();
    EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_TRUE(waitUntil([&] { return sidebarStashes(tab) == "s2|s0|"; }))
        << sidebarStashes(tab).toStdString();
}

// The copy is stored, but the old entry cannot be dropped while another git holds the stash's log: the
// sheet ends with the error that the tab shows, and the tab is read again, so that the sidebar lists both
// entries as git's stash list has them.
TEST_F(RenameStashControllerTest, ADropThatFailsAfterTheCopyWasStoredShowsBothEntries) {
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const QPointer<RenameStashController> sheet = chooseRename(tab, QStringLiteral("s1"));
    ASSERT_TRUE(sheet);
    write_file("repo/.git/logs/refs/stash.lock", "");

    renameTo(tab, sheet, QStringLiteral("renamed"));
    EXPECT_EQ(stashMessages(), "renamed\nOn main: s2\nOn main: s1\nOn main: s0\n");
    const auto* error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->error().description().contains(QStringLiteral("stash.lock")))
        << error->error().description().toStdString();
    tab.sheetPresenter().currentSheet()->cancelAction();
    EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_TRUE(waitUntil([&] { return sidebarStashes(tab) == "renamed|s2|s1|s0|"; }))
        << sidebarStashes(tab).toStdString();
}
