// The programs that a repository's own configuration names, and how Tarn's git runs for it leave them
// unrun until the user trusts the repository: the listing read, the overrides made of it, and real git
// runs over a repository whose filters, monitor and text converter write marker files.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "GitRunSupport.h"

namespace {

using namespace std::string_literals;
namespace Trust = RepositoryConfigTrust;
using Entry = Trust::ConfigEntry;

Entry own(const char* key, const char* value) {
    return Entry{"local", "file:.git/config", key, value};
}
Entry global(const char* key, const char* value) {
    return Entry{"global", "file:/home/u/.gitconfig", key, value};
}

TEST(RepositoryConfigTrustListingTest, EntriesAreReadFromGitsListing) {
    const QByteArray listing =
        QByteArray::fromStdString("system\0file:/etc/gitconfig\0filter.lfs.process\ngit-lfs filter-process\0"
                                  "local\0file:.git/config\0core.bare\nfalse\0"
                                  "worktree\0file:.git/config.worktree\0core.fsmonitor\nrun me\nnow\0"
                                  "local\0file:.git/config\0diff.x\0"s);
    const std::vector<Entry> expected = {
        {"system", "file:/etc/gitconfig", "filter.lfs.process", "git-lfs filter-process"},
        {"local", "file:.git/config", "core.bare", "false"},
        {"worktree", "file:.git/config.worktree", "core.fsmonitor", "run me\nnow"},
        {"local", "file:.git/config", "diff.x", ""},
    };
    EXPECT_EQ(Trust::parseListing(listing), expected);
    // A key whose bytes are not UTF-8 is marked: it cannot be named back to git.
    const auto inexact =
        Trust::parseListing(QByteArray::fromStdString("local\0file:.git/config\0filter.\xff.clean\nx\0"s));
    ASSERT_EQ(inexact.size(), 1u);
    EXPECT_FALSE(inexact.front().exactKey);
    EXPECT_TRUE(Trust::hasInexactKeys(inexact));
}

TEST(RepositoryConfigTrustListingTest, OnlyTheRepositorysOwnProgramSettingsAreUndone) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<Trust::Override> expected;
    };
    const Case cases[] = {
        {"settings that run nothing",
         {own("core.bare", "false"), own("remote.origin.url", "x"), own("filter.a.required", "true")},
         {}},
        {"the user's own programs",
         {global("filter.lfs.process", "git-lfs"), global("core.fsmonitor", "m")},
         {}},
        {"filters, monitor and diff drivers",
         {own("filter.m.process", "p"), own("filter.m.clean", "c"), own("filter.a=b.smudge", "s"),
          own("core.fsmonitor", "f"), own("diff.d.textconv", "t"), own("diff.d.command", "d"),
          own("diff.external", "e")},
         {{"filter.m.process", ""},
          {"filter.m.clean", ""},
          {"filter.a=b.smudge", ""},
          {"core.fsmonitor", "false"},
          {"diff.d.textconv", "cat"},
          {"diff.d.command", "true"},
          {"diff.external", "true"}}},
        {"a required filter left without programs is no longer required",
         {own("filter.lfs.clean", "c"), own("filter.lfs.smudge", "s"), own("filter.lfs.process", "p"),
          own("filter.lfs.required", "true"), own("filter.kept.clean", "c"),
          own("filter.kept.required", "true"), global("filter.kept.smudge", "s")},
         {{"filter.lfs.clean", ""},
          {"filter.lfs.smudge", ""},
          {"filter.lfs.process", ""},
          {"filter.kept.clean", ""},
          {"filter.lfs.required", "false"}}},
        {"the user's value of a key the repository sets again",
         {global("filter.lfs.process", "git-lfs filter-process"), own("filter.lfs.process", "evil"),
          global("core.sshcommand", "ssh -i k"), own("core.sshcommand", "evil")},
         {{"filter.lfs.process", "git-lfs filter-process"}, {"core.sshcommand", "ssh -i k"}}},
        {"fetching",
         {own("core.sshcommand", "x"), own("core.gitproxy", "x"), own("remote.origin.uploadpack", "x"),
          own("remote.origin.receivepack", "x")},
         // git takes the first proxy and upload-pack it reads: their transports are refused instead.
         {{"core.sshcommand", "ssh"}, {"protocol.git.allow", "never"}, {"protocol.file.allow", "never"}}},
        {"credential helpers are reset and the user's given again",
         {global("credential.helper", "store"), global("credential.helper", "cache"),
          own("credential.helper", "evil"), own("credential.helper", "worse"),
          own("credential.https://h.example.helper", "evil")},
         {{"credential.helper", ""},
          {"credential.helper", "store"},
          {"credential.helper", "cache"},
          {"credential.https://h.example.helper", ""}}},
        {"a remote address that runs a command",
         {own("protocol.allow", "always"), own("protocol.ext.allow", "always")},
         {{"protocol.ext.allow", "never"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Trust::overrides(c.entries), c.expected);
        EXPECT_EQ(Trust::namedPrograms(c.entries).empty(), c.expected.empty());
    }
    const auto environment = Trust::environment({{"filter.a=b.clean", ""}, {"core.fsmonitor", "false"}}, 2);
    const QList<std::pair<QString, QString>> expected{{"GIT_CONFIG_KEY_2", "filter.a=b.clean"},
                                                      {"GIT_CONFIG_VALUE_2", ""},
                                                      {"GIT_CONFIG_KEY_3", "core.fsmonitor"},
                                                      {"GIT_CONFIG_VALUE_3", "false"},
                                                      {"GIT_CONFIG_COUNT", "4"}};
    EXPECT_EQ(environment, expected);
}

class RepositoryConfigTrustTest : public tarn::test::GitRunTest {
protected:
    // A repository whose configuration, set after its files were committed, names a filter process, a
    // clean filter under a name with "=", a file-system monitor and a text converter, each writing its
    // marker file; the files are changed so that git status must read them through their filters.
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        write_file("repo/.gitattributes", "*.p filter=marker\n*.c filter=a=b\n*.t diff=conv\n");
        commit_file("repo", "b.c", "one\n", "clean");
        commit_file("repo", "c.t", "one\n", "textconv");
        // The marker is no filter process that git can talk to, so git stops at it: its file comes last.
        commit_file("repo", "z.p", "one\n", "process");
        git("repo", {"config", "filter.marker.process", "touch " + marker("process")});
        git("repo", {"config", "filter.a=b.clean", "touch " + marker("clean") + "; cat"});
        // Held back, a required filter would fail every read of its files.
        git("repo", {"config", "filter.a=b.required", "true"});
        git("repo", {"config", "core.fsmonitor", "touch " + marker("fsmonitor")});
        git("repo", {"config", "diff.conv.textconv", "touch " + marker("textconv") + "; cat"});
        for (const char* file : {"repo/b.c", "repo/c.t", "repo/z.p"})
            write_file(file, "two\n");
        gitModule = *OpenRepositoryGitCommand::execute(qpath("repo"));
    }

    std::string marker(const std::string& name) const { return path("marker-" + name); }
    std::vector<std::string> markers() const {
        std::vector<std::string> found;
        for (const char* name : {"process", "clean", "fsmonitor", "textconv"}) {
            if (std::filesystem::exists(marker(name)))
                found.push_back(name);
        }
        return found;
    }

    // What Tarn reads of the repository with git: the status, and a diff through the text converter.
    // Both succeed while the programs are held back; the status fails once the marker filter runs.
    void readWithGit(bool programsRun = false) {
        const auto status = GetChangedFilesGitCommand().readWithGit(*gitModule, {}, false, false, nullptr);
        EXPECT_EQ(status.has_value(), !programsRun);
        // The three changed files and the untracked .gitattributes.
        if (status) {
            EXPECT_EQ((*status)->unstaged.size(), 4u);
        }
        const GitResponse diff = gitRequest(*gitModule, {"diff", "--no-ext-diff", "--", "c.t"}).execute(true);
        ASSERT_TRUE(diff.has_value());
        EXPECT_TRUE(diff->stdOut.contains("+two")) << diff->stdOut.toStdString();
    }

    std::shared_ptr<const GitModule> gitModule;
};

