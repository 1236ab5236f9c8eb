// A sheet whose git run is refused, in the composed application: "Add Remote…" of the Repository menu while
// another git holds the repository's configuration stays up with what was typed and git's error on top;
// once the other git has let go, the same sheet's Submit adds the remote. A refusal that comes after an
// earlier step of the sheet's operation changed the repository (a tag made, then its push refused by the
// remote's hook; a branch renamed, then its remote rename refused) ends the sheet: the error window says
// why and the sidebar shows what was done.

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "SidebarMenuChoice.h"
#include "UI/Sidebar/SidebarController.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RefusedSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // "local", a clone of "served/remote.git" with the branch feature tracking origin/feature; the remote's
    // pre-receive hook refuses every push from now on.
    void cloneOfARefusingRemote() {
        init_repository("work");
        commit_file("work", "a.txt", "a\n", "First");
        git(path("work"), {"branch", "feature"});
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
        git(path("local"), {"config", "user.name", "Tarn Test"});
        git(path("local"), {"config", "user.email", "test@example.com"});
        git(path("local"), {"branch", "--quiet", "--track", "feature", "origin/feature"});
        write_file("served/remote.git/hooks/pre-receive",
                   "#!/bin/sh\necho 'The remote takes no pushes today.' >&2\nexit 1\n");
        ASSERT_EQ(::chmod(path("served/remote.git/hooks/pre-receive").c_str(), 0755), 0);
    }

    std::string references(const std::string& folder, const std::string& pattern) {
        return git(path(folder), {"for-each-ref", "--format=%(refname)", pattern});
    }

    // Clicks the sheet's Submit and waits for what follows its job: the sheet ended and the error window
    // shown, with what the remote's hook said in git's report.
    static void submitIntoARefusal(Window& tab, TarnSheetController* shown) {
        const QPointer<TarnSheetController> sheet = shown;
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
        ErrorWindowController* error = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet());
                return error && loaded(tab);
            },
            std::chrono::seconds(60)));
        EXPECT_TRUE(!sheet || sheet->presentation() == TarnSheetController::Presentation::ended);
        EXPECT_EQ(tab.sheetPresenter().shownSheets().size(), 1u);
        const QString report = error->errorTextView->toPlainText();
        EXPECT_TRUE(report.contains(QStringLiteral("The remote takes no pushes today.")))
            << report.toStdString();
        error->cancelAction();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));
    }

    // Whether the sidebar's group shows a row titled title.
    static bool sidebarShows(Window& tab, SidebarGroup group, const QString& title) {
        SidebarController& sidebar = *controller(tab).sidebarController();
        SidebarRows rows(sidebar);
        return tarn::test::sidebarRowTitled(rows, *sidebar.groupItem(group), title).has_value();
    }
};

TEST_F(RefusedSheetInTheApplicationTest, ARefusedAddRemoteSheetSubmitsAgain) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "First");
    git(root(), {"init", "--bare", "-q", "other.git"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Add Remote…"));
    ASSERT_TRUE(item);
    emit tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"))->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EditRemoteController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<EditRemoteController*>(tab.visibleSheetController());
        return sheet && sheet->window()->isVisible();
    }));
    sheet->remoteNameTextField->setFocus();
    sheet->remoteNameTextField->selectAll();
    QTest::keyClicks(sheet->remoteNameTextField, QStringLiteral("other"));
    sheet->remoteUrlTextField->setFocus();
    sheet->remoteUrlTextField->selectAll();
    QTest::keyClicks(sheet->remoteUrlTextField, QString::fromStdString(path("other.git")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet->submitButton().isEnabled());

    // Another git holds the configuration: git refuses to write the remote.
    write_file("repo/.git/config.lock", "");
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())); },
        std::chrono::seconds(60)));
    EXPECT_EQ(git(path("repo"), {"remote"}), "");
    std::filesystem::remove(path("repo/.git/config.lock"));
    error->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return tab.sheetPresenter().currentSheet() == sheet; }));
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    EXPECT_EQ(sheet->remoteNameTextField->text(), "other");
    EXPECT_TRUE(sheet->remoteNameTextField->isEnabled());

    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }, std::chrono::seconds(60)));
    EXPECT_EQ(git(path("repo"), {"remote"}), "other\n");
    EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
}

// "New Tag…" of the Repository menu with "Push to all remotes": the tag is made, the remote's hook refuses
// it. The sheet ends, so that the tab shows the new tag at once, and the error window says why the push
// failed; the tag is left as made, and the remote has none.
TEST_F(RefusedSheetInTheApplicationTest, ATagMadeAndThenRefusedByTheRemoteEndsItsSheet) {
    ASSERT_NO_FATAL_FAILURE(cloneOfARefusingRemote());
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    QMenu* repository = tarn::test::topMenu(*mainWindow(tab).menuBar(), QStringLiteral("&Repository"));
    ASSERT_TRUE(repository);
    ASSERT_TRUE(tarn::test::triggerItem(*repository, QStringLiteral("New Tag\u2026")));
    auto* sheet = dynamic_cast<CreateTagController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->tagNameTextField.data(), QStringLiteral("v1"));
    if (!sheet->pushCheckbox->isChecked())
        sheet->pushCheckbox->click();
    ASSERT_TRUE(sheet->pushCheckbox->isChecked());

    ASSERT_NO_FATAL_FAILURE(submitIntoARefusal(tab, sheet));
    EXPECT_EQ(references("local", "refs/tags"), "refs/tags/v1\n");
    EXPECT_EQ(references("served/remote.git", "refs/tags"), "");
    EXPECT_TRUE(sidebarShows(tab, SidebarGroup::tags, QStringLiteral("v1")));
}

// The sidebar's "Rename…" of a branch with "Also rename 'origin/feature'": the branch is renamed, the
// remote's hook refuses the remote rename. The sheet ends and the sidebar shows the new name; the remote
// keeps its branch.
TEST_F(RefusedSheetInTheApplicationTest, ABranchRenamedAndThenRefusedByTheRemoteEndsItsSheet) {
    ASSERT_NO_FATAL_FAILURE(cloneOfARefusingRemote());
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*controller(tab).sidebarController(),
                                                  SidebarGroup::branches, QStringLiteral("feature"),
                                                  QStringLiteral("Rename\u2026")));
    auto* sheet = dynamic_cast<RenameLocalBranchWindowController*>(tab.sheetPresenter().currentSheet());
    ASSERT_TRUE(sheet);
    sheet->newBranchNameTextField->selectAll();
    QTest::keyClicks(sheet->newBranchNameTextField.data(), QStringLiteral("topic"));
    ASSERT_TRUE(sheet->renameRemoteBranchCheckbox->isVisibleTo(sheet->window()));
    if (!sheet->renameRemoteBranchCheckbox->isChecked())
        sheet->renameRemoteBranchCheckbox->click();
    ASSERT_TRUE(sheet->renameRemoteBranchCheckbox->isChecked());

    ASSERT_NO_FATAL_FAILURE(submitIntoARefusal(tab, sheet));
    EXPECT_EQ(references("local", "refs/heads"), "refs/heads/main\nrefs/heads/topic\n");
    EXPECT_EQ(references("served/remote.git", "refs/heads"), "refs/heads/feature\nrefs/heads/main\n");
    EXPECT_TRUE(sidebarShows(tab, SidebarGroup::branches, QStringLiteral("topic")));
    EXPECT_FALSE(sidebarShows(tab, SidebarGroup::branches, QStringLiteral("feature")));
}

} // namespace
