// The error window over a real tab: real git failures captured from fixture repositories give their
// text and fix button, and pressing the fix repairs what git then confirms. Rules of the other cases,
// the log line, and the lock removal's refusals.

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/ErrorWindowCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "FakeRepositoryController.h"
#include "Git/GitEnvironment.h"
#include "Git/GitInstanceType.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitSystemConfig.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitRunSupport.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "SheetTestSupport.h"

namespace {

using Fix = ErrorWindowController::Fix;
using Presentation = TarnSheetController::Presentation;
using tarn::test::waitUntil;

class CountingTab : public TarnWindowController {
public:
    void refreshContent() override {
        ++refreshed;
        refreshedUnderASheet = visibleSheetController() != nullptr;
    }
    int refreshed = 0;
    // A refresh while a sheet shows goes to the sheet, not to the tab's content.
    bool refreshedUnderASheet = false;
};

class ErrorWindowTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        ErrorWindowController::install();
        init_repository();
        commit_file("repo", "a.txt", "a\n", "first");
        setIdentity("repo");
        tab = std::make_unique<CountingTab>();
        // The fixes run what the tab's command table gives them, as the composition fills it.
        ErrorWindowCommands::installHooks(tab->commands());
        tab->view()->resize(800, 500);
        tab->view()->show();
        open("repo");
    }
    void TearDown() override {
        tab->setRepositoryController(nullptr);
        tab.reset();
        controller.reset();
        ErrorSheetProvider::setShared(nullptr);
        GitRunTest::TearDown();
    }

    void setIdentity(const std::string& repository) {
        git(repository, {"config", "user.name", "Repo User"});
        git(repository, {"config", "user.email", "repo@example.com"});
    }

    void open(const std::string& repository) {
        tab->setRepositoryController(nullptr);
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath(repository));
        ASSERT_TRUE(controller->settings.gitModule);
        tab->setRepositoryController(controller.get());
    }

    std::shared_ptr<const GitModule> module() const { return controller->settings.gitModule; }

    // A commit of what is staged, as the commit view runs it.
    GitResult<> commit(const QString& message, bool noVerify = false) {
        const auto monitor = JobMonitor::standalone();
        return tab->commands().errorWindow.commit(
            ErrorWindowHooks::Commit{module(), message, std::nullopt, false, false, false, noVerify},
            *monitor);
    }

    GitResult<> fetchTags(const std::string& remoteUrl) {
        const auto monitor = JobMonitor::standalone();
        const Remote remote(QStringLiteral("origin"), RepositoryUrl(QString::fromStdString(remoteUrl)));
        return tab->commands().errorWindow.fetch(module(), remote, true, false, *monitor);
    }

    // The commit run by a git that takes the index lock and is then ended by SIGKILL, as when the system
    // ends it: the lock stays behind.
    GitResult<> commitKilledLeavingLock(const QString& message) {
        write_file("killed-git/git",
                   "#!/bin/sh\n"
                   "for argument; do\n"
                   "  if [ \"$argument\" = commit ]; then : > .git/index.lock; kill -9 $$; fi\n"
                   "done\n"
                   "exec /usr/bin/git \"$@\"\n");
        ::chmod(path("killed-git/git").c_str(), 0755);
        const GitInstanceType before = gitInstance(defaults());
        setGitInstance(defaults(), GitInstanceType::custom(qpath("killed-git/git")));
        GitResult<> result = commit(message);
        setGitInstance(defaults(), before);
        return result;
    }

    void stage(const std::string& file, const std::string& content) {
        write_file("repo/" + file, content);
        git("repo", {"add", file});
    }

    std::shared_ptr<ErrorWindowController> show(const ResultError& error) {
        auto sheet = std::dynamic_pointer_cast<ErrorWindowController>(tab->showErrorSheet(error));
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_EQ(sheet->presentation(), Presentation::shown);
        }
        return sheet;
    }

    static bool ended(const std::shared_ptr<ErrorWindowController>& sheet) {
        return sheet->presentation() == Presentation::ended;
    }

    std::string subject(const std::string& repository = "repo") {
        return git(repository, {"log", "-1", "--format=%s"});
    }

    std::unique_ptr<CountingTab> tab;
    std::unique_ptr<tarn::test::FakeRepositoryController> controller;
};

