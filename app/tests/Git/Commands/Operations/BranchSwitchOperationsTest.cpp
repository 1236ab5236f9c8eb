/*
 * Moves real repositories to another branch or commit and then reads back the branch, the file,
 * the stash list and the posted statuses to see what became of the local changes. A test gets a
 * LocalChangesOperation, either from BranchSwitchOperations or put together by hand with steps of
 * its own, and gives runJob a flag for leaving the stash, a stash mode and a monitor. The fixtures
 * build their repositories in SetUp and open the module last. Loops over cases share one
 * repository, so a round first puts it back to a known state.
 */
#include <functional>
#include <string>
#include <vector>

#include "Git/Commands/Operations/BranchSwitchOperations.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::qs;

// A clone of a repository whose "topic" changes the first of five lines of a.txt; the clone has "main",
// a local "local-topic" at origin/topic, an annotated tag "release-1" on topic, and the remote branch
// origin/topic.
class BranchSwitchOperationsTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        const std::string upstream = init_repository("upstream");
        commit_file(upstream, "a.txt", "1\n2\n3\n4\n5\n", "first");
        git(upstream, {"checkout", "-q", "-b", "topic"});
        topic_ = trimmed(commit_file(upstream, "a.txt", "one\n2\n3\n4\n5\n", "on topic"));
        // An annotated tag is an object of its own, so release-1 and the commit it points at have
        // different hashes.
        git(upstream, {"tag", "-a", "-m", "version one", "release-1"});
        // A clone checks out the branch that the source's HEAD is on, so upstream has to be back
        // on main.
        git(upstream, {"checkout", "-q", "main"});
        git(root(), {"clone", "-q", upstream, "repo"});
        repo_ = path("repo");
        git(repo_, {"branch", "-q", "--no-track", "local-topic", "origin/topic"});
        module_ = open("repo");
    }

    // Empty when HEAD is detached, since git then has no branch name to print.
    std::string current() { return trimmed(git(repo_, {"branch", "--show-current"})); }
    std::string porcelain() { return git(repo_, {"status", "--porcelain"}); }
    std::string stashes() { return git(repo_, {"stash", "list", "--format=%gs"}); }
    // Each entry ends with a newline, so counting newlines counts entries, and an empty list gives
    // 0.
    size_t stashCount() {
        const std::string list = stashes();
        return static_cast<size_t>(std::count(list.begin(), list.end(), '\n'));
    }
    std::string head() { return trimmed(git(repo_, {"rev-parse", "HEAD"})); }

    std::shared_ptr<const RemoteBranch> originTopic() {
        return RemoteBranch::make(QStringLiteral("refs/remotes/origin/topic"), 0, QDateTime());
    }
    std::shared_ptr<const LocalBranch> localTopic() {
        return std::dynamic_pointer_cast<const LocalBranch>(
            Reference::make(QStringLiteral("refs/heads/local-topic"), 0, QDateTime()));
    }
    Sha topicSha() { return *Sha::fromHexString(qs(topic_)); }

    // The operation of each sheet that ends on a branch: its name there.
    struct Case {
        const char* name;
        const char* target;
        // Builds a new operation for a round, because force is fixed when the operation is made;
        // the fixture comes as an argument since cases() is static and has no this.
        std::function<LocalChangesOperation(BranchSwitchOperationsTest&, bool force)> make;
    };
    // The three cases end on origin/topic's commit, so one expected text of a.txt fits them all.
    static std::vector<Case> cases() {
        return {
            {"create", "fresh",
             [](BranchSwitchOperationsTest& t, bool force) {
                 // The first flag after the start point asks for a checkout of the new branch;
                 // force follows it.
                 return BranchSwitchOperations::createBranch(t.module_, QStringLiteral("fresh"),
                                                             QStringLiteral("refs/remotes/origin/topic"),
                                                             true, force, QStringLiteral("main"), {}, t.now_);
             }},
            {"checkout", "local-topic",
             [](BranchSwitchOperationsTest& t, bool force) {
                 return BranchSwitchOperations::checkoutBranch(t.module_, t.localTopic(), nullptr, force,
                                                               QStringLiteral("main"), {}, t.now_);
             }},
            {"track", "topic",
             [](BranchSwitchOperationsTest& t, bool force) {
                 return BranchSwitchOperations::trackRemoteBranch(t.module_, t.originTopic(),
                                                                  QStringLiteral("topic"), force,
                                                                  QStringLiteral("main"), {}, t.now_);
             }},
        };
    }

    std::string repo_;
    std::string topic_;
    std::shared_ptr<const GitModule> module_;
    // A fixed time lets a test build the expected stash message again and compare it in full.
    QDateTime now_ = QDateTime(QDate(2026, 3, 4), QTime(5, 6));
};

} // namespace

