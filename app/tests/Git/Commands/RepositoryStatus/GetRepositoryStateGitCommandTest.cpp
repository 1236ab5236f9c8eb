/*
 * Puts real repositories into the middle of merges, rebases, picks, reverts, bisects and am
 * sessions and checks what the state reader reports for them. The fixture builds two diverging
 * branches, run() starts an operation through a shell script, and state() opens the repository,
 * collects its unmerged files and hands them to the reader. The parameterized test compares the
 * outcome with git's own status text and state files, while the later tests pin details such as
 * side names, pending counts and error texts. A result describes the moment it was read, so
 * state() is called again after each further step.
 */
#include <functional>
#include <memory>
#include <string>

#include <QDir>
#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "GitRunSupport.h"

namespace {

using Kind = RepositoryState::Kind;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetRepositoryStateGitCommandTest : public tarn::test::GitRunTest {
protected:
    std::string repo;
    std::string base;

    // Builds the history the scripts count on: main holds base, "main change" and "main second",
    // and side holds base, side1, side2 and side3. Line two of a.txt becomes MAIN on one branch
    // and SIDE on the other, so bringing side1 onto main conflicts, while side2 and side3 add
    // files of their own. Hence HEAD~2 on main and side~3 both name base, and side~2 names side1.
    // Another commit on either branch would shift these offsets.
    void SetUp() override {
        GitRunTest::SetUp();
        repo = init_repository();
        base = commit_file(repo, "a.txt", "one\ntwo\nthree\n", "base");
        git(repo, {"branch", "side"});
        commit_file(repo, "a.txt", "one\nMAIN\nthree\n", "main change");
        commit_file(repo, "m.txt", "m\n", "main second");
        git(repo, {"checkout", "-q", "side"});
        side1 = commit_file(repo, "a.txt", "one\nSIDE\nthree\n", "side change");
        side2 = commit_file(repo, "s.txt", "s\n", "side second");
        side3 = commit_file(repo, "t.txt", "t\n", "side third");
        // Scripts start on main; those that need side check it out themselves.
        git(repo, {"checkout", "-q", "main"});
    }

    // Runs a shell script in a folder, whatever its exit code (stopped operations exit non-zero).
    void run(const std::string& script, const std::string& where = {}) {
        auto env = git_environment();
        // Git starts this command in place of an editor. It exits at once with success and leaves
        // the text as it is, so no commit or rebase waits for input.
        env["GIT_EDITOR"] = "true";
        tarn::test::run_process({"bash", "-c", script}, where.empty() ? repo : where, env);
    }

    // Reads the state the way it stands now, in the main repository or in the folder given. The
    // reader does not look for conflicts itself: it gets the unmerged files as an argument, so a
    // status read has to come first.
    GitResult<RepositoryState> state(const std::string& where = {}) {
        const auto module = OpenRepositoryGitCommand::execute(qs(where.empty() ? repo : where));
        EXPECT_TRUE(module.has_value());
        if (!module)
            return gitFailure(ResultError::notFound());
        // Each call replaces the store, and the member keeps the latest one alive after the call
        // returns.
        store = std::make_shared<CommitStore>(**module);
        const auto status = GetChangedFilesGitCommand().readWithGit(**module, {}, false, false, nullptr);
        EXPECT_TRUE(status.has_value());
        RepositoryState::ChangedFiles unmerged;
        // Only the entries marked as unmerged are passed on; ordinary unstaged changes are left
        // out.
        for (const auto& file : (*status)->unstaged)
            if (file->changeType() == ChangedFile::ChangeType::unmerged)
                unmerged.push_back(file);
        return GetRepositoryStateGitCommand::execute(**module, unmerged, *store);
    }

    std::string status(const std::string& where = {}) {
        return git(where.empty() ? repo : where, {"status"});
    }

    std::string side1, side2, side3;
    std::shared_ptr<CommitStore> store;
};

// "N commands done" and "M remaining commands" of git status, when shown.
std::pair<int, int> statusCounts(const std::string& text) {
    // Finds the marker, goes back to the nearest opening parenthesis and reads the number behind
    // it: "(2 commands done)" gives 2. A marker that does not occur gives 0.
    const auto number = [&](const std::string& marker) {
        const size_t at = text.find(marker);
        if (at == std::string::npos)
            return 0;
        size_t open = text.rfind('(', at);
        return std::stoi(text.substr(open + 1));
    };
    const int done = number(" done)");
    // Git writes "1 remaining command)" but "2 remaining commands)". The closing parenthesis keeps
    // the two markers from matching each other's text, so at most one number is above 0 and the
    // maximum picks it.
    const int remaining = std::max(number(" remaining command)"), number(" remaining commands)"));
    return {done, remaining};
}

// One row of the table below. The name is more than a label: it becomes part of the test's name,
// and the test body looks for "Conflict" and for one exact name in it.
struct Operation {
    std::string name;
    std::string script;
    Kind kind;
    std::string statusText; // what git status says meanwhile
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Operation& operation, std::ostream* os) {
    *os << operation.name;
}

// Joins the repository fixture with the table, so that SetUp() builds a new repository for each
// operation and no stopped operation leaks into the next.
class StoppedOperationTest : public GetRepositoryStateGitCommandTest,
                             public ::testing::WithParamInterface<Operation> {};

TEST_P(StoppedOperationTest, StateAgreesWithGitStatus) {
    const Operation& operation = GetParam();
    run(operation.script);
    const std::string text = status();
    // Proves first that the script really brought git into the intended situation; otherwise a
    // wrong kind below could be the script's fault.
    EXPECT_NE(text.find(operation.statusText), std::string::npos) << text;
    const auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(result->kind(), operation.kind) << text;
    const QDir gitDir(qs(path("repo/.git")));
    if (const auto* rebase = result->get<RepositoryState::RebaseInProgress>()) {
        // The two rebase backends keep their state in different directories, and only the one with
        // rebase-merge prints command counts in its status, so the expected numbers come from
        // different sources.
        if (gitDir.exists("rebase-merge")) {
            const auto [done, remaining] = statusCounts(text);
            // Git counts the command it stopped at as done, the reader does not. With the edit on
            // the second of three picks, git shows 2 done and 1 remaining, so the reader must
            // report done 1 and total 3.
            EXPECT_EQ(rebase->done, done - 1) << text;
            EXPECT_EQ(rebase->total, done + remaining) << text;
        } else {
            // "next" is the number of the patch being applied, counted from 1. The first of three
            // patches conflicts here, so next 1 and last 3 become done 0 and total 3.
            EXPECT_EQ(rebase->done, std::stoi(read_file("repo/.git/rebase-apply/next")) - 1);
            EXPECT_EQ(rebase->total, std::stoi(read_file("repo/.git/rebase-apply/last")));
            EXPECT_EQ(rebase->activeSha->hexString().toStdString(), side1);
        }
        // HEAD is detached while git rebases, yet the local side must still be the branch being
        // rebased.
        EXPECT_EQ(rebase->local->fullReference(), "refs/heads/side");
        // The edit stops after side2 has been applied, so the commit to amend and the active
        // commit are the same.
        if (operation.name == "InteractiveRebaseStoppedAtEdit") {
            ASSERT_TRUE(rebase->amendSha.has_value());
            EXPECT_EQ(rebase->amendSha->hexString().toStdString(), side2);
            EXPECT_EQ(rebase->activeSha, rebase->amendSha);
        }
    }
    if (const auto* am = result->get<RepositoryState::AmInProgress>()) {
        // The first of the three patches already fails on line two of a.txt, so none is finished.
        EXPECT_EQ(am->done, 0);
        EXPECT_EQ(am->total, 3);
    }
    // Rows named for a conflict must also carry their unmerged files. "AmStopped" is not among
    // them: a plain git am that cannot apply a patch leaves no unmerged entries in the index.
    if (operation.kind != Kind::ok && operation.kind != Kind::bisectInProgress &&
        operation.kind != Kind::sequencerInProgress && operation.name.find("Conflict") != std::string::npos) {
        EXPECT_FALSE(result->unmergedFiles().empty());
    }
}

// Each script runs in a new repository on main. The sed command turns the second pick of a rebase
// list into an edit. In the range of picks, the first one conflicts and is committed by hand,
// which removes CHERRY_PICK_HEAD but leaves the sequence open, hence the sequencer kind. The
// revert undoes "main change" after a.txt was overwritten, so it conflicts too.
const Operation kOperations[] = {
    {"Clean", "true", Kind::ok, "nothing to commit"},
    {"MergeConflict", "git merge side", Kind::mergeInProgress, "You have unmerged paths"},
    {"InteractiveRebaseStoppedAtEdit",
     "git checkout -q side; GIT_SEQUENCE_EDITOR='sed -i 2s/^pick/edit/' git rebase -i " +
         std::string("HEAD~3"),
     Kind::rebaseInProgress, "interactive rebase in progress"},
    {"InteractiveRebaseConflict", "git checkout -q side; GIT_SEQUENCE_EDITOR=true git rebase -i main",
     Kind::rebaseInProgress, "interactive rebase in progress"},
    {"ApplyRebaseConflict", "git checkout -q side; git rebase --apply main", Kind::rebaseInProgress,
     "rebase in progress"},
    {"AmStopped", "git format-patch -q -3 side -o ../patches; git am ../patches/*.patch", Kind::amInProgress,
     "in the middle of an am session"},
    {"CherryPickConflict", "git cherry-pick side~2", Kind::cherryPickInProgress, "cherry-picking commit"},
    {"RangeOfPicksAfterACommit",
     "git cherry-pick side~3..side; echo resolved > a.txt; git add a.txt; git commit -q -m resolved",
     Kind::sequencerInProgress, "Cherry-pick currently in progress"},
    {"RevertConflict", "echo x > a.txt; git commit -q -am x; git revert --no-edit HEAD~2",
     Kind::revertInProgress, "reverting commit"},
    {"SquashMerge",
     "git checkout -q -b sq; echo q > q.txt; git add q.txt; git commit -q -m q; "
     "git checkout -q main; git merge --squash sq",
     Kind::squashInProgress, ""},
    {"Bisect", "git bisect start; git bisect bad; git bisect good HEAD~2", Kind::bisectInProgress,
     "You are currently bisecting"},
};

// The generator uses the operation's name as the test suffix, so names must be unique and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Operations, StoppedOperationTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return info.param.name; });

TEST_F(GetRepositoryStateGitCommandTest, OctopusMergeInProgressIsRead) {
    git(repo, {"branch", "o1", "main"});
    git(repo, {"branch", "o2", "main"});
    git(repo, {"checkout", "-q", "o1"});
    commit_file(repo, "o1.txt", "1\n", "o1");
    git(repo, {"checkout", "-q", "o2"});
    commit_file(repo, "o2.txt", "2\n", "o2");
    git(repo, {"checkout", "-q", "main"});
    git(repo, {"merge", "--no-commit", "-q", "o1", "o2"});
    // The first line break must not be the last character, which shows that MERGE_HEAD holds more
    // than one id.
    ASSERT_NE(read_file("repo/.git/MERGE_HEAD").find('\n'), read_file("repo/.git/MERGE_HEAD").size() - 1);
    const auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const auto* merge = result->get<RepositoryState::MergeInProgress>();
    ASSERT_NE(merge, nullptr);
    // With several merged heads, the remote side is the first one, o1.
    EXPECT_EQ(merge->remote->fullReference(), "refs/heads/o1");
    EXPECT_EQ(merge->local->fullReference(), "refs/heads/main");
}

// Branches that point at the rebased commit beside the branch git rebases ("abort-me" and "skip-me" sort
// before "side") are not taken for it: git names it in its "head-name", or rebases a detached HEAD.
TEST_F(GetRepositoryStateGitCommandTest, ARebaseNamesTheBranchGitRewrites) {
    git(repo, {"branch", "abort-me", "side"});
    git(repo, {"branch", "skip-me", "side"});
    const struct {
        const char* name;
        const char* script;
        const char* fullName; // of the local side; "" for the detached commit
    } cases[] = {
        {"merge backend", "git checkout -q side; git rebase main", "refs/heads/side"},
        {"apply backend", "git checkout -q side; git rebase --apply main", "refs/heads/side"},
        {"interactive", "git checkout -q side; GIT_SEQUENCE_EDITOR=true git rebase -i main",
         "refs/heads/side"},
        {"detached HEAD", "git checkout -q --detach side; git rebase main", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.script);
        const auto result = state();
        ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
        const auto* rebase = result->get<RepositoryState::RebaseInProgress>();
        ASSERT_NE(rebase, nullptr) << status();
        EXPECT_EQ(rebase->local->fullReference().toStdString(), c.fullName);
        // A detached commit has no full reference name; its name is the first seven digits of the
        // id, here of side3, the tip being rebased.
        if (std::string(c.fullName).empty()) {
            EXPECT_EQ(rebase->local->name().toStdString(), side3.substr(0, 7));
        }
        EXPECT_EQ(rebase->remote->fullReference(), "refs/heads/main");
        // The cases share one repository, so each rebase is undone and main checked out again. The
        // check after it stops the test if something was left behind, as the next case would then
        // start from a wrong state.
        run("git rebase --abort; git checkout -q main");
        ASSERT_EQ(state()->kind(), Kind::ok);
    }
}

// A sequence of picks counts the commits still to pick after the one it stopped at, also once that one is
// committed; a picked commit that no reference names is the commit git keeps as CHERRY_PICK_HEAD.
TEST_F(GetRepositoryStateGitCommandTest, ASequenceOfPicksTellsWhatIsLeft) {
    run("git cherry-pick side~3..side");
    auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const auto* pick = result->get<RepositoryState::CherryPickInProgress>();
    ASSERT_NE(pick, nullptr) << status();
    // side1 is an inner commit of side, not a branch tip, so no reference names it and the short
    // id stands in.
    EXPECT_EQ(pick->cherryPickHead->fullReference(), "");
    EXPECT_EQ(pick->cherryPickHead->name().toStdString(), side1.substr(0, 7));
    EXPECT_EQ(pick->head->fullReference(), "refs/heads/main");
    // side~3..side holds three commits and the pick stopped at side1, which leaves side2 and
    // side3.
    EXPECT_EQ(pick->pending, 2);
    EXPECT_EQ(result->sideCommit(false), QStringLiteral("CHERRY_PICK_HEAD"));

    run("echo resolved > a.txt; git add a.txt; git commit -q --no-edit");
    result = state();
    ASSERT_TRUE(result.has_value());
    const auto* sequence = result->get<RepositoryState::SequencerInProgress>();
    ASSERT_NE(sequence, nullptr) << status();
    EXPECT_EQ(sequence->pending, 2);
}

// An interactive rebase stopped to amend a commit says so until HEAD is another commit: then the amend is
// done.
TEST_F(GetRepositoryStateGitCommandTest, AnAmendIsDoneOnceHeadMoves) {
    run("git checkout -q side; GIT_SEQUENCE_EDITOR='sed -i 2s/^pick/edit/' git rebase -i HEAD~3");
    auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    auto* rebase = result->get<RepositoryState::RebaseInProgress>();
    ASSERT_NE(rebase, nullptr);
    ASSERT_TRUE(rebase->amendSha.has_value());
    EXPECT_FALSE(rebase->amended);
    // Amending writes a new commit, so HEAD leaves side2 while the id recorded for the amend stays
    // side2. That difference turns amended to true.
    run("git commit -q --amend -m amended");
    result = state();
    ASSERT_TRUE(result.has_value());
    rebase = result->get<RepositoryState::RebaseInProgress>();
    ASSERT_NE(rebase, nullptr);
    EXPECT_EQ(rebase->amendSha->hexString().toStdString(), side2);
    EXPECT_TRUE(rebase->amended);
}

// A linked worktree has a git directory of its own, and the rebase files lie there. The worktree
// must report the rebase, and the main repository must not pick it up.
TEST_F(GetRepositoryStateGitCommandTest, LinkedWorktreeReportsItsOwnRebase) {
    git(repo, {"worktree", "add", "-q", path("wt"), "side"});
    run("GIT_SEQUENCE_EDITOR=true git rebase -i main", path("wt"));
    const auto inWorktree = state(path("wt"));
    ASSERT_TRUE(inWorktree.has_value()) << inWorktree.error().description().toStdString();
    EXPECT_EQ(inWorktree->kind(), Kind::rebaseInProgress);
    const auto inMain = state();
    ASSERT_TRUE(inMain.has_value());
    EXPECT_EQ(inMain->kind(), Kind::ok);
}

TEST_F(GetRepositoryStateGitCommandTest, BisectBoundsAndStart) {
    git(repo, {"bisect", "start"});
    auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    auto* bisect = result->get<RepositoryState::BisectInProgress>();
    ASSERT_NE(bisect, nullptr);
    EXPECT_EQ(bisect->start->objectName(), "refs/heads/main");
    EXPECT_EQ(bisect->start->friendlyName(), "main");
    // After a bare start neither end is known, so there are no bounds yet.
    EXPECT_FALSE(bisect->canMarkGood);
    EXPECT_FALSE(bisect->hasBounds);
    git(repo, {"bisect", "bad"});
    git(repo, {"bisect", "good", base});
    result = state();
    ASSERT_TRUE(result.has_value());
    bisect = result->get<RepositoryState::BisectInProgress>();
    ASSERT_NE(bisect, nullptr);
    // With main as bad and base as good, "main change" lies between them, so there is a commit to
    // test.
    EXPECT_TRUE(bisect->hasBounds);
    EXPECT_TRUE(bisect->current.has_value());
    // A start on a branch that no longer exists cannot be resolved.
    write_file("repo/.git/BISECT_START", "gone\n");
    result = state();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), "Cannot resolve reference 'gone'");
}