// git refuses the commit without an identity; the fix opens the repository settings, where the user sets
// one, and the commit then goes through.
TEST_F(ErrorWindowTest, CommitWithoutIdentityOffersTheRepositorySettings) {
    git("repo", {"config", "--unset", "user.name"});
    git("repo", {"config", "--unset", "user.email"});
    git("repo", {"config", "user.useConfigOnly", "true"});
    stage("b.txt", "b\n");
    const GitResult<> failed = commit(QStringLiteral("second"));
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().is(ResultError::Kind::gitCommitFailed))
        << failed.error().description().toStdString();

    int settingsShown = 0;
    controller->commands().repository.showRepositorySettings = [&](TabContext& repository) {
        EXPECT_EQ(&repository, controller.get());
        ++settingsShown;
        setIdentity("repo");
    };
    const auto sheet = show(failed.error());
    EXPECT_TRUE(
        sheet->errorTextView->toPlainText().contains(QStringLiteral("*** Please tell me who you are")));
    ASSERT_FALSE(sheet->firstButton->isHidden());
    EXPECT_EQ(sheet->firstButton->text(), "Setup identity for this repository");
    sheet->firstButton->click();
    EXPECT_TRUE(ended(sheet));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(settingsShown, 1);
    ASSERT_TRUE(commit(QStringLiteral("second")));
    EXPECT_EQ(subject(), "second\n");
}

// A failing pre-commit hook: the fix commits again with the hooks skipped, as a job of the tab.
TEST_F(ErrorWindowTest, FailingHookIsSkippedAndTheCommitExists) {
    write_file("repo/.git/hooks/pre-commit", "#!/bin/sh\necho 'lint failed' >&2\nexit 1\n");
    ::chmod(path("repo/.git/hooks/pre-commit").c_str(), 0755);
    // The user's own hook: git runs it once the repository is trusted.
    RepositoryConfigTrust::setAnswer(defaults(), *module(), RepositoryConfigTrust::Answer::trusted);
    stage("b.txt", "b\n");
    const GitResult<> failed = commit(QStringLiteral("Grüße from the hook"));
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().is(ResultError::Kind::gitCommitFailed));
    EXPECT_EQ(subject(), "first\n");

    const auto sheet = show(failed.error());
    EXPECT_TRUE(sheet->errorTextView->toPlainText().contains(QStringLiteral("lint failed")));
    EXPECT_EQ(sheet->firstButton->text(), "Skip pre-commit hooks and commit");
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(subject(), "Grüße from the hook\n");
    EXPECT_EQ(git("repo", {"status", "--porcelain"}), "");
    EXPECT_EQ(controller->commitViewResets, 1);
    EXPECT_EQ(controller->localChangesShown, 1);
    const auto jobs = tab->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Commit"; });
    EXPECT_EQ(jobs.size(), 1u);
}

