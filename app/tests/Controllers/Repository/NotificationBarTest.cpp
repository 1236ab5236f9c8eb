// The notification bar of a tab over real stopped operations made with git: its text agrees with
// git status and the conflict counts, its buttons follow the state, and "Close" of the .gitignore hint
// writes the repository's settings file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "FakeRepositoryController.h"
#include "GitRunSupport.h"

namespace {

using Bar = NotificationBarController;

// Each test gets a fresh repository with three branches that split at "base". main has one more
// commit, side has three and five has five. "main change" and "side change" both rewrite line two
// of a.txt, so joining main and side stops on exactly one conflicted file, while five adds only
// new files and rebases cleanly.
class NotificationBarTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        commit_file("repo", "a.txt", "one\ntwo\nthree\n", "base");
        git("repo", {"branch", "side"});
        git("repo", {"branch", "five"});
        commit_file("repo", "a.txt", "one\nMAIN\nthree\n", "main change");
        git("repo", {"checkout", "-q", "side"});
        commit_file("repo", "a.txt", "one\nSIDE\nthree\n", "side change");
        commit_file("repo", "s.txt", "s\n", "side second");
        commit_file("repo", "t.txt", "t\n", "side third");
        git("repo", {"checkout", "-q", "five"});
        // Five commits give the rebase and bisect cases known totals, such as 2/5. Each one adds
        // its own file, f1.txt to f5.txt, so replaying them on main cannot conflict.
        for (int index = 1; index <= 5; ++index)
            commit_file("repo", "f" + std::to_string(index) + ".txt", "f\n", "five " + std::to_string(index));
        git("repo", {"checkout", "-q", "main"});
        // The file is written but not committed, so it is in the work tree whichever branch a
        // script checks out. It keeps the .gitignore hint out of the tests that are about
        // something else.
        write_file("repo/.gitignore", "*.o\n");
    }
    void TearDown() override {
        // The bar is built on a reference to the controller, so it has to go first, and both go
        // before the base class tears down its part.
        bar.reset();
        controller.reset();
        GitRunTest::TearDown();
    }

    // Runs a script in the repository whatever its exit code (stopped operations exit non-zero).
    void run(const std::string& script) {
        auto env = git_environment();
        env["GIT_EDITOR"] = "true";
        tarn::test::run_process({"bash", "-c", script}, path("repo"), env);
    }

    // Opens the repository with its bar and loads the status, which the bar follows.
    void open() {
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath("repo"));
        bar = std::make_unique<Bar>(*controller);
        bar->view()->resize(900, Bar::shownHeight);
        // The bar has no text of its own to check until a status is loaded, so this comes after
        // the bar is built. A failed assertion here leaves open() but not the test that called it.
        ASSERT_TRUE(controller->loadStatus());
    }

    QString shownText() const { return bar->notificationLabel->text(); }
    QString details() const { return bar->rebaseLabel->text(); }
    // Asks git for the number of conflicted files, so the expected texts do not rest on the bar's
    // own count. With --name-only git prints one path to a line, so the newlines are the count:
    // "a.txt\n" gives 1 and no output gives 0.
    int unmergedCount() {
        const std::string names = git("repo", {"diff", "--name-only", "--diff-filter=U"});
        return static_cast<int>(std::count(names.begin(), names.end(), '\n'));
    }
    std::string shortId(const std::string& revision) {
        std::string id = git("repo", {"rev-parse", "--short=7", revision});
        // git ends its output with a newline, which would otherwise end up inside the quoted id of
        // the expected text.
        id.pop_back();
        return id;
    }

    // Members are destroyed in reverse order, so keeping the controller above the bar makes it
    // outlive the bar even without the resets in TearDown.
    std::unique_ptr<tarn::test::FakeRepositoryController> controller;
    std::unique_ptr<Bar> bar;
};

// One stopped operation. The name also selects the branch of checks in TextAgreesWithGit, so
// renaming a case means renaming it there too; a name with no branch would get just the common
// checks. gitStatus is a piece of git's own status text that proves the script reached the
// intended state.
struct StateCase {
    const char* name;
    std::string script;
    const char* gitStatus;
};