// The plain attempt comes first and the stash only after git has refused it, which is what sets
// whenNeeded apart from stashFirst.
TEST_F(BranchSwitchOperationsTest, StashAndReapplyRetriesWithAStashWhenGitRefusesAndReappliesIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        git(repo_, {"checkout", "-q", "--force", "main"});
        // Line 5 changed here, line 1 on the target: git refuses to switch, the stash applies cleanly.
        write_file("repo/a.txt", "1\n2\n3\n4\nfive\n");
        const std::string before = porcelain();
        const size_t stashesBefore = stashCount();

        LocalChangesOperation operation = c.make(*this, false);
        std::vector<QString> statuses;
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        JobMonitor monitor;
        const GitResult<> result = operation.runJob(false, CheckoutStashMode::whenNeeded, monitor);

        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(current(), c.target);
        EXPECT_EQ(porcelain(), before);
        EXPECT_EQ(read_file("repo/a.txt"), "one\n2\n3\n4\nfive\n");
        EXPECT_EQ(stashCount(), stashesBefore);
        EXPECT_TRUE(monitor.output().contains(LocalChangesOperation::checkoutRetryNotice() + "\n\n"));
        const QString step = operation.steps.front().status;
        // The step's status comes twice because the step runs twice: refused, then repeated after
        // the stash; the pop is announced last.
        EXPECT_EQ(statuses, (std::vector<QString>{step, LocalChangesOperation::stashingStatus(), step,
                                                  LocalChangesOperation::applyingStashStatus()}));
        EXPECT_FALSE(operation.keptStash());
    }
}

TEST_F(BranchSwitchOperationsTest, EachChoiceOfTheSheetsTreatsTheLocalChangesItsWay) {
    const struct {
        const char* name;
        // The first argument of runJob: it stashes the changes before the switch and does not pop
        // them, even with the mode noStash.
        bool leaveAsStash;
        CheckoutStashMode mode;
        bool force;
        bool switched;
        const char* fileAfter;
        size_t newStashes;
    } choices[] = {
        {"do not change: git refuses", false, CheckoutStashMode::noStash, false, false, "1\n2\n3\n4\nfive\n",
         0},
        {"discard", false, CheckoutStashMode::noStash, true, true, "one\n2\n3\n4\n5\n", 0},
        {"leave as stash", true, CheckoutStashMode::noStash, false, true, "one\n2\n3\n4\n5\n", 1},
    };
    for (const Case& c : cases()) {
        for (const auto& choice : choices) {
            SCOPED_TRACE(std::string(c.name) + ": " + choice.name);
            // Leaving the branch has to come before its deletion, because git does not delete a
            // branch that is checked out.
            git(repo_, {"checkout", "-q", "--force", "main"});
            // In the rounds where the branches do not exist this command fails, so its result is
            // not looked at; a leftover fresh or topic could get in the way of the next creation.
            git_result(repo_, {"branch", "-q", "-D", "fresh", "topic"});
            write_file("repo/a.txt", "1\n2\n3\n4\nfive\n");
            const size_t stashesBefore = stashCount();

            LocalChangesOperation operation = c.make(*this, choice.force);
            JobMonitor monitor;
            const GitResult<> result = operation.runJob(choice.leaveAsStash, choice.mode, monitor);

            EXPECT_EQ(result.has_value(), choice.switched);
            if (!choice.switched) {
                EXPECT_TRUE(result.error().is(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten));
            }
            EXPECT_EQ(current(), choice.switched ? c.target : "main");
            EXPECT_EQ(read_file("repo/a.txt"), choice.fileAfter);
            EXPECT_EQ(stashCount(), stashesBefore + choice.newStashes);
            EXPECT_FALSE(monitor.output().contains(LocalChangesOperation::checkoutRetryNotice()));
            if (choice.newStashes) {
                const QString message = LocalChangesOperation::switchAutostashMessage(
                    QStringLiteral("main"), QString::fromUtf8(c.target), false, now_);
                // The new entry is the first line of the list, and git itself puts "On main: "
                // before the given message.
                EXPECT_EQ(stashes().substr(0, stashes().find('\n')), "On main: " + message.toStdString());
                git(repo_, {"stash", "drop", "-q"});
            }
        }
    }
}

