#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveRun.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Rebase/RebaseQuickActionPlan.h"
#include "Git/Commands/Rebase/RebaseTodoFiles.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Models/ReferenceFilter.h"
#include "OperationTestSupport.h"
#include "Platform/RebaseEditorChannel.h"
#include "ProcFiles.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::qs;

// A history of four commits, each adding its own file, so that any order applies without conflicts. The
// rebases run the built tarn_ri, which the build puts beside the test program.
class RebaseInteractiveRunTest : public tarn::test::OperationTest {
protected:
    // The runtime folder is set before any run or channel exists, because their sockets go into a
    // "tarn" folder below it. The references are read last, so that they describe main with all
    // four commits.
    void SetUp() override {
        OperationTest::SetUp();
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        fs::create_directories(path("runtime"));
        fs::permissions(path("runtime"), fs::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path("runtime")));
        repo_ = init_repository();
        a_ = commit_file(repo_, "a.txt", "a\n", "A");
        // The only commit with a body, so the expected logs also show whether bodies survive.
        b_ = commit_file(repo_, "b.txt", "b\n", "B\n\nbody of B");
        c_ = commit_file(repo_, "c.txt", "c\n", "C");
        d_ = commit_file(repo_, "d.txt", "d\n", "D");
        module_ = open();
        references_ = referencesOf(*module_);
    }

    // Takes the module as a parameter because the test with two windows needs the references of a
    // second repository too.
    static std::shared_ptr<const RepositoryReferences> referencesOf(const GitModule& module) {
        CommitStore store(module);
        const auto storage = GetRepositoryStateGitCommand::readReferenceStorage(module, store);
        EXPECT_TRUE(storage.has_value());
        const auto filter = std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{},
                                                                    false, std::nullopt);
        return std::make_shared<const RepositoryReferences>(*storage, filter, QStringList{});
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        OperationTest::TearDown();
    }

    // Dereferences the parsed value, so it must be given a valid commit id.
    static Sha sha(const std::string& hex) { return *Sha::fromHexString(qs(hex)); }

    RebaseInteractiveRun::Setup
    setup(std::shared_ptr<const GitPoint> destination,
          RebaseInteractiveAction::Value action = RebaseInteractiveAction::SelectFirst{}) {
        // The fields are filled by position, so this list has to follow the order of Setup's
        // members.
        return {module_,
                QStringLiteral("main"),
                std::move(destination),
                std::move(action),
                references_,
                std::nullopt,
                QString(),
                {}};
    }
    // The destination carries the full id and, as its second text, the first seven characters.
    std::shared_ptr<const GitPoint> at(const std::string& hex) {
        return std::make_shared<SymbolicReference>(qs(hex), qs(hex.substr(0, 7)));
    }

    // Runs one rebase: edit changes the loaded list, then the list is submitted (or the rebase canceled).
    GitResult<> rebase(RebaseInteractiveRun::Setup given, const std::function<void(TodoList&)>& edit,
                       bool cancel = false, bool backup = false) {
        // The handlers below capture run and result by reference, which holds because this
        // function waits for the end before it returns.
        RebaseInteractiveRun run(std::move(given));
        std::optional<GitResult<>> result;
        // The edit writes commands straight into the items, so the squash graph is worked out
        // again afterwards, before the list is submitted.
        QObject::connect(&run, &RebaseInteractiveRun::todoListLoaded, [&](const RebaseActionOutcome&) {
            edit(run.todoList());
            updateSquashGraph(run.todoList());
            if (cancel)
                run.cancel();
            else
                EXPECT_TRUE(run.submit(false, backup));
        });
        // The result is copied out when the run ends, and its presence is what the wait below
        // looks for.
        QObject::connect(&run, &RebaseInteractiveRun::finished, [&] { result = run.result(); });
        EXPECT_TRUE(run.start());
        // EXPECT rather than ASSERT here, since gtest's ASSERT macros return without a value and
        // this function has to return one.
        EXPECT_TRUE(tarn::test::waitUntil([&] { return result.has_value(); }, std::chrono::minutes(2)));
        // A run that timed out has no result; it becomes a failure, so callers can always look at
        // the returned value.
        return result.value_or(gitFailure(ResultError::generic("no end")));
    }

    // A rebase started with a shell script of this body as git's editor, and what it has reported.
    struct WatchedRun {
        std::unique_ptr<RebaseInteractiveRun> run;
        bool loaded = false;
        std::optional<GitResult<>> result;
    };
    // Replaces git's editor by a script, which lets a test hold git at the moment it asks for its
    // list, or ask for something else. The run has been started on return, and the caller must
    // keep the returned object for as long as the run is needed.
    std::unique_ptr<WatchedRun> startWithEditor(const std::string& name, const std::string& body) {
        const std::string editor = path(name);
        write_file(editor, "#!/bin/sh\n" + body);
        // Git executes the editor, so the script needs its execute permission before start().
        fs::permissions(editor, fs::perms::owner_all);
        auto given = setup(at(a_));
        given.editorPath = qs(editor);
        auto watched = std::make_unique<WatchedRun>();
        watched->run = std::make_unique<RebaseInteractiveRun>(given);
        // The handlers hold the address of the heap object, which stays the same when the
        // unique_ptr is returned; a reference to the local pointer would dangle.
        WatchedRun* shown = watched.get();
        QObject::connect(shown->run.get(), &RebaseInteractiveRun::todoListLoaded,
                         [shown] { shown->loaded = true; });
        QObject::connect(shown->run.get(), &RebaseInteractiveRun::finished,
                         [shown] { shown->result = shown->run->result(); });
        EXPECT_TRUE(shown->run->start());
        return watched;
    }

    // One entry per commit, newest first: the subject, the body if there is one, then a bar. B
    // gives "B\nbody of B\n|\n", and A, without a body, gives "A\n|\n". The bars also let the
    // tests count commits.
    std::string log() { return git(repo_, {"log", "--format=%s%n%b|"}); }
    // The tree id depends on the files alone, so equal trees mean equal content even where commits
    // were reordered, joined or reworded.
    std::string tree(const std::string& revision) { return git(repo_, {"rev-parse", revision + "^{tree}"}); }
    // Git keeps the state of an interactive rebase in this folder and removes it at the end.
    bool rebaseInProgress() { return fs::exists(repo_ + "/.git/rebase-merge"); }

    QByteArray savedRuntime_;
    std::string repo_, a_, b_, c_, d_;
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<const RepositoryReferences> references_;
};

