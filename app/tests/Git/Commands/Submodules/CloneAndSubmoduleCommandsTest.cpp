// Clone, repository initialisation and the submodule commands against repositories on this machine.

#include <filesystem>

#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Submodules/DiscardSubmoduleChangesGitCommand.h"
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;
namespace fs = std::filesystem;

// Builds the repositories these tests clone from and keeps the monitor of the latest clone, so
// that a test can look at its output, message and state after the call has returned.
class CloneAndSubmoduleCommandsTest : public RemoteTest {
protected:
    // "lib" and "app", which has "lib" as a submodule by file URL. File URLs for submodules are allowed in
    // this test's own git configuration only.
    void makeSuperproject() {
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
        init_repository("lib");
        commit_file("lib", "lib.txt", "library\n", "Library");
        init_repository("app");
        commit_file("app", "app.txt", "app\n", "App");
        // Adding the submodule also stages ".gitmodules" and the recorded commit of "lib"; the
        // commit that follows is what makes a clone of "app" know about both.
        git("app", {"submodule", "--quiet", "add", "file://" + path("lib"), "lib"});
        git("app", {"commit", "--quiet", "-m", "Add lib"});
    }

    GitResult<CloneGitCommand::Cloned> clone(const QString& url, bool submodules,
                                             const QString& destination) {
        // A fresh monitor for each clone keeps the output of an earlier one out of the checks.
        monitor_ = JobMonitor::create();
        return CloneGitCommand::execute(url, submodules, destination, *monitor_);
    }

    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};