// An amend that a hook refused runs again as "Amend"; a commit-and-push that cannot push at once opens
// the push sheet.
TEST_F(ErrorWindowTest, RepeatedAmendAndCommitAndPush) {
    write_file("repo/.git/hooks/commit-msg", "#!/bin/sh\nexit 1\n");
    ::chmod(path("repo/.git/hooks/commit-msg").c_str(), 0755);
    RepositoryConfigTrust::setAnswer(defaults(), *module(), RepositoryConfigTrust::Answer::trusted);
    int pushes = 0;
    int pushSheets = 0;
    controller->commands().repository.push = [&](TabContext&) {
        ++pushes;
        return false;
    };
    controller->commands().repository.showPushSheet = [&](TabContext&) { ++pushSheets; };

    const auto sheet = show(ResultError::gitCommitFailed(module(), QStringLiteral("first, reworded"), true,
                                                         true, QStringLiteral("hook refused")));
    EXPECT_EQ(sheet->firstButton->text(), "Skip pre-commit hooks and commit");
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(subject(), "first, reworded\n");
    EXPECT_EQ(git("repo", {"rev-list", "--count", "HEAD"}), "1\n");
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(pushSheets, 1);
    EXPECT_EQ(tab->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Amend"; }).size(), 1u);
}

// A merge commit that a hook refused runs again as the commit view runs it: the comment lines of the
// message git prepared (its list of conflicts) are not recorded, and the job ends with the commit's summary.
TEST_F(ErrorWindowTest, RepeatedMergeCommitLeavesOutGitsCommentLines) {
    const std::string first = git("repo", {"rev-parse", "--abbrev-ref", "HEAD"});
    git("repo", {"checkout", "-q", "-b", "side"});
    commit_file("repo", "a.txt", "side\n", "side");
    git("repo", {"checkout", "-q", first.substr(0, first.size() - 1)});
    commit_file("repo", "a.txt", "main\n", "main");
    EXPECT_NE(git_result("repo", {"merge", "-q", "side"}).exit_code, 0);
    stage("a.txt", "resolved\n");
    const QString prepared = QString::fromStdString(read_file("repo/.git/MERGE_MSG"));
    ASSERT_TRUE(prepared.contains(QStringLiteral("# Conflicts:"))) << prepared.toStdString();
    write_file("repo/.git/hooks/pre-commit", "#!/bin/sh\nexit 1\n");
    ::chmod(path("repo/.git/hooks/pre-commit").c_str(), 0755);
    RepositoryConfigTrust::setAnswer(defaults(), *module(), RepositoryConfigTrust::Answer::trusted);

    const auto sheet =
        show(ResultError::gitCommitFailed(module(), prepared, false, false, QStringLiteral("hook refused")));
    EXPECT_EQ(sheet->firstButton->text(), "Skip pre-commit hooks and commit");
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(git("repo", {"rev-list", "--count", "--merges", "HEAD"}), "1\n");
    const std::string recorded = git("repo", {"log", "-1", "--format=%B"});
    EXPECT_EQ(recorded.find("Conflicts"), std::string::npos) << recorded;
    const auto jobs = tab->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Commit"; });
    ASSERT_EQ(jobs.size(), 1u);
    // The job's last line is the commit's summary (branch, id, files), not a bare word.
    EXPECT_NE(jobs.front()->monitor().progressMessage().value_or(QString()), QStringLiteral("Committed"));
}

// A forced fetch that fails again ends the sheet with the new failure; without a main window the fix
// does nothing.
TEST_F(ErrorWindowTest, ForceFetchThatFailsEndsWithTheNewError) {
    const Remote gone(QStringLiteral("origin"), RepositoryUrl(qpath("missing.git")));
    git("repo", {"remote", "add", "origin", path("missing.git")});
    const ResultError error = ResultError::tagMismatch("", "would clobber existing tag", module(), gone);

    tarn::test::QueuelessHost host;
    auto alone = std::make_shared<ErrorWindowController>(error);
    ASSERT_TRUE(host.showSheet(alone));
    alone->firstButton->click();
    EXPECT_FALSE(ended(alone));

    const auto sheet = show(error);
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    ASSERT_TRUE(sheet->result.isError());
    EXPECT_TRUE(sheet->result.resultError()->description().contains(QStringLiteral("missing.git")))
        << sheet->result.resultError()->description().toStdString();
    EXPECT_EQ(controller->refreshes.size(), 1u);
}

// "Force Unlock" unlocks the failing paths with force as a job of the tab and ends with its outcome.
TEST_F(ErrorWindowTest, ForceUnlockRunsAsAJobOfTheTab) {
    auto& operations = tab->commands().errorWindow;
    const auto real = operations.lfsUnlock;
    QStringList unlocked;
    bool forced = false;
    operations.lfsUnlock = [&](const std::shared_ptr<const GitModule>&, const QStringList& paths, bool force,
                               JobMonitor&) -> GitResult<> {
        unlocked = paths;
        forced = force;
        return gitFailure(ResultError::generic(QStringLiteral("LFS unlock failed")));
    };
    const auto sheet =
        show(ResultError::lfsFileIsLocked("", "locked by ada", module(), QStringList{"a.bin", "b.bin"}));
    EXPECT_EQ(sheet->firstButton->text(), "Force Unlock 2 Files");
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    operations.lfsUnlock = real;
    EXPECT_EQ(unlocked, (QStringList{"a.bin", "b.bin"}));
    EXPECT_TRUE(forced);
    ASSERT_TRUE(sheet->result.isError());
    EXPECT_EQ(sheet->result.resultError()->description(), "LFS unlock failed");
    EXPECT_EQ(
        tab->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Force LFS Unlock"; }).size(),
        1u);
    EXPECT_TRUE(controller->refreshes.empty());
}

// A lock that another git left (a git that crashed in a terminal) makes git refuse every retry: the window
// says once, under a title, what git said, and offers to remove the lock, after which git works again.
TEST_F(ErrorWindowTest, ALockOfAnotherGitIsReportedOnceAndOfferedForRemoval) {
    stage("b.txt", "b\n");
    write_file("repo/.git/index.lock", "");
    const GitResult<> failed = commit(QStringLiteral("second"));
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().is(ResultError::Kind::repositoryIsLocked));

    const auto sheet = show(failed.error());
    EXPECT_EQ(sheet->messageLabel->text(), "The repository is locked");
    EXPECT_FALSE(sheet->messageLabel->isHidden());
    const QString text = sheet->errorTextView->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("index.lock': File exists.")), 1) << text.toStdString();
    ASSERT_FALSE(sheet->firstButton->isHidden());
    EXPECT_EQ(sheet->firstButton->text(), "Remove .git/index.lock");
    sheet->firstButton->click();
    EXPECT_TRUE(ended(sheet));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_FALSE(QFileInfo::exists(qpath("repo/.git/index.lock")));
    ASSERT_TRUE(commit(QStringLiteral("second")));
    EXPECT_EQ(subject(), "second\n");
}