// googletest finds this overload by argument type and shows the case's name in failure messages
// instead of the bytes of the struct. It has to stay in the namespace of StateCase to be found.
void PrintTo(const StateCase& value, std::ostream* os) {
    *os << value.name;
}

class NotificationBarStateTest : public NotificationBarTest, public ::testing::WithParamInterface<StateCase> {
protected:
    // Builds the advice from git's count. One conflicted file with fullStop gives "Fix 1 conflict
    // and then continue.", two without it give "Fix 2 conflicts and then continue", and none gives
    // an empty string, so callers can append the result without a check.
    QString conflictAdvice(bool fullStop) {
        const int count = unmergedCount();
        if (count == 0)
            return QString();
        return QStringLiteral("Fix %1 %2 and then continue%3")
            .arg(count)
            .arg(count == 1 ? "conflict" : "conflicts")
            .arg(fullStop ? "." : "");
    }
};

TEST_P(NotificationBarStateTest, TextAgreesWithGit) {
    const StateCase& c = GetParam();
    run(c.script);
    const std::string status = git("repo", {"status"});
    // Checked before the bar is opened, so that a script which did not stop where it should fails
    // here, with git's status as the message, and not as a puzzling difference in the bar's text.
    ASSERT_NE(status.find(c.gitStatus), std::string::npos) << status;
    open();
    ASSERT_TRUE(bar->isShown());
    EXPECT_FALSE(bar->abortButton->isHidden());
    EXPECT_FALSE(bar->showingGitignoreSuggestion());
    const QString text = shownText();
    const std::string name = c.name;
    if (name == "Merge") {
        EXPECT_EQ(text, "Merging branch 'side' into 'main'. " + conflictAdvice(false));
        EXPECT_EQ(unmergedCount(), 1);
    } else if (name == "RebaseStoppedAtTwoOfFive") {
        // The script marks the third of five commits as "edit". git counts that commit as done, so
        // it reports 3 done and 2 remaining, whereas the bar counts the commit being amended as
        // still in progress and shows 2 of 5.
        EXPECT_NE(status.find("(3 commands done)"), std::string::npos) << status;
        EXPECT_NE(status.find("(2 remaining commands)"), std::string::npos) << status;
        EXPECT_EQ(text, "Rebasing 'main' \u2192 'five' (rebased 2/5 commits)");
        // The rebase stops with the third commit already made, so HEAD is the commit to amend. The
        // text starts with a space because it follows the progress part.
        EXPECT_EQ(details(), QString::fromStdString(" Amending '" + shortId("HEAD") + "'."));
        EXPECT_FALSE(bar->rebaseContainer->isHidden());
        EXPECT_EQ(bar->rebaseProgressIndicator->value(), 2);
        EXPECT_EQ(bar->rebaseProgressIndicator->maximum(), 5);
        // Stopped after making the commit: there is nothing to skip.
        EXPECT_TRUE(bar->button3->isHidden());
    } else if (name == "RebaseConflict") {
        EXPECT_TRUE(text.startsWith("Rebasing 'main' \u2192 'side' (rebased ")) << text.toStdString();
        // side~2 is "side change", the first commit replayed and the one that meets "main change".
        // The name still leads to the original commit because git moves the branch only when the
        // rebase finishes.
        EXPECT_EQ(details(), QString::fromStdString("Fix 1 conflict with '" + shortId("side~2") +
                                                    "' and then continue."));
        // Stopped before making the commit: it may be left out.
        EXPECT_FALSE(bar->button3->isHidden());
        EXPECT_EQ(bar->button3->text(), QString::fromUtf8(NotificationBarController::skipCommitTitle));
    } else if (name == "CherryPick") {
        EXPECT_TRUE(text.startsWith("Cherry-picking commit '")) << text.toStdString();
        // The advice ends with a full stop for a cherry-pick and a revert, and without one for a
        // merge, hence the different arguments to conflictAdvice.
        EXPECT_TRUE(text.endsWith("'. " + conflictAdvice(true))) << text.toStdString();
        EXPECT_EQ(unmergedCount(), 1);
    } else if (name == "Revert") {
        EXPECT_EQ(text, QString::fromStdString("Reverting commit '" + shortId("REVERT_HEAD") + "'. ") +
                            conflictAdvice(true));
        EXPECT_EQ(unmergedCount(), 1);
    } else if (name == "PatchSeries") {
        // git am keeps the number of the patch it is working on in "next", counted from 1, and the
        // total in "last". Stopped at the first of three patches, the files hold 1 and 3 and the
        // bar has to show 0/3.
        const std::string next = read_file("repo/.git/rebase-apply/next");
        const std::string last = read_file("repo/.git/rebase-apply/last");
        EXPECT_EQ(text,
                  QStringLiteral("Applying a series of patches (AM) in progress (applied %1/%2 commits)")
                      .arg(std::stoi(next) - 1)
                      .arg(std::stoi(last)));
        // Without --3way, a patch that does not apply leaves no unmerged paths in the index. The
        // count is then 0 and the expected detail text is empty.
        EXPECT_EQ(details(), conflictAdvice(false));
    } else if (name == "Bisect") {
        // Once both a bad and a good commit are known, git checks out a commit between them, so
        // HEAD is the commit the question is about and not the tip of five.
        EXPECT_EQ(text, QString::fromStdString("Bisecting, started from 'five'. Is '" + shortId("HEAD") +
                                               "' good or bad?"));
        EXPECT_EQ(bar->button1->text(), "Bad");
        EXPECT_EQ(bar->button2->text(), "Good");
        EXPECT_FALSE(bar->button3->isHidden());
        EXPECT_EQ(bar->button3->text(), "Skip");
        // A bisect has no conflicts to resolve and uses the first two buttons for its answers, so
        // the "Resolve" checks below do not apply to it.
        return;
    }
    EXPECT_FALSE(bar->button1->isHidden());
    EXPECT_EQ(bar->button1->text(), "Resolve");
    EXPECT_TRUE(bar->button2->isHidden());
    bar->button1->click();
    // The fake controller counts the request to show the local changes, so one click has to give
    // exactly 1.
    EXPECT_EQ(controller->localChangesShown, 1);
}