TEST_F(CloneAndSubmoduleCommandsTest, ClonesWithSubmodulesOverFileUrlsAndOverTheDaemon) {
    makeSuperproject();
    const QString url = QStringLiteral("file://") + qpath("app");
    ASSERT_TRUE(clone(url, true, qpath("copy")).has_value()) << monitor_->output().toStdString();
    // The command is shown first, followed by an empty line. The "--" in front of the URL ends
    // git's options, so neither URL nor folder can be read as one.
    EXPECT_TRUE(
        monitor_->output().startsWith(QStringLiteral("$ git clone --recurse-submodules --verbose -- ") + url +
                                      ' ' + qpath("copy") + QStringLiteral("\n\n")))
        << monitor_->output().toStdString();
    // git's progress lines are left out of the output, although --verbose was given.
    EXPECT_FALSE(monitor_->output().contains(QStringLiteral("Receiving objects:")));
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("successfully cloned"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::succeeded);
    EXPECT_EQ(read_file("copy/lib/lib.txt"), "library\n");
    EXPECT_EQ(head("copy"), head("app"));
    // The first character of a status line is a space when the checked-out commit is the recorded
    // one, "-" when the submodule is not initialised and "+" when another commit is checked out.
    EXPECT_EQ(git("copy", {"submodule", "status"}).substr(0, 1), " ");

    makeRemote();
    const QString daemon = startDaemon();
    ASSERT_TRUE(clone(daemon, false, qpath("over-daemon")).has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(head("over-daemon"), head("work"));
}

TEST_F(CloneAndSubmoduleCommandsTest, RejectedLoginAndOptionLikeUrlFail) {
    makeRemote();
    const QString server = startHttpServer();
    // The rejected user name and password are part of the URL. The failure has to be told as a
    // connection error, not as a general one, and the monitor has to end up failed.
    const auto login =
        clone(QString(server).replace("http://", "http://dev:bad@") + QStringLiteral("/remote.git"), false,
              qpath("guarded"));
    ASSERT_FALSE(login.has_value());
    EXPECT_EQ(login.error().kind(), ResultError::Kind::connectionError);
    EXPECT_EQ(monitor_->progressMessage(), QStringLiteral("clone failed"));
    EXPECT_EQ(monitor_->state(), JobMonitorState::failed);

    // As an option, this text would make git run "touch owned" in place of the remote's upload
    // program. The missing file and the missing "$ git" line in the output show that the URL was
    // turned down before git started.
    const auto option = clone(QStringLiteral("--upload-pack=touch owned"), false, qpath("x"));
    ASSERT_FALSE(option.has_value());
    EXPECT_EQ(option.error().kind(), ResultError::Kind::generic);
    EXPECT_FALSE(fs::exists(path("owned")));
    EXPECT_FALSE(monitor_->output().contains(QStringLiteral("$ git")));
}

TEST_F(CloneAndSubmoduleCommandsTest, CancelKillsGitAndRemovesOnlyWhatTheCloneMade) {
    // The clone has to be still running when it is canceled, so it talks to a server on which it
    // hangs.
    tarn::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    const QString url = QStringLiteral("git://127.0.0.1:%1/remote.git").arg(silent.port());

    // removed is the path that must be gone afterwards. kept is a folder that must remain and be
    // empty; an empty text means there is none to check.
    struct Case {
        std::string destination;
        std::string removed;
        std::string kept;
    };
    // A new folder (with the parents git makes for it) goes; a folder that was there before stays, empty.
    fs::create_directories(path("existing"));
    write_file("beside.txt", "the user's\n");
    for (const Case& c :
         {Case{"new/parent/clone", "new", ""}, Case{"existing", "existing/.git", "existing"}}) {
        SCOPED_TRACE(c.destination);
        // The result is assigned inside the lambda, so an empty optional afterwards would mean
        // that the clone did not return.
        std::optional<GitResult<CloneGitCommand::Cloned>> result;
        auto monitor = JobMonitor::create();
        // The second function is the condition to wait for: once ".git" exists, git has created
        // folders and the cancellation has something to clean up.
        cancelWhile(
            *monitor, [&] { result = CloneGitCommand::execute(url, false, qpath(c.destination), *monitor); },
            [&] { return fs::exists(path(c.destination + "/.git")); });
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(result->has_value());
        EXPECT_EQ(result->error().kind(), ResultError::Kind::canceled);
        // For new/parent/clone the check is on "new", so the parent folders have to be gone too,
        // not just the destination.
        EXPECT_FALSE(fs::exists(path(c.removed)));
        if (!c.kept.empty()) {
            EXPECT_TRUE(fs::is_directory(path(c.kept)));
            EXPECT_TRUE(fs::is_empty(path(c.kept)));
        }
        // This file lies next to both destinations and shows that the removal does not reach
        // beyond them.
        EXPECT_EQ(read_file("beside.txt"), "the user's\n");
    }
}

TEST_F(CloneAndSubmoduleCommandsTest, InitialisesAnExistingFolderOnly) {
    fs::create_directories(path("empty"));
    ASSERT_TRUE(initRepository(qpath("empty")).has_value());
    EXPECT_EQ(git("empty", {"rev-parse", "--is-inside-work-tree"}), "true\n");

    // The folder is not created on demand: a missing one is an error of its own kind, and it is
    // still missing afterwards.
    const GitResult<> missing = initRepository(qpath("missing"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::gitWorkingDirectoryNotExists);
    EXPECT_FALSE(fs::exists(path("missing")));
}

TEST_F(CloneAndSubmoduleCommandsTest, UpdateChoosesDeclaredActiveSubmodulesThatAreNotLeftOut) {
    // The flag beside each submodule says whether it is left out. So "a" is wanted, "b" is left
    // out and "c" is not active.
    const SubmodulesToUpdate given{{{Submodule(QStringLiteral("a"), true), false},
                                    {Submodule(QStringLiteral("b"), true), true},
                                    {Submodule(QStringLiteral("c"), false), false}}};
    // The chosen ones carry the names that ".gitmodules" gives them.
    const std::vector<Submodule> declared{
        Submodule(QStringLiteral("a"), true, QStringLiteral("alpha")), Submodule(QStringLiteral("b"), true),
        Submodule(QStringLiteral("d"), true, QStringLiteral("delta")), Submodule(QStringLiteral("e"), false)};
    // "b" is left out, "c" is not declared and "e" is inactive. "d" is chosen although the given
    // list does not mention it, because being declared and active is enough.
    EXPECT_EQ(UpdateSubmodulesGitCommand::selection(given, declared),
              (std::vector<Submodule>{Submodule(QStringLiteral("a"), true, QStringLiteral("alpha")),
                                      Submodule(QStringLiteral("d"), true, QStringLiteral("delta"))}));
    // A submodule that was given but is no longer declared is dropped, even though it is active
    // and not left out.
    const SubmodulesToUpdate gone{{{Submodule(QStringLiteral("x"), true), false}}};
    EXPECT_TRUE(UpdateSubmodulesGitCommand::selection(gone, {}).empty());
    // With nothing left out, "a", "b" and "d" remain; only the inactive "e" is missing.
    EXPECT_EQ(UpdateSubmodulesGitCommand::selection({}, declared).size(), 3u);
}

TEST_F(CloneAndSubmoduleCommandsTest, UpdatesTellsStatusRemovesAndDiscardsSubmodules) {
    makeSuperproject();
    // Cloned without --recurse-submodules, so "lib" is declared but not checked out yet.
    git(root(), {"clone", "--quiet", path("app"), path("copy")});
    const auto copy = module("copy");
    const Submodule lib(QStringLiteral("lib"), true);
    // Called with one submodule, execute() answers whether it is up to date: false here, and true
    // once the update below has run.
    EXPECT_FALSE(UpdateSubmodulesGitCommand::execute(*copy, lib));

    auto monitor = JobMonitor::create();
    // The empty list leaves no submodule out, and std::nullopt means that objects are not borrowed
    // from another clone.
    ASSERT_TRUE(UpdateSubmodulesGitCommand::execute(*copy, {}, std::nullopt, *monitor).has_value())
        << monitor->output().toStdString();
    EXPECT_TRUE(
        monitor->output().startsWith(QStringLiteral("$ git submodule update --init --recursive -- lib\n\n")));
    EXPECT_EQ(read_file("copy/lib/lib.txt"), "library\n");
    EXPECT_TRUE(UpdateSubmodulesGitCommand::execute(*copy, lib));

    // Borrowing objects from the clone that "app" keeps.
    git(root(), {"clone", "--quiet", path("app"), path("borrower")});
    monitor = JobMonitor::create();
    ASSERT_TRUE(
        UpdateSubmodulesGitCommand::execute(*module("borrower"), {}, qpath("app/.git"), *monitor).has_value())
        << monitor->output().toStdString();
    // The caller names the git folder of "app"; the command itself finds the submodule's clone
    // below it, in modules/lib.
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("--reference ") + qpath("app/.git/modules/lib") +
                                           QStringLiteral(" -- lib")));
    // git records in this file where borrowed objects are found, so its existence proves that
    // --reference took effect.
    EXPECT_TRUE(fs::exists(path("borrower/.git/modules/lib/objects/info/alternates")));

    // Discarding changes inside the submodule; a folder that holds no repository is refused before any
    // git run, so the containing repository's own changes stay.
    write_file("copy/lib/lib.txt", "changed\n");
    // Resetting tracked files would leave this one in place, so its removal is checked separately.
    write_file("copy/lib/new.txt", "untracked\n");
    ASSERT_TRUE(DiscardSubmoduleChangesGitCommand::execute(*copy, QStringLiteral("lib")).has_value());
    EXPECT_EQ(read_file("copy/lib/lib.txt"), "library\n");
    EXPECT_FALSE(fs::exists(path("copy/lib/new.txt")));
    fs::create_directories(path("copy/plain"));
    // git started in "plain" would find the repository of "copy" above it and could discard this
    // edit, which is why the edit serves as the check.
    write_file("copy/app.txt", "edited\n");
    EXPECT_FALSE(DiscardSubmoduleChangesGitCommand::execute(*copy, QStringLiteral("plain")).has_value());
    EXPECT_EQ(read_file("copy/app.txt"), "edited\n");

    ASSERT_TRUE(RemoveSubmoduleGitCommand::execute(*copy, QStringLiteral("lib")));
    // An empty listing means that the index no longer has an entry for the submodule.
    EXPECT_EQ(git("copy", {"ls-files", "--", "lib"}), "");
    EXPECT_FALSE(fs::exists(path("copy/lib")));
    // Only the working folder and the index entry go; the submodule's clone inside ".git" stays.
    EXPECT_TRUE(fs::exists(path("copy/.git/modules/lib")));
}