// A git of Tarn's that a signal ends leaves its index lock: the window says so once, without asking the
// user to contact anyone, and offers to remove that lock, after which git works again.
TEST_F(ErrorWindowTest, ALockThatTarnsKilledGitLeftIsOfferedForRemoval) {
    stage("b.txt", "b\n");
    const GitResult<> failed = commitKilledLeavingLock(QStringLiteral("second"));
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().is(ResultError::Kind::btError)) << failed.error().description().toStdString();
    ASSERT_TRUE(QFileInfo::exists(qpath("repo/.git/index.lock")));

    const auto sheet = show(failed.error());
    EXPECT_EQ(sheet->messageLabel->text(), "The repository is locked");
    const QString text = sheet->errorTextView->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("signal 9 (SIGKILL)"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("index.lock")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tarn support"))) << text.toStdString();
    EXPECT_FALSE(sheet->firstButton->isHidden());
    EXPECT_EQ(sheet->firstButton->text(), "Remove .git/index.lock");
    sheet->firstButton->click();
    EXPECT_TRUE(ended(sheet));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(tab->refreshed, 1);
    EXPECT_FALSE(tab->refreshedUnderASheet);
    EXPECT_FALSE(QFileInfo::exists(qpath("repo/.git/index.lock")));
    ASSERT_TRUE(commit(QStringLiteral("second")));
    EXPECT_EQ(subject(), "second\n");
}