TEST_F(BranchSwitchOperationsTest, CheckingOutATagDetachesHeadAtItsCommit) {
    const std::string tagCommit = trimmed(git(repo_, {"rev-parse", "release-1^{commit}"}));
    // With a lightweight tag both hashes would be equal, and the test could not tell a peeled tag
    // from an unpeeled one.
    ASSERT_NE(tagCommit, trimmed(git(repo_, {"rev-parse", "release-1"})));
    LocalChangesOperation operation = BranchSwitchOperations::checkoutRevision(
        module_, *Sha::fromHexString(qs(tagCommit)), QStringLiteral("release-1"), false,
        QStringLiteral("main"), {}, now_);
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::whenNeeded, monitor));
    EXPECT_EQ(head(), tagCommit);
    EXPECT_EQ(current(), "");
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("Detached HEAD"));
    EXPECT_EQ(operation.stashMessage, LocalChangesOperation::switchAutostashMessage(
                                          QStringLiteral("main"), QStringLiteral("release-1"), true, now_));
    // The comparison above uses the same function on both sides, so the literal wording is checked
    // here, without the end of the text.
    EXPECT_TRUE(operation.stashMessage.startsWith(
        QStringLiteral("Autostash. Switch from 'main' to 'release-1' (detached HEAD) ")));
}

TEST_F(BranchSwitchOperationsTest, APopThatConflictsLeavesTheTargetCheckedOutAndTheStashListed) {
    // The same line changed here and on the target.
    write_file("repo/a.txt", "uno\n2\n3\n4\n5\n");
    LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
        module_, localTopic(), nullptr, false, QStringLiteral("main"), {}, now_);
    JobMonitor monitor;
    const GitResult<> result = operation.runJob(false, CheckoutStashMode::whenNeeded, monitor);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().is(ResultError::Kind::canceled));
    EXPECT_EQ(current(), "local-topic");
    // Git keeps an entry whose pop conflicts, so the edit can still be recovered.
    EXPECT_EQ(stashCount(), 1u);
    EXPECT_EQ(operation.keptStash(), operation.stashMessage);
}

TEST_F(BranchSwitchOperationsTest, ThePopTakesTheOperationsOwnStashWhenAnotherWasPushedMeanwhile) {
    write_file("repo/a.txt", "mine\n2\n3\n4\n5\n");
    LocalChangesOperation operation;
    operation.gitModule = module_;
    operation.stashMessage = QStringLiteral("the operation's own");
    // A step that leaves a newer stash entry on top of the operation's one.
    operation.steps.push_back({QStringLiteral("Working\u2026"), [this](JobMonitor&) -> GitResult<> {
                                   // stashFirst has already put the edit "mine" away when this
                                   // runs, so the file is written on a clean tree.
                                   write_file("repo/a.txt", "theirs\n2\n3\n4\n5\n");
                                   // After this push the operation's entry is second in the list,
                                   // and the tree is clean again for the pop.
                                   git(repo_, {"stash", "push", "-q", "-m", "pushed meanwhile"});
                                   return {};
                               }});
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::stashFirst, monitor));
    // Popping the top entry would give "theirs", so the operation has to find its own entry.
    EXPECT_EQ(read_file("repo/a.txt"), "mine\n2\n3\n4\n5\n");
    EXPECT_EQ(stashes(), "On main: pushed meanwhile\n");
    EXPECT_FALSE(operation.keptStash());
}