// git keeps a submodule's clone under the submodule's name, which stays behind when the submodule is moved
// and which "--name" sets apart from the path: the borrowing finds the clone by that name all the same.
TEST_F(CloneAndSubmoduleCommandsTest, BorrowingFindsTheCloneByTheSubmodulesName) {
    makeSuperproject();
    // git mv does not create missing parent folders, so "vendor" has to exist first.
    fs::create_directories(path("app/vendor"));
    // The move changes the path in ".gitmodules" but not the name, so the clone stays in
    // modules/lib while the files are in vendor/lib.
    git("app", {"mv", "lib", "vendor/lib"});
    git("app", {"submodule", "--quiet", "add", "--name", "parser", "file://" + path("lib"), "libs/parser"});
    git("app", {"commit", "--quiet", "-m", "Move lib, add the parser"});
    git(root(), {"clone", "--quiet", path("app"), path("borrower")});

    const auto monitor = JobMonitor::create();
    ASSERT_TRUE(
        UpdateSubmodulesGitCommand::execute(*module("borrower"), {}, qpath("app/.git"), *monitor).has_value())
        << monitor->output().toStdString();
    // The reference has to use the name and the argument after "--" the path. Both submodules come
    // from the same library, so the same lib.txt is expected in each folder.
    for (const auto& [name, folder] : {std::pair{"lib", "vendor/lib"}, std::pair{"parser", "libs/parser"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(monitor->output().contains(QStringLiteral("--reference ") +
                                               qpath(std::string("app/.git/modules/") + name) +
                                               QStringLiteral(" -- ") + folder))
            << monitor->output().toStdString();
        EXPECT_TRUE(
            fs::exists(path(std::string("borrower/.git/modules/") + name + "/objects/info/alternates")));
        EXPECT_EQ(read_file(std::string("borrower/") + folder + "/lib.txt"), "library\n");
    }
}

} // namespace
