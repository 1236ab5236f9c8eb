/*
 * Checks the reading of a repository's remotes against real repositories made by git, with git's
 * own output as the yardstick. Tests change the configuration through git commands or as raw text,
 * and readRemotes then opens the repository and hands the module to readRepositoryRemotes.
 * Accounts live in a manager shared by the whole process, so the fixture records those added
 * through addAccount and logs them out in TearDown. Equality of remotes is checked on values built
 * in memory.
 */
#include <algorithm>
#include <set>

#include <QLocale>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"
#include "Models/Account.h"
#include "Models/AccountManager.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class RemoteTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        // Names are listed in the user's locale; the C locale of a test run has no collation rules.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        repository_ = init_repository("repo");
        commit_file(repository_, "README", "readme\n", "first");
    }
    // Undoes SetUp in reverse, the base fixture last. Without the logout the shared manager would
    // still offer these accounts to later tests in the same process, where matchingAccount could
    // pick them up.
    void TearDown() override {
        for (const auto& account : accounts_)
            AccountManager::shared().logOut(account);
        QLocale::setDefault(QLocale::system());
        GitFixture::TearDown();
    }

    // Returns the same object it registers, so a test can compare pointers with the account a
    // remote was matched to. The order of calls counts: where a URL selects no user, the account
    // added first on the host is the one expected.
    std::shared_ptr<Account> addAccount(const char* server, const char* username, RemoteType type) {
        auto account = std::make_shared<Account>(QUrl(QString::fromUtf8(server)), username, nullptr, type);
        AccountManager::shared().add(account);
        accounts_.push_back(account);
        return account;
    }

    // Opens the repository anew on each call, so configuration written just before is what gets
    // read. A failed read is recorded as a test failure and yields the shared empty remotes, which
    // keeps the returned pointer usable.
    std::shared_ptr<const RepositoryRemotes> readRemotes() {
        const auto module = OpenRepositoryGitCommand::execute(qs(repository_));
        EXPECT_TRUE(module.has_value());
        const auto remotes = readRepositoryRemotes(**module);
        // The streamed message is evaluated on failure alone, so error() is not asked for when
        // there is a value.
        EXPECT_TRUE(remotes.has_value()) << remotes.error().description().toStdString();
        return remotes ? *remotes : RepositoryRemotes::empty();
    }

    std::string repository_;
    std::vector<std::shared_ptr<Account>> accounts_;
};

TEST_F(RemoteTest, RemotesAgreeWithGitAndSortAsNamesAreListed) {
    git(repository_, {"remote", "add", "origin", "https://alice@github.com/owner/repository.git"});
    git(repository_, {"remote", "add", "Upstream", "git@gitlab.com:group/repository.git"});
    git(repository_, {"remote", "add", "mirror10", "ssh://git@example.com:2222/srv/repository.git"});
    git(repository_, {"remote", "add", "mirror2", path("elsewhere")});
    git(repository_, {"config", "remote.mirror2.disableimplicitfetch", "true"});
    git(repository_, {"config", "remote.mirror10.disableimplicitfetch", "True"});

    const auto remotes = readRemotes();
    std::vector<QString> names;
    // A set, since the order of git's listing need not be that of the locale; our order is checked
    // separately through names.
    std::set<std::pair<QString, QString>> ours;
    for (const Remote& remote : remotes->items()) {
        names.push_back(remote.name());
        ours.emplace(remote.name(), remote.repositoryUrl().rawUrlString());
    }
    // Digits compare as numbers, so mirror2 precedes mirror10, and case does not put Upstream
    // before origin as a bytewise sort would.
    EXPECT_EQ(names, std::vector<QString>({"mirror2", "mirror10", "origin", "Upstream"}));

    std::set<std::pair<QString, QString>> gits;
    for (const QString& line : qs(git(repository_, {"remote", "-v"})).split('\n', Qt::SkipEmptyParts)) {
        if (!line.endsWith(" (fetch)"))
            continue;
        // The suffix " (fetch)" is 8 characters long, so what remains splits at the tab into name
        // and URL.
        const QStringList fields = line.chopped(8).split('\t');
        ASSERT_EQ(fields.size(), 2);
        gits.emplace(fields[0], fields[1]);
    }
    EXPECT_EQ(ours, gits);

    // The indexes follow the sorted order above: 0 is mirror2, 1 mirror10, 2 origin and 3
    // Upstream.
    EXPECT_TRUE(remotes->items()[0].disableImplicitFetch());
    EXPECT_FALSE(remotes->items()[1].disableImplicitFetch()); // only the exact text "true" counts
    EXPECT_EQ(remotes->items()[2].repositoryUrl().remoteType(), RemoteType::gitHub);
    EXPECT_EQ(remotes->items()[3].repositoryUrl().slug(), QString("group/repository"));
}