// One edit of the loaded list with the history it must give. The edit sees the list newest first:
// index 0 is D, 1 is C and 2 is B; A is the destination and not in the list.
struct EditCase {
    const char* name;
    std::function<void(TodoList&)> edit;
    std::string expectedLog;
    // True when the edit only reorders, joins or rewords, so that the tip must have the same files
    // as before.
    bool keepsTree;
};

class RebaseInteractiveEditTest : public RebaseInteractiveRunTest,
                                  public ::testing::WithParamInterface<EditCase> {};

TEST_P(RebaseInteractiveEditTest, GivesTheEditedHistory) {
    const std::string tipTree = tree("HEAD");
    // Three steps below D is A, the commit the rebase goes onto.
    const std::string base = git(repo_, {"rev-parse", "HEAD~3"});
    const GitResult<> result = rebase(setup(at(a_)), GetParam().edit);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(log(), GetParam().expectedLog);
    EXPECT_FALSE(rebaseInProgress());
    // The expected log has one bar per commit, so the oldest is bars minus one steps below HEAD.
    // For "Drop" that is 3 bars and HEAD~2, for "SquashGroup" 2 bars and HEAD~1. It must still
    // have A's old id: the destination itself is not rewritten.
    EXPECT_EQ(
        git(repo_, {"rev-parse", "HEAD~" + std::to_string(std::count(GetParam().expectedLog.begin(),
                                                                     GetParam().expectedLog.end(), '|') -
                                                          1)}),
        base);
    if (GetParam().keepsTree) {
        EXPECT_EQ(tree("HEAD"), tipTree);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RebaseInteractiveEditTest,
    ::testing::Values(
        EditCase{"Nothing", [](TodoList&) {}, "D\n|\nC\n|\nB\nbody of B\n|\nA\n|\n", true},
        EditCase{"Drop", [](TodoList& list) { list[1]->command = InteractiveRebaseCommand::drop; },
                 "D\n|\nB\nbody of B\n|\nA\n|\n", false},
        EditCase{"Reorder",
                 [](TodoList& list) {
                     // Shown newest first: D, C, B becomes B, D, C.
                     moveRows(list, {list[2]}, -2);
                 },
                 "B\nbody of B\n|\nD\n|\nC\n|\nA\n|\n", true},
        EditCase{"SquashGroup",
                 [](TodoList& list) {
                     // D and C are both folded into B, the nearest row below that is still picked.
                     // The messages are joined oldest first, so B stays the subject and C and D
                     // follow in the body.
                     list[0]->command = InteractiveRebaseCommand::squash;
                     list[1]->command = InteractiveRebaseCommand::squash;
                 },
                 "B\nbody of B\n\nC\n\nD\n|\nA\n|\n", true},
        EditCase{"Fixup", [](TodoList& list) { list[0]->command = InteractiveRebaseCommand::fixup; },
                 "C\n|\nB\nbody of B\n|\nA\n|\n", true},
        EditCase{"RewordKeepsCommentCharacterLines",
                 [](TodoList& list) {
                     list[1]->command = InteractiveRebaseCommand::reword;
                     // "#" starts a comment in git's messages by default, so this line would
                     // vanish if the message went through git's usual cleanup; the "^" line must
                     // stay as well.
                     list[1]->customMessage = QStringLiteral("New C\n\n^ kept line\n# also kept");
                 },
                 "D\n|\nNew C\n^ kept line\n# also kept\n|\nB\nbody of B\n|\nA\n|\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// One quick action on some commits with the history it must give after the list it prepares has
// been submitted.
struct QuickCase {
    const char* name;
    RebaseQuickAction action;
    std::vector<char> commits; // letters of the commits, newest first
    std::string expectedLog;
};

class RebaseQuickActionTest : public RebaseInteractiveRunTest,
                              public ::testing::WithParamInterface<QuickCase> {
protected:
    // Every letter other than a, b and c gives D.
    std::string idOf(char letter) {
        return letter == 'a' ? a_ : letter == 'b' ? b_ : letter == 'c' ? c_ : d_;
    }
};

// The plan turns an action and its commits into a destination and the action for the list, which
// then go through the same run as a rebase by hand.
TEST_P(RebaseQuickActionTest, GivesTheHistoryOfTheAction) {
    std::vector<Sha> commits;
    for (const char letter : GetParam().commits)
        commits.push_back(sha(idOf(letter)));
    const std::optional<RebaseQuickActionPlan> plan =
        planRebaseQuickAction(*module_, GetParam().action, commits);
    ASSERT_TRUE(plan.has_value());
    // This edit runs in every case but touches C only while it is still a pick. That is why "C
    // reworded" shows up in the fixup of D and the squash into the root, but not where C itself is
    // squashed or dropped.
    const GitResult<> result = rebase(setup(plan->destination, plan->action), [](TodoList& list) {
        // What the reword popover gives the row it opens for.
        for (const auto& item : list)
            if (item->command == InteractiveRebaseCommand::pick && firstLine(item->originalMessage) == "C") {
                item->command = InteractiveRebaseCommand::reword;
                item->customMessage = QStringLiteral("C reworded");
            }
    });
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(log(), GetParam().expectedLog);
    EXPECT_FALSE(rebaseInProgress());
}

// In "SquashIntoParent" D and C both go into B, the parent of the older one. In
// "SquashIntoTheRoot" A itself is rewritten: it has no body, so B's whole message, subject
// included, becomes the body of A.
INSTANTIATE_TEST_SUITE_P(
    Actions, RebaseQuickActionTest,
    ::testing::Values(
        QuickCase{"Reword", RebaseQuickAction::reword, {'c'}, "D\n|\nC reworded\n|\nB\nbody of B\n|\nA\n|\n"},
        QuickCase{"FixupIntoParent",
                  RebaseQuickAction::fixupIntoParent,
                  {'d'},
                  "C reworded\n|\nB\nbody of B\n|\nA\n|\n"},
        QuickCase{"SquashIntoParent",
                  RebaseQuickAction::squashIntoParent,
                  {'d', 'c'},
                  "B\nbody of B\n\nC\n\nD\n|\nA\n|\n"},
        QuickCase{"DropTwo", RebaseQuickAction::drop, {'d', 'c'}, "B\nbody of B\n|\nA\n|\n"},
        QuickCase{"SquashIntoTheRoot",
                  RebaseQuickAction::squashIntoParent,
                  {'b'},
                  "D\n|\nC reworded\n|\nA\nB\n\nbody of B\n|\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RebaseInteractiveRunTest, TheRootCommitCannotBeDroppedOrFixedUpAndEditStartsAtTheRoot) {
    EXPECT_FALSE(planRebaseQuickAction(*module_, RebaseQuickAction::drop, {sha(a_)}).has_value());
    EXPECT_FALSE(planRebaseQuickAction(*module_, RebaseQuickAction::fixupIntoParent, {sha(a_)}).has_value());
    const auto edit = planRebaseQuickAction(*module_, RebaseQuickAction::edit, {sha(a_)});
    ASSERT_TRUE(edit.has_value());
    // A null destination means that the rebase begins at the root, so the first commit is in the
    // list too.
    EXPECT_EQ(edit->destination, nullptr);
}

// The list is changed before the cancel, so an unchanged HEAD shows that the edit was discarded. A
// canceled run counts as a success, not as an error.
TEST_F(RebaseInteractiveRunTest, CancelingLeavesTheHistoryAndNoRebase) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    const GitResult<> result = rebase(
        setup(at(a_)), [](TodoList& list) { list[0]->command = InteractiveRebaseCommand::drop; }, true);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(rebaseInProgress());
}

TEST_F(RebaseInteractiveRunTest, TheBackupBranchKeepsTheOldTip) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    const GitResult<> result = rebase(
        setup(at(a_)), [](TodoList& list) { list[0]->command = InteractiveRebaseCommand::drop; }, false,
        true);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    // Lists every branch under backup/ as its name, a space and its commit id.
    const std::string branches =
        git(repo_, {"for-each-ref", "--format=%(refname:short) %(objectname)", "refs/heads/backup"});
    // rfind with position 0 matches at the start only, so this is a prefix test; the rest of the
    // name is the time, which the test cannot know exactly.
    EXPECT_EQ(branches.rfind("backup/main-", 0), 0u) << branches;
    // The id was read before the rebase, so the branch has to point at the old D and not at the
    // new tip.
    EXPECT_NE(branches.find(" " + head), std::string::npos) << branches;
    EXPECT_EQ(log(), "C\n|\nB\nbody of B\n|\nA\n|\n");
}

TEST_F(RebaseInteractiveRunTest, BackupNamesCarryTheDateAndNeverCollide) {
    EXPECT_EQ(backupBranchName("main", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
              "backup/main-2026-03-04-05-06-07");
    // Every name of the next seconds is taken already.
    const QDateTime now = QDateTime::currentDateTime();
    // The clock may move on while the branches are made, so the names from one second ago to 29
    // seconds ahead are all taken. Whichever second the call falls into, its plain name exists and
    // it has to add "-2".
    for (int second = -1; second < 30; ++second)
        git(repo_, {"branch", backupBranchName("main", now.addSecs(second)).toStdString(), b_});
    const GitResult<QString> name = createRebaseBackupBranch(*module_, "main");
    ASSERT_TRUE(name.has_value()) << name.error().description().toStdString();
    EXPECT_TRUE(name->endsWith("-2")) << name->toStdString();
    // The taken names point at B. Finding HEAD here shows that a new branch was made and no
    // existing one was handed back.
    EXPECT_EQ(git(repo_, {"rev-parse", "refs/heads/" + name->toStdString()}),
              git(repo_, {"rev-parse", "HEAD"}));
}

TEST_F(RebaseInteractiveRunTest, ABackupBranchThatCannotBeMadeStopsTheRebase) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    // A file where the branch folder would go: git cannot create any "backup/…" branch.
    write_file(repo_ + "/.git/refs/heads/backup", "not a folder");
    // The helper still expects submit() to return true, so the failed backup is reported through
    // the run's result. The drop in the list would move HEAD if the rebase went ahead regardless.
    const GitResult<> result = rebase(
        setup(at(a_)), [](TodoList& list) { list[0]->command = InteractiveRebaseCommand::drop; }, false,
        true);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().description().indexOf("backup"), -1)
        << result.error().description().toStdString();
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(rebaseInProgress());
}

TEST_F(RebaseInteractiveRunTest, ASecondWindowGetsItsOwnSocketInThePrivateFolder) {
    const std::string other = init_repository("other");
    commit_file(other, "x.txt", "x\n", "X");
    commit_file(other, "y.txt", "y\n", "Y");
    const auto otherModule = open("other");
    RebaseInteractiveRun first(setup(at(a_)));
    // With no destination the rebase starts at the root, so both X and Y are listed below.
    RebaseInteractiveRun second({otherModule,
                                 "main",
                                 nullptr,
                                 RebaseInteractiveAction::SelectFirst{},
                                 referencesOf(*otherModule),
                                 std::nullopt,
                                 QString(),
                                 {}});
    int loaded = 0;
    int ended = 0;
    for (RebaseInteractiveRun* run : {&first, &second}) {
        QObject::connect(run, &RebaseInteractiveRun::todoListLoaded, [&] { ++loaded; });
        // run is captured by value because the loop variable is gone when the signal arrives; the
        // counters outlive the runs' signals and are taken by reference.
        QObject::connect(run, &RebaseInteractiveRun::finished, [&, run] {
            EXPECT_TRUE(run->result()->has_value());
            ++ended;
        });
        ASSERT_TRUE(run->start());
    }
    EXPECT_NE(first.socketPath(), second.socketPath());
    struct stat folder {};
    ASSERT_EQ(::stat((path("runtime") + "/tarn").c_str(), &folder), 0);
    // The mask leaves only the permission bits: the owner may do everything, group and others
    // nothing.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return loaded == 2; }, std::chrono::minutes(2)));
    // A is the destination here and is left out, which leaves B, C and D.
    EXPECT_EQ(first.todoList().size(), 3u);
    EXPECT_EQ(second.todoList().size(), 2u);
    first.cancel();
    second.cancel();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ended == 2; }, std::chrono::minutes(2)));
    // The socket file is removed by the time the run has reported its end, though the run object
    // still exists.
    EXPECT_FALSE(fs::exists(first.socketPath().toStdString()));
    EXPECT_FALSE(rebaseInProgress());
}

