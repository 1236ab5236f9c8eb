// The trust question of a repository in the composed application, answered with the notification bar's
// buttons, over repositories made with git and the toolbar's Stash: a configuration that gives git another
// working tree ("core.worktree", relative to the git directory as git reads it) is named, and until the
// repository is trusted git works on the opened folder only; once trusted, the local changes are those of
// that working tree, as git's status has them, and staging and committing one of them acts there; the
// hooks of a tracked hooks folder are trusted as they stand, so that a pull that changes one asks again
// before it runs.

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controls/CommitMessageTextViews.h"
#include "Controls/DropdownButton.h"
#include "Controls/FileListView/FileListView.h"
#include "MergeConflictFixture.h"
#include "Models/RepositoryStatus.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "UI/Merge/MergerContentController.h"
#include "UI/Merge/MergerSelectAllCheckbox.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class RepositoryTrustInTheApplicationTest
    : public tarn::test::ConflictMaking<tarn::test::ComposedApplicationTest> {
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
    // The local changes as "git status --porcelain -z" names them (every untracked file on its own): the two
    // status letters and the path, run where the user would run it, in the opened folder.
    std::set<QString> gitStatus(const std::string& folder) {
        const std::string out = git(path(folder), {"status", "--porcelain", "-z", "--untracked-files=all"});
        std::set<QString> entries;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\0', at);
            entries.insert(QString::fromStdString(out.substr(at, end - at)));
            at = end + 1;
        }
        return entries;
    }
    // The same of the tab's lists.
    static std::set<QString> shownStatus(Window& tab) {
        using Status = ChangedFile::Status;
        const std::map<Status, QChar> letters{{Status::added, 'A'},
                                              {Status::modified, 'M'},
                                              {Status::deleted, 'D'},
                                              {Status::typeChanged, 'T'},
                                              {Status::untracked, '?'}};
        const auto letter = [&](Status status) {
            const auto found = letters.find(status);
            return found == letters.end() ? QChar('x') : found->second;
        };
        const auto& status = controller(tab).repositoryStatus();
        std::map<QString, std::pair<QChar, QChar>> sides;
        for (const auto& file : status->staged())
            sides.try_emplace(file->path(), ' ', ' ').first->second.first = letter(file->indexStatus());
        for (const auto& file : status->unstaged()) {
            auto& side = sides.try_emplace(file->path(), ' ', ' ').first->second;
            side.second = letter(file->worktreeStatus());
            if (file->worktreeStatus() == Status::untracked)
                side.first = '?';
        }
        std::set<QString> entries;
        for (const auto& [path, side] : sides)
            entries.insert(QString(side.first) + side.second + QLatin1Char(' ') + path);
        return entries;
    }
    // The text that the local changes' diff shows.
    static QString diffText(const FileDiffView& view) {
        const TextDiffView* host = view.textDiffView();
        const TextDiffViewSubview* child = host ? host->child() : nullptr;
        QString text;
        if (child)
            for (const DiffTextView* textView : child->textViews())
                text += textView->codeText();
        return text;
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

// Such a repository, trusted with the bar's Trust: its local changes are then those of the folder
// "elsewhere" that its settings name, as git status has them in the opened folder; the diff of a new file
// there shows its content; a file written there later shows without a refresh (the watcher follows); and
// the Stage and Commit buttons stage and commit that folder's file, leaving the opened folder's as it was.
TEST_F(RepositoryTrustInTheApplicationTest, OnceTrustedTheLocalChangesAreThoseOfTheWorkingTreeGitUses) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    commit_file("repo", "b.txt", "b\n", "second");
    fs::create_directories(path("elsewhere"));
    write_file("elsewhere/a.txt", "a\n");
    write_file("elsewhere/b.txt", "elsewhere's b\n");
    write_file("elsewhere/notes.txt", "elsewhere's notes\n");
    git(path("repo"), {"config", "core.worktree", "../../elsewhere"});
    git(path("repo"), {"config", "user.name", "Ada Author"});
    git(path("repo"), {"config", "user.email", "ada@example.com"});
    write_file("repo/a.txt", "opened a\n");
    const std::set<QString> before = gitStatus("repo");
    ASSERT_EQ(before, (std::set<QString>{" M b.txt", "?? notes.txt"}));

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(bar(tab).showingTrustQuestion());
    ASSERT_EQ(localChanges(tab), std::set<QString>{"a.txt"}) << "until trusted, the opened folder";
    bar(tab).button1->click();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && shownStatus(tab) == before; }))
        << shownStatus(tab).size();

    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    CommitController& commit = *controller(tab).commitController();
    StageFileViewController& lists = commit.stageFileViewController();
    FileListView& unstaged = *lists.unstagedFileListView();
    ASSERT_TRUE(waitUntil([&] { return unstaged.numberOfRows() == 2; }));
    unstaged.selectFile(QStringLiteral("notes.txt"));
    FileDiffView& diff = *commit.diffController()->fileDiffView();
    EXPECT_TRUE(waitUntil([&] { return diffText(diff).contains(QStringLiteral("elsewhere's notes")); }))
        << diffText(diff).toStdString();

    write_file("elsewhere/later.txt", "later\n");
    EXPECT_TRUE(waitUntil([&] { return localChanges(tab).contains(QStringLiteral("later.txt")); }))
        << "the watcher sees the working tree that git uses";
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && shownStatus(tab) == gitStatus("repo"); }));

    ASSERT_TRUE(waitUntil([&] { return unstaged.numberOfRows() == 3; }));
    unstaged.selectFile(QStringLiteral("notes.txt"));
    ASSERT_TRUE(waitUntil([&] { return lists.stageButton()->isEnabled(); }));
    QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gitStatus("repo").contains(QStringLiteral("A  notes.txt")); }));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && shownStatus(tab) == gitStatus("repo"); }));

    commit.messageTextView()->setPlainText(QStringLiteral("elsewhere's notes"));
    QPushButton* button = commit.commitButton();
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return git(path("repo"), {"log", "-1", "--format=%s"}) == "elsewhere's notes\n";
    }));
    EXPECT_EQ(git(path("repo"), {"show", "HEAD:notes.txt"}), "elsewhere's notes\n");
    EXPECT_EQ(git(path("repo"), {"show", "--name-only", "--format=", "HEAD"}), "notes.txt\n");
    EXPECT_EQ(read_file("repo/a.txt"), "opened a\n");
    EXPECT_TRUE(waitUntil([&] { return loaded(tab) && shownStatus(tab) == gitStatus("repo"); }));
    EXPECT_EQ(gitStatus("repo"), (std::set<QString>{" M b.txt", "?? later.txt"}));
}

