/*
 * Drives the commit area of a repository tab through its real widgets and checks the outcome in
 * git, in the stored draft and in the errors the tab collected. The fixture builds a repository on
 * disk, opens it in a tab and shows the local changes view. Tests then edit the message, toggle
 * switches or choose menu items, let the background jobs finish with settle(), and compare what
 * git and the editors hold. Changes made to the repository behind the tab's back need a reload()
 * before the view can be expected to follow. Agents and hooks are small shell scripts written by
 * the tests, and whether they may run depends on the trust answer stored for the repository.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "Commands/RemoteSheetCommands.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controls/CommitDescriptionFont.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/Job.h"
#include "LoadedRepositorySupport.h"
#include "Platform/UserDefaults.h"
#include "Screenshot.h"
#include "Services/AiAgent.h"
#include "ToolEnvironment.h"

namespace {

using namespace tarn::test;

// The tab's hooks that the navigation calls, reached as the navigation reaches them.
struct TabAccess : TestRepositoryController {
    using RepositoryController::localChangesView;
    using RepositoryController::saveCommitMessageDraft;
};
// The using-declarations in TabAccess only make the names accessible. A pointer to such a member
// still has the type of a RepositoryController member, so it can be applied to a tab that is not
// itself a TabAccess.
QWidget* localChangesView(TestRepositoryController& tab) {
    return (tab.*(&TabAccess::localChangesView))();
}
// Stores the draft the way leaving the view would, without having to move the focus out of the
// editors first.
void saveDraft(TestRepositoryController& tab) {
    (tab.*(&TabAccess::saveCommitMessageDraft))();
}

// A repository with two commits and a change of a.txt staged; the tab shows its local changes.
class CommitControllerTest : public LoadedRepositoryTest {
protected:
    // The steps build on each other: identity before the first commit, history and index before
    // open(), and the view before the reload. Tests count on a.txt being "1" in HEAD~1, "2" in
    // HEAD and "3" in the index, and they create their conflicts from these versions.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        // The tab's git runs read the identity from the repository's configuration.
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        commit_file(repo_, "a.txt", "1\n", "First commit");
        // The body matters: tests that amend or pick this message check that subject and
        // description land in separate editors.
        commit_file(repo_, "a.txt", "2\n", "Second commit\n\nWith a body");
        write_file("repo/a.txt", "3\n");
        git(repo_, {"add", "a.txt"});
        open(repo_);
        view_ = localChangesView(*controller_);
        view_->resize(900, 600);
        // Widgets inside a hidden window report isVisible() as false and cannot hold the focus, so
        // the view has to be on show for the checks of both.
        view_->show();
        reload();
    }
    // tools_ goes last, so that the test's own programs stay in place while the base fixture takes
    // down the tab.
    void TearDown() override {
        LoadedRepositoryTest::TearDown();
        tools_.reset();
    }

    // Looked up anew at each call, so it follows controller_ when a test replaces the tab.
    CommitController& commit() { return *controller_->commitController(); }
    // Runs the jobs and what they post back, until the tab is idle again.
    void settle() {
        // Handling the posted events may start further jobs, which the next round waits for. Three
        // rounds cover a chain such as commit, status update, refreshed view; work that needs more
        // links than that has to be awaited with waitUntil().
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }
    // The message's own final newline is followed by the one that git log adds, so an expected
    // text ends in two: the message "Signed" reads back as "Signed\n\n".
    std::string lastMessage() { return git(repo_, {"log", "-1", "--format=%B"}); }
    // The id keeps git's trailing newline. That does no harm when two results of rev() are
    // compared, but such a string cannot be passed on as an argument to git; rev_in() is for that.
    std::string rev(const std::string& name) { return git(repo_, {"rev-parse", name}); }
    std::string rev_in(const std::string& repository) {
        std::string id = git(repository, {"rev-parse", "HEAD"});
        // Cuts the newline off, since the id is handed to git checkout as an argument. Output
        // without a newline is kept whole, because find() then gives npos.
        return id.substr(0, id.find('\n'));
    }
    // Presses the commit button; unless failing is expected, git must have done it.
    void press(bool mayFail = false) {
        // A click on a disabled button does nothing, and the test would go on to blame git. The
        // assertion ends only this helper, not the calling test, whose later checks still run.
        ASSERT_TRUE(commit().commitButton()->isEnabled()) << commit().commitButton()->text().toStdString();
        commit().commitButton()->click();
        settle();
        // The loop reports all that controller_->errors holds by now, not just what this press
        // added. A test that has provoked an error earlier should therefore press with mayFail, or
        // check the list itself.
        if (!mayFail)
            for (const ResultError& error : controller_->errors)
                ADD_FAILURE() << error.description().toStdString() << "\n"
                              << (commit().commitRun().commitJob()
                                      ? commit().commitRun().commitJob()->monitor().output().toStdString()
                                      : "");
    }
    void useRepositoryConfig(bool signOff) {
        // Starts from the fields in force, so that only the sign-off changes. The configuration is
        // then replaced by a new object instead of being edited in place.
        RepositoryConfig::Fields fields = controller_->repositoryConfig()->fields();
        fields.signOff = signOff;
        controller_->settings().repositoryConfig = std::make_shared<RepositoryConfig>(fields);
    }

    // From here on the programs found on PATH are the test's own: git, and the stand-in agents it writes.
    // An agent installed on the machine would add its items to the recent-messages menu.
    void useTestPrograms() {
        // May be called repeatedly: standIn() and openMenu() both do so, and a second environment
        // would lose the programs already written into the first.
        if (!tools_)
            tools_ = std::make_unique<ToolEnvironment>(std::filesystem::path(root()));
    }
    // A stand-in agent: records its folder and arguments into "record-" + name, then runs body. The
    // repository is trusted, as an agent runs only in one the user trusts.
    void standIn(const std::string& name, const std::string& body) {
        // Overrides whatever answer was stored before, so a test about an untrusted repository
        // must give its own answer after calling standIn().
        RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller_->gitModule(),
                                         RepositoryConfigTrust::Answer::trusted);
        useTestPrograms();
        // The first recorded line is the working folder, then comes one line per argument: a run
        // in /r with the arguments -p and "Hi" leaves "/r", "-p" and "Hi". The redirection
        // truncates the file, so the record is that of the latest run. It is written before body
        // starts, and is therefore there even when the agent fails or hangs.
        tools_->onPath(name, "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                                 path("record-" + name) + "'\n" + body);
    }
    std::string recorded(const std::string& name) { return read_file("record-" + name); }
    // Opens the recent-messages menu the way its button does and gives its items' titles.
    QStringList openMenu() {
        useTestPrograms();
        // The items are read from the menu object, so nothing has to pop up on the screen and be
        // closed again.
        commit().popsUpRecentMessagesMenu = false;
        commit().messageSources().showRecentMessagesMenu();
        // The items depend on work done in the background, so their titles are collected only when
        // the tab is idle.
        settle();
        QStringList titles;
        for (const QAction* action : commit().recentMessagesMenu()->actions())
            titles.push_back(action->isSeparator() ? QString("-") : action->text());
        return titles;
    }
    // Compares the whole title and gives the first match, or null when there is none, which is why
    // callers assert the result before they trigger it. Look an item up again after another
    // openMenu() instead of keeping the pointer, as the menu may have been filled anew.
    QAction* menuItem(const QString& title) {
        for (QAction* action : commit().recentMessagesMenu()->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    // Null until a test first asks for its own programs; tests that never do so run with the
    // machine's PATH.
    std::unique_ptr<ToolEnvironment> tools_;
    // The repository's full path, for git and its arguments. write_file() and path() take names
    // relative to the test's root instead, so the same folder appears there as "repo/...".
    std::string repo_;
    // Borrowed from the tab, not owned. It must not be used after controller_.reset(), unless it
    // is fetched again from the new tab.
    QWidget* view_ = nullptr;
};

// A staged file alone does not enable the button; it takes a message as well. The count in the
// title is that of the staged files.
TEST_F(CommitControllerTest, ShowsTheListsAndTheCommitArea) {
    EXPECT_EQ(commit().stageFileViewController().stagedFileListView()->dataSource()->changedFiles().size(),
              1u);
    EXPECT_EQ(commit().commitButton()->text(), QString("Commit 1 File"));
    EXPECT_FALSE(commit().commitButton()->isEnabled());
    commit().messageTextView()->setString("Subject of the change");
    commit().messageDescriptionTextView()->setString("A body that says why\nin two lines.");
    EXPECT_TRUE(commit().commitButton()->isEnabled());
    EXPECT_FALSE(commit().warningLabel()->isVisible());
    EXPECT_TRUE(commit().commitDiffView()->isVisible());
    EXPECT_FALSE(saveScreenshot(*view_, "local-changes-view").isEmpty());
}

// The description editor follows its text: a line more grows it quickly, many lines more or fewer take
// longer, and it never grows past its lines.
TEST_F(CommitControllerTest, TheDescriptionEditorAnimatesToTheHeightOfItsText) {
    // descriptionHeightConstant() is the height aimed at and changes together with the text, while
    // descriptionHeight() is the current one, which the animation moves towards it. The test
    // compares the two to know when the movement has ended.
    CommitDescriptionTextView* description = commit().messageDescriptionTextView();
    EXPECT_EQ(description->font().family(), commitDescriptionFont().family());
    EXPECT_EQ(description->font().pointSize(), commitDescriptionFont().pointSize());
    view_->show();
    // Hides the fixture's settle() within this test. An animation is not a job, so waiting for the
    // tab to be idle would not wait for it; here events are processed until the current height has
    // reached its target.
    const auto settle = [&] {
        EXPECT_TRUE(tarn::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return commit().messageEditors().descriptionHeight() ==
                   commit().messageEditors().descriptionHeightConstant();
        }));
    };
    description->setString("one line");
    settle();
    const int oneLine = commit().messageEditors().descriptionHeight();
    description->setString("one line\ntwo lines");
    // Checked before settling: the target has to move at once, whatever the animation has done so
    // far.
    EXPECT_GT(commit().messageEditors().descriptionHeightConstant(), oneLine);
    EXPECT_EQ(commit().messageEditors().descriptionHeightAnimation()->duration(), 50);
    settle();
    // Forty line breaks make far more lines than the editor shows, so the height ends at
    // descriptionMaxLines() lines plus the margin instead of following the text.
    description->setString(QString("a line\n").repeated(40));
    EXPECT_EQ(commit().messageEditors().descriptionHeightAnimation()->duration(), 150);
    settle();
    EXPECT_EQ(commit().messageEditors().descriptionHeight(),
              commit().descriptionMaxLines() * CommitController::kDescriptionLineHeight +
                  CommitController::kDescriptionMargin);
    // Shrinking by many lines takes the longer duration too, and must end at exactly the height
    // measured for one line at the start.
    description->setString("one line");
    EXPECT_EQ(commit().messageEditors().descriptionHeightAnimation()->duration(), 150);
    settle();
    EXPECT_EQ(commit().messageEditors().descriptionHeight(), oneLine);
}

TEST_F(CommitControllerTest, CommitAmendAndSignOffRoundTrip) {
    // Kept to show later that the new commit, and then its amended version, both have this commit
    // as their parent.
    const std::string second = rev("HEAD");
    commit().messageEditors().setMessage("Third commit\n\nBody of the third");
    press();
    EXPECT_EQ(lastMessage(), "Third commit\n\nBody of the third\n\n");
    EXPECT_EQ(rev("HEAD^"), second);
    // Afterwards the view starts from nothing, and so does the draft.
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString());
    // A draft left behind would come back as the message of the next commit.
    EXPECT_EQ(controller_->worktreeConfig()->draftMessage(), QString());
    EXPECT_EQ(commit().stageFileViewController().stagedFileListView()->dataSource()->changedFiles().size(),
              0u);
    EXPECT_FALSE(commit().commitRun().committingInProgress());

    // Amend: the editors get the last message; the amended commit replaces HEAD and keeps its parent.
    const std::string third = rev("HEAD");
    // click() is used rather than setChecked(), so that the switch takes the same path as it does
    // for a user. The last commit's message is then loaded, hence the settle().
    commit().amendCheckBox()->click();
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Third commit\n\nBody of the third"));
    EXPECT_EQ(commit().commitButton()->text(), QString("Amend Last Commit"));
    // The staged list shows what the amended commit holds.
    EXPECT_EQ(commit().stageFileViewController().stagedFileListView()->dataSource()->changedFiles().size(),
              1u);
    // Set between switching amend on and pressing the button: sign-off has to be honored as
    // configured at the time of the commit.
    useRepositoryConfig(true);
    // Only the subject is replaced. The description is still the one loaded from the amended
    // commit, and the final message must hold both.
    commit().messageTextView()->setString("Third commit, amended");
    press();
    // A new id with the old parent is what tells an amended commit from one added on top, whose
    // parent would be the third commit.
    EXPECT_NE(rev("HEAD"), third);
    EXPECT_EQ(rev("HEAD^"), second);
    // The trailer is set off by a blank line and names the identity that SetUp() stored in the
    // repository's configuration.
    EXPECT_EQ(lastMessage(), "Third commit, amended\n\nBody of the third\n\nSigned-off-by: Ada Author "
                             "<ada@example.com>\n\n");
    EXPECT_FALSE(commit().amendCheckBox()->isChecked());
}

// A commit made outside the view (the error window's commit without hooks) leaves the view as its own
// commit does: no message, no draft, amend off, so that the next commit is a new one.
TEST_F(CommitControllerTest, ACommitMadeElsewhereResetsTheViewAndTheAmendSwitch) {
    // Switched on first, so that there is a state to reset: a loaded message, a checked switch and
    // the amend title on the button.
    commit().amendCheckBox()->click();
    settle();
    ASSERT_TRUE(commit().amendCheckBox()->isChecked());
    // Only the reset is exercised. No commit is made, so a.txt is still staged and the button goes
    // back to "Commit 1 File" rather than to a count of zero.
    controller_->resetCommitView();
    settle();
    EXPECT_FALSE(commit().amendCheckBox()->isChecked());
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString());
    EXPECT_EQ(commit().commitButton()->text(), QString("Commit 1 File"));
}

// Switching amend on replaces the editors' text with the last commit's message. The typed text has
// to survive that replacement, or a mistaken click would cost the user the message.
TEST_F(CommitControllerTest, AmendOnAndOffBringsBackTheTypedText) {
    commit().messageEditors().setMessage("Typed before amending");
    commit().amendCheckBox()->click();
    settle();
    EXPECT_EQ(commit().messageEditors().subject(), QString("Second commit"));
    commit().amendCheckBox()->click();
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Typed before amending"));
}

TEST_F(CommitControllerTest, AFailedCommitKeepsTheMessageAsDraft) {
    // A signing key that no keyring holds: git refuses to commit.
    RepositoryConfig::Fields fields = controller_->repositoryConfig()->fields();
    fields.signingKey = QStringLiteral("0000DEADBEEF0000");
    controller_->settings().repositoryConfig = std::make_shared<RepositoryConfig>(fields);
    // Taken before the attempt, because an unchanged HEAD is the proof that no commit was made.
    const std::string head = rev("HEAD");
    commit().messageEditors().setMessage("Refused\n\nby git");
    // An error is expected here, so press() must not turn it into a test failure; the count of
    // errors is checked below.
    press(true);
    EXPECT_EQ(rev("HEAD"), head);
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Refused\n\nby git"));
    EXPECT_EQ(controller_->worktreeConfig()->draftMessage(), QString("Refused\n\nby git"));
    ASSERT_EQ(controller_->errors.size(), 1u);
    // With the message and the staged files still there, the user can try again at once.
    EXPECT_TRUE(commit().commitButton()->isEnabled());
}

// With a key of the user's keyring chosen, git signs through the script that Tarn hands it as its gpg
// program: the commit carries a signature that git verifies.
TEST_F(CommitControllerTest, ASigningKeySignsTheCommitThroughTheSigningScript) {
    // Checked first, so that a missing or non-executable script is reported as such and not as a
    // signing error from git.
    const QFileInfo script(bundledGpgScriptPath());
    ASSERT_TRUE(script.isFile() && script.isExecutable()) << script.filePath().toStdString();
    // A keyring of the test's own keeps the generated key out of the user's.
    const std::string home = path("gnupg");
    std::filesystem::create_directories(home);
    // gpg complains about a home folder that other users can access.
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    const QByteArray savedHome = qgetenv("GNUPGHOME");
    // Has to be set before the first gpg run. Child processes inherit it, so key generation, git's
    // signing in the tab and the verification at the end all use the same keyring.
    qputenv("GNUPGHOME", QByteArray::fromStdString(home));
    // Undoes the change of environment on any way out, including the early returns of the
    // assertions below. It has to be declared before the first of them.
    struct Restore {
        QByteArray saved;
        std::string home;
        ~Restore() {
            // The agent is ended while GNUPGHOME still names the test's folder. With the variable
            // restored first, gpgconf would address the user's own agent and leave the test's
            // running.
            QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
            if (saved.isEmpty())
                qunsetenv("GNUPGHOME");
            else
                qputenv("GNUPGHOME", saved);
        }
    } restore{savedHome, home};
    // The empty passphrase lets both the generation and the later signing run without a prompt,
    // which nobody could answer here. The last argument makes a key that does not expire.
    ASSERT_EQ(QProcess::execute(QStringLiteral("gpg"),
                                {"--batch", "--quiet", "--passphrase", "", "--quick-gen-key",
                                 "Ada Author <ada@example.com>", "default", "default", "never"}),
              0);
    QProcess list;
    list.start(QStringLiteral("gpg"), {"--batch", "--list-secret-keys", "--with-colons"});
    ASSERT_TRUE(list.waitForFinished());
    // In the colon listing the fingerprint is the tenth field of an fpr record. Cutting after the
    // first "fpr:" removes field one, so the tenth has index 8. The first such record belongs to
    // the primary key; those of subkeys come later in the text and are not reached.
    const QString fingerprint = QString::fromUtf8(list.readAllStandardOutput())
                                    .section(QStringLiteral("\nfpr:"), 1)
                                    .section(':', 8, 8);
    // Guards the parsing: an empty or shifted field would otherwise be used as the signing key and
    // fail much later.
    ASSERT_EQ(fingerprint.size(), 40);

    RepositoryConfig::Fields fields = controller_->repositoryConfig()->fields();
    fields.signingKey = fingerprint;
    controller_->settings().repositoryConfig = std::make_shared<RepositoryConfig>(fields);
    commit().messageEditors().setMessage("Signed");
    press();
    EXPECT_EQ(lastMessage(), "Signed\n\n");
    // Looks at the raw commit object, where a signature is stored as a gpgsig header; the message
    // itself stays free of it.
    EXPECT_NE(git(repo_, {"cat-file", "commit", "HEAD"}).find("gpgsig "), std::string::npos);
    // Succeeds only if the signature matches a key in the keyring, so it says more than the
    // presence of the header. It runs while GNUPGHOME still points at the test's folder.
    const ProcessOutput verified = git_result(repo_, {"verify-commit", "HEAD"});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
}

TEST_F(CommitControllerTest, CommitAndPushReachesTheRemote) {
    const std::string remote = path("remote.git");
    git(root(), {"init", "-q", "--bare", remote});
    git(repo_, {"remote", "add", "origin", remote});
    // Gives main an upstream before the tab reloads, so that the push needs no choice of a remote
    // or branch.
    git(repo_, {"push", "-q", "-u", "origin", "main"});
    RemoteSheetCommands::installHooks(controller_->commands());
    reload();
    // Sets the state directly instead of sending a key event. It stays on through the press, since
    // it is what turns the commit into a commit with a push.
    commit().setOptionKeyPressed(true);
    EXPECT_EQ(commit().commitButton()->text(), QString("Commit 1 File and Push"));
    commit().messageEditors().setMessage("Pushed commit");
    press();
    commit().setOptionKeyPressed(false);
    settle();
    // The push follows the commit and may outlast settle(). The remote itself is asked until its
    // main carries the new subject, so the check does not depend on what the tab believes.
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return git(remote, {"log", "-1", "--format=%s", "main"}) == "Pushed commit\n";
    }));
}

TEST_F(CommitControllerTest, RecentMessagesMenuFollowsTheLog) {
    useTestPrograms();
    // The two messages sit on both sides of the title limit: 50 characters are shown whole, while
    // 51 are cut to 50 and get an ellipsis.
    const std::string long50 = std::string(50, 'x');
    commit_file(repo_, "b.txt", "b\n", long50);
    commit_file(repo_, "b.txt", "c\n", long50 + "y\n\nbody");
    reload();
    commit().popsUpRecentMessagesMenu = false;
    commit().messageSources().showRecentMessagesMenu();
    settle();
    // Messages contain line breaks, so -z separates them by a NUL character, which the split below
    // relies on.
    const std::string log = git(repo_, {"log", "-n", "10", "-z", "--format=%B"});
    QStringList expected;
    // The expected titles use the application's own shortening rule, which checks content and
    // order but not the rule itself. The two literal titles compared further down pin that rule.
    for (const QString& message : QString::fromStdString(log).split(QChar(0), Qt::SkipEmptyParts))
        expected.push_back(CommitAreaRules::recentMessageTitle(message.trimmed()));
    QStringList titles;
    const QList<QAction*> actions = commit().recentMessagesMenu()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QString("  Recent Commit Messages"));
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    // The items from index 2 on are messages, newest first: 2 is the one with 51 characters, 3 the
    // one with 50, and 4 "Second commit", which is triggered below for its body.
    for (qsizetype i = 2; i < actions.size(); ++i)
        titles.push_back(actions[i]->text());
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(titles.value(0), QString::fromStdString(long50) + QChar(0x2026));
    EXPECT_EQ(titles.value(1), QString::fromStdString(long50));
    // Choosing one with a body fills both editors.
    actions[4]->trigger();
    EXPECT_EQ(commit().messageEditors().subject(), QString("Second commit"));
    EXPECT_EQ(commit().messageEditors().description(), QString("With a body"));
}

TEST_F(CommitControllerTest, PreparedMessageOrderAndDraftAcrossRestart) {
    const QString gitDir = controller_->gitModule()->worktreeOrCommonGitDir();
    // Sources are added from the weakest to the strongest while the earlier ones stay in place:
    // draft, final-commit of rebase-apply, MERGE_MSG, SQUASH_MSG. Each new answer thus shows that
    // its source outranks those before it.
    commit().messageEditors().setMessage("My draft");
    saveDraft(*controller_);
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("My draft"));
    write_file("repo/.git/rebase-apply/final-commit", "From the mailbox\n");
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("From the mailbox\n"));
    // An empty file counts as no message, so the next source down still answers.
    write_file("repo/.git/MERGE_MSG", "");
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("From the mailbox\n"));
    // The text is handed over as it stands, comment lines included.
    write_file("repo/.git/MERGE_MSG", "Merge it\n# Conflicts:\n");
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("Merge it\n# Conflicts:\n"));
    write_file("repo/.git/SQUASH_MSG", "Squashed\n");
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("Squashed\n"));
    // All stronger sources have to go, or the new tab would show one of them instead of the draft.
    for (const char* name : {"SQUASH_MSG", "MERGE_MSG", "rebase-apply"})
        std::filesystem::remove_all(path(std::string("repo/.git/") + name));

    // A new tab of the same repository, as after a restart, shows the draft.
    controller_.reset();
    open(repo_);
    // Asking for the view is enough to have the editors filled; no reload is needed. view_ still
    // refers to the former tab and is not used again.
    localChangesView(*controller_);
    EXPECT_EQ(controller_->commitController()->messageEditors().commitMessage(), QString("My draft"));
}

TEST_F(CommitControllerTest, EditsDuringAMergeAreKept) {
    git(repo_, {"commit", "-q", "-m", "Staged change"});
    // The branch starts at "Second commit", so a.txt is changed from "2" on both sides, to "3" on
    // main and to "side" here. That makes the merge stop with a conflict.
    git(repo_, {"checkout", "-q", "-b", "side", "HEAD~1"});
    commit_file(repo_, "a.txt", "side\n", "Side change");
    git(repo_, {"checkout", "-q", "main"});
    ASSERT_NE(git_result(repo_, {"merge", "side"}).exit_code, 0);
    reload();
    settle();
    // This text comes from the MERGE_MSG that git wrote when the merge stopped.
    EXPECT_TRUE(commit().messageEditors().subject().startsWith("Merge branch 'side'"));
    commit().messageEditors().setMessage("Merge the side branch\n\nWhy it was merged");
    // A plain draft ranks below MERGE_MSG, which still exists here. Text edited during the merge
    // must nevertheless win over it, both when the message is prepared again and after the reload
    // further down.
    saveDraft(*controller_);
    controller_->showLocalChanges(false);
    EXPECT_EQ(controller_->preparedCommitMessage(), QString("Merge the side branch\n\nWhy it was merged"));
    // The merge ends: resolved, staged and committed from the view.
    write_file("repo/a.txt", "merged\n");
    git(repo_, {"add", "a.txt"});
    reload();
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(),
              QString("Merge the side branch\n\nWhy it was merged"));
    press();
    EXPECT_EQ(lastMessage(), "Merge the side branch\n\nWhy it was merged\n\n");
    // A second parent that equals side shows that the merge itself was concluded, not that an
    // ordinary commit was made with the merged content.
    EXPECT_EQ(rev("HEAD^2"), rev("side"));
}

TEST_F(CommitControllerTest, ContinuationsComplete) {
    // Gives main the versions "1", "2" and "3" of a.txt in three commits; the branches below start
    // from chosen points of this line.
    git(repo_, {"commit", "-q", "-m", "Third commit"});
    // A cherry-pick sequence that stopped at its first pick, resolved and committed by hand.
    git(repo_, {"checkout", "-q", "-b", "picks", "HEAD~2"});
    // Starts from the version "1" while main has "3", so this pick conflicts. The next one adds a
    // file of its own and applies without help.
    commit_file(repo_, "a.txt", "picked\n", "Pick one");
    commit_file(repo_, "c.txt", "c\n", "Pick two");
    git(repo_, {"checkout", "-q", "main"});
    ASSERT_NE(git_result(repo_, {"cherry-pick", "picks~1", "picks"}).exit_code, 0);
    write_file("repo/a.txt", "resolved\n");
    git(repo_, {"add", "a.txt"});
    // Naming the program true as the editor lets git go on at once, without opening one. The
    // commit finishes the first pick only; the second is still queued, which leaves the sequence
    // in progress with nothing staged.
    git(repo_, {"-c", "core.editor=true", "commit", "-q", "--no-edit"});
    reload();
    settle();
    ASSERT_EQ(controller_->repositoryStatus()->repositoryState().kind(),
              RepositoryState::Kind::sequencerInProgress);
    EXPECT_EQ(commit().commitButton()->text(), QString("Continue Cherry-Pick"));
    press();
    EXPECT_EQ(git(repo_, {"log", "-1", "--format=%s"}), "Pick two\n");
    EXPECT_EQ(controller_->repositoryStatus()->repositoryState().kind(), RepositoryState::Kind::ok);

    // A rebase stopped at a conflict, resolved and staged.
    git(repo_, {"checkout", "-q", "-b", "rebased", "HEAD~3"});
    // main now has "Pick one" and "Pick two" on top of "Third commit", so HEAD~3 was "Second
    // commit". Changing "2" to "rebased" there clashes with the "resolved" that main has.
    commit_file(repo_, "a.txt", "rebased\n", "Rebased change");
    // The patch backend, which continues without an editor.
    ASSERT_NE(git_result(repo_, {"rebase", "--apply", "main"}).exit_code, 0);
    write_file("repo/a.txt", "both\n");
    git(repo_, {"add", "a.txt"});
    reload();
    settle();
    EXPECT_EQ(commit().commitButton()->text(), QString("Continue Rebase"));
    press();
    EXPECT_EQ(controller_->repositoryStatus()->repositoryState().kind(), RepositoryState::Kind::ok);
    EXPECT_EQ(git(repo_, {"log", "-1", "--format=%s"}), "Rebased change\n");
    // The parent proves that the commit was replayed on top of main and not just committed where
    // it was.
    EXPECT_EQ(rev("HEAD^"), rev("main"));

    // A mailbox series that stopped at a patch that did not apply.
    git(repo_, {"checkout", "-q", "main"});
    // The patch taken next turns "resolved" into "both". With "other" in the file it cannot apply,
    // and the three-way attempt of am -3 ends in a conflict to be resolved.
    commit_file(repo_, "a.txt", "other\n", "Other change");
    const std::string patch = git(repo_, {"format-patch", "-1", "--stdout", "rebased"});
    write_file("series.patch", patch);
    ASSERT_NE(git_result(repo_, {"am", "-3", path("series.patch")}).exit_code, 0);
    write_file("repo/a.txt", "from the mailbox\n");
    git(repo_, {"add", "a.txt"});
    reload();
    settle();
    EXPECT_EQ(commit().commitButton()->text(), QString("Continue"));
    press();
    EXPECT_EQ(controller_->repositoryStatus()->repositoryState().kind(), RepositoryState::Kind::ok);
    EXPECT_EQ(git(repo_, {"log", "-1", "--format=%s"}), "Rebased change\n");
    // The commit takes its subject from the patch but its content from the index, that is, from
    // the resolution.
    EXPECT_EQ(git(repo_, {"show", "HEAD:a.txt"}), "from the mailbox\n");
}

TEST_F(CommitControllerTest, EditorsJoinTheirKeys) {
    CommitHeaderTextView* subject = commit().messageTextView();
    CommitDescriptionTextView* description = commit().messageDescriptionTextView();
    // A widget has the focus only while its window is the active one, so the focus checks depend
    // on this.
    view_->activateWindow();
    subject->setFocus();
    QTest::keyClicks(subject, "Typed");
    QTest::keyClick(subject, Qt::Key_Return);
    EXPECT_TRUE(description->hasFocus());
    // Return moves on to the description and must not leave a line break in the subject.
    EXPECT_EQ(subject->string(), QString("Typed"));
    // The description is empty here, so Backspace has nothing to delete and leads back to the
    // subject.
    QTest::keyClick(description, Qt::Key_Backspace);
    EXPECT_TRUE(subject->hasFocus());
    // The draft is kept when the editors lose the focus.
    commit().amendCheckBox()->setFocus();
    EXPECT_EQ(controller_->worktreeConfig()->draftMessage(), QString("Typed"));

    // A paste of several lines into an empty message fills both editors; into a written one it pastes.
    commit().messageEditors().setMessage(QString());
    QApplication::clipboard()->setText("Pasted subject\n\nPasted body");
    subject->setFocus();
    subject->paste();
    EXPECT_EQ(commit().messageEditors().subject(), QString("Pasted subject"));
    EXPECT_EQ(commit().messageEditors().description(), QString("Pasted body"));
    QApplication::clipboard()->setText("more\n\nlines");
    // The subject is no longer empty, so the text goes in at the cursor, and each of its two line
    // breaks becomes a space. That is why two spaces stand between "more" and "lines", and why the
    // description stays as it was.
    subject->paste();
    EXPECT_EQ(commit().messageEditors().description(), QString("Pasted body"));
    EXPECT_EQ(commit().messageEditors().subject(), QString("Pasted subjectmore  lines"));

    // A message dropped into the empty subject is split as a paste is, from the dropped text and not
    // from what the clipboard holds.
    commit().messageEditors().setMessage(QString());
    // Lives on the stack until the end of the test, as the three events only point to it. The
    // clipboard still holds the text of the last paste, so a drop that read the wrong source would
    // show.
    QMimeData dropped;
    dropped.setText("Dropped subject\n\nDropped body");
    const QPoint point = subject->viewport()->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    // Enter, move and drop are sent in the order of a real drag, and to the viewport, because that
    // is the widget of a text editor that receives drag events.
    QApplication::sendEvent(subject->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(subject->viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(subject->viewport(), &drop);
    EXPECT_EQ(commit().messageEditors().subject(), QString("Dropped subject"));
    EXPECT_EQ(commit().messageEditors().description(), QString("Dropped body"));
}

TEST_F(CommitControllerTest, ThePrepareCommitMsgHookFillsTheMessage) {
    // Keeps agents installed on the machine out of the menu, where they would come before the
    // hook's item and shift the indexes used below.
    useTestPrograms();
    write_file("repo/.git/hooks/prepare-commit-msg",
               "#!/bin/sh\necho \"From the hook $#\"\necho\necho Its body\n");
    std::filesystem::permissions(path("repo/.git/hooks/prepare-commit-msg"),
                                 std::filesystem::perms::owner_all);
    // In a repository the user has not trusted the hook does not run.
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller_->gitModule(),
                                     RepositoryConfigTrust::Answer::notTrusted);
    commit().messageEditors().setMessage("Typed by hand");
    commit().messageSources().runPrepareCommitMsgHook();
    // Settling before the check gives a hook that was wrongly started the time to change the
    // message.
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Typed by hand"));
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller_->gitModule(),
                                     RepositoryConfigTrust::Answer::trusted);
    commit().popsUpRecentMessagesMenu = false;
    commit().messageSources().showRecentMessagesMenu();
    settle();
    const QList<QAction*> actions = commit().recentMessagesMenu()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QString("Run prepare-commit-msg hook"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    actions[0]->trigger();
    settle();
    // The hook gets no arguments.
    EXPECT_EQ(commit().messageEditors().subject(), QString("From the hook 0"));
    EXPECT_EQ(commit().messageEditors().description(), QString("Its body"));

    // A failing hook leaves the message alone and says so.
    write_file("repo/.git/hooks/prepare-commit-msg", "#!/bin/sh\necho no\nexit 1\n");
    commit().messageSources().runPrepareCommitMsgHook();
    settle();
    // The output "no" came before the failure and must not reach the editors.
    EXPECT_EQ(commit().messageEditors().subject(), QString("From the hook 0"));
    ASSERT_EQ(controller_->errors.size(), 1u);
}

TEST_F(CommitControllerTest, EachAgentFoundOffersAMessageForTheStagedChanges) {
    // The answer is wrapped in a fenced block, as agents often do. The fence lines must be
    // removed, or the first of them would become the subject.
    standIn("claude", "printf '%s' '```\nGenerated subject\n\nWhy it changed\n```'\n");
    standIn("cursor-agent", "echo unused\n");
    const QStringList titles = openMenu();
    // The agents in their order, then straight the header: no hook here.
    EXPECT_EQ(titles.mid(0, 4),
              (QStringList{"Generate commit message with Claude", "Generate commit message with Cursor",
                           "  Recent Commit Messages", "-"}));
    QAction* claude = menuItem("Generate commit message with Claude");
    ASSERT_TRUE(claude);
    EXPECT_TRUE(claude->isEnabled());
    // A typed message is there on purpose: a successful answer replaces it.
    commit().messageEditors().setMessage("Typed before asking");
    claude->trigger();
    settle();
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_EQ(commit().messageEditors().subject(), QString("Generated subject"));
    EXPECT_EQ(commit().messageEditors().description(), QString("Why it changed"));
    EXPECT_TRUE(commit().commitButton()->isEnabled());
    // The agent ran in the working tree with the request for the staged changes and the view's limits.
    const std::string record = recorded("claude");
    // The script prints its folder with pwd. The expected path is made canonical, as the temporary
    // folder may be reached through a symbolic link.
    EXPECT_EQ(record.substr(0, record.find('\n')), std::filesystem::canonical(repo_).string());
    // The line breaks around -p show that it is an argument of its own and that the request starts
    // the next one.
    EXPECT_NE(record.find("\n-p\nGenerate commit message for staged changes.\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("less than 50 (soft limit) and 70 (hard limit)"), std::string::npos) << record;
    EXPECT_NE(record.find("Hard wrap lines at 80 characters"), std::string::npos) << record;

    // With amend on as the menu opens, the request covers the last commit too.
    commit().amendCheckBox()->click();
    settle();
    // The menu is opened again because the request is tied to the amend state at the time of
    // opening. The record is overwritten by the second run, so the first cannot satisfy the check
    // below.
    openMenu();
    ASSERT_TRUE(menuItem("Generate commit message with Claude"));
    menuItem("Generate commit message with Claude")->trigger();
    settle();
    EXPECT_NE(recorded("claude").find(AiAgents::commitMessageTarget(true).toStdString()), std::string::npos);
}

TEST_F(CommitControllerTest, NoAgentRunsInARepositoryTheUserHasNotTrusted) {
    standIn("claude", "printf 'From Claude'\n");
    // Has to follow standIn(), which itself marks the repository as trusted.
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller_->gitModule(),
                                     RepositoryConfigTrust::Answer::notTrusted);
    openMenu();
    commit().messageEditors().setMessage("Typed by hand");
    // The item is still offered in an untrusted repository; it is the run that must not happen.
    ASSERT_TRUE(menuItem("Generate commit message with Claude"));
    menuItem("Generate commit message with Claude")->trigger();
    settle();
    EXPECT_FALSE(std::filesystem::exists(path("record-claude")));
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Typed by hand"));
}

TEST_F(CommitControllerTest, AFailingAgentIsShownAndLeavesTheMessageAlone) {
    // The reason goes to standard error and the exit code is not zero; the user should get to read
    // that reason in the error shown.
    standIn("codex", "echo 'not signed in' >&2\nexit 2\n");
    openMenu();
    commit().messageEditors().setMessage("Typed by hand\n\nand kept");
    ASSERT_TRUE(menuItem("Generate commit message with Codex"));
    menuItem("Generate commit message with Codex")->trigger();
    settle();
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(controller_->errors[0].kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(controller_->errors[0].description().contains("not signed in"))
        << controller_->errors[0].description().toStdString();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("Typed by hand\n\nand kept"));
}

TEST_F(CommitControllerTest, GenerateItemsOnlyForAgentsFoundAndOnOnlyWithStagedFiles) {
    // With neither an agent nor a hook the menu starts at its header, without a separator before
    // it.
    EXPECT_EQ(openMenu().value(0), QString("  Recent Commit Messages"));
    standIn("codex", "echo unused\n");
    write_file("repo/.git/hooks/prepare-commit-msg", "#!/bin/sh\necho hook\n");
    std::filesystem::permissions(path("repo/.git/hooks/prepare-commit-msg"),
                                 std::filesystem::perms::owner_all);
    // Takes a.txt out of the index again, so there is nothing staged to write a message about.
    git(repo_, {"reset", "-q"});
    reload();
    settle();
    EXPECT_EQ(openMenu().mid(0, 5),
              (QStringList{"Generate commit message with Codex", "Run prepare-commit-msg hook", "-",
                           "  Recent Commit Messages", "-"}));
    // The item is listed so that the user can see it exists, but it cannot be chosen while nothing
    // is staged.
    EXPECT_FALSE(menuItem("Generate commit message with Codex")->isEnabled());
}

TEST_F(CommitControllerTest, OnlyTheRequestAskedLastAndNotCanceledFillsTheEditors) {
    const std::string started = path("claude-started");
    // Claude answers only when it is ended.
    standIn("claude", "touch '" + started + "'\nexec sleep 600\n");
    standIn("codex", "printf 'From Codex'\n");
    openMenu();
    ASSERT_TRUE(menuItem("Generate commit message with Claude") &&
                menuItem("Generate commit message with Codex"));
    menuItem("Generate commit message with Claude")->trigger();
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started); }));
    // While it runs: a job of the tab that says what it does; the editors stay usable.
    const std::shared_ptr<Job> first = commit().messageSources().generateJob();
    // Held in a local variable, because generateJob() no longer gives this job once the second
    // request has been made, and its final state is checked later.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), QString("Generate commit message"));
    EXPECT_EQ(first->monitor().progressMessage().value_or(QString()),
              QString("Generating with Claude\u2026"));
    EXPECT_TRUE(commit().messageTextView()->isEnabled());

    // A second request ends the first: only its answer arrives.
    menuItem("Generate commit message with Codex")->trigger();
    // Comes back soon only because the first agent was ended; otherwise the tab would stay busy
    // for as long as it sleeps.
    settle();
    EXPECT_EQ(first->monitor().state(), JobMonitorState::canceled);
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("From Codex"));
    EXPECT_TRUE(controller_->errors.empty());

    // A canceled request changes nothing and is no error.
    std::filesystem::remove(started);
    // The marker was removed just before, so that the wait below sees this run and not the earlier
    // one.
    menuItem("Generate commit message with Claude")->trigger();
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started); }));
    ASSERT_TRUE(commit().messageSources().generateJob());
    commit().messageSources().generateJob()->monitor().cancel();
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString("From Codex"));
    EXPECT_TRUE(controller_->errors.empty());
    // A canceled request must be let go of, or the view would go on treating it as the current
    // one.
    EXPECT_FALSE(commit().messageSources().generateJob());
}

TEST_F(CommitControllerTest, TheCommitTemplateComesWithTheFocusAndGoesUntouched) {
    write_file("repo/template.txt", "Template subject\n\nTemplate body\n");
    git(repo_, {"config", "commit.template", "template.txt"});
    // The template is meant for an empty message only, so the editors are cleared before the focus
    // arrives.
    commit().messageEditors().setMessage(QString());
    view_->activateWindow();
    commit().messageTextView()->setFocus();
    settle();
    EXPECT_EQ(commit().messageEditors().subject(), QString("Template subject"));
    EXPECT_EQ(commit().messageEditors().description(), QString("Template body"));
    // An untouched template counts as no message, which is what allows it to be taken away when
    // the focus leaves.
    EXPECT_TRUE(commit().messageEditors().isMessageEmptyOrTemplate());
    // Leaving both editors without touching it takes it away again.
    commit().amendCheckBox()->setFocus();
    settle();
    EXPECT_EQ(commit().messageEditors().commitMessage(), QString());
    // An edited template stays.
    commit().messageTextView()->setFocus();
    settle();
    // One changed editor is enough to make the text the user's own, so that leaving the editors
    // keeps it.
    commit().messageTextView()->setString("Written subject");
    commit().amendCheckBox()->setFocus();
    settle();
    EXPECT_EQ(commit().messageEditors().subject(), QString("Written subject"));
    EXPECT_FALSE(commit().messageEditors().isMessageEmptyOrTemplate());
}

TEST_F(CommitControllerTest, SubmodulesFollowAContinuation) {
    git(repo_, {"commit", "-q", "-m", "Third commit"});
    const std::string lib = init_repository("lib");
    commit_file(lib, "l.txt", "1\n", "Library one");
    // git refuses to clone a submodule from a local path unless the file protocol is allowed. The
    // option holds for this one command and changes no configuration.
    git(repo_, {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", lib, "lib"});
    git(repo_, {"commit", "-q", "-m", "Library"});
    // Made after the submodule was added, so main records "Library one" and only the second pick
    // moves it on to this commit.
    commit_file(lib, "l.txt", "2\n", "Library two");
    const std::string two = rev_in(lib);
    // Picks on a side branch: a change of a.txt that will conflict, then the library moved to two.
    git(repo_, {"checkout", "-q", "-b", "picks"});
    commit_file(repo_, "a.txt", "picked\n", "Pick one");
    // Brings the new commit into the submodule's own clone. The continuation can then check it out
    // later without a fetch, which would need the file protocol again.
    git(repo_ + "/lib", {"-c", "protocol.file.allow=always", "fetch", "-q", "origin"});
    git(repo_ + "/lib", {"checkout", "-q", two});
    git(repo_, {"add", "lib"});
    git(repo_, {"commit", "-q", "-m", "Pick two"});
    git(repo_, {"checkout", "-q", "main"});
    // Switching branches leaves a submodule's working tree where it was. This puts it back to
    // "Library one", so that finding it at two in the end can only be the work of the
    // continuation.
    git(repo_, {"submodule", "update", "--quiet"});
    // Changes the same line as "Pick one", so the sequence stops there, before the pick that moves
    // the library.
    commit_file(repo_, "a.txt", "main\n", "Main change");
    ASSERT_NE(git_result(repo_, {"cherry-pick", "picks~1", "picks"}).exit_code, 0);
    write_file("repo/a.txt", "resolved\n");
    git(repo_, {"add", "a.txt"});
    git(repo_, {"-c", "core.editor=true", "commit", "-q", "--no-edit"});
    reload();
    settle();
    ASSERT_EQ(commit().commitButton()->text(), QString("Continue Cherry-Pick"));
    press();
    EXPECT_EQ(git(repo_, {"log", "-1", "--format=%s"}), "Pick two\n");
    // The library's working tree is at the commit that the continuation recorded.
    EXPECT_EQ(git(repo_ + "/lib", {"rev-parse", "HEAD"}), two + "\n");
}

} // namespace