// Even Tarn's own leftover lock stays while a git process works in the repository: the removal waits a
// few seconds for that git to end, the button off, and then refuses; a removal that fails is reported.
// Neither ends the sheet with success, and once the git has ended the lock goes.
TEST_F(ErrorWindowTest, IndexLockIsKeptWhileGitRunsAndAFailedRemovalIsReported) {
    stage("b.txt", "b\n");
    const GitResult<> failed = commitKilledLeavingLock(QStringLiteral("second"));
    ASSERT_FALSE(failed);
    const auto sheet = show(failed.error());
    ASSERT_FALSE(sheet->firstButton->isHidden());
    const QLabel* statusLabel = sheet->window()->findChild<QLabel*>(QStringLiteral("fixStatusLabel"));
    ASSERT_NE(statusLabel, nullptr);

    // A lock that cannot be removed (here a folder with content in its place).
    QFile::remove(qpath("repo/.git/index.lock"));
    write_file("repo/.git/index.lock/held", "x");
    sheet->firstButton->click();
    EXPECT_FALSE(ended(sheet));
    EXPECT_TRUE(QFileInfo::exists(qpath("repo/.git/index.lock")));
    EXPECT_FALSE(statusLabel->isHidden());
    EXPECT_TRUE(statusLabel->text().contains(QStringLiteral("not removed")))
        << statusLabel->text().toStdString();
    QDir(qpath("repo/.git/index.lock")).removeRecursively();
    write_file("repo/.git/index.lock", "");

    // A git that waits for input in the repository.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        if (::chdir(path("repo").c_str()) == 0)
            ::execlp("git", "git", "cat-file", "--batch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ASSERT_TRUE(tarn::test::eventually([&] {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "git" &&
               QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget() == qpath("repo");
    }));
    sheet->firstButton->click();
    EXPECT_FALSE(sheet->firstButton->isEnabled());
    EXPECT_TRUE(statusLabel->text().startsWith(QStringLiteral("Waiting for the git process")))
        << statusLabel->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return statusLabel->text().contains(QStringLiteral("still working")); },
                          std::chrono::seconds(30)));
    EXPECT_FALSE(ended(sheet));
    EXPECT_TRUE(sheet->firstButton->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(qpath("repo/.git/index.lock")));
    EXPECT_EQ(tab->refreshed, 0);

    // Asked again, the removal waits for the git, which ends meanwhile.
    sheet->firstButton->click();
    EXPECT_FALSE(ended(sheet));
    ::close(input[1]);
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }, std::chrono::seconds(30)));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_FALSE(QFileInfo::exists(qpath("repo/.git/index.lock")));
    EXPECT_EQ(tab->refreshed, 1);
}

// A tag moved on the remote cannot be fetched over the local one; "Force Fetch" takes the remote's.
TEST_F(ErrorWindowTest, TagMovedOnTheRemoteIsForceFetched) {
    moveTagOnTheRemote();
    setIdentity("clone");
    open("clone");

    const GitResult<> failed = fetchTags(path("remote.git"));
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().is(ResultError::Kind::tagMismatch))
        << failed.error().description().toStdString();
    EXPECT_NE(git("clone", {"rev-parse", "v1"}), git("remote.git", {"rev-parse", "v1"}));

    const auto sheet = show(failed.error());
    EXPECT_TRUE(sheet->errorTextView->toPlainText().contains(QStringLiteral("would clobber existing tag")));
    EXPECT_EQ(sheet->firstButton->text(), "Force Fetch");
    sheet->firstButton->click();
    ASSERT_TRUE(waitUntil([&] { return ended(sheet); }));
    EXPECT_TRUE(sheet->result.isSuccess()) << sheet->result.resultError()->description().toStdString();
    EXPECT_EQ(git("clone", {"rev-parse", "v1"}), git("remote.git", {"rev-parse", "v1"}));
    ASSERT_EQ(controller->refreshes.size(), 1u);
    EXPECT_EQ(controller->refreshes[0].subdomains, Subdomain::revisions | Subdomain::references);
    EXPECT_EQ(controller->revisionListShown, std::vector<bool>{false});
}