TEST_F(BranchSwitchOperationsTest, StashFirstWithNothingToSaveReappliesNothing) {
    // The file is untracked, so the stash takes it only with --include-untracked, after which the
    // tree is clean.
    write_file("repo/scratch.txt", "x");
    git(repo_, {"stash", "push", "-q", "--include-untracked", "-m", "older work"});
    ASSERT_EQ(stashCount(), 1u);
    LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
        module_, localTopic(), nullptr, false, QStringLiteral("main"), {}, now_);
    std::vector<QString> statuses;
    operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
    JobMonitor monitor;
    // On a clean tree git stash push makes no entry yet does not fail; a pop of the newest entry
    // afterwards would bring back "older work".
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::stashFirst, monitor));
    EXPECT_EQ(current(), "local-topic");
    // The older entry was not popped.
    EXPECT_EQ(stashCount(), 1u);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), LocalChangesOperation::applyingStashStatus()), 0);
}

TEST_F(BranchSwitchOperationsTest, FastForwardsTheCheckedOutBranchToItsTarget) {
    // Puts local-topic back on main's commit, one behind origin/topic, so that there is something
    // to fast-forward.
    git(repo_, {"branch", "-q", "-f", "local-topic", "main"});
    LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
        module_, localTopic(), originTopic(), false, QStringLiteral("main"), {}, now_);
    ASSERT_EQ(operation.steps.size(), 2u);
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::whenNeeded, monitor));
    EXPECT_EQ(current(), "local-topic");
    EXPECT_EQ(head(), topic_);
}

TEST_F(BranchSwitchOperationsTest, CreatingWithoutCheckoutLeavesHeadAndMakesTheBranch) {
    // This edit would block a checkout of topic's commit, whereas making a branch alone does not
    // touch the tree.
    write_file("repo/a.txt", "1\n2\n3\n4\nfive\n");
    LocalChangesOperation operation = BranchSwitchOperations::createBranch(
        module_, QStringLiteral("later"), qs(topic_), false, false, QStringLiteral("main"), {}, now_);
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::whenNeeded, monitor));
    EXPECT_EQ(current(), "main");
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "later"})), topic_);
    // git config exits with a nonzero code when no key matches, which here means that the branch
    // got no tracking settings.
    EXPECT_NE(git_result(repo_, {"config", "--get-regexp", "^branch\\.later\\."}).exit_code, 0);
}

// The engine itself, with steps of the test's own.
TEST_F(BranchSwitchOperationsTest, ACanceledJobNamesTheStashThatHoldsTheChanges) {
    const struct {
        const char* name;
        CheckoutStashMode mode;
        bool leaveAsStash;
        bool dirty;
        bool namesStash;
    } cases[] = {
        {"stashed first", CheckoutStashMode::stashFirst, false, true, true},
        {"left as stash", CheckoutStashMode::noStash, true, true, true},
        {"nothing stashed", CheckoutStashMode::whenNeeded, false, true, false},
        {"nothing to stash", CheckoutStashMode::stashFirst, false, false, false},
    };
    // In the third row git refuses nothing, so whenNeeded has no reason to stash; in the fourth
    // the tree is clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        git(repo_, {"checkout", "-q", "--force", "main"});
        if (c.dirty)
            write_file("repo/a.txt", "1\n2\n3\n4\nfive\n");
        const size_t stashesBefore = stashCount();
        LocalChangesOperation operation;
        operation.gitModule = module_;
        operation.stashMessage = QStringLiteral("Autostash. Switch from 'main' to 'x' today");
        int ran = 0;
        operation.steps.push_back({QStringLiteral("Step\u2026"), [&](JobMonitor& monitor) -> GitResult<> {
                                       ++ran;
                                       // The step cancels and still returns success, so the job
                                       // has to look at the monitor itself once the step is done.
                                       monitor.cancel();
                                       return {};
                                   }});
        operation.steps.push_back({QStringLiteral("Never\u2026"), [&](JobMonitor&) -> GitResult<> {
                                       ++ran;
                                       return {};
                                   }});
        JobMonitor monitor;
        const GitResult<> result = operation.runJob(c.leaveAsStash, c.mode, monitor);
        ASSERT_FALSE(result);
        EXPECT_EQ(ran, 1);
        if (c.namesStash) {
            // A stash left behind turns the cancel into a generic error whose description carries
            // the stash message, so that the user learns where the changes are.
            EXPECT_TRUE(result.error().is(ResultError::Kind::generic));
            EXPECT_TRUE(result.error().description().contains(operation.stashMessage))
                << result.error().description().toStdString();
            EXPECT_EQ(stashCount(), stashesBefore + 1);
            git(repo_, {"stash", "drop", "-q"});
        } else {
            EXPECT_TRUE(result.error().is(ResultError::Kind::canceled));
            EXPECT_EQ(stashCount(), stashesBefore);
        }
    }
}