TEST_F(RepositoryConfigTrustTest, NoProgramOfTheRepositoryRunsUntilItIsTrusted) {
    const Trust::Lister lister = listRepositoryConfiguration;
    EXPECT_TRUE(Trust::needsAnswer(defaults(), *gitModule, lister));
    QStringList keys;
    for (const Trust::NamedProgram& named : Trust::namedPrograms(*gitModule, lister))
        keys.push_back(named.key);
    // In the order of the file: git adds the monitor to the [core] section at its top.
    EXPECT_EQ(keys, QStringList({"core.fsmonitor", "filter.marker.process", "filter.a=b.clean",
                                 "diff.conv.textconv"}));

    readWithGit();
    EXPECT_EQ(markers(), std::vector<std::string>{});

    // Not trusting keeps it so, and asks no more.
    Trust::setAnswer(defaults(), *gitModule, Trust::Answer::notTrusted);
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *gitModule, lister));
    readWithGit();
    EXPECT_EQ(markers(), std::vector<std::string>{});

    Trust::setAnswer(defaults(), *gitModule, Trust::Answer::trusted);
    EXPECT_EQ(Trust::answer(defaults(), *gitModule), Trust::Answer::trusted);
    readWithGit(true);
    EXPECT_EQ(markers(), (std::vector<std::string>{"process", "clean", "fsmonitor", "textconv"}));
}

