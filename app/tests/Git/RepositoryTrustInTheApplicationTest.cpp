// The trust question of a repository in the composed application, answered with the notification bar's
// buttons, over repositories made with git and the toolbar's Stash: a configuration that gives git another
// working tree ("core.worktree", relative to the git directory as git reads it) is named, and until the
// repository is trusted git works on the opened folder only; the hooks of a tracked hooks folder are
// trusted as they stand, so that a pull that changes one asks again before it runs.

#include <filesystem>
#include <set>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/Sheets/Framework/SheetPresenter.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controls/DropdownButton.h"
#include "Models/RepositoryStatus.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class RepositoryTrustInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    static std::set<QString> localChanges(Window& tab) {
        std::set<QString> paths;
        const auto& status = controller(tab).repositoryStatus();
        for (const auto& file : status->unstaged())
            paths.insert(file->path());
        for (const auto& file : status->staged())
            paths.insert(file->path());
        return paths;
    }
    static NotificationBarController& bar(Window& tab) {
        return *controller(tab).notificationBarController();
    }

    // The toolbar's Stash, with new files taken too, saved as the user saves it.
    void stashFromTheToolbar(Window& tab) {
        mainWindow(tab).toolbarManager()->stashDropdownButton()->click();
        CreateStashController* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (sheet = dynamic_cast<CreateStashController*>(tab.sheetPresenter().currentSheet()));
        }));
        sheet->stageNewFilesCheckbox->setChecked(true);
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        sheet->submitButton().click();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));
    }
    // Refresh of the main menu, as the user reads the repository again.
    void refresh(Window& tab) {
        for (QAction* top : mainWindow(tab).menuBar()->actions())
            if (top->menu())
                emit top->menu()->aboutToShow();
        QAction* item = tarn::test::findItem(*mainWindow(tab).menuBar(), QStringLiteral("Refresh"));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    }
};

} // namespace

// "repo" with a.txt and b.txt, whose configuration sends git to the folder "home", which holds other
// contents of both and a file of its own; the opened folder has one change of its own. Until the user
// trusts it, the toolbar's Stash saves the opened folder's change and leaves "home" as it was.
TEST_F(RepositoryTrustInTheApplicationTest, AnotherWorkingTreeIsNamedAndUntouchedUntilTrusted) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    commit_file("repo", "b.txt", "b\n", "second");
    fs::create_directories(path("home"));
    write_file("home/a.txt", "home's a\n");
    write_file("home/b.txt", "home's b\n");
    write_file("home/notes.txt", "home's notes\n");
    git(path("repo"), {"config", "core.worktree", "../../home"});
    write_file("repo/a.txt", "opened a\n");
    // git itself follows the setting.
    ASSERT_EQ(git(path("repo"), {"status", "--porcelain"}), " M a.txt\n M b.txt\n?? notes.txt\n");

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(bar(tab).isShown());
    EXPECT_TRUE(bar(tab).showingTrustQuestion());
    EXPECT_EQ(bar(tab).notificationLabel->text(),
              NotificationBarController::trustQuestion(
                  {}, {}, {QString::fromStdString("core.worktree = " + path("home"))}));
    EXPECT_EQ(localChanges(tab), std::set<QString>{"a.txt"});

    stashFromTheToolbar(tab);
    EXPECT_EQ(read_file("home/a.txt"), "home's a\n");
    EXPECT_EQ(read_file("home/b.txt"), "home's b\n");
    EXPECT_EQ(read_file("home/notes.txt"), "home's notes\n");
    EXPECT_EQ(read_file("repo/a.txt"), "a\n");
    EXPECT_EQ(git(path("repo"), {"show", "stash@{0}:a.txt"}), "opened a\n");
    EXPECT_EQ(git(path("repo"), {"show", "stash@{0}:b.txt"}), "b\n");
    for (const char* kept : {"stash@{0}:notes.txt", "stash@{0}^3:notes.txt"})
        EXPECT_NE(git_result(path("repo"), {"rev-parse", "-q", "--verify", kept}).exit_code, 0)
            << "no file of the other folder is in the stash: " << kept;
    EXPECT_TRUE(localChanges(tab).empty());
}

// A clone whose settings take its hooks from the tracked folder "myhooks": trusted with the hook as it
// stands, the hook runs; pulled in a changed form, the bar asks again and the changed hook runs only
// once the user trusts the repository again.
TEST_F(RepositoryTrustInTheApplicationTest, AHookOfTheWorkingTreeChangedByAPullIsAskedAboutAgain) {
    const std::string marker = path("ran");
    const auto writeHook = [&](const std::string& file, const std::string& version) {
        write_file(file, "#!/bin/sh\necho " + version + " >> '" + marker + "'\n");
        fs::permissions(path(file), fs::perms::owner_all);
    };
    init_repository("upstream");
    commit_file("upstream", "a.txt", "a\n", "first");
    writeHook("upstream/myhooks/reference-transaction", "first-hook");
    git(path("upstream"), {"add", "myhooks"});
    git(path("upstream"), {"commit", "-q", "-m", "hooks"});
    git(root(), {"clone", "-q", path("upstream"), path("repo")});
    git(path("repo"), {"config", "core.hooksPath", "myhooks"});
    const auto ran = [&] { return fs::exists(marker) ? read_file("ran") : std::string(); };

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(bar(tab).showingTrustQuestion());
    bar(tab).button1->click();
    EXPECT_FALSE(bar(tab).showingTrustQuestion());
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    write_file("repo/a.txt", "one\n");
    stashFromTheToolbar(tab);
    EXPECT_NE(ran().find("first-hook"), std::string::npos) << "the trusted hook runs";

    writeHook("upstream/myhooks/reference-transaction", "changed-hook");
    git(path("upstream"), {"commit", "-q", "-am", "changed hook"});
    // The command line's own pull runs no hook here.
    git(path("repo"), {"-c", "core.hooksPath=/dev/null", "pull", "-q", "--ff-only"});
    fs::remove(marker);
    refresh(tab);
    ASSERT_TRUE(bar(tab).showingTrustQuestion()) << "the changed hook is asked about";
    write_file("repo/a.txt", "two\n");
    stashFromTheToolbar(tab);
    EXPECT_EQ(ran(), "") << "no hook runs until the user answers again";

    bar(tab).button1->click();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_FALSE(bar(tab).showingTrustQuestion());
    write_file("repo/a.txt", "three\n");
    stashFromTheToolbar(tab);
    EXPECT_NE(ran().find("changed-hook"), std::string::npos) << "trusted again, the hook runs";
}
