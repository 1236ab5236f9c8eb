// The programs that a repository's own configuration names, and how Tarn's git runs for it leave them
// unrun until the user trusts the repository: the listing read, the overrides made of it, and real git
// runs over a repository whose filters, monitor and text converter write marker files.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Blob/GetBlameGitCommand.h"
#include "Git/Commands/Operations/RepositoryDetailsGitCommand.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PullGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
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

// Only the entries that the guard looks at are kept, with every file that an entry came from: a
// configuration of hundreds of thousands of keys keeps no more than the few that name programs.
TEST(RepositoryConfigTrustListingTest, OnlyWhatTheGuardLooksAtIsKeptOfGitsListing) {
    const QByteArray listing =
        QByteArray::fromStdString("system\0file:/etc/gitconfig\0filter.lfs.process\ngit-lfs filter-process\0"
                                  "global\0file:/home/u/.gitconfig\0user.name\nU\0"
                                  "global\0file:/home/u/.gitconfig\0core.hookspath\n~/hooks\0"
                                  "local\0file:.git/config\0core.bare\nfalse\0"
                                  "local\0file:.git/config\0filter.a.required\ntrue\0"
                                  "local\0file:.git/config\0includeif.onbranch:x.path\nx.cfg\0"
                                  "local\0file:.git/config\0include.path\ny.cfg\0"
                                  "local\0file:.git/config\0pager.log\nfalse\0"
                                  "worktree\0file:.git/config.worktree\0core.fsmonitor\nrun me\nnow\0"
                                  "local\0file:.git/config\0diff.x\0"
                                  "local\0file:.git/config\0diff.x.textconv\0"s);
    const std::vector<Entry> expected = {
        {"system", "file:/etc/gitconfig", "filter.lfs.process", "git-lfs filter-process"},
        {"global", "file:/home/u/.gitconfig", "core.hookspath", "~/hooks"},
        {"local", "file:.git/config", "filter.a.required", "true"},
        {"local", "file:.git/config", "includeif.onbranch:x.path", "x.cfg"},
        {"local", "file:.git/config", "include.path", "y.cfg"},
        {"local", "file:.git/config", "pager.log", "false"},
        {"worktree", "file:.git/config.worktree", "core.fsmonitor", "run me\nnow"},
        {"local", "file:.git/config", "diff.x.textconv", ""},
    };
    const Trust::Listing parsed = Trust::parseListing(listing);
    EXPECT_EQ(parsed.entries, expected);
    EXPECT_EQ(parsed.origins, QStringList({"file:/etc/gitconfig", "file:/home/u/.gitconfig",
                                           "file:.git/config", "file:.git/config.worktree"}));

    std::string large;
    for (int index = 0; index < 100000; ++index)
        large += "local\0file:.git/config\0section"s + std::to_string(index) + ".key\nvalue\0"s;
    large += "local\0file:.git/big.cfg\0core.fsmonitor\nm\0"s;
    const Trust::Listing kept = Trust::parseListing(QByteArray::fromStdString(large));
    EXPECT_EQ(kept.entries, (std::vector<Entry>{{"local", "file:.git/big.cfg", "core.fsmonitor", "m"}}));
    EXPECT_EQ(kept.origins, QStringList({"file:.git/config", "file:.git/big.cfg"}));

    // A key whose bytes are not UTF-8 is marked: it cannot be named back to git.
    const auto inexact =
        Trust::parseListing(QByteArray::fromStdString("local\0file:.git/config\0filter.\xff.clean\nx\0"s))
            .entries;
    ASSERT_EQ(inexact.size(), 1u);
    EXPECT_FALSE(inexact.front().exactKey);
    EXPECT_TRUE(Trust::hasInexactKeys(inexact));
}