TEST_F(RebaseInteractiveRunTest, TheListOfAnotherRepositoryIsRefused) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"});
    // Laid out like a rebase in progress in another repository, so the path differs from the
    // expected one only in its repository.
    fs::create_directories(path("other/.git/rebase-merge"));
    const std::string foreign = path("other/.git/rebase-merge/git-rebase-todo");
    write_file(foreign, "p 1234567 keep me\n");
    // An editor that asks the window about another repository's list in place of the one git gave it.
    const auto watched = startWithEditor(
        "asks-for-another", "exec '" + bundledRebaseHelperPath().toStdString() + "' '" + foreign + "'\n");
    // The refusal has to end the run with an error, not leave it waiting for a list that will not
    // come.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return watched->result.has_value(); }, std::chrono::minutes(2)));
    EXPECT_FALSE(watched->loaded);
    EXPECT_FALSE(watched->result->has_value());
    EXPECT_EQ(read_file(foreign), "p 1234567 keep me\n");
    EXPECT_EQ(git(repo_, {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(rebaseInProgress());
}

TEST_F(RebaseInteractiveRunTest, APeerOfAnotherUserIsRefused) {
    // Only root can change to another user id, which the child below has to do.
    if (::getuid() != 0)
        GTEST_SKIP() << "only a privileged test can connect as another user";
    // The channel is used alone here, without a run or git, so onMessage shows exactly what it
    // lets through.
    RebaseEditorChannel channel;
    std::vector<QString> messages;
    channel.onMessage = [&](const QString& message) { messages.push_back(message); };
    ASSERT_TRUE(channel.startListening());
    const std::string socketPath = channel.socketPath().toStdString();
    // Let the other user reach the socket at all, so that only the credentials check stands in the way.
    ::chmod(root().c_str(), 0711);
    ::chmod(path("runtime").c_str(), 0711);
    ::chmod((path("runtime") + "/tarn").c_str(), 0711);
    ::chmod(socketPath.c_str(), 0777);
    // Returns the connected descriptor, or -1 when the connection fails. SOCK_SEQPACKET keeps
    // message boundaries, so one send is one message.
    const auto connectAndSend = [&](const char* text) {
        const int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            return -1;
        ::send(descriptor, text, std::strlen(text), 0);
        return descriptor;
    };
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id has been given up, the process may no longer
        // change its group. _exit leaves without running the test program's own cleanup in the
        // child.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int descriptor = connectAndSend("CONTINUE_REBASE:other user");
        char reply[16];
        // The window closes the refused connection: the read ends (or is reset) without data.
        ::_exit(descriptor >= 0 && ::recv(descriptor, reply, sizeof(reply), 0) <= 0 ? 0 : 1);
    }
    int status = -1;
    // Polls with WNOHANG because this process also serves the socket. A blocking waitpid would
    // stop the event loop while the child waits for its connection to be closed, and neither would
    // go on.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(channel.isConnected());

    // This user's editor, as a git run started with the channel's socket runs it, is served.
    const std::string list = path("git-rebase-todo");
    write_file(list, "p 1234567 kept\n");
    const pid_t editor = ::fork();
    if (editor == 0) {
        ::setenv("TARN_RI_SOCKET", socketPath.c_str(), 1);
        ::setenv("TARN_RI_SECRET", channel.secret().toStdString().c_str(), 1);
        // The command after the helper keeps the shell alive as its parent, and exit passes on the
        // helper's status.
        const std::string command =
            "'" + bundledRebaseHelperPath().toStdString() + "' '" + list + "'; exit $?";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_TRUE(tarn::test::waitUntil([&] { return !messages.empty(); }));
    // The request for the list is the only message that reaches onMessage; the helper's proof of
    // the secret is not passed on.
    EXPECT_EQ(messages, std::vector<QString>{QString::fromStdString("EDIT_TODO:" + list)});
    // The helper waits for this answer and then exits with 0, which the status below checks.
    channel.send(QStringLiteral("FINISH"));
    int editorStatus = -1;
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ::waitpid(editor, &editorStatus, WNOHANG) == editor; }));
    EXPECT_TRUE(WIFEXITED(editorStatus) && WEXITSTATUS(editorStatus) == 0) << editorStatus;
}

