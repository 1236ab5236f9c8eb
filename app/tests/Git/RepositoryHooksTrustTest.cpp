// A repository's hooks and the files its configuration includes under a condition, and Tarn's git runs
// over them: real executable hooks and a real file-system monitor that write marker files, run through
// the commands that Tarn uses for a fetch, a pull, a commit, a checkout, a diff and staging. Until the
// repository is trusted none of them runs; once it is, they do. git-lfs' own hooks, written by Tarn's
// "git lfs install", and git's samples are no question.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"
#include "Git/Commands/Operations/BranchSwitchOperations.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitRunSupport.h"

namespace {

namespace Trust = RepositoryConfigTrust;

class RepositoryHooksTrustTest : public tarn::test::GitRunTest {
protected:
    // "repo" with a bare remote it tracks, a branch "side", and "other", a clone that pushes to the remote.
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        commit_file("repo", "a.txt", "one\n", "first");
        git("repo", {"branch", "side"});
        git(root(), {"clone", "-q", "--bare", path("repo"), path("remote.git")});
        git("repo", {"remote", "add", "origin", path("remote.git")});
        git("repo", {"fetch", "-q", "origin"});
        git("repo", {"branch", "-q", "--set-upstream-to=origin/main"});
        git("repo", {"branch", "-q", "--set-upstream-to=origin/main", "side"});
        git("repo", {"config", "user.name", "Tarn Test"});
        git("repo", {"config", "user.email", "test@tarn.invalid"});
        git(root(), {"clone", "-q", path("remote.git"), path("other")});
    }

    std::shared_ptr<const GitModule> module() { return *OpenRepositoryGitCommand::execute(qpath("repo")); }

    // A program that appends name to the markers file.
    void writeProgram(const std::string& file, const std::string& name) {
        write_file(file,
                   "#!/bin/sh\necho " + name + " >> '" + path("markers") + "'\ncat >/dev/null\nexit 0\n");
        std::filesystem::permissions(path(file), std::filesystem::perms::owner_all);
    }
    std::string seen() {
        const std::string file = path("markers");
        std::string text = std::filesystem::exists(file) ? read_file("markers") : std::string();
        std::filesystem::remove(file);
        return text;
    }

    // What the user does through Tarn's commands: a fetch and a pull of a new commit of the remote, a
    // commit, and a checkout of branch.
    void fetchPullCommitCheckout(const std::string& branch) {
        const auto gitModule = module();
        static int round = 0;
        ++round;
        commit_file("other", "b.txt", std::to_string(round) + "\n", "theirs");
        git("other", {"push", "-q", "origin", "HEAD:main"});
        const Remote origin(QStringLiteral("origin"), RepositoryUrl(qpath("remote.git")));
        auto monitor = JobMonitor::create();
        EXPECT_TRUE(
            FetchGitCommand::execute(gitModule, FetchTarget::ofRemote(origin), false, false, false, *monitor)
                .has_value());
        commit_file("other", "b.txt", std::to_string(round) + " more\n", "theirs again");
        git("other", {"push", "-q", "origin", "HEAD:main"});
        EXPECT_TRUE(PullGitCommand::execute(gitModule, origin, nullptr, false, false, *monitor).has_value())
            << monitor->output().toStdString();
        write_file("repo/a.txt", std::to_string(round) + "\n");
        git("repo", {"add", "a.txt"});
        EXPECT_TRUE(CommitGitCommand::execute(gitModule, QStringLiteral("mine"), std::nullopt, false, false,
                                              false, false, *monitor)
                        .has_value())
            << monitor->output().toStdString();
        const auto target = std::dynamic_pointer_cast<const LocalBranch>(
            Reference::make(QString::fromStdString("refs/heads/" + branch), 0, QDateTime()));
        LocalChangesOperation checkout = BranchSwitchOperations::checkoutBranch(
            gitModule, target, nullptr, false, QStringLiteral("main"), {});
        EXPECT_TRUE(checkout.runJob(false, CheckoutStashMode::whenNeeded, *monitor).has_value());
    }