INSTANTIATE_TEST_SUITE_P(
    States, NotificationBarStateTest,
    ::testing::Values(
        StateCase{"Merge", "git merge side", "You have unmerged paths"},
        StateCase{"RebaseStoppedAtTwoOfFive",
                  "git checkout -q five; GIT_SEQUENCE_EDITOR='sed -i 3s/^pick/edit/' git rebase -i main",
                  "interactive rebase in progress"},
        StateCase{"RebaseConflict", "git checkout -q side; GIT_SEQUENCE_EDITOR=true git rebase -i main",
                  "interactive rebase in progress"},
        StateCase{"CherryPick", "git cherry-pick side~2", "cherry-picking commit"},
        StateCase{"Revert", "echo x > a.txt; git commit -q -am x; git revert --no-edit HEAD~1",
                  "reverting commit"},
        StateCase{"PatchSeries", "git format-patch -q -3 side -o ../patches; git am ../patches/*.patch",
                  "in the middle of an am session"},
        StateCase{"Bisect", "git checkout -q five; git bisect start; git bisect bad; git bisect good HEAD~4",
                  "You are currently bisecting"}));

// "Resolve" leads to the conflicts while a merge has some; once git reports none, it leads to the commit
// message, which is what the user writes next. It never claims to commit the merge itself.
TEST_F(NotificationBarTest, AMergeWithItsConflictsFixedLeadsToTheCommitMessage) {
    run("git merge side");
    // The cases run in order on the same merge: the first script does nothing and leaves the
    // conflict, the second fixes and stages it. The backslashes are doubled so that the shell's
    // printf, not the C++ compiler, turns them into newlines.
    const struct {
        const char* state;
        const char* script;
        const char* title;
        bool focused;
    } cases[] = {
        {"conflicts", "true", "Resolve", false},
        {"conflicts fixed", "printf 'one\\nBOTH\\nthree\\n' > a.txt; git add a.txt", "Resolve", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        run(c.script);
        // Opening again makes a new controller, whose counters start afresh, so localChangesShown
        // is 1 in both rounds and not 2 in the second.
        open();
        ASSERT_TRUE(bar->isShown());
        EXPECT_EQ(bar->button1->text(), c.title);
        bar->button1->click();
        EXPECT_EQ(controller->localChangesShown, 1);
        EXPECT_EQ(controller->messageFocused, c.focused);
    }
    EXPECT_TRUE(shownText().endsWith(QStringLiteral("'. All conflicts fixed"))) << shownText().toStdString();
}

// References carry links to their commits only with a commit store; a click selects the commit.
TEST_F(NotificationBarTest, LinksSelectTheirCommits) {
    run("git merge side");
    open();
    const auto message = Bar::message(*controller->status, controller->store.get());
    ASSERT_TRUE(message);
    // Asserted, not just expected, because the checks below index into the pieces. Piece 1 is the
    // name of the merged branch, the one that carries the link.
    ASSERT_EQ(message->text.size(), 5u);
    std::string side = git("repo", {"rev-parse", "side"});
    side.pop_back();
    ASSERT_TRUE(message->text[1].link);
    EXPECT_EQ(Bar::linkValue(*message->text[1].link).toStdString(), side);
    const auto withoutStore = Bar::message(*controller->status, nullptr);
    EXPECT_FALSE(withoutStore->text[1].link);
    // Leaving out the store may remove links but must not change a word of what is shown.
    EXPECT_EQ(Bar::plainText(withoutStore->text), Bar::plainText(message->text));

    EXPECT_TRUE(bar->clickedOnLink(QString::fromStdString(side)));
    EXPECT_EQ(controller->revisionListShown, std::vector<bool>{false});
    ASSERT_EQ(controller->selected.size(), 1u);
    EXPECT_EQ(controller->selected[0].hexString().toStdString(), side);
    // Text that is no commit id still counts as handled, yet selects nothing: the list keeps the
    // one entry from the click before.
    EXPECT_TRUE(bar->clickedOnLink(QStringLiteral("not-a-commit")));
    EXPECT_EQ(controller->selected.size(), 1u);
}

// The texts show commit tooltips over their commit links; a click on a commit link closes the tooltip of
// the text clicked before the commit is selected, and a click on another link leaves it open.
TEST_F(NotificationBarTest, AClickOnACommitLinkClosesTheTextsTooltip) {
    run("git merge side");
    open();
    std::string side = git("repo", {"rev-parse", "side"});
    side.pop_back();
    std::vector<Sha> asked;
    // Stands in for the real tooltip source and notes which commit it was asked about, so the test
    // can tell that the link's text was turned into the right id.
    bar->tooltipContent = [&asked](const Sha& sha) -> std::optional<TooltipContent> {
        asked.push_back(sha);
        auto* content = new MouseTrackingView;
        content->resize(100, 40);
        return TooltipContent{content, nullptr};
    };
    TooltipTextView* text = bar->notificationTextView;
    ASSERT_NE(text, nullptr);
    text->showPopover(QRect(0, 0, 10, 10), QString::fromStdString(side));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hexString().toStdString(), side);
    QPointer<QWidget> popover = text->toolTipPopover();
    ASSERT_TRUE(popover);
    // Started by hand so that closing the tooltip has a running timer to stop. The check after the
    // commit click would otherwise pass without proving anything.
    text->refreshPopoverTimer().start(1000);

    // The ordinary link comes first because the commit link closes the tooltip, after which there
    // would be nothing left to show that this one leaves it open.
    EXPECT_TRUE(bar->clickedOnLink(QStringLiteral("https://example.com/x"), text));
    EXPECT_TRUE(text->toolTipPopover());
    EXPECT_TRUE(controller->selected.empty());

    EXPECT_TRUE(bar->clickedOnLink(QString::fromStdString(side), text));
    EXPECT_EQ(text->toolTipPopover(), nullptr);
    EXPECT_FALSE(text->refreshPopoverTimer().isActive());
    ASSERT_EQ(controller->selected.size(), 1u);
    EXPECT_EQ(controller->selected[0].hexString().toStdString(), side);
}