TEST_F(RemoteTest, SectionsThatDescribeNoRemoteAreSkippedAndTheLastUrlWins) {
    git(repository_, {"config", "remote.twice.url", "https://example.com/first.git"});
    // With --add both values stay under one key, where a plain set would replace the first.
    git(repository_, {"config", "--add", "remote.twice.url", "https://example.com/second.git"});
    git(repository_, {"config", "remote.fetchonly.fetch", "+refs/heads/*:refs/remotes/fetchonly/*"});
    // Appended as text so that the section without a name, the one without variables and the
    // mixed-case keys reach the reader exactly as spelled.
    std::string config = read_file("repo/.git/config");
    config += "[remote]\n\turl = https://example.com/nameless.git\n[remote \"empty\"]\n"
              "[Remote \"Hand\"]\n\tURL = https://example.com/hand.git\n\tDisableImplicitFetch = true\n";
    write_file("repo/.git/config", config);

    const auto remotes = readRemotes();
    // Five sections are present: fetchonly and empty have no URL and the bare [remote] has no
    // name, which leaves Hand and twice.
    ASSERT_EQ(remotes->items().size(), 2u);
    // Names of sections and variables are read as git reads them, whatever their case.
    EXPECT_EQ(remotes->items()[0].name(), "Hand");
    EXPECT_EQ(remotes->items()[0].repositoryUrl().rawUrlString(),
              qs(git(repository_, {"remote", "get-url", "Hand"})).trimmed());
    EXPECT_TRUE(remotes->items()[0].disableImplicitFetch());
    EXPECT_EQ(remotes->items()[1].name(), "twice");
    // As git's own reading of the single value.
    EXPECT_EQ(remotes->items()[1].repositoryUrl().rawUrlString(),
              qs(git(repository_, {"config", "--get", "remote.twice.url"})).trimmed());
}

TEST_F(RemoteTest, AMissingConfigurationIsTheReadersFailure) {
    // Built directly, not through OpenRepositoryGitCommand, so that the absent configuration is
    // met by the remotes reader and not by the opening step.
    const GitModule module(qs(repository_), qs(path("nowhere/.git")));
    const auto remotes = readRepositoryRemotes(module);
    ASSERT_FALSE(remotes.has_value());
    EXPECT_EQ(remotes.error().kind(), ResultError::Kind::btError);
}

TEST_F(RemoteTest, RemotesFindTheirAccountsOnTheirHost) {
    const auto alice = addAccount("https://github.com", "alice", RemoteType::gitHub);
    const auto bob = addAccount("https://github.com", "bob", RemoteType::gitHub);
    const auto server = addAccount("https://gitlab.example.com/", "carol", RemoteType::gitLabServer);

    // A user in an https URL selects the account regardless of case, so Alice finds alice. A user
    // without an account, such as dave, gets none and does not fall back to the first on the host;
    // a local path has no host to match.
    const std::pair<const char*, std::shared_ptr<Account>> cases[] = {
        {"https://Alice@github.com/owner/repository.git", alice},
        {"https://bob@github.com/owner/repository.git", bob},
        {"https://dave@github.com/owner/repository.git", nullptr},
        // ssh names no user: the first account on the host.
        {"ssh://bob@github.com/owner/repository.git", alice},
        {"git@github.com:owner/repository.git", alice},
        {"git@gitlab.example.com:group/repository.git", server},
        {"/srv/git/repository.git", nullptr},
    };
    for (const auto& [url, account] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(RepositoryRemotes::matchingAccount(RepositoryUrl(url)), account);
    }

    git(repository_, {"remote", "add", "origin", "git@gitlab.example.com:group/repository.git"});
    const auto remotes = readRemotes();
    ASSERT_EQ(remotes->items().size(), 1u);
    const Remote& remote = remotes->items()[0];
    EXPECT_EQ(remote.account(), server);
    // The account's kind and server lay out the links of a self-hosted server.
    const auto web = RepositoryUrlBuilder::forRemote(remote).repositoryWebUrl();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->toString(), "https://gitlab.example.com/group/repository");
    // The same URL without its account gives no link, so the address above depends on the account
    // having been matched.
    EXPECT_FALSE(RepositoryUrlBuilder(remote.repositoryUrl()).repositoryWebUrl());
}

TEST_F(RemoteTest, EqualityLooksAtNameRawUrlFlagAndTheAccountsIdentity) {
    const auto alice =
        std::make_shared<Account>(QUrl("https://github.com"), "alice", nullptr, RemoteType::gitHub);
    // A second object with equal values: equality has to look through the pointer at what the
    // account holds.
    const auto aliceAgain =
        std::make_shared<Account>(QUrl("https://github.com"), "alice", nullptr, RemoteType::gitHub);
    // Differs from alice in the type alone, which is enough to make the remotes unequal.
    const auto enterprise =
        std::make_shared<Account>(QUrl("https://github.com"), "alice", nullptr, RemoteType::gitHubEnterprise);
    const RepositoryUrl url("https://github.com/owner/repository.git");

    EXPECT_EQ(Remote("origin", url, false, alice), Remote("origin", url, false, aliceAgain));
    EXPECT_NE(Remote("origin", url, false, alice), Remote("origin", url, false, enterprise));
    EXPECT_NE(Remote("origin", url, false, alice), Remote("origin", url));
    EXPECT_NE(Remote("origin", url), Remote("origin", url, true));
    EXPECT_NE(Remote("origin", url), Remote("upstream", url));
    // Both spellings lead to the same owner and repository, yet the raw text differs and so do the
    // remotes.
    EXPECT_NE(Remote("origin", url), Remote("origin", RepositoryUrl("git@github.com:owner/repository.git")));
    EXPECT_EQ(Remote("origin", url),
              Remote("origin", RepositoryUrl("https://github.com/owner/repository.git")));
}

} // namespace