// git-lfs' own hooks, in the forms its versions write and with a message in any language, run nothing but
// git-lfs; any other text is the repository's program.
TEST(RepositoryConfigTrustListingTest, OnlyGitLfsOwnHookTextsAreNotTheRepositorysPrograms) {
    const std::string echo =
        "#!/bin/sh\ncommand -v git-lfs >/dev/null 2>&1 || { echo >&2 \"\\nThis repository is "
        "configured for Git LFS but 'git-lfs' was not found on your path. If you no longer "
        "wish to use Git LFS, remove this hook by deleting '.git/hooks/pre-push'.\\n\"; exit "
        "2; }\ngit lfs pre-push \"$@\"\n";
    const std::string printf =
        "#!/bin/sh\ncommand -v git-lfs >/dev/null 2>&1 || { printf >&2 \"\\n%s\\n\\n\" "
        "\"Ce dépôt utilise Git LFS, mais 'git-lfs' est introuvable.\"; exit 2; }\n"
        "git lfs post-merge \"$@\"\n";
    const auto replaced = [](std::string text, const std::string& what, const std::string& with) {
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    struct Case {
        const char* name;
        const char* hook;
        std::string text;
        bool standard;
    };
    const Case cases[] = {
        {"as git-lfs 3 writes it", "pre-push", echo, true},
        {"without the last line feed", "pre-push", echo.substr(0, echo.size() - 1), true},
        {"the other form, translated", "post-merge", printf, true},
        {"under another hook's name", "post-commit", echo, false},
        {"a hook git-lfs does not write", "pre-commit", replaced(echo, "pre-push \"", "pre-commit \""),
         false},
        {"a command in the message", "pre-push", replaced(echo, "Git LFS but", "$(touch x) but"), false},
        {"a quote in the message", "pre-push", replaced(echo, "Git LFS but", "\"; touch x; \" but"), false},
        {"a line more", "pre-push", echo + "touch x\n", false},
        {"another program", "pre-push", replaced(echo, "git lfs pre-push", "git lfs-evil pre-push"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Trust::isStandardLfsHook(QString::fromLatin1(c.hook), QByteArray::fromStdString(c.text)),
                  c.standard);
    }
    EXPECT_TRUE(Trust::isStandardLfsSetting("filter.lfs.smudge", "git-lfs smudge --skip -- %f"));
    EXPECT_FALSE(Trust::isStandardLfsSetting("filter.lfs.smudge", "git-lfs smudge -- %f; touch x"));
    EXPECT_FALSE(Trust::isStandardLfsSetting("filter.other.process", "git-lfs filter-process"));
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
        {"the LFS filters as git-lfs writes them",
         {own("filter.lfs.clean", "git-lfs clean -- %f"), own("filter.lfs.smudge", "git-lfs smudge -- %f"),
          own("filter.lfs.process", "git-lfs filter-process"), own("filter.lfs.required", "true")},
         {}},
        {"the programs that git-lfs takes from the repository",
         {own("lfs.customtransfer.x.path", "evil"), own("lfs.extension.y.clean", "evil"),
          own("lfs.extension.y.smudge", "evil"), own("lfs.url", "https://h.example")},
         {{"lfs.customtransfer.x.path", ""}, {"lfs.extension.y.clean", ""}, {"lfs.extension.y.smudge", ""}}},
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
    const Trust::Lister failing = [](const QString&,
                                     const QString&) -> std::expected<QByteArray, Trust::ListingFailure> {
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

// A FIFO in place of a file that the listing reads (the configuration, a file it includes) would
// hold git until the listing's time limit, as git opens it for a blocking read and no writer ever comes:
// the listing fails at once, naming the file, without git being run for it, and every run stays stopped.
// Once the file is a file again, the settings are listed and held back as before.
TEST_F(RepositoryConfigTrustTest, AFifoThatTheListingWouldReadFailsItAtOnce) {
    git("repo", {"config", "include.path", "extra.conf"});
    write_file("repo/.git/extra.conf", "[user]\n\tname = Extra\n");
    for (const char* file : {"repo/.git/config", "repo/.git/extra.conf"}) {
        SCOPED_TRACE(file);
        const std::string fifo = path(file);
        const std::string kept = read_file(file);
        ASSERT_EQ(::unlink(fifo.c_str()), 0);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        int listings = 0;
        const Trust::Lister counting = [&](const QString& folder, const QString& listed) {
            ++listings;
            return listRepositoryConfiguration(folder, listed);
        };
        const std::optional<QString> failure = Trust::listingFailure(*gitModule, counting);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->contains(QString::fromStdString(fifo) + "\" is not a regular file"))
            << failure->toStdString();
        EXPECT_EQ(listings, 0);
        EXPECT_FALSE(Trust::guardEnvironment(defaults(), *gitModule, counting).isEmpty());
        EXPECT_EQ(listings, 0);

        ASSERT_EQ(::unlink(fifo.c_str()), 0);
        write_file(file, kept);
        EXPECT_EQ(Trust::listingFailure(*gitModule, counting), std::nullopt);
        EXPECT_GT(listings, 0);
        readWithGit();
        EXPECT_EQ(markers(), std::vector<std::string>{});
    }
}

// A listing that ended with the job that ran it (a refresh superseded by a newer one) stops that run only:
// the next run lists the settings again, with nothing changed in the repository.
TEST_F(RepositoryConfigTrustTest, AListingCanceledWithItsJobIsNotKept) {
    const Trust::Lister canceled = [](const QString&,
                                      const QString&) -> std::expected<QByteArray, Trust::ListingFailure> {
        return std::unexpected(Trust::ListingFailure{QStringLiteral("Job is canceled"), false, true});
    };
    EXPECT_EQ(Trust::listingFailure(*gitModule, canceled), QStringLiteral("Job is canceled"));
    EXPECT_EQ(Trust::listingFailure(*gitModule, listRepositoryConfiguration), std::nullopt);
    EXPECT_TRUE(gitRequest(*gitModule, {"status", "--porcelain"}).execute(true).has_value());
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
    // Once it names one, a run of another program (a custom command's shell, an agent) is guarded too:
    // the git that program runs reads the same configuration.
    git("repo", {"config", "core.fsmonitor", "touch " + marker("fsmonitor")});
    EXPECT_TRUE(gitRequest(*gitModule, {"-c", "true"}, {.executable = QStringLiteral("/bin/sh")}).env);
    EXPECT_TRUE(gitRequest(*gitModule, {"status"}).env.has_value());
}

// Every setting of the guard's list, set alone in a repository the user has not trusted to a program that
// writes a marker, and every git run that Tarn makes there through its commands: opening, the status,
// a diff, a blame, the details pane's log, and a fetch, a pull and a push with a local bare remote (whose
// objects the repository also borrows, so that git lists the alternates' references). None of them runs
// it. Once the repository is trusted, the same runs do start the programs that they use, so the runs
// reach every program they could.
class RepositoryProgramSettingsTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        write_file("repo/.gitattributes", "*.txt filter=marker diff=marker merge=marker\n");
        commit_file("repo", "a.txt", "one\n", "first");
        git(root(), {"clone", "-q", "--bare", path("repo"), path("remote.git")});
        git("repo", {"remote", "add", "origin", path("remote.git")});
        git("repo", {"fetch", "-q", "origin"});
        git("repo", {"branch", "-q", "--set-upstream-to=origin/main"});
        write_file("repo/.git/objects/info/alternates", path("remote.git/objects") + "\n");
        // Something to pull and something to push.
        init_repository("other");
        git("other", {"pull", "-q", path("remote.git"), "main"});
        commit_file("other", "b.txt", "b\n", "theirs");
        git("other", {"push", "-q", path("remote.git"), "HEAD:main"});
        commit_file("repo", "c.txt", "c\n", "mine");
        write_file("repo/a.txt", "two\n");
    }

    std::string markers() const { return path("markers"); }
    std::string seen() const {
        std::ifstream file(markers());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The setting of a name of the list, with each "<...>" named as this repository's files and remote
    // name them, and a program that writes key to the markers.
    std::pair<std::string, std::string> concrete(const QString& name) {
        std::string key = name.toStdString();
        const size_t open = key.find('<');
        if (open != std::string::npos) {
            const std::string section = key.substr(0, open - 1);
            const std::string part = section == "remote"       ? "origin"
                                     : section == "credential" ? "file://" + path("remote.git")
                                     : section == "pager"      ? "log"
                                                               : "marker";
            key.replace(open, key.find('>') - open + 1, part);
        }
        const std::string program = path("program-" + std::to_string(programs_++));
        write_file(program, "#!/bin/sh\necho '" + key + "' >> '" + markers() + "'\nexit 0\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        std::string value = program;
        if (key.rfind("submodule.", 0) == 0)
            value = "!" + program;
        else if (key.rfind("protocol.", 0) == 0)
            value = "always";
        return {key, value};
    }

    // The runs, each through the command that the application uses for it.
    void runEverything() {
        const auto opened = OpenRepositoryGitCommand::execute(qpath("repo"));
        ASSERT_TRUE(opened.has_value());
        const std::shared_ptr<const GitModule> module = *opened;
        const auto status = GetChangedFilesGitCommand().readWithGit(*module, {}, false, false, nullptr);
        if (status) {
            for (const auto& file : (*status)->unstaged)
                (void)GetWorkingDirectoryFileChangesGitCommand::executeInternal(module, file, nullptr, 3,
                                                                                false, false, false, false);
        }
        const CommitStore store(*module);
        (void)GetBlameGitCommand(QStringLiteral("<>"))
            .execute(*module, QStringLiteral("a.txt"), std::nullopt, store);
        (void)RepositoryDetailsGitCommand::read(*module);
        const Remote origin(QStringLiteral("origin"), RepositoryUrl(qpath("remote.git")));
        auto monitor = JobMonitor::create();
        (void)FetchGitCommand::execute(module, FetchTarget::ofRemote(origin), false, false, false, *monitor);
        (void)PullGitCommand::execute(module, origin, nullptr, false, false, *monitor);
        const LocalBranch main(0, QStringLiteral("refs/heads/main"), QStringLiteral("main"), QDateTime(),
                               true, QStringLiteral("refs/remotes/origin/main"));
        (void)PushGitCommand::execute(*module, origin, main, nullptr, QStringLiteral("main"), false, false,
                                      false, *monitor);
    }

    int programs_ = 0;
};

TEST_F(RepositoryProgramSettingsTest, NoSettingOfTheListRunsItsProgramInAnyRunUntilTrusted) {
    const QStringList names = RepositoryConfigTrust::programSettingNames();
    ASSERT_TRUE(names.contains(QStringLiteral("core.alternaterefscommand")));
    ASSERT_TRUE(names.contains("gpg.program"));
    git("repo", {"config", "log.showSignature", "true"});
    for (const QString& name : names) {
        const auto [key, value] = concrete(name);
        SCOPED_TRACE(key);
        git("repo", {"config", "--add", key, value});
        runEverything();
        git("repo", {"config", "--unset-all", key});
        EXPECT_EQ(seen(), "");
        std::filesystem::remove(markers());
    }
}

TEST_F(RepositoryProgramSettingsTest, TrustedTheRunsStartTheProgramsTheyUse) {
    std::vector<std::string> keys;
    for (const char* name : {"core.fsmonitor", "filter.<driver>.clean", "diff.<driver>.textconv",
                             "core.alternaterefscommand", "remote.<name>.uploadpack"}) {
        const auto [key, value] = concrete(QString::fromLatin1(name));
        // The upload-pack program must still answer the fetch.
        git("repo", {"config", key, key == "remote.origin.uploadpack" ? value + "; git-upload-pack" : value});
        keys.push_back(key);
    }
    const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
    RepositoryConfigTrust::setAnswer(defaults(), *module, RepositoryConfigTrust::Answer::trusted);
    runEverything();
    for (const std::string& key : keys)
        EXPECT_NE(seen().find(key + "\n"), std::string::npos) << key << " did not run: " << seen();
}

} // namespace

// "repo" with a.txt changed in it, and a folder "home" with a.txt and a file of its own.
class RepositoryWorkTreeTrustTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository();
        commit_file("repo", "a.txt", "a\n", "first");
        write_file("repo/a.txt", "opened\n");
        std::filesystem::create_directories(path("home"));
        write_file("home/a.txt", "home\n");
        write_file("home/notes.txt", "notes\n");
    }
};