// A repository whose "topic" records another commit of its submodule "lib" than "main" does; both commits
// are in the submodule's own clone, so that an update needs no fetch.
class BranchSwitchSubmodulesTest : public tarn::test::OperationTest {
protected:
    // Leaves super on main with lib at its first commit, while topic records the second.
    void SetUp() override {
        OperationTest::SetUp();
        const std::string lib = init_repository("lib");
        libFirst_ = trimmed(commit_file(lib, "c.txt", "1\n", "first"));
        super_ = init_repository("super");
        commit_file(super_, "a.txt", "1\n", "first");
        // Git by default refuses to clone a submodule over the file protocol, so it is allowed for
        // this one command.
        git(super_, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", lib, "lib"});
        git(super_, {"commit", "-q", "-m", "add lib"});
        git(super_, {"checkout", "-q", "-b", "topic"});
        // Committed inside the submodule's clone and not in the lib repository, so the commit is
        // at hand locally.
        libSecond_ = trimmed(commit_file(super_ + "/lib", "c.txt", "2\n", "second"));
        git(super_, {"add", "lib"});
        git(super_, {"commit", "-q", "-m", "lib 2"});
        git(super_, {"checkout", "-q", "main"});
        // The checkout in super does not move the submodule's own HEAD, so it is put back by hand.
        git(super_ + "/lib", {"checkout", "-q", libFirst_});
        module_ = open("super");
    }

    std::string super_;
    std::string libFirst_;
    std::string libSecond_;
    std::shared_ptr<const GitModule> module_;
};

TEST_F(BranchSwitchSubmodulesTest, TheListedSubmodulesFollowTheCheckout) {
    const struct {
        const char* name;
        SubmodulesToUpdate submodules;
        bool updated;
    } cases[] = {
        {"listed", SubmodulesToUpdate{{{Submodule(QStringLiteral("lib"), true), false}}}, true},
        {"empty list", SubmodulesToUpdate{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        git(super_, {"checkout", "-q", "main"});
        git(super_ + "/lib", {"checkout", "-q", libFirst_});
        const auto topic = std::dynamic_pointer_cast<const LocalBranch>(
            Reference::make(QStringLiteral("refs/heads/topic"), 0, QDateTime()));
        LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
            module_, topic, nullptr, false, QStringLiteral("main"), c.submodules);
        std::vector<QString> statuses;
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        JobMonitor monitor;
        ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::whenNeeded, monitor));
        // With the empty list lib stays at its first commit although super is now on topic.
        EXPECT_EQ(trimmed(git(super_ + "/lib", {"rev-parse", "HEAD"})), c.updated ? libSecond_ : libFirst_);
        EXPECT_EQ(
            std::count(statuses.begin(), statuses.end(), LocalChangesOperation::updatingSubmodulesStatus()),
            c.updated ? 1 : 0);
    }
}