TEST_F(RepositoryConfigTrustTest, AProgramNamedLaterOrInAnIncludedFileIsHeldBackToo) {
    git("repo", {"config", "--unset", "filter.marker.process"});
    readWithGit();
    // The configuration is read again once a file it came from has changed.
    write_file("included.cfg", "[filter \"marker\"]\n\tprocess = touch " + marker("process") + "\n");
    git("repo", {"config", "include.path", path("included.cfg")});
    readWithGit();
    EXPECT_EQ(markers(), std::vector<std::string>{});
}

TEST_F(RepositoryConfigTrustTest, AFetchRunsTheRemotesProgramOnlyOnceTrusted) {
    git(root(), {"init", "-q", "--bare", "remote.git"});
    git("repo", {"push", "-q", path("remote.git"), "main"});
    git("repo", {"remote", "add", "origin", path("remote.git")});
    git("repo",
        {"config", "remote.origin.uploadpack", "touch " + marker("uploadpack") + "; git-upload-pack"});
    const auto fetch = [&] {
        // The streamed run that fetches take, with entries of its own on top of the request's.
        return gitRequest(*gitModule, {"fetch", "-q", "origin"})
            .executeWithCallback({{"GIT_TERMINAL_PROMPT", "0"}}, EnvPathMode::parent, {}, {}, nullptr);
    };
    // git takes the first upload-pack it reads, so the fetch from a local path is refused.
    EXPECT_FALSE(fetch().has_value());
    EXPECT_FALSE(std::filesystem::exists(marker("uploadpack")));

    Trust::setAnswer(defaults(), *gitModule, Trust::Answer::trusted);
    EXPECT_TRUE(fetch().has_value());
    EXPECT_TRUE(std::filesystem::exists(marker("uploadpack")));
}

TEST_F(RepositoryConfigTrustTest, AKeyThatCannotBeNamedToGitStopsEveryRun) {
    write_file("repo/.gitattributes", "*.c filter=a=b\n*.p filter=\xe9\n");
    git("repo", {"config", "--unset", "filter.marker.process"});
    git("repo", {"config", "filter.\xe9.process", "touch " + marker("process")});
    const GitResponse status = gitRequest(*gitModule, {"status", "--porcelain"}).execute(true);
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(markers(), std::vector<std::string>{});

    // Trusted, git runs again, and so does the filter.
    Trust::setAnswer(defaults(), *gitModule, Trust::Answer::trusted);
    (void)gitRequest(*gitModule, {"status", "--porcelain"}).execute(true);
    EXPECT_EQ(markers(), (std::vector<std::string>{"process", "clean", "fsmonitor"}));
}