// Another process of this user that connects to the window's socket and sends text, as a stranger would:
// true when the window closed the connection without answering.
bool strangerIsRefused(const QString& socketPath, const std::string& text) {
    // Made before the fork, so the child only has to copy the bytes.
    const QByteArray socketName = socketPath.toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
        const int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketName.constData(), sizeof(address.sun_path) - 1);
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(2);
        ::send(descriptor, text.data(), text.size(), MSG_NOSIGNAL);
        ::send(descriptor, "CONTINUE_REBASE:", 16, MSG_NOSIGNAL);
        // The window may close the connection before both messages are out; MSG_NOSIGNAL turns
        // that into a failed send, where SIGPIPE would kill the child and look like a failure. The
        // exit code is 0 for closed without data, 1 for an answer and 2 for no connection.
        char reply[16];
        ::_exit(::recv(descriptor, reply, sizeof(reply), 0) <= 0 ? 0 : 1);
    }
    int status = -1;
    // The wait keeps the event loop running, which the window needs to accept and close the
    // connection.
    EXPECT_TRUE(tarn::test::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RebaseInteractiveRunTest, StrangersAreRefusedAndTheRebaseGoesOn) {
    // tarn_ri, as git starts it, but only once the strangers have had their turn.
    const std::string gate = path("gate");
    // The script holds git's editor back until the gate file exists, then becomes tarn_ri with the
    // arguments git gave it.
    const auto watched =
        startWithEditor("waits-for-the-gate", "while [ ! -e '" + gate + "' ]; do sleep 0.05; done\nexec '" +
                                                  bundledRebaseHelperPath().toStdString() + "' \"$@\"\n");
    RebaseInteractiveRun& run = *watched->run;
    const bool& loaded = watched->loaded;
    std::optional<GitResult<>>& result = watched->result;
    const QString socketPath = run.socketPath();

    // One stranger connects first and stays silent; another asks for the right list without the secret.
    const int silent = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.toUtf8().constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The path is the right one, so the missing secret is what gets this request refused.
    EXPECT_TRUE(strangerIsRefused(socketPath, "EDIT_TODO:" + repo_ + "/.git/rebase-merge/git-rebase-todo"));
    EXPECT_TRUE(strangerIsRefused(socketPath, "SECRET:" + std::string(64, '0')));
    EXPECT_FALSE(loaded);

    write_file(gate, "");
    ASSERT_TRUE(tarn::test::waitUntil([&] { return loaded; }, std::chrono::minutes(2)));
    // Once tarn_ri is served, the silent connection is closed and nobody else gets in.
    char byte = 0;
    // The socket is non-blocking: 0 means that the other side has closed it, while a connection
    // still open without data would give -1.
    EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);
    ::close(silent);
    EXPECT_TRUE(strangerIsRefused(socketPath, "EDIT_TODO:" + repo_ + "/.git/rebase-merge/git-rebase-todo"));

    run.todoList()[0]->command = InteractiveRebaseCommand::drop;
    ASSERT_TRUE(run.submit(false, false));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return result.has_value(); }, std::chrono::minutes(2)));
    ASSERT_TRUE(result->has_value()) << result->error().description().toStdString();
    EXPECT_EQ(log(), "C\n|\nB\nbody of B\n|\nA\n|\n");
}