TEST_F(NotificationBarTest, BisectButtonsRunTheBisectSteps) {
    // With no good commit named yet, git has nothing to choose between and stays on main. That is
    // why the text asks for a mark instead of naming a commit, and why "Skip" is hidden.
    run("git bisect start; git bisect bad");
    open();
    std::vector<RepositoryCommandHooks::BisectAction> steps;
    // Replacing the hook records the steps in order instead of running git, so the repository
    // stays in the same bisect state for both buttons.
    controller->commands().repository.bisect = [&](TabContext&, RepositoryCommandHooks::BisectAction action) {
        steps.push_back(action);
    };
    EXPECT_EQ(shownText(), "Bisecting, started from 'main'. Mark current commit as good or bad and checkout "
                           "another one");
    EXPECT_TRUE(bar->button3->isHidden());
    bar->button1->click();
    bar->button2Clicked();
    using Action = RepositoryCommandHooks::BisectAction;
    EXPECT_EQ(steps, (std::vector<Action>{Action::bad, Action::good}));
}

// Without an operation the bar suggests a .gitignore; "Close" stores the dismissal in config.toml.
TEST_F(NotificationBarTest, GitignoreHintAndItsDismissal) {
    // Removes the ignore file that SetUp wrote. The same new.txt with that file in place leaves
    // the bar hidden in CleanRepositoryWithIgnoreFileHidesTheBar, so the missing file is what
    // brings the hint.
    QFile::remove(qpath("repo/.gitignore"));
    write_file("repo/new.txt", "n\n");
    open();
    EXPECT_TRUE(bar->isShown());
    EXPECT_TRUE(bar->showingGitignoreSuggestion());
    EXPECT_EQ(shownText(), "Consider adding a .gitignore file to your repository");
    EXPECT_TRUE(bar->abortButton->isHidden());
    EXPECT_EQ(bar->button1->text(), "Add .gitignore\u2026");
    EXPECT_EQ(bar->button2->text(), "Close");
    int templatesShown = 0;
    controller->commands().repository.addGitignoreTemplate = [&](TabContext&) { ++templatesShown; };
    bar->button1->click();
    EXPECT_EQ(templatesShown, 1);

    bar->button2->click();
    EXPECT_FALSE(bar->isShown());
    // A hidden bar also gives up its height, so it leaves no empty strip in the tab.
    EXPECT_EQ(bar->height(), 0);
    EXPECT_NE(read_file("repo/.git/tarn/config.toml").find("gitignore_suggestion_dismissed = true"),
              std::string::npos);
    EXPECT_TRUE(controller->settings.repositoryConfig->gitignoreSuggestionDismissed());
    EXPECT_TRUE(controller->settings.repositoryConfigUpdateTime.has_value());
    // new.txt is still there and .gitignore is still missing, so a new status would bring the hint
    // back if the dismissal were not taken into account.
    ASSERT_TRUE(controller->loadStatus());
    EXPECT_FALSE(bar->isShown());
}

