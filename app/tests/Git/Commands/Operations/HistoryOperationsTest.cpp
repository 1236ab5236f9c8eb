/*
 * Checks the git argument lists that HistoryOperations builds, then runs merges, rebases,
 * cherry-picks, reverts and resets on a real repository and compares the outcome with what git
 * reports. A test that runs an operation passes it a JobMonitor and can read back the posted
 * statuses, the "$ " command lines in the monitor's output and the state of the repository. SetUp
 * gives a tag and a branch the same name, topic, so a source has to be named to git without
 * ambiguity. Tests that run several rows share one repository and reset it around a round, since
 * the rows move branches and leave changes behind.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/GitEnvironment.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::qs;

// A repository "repo" whose main has a.txt with five lines; "topic" changes line 1 and then line 2 in two
// commits, "mid" is at the first of them; a tag also named "topic" points at "side", which changes b.txt.
class HistoryOperationsTest : public tarn::test::OperationTest {
protected:
    // The order fixes the graph: mid is made between topic's two commits, side starts from main
    // and so does not contain them, and main is checked out again before the module is opened.
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
        base_ = trimmed(commit_file(repo_, "a.txt", "1\n2\n3\n4\n5\n", "first"));
        git(repo_, {"checkout", "-q", "-b", "topic"});
        topic1_ = trimmed(commit_file(repo_, "a.txt", "one\n2\n3\n4\n5\n", "topic one"));
        git(repo_, {"branch", "mid"});
        topic2_ = trimmed(commit_file(repo_, "a.txt", "one\ntwo\n3\n4\n5\n", "topic two"));
        git(repo_, {"checkout", "-q", "-b", "side", "main"});
        side_ = trimmed(commit_file(repo_, "b.txt", "b\n", "side"));
        // Git looks a plain name up among the tags before the branches, so "topic" as a merge
        // source would mean side's commit.
        git(repo_, {"tag", "topic", side_});
        git(repo_, {"checkout", "-q", "main"});
        module_ = open("repo");
    }

    std::string head() { return trimmed(git(repo_, {"rev-parse", "HEAD"})); }
    std::string current() { return trimmed(git(repo_, {"branch", "--show-current"})); }
    std::string porcelain() { return git(repo_, {"status", "--porcelain"}); }
    // The exit code is the answer: --verify fails when there is no merge in progress, and -q keeps
    // it quiet.
    bool hasMergeHead() {
        return git_result(repo_, {"rev-parse", "-q", "--verify", "MERGE_HEAD"}).exit_code == 0;
    }
    Sha sha(const std::string& hex) { return *Sha::fromHexString(qs(hex)); }
    // active marks the branch as the one checked out; a merge into a branch without it starts with
    // a checkout step.
    std::shared_ptr<const LocalBranch> branch(const char* name, bool active = false) {
        return std::dynamic_pointer_cast<const LocalBranch>(
            Reference::make(QStringLiteral("refs/heads/") + QString::fromUtf8(name), 0, QDateTime(), active));
    }
    // The git command lines a job wrote to its output, without the program.
    static std::vector<QString> commandLines(const JobMonitor& monitor) {
        std::vector<QString> result;
        for (const QString& line : monitor.output().split('\n')) {
            // Fields 0 and 1 are the "$" and the program, so "$ git merge mid" gives "merge mid".
            if (line.startsWith(QStringLiteral("$ ")))
                result.push_back(line.section(' ', 2));
        }
        return result;
    }
    static QString gpgPrefix() { return QStringLiteral("-c gpg.program=") + bundledGpgScriptPath() + ' '; }

    std::string repo_, base_, topic1_, topic2_, side_;
    std::shared_ptr<const GitModule> module_;
};

} // namespace

// Compares whole lists, so the order of the arguments counts: -c goes before the subcommand,
// because it is an option of git itself, and revert takes the commit last.
TEST_F(HistoryOperationsTest, ArgumentListsFollowTheirTables) {
    const Sha id = sha(topic2_);
    const QString hex = qs(topic2_);
    const HistoryOperations::MergeSource topic{QStringLiteral("topic"), std::nullopt};
    const std::optional<QString> key = QStringLiteral("ABC");
    // A key that is present but empty still asks for a signature and gives "--gpg-sign=", which
    // names no key; nullopt adds neither that option nor gpg.program.
    const std::optional<QString> emptyKey = QString();
    const QString gpg = QStringLiteral("gpg.program=") + bundledGpgScriptPath();
    const struct {
        const char* name;
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {"merge",
         HistoryOperations::mergeArguments(topic, MergeType::fastForward, std::nullopt),
         {"merge", "topic"}},
        {"merge --no-ff",
         HistoryOperations::mergeArguments(topic, MergeType::noFastForward, std::nullopt),
         {"merge", "topic", "--no-ff"}},
        {"merge --squash",
         HistoryOperations::mergeArguments(topic, MergeType::squash, std::nullopt),
         {"merge", "topic", "--squash"}},
        {"merge --no-commit",
         HistoryOperations::mergeArguments(topic, MergeType::noCommit, std::nullopt),
         {"merge", "topic", "--no-ff", "--no-commit"}},
        {"signed merge",
         HistoryOperations::mergeArguments(topic, MergeType::squash, key),
         {"-c", gpg, "merge", "topic", "--squash", "--gpg-sign=ABC"}},
        {"merge of a commit",
         HistoryOperations::mergeArguments(
             HistoryOperations::mergeSource(*module_, SymbolicReference(hex, hex.left(7))),
             MergeType::noFastForward, std::nullopt),
         {"merge", hex, "--no-ff"}},
        {"merge by the full name with git's message",
         HistoryOperations::mergeArguments(
             {QStringLiteral("refs/heads/topic"), QStringLiteral("Merge branch 'topic'")},
             MergeType::noFastForward, key),
         {"-c", gpg, "merge", "refs/heads/topic", "--no-ff", "-m", "Merge branch 'topic'", "--gpg-sign=ABC"}},
        {"merge with an empty key",
         HistoryOperations::mergeArguments(topic, MergeType::fastForward, emptyKey),
         {"-c", gpg, "merge", "topic", "--gpg-sign="}},
        {"rebase",
         HistoryOperations::rebaseArguments(QStringLiteral("refs/heads/main"), std::nullopt, false),
         {"rebase", "refs/heads/main"}},
        {"signed rebase with update-refs",
         HistoryOperations::rebaseArguments(hex, key, true),
         {"-c", gpg, "rebase", hex, "--gpg-sign=ABC", "--update-refs"}},
        {"revert",
         HistoryOperations::revertArguments(id, std::nullopt, true, std::nullopt),
         {"revert", "--no-edit", hex}},
        {"revert of a merge, uncommitted",
         HistoryOperations::revertArguments(id, 2, false, std::nullopt),
         {"revert", "-m", "2", "--no-commit", hex}},
        {"signed revert",
         HistoryOperations::revertArguments(id, 1, true, key),
         {"-c", gpg, "revert", "-m", "1", "--no-edit", "--gpg-sign=ABC", hex}},
        {"reset --soft", HistoryOperations::resetArguments(id, ResetMode::soft), {"reset", "--soft", hex}},
        {"reset --mixed", HistoryOperations::resetArguments(id, ResetMode::mixed), {"reset", "--mixed", hex}},
        {"reset --hard", HistoryOperations::resetArguments(id, ResetMode::hard), {"reset", "--hard", hex}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.arguments, c.expected);
    }
}

TEST_F(HistoryOperationsTest, MergeTypesKeepTheirPopUpIndexes) {
    const struct {
        // The number that stands for a merge type; 2 has no type though 3 and 4 do, so the mapping
        // cannot be a plain cast with a range check.
        qint64 raw;
        std::optional<MergeType> type;
    } cases[] = {{0, MergeType::fastForward}, {1, MergeType::noFastForward},
                 {2, std::nullopt},           {3, MergeType::squash},
                 {4, MergeType::noCommit},    {5, std::nullopt},
                 {7, std::nullopt},           {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(HistoryOperations::mergeTypeFromRawValue(c.raw), c.type);
        // Only numbers with a type can be turned back, and they must give the same number.
        if (c.type) {
            EXPECT_EQ(HistoryOperations::rawValue(*c.type), c.raw);
        }
    }
}

TEST_F(HistoryOperationsTest, EachMergeTypeLeavesTheRepositoryAsGitSays) {
    // main gets a commit of its own, so that only the fast-forward type can fast-forward nothing.
    const struct {
        MergeType type;
        // A commit on main that topic lacks rules out a fast-forward, so the merge has to be a
        // real one.
        bool ownCommitOnMain;
        const char* commandLine;
        // A fast-forward brings topic's two commits and --no-ff a merge commit as well, 2 + 1 = 3;
        // the squash and the uncommitted merge leave HEAD where it is.
        int newCommits;     // on main, counted from where it was
        bool mergeHead;     // MERGE_HEAD waits for the commit
        const char* staged; // git status --porcelain afterwards
    } cases[] = {
        // The tag named "topic" keeps the branch's full name, with the message "git merge topic" writes.
        {MergeType::fastForward, false, "merge refs/heads/topic -m \"Merge branch 'topic'\"", 2, false, ""},
        {MergeType::noFastForward, false, "merge refs/heads/topic --no-ff -m \"Merge branch 'topic'\"", 3,
         false, ""},
        {MergeType::squash, false, "merge refs/heads/topic --squash -m \"Merge branch 'topic'\"", 0, false,
         "M  a.txt\n"},
        {MergeType::noCommit, true, "merge refs/heads/topic --no-ff --no-commit -m \"Merge branch 'topic'\"",
         0, true, "M  a.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Back to the first commit, with the index and tree cleared of what the previous row
        // merged or staged.
        git(repo_, {"reset", "-q", "--hard", base_});
        if (c.ownCommitOnMain)
            commit_file(repo_, "c.txt", "c\n", "own");
        // Read after main's own commit, so that this commit is not counted as new.
        const std::string before = head();
        // main is given as active, so there is no checkout and "Merging" is the only status.
        LocalChangesOperation operation = HistoryOperations::merge(module_, branch("main", true),
                                                                   branch("topic"), c.type, std::nullopt, {});
        std::vector<QString> statuses;
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        JobMonitor monitor;
        const GitResult<> result = operation.runJob(false, CheckoutStashMode::noStash, monitor);
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(statuses, std::vector<QString>{QStringLiteral("Merging\u2026")});
        // The whole list is compared: the job must log this one git command and no other.
        EXPECT_EQ(commandLines(monitor), std::vector<QString>{QString::fromUtf8(c.commandLine)});
        EXPECT_EQ(git(repo_, {"rev-list", "--count", before + "..HEAD"}),
                  std::to_string(c.newCommits) + "\n");
        EXPECT_EQ(hasMergeHead(), c.mergeHead);
        EXPECT_EQ(porcelain(), c.staged);
        EXPECT_EQ(read_file("repo/a.txt"), "one\ntwo\n3\n4\n5\n");
    }
}

TEST_F(HistoryOperationsTest, MergeTakesTheBranchAndNotTheTagOfTheSameName) {
    LocalChangesOperation operation = HistoryOperations::merge(module_, branch("side"), branch("topic"),
                                                               MergeType::noFastForward, std::nullopt, {});
    std::vector<QString> statuses;
    operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::noStash, monitor));
    // The destination was checked out first.
    EXPECT_EQ(statuses,
              (std::vector<QString>{QStringLiteral("Checkout\u2026"), QStringLiteral("Merging\u2026")}));
    EXPECT_EQ(current(), "side");
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^1"})), side_);
    // The tag topic points at side's own tip, so merging it would have found nothing to do and
    // made no merge commit.
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^2"})), topic2_);
}

// A merge names its source as "git merge <short name>" would, so that git's message reads as its own;
// where git would read the short name as something else, the full name goes with the message git writes
// for the short name. Merged by git, each source gives the same subject as git's own merge of it.
TEST_F(HistoryOperationsTest, AMergeNamesItsSourceByItsShortNameUnlessGitWouldReadAnotherOne) {
    // On side the subject ends with "into side", which the merges into main do not have, so the
    // message must take the current branch into account.
    git(repo_, {"checkout", "-q", "side"});
    const auto tag = Reference::make(QStringLiteral("refs/tags/topic"), 0, QDateTime());
    const auto commit = std::make_shared<SymbolicReference>(qs(topic1_), qs(topic1_).left(7));
    const struct {
        const char* what;
        std::shared_ptr<const GitPoint> source;
        QString name;
        // nullopt leaves the message to git; a text is expected where the full name is used, so
        // that the subject still shows the short one.
        std::optional<QString> message;
        const char* subject;
        std::string mergedTip;
    } cases[] = {
        {"a branch", branch("mid"), "mid", std::nullopt, "Merge branch 'mid' into side", topic1_},
        {"a branch with a tag of its name", branch("topic"), "refs/heads/topic",
         "Merge branch 'topic' into side", "Merge branch 'topic' into side", topic2_},
        {"a commit", commit, qs(topic1_), std::nullopt, nullptr, topic1_},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryOperations::MergeSource named = HistoryOperations::mergeSource(*module_, *c.source);
        EXPECT_EQ(named.name, c.name);
        EXPECT_EQ(named.message, c.message);
        // The last argument is the monitor, which may be null when nobody wants the output.
        ASSERT_TRUE(HistoryOperations::executeMerge(*module_, *c.source, MergeType::noFastForward,
                                                    std::nullopt, nullptr));
        EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^2"})), c.mergedTip);
        if (c.subject)
            EXPECT_EQ(trimmed(git(repo_, {"log", "-1", "--format=%s"})), c.subject);
        // Undoes the merge. The sources share commits, so a merge left in place could leave a
        // later one with nothing to do: topic's tip already contains mid's.
        git(repo_, {"reset", "-q", "--hard", side_});
    }
    // A tag that shares its name with a branch keeps its full name too.
    EXPECT_EQ(HistoryOperations::mergeSource(*module_, *tag).name, QStringLiteral("refs/tags/topic"));
    EXPECT_EQ(HistoryOperations::mergeSource(*module_, *tag).message,
              QStringLiteral("Merge tag 'topic' into side"));
}

TEST_F(HistoryOperationsTest, AMergeOfACommitMergesThatCommit) {
    const auto commit = std::make_shared<SymbolicReference>(qs(topic2_), qs(topic2_).left(7));
    LocalChangesOperation operation =
        HistoryOperations::merge(module_, branch("side"), commit, MergeType::noFastForward, std::nullopt, {});
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::noStash, monitor));
    // The last line is the merge, as the checkout of side comes before it.
    EXPECT_EQ(commandLines(monitor).back(),
              QStringLiteral("merge ") + qs(topic2_) + QStringLiteral(" --no-ff"));
    EXPECT_EQ(current(), "side");
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^1"})), side_);
    EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^2"})), topic2_);
}

TEST_F(HistoryOperationsTest, AMergeThatStopsOnConflictsFailsWithGitsError) {
    commit_file(repo_, "a.txt", "uno\n2\n3\n4\n5\n", "conflicting");
    JobMonitor monitor;
    const GitResult<> result = HistoryOperations::executeMerge(
        *module_, *branch("topic"), MergeType::fastForward, std::nullopt, &monitor);
    ASSERT_FALSE(result);
    // The failure does not abort the merge: it stays in progress for the user to resolve.
    EXPECT_TRUE(hasMergeHead());
}

TEST_F(HistoryOperationsTest, UpdateRefsMovesTheSameBranchesAsGitItself) {
    // A stack on main: "feature" three commits up, "part1" and "part2" inside it, "old" below the range, a
    // branch checked out in another worktree inside it; main moves on afterwards.
    git(repo_, {"checkout", "-q", "-b", "feature", "main"});
    commit_file(repo_, "f.txt", "1\n", "f1");
    // Made right after f1, so it sits on the first commit of the stack; part2 and elsewhere sit on
    // f2.
    git(repo_, {"branch", "part1"});
    commit_file(repo_, "f.txt", "2\n", "f2");
    git(repo_, {"branch", "part2"});
    git(repo_, {"branch", "elsewhere"});
    commit_file(repo_, "f.txt", "3\n", "f3");
    git(repo_, {"branch", "old", "main"});
    git(repo_, {"checkout", "-q", "main"});
    // Gives the rebase something to do: without it feature would already be on top of main.
    commit_file(repo_, "m.txt", "m\n", "main moves");
    // The clone is the yardstick: taken before the rebase, it gets git's own --update-refs, and
    // the two results are compared.
    git(root(), {"clone", "-q", "--no-local", repo_, "direct"});
    // A clone makes a local branch just for the source's HEAD; the rest exist as origin/ branches
    // and have to be recreated under their own names.
    for (const char* name : {"feature", "part1", "part2", "elsewhere", "old", "mid", "topic", "side"})
        git(path("direct"), {"branch", "-q", "-f", name, std::string("origin/") + name});
    git(repo_, {"worktree", "add", "-q", path("other"), "elsewhere"});
    // Has to follow the forced updates, since git does not force a branch that is checked out in a
    // worktree.
    git(path("direct"), {"worktree", "add", "-q", path("other-direct"), "elsewhere"});

    // The branches come newest commit first. feature itself is left out, as are elsewhere, checked
    // out in the other worktree, and old, which has no commit above main.
    const auto branches = HistoryOperations::updateRefsBranches(
        *module_, QStringLiteral("refs/heads/feature"), QStringLiteral("refs/heads/main"));
    ASSERT_TRUE(branches);
    EXPECT_EQ(*branches,
              (std::vector<QString>{QStringLiteral("refs/heads/part2"), QStringLiteral("refs/heads/part1")}));

    // What each branch holds above main, after git's own rebase there and ours here.
    const auto shape = [&](const std::string& repo) {
        // Subjects are compared and not hashes, because a rebase makes new commits with new times.
        // The digit at the end is 0 if the branch contains main's tip: a moved part1 gives f1 and
        // 0, while elsewhere, which stays put, gives f2, f1 and 1.
        std::map<std::string, std::string> result;
        for (const char* name : {"feature", "part1", "part2", "elsewhere", "old"})
            result[name] =
                git(repo, {"log", "--format=%s", std::string("main..") + name}) +
                std::to_string(git_result(repo, {"merge-base", "--is-ancestor", "main", name}).exit_code);
        return result;
    };
    // git rebase works on the current branch, so feature is checked out first; the operation below
    // does that in a step of its own.
    git(path("direct"), {"checkout", "-q", "feature"});
    git(path("direct"), {"rebase", "-q", "--update-refs", "main"});
    LocalChangesOperation operation = HistoryOperations::rebase(
        module_, branch("feature"), QStringLiteral("refs/heads/main"), std::nullopt, true, {});
    JobMonitor monitor;
    const GitResult<> result = operation.runJob(false, CheckoutStashMode::noStash, monitor);
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(commandLines(monitor).back(), QStringLiteral("rebase refs/heads/main --update-refs"));
    EXPECT_EQ(shape(repo_), shape(path("direct")));
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "main..part1"}), "f1\n");
}

TEST_F(HistoryOperationsTest, ARebaseThatStashesFirstReappliesOrKeepsTheStash) {
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6));
    const struct {
        const char* name;
        const char* mainChange; // committed on main before the rebase of topic onto it
        bool succeeds;
    } cases[] = {
        {"clean rebase", "1\n2\n3\n4\nfive\n", true},
        {"conflicting rebase", "uno\n2\n3\n4\n5\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // main must be current before topic is put back, since git branch -f refuses the branch
        // that is checked out.
        git(repo_, {"checkout", "-q", "main"});
        // Also removes the b.txt that the previous row's pop brought back.
        git(repo_, {"reset", "-q", "--hard", base_});
        git(repo_, {"branch", "-f", "topic", topic2_});
        commit_file(repo_, "a.txt", c.mainChange, "main change");
        write_file("repo/b.txt", "local\n");
        // A plain git stash push leaves untracked files alone, so the new file is staged to be
        // part of the stash.
        git(repo_, {"add", "b.txt"});
        LocalChangesOperation operation = HistoryOperations::rebase(
            module_, branch("topic"), QStringLiteral("refs/heads/main"), std::nullopt, false, {}, now);
        std::vector<QString> statuses;
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        JobMonitor monitor;
        // stashFirst saves before the first step, which is why the entry says "On main" although
        // the rebase runs on topic.
        const GitResult<> result = operation.runJob(false, CheckoutStashMode::stashFirst, monitor);
        EXPECT_EQ(result.has_value(), c.succeeds);
        const std::string stashes = git(repo_, {"stash", "list", "--format=%s"});
        if (c.succeeds) {
            // The pop waits until the rebase is done, so the saved changes land on its result.
            EXPECT_EQ(statuses, (std::vector<QString>{LocalChangesOperation::stashingStatus(),
                                                      QStringLiteral("Checkout\u2026"),
                                                      QStringLiteral("Rebasing\u2026"),
                                                      LocalChangesOperation::applyingStashStatus()}));
            EXPECT_EQ(current(), "topic");
            EXPECT_EQ(read_file("repo/b.txt"), "local\n");
            EXPECT_EQ(stashes, "");
        } else {
            // After a failed rebase the entry stays in the list, because the tree still holds the
            // conflict.
            EXPECT_EQ(stashes,
                      "On main: " + HistoryOperations::rebaseAutostashMessage(now).toStdString() + "\n");
            git(repo_, {"rebase", "--abort"});
            git(repo_, {"stash", "drop", "-q"});
        }
    }
    EXPECT_TRUE(
        HistoryOperations::rebaseAutostashMessage(now).startsWith(QStringLiteral("Rebase autostash ")));
}

TEST_F(HistoryOperationsTest, PickedCommitsRunOldestFirstWhateverTheSelectionOrder) {
    const std::string third = trimmed(commit_file(repo_, "c.txt", "c\n", "on main"));
    git(repo_, {"checkout", "-q", "topic"});
    const std::string topic3 = trimmed(commit_file(repo_, "a.txt", "one\ntwo\nthree\n4\n5\n", "topic three"));
    git(repo_, {"checkout", "-q", "main"});
    const struct {
        const char* name;
        std::vector<std::string> chosen;
        std::vector<std::string> ordered;
    } cases[] = {
        {"newest first", {topic3, topic2_, topic1_}, {topic1_, topic2_, topic3}},
        {"shuffled", {topic2_, topic3, topic1_}, {topic1_, topic2_, topic3}},
        {"with their shared base", {topic2_, base_}, {base_, topic2_}},
        {"across branches", {third, topic1_, base_}, {base_, topic1_, third}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Sha> chosen;
        for (const std::string& hex : c.chosen)
            chosen << sha(hex);
        // The list comes back with ancestors before descendants, whatever order the commits were
        // chosen in.
        const GitResult<QList<Sha>> ordered = HistoryOperations::historyOrder(*module_, chosen);
        ASSERT_TRUE(ordered);
        QList<Sha> expected;
        for (const std::string& hex : c.ordered)
            expected << sha(hex);
        EXPECT_EQ(*ordered, expected);
    }

    // The picks then apply one on top of the other.
    const GitResult<QList<Sha>> ordered =
        HistoryOperations::historyOrder(*module_, {sha(topic3), sha(topic1_), sha(topic2_)});
    ASSERT_TRUE(ordered);
    // The two flags ask for commits and for -x, which adds the hash of the picked commit to the
    // message.
    LocalChangesOperation operation =
        HistoryOperations::cherryPick(module_, *ordered, true, true, std::nullopt, std::nullopt, {});
    JobMonitor monitor;
    const GitResult<> result = operation.runJob(false, CheckoutStashMode::noStash, monitor);
    ASSERT_TRUE(result) << result.error().description().toStdString();
    // One command takes the whole list, and git applies it from left to right.
    EXPECT_EQ(commandLines(monitor), std::vector<QString>{QStringLiteral("cherry-pick -x ") + qs(topic1_) +
                                                          ' ' + qs(topic2_) + ' ' + qs(topic3)});
    // git log lists the newest first, so topic three at the top means that it was applied last.
    EXPECT_EQ(git(repo_, {"log", "--format=%s", "-3"}), "topic three\ntopic two\ntopic one\n");
}

TEST_F(HistoryOperationsTest, CherryPickOfAMergeNamesItsParentAndCanLeaveTheChangesStaged) {
    git(repo_, {"checkout", "-q", "-b", "merged", "side"});
    // The full name is needed, because the plain topic is also the tag, which points at side
    // itself.
    git(repo_, {"merge", "-q", "--no-ff", "-m", "merge topic", "refs/heads/topic"});
    const std::string merge = head();
    git(repo_, {"checkout", "-q", "main"});
    const auto parents = HistoryOperations::parents(*module_, sha(merge));
    ASSERT_TRUE(parents);
    // The order matters: the first parent is the branch merged into, and the number given to -m
    // counts the parents from 1 in this order.
    EXPECT_EQ(*parents, (std::vector<Sha>{sha(side_), sha(topic2_)}));
    // A root commit gives an empty list and not an error.
    const auto noParents = HistoryOperations::parents(*module_, sha(base_));
    ASSERT_TRUE(noParents);
    EXPECT_TRUE(noParents->empty());

    // A merge has no single change to pick, so -m 1 says that the difference from side's commit is
    // meant.
    LocalChangesOperation operation =
        HistoryOperations::cherryPick(module_, {sha(merge)}, false, false, 1, std::nullopt, {});
    std::vector<QString> statuses;
    operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
    JobMonitor monitor;
    ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::noStash, monitor));
    EXPECT_EQ(statuses, std::vector<QString>{QStringLiteral("Cherry picking\u2026")});
    EXPECT_EQ(commandLines(monitor),
              std::vector<QString>{QStringLiteral("cherry-pick -m 1 --no-commit ") + qs(merge)});
    // Against its first parent the merge brings topic's change, which waits in the index.
    EXPECT_EQ(head(), base_);
    // b.txt does not show up, as it came from side, the parent compared against.
    EXPECT_EQ(porcelain(), "M  a.txt\n");
}

TEST_F(HistoryOperationsTest, RevertCommitsOrLeavesTheRevertingChangesStaged) {
    git(repo_, {"checkout", "-q", "topic"});
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        // The previous round's revert, committed or staged, is dropped here.
        git(repo_, {"reset", "-q", "--hard", topic2_});
        LocalChangesOperation operation =
            HistoryOperations::revert(module_, sha(topic2_), std::nullopt, commit, std::nullopt, {});
        std::vector<QString> statuses;
        operation.postStatus = [&](const QString& text) { statuses.push_back(text); };
        JobMonitor monitor;
        ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::noStash, monitor));
        EXPECT_EQ(statuses, std::vector<QString>{QStringLiteral("Reverting commit\u2026")});
        EXPECT_EQ(commandLines(monitor),
                  std::vector<QString>{
                      QString::fromUtf8(commit ? "revert --no-edit " : "revert --no-commit ") + qs(topic2_)});
        EXPECT_EQ(read_file("repo/a.txt"), "one\n2\n3\n4\n5\n");
        // With a commit, HEAD^ is topic2_; without one HEAD itself is still topic2_ and HEAD^ is
        // topic1_, so one comparison covers both.
        EXPECT_EQ(trimmed(git(repo_, {"rev-parse", "HEAD^"})) == topic2_, commit);
        EXPECT_EQ(porcelain(), commit ? "" : "M  a.txt\n");
    }
}

TEST_F(HistoryOperationsTest, EachResetModeMovesWhatGitMoves) {
    git(repo_, {"checkout", "-q", "topic"});
    SubmodulesToUpdate submodules;
    // An invented entry, there to see whether reset passes the list on; the repository has no such
    // submodule.
    submodules.submodules.emplace_back(Submodule(QStringLiteral("sub"), true), false);
    const struct {
        ResetMode mode;
        // Soft leaves topic's text staged, mixed leaves it in the tree unstaged and hard drops it,
        // hence "M ", " M" and nothing.
        const char* porcelain;
        const char* file;
    } cases[] = {
        {ResetMode::soft, "M  a.txt\n", "one\ntwo\n3\n4\n5\n"},
        {ResetMode::mixed, " M a.txt\n", "one\ntwo\n3\n4\n5\n"},
        {ResetMode::hard, "", "1\n2\n3\n4\n5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HistoryOperations::resetWord(c.mode).toStdString());
        git(repo_, {"reset", "-q", "--hard", topic2_});
        LocalChangesOperation operation = HistoryOperations::reset(module_, sha(base_), c.mode, submodules);
        // Only a hard reset changes the working tree, so only it updates submodules.
        EXPECT_EQ(operation.submodules.submodules.empty(), c.mode != ResetMode::hard);
        // Cleared before the run, as there is no submodule for an update to work on.
        operation.submodules = {};
        JobMonitor monitor;
        ASSERT_TRUE(operation.runJob(false, CheckoutStashMode::noStash, monitor));
        EXPECT_EQ(commandLines(monitor),
                  std::vector<QString>{QStringLiteral("reset --") + HistoryOperations::resetWord(c.mode) +
                                       ' ' + qs(base_)});
        EXPECT_EQ(head(), base_);
        EXPECT_EQ(current(), "topic");
        EXPECT_EQ(porcelain(), c.porcelain);
        EXPECT_EQ(read_file("repo/a.txt"), c.file);
        EXPECT_EQ(monitor.progressMessage(), QStringLiteral("Reset to '") + qs(base_.substr(0, 7)) + '\'');
    }

    // A commit that does not exist fails the reset.
    LocalChangesOperation failing =
        HistoryOperations::reset(module_, sha(std::string(40, 'a')), ResetMode::hard, {});
    // Forty letters "a" parse as a hash, so the failure comes from git and not from the
    // conversion.
    JobMonitor monitor;
    EXPECT_FALSE(failing.runJob(false, CheckoutStashMode::noStash, monitor));
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("Reset failed"));
    // The failed reset moves nothing: HEAD is still where the loop left it.
    EXPECT_EQ(head(), base_);
}