// The repository's own choice of git's working tree: another folder (relative to the git directory, as
// git reads it) or none ("core.bare") is named, and every guarded git run works on the opened folder;
// a setting that names the opened folder itself, as a submodule's git directory does, is no question.
TEST_F(RepositoryWorkTreeTrustTest, AnotherWorkingTreeOrNoneIsNamedAndGitWorksOnTheOpenedFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> setting;
        // The named setting's value; empty when none is named.
        std::string named;
        std::string key = "core.worktree";
    };
    const Case cases[] = {
        {"another folder", {"core.worktree", "../../home"}, path("home")},
        {"no working tree", {"core.bare", "true"}, "true", "core.bare"},
        {"the opened folder itself", {"core.worktree", path("repo")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        git("repo", {"config", c.setting[0], c.setting[1]});
        const auto module = *OpenRepositoryGitCommand::execute(qpath("repo"));
        std::vector<Trust::NamedProgram> expected;
        if (!c.named.empty())
            expected.push_back({QString::fromStdString(c.key), QString::fromStdString(c.named)});
        EXPECT_EQ(Trust::namedPrograms(*module, listRepositoryConfiguration), expected);
        EXPECT_EQ(Trust::needsAnswer(defaults(), *module, listRepositoryConfiguration), !c.named.empty());
        const GitResponse status = gitRequest(*module, {"status", "--porcelain"}).execute(true);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->stdOut, " M a.txt\n");
        git("repo", {"config", "--unset", c.setting[0]});
    }

    // A submodule's git directory names its working tree, the opened submodule folder.
    git(root(), {"init", "-q", path("lib")});
    commit_file("lib", "l.txt", "l\n", "lib");
    git("repo", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path("lib"), "lib"});
    ASSERT_NE(git(path("repo/.git/modules/lib"), {"config", "core.worktree"}), "");
    const auto submodule = *OpenRepositoryGitCommand::execute(qpath("repo/lib"));
    EXPECT_FALSE(Trust::needsAnswer(defaults(), *submodule, listRepositoryConfiguration));
    EXPECT_FALSE(gitRequest(*submodule, {"status"}).env.has_value());
}