TEST_F(NotificationBarTest, CleanRepositoryWithIgnoreFileHidesTheBar) {
    write_file("repo/new.txt", "n\n");
    open();
    EXPECT_FALSE(bar->isShown());
    EXPECT_EQ(bar->height(), 0);
}

// Broken references are left out of the lists, and the bar names them until closed; a new broken
// reference brings it back, and an operation in progress comes first.
TEST_F(NotificationBarTest, LeftOutBrokenReferencesAreNamedUntilClosed) {
    // What a power cut leaves: an empty reference file.
    write_file("repo/.git/refs/heads/empty", "");
    open();
    ASSERT_TRUE(bar->showingSkippedReferences());
    EXPECT_TRUE(shownText().startsWith("1 broken reference is left out of the lists: refs/heads/empty ("))
        << shownText().toStdString();
    EXPECT_TRUE(bar->abortButton->isHidden());
    EXPECT_TRUE(bar->button1->isHidden());
    EXPECT_EQ(bar->button2->text(), "Close");
    EXPECT_TRUE(bar->view()->toolTip().startsWith("refs/heads/empty: "));

    bar->button2->click();
    EXPECT_FALSE(bar->isShown());
    // The same broken reference is found again, but it was there when the notice was closed, so
    // the bar stays hidden.
    ASSERT_TRUE(controller->loadStatus());
    EXPECT_FALSE(bar->isShown());

    write_file("repo/.git/refs/heads/garbage", "not an object id\n");
    ASSERT_TRUE(controller->loadStatus());
    ASSERT_TRUE(bar->showingSkippedReferences());
    // The new reference brings the notice back with the full count: the one dismissed before is
    // named again too, so it says 2 and not 1.
    EXPECT_TRUE(shownText().startsWith("2 broken references are left out of the lists: "));

    // Both broken references are still there, so this shows that the merge takes the bar over from
    // the notice and not that the notice had run out of things to name.
    run("git merge side");
    ASSERT_TRUE(controller->loadStatus());
    EXPECT_FALSE(bar->showingSkippedReferences());
    EXPECT_TRUE(bar->isShown());
}

