// The toolbar's branch menu over repositories made by git: its lean-branching section on a branch, on the
// main branch with an upstream, on a detached HEAD and without a main branch.

#include <filesystem>

#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "Commands/Wiring/ToolbarMenuItems.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Cocoa/MenuExtensions.h"
#include "LoadedRepositorySupport.h"

namespace {

// Builds small git repositories, loads them into controller_ and compares the toolbar's menus with
// expected titles. rows() flattens a freshly filled branch menu into strings, so order, headers
// and disabled items are compared as text. The tests change repositories with git directly, so a
// change made after open() needs a reload() before the menu is looked at again.
class ToolbarMenuItemsTest : public tarn::test::LoadedRepositoryTest {
protected:
    // "work" with main pushed to "served" as origin/main.
    std::string makeRepository() {
        const std::string work = init_repository("work");
        commit_file(work, "a.txt", "one\n", "First");
        // The bare clone is taken before origin is added, so it starts as a copy of main with one
        // commit. The later fetch creates origin/main, which must exist before main can name it as
        // its upstream.
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served.git")});
        git(work, {"remote", "add", "origin", path("served.git")});
        git(work, {"fetch", "--quiet", "origin"});
        git(work, {"branch", "--set-upstream-to=origin/main", "main"});
        return work;
    }

    // The menu's rows: titles, "-" for a separator, "[header]" for a header; a disabled item in brackets.
    QStringList rows() {
        QMenu menu;
        ToolbarMenuItems::fillBranchMenu(*controller_, nullptr, menu);
        QStringList shown;
        for (QAction* action : menu.actions()) {
            // The first match wins, so the order of these checks decides the mark. An item counts
            // as disabled when it has no handler: brackets in an expectation mean hasAction() was
            // false, not that the action's enabled flag was read.
            if (action->isSeparator())
                shown.push_back(QStringLiteral("-"));
            else if (auto* header = qobject_cast<QWidgetAction*>(action))
                shown.push_back(headerHelpButton(header) ? QStringLiteral("[header with help]")
                                                         : QStringLiteral("[header]"));
            else if (auto* item = qobject_cast<MenuItemWithActionHandler*>(action);
                     item && !item->hasAction())
                shown.push_back(QLatin1Char('(') + action->text() + QLatin1Char(')'));
            else
                shown.push_back(action->text());
        }
        return shown;
    }
};

TEST_F(ToolbarMenuItemsTest, TheLeanBranchingSectionFollowsTheCurrentBranch) {
    const std::string work = makeRepository();
    struct Case {
        const char* name;
        // Runs just before its case is checked and builds on what the earlier cases left in the
        // repository, so the cases cannot be reordered or run alone.
        std::function<void()> setUp;
        QStringList expected;
    };
    const QStringList head{"New Branch…", "New Worktree…", "-", "[header with help]"};
    const std::vector<Case> cases{
        {"on main, level with its upstream", [] {},
         head + QStringList{"Start Branch on 'main'…", "Sync 'main' (Rebase on 'origin/main')",
                            "(Finish (Merge into 'main')…)"}},
        // The upstream has a commit that main lacks: new branches start on the upstream, and other
        // branches sync on it.
        {"on main, behind its upstream",
         [&] {
             commit_file(work, "b.txt", "two\n", "Second");
             git(work, {"push", "--quiet", "origin", "main"});
             // The push has already moved origin/main to "Second", so dropping the local commit
             // leaves main one commit behind, on "First". Main stays behind in the next two cases,
             // which therefore also expect the start on 'origin/main'.
             git(work, {"reset", "--quiet", "--hard", "HEAD~1"});
         },
         head + QStringList{"Start Branch on 'origin/main'…", "Sync 'main' (Rebase on 'origin/main')",
                            "(Finish 'main' (Merge into 'main')…)"}},
        {"on a feature branch",
         [&] {
             git(work, {"checkout", "--quiet", "-b", "feature"});
         },
         head + QStringList{"Start Branch on 'origin/main'…", "Sync 'feature' (Rebase on 'origin/main')",
                            "Finish 'feature' (Merge into 'main')…"}},
        {"detached",
         [&] {
             git(work, {"checkout", "--quiet", "--detach"});
         },
         head + QStringList{"Start Branch on 'origin/main'…", "(Sync\t(Rebase on 'main'))",
                            "(Finish (Merge into 'main')…)"}},
        // Without a branch of the main names there is no section.
        {"no main branch",
         [&] {
             git(work, {"checkout", "--quiet", "-b", "trunk"});
             // Removes main and the feature branch made two cases earlier, leaving trunk as the
             // one local branch. origin/main still exists, so a remote main branch alone is not
             // expected to bring the section back.
             git(work, {"branch", "--quiet", "-D", "main", "feature"});
         },
         {"New Branch…", "New Worktree…"}},
    };
    open(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Brings the controller up to date with what setUp just did through git, before rows()
        // fills a new menu from it.
        reload();
        EXPECT_EQ(rows().join(" | ").toStdString(), c.expected.join(" | ").toStdString());
    }
}

TEST_F(ToolbarMenuItemsTest, NothingUntilTheTabHasReadItsRepository) {
    const std::string work = makeRepository();
    const auto opened = tarn::test::openRepository(path("work"));
    // The controller is built directly, with no open() or reload() afterwards, so the menu is
    // asked for before the test has had anything loaded. It goes into controller_ because that is
    // where rows() looks.
    controller_ =
        std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
    EXPECT_TRUE(rows().isEmpty());
}

} // namespace