    QStringList hookNames() {
        QStringList names;
        for (const Trust::NamedProgram& named :
             Trust::namedPrograms(*module(), listRepositoryConfiguration)) {
            if (named.hook)
                names.push_back(named.key);
        }
        return names;
    }
};

TEST_F(RepositoryHooksTrustTest, NoHookRunsUntilTheRepositoryIsTrusted) {
    const std::vector<std::string> hooks{"post-checkout", "post-commit", "post-merge", "pre-commit",
                                         "reference-transaction"};
    for (const std::string& hook : hooks)
        writeProgram("repo/.git/hooks/" + hook, hook);
    // A sample is no hook, even an executable one.
    writeProgram("repo/.git/hooks/pre-push.sample", "pre-push.sample");
    EXPECT_TRUE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
    EXPECT_EQ(hookNames(), QStringList({"post-checkout", "post-commit", "post-merge", "pre-commit",
                                        "reference-transaction"}));

    fetchPullCommitCheckout("side");
    EXPECT_EQ(seen(), "");
    // Not trusting keeps it so.
    Trust::setAnswer(defaults(), *module(), Trust::Answer::notTrusted);
    fetchPullCommitCheckout("main");
    EXPECT_EQ(seen(), "");

    Trust::setAnswer(defaults(), *module(), Trust::Answer::trusted);
    fetchPullCommitCheckout("side");
    const std::string ran = seen();
    for (const std::string& hook : hooks)
        EXPECT_NE(ran.find(hook + "\n"), std::string::npos) << hook << " did not run: " << ran;
}

// A hook folder that the repository's own settings name, in its working tree, may be filled by the pull
// that then runs its hooks: the setting itself is asked about.
TEST_F(RepositoryHooksTrustTest, AHooksFolderOfTheRepositorysOwnSettingsIsAskedAbout) {
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
    git("repo", {"config", "core.hooksPath", "tools/hooks"});
    EXPECT_TRUE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
    writeProgram("other/tools/hooks/post-merge", "post-merge");
    git("other", {"add", "tools"});
    git("other", {"commit", "-q", "-m", "hooks"});
    git("other", {"push", "-q", "origin", "HEAD:main"});
    const Remote origin(QStringLiteral("origin"), RepositoryUrl(qpath("remote.git")));
    auto monitor = JobMonitor::create();
    EXPECT_TRUE(PullGitCommand::execute(module(), origin, nullptr, false, false, *monitor).has_value());
    EXPECT_TRUE(std::filesystem::exists(path("repo/tools/hooks/post-merge")));
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(hookNames(), QStringList{"post-merge"});
}

// "git lfs install" through Tarn writes git-lfs' own hooks and filters: they run the user's git-lfs and are
// no question; a hook changed from that text is.
TEST_F(RepositoryHooksTrustTest, GitLfsOwnHooksAndFiltersAreNoQuestion) {
    ASSERT_TRUE(LfsInstallGitCommand::execute(*module()).has_value());
    for (const char* hook : {"pre-push", "post-checkout", "post-commit", "post-merge"})
        EXPECT_TRUE(std::filesystem::exists(path(std::string("repo/.git/hooks/") + hook))) << hook;
    EXPECT_EQ(git("repo", {"config", "--local", "filter.lfs.process"}), "git-lfs filter-process\n");
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
    EXPECT_TRUE(Trust::guardEnvironment(defaults(), *module(), listRepositoryConfiguration).isEmpty());

    const std::string postMerge = read_file("repo/.git/hooks/post-merge");
    write_file("repo/.git/hooks/post-merge", postMerge + "echo post-merge >> '" + path("markers") + "'\n");
    EXPECT_TRUE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
    EXPECT_EQ(hookNames(), QStringList{"post-merge"});
    fetchPullCommitCheckout("side");
    EXPECT_EQ(seen(), "");
}