// Writes the state files by hand, without starting any operation, to pin which files the reader
// needs and which one takes precedence. The steps build on each other: each adds to or overwrites
// what the earlier ones left in the git directory.
TEST_F(GetRepositoryStateGitCommandTest, StateFilesDecideWithoutGit) {
    const QDir gitDir(qs(path("repo/.git")));
    // A rebase-merge directory without orig-head is passed over.
    gitDir.mkdir("rebase-merge");
    auto result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(result->kind(), Kind::ok);
    // With a bad orig-head the read fails with the parse text.
    write_file("repo/.git/rebase-merge/orig-head", "NOT-AN-ID\n");
    result = state();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), "Failed to parse SHA in 'NOT-AN-ID'");
    // Good ids, no done file and no instruction list: done -1, total 1; current-fixups hides the amend id.
    write_file("repo/.git/rebase-merge/orig-head", side3 + "\n");
    // The line break and spaces behind the id must not disturb the read; the remote name checked
    // below is still that of base.
    write_file("repo/.git/rebase-merge/onto", base + "\n  ");
    write_file("repo/.git/rebase-merge/amend", side1);
    write_file("repo/.git/rebase-merge/current-fixups", "");
    result = state();
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    const auto* rebase = result->get<RepositoryState::RebaseInProgress>();
    ASSERT_NE(rebase, nullptr);
    EXPECT_EQ(rebase->done, -1);
    EXPECT_EQ(rebase->total, 1);
    EXPECT_FALSE(rebase->activeSha.has_value());
    EXPECT_FALSE(rebase->amendSha.has_value());
    // HEAD is on main here; side is found because orig-head holds side3, the commit at its tip.
    EXPECT_EQ(rebase->local->fullReference(), "refs/heads/side");
    // The onto commit has no reference: the detached form with the short id.
    EXPECT_EQ(rebase->remote->fullReference(), "");
    EXPECT_EQ(rebase->remote->name().toStdString(), base.substr(0, 7));
    // A merge head wins over the rebase.
    write_file("repo/.git/MERGE_HEAD", side1 + "\n");
    result = state();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->kind(), Kind::mergeInProgress);
}

} // namespace