// A push that the remote rejects is shown as git's output, without a fix.
TEST_F(ErrorWindowTest, RejectedPushShowsGitsOutputWithoutFix) {
    git(root(), {"clone", "--quiet", "--bare", path("repo"), path("remote.git")});
    git(root(), {"clone", "--quiet", path("remote.git"), path("clone")});
    commit_file("clone", "c.txt", "c\n", "theirs");
    git("clone", {"push", "--quiet", "origin", "HEAD"});
    commit_file("repo", "d.txt", "d\n", "mine");
    const GitRequest request = gitRequestInFolder(
        qpath("repo"), QStringList{QStringLiteral("push"), qpath("remote.git"), QStringLiteral("HEAD:main")});
    const GitResponse response = request.execute(true);
    ASSERT_FALSE(response);
    const ResultError error = response.error().toResultError();
    ASSERT_TRUE(error.is(ResultError::Kind::gitUnknownError));

    const auto sheet = show(error);
    EXPECT_TRUE(sheet->errorTextView->toPlainText().contains(QStringLiteral("[rejected]")));
    EXPECT_TRUE(sheet->firstButton->isHidden());
}

// An operation that git stopped on a conflict is told in Tarn's words, git's output below without the
// hints that name command lines, and "Resolve" is offered; the failures git gives Tarn's runs of a merge,
// a rebase, a cherry-pick, a revert and a stash that meet a conflict.
TEST_F(ErrorWindowTest, OperationsStoppedOnConflictsAreToldWithResolve) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* title;
        const char* advice;
    } cases[] = {
        {"merge", {"merge", "theirs"}, "The merge stopped on conflicts", "commit the merge"},
        {"rebase", {"rebase", "theirs"}, "The rebase stopped on conflicts", "continue the rebase"},
        {"cherry-pick",
         {"cherry-pick", "theirs"},
         "The cherry-pick stopped on conflicts",
         "commit the picked"},
        {"revert", {"revert", "--no-edit", "HEAD~1"}, "The revert stopped on conflicts", "commit the revert"},
        {"stash", {"stash", "pop"}, "The stash was applied with conflicts", "The stash is kept"},
    };
    int number = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string repository = "case" + std::to_string(number++);
        init_repository(repository);
        setIdentity(repository);
        commit_file(repository, "a.txt", "base\n", "base");
        git(repository, {"checkout", "-q", "-b", "theirs"});
        commit_file(repository, "a.txt", "theirs\n", "theirs");
        git(repository, {"checkout", "-q", "main"});
        commit_file(repository, "a.txt", "ours\n", "ours");
        if (std::string(test.name) == "revert")
            commit_file(repository, "a.txt", "ours again\n", "again");
        if (std::string(test.name) == "stash") {
            write_file(repository + "/a.txt", "stashed\n");
            git(repository, {"stash", "-q"});
            git(repository, {"checkout", "-q", "theirs"});
        }
        QStringList arguments;
        for (const std::string& argument : test.arguments)
            arguments << QString::fromStdString(argument);
        const GitResponse response = gitRequestInFolder(qpath(repository), arguments).execute(true);
        ASSERT_FALSE(response);
        const auto content = ErrorWindowController::content(response.error().toResultError());
        EXPECT_EQ(content.title.toStdString(), test.title);
        EXPECT_TRUE(content.informativeText.contains(QString::fromLatin1(test.advice)))
            << content.informativeText.toStdString();
        EXPECT_TRUE(content.text.contains(QStringLiteral("CONFLICT (content): Merge conflict in a.txt")))
            << content.text.toStdString();
        EXPECT_FALSE(content.text.contains(QStringLiteral("hint:"))) << content.text.toStdString();
        EXPECT_EQ(content.fix, Fix::resolveConflicts);
        EXPECT_EQ(content.fixTitle, QStringLiteral("Resolve"));
    }
    // Other failures of these operations are no conflict.
    const auto refused = ErrorWindowController::content(ResultError::gitUnknownError(
        "", "error: cannot rebase: You have unstaged changes.\nerror: Please commit or stash them."));
    EXPECT_TRUE(refused.title.isEmpty());
    EXPECT_EQ(refused.fix, Fix::none);
}