// The notice is built by a static function from the list alone, so no repository is needed. Of
// five references the first three are named with their reasons, and the other 5 - 3 = 2 are summed
// up as "2 more".
TEST(NotificationBarNoticeTest, SkippedReferencesNoticeNamesTheFirstThree) {
    std::vector<SkippedReference> skipped;
    for (const char* name : {"refs/heads/a", "refs/heads/b", "refs/tags/c", "refs/tags/d", "refs/tags/e"})
        skipped.push_back(SkippedReference{name, "empty"});
    EXPECT_EQ(Bar::skippedReferencesNotice(skipped),
              "5 broken references are left out of the lists: refs/heads/a (empty), refs/heads/b (empty), "
              "refs/tags/c (empty), 2 more");
}

// A repository whose own configuration names a filter process is asked about; its program runs only
// after "Trust", and each answer is asked for once.
TEST_F(NotificationBarTest, TrustQuestionComesFirstAndItsAnswerDecidesWhetherTheFilterRuns) {
    struct Case {
        const char* name;
        bool trust;
    };
    for (const Case c : {Case{"trusted", true}, Case{"not trusted", false}}) {
        SCOPED_TRACE(c.name);
        // Each answer gets its own repository and its own marker file, so the first answer cannot
        // influence the second round.
        const std::string repository = c.trust ? "trusted" : "untrusted";
        init_repository(repository);
        write_file(repository + "/.gitattributes", "*.p filter=marker\n");
        commit_file(repository, "a.p", "one\n", "base");
        const std::string marker = path(repository + "-marker");
        // Set after the commit, because adding a.p with the filter already configured would start
        // its process and create the marker too early. Until then git treats the undefined filter
        // "marker" as no filter at all.
        git(repository, {"config", "filter.marker.process", "touch " + marker});
        // "two" is as long as the committed "one", so the file size does not tell git whether a.p
        // changed. It has to compare the contents, and those go through the filter.
        write_file(repository + "/a.p", "two\n");
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath(repository));
        bar = std::make_unique<Bar>(*controller);
        bar->view()->resize(900, Bar::shownHeight);
        ASSERT_TRUE(controller->loadStatus());

        EXPECT_TRUE(bar->isShown());
        EXPECT_TRUE(bar->showingTrustQuestion());
        EXPECT_EQ(shownText(), Bar::trustQuestion({"filter.marker.process"}));
        EXPECT_EQ(bar->button1->text(), "Trust");
        EXPECT_EQ(bar->button2->text(), "Don't Trust");
        EXPECT_TRUE(bar->abortButton->isHidden());
        EXPECT_EQ(bar->view()->toolTip(), QString::fromStdString("filter.marker.process = touch " + marker));
        // A status has been loaded by now while the question is still open, so the missing marker
        // shows that loading it did not start the program.
        EXPECT_FALSE(std::filesystem::exists(marker));

        (c.trust ? bar->button1 : bar->button2)->click();
        EXPECT_FALSE(bar->showingTrustQuestion());
        // Trusting asks the controller for one refresh, as the status may now differ. Refusing
        // changes nothing that was loaded, so no refresh is expected. The fake just records the
        // request, which is why the test loads the status itself.
        EXPECT_EQ(controller->refreshes.size(), c.trust ? 1u : 0u);
        // The marker is no filter that git can talk to, so once it runs git stops there.
        EXPECT_EQ(controller->loadStatus(), !c.trust);
        EXPECT_EQ(std::filesystem::exists(marker), c.trust);
    }
}