// The environment of git's run, which a process of this user can read in /proc as well, holds the socket
// and the secret; a process that git did not start presents both as tarn_ri would, and is refused while
// the rebase goes on waiting for git's own editor.
TEST_F(RebaseInteractiveRunTest, AProcessThatGitDidNotStartIsRefusedWithTheRightSecret) {
    const std::string gate = path("gate");
    const auto watched =
        startWithEditor("waits-for-the-gate", "while [ ! -e '" + gate + "' ]; do sleep 0.05; done\nexec '" +
                                                  bundledRebaseHelperPath().toStdString() + "' \"$@\"\n");
    RebaseInteractiveRun& run = *watched->run;
    const std::string socketPath = run.socketPath().toStdString();
    const std::string todo = repo_ + "/.git/rebase-merge/git-rebase-todo";

    // The secret, read where any program of the user can read it: the environment of a process of the run.
    std::string secret;
    // Waits for both: a process whose environment shows the secret, and the list, which git may
    // write only later and which the stranger is going to name.
    ASSERT_TRUE(tarn::test::waitUntil(
        [&] {
            for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
                const std::string name = entry.path().filename().string();
                // Only the folders with a purely numeric name in /proc are processes.
                if (name.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                const std::string environment = tarn::test::readProcFile(std::stoi(name), "environ");
                // Entries in environ end with a null character. Including it compares the whole
                // value, so a longer path that merely begins like this one does not match.
                if (environment.find("TARN_RI_SOCKET=" + socketPath + '\0') == std::string::npos)
                    continue;
                // "TARN_RI_SECRET=" has 15 characters, so the value starts at + 15 and runs to the
                // next null character. With at 100 and the null at 130 it is the 15 characters
                // from 115.
                const size_t at = environment.find("TARN_RI_SECRET=");
                if (at != std::string::npos)
                    secret = environment.substr(at + 15, environment.find('\0', at) - at - 15);
            }
            return !secret.empty() && fs::exists(todo);
        },
        std::chrono::minutes(1)));

    // tarn_ri itself, given both values by a shell that git did not start.
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        // The assignments before the command set both values for the helper alone. Its parent is a
        // shell forked by this test, so it does not descend from the git run.
        const std::string command = "TARN_RI_SOCKET='" + socketPath + "' TARN_RI_SECRET='" + secret + "' '" +
                                    bundledRebaseHelperPath().toStdString() + "' '" + todo + "'; exit $?";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    ASSERT_TRUE(tarn::test::waitUntil([&] { return ::waitpid(stranger, &status, WNOHANG) == stranger; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "refused without an answer: " << status;
    // Handles what is still queued, so a request let through by mistake would show in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(watched->loaded);
    EXPECT_FALSE(watched->result.has_value());
    EXPECT_TRUE(rebaseInProgress());

    // Opening the gate lets the editor that git started ask for the list; being served now shows
    // that the refusal did not use up the run.
    write_file(gate, "");
    ASSERT_TRUE(tarn::test::waitUntil([&] { return watched->loaded; }, std::chrono::minutes(2)));
    run.todoList()[0]->command = InteractiveRebaseCommand::drop;
    ASSERT_TRUE(run.submit(false, false));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return watched->result.has_value(); }, std::chrono::minutes(2)));
    ASSERT_TRUE(watched->result->has_value()) << watched->result->error().description().toStdString();
    EXPECT_EQ(log(), "C\n|\nB\nbody of B\n|\nA\n|\n");
}

// Git treats a commit titled "amend! C" as a fixup of C that also replaces its message.
TEST_F(RebaseInteractiveRunTest, AFixupWithItsOwnMessageKeepsIt) {
    write_file(repo_ + "/c.txt", "c amended\n");
    git(repo_, {"commit", "-qam", "amend! C\n\nC amended"});
    // The edit does nothing, so the list must already arrive with the commit moved next to C. The
    // expected log has C's new message and no entry of its own for the amending commit.
    const GitResult<> result = rebase(setup(at(a_)), [](TodoList&) {});
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(log(), "D\n|\nC amended\n|\nB\nbody of B\n|\nA\n|\n");
}

} // namespace