struct ContentCase {
    const char* name;
    ResultError error;
    int gitHubAccounts;
    const char* textContains;
    const char* textLacks;
    Fix fix;
    const char* fixTitle;
};

void PrintTo(const ContentCase& value, std::ostream* os) {
    *os << value.name;
}

std::shared_ptr<const ConnectionError> connection(ConnectionError::Kind kind) {
    return std::make_shared<ConnectionError>(QStringLiteral("could not read Username"), kind);
}

class ErrorWindowContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ErrorWindowContentTest, TextAndFix) {
    const ContentCase& c = GetParam();
    const auto content = ErrorWindowController::content(c.error, c.gitHubAccounts);
    EXPECT_TRUE(content.text.contains(QString::fromUtf8(c.textContains))) << content.text.toStdString();
    if (*c.textLacks) {
        EXPECT_FALSE(content.text.contains(QString::fromUtf8(c.textLacks))) << content.text.toStdString();
    }
    EXPECT_EQ(content.fix, c.fix);
    EXPECT_EQ(content.fixTitle.toStdString(), c.fixTitle);
}

const QString kNotPermitted =
    QStringLiteral("Unexpected error:\nopen index at\nOperation not permitted (os error 1)");

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorWindowContentTest,
    ::testing::Values(
        ContentCase{"OutputJoined", ResultError::gitUnknownError("out", "err"), 0, "out\nerr", "", Fix::none,
                    ""},
        ContentCase{"GitflowWithoutMarkerHasNoFix",
                    ResultError::gitUnknownError("", "gitflow-shFlags: not found"), 0, "gitflow", "",
                    Fix::none, ""},
        ContentCase{"GitflowFix", ResultError::gitUnknownError("", "gitflow-shFlags in Sourcetree"), 0,
                    "gitflow", "", Fix::howToFix, "How to Fix?"},
        ContentCase{"OneLockedFile",
                    ResultError::lfsFileIsLocked("", "locked", nullptr, QStringList{QStringLiteral("a.bin")}),
                    0, "locked", "", Fix::forceUnlock, "Force Unlock"},
        ContentCase{"ThreeLockedFiles",
                    ResultError::lfsFileIsLocked("", "locked", nullptr, QStringList{"a", "b", "c"}), 0,
                    "locked", "", Fix::forceUnlock, "Force Unlock 3 Files"},
        ContentCase{"PatchHint", ResultError::patchDoesNotApply("error: patch failed"), 0,
                    "error: patch failed\ntarn: try to disable 'ignore whitespaces'", "", Fix::none, ""},
        ContentCase{"GenericConnection",
                    ResultError::connectionError(connection(ConnectionError::Kind::generic)), 0,
                    "If you entered incorrect password", "", Fix::none, ""},
        ContentCase{"GitHubWithoutAccount",
                    ResultError::connectionError(connection(ConnectionError::Kind::gitHubConnectionError)), 0,
                    "could not read Username", "organization", Fix::none, ""},
        ContentCase{"GitHubOneAccount",
                    ResultError::connectionError(connection(ConnectionError::Kind::gitHubConnectionError)), 1,
                    "/settings/connections/applications/", "correct account", Fix::none, ""},
        ContentCase{"GitHubTwoAccounts",
                    ResultError::connectionError(connection(ConnectionError::Kind::gitHubConnectionError)), 2,
                    "ensure Tarn uses correct account", "", Fix::none, ""},
        ContentCase{"NotPermitted", ResultError::btError(kNotPermitted + "\n\nPlease contact Tarn support"),
                    0, "tarn: ensure Tarn may read and write", "Please contact Tarn support", Fix::none, ""},
        ContentCase{"NotPermittedWithoutSupportSentence", ResultError::btError(kNotPermitted), 0,
                    "Operation not permitted (os error 1)", "tarn: ensure", Fix::none, ""},
        ContentCase{"LicenceSwitchesGit", ResultError::gitAgreeingToXCodeLicenseRequired(), 0,
                    "switch to Tarn git instance", "", Fix::switchToTarnGit, "Switch to Tarn git"},
        ContentCase{"OtherCasesShowTheirDescription", ResultError::changesAreTooLarge(10), 0,
                    "Changes are too large", "", Fix::none, ""}));