namespace {

// Project files at the top of the working tree come first, then the remotes' pages and the repository's
// commands; a file only named like a project and a project further down are not offered.
TEST_F(ToolbarMenuItemsTest, TheOpenInMenuAddsTheProjectFilesTheRemotesPagesAndTheRepositorysCommands) {
    const std::string work = makeRepository();
    std::filesystem::create_directories(work + "/App.xcodeproj");
    std::filesystem::create_directories(work + "/sub/Deep.xcworkspace");
    write_file(work + "/Package.swift", "// swift-tools-version:5.9\n");
    // The same ending as App.xcodeproj, but a plain file instead of a directory.
    write_file(work + "/Notes.xcodeproj", "not a project\n");
    git(work, {"remote", "add", "hub", "https://github.com/owner/project.git"});
    write_file(work + "/.git/tarn/custom-commands.json",
               R"([{"target": "repository", "name": "Deploy", "action": {"type": "cancel"}}])");
    open(work);
    QMenu menu;
    ToolbarMenuItems::fillOpenInMenu(*controller_, menu);
    QStringList titles;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            titles.push_back(action->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("View 'hub' on GitHub"))) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Deploy"))) << titles.join(" | ").toStdString();
    // Matches "Open " followed by a single word, which keeps titles with further words out of the
    // comparison. "Open Notes.xcodeproj" would match too, so offering it would make the sets below
    // differ.
    const QStringList projects = titles.filter(QRegularExpression(QStringLiteral("^Open [^ ]+$")));
    EXPECT_EQ(QSet<QString>(projects.begin(), projects.end()),
              (QSet<QString>{"Open App.xcodeproj", "Open Package.swift"}))
        << titles.join(" | ").toStdString();
    // indexOf() gives -1 for an absent title, which would pass on the left side; the set
    // comparison above is what reports an absent Package.swift.
    EXPECT_LT(titles.indexOf(QStringLiteral("Open Package.swift")),
              titles.indexOf(QStringLiteral("View 'hub' on GitHub")));
}

} // namespace

namespace {

TEST_F(ToolbarMenuItemsTest, TheGitFlowSectionStartsEachKindAndFinishesTheCurrentOne) {
    const std::string work = makeRepository();
    git(work, {"branch", "develop"});
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"gitflow.branch.master", "main"},
                                                          {"gitflow.branch.develop", "develop"},
                                                          {"gitflow.prefix.feature", "feature/"},
                                                          {"gitflow.prefix.release", "release/"},
                                                          {"gitflow.prefix.hotfix", "hotfix/"},
                                                          {"gitflow.prefix.versiontag", ""}})
        git(work, {"config", key, value});
    // The name starts with the configured feature prefix, which makes the current branch one that
    // git-flow can finish.
    git(work, {"checkout", "--quiet", "-b", "feature/login"});
    open(work);
    const QStringList shown = rows();
    const QStringList gitFlow{
        "-", "[header]", "Start Feature…", "Start Release…", "Start Hotfix…", "Finish 'feature/login'…"};
    ASSERT_GE(shown.size(), 2 + gitFlow.size());
    // Skips "New Branch…" and "New Worktree…" and compares the six rows after them, hence the
    // minimum of eight above. Rows further down are left unchecked.
    EXPECT_EQ(shown.mid(2, gitFlow.size()).join(" | ").toStdString(), gitFlow.join(" | ").toStdString());

    // A branch of no git-flow kind has nothing to finish.
    git(work, {"checkout", "--quiet", "-b", "other"});
    reload();
    // The ellipsis right after the quote matters: the lean-branching row has the form "Finish
    // 'other' (Merge into 'main')…" and does not contain this text.
    EXPECT_FALSE(rows().join(" | ").contains("Finish 'other'…"));
}

} // namespace