// A file that the configuration includes under a condition is read whatever the condition says: a
// checkout, another remote or another folder would make git read it.
TEST_F(RepositoryHooksTrustTest, AProgramOfAConditionallyIncludedFileIsAskedAboutWhateverTheCondition) {
    const std::string monitor = path("monitor");
    writeProgram("monitor", "fsmonitor");
    write_file("nested.cfg", "[filter \"x\"]\n\tclean = " + monitor + "\n");
    struct Case {
        const char* condition;
        std::string file;
        std::string text;
        const char* key;
    };
    const Case cases[] = {
        {"onbranch:evil", "repo/.git/evil.cfg", "[core]\n\tfsmonitor = " + monitor + "\n", "core.fsmonitor"},
        {"gitdir:/nowhere/", "elsewhere.cfg", "[diff \"d\"]\n\ttextconv = " + monitor + "\n",
         "diff.d.textconv"},
        {"gitdir/i:/NOWHERE/", "other.cfg", "[core]\n\tsshCommand = " + monitor + "\n", "core.sshcommand"},
        {"hasconfig:remote.*.url:https://evil.example/**", "remote.cfg",
         "[include]\n\tpath = " + path("nested.cfg") + "\n", "filter.x.clean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        write_file(c.file, c.text);
        // A relative path is taken from the including file's folder, as git does.
        const std::string target = c.file.rfind("repo/.git/", 0) == 0 ? c.file.substr(10) : path(c.file);
        git("repo", {"config", std::string("includeIf.") + c.condition + ".path", target});
        QStringList keys;
        for (const Trust::NamedProgram& named : Trust::namedPrograms(*module(), listRepositoryConfiguration))
            keys.push_back(named.key);
        EXPECT_TRUE(keys.contains(QString::fromLatin1(c.key))) << keys.join(", ").toStdString();
        EXPECT_TRUE(Trust::needsAnswer(defaults(), *module(), listRepositoryConfiguration));
        git("repo", {"config", "--unset", std::string("includeIf.") + c.condition + ".path"});
    }

    // The branch of the condition, checked out through Tarn: its diff and its staging run no monitor.
    git("repo", {"config", "includeIf.onbranch:evil.path", "evil.cfg"});
    git("repo", {"branch", "evil"});
    const auto evil = std::dynamic_pointer_cast<const LocalBranch>(
        Reference::make(QStringLiteral("refs/heads/evil"), 0, QDateTime()));
    auto job = JobMonitor::create();
    ASSERT_TRUE(
        BranchSwitchOperations::checkoutBranch(module(), evil, nullptr, false, QStringLiteral("main"), {})
            .runJob(false, CheckoutStashMode::whenNeeded, *job)
            .has_value());
    EXPECT_EQ(git("repo", {"config", "core.fsmonitor"}), monitor + "\n");
    write_file("repo/a.txt", "changed\n");
    const auto readAndStage = [&] {
        const auto gitModule = module();
        const auto status = GetChangedFilesGitCommand().readWithGit(*gitModule, {}, false, false, nullptr);
        ASSERT_TRUE(status.has_value());
        ASSERT_EQ((*status)->unstaged.size(), 1u);
        const auto diff = GetWorkingDirectoryFileChangesGitCommand::executeInternal(
            gitModule, (*status)->unstaged.front(), nullptr, 3, false, false, false, false);
        EXPECT_TRUE(diff.has_value());
        EXPECT_TRUE(StageFilesGitCommand::execute(*gitModule, (*status)->unstaged, *job).has_value());
        // Not the test's own git run with the monitor.
        git("repo", {"-c", "core.fsmonitor=false", "reset", "-q"});
    };
    readAndStage();
    EXPECT_EQ(seen(), "");

    Trust::setAnswer(defaults(), *module(), Trust::Answer::trusted);
    readAndStage();
    EXPECT_NE(seen(), "");
}

} // namespace