// A merge stopped on f.txt in a repository whose settings send git to "elsewhere", where the conflicted file
// and the fixture's untracked README are, while the opened folder holds a file of its own of that name.
// Trusted, the conflict is resolved with "Merge in Tarn" and the local side: the merge editor shows the
// conflict of the file git uses and writes the result there, and git records it; the opened folder's file
// stays as it was.
TEST_F(RepositoryTrustInTheApplicationTest, OnceTrustedTheMergeEditorResolvesTheFileOfTheWorkingTreeGitUses) {
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"});
    fs::create_directories(path("elsewhere"));
    for (const char* file : {"f.txt", "README"})
        fs::copy_file(path(std::string("repo/") + file), path(std::string("elsewhere/") + file));
    git(repository, {"config", "core.worktree", "../../elsewhere"});
    write_file("repo/f.txt", "opened f\n");
    ASSERT_TRUE(gitStatus("repo").contains(QStringLiteral("UU f.txt")));

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(bar(tab).showingTrustQuestion());
    bar(tab).button1->click();
    ASSERT_TRUE(waitUntil([&] {
        return loaded(tab) && localChanges(tab) == std::set<QString>{"f.txt", "README"};
    }));

    controller(tab).showLocalChanges(false);
    CommitController* commit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        commit = controller(tab).commitController();
        return commit && commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 2;
    }));
    commit->stageFileViewController().unstagedFileListView()->selectFile("f.txt");
    MergeConflictViewController* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = nullptr;
        for (QWidget* widget : tab.view()->findChildren<QWidget*>())
            if (auto* shown = dynamic_cast<MergeConflictViewController*>(widget); shown && shown->isVisible())
                panel = shown;
        return panel && panel->resolveButton()->text() == QStringLiteral("Merge in Tarn") &&
               panel->resolveButton()->isEnabled();
    }));
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    SideBySideMergeController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<SideBySideMergeController*>(tab.sheetPresenter().currentSheet());
        return sheet && !sheet->isLoading() && sheet->mergerContentController()->mergeMode;
    }));
    sheet->mergerContentController()->allLocalCheckbox()->checkbox()->click();
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));

    EXPECT_EQ(read_file("elsewhere/f.txt"), "a\nours\nc\n");
    EXPECT_EQ(read_file("repo/f.txt"), "opened f\n");
    EXPECT_EQ(git(repository, {"ls-files", "-u"}), "");
    EXPECT_EQ(git(repository, {"show", ":0:f.txt"}), "a\nours\nc\n");
    EXPECT_EQ(gitStatus("repo"), std::set<QString>{"?? README"}) << "the local side is what HEAD holds";
}

// A repository whose own settings make it bare: until trusted, git works on the opened folder and its
// change shows; once trusted, git has no working tree for it, and neither do the local changes.
TEST_F(RepositoryTrustInTheApplicationTest, OnceTrustedABareRepositoryHasNoLocalChanges) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"config", "core.bare", "true"});
    write_file("repo/a.txt", "opened a\n");
    write_file("repo/new.txt", "new\n");
    ASSERT_NE(git_result(path("repo"), {"status"}).exit_code, 0) << "git has no working tree for it";

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    ASSERT_TRUE(bar(tab).showingTrustQuestion());
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(localChanges(tab), (std::set<QString>{"a.txt", "new.txt"}))
        << "until trusted, the opened folder";
    bar(tab).button1->click();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && localChanges(tab).empty(); }))
        << localChanges(tab).size();
    refresh(tab);
    EXPECT_TRUE(localChanges(tab).empty());
    EXPECT_EQ(read_file("repo/a.txt"), "opened a\n");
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