// A repository's hooks and a program that its configuration names only under a condition are asked about
// as the programs its configuration names are; git's samples and git-lfs' own hooks and filters are not.
TEST_F(NotificationBarTest, HooksAndConditionallyIncludedProgramsAreAskedAbout) {
    // A case changes a new repository through make and gives the question and tooltip to expect.
    // An empty question means that the bar must not ask.
    struct Case {
        const char* name;
        std::function<void(const std::string& repository)> make;
        QString question;
        std::string toolTip;
    };
    // Writes a script that leaves the file "ran" behind if it is ever started. The path is
    // absolute, so the trace ends up in one place whatever directory the script runs in, and the
    // permission matters because git skips hooks that are not executable.
    const auto executable = [&](const std::string& file) {
        write_file(file, "#!/bin/sh\ntouch '" + path("ran") + "'\n");
        std::filesystem::permissions(path(file), std::filesystem::perms::owner_all);
    };
    const Case cases[] = {
        {"a hook", [&](const std::string& repository) { executable(repository + "/.git/hooks/post-merge"); },
         Bar::trustQuestion({}, {"post-merge"}), "hook post-merge: " + path("hook/.git/hooks/post-merge")},
        {"a program under a condition",
         [&](const std::string& repository) {
             write_file(repository + "/.git/evil.cfg", "[core]\n\tfsmonitor = touch evil\n");
             // The condition holds only on a branch called evil, which the test does not create,
             // so the setting is not in force and still has to be asked about. git resolves the
             // relative path from the directory of the config file, which is .git.
             git(repository, {"config", "includeIf.onbranch:evil.path", "evil.cfg"});
             executable(repository + "/.git/hooks/pre-commit");
         },
         Bar::trustQuestion({"core.fsmonitor"}, {"pre-commit"}),
         "core.fsmonitor = touch evil\nhook pre-commit: " + path("include/.git/hooks/pre-commit")},
        {"samples and git-lfs' own hooks",
         [&](const std::string& repository) {
             // git runs a hook only under its exact name, so one ending in .sample stays idle even
             // though it is executable here.
             executable(repository + "/.git/hooks/pre-commit.sample");
             git(repository, {"lfs", "install", "--local"});
         },
         QString(), ""},
    };
    // The names go with the cases by position, and the expected tooltips contain "hook" and
    // "include" as part of their paths, so the two lists must be changed together.
    const std::string names[] = {"hook", "include", "lfs"};
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        init_repository(names[index]);
        commit_file(names[index], "a.txt", "one\n", "base");
        // Runs after the commit, since a pre-commit hook already in place would be started by that
        // commit and leave "ran" behind.
        c.make(names[index]);
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath(names[index]));
        bar = std::make_unique<Bar>(*controller);
        bar->view()->resize(900, Bar::shownHeight);
        ASSERT_TRUE(controller->loadStatus());
        EXPECT_EQ(bar->showingTrustQuestion(), !c.question.isEmpty());
        if (!c.question.isEmpty()) {
            EXPECT_EQ(shownText(), c.question);
            EXPECT_EQ(bar->view()->toolTip().toStdString(), c.toolTip);
        }
    }
    // All the scripts written here share this one trace, so a single check after the loop covers
    // the three repositories.
    EXPECT_FALSE(std::filesystem::exists(path("ran")));
}

TEST_F(NotificationBarTest, NotificationOfAnotherControllerIsLoggedAndIgnored) {
    run("git merge side");
    open();
    const QString before = shownText();
    // Capturing starts after the bar is open, so the one expected line can come only from the call
    // below.
    tarn::test::LogCapture log;
    int other = 0;
    // The address of a local variable serves as a sender that cannot be the bar's controller. The
    // notification's name is the usual one, so the sender is the only reason to ignore it.
    bar->repositoryStatusUpdated(Notification{QStringLiteral("repositoryStatusUpdated"), &other, {}, {}});
    EXPECT_EQ(log.linesContaining("not this bar's repository controller").size(), 1u);
    EXPECT_EQ(shownText(), before);
}

} // namespace