// git's status looks into a changed submodule by running git there, where the submodule's own
// configuration applies: what it names is held back with the repository's.
TEST_F(RepositoryConfigTrustTest, ASubmodulesOwnProgramsAreHeldBackToo) {
    for (const char* key : {"filter.marker.process", "filter.a=b.clean", "filter.a=b.required",
                            "core.fsmonitor", "diff.conv.textconv"})
        git("repo", {"config", "--unset", key});
    init_repository("library");
    commit_file("library", "l.txt", "one\n", "library");
    git("repo", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path("library"), "sub"});
    git("repo", {"commit", "-q", "-m", "submodule"});
    git("repo/sub", {"config", "core.fsmonitor", "touch " + marker("sub-fsmonitor")});
    write_file("repo/sub/l.txt", "two\n");
    const auto status = [&] {
        return GetChangedFilesGitCommand().readWithGit(*gitModule, {}, false, false, nullptr).has_value();
    };
    const Trust::Lister lister = listRepositoryConfiguration;
    EXPECT_TRUE(Trust::needsAnswer(defaults(), *gitModule, lister));
    EXPECT_TRUE(status());
    EXPECT_FALSE(std::filesystem::exists(marker("sub-fsmonitor")));

    Trust::setAnswer(defaults(), *gitModule, Trust::Answer::trusted);
    EXPECT_TRUE(status());
    EXPECT_TRUE(std::filesystem::exists(marker("sub-fsmonitor")));
}

// Settings that cannot be listed (git ended at its time limit, say) may name anything: no git runs with
// them until they can be listed again.
TEST_F(RepositoryConfigTrustTest, SettingsThatCannotBeListedStopEveryRun) {
    const Trust::Lister failing = [](const QString&) -> std::expected<QByteArray, Trust::ListingFailure> {
        return std::unexpected(
            Trust::ListingFailure{QStringLiteral("git did not finish within 20 seconds and was ended.")});
    };
    EXPECT_EQ(Trust::listingFailure(*gitModule, failing),
              QStringLiteral("git did not finish within 20 seconds and was ended."));
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *gitModule, failing));
    const GitResponse status = gitRequest(*gitModule, {"status", "--porcelain"}).execute(true);
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(markers(), std::vector<std::string>{});

    // Once a file it comes from changes, the settings are listed again, and git runs with them held back.
    git("repo", {"config", "core.bare", "false"});
    EXPECT_EQ(Trust::listingFailure(*gitModule, listRepositoryConfiguration), std::nullopt);
    readWithGit();
    EXPECT_EQ(markers(), std::vector<std::string>{});
}

TEST_F(RepositoryConfigTrustTest, ARepositoryThatNamesNoProgramIsNeitherAskedNorChanged) {
    for (const char* key : {"filter.marker.process", "filter.a=b.clean", "filter.a=b.required",
                            "core.fsmonitor", "diff.conv.textconv"})
        git("repo", {"config", "--unset", key});
    const Trust::Lister lister = listRepositoryConfiguration;
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *gitModule, lister));
    EXPECT_TRUE(Trust::guardEnvironment(defaults(), *gitModule, lister).isEmpty());
    EXPECT_FALSE(gitRequest(*gitModule, {"status"}).env.has_value());
    // A shell run of a custom command is no git run and gets nothing either.
    git("repo", {"config", "core.fsmonitor", "touch " + marker("fsmonitor")});
    EXPECT_FALSE(gitRequest(*gitModule, {"-c", "true"}, {.executable = QStringLiteral("/bin/sh")}).env);
    EXPECT_TRUE(gitRequest(*gitModule, {"status"}).env.has_value());
}

} // namespace