// The organisation-access hint links to the page of Tarn's own OAuth application, named by the client id
// the settings give.
TEST(ErrorWindowGitHubHintTest, TheLinkEndsWithTheConfiguredClientId) {
    const auto setClientId = [](const QString& value) {
        byKey(UserDefaults::standard()).registerDefaults({{Settings::hostingGitHubClientId.key, value}});
    };
    setClientId(QStringLiteral("tarn-test-client"));
    const auto content = ErrorWindowController::content(
        ResultError::connectionError(connection(ConnectionError::Kind::gitHubConnectionError)), 1);
    setClientId({});
    EXPECT_TRUE(content.text.endsWith(QStringLiteral("/settings/connections/applications/tarn-test-client")))
        << content.text.toStdString();
}

TEST_F(ErrorWindowTest, SwitchToTarnGitWorksWithoutAMainWindow) {
    UserDefaults& defaults = UserDefaults::standard();
    byKey(defaults).set(QStringLiteral("gitInstanceType"), 2);
    byKey(defaults).set(QStringLiteral("customGitInstancePath"), QStringLiteral("/opt/git/bin/git"));
    GitSystemConfig::reset();
    tarn::test::LogCapture log;
    auto sheet = std::make_shared<ErrorWindowController>(ResultError::gitAgreeingToXCodeLicenseRequired());
    tarn::test::QueuelessHost host;
    ASSERT_TRUE(host.showSheet(sheet));
    sheet->firstButton->click();
    EXPECT_TRUE(ended(sheet));
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(byKey(defaults).integerForKey(QStringLiteral("gitInstanceType")), 1);
    EXPECT_FALSE(byKey(defaults).hasValueForKey(QStringLiteral("customGitInstancePath")));
    EXPECT_EQ(log.linesContaining("Git instance changed to internal '").size(), 1u);
    // The system configuration is now the one of the application's own git.
    EXPECT_EQ(GitSystemConfig::lastGitPath(), GitInstanceType::internalGitPath());
    GitSystemConfig::reset();
}

// The error value goes to the log in full at creation, without the password of a remote's URL, and the
// log file is readable by the user only.
TEST_F(ErrorWindowTest, CreationLogsTheWholeErrorRedactedIntoAPrivateFile) {
    const QString logPath = qpath("Tarn.log");
    ASSERT_TRUE(Log::addFile(logPath));
    tarn::test::LogCapture log;
    const Remote remote(QStringLiteral("origin"),
                        RepositoryUrl(QStringLiteral("https://ada:s3cret@example.com/r.git")));
    ErrorWindowController sheet(ResultError::tagMismatch(
        "", "! [rejected] v1 -> v1 (would clobber existing tag) https://ada:s3cret@example.com/r.git",
        module(), remote));
    const auto lines = log.linesContaining("tagMismatch(");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_EQ(lines[0].function, "ErrorWindowController");
    EXPECT_NE(lines[0].text.find("GitModule(path: "), std::string::npos);
    EXPECT_NE(lines[0].text.find("remote: Remote(name: \"origin\""), std::string::npos);
    EXPECT_EQ(lines[0].text.find("s3cret"), std::string::npos);
    Log::logger().flush();
    const std::string written = read_file("Tarn.log");
    EXPECT_NE(written.find("tagMismatch("), std::string::npos);
    EXPECT_EQ(written.find("s3cret"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path("Tarn.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
