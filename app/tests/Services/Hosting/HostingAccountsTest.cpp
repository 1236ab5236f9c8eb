// Accounts with their credentials in the real Secret Service of the test session (checked with the
// desktop's own secret-tool) and the accounts file, against a fake server on 127.0.0.1.

#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "FakeHttpServer.h"
#include "Platform/Keychain.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/RestServiceBase.h"
#include "Services/Hosting/ServiceCredentials.h"
#include "Services/KeychainManager.h"

namespace {

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// One keyring entry, built up line by line by secretItems. Both fields start empty and stay so
// when the listing has no matching line, so such an entry is still counted and fails the
// comparison of its label or account.
struct SecretItem {
    QString label;
    QString account;
};

// Every item whose "service" attribute is service, as secret-tool lists them.
std::vector<SecretItem> secretItems(const QString& service) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {"search", "--all", "--unlock", "service", service});
    // Minus one waits without a time limit, so the listing is complete before it is read.
    tool.waitForFinished(-1);
    // Standard output and standard error are joined, so a line is found whichever of the two the
    // tool wrote it to.
    const QString output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    std::vector<SecretItem> items;
    for (const QString& line : output.split('\n')) {
        // A line that begins with a bracket opens a new item, and the lines after it fill the last
        // one. The check for an empty list skips text ahead of the first header, where back()
        // would be undefined. The offsets 8 and 20 are the lengths of "label = " and
        // "attribute.account = ".
        if (line.startsWith('['))
            items.emplace_back();
        else if (!items.empty() && line.startsWith("label = "))
            items.back().label = line.mid(8);
        else if (!items.empty() && line.startsWith("attribute.account = "))
            items.back().account = line.mid(20);
    }
    // Output without a header line gives an empty list, which is what the tests expect once an
    // entry has been removed.
    return items;
}

// Searches the files below folder, hidden ones and those in subfolders included, for text as raw
// bytes and stops at the first hit. A file that cannot be opened counts as one without the text.
bool anyFileContains(const QString& folder, const QByteArray& text) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// Gives each test its own folder with an accounts file and a defaults file. The keychain entries
// live outside that folder, in the session's Secret Service, so deleting the folder does not
// remove them: a test that stores a credential also has to log out or destroy it.
class HostingAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper returns from the helper alone. The wrapper makes SetUp
        // stop as well, and after a fatal failure in SetUp the test body does not run.
        ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService());
        ASSERT_TRUE(folder_.isValid());
    }
    // Nothing exists at this path until a test writes it or an account list is saved.
    QString accountsPath() const { return folder_.path() + "/accounts.json"; }
    UserDefaults& defaults() { return defaults_; }
    // A user of this process only, so that parallel runs never share entries.
    QString user() const { return QStringLiteral("dev%1").arg(::getpid()); }

    // Has to stay ahead of defaults_: members are initialised in the order of their declaration,
    // and defaults_ builds its path from this folder. In the reverse order of destruction the
    // folder is removed last.
    QTemporaryDir folder_;
    UserDefaults defaults_{folder_.path() + "/defaults.json"};
};

// Two account managers over the same path play two runs of the application. The first goes out of
// scope with its credential before the second is made, so what the second knows must come from the
// accounts file and the keychain.
TEST_F(HostingAccountsTest, SignInStoresOneSecretItemAndTheFirstRequestAfterARestartIsSigned) {
    FakeHttpServer server;
    server.respond([](const HttpRequest&) {
        return HttpResponse::json(R"({"login":"dev","avatar_url":"https://h/a.png"})");
    });
    const QUrl serverUrl = server.url();
    // The process id makes the token distinctive, so a match in a file or a log line can hardly be
    // chance.
    const QString token = QStringLiteral("secret-token-%1").arg(::getpid());
    // Opened before the token is first used, so the lines logged during the sign-in are checked
    // too.
    tarn::test::LogCapture log;
    {
        // What a sign-in does: store the credential, add the account, write the list.
        PrivateAccessTokenAuthentication credential(serverUrl, user(), token);
        // The token goes into the keychain here. The account added next gets only the type, the
        // server and the user, so a later load has to find the secret by these.
        ASSERT_TRUE(credential.save());
        AccountManager manager(AccountsFile::store(accountsPath(), &defaults()));
        manager.add(
            AccountsFile::makeAccount({RemoteType::gitea, RestServiceAuthenticationType::accessToken,
                                       serverUrl, std::nullopt, user(), std::nullopt, false, std::nullopt}));
        // Adding changes the list in memory; it takes this call to write the file that the second
        // manager reads.
        manager.save();
    }
    // The item's name joins the server's address, the user and the kind of credential. For the
    // user dev42 it ends in ".dev42.accesstoken".
    const QString service = "tarn:" + serverUrl.toString() + "." + user() + ".accesstoken";
    const std::vector<SecretItem> items = secretItems(service);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, service);
    // The account attribute is expected in lower case, while the service name holds the user as
    // given.
    EXPECT_EQ(items[0].account, user().toLower());
    ASSERT_TRUE(QFile::exists(accountsPath()));
    // The token may stand neither in the accounts file nor in the defaults file. The check before
    // this one makes sure that there is a written accounts file to search.
    EXPECT_FALSE(anyFileContains(folder_.path(), token.toUtf8()));

    // A restart: the list is read again and the credential loads from the keychain on the first request.
    AccountManager restarted(AccountsFile::store(accountsPath(), &defaults()));
    ASSERT_EQ(restarted.accounts().size(), 1u);
    // A shared pointer of its own keeps the account alive after logOut has taken it off the
    // manager's list.
    const std::shared_ptr<Account> account = restarted.accounts()[0];
    ASSERT_TRUE(account->service());
    ASSERT_TRUE(account->service()->requestUser().has_value());
    // One request in total: loading the credential sends nothing to this server, and no unsigned
    // attempt comes first.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer " + token);
    for (const tarn::test::LogLine& line : log.lines())
        EXPECT_EQ(line.text.find(token.toStdString()), std::string::npos) << line.text;

    // Logging out has three effects, checked in turn: the secret is gone from the keychain, the
    // account from the list in memory, and, as a third manager shows, from the file too.
    restarted.logOut(account);
    EXPECT_TRUE(secretItems(service).empty());
    EXPECT_TRUE(restarted.accounts().empty());
    AccountManager afterLogOut(AccountsFile::store(accountsPath(), &defaults()));
    EXPECT_TRUE(afterLogOut.accounts().empty());
}

TEST_F(HostingAccountsTest, WithoutAStoredCredentialNothingIsSent) {
    FakeHttpServer server;
    // The suffix gives a user for whom this process has stored nothing, so the lookup in the
    // keychain finds no entry.
    auto account = AccountsFile::makeAccount(
        {RemoteType::gitHubEnterprise, RestServiceAuthenticationType::accessToken, server.url(), std::nullopt,
         user() + "-none", std::nullopt, false, std::nullopt});
    // The request fails while it is being signed, before it goes out, which is why the server has
    // no answer prepared and must have seen nothing.
    EXPECT_EQ(account->service()->requestUser().error().description(),
              "Cannot read authorization from KeyChain Access");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HostingAccountsTest, AnOldGitHubEntryIsMovedToTheNewLayoutOnFirstUse) {
    FakeHttpServer server;
    server.respond(
        [](const HttpRequest&) { return HttpResponse::json(R"({"login":"d","avatar_url":"https://h/a"})"); });
    // The old layout is keyed by the bare host, "github.com", where the credential below is given
    // the full address.
    const QString host = QUrl("https://github.com").host();
    const QString legacyService = KeychainManager::legacyServiceName(host, user());
    ASSERT_TRUE(Keychain::save(legacyService, user().toLower(),
                               QByteArray(R"({"type":"gitHubOAuthToken","token":"old-tok"})"))
                    .has_value());
    // Made without a token, so the first request has to look in the keychain.
    auto credential = std::make_shared<GitHubOAuthAuthentication>(QUrl("https://github.com"), user());
    // The credential belongs to github.com but the connection leads to the fake server: the lookup
    // uses the real host's name while the request stays on this machine.
    GitHubService service(std::make_shared<RestServiceConnection>(server.url(), credential), false);
    ASSERT_TRUE(service.requestUser().has_value());
    EXPECT_EQ(server.requests()[0].header("Authorization"), "token old-tok");
    // Reading under the credential's own key shows that the first request did more than use the
    // old entry: it stored the token in the new place as well.
    const std::optional<nlohmann::json> moved = KeychainManager::getData(*credential->keychainKey(), user());
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ((*moved)["token"], "old-tok");

    // Removes the entry and so leaves the session's keychain as it was. The old entry is looked
    // for afterwards and must be gone too.
    EXPECT_TRUE(credential->destroy());
    EXPECT_FALSE(KeychainManager::getData(*credential->keychainKey(), user()).has_value());
    EXPECT_TRUE(secretItems(legacyService).empty());
}

TEST(ServiceCredentialsTest, HeadersOfEachKind) {
    struct Row {
        const char* name;
        std::shared_ptr<RestServiceAuthentication> credential;
        QByteArray header;
        // An empty value marks a credential that has nothing to sign with, so the header must keep
        // what it held before.
        QByteArray value;
    };
    const QUrl server("https://h");
    // Basic signs with the base64 form of "name:password"; "u:t" becomes "dTp0". The Bitbucket
    // kind puts the e-mail address where the user name would be, and GitLab's token travels in a
    // header of its own without a scheme word.
    const std::vector<Row> rows{
        {"bearer", std::make_shared<PrivateAccessTokenAuthentication>(server, "u", "t"), "Authorization",
         "Bearer t"},
        {"basic", std::make_shared<BasicAuthentication>(server, "u", "t"), "Authorization",
         "Basic " + QByteArray("u:t").toBase64()},
        {"basic without user", std::make_shared<BasicAuthentication>(server, std::nullopt, "t"),
         "Authorization", ""},
        {"bitbucket e-mail", std::make_shared<BitbucketBasicAuthentication>(server, "u", "u@e", "t"),
         "Authorization", "Basic " + QByteArray("u@e:t").toBase64()},
        {"github", std::make_shared<GitHubAccessTokenAuthentication>(server, "u", "t"), "Authorization",
         "token t"},
        {"gitlab", std::make_shared<GitLabPrivateAccessTokenAuthentication>(server, "u", "t"),
         "Private-Token", "t"},
        {"oauth",
         std::make_shared<BitbucketOAuthAuthentication>(server, "u",
                                                        OAuthToken{"t", std::nullopt, std::nullopt}),
         "Authorization", "Bearer t"},
    };
    for (const Row& row : rows) {
        QNetworkRequest request;
        // The header is filled beforehand to show that signing replaces a value instead of adding
        // to it. The second header must come through untouched.
        request.setRawHeader(row.header, "replaced");
        request.setRawHeader("Other", "kept");
        // Signing reports success in every row, even for the one without a user, where it leaves
        // the header alone.
        ASSERT_TRUE(row.credential->authorize(request)) << row.name;
        EXPECT_EQ(request.rawHeader(row.header), row.value.isEmpty() ? QByteArray("replaced") : row.value)
            << row.name;
        EXPECT_EQ(request.rawHeader("Other"), "kept") << row.name;
    }
}

TEST(ServiceCredentialsTest, OAuthTokensAreRenewedWhenLessThanHalfAnHourRemains) {
    struct Row {
        std::optional<int> secondsLeft;
        bool renewed;
    };
    // Half an hour is 1800 seconds. The rows lie one second to either side, because a little time
    // passes between setting the expiry and checking it. A token without an expiry is kept, and
    // one that ran out a minute ago is renewed.
    for (const Row& row : {Row{1799, true}, Row{1801, false}, Row{std::nullopt, false}, Row{-60, true}}) {
        int calls = 0;
        std::optional<QDateTime> expiry;
        if (row.secondsLeft)
            expiry = QDateTime::currentDateTimeUtc().addSecs(*row.secondsLeft);
        // Neither server nor user is given: the token and the renewal function are enough here.
        BitbucketOAuthAuthentication credential(
            std::nullopt, std::nullopt, OAuthToken{"old", QString("refresh"), expiry},
            [&](const QString& refresh) -> RestResult<OAuthToken> {
                ++calls;
                EXPECT_EQ(refresh, "refresh");
                // Two hours lie well above the limit of 1800 seconds, so the new token is not
                // itself due for renewal.
                return OAuthToken{"new", QString("refresh-2"), QDateTime::currentDateTimeUtc().addSecs(7200)};
            });
        // Has to come before the check of the count, since asking for the token is what starts the
        // renewal.
        EXPECT_EQ(credential.token(), row.renewed ? "new" : "old");
        EXPECT_EQ(calls, row.renewed ? 1 : 0);
    }
}

TEST_F(HostingAccountsTest, TheAccountsFileRoundTripsAndSkipsInvalidEntries) {
    QFile file(accountsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two entries are invalid: "b", whose service type is written in lower case, and "f", whose
    // address has no host. The rest vary what is optional: the e-mail address, the notification
    // switch and the time.
    file.write(
        R"([{"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"https://github.com","username":"a"},
                  {"serviceType":"github","authenticationType":"OAuth","serverUrl":"https://github.com","username":"b"},
                  {"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"https://github.com","username":"c"},
                  {"serviceType":"Bitbucket","authenticationType":"AccessToken","serverUrl":"https://bitbucket.org","username":"d","email":"d@e","avatarUrl":null},
                  {"serviceType":"Bitbucket","authenticationType":"OAuth","serverUrl":"https://bitbucket.org","username":"e","email":"e@e"},
                  {"serviceType":"Gitea","authenticationType":"AccessToken","serverUrl":"nohost","username":"f"},
                  {"serviceType":"Gitea","authenticationType":"AccessToken","serverUrl":"https://g","username":"g","enableNotifications":true,"notificationsUpdatedAt":1700000000.5},
                  {"serviceType":"Gitea","authenticationType":"AccessToken","serverUrl":"https://h.example/git%20hub","username":"h","enableNotifications":true,"notificationsUpdatedAt":1e300}])");
    // Closing flushes the buffered text; a load before that could find an empty file.
    file.close();
    byKey(defaults()).set("enableRemoteServiceNotifications", true);
    const auto loaded = AccountsFile::loadAccounts(accountsPath(), &defaults());
    ASSERT_TRUE(loaded.has_value());
    std::vector<QString> names;
    for (const auto& account : *loaded)
        names.push_back(account->username());
    // The invalid entries leave no gap, and the others keep the file's order, so the indexes below
    // count a, c, d, e, g, h.
    EXPECT_EQ(names, (std::vector<QString>{"a", "c", "d", "e", "g", "h"}));
    // Only the first entry without its own switch inherits the former application-wide one.
    EXPECT_TRUE((*loaded)[0]->enableNotifications());
    EXPECT_FALSE((*loaded)[1]->enableNotifications());
    // The old switch is removed once it has been handed on, so a later load cannot apply it a
    // second time.
    EXPECT_FALSE(byKey(defaults()).hasValueForKey("enableRemoteServiceNotifications"));
    EXPECT_EQ((*loaded)[2]->email(), "d@e");
    // An address is kept for the access token entry "d" but not for the OAuth entry "e".
    EXPECT_FALSE((*loaded)[3]->email().has_value());
    // The file holds seconds with a fraction, the account milliseconds: 1700000000.5 times 1000 is
    // 1700000000500.
    EXPECT_EQ((*loaded)[4]->notificationsUpdatedAt()->toMSecsSinceEpoch(), 1700000000500);
    // A time out of any date's range is left out.
    EXPECT_FALSE((*loaded)[5]->notificationsUpdatedAt().has_value());

    AccountsFile::saveAccounts(accountsPath(), *loaded);
    const auto again = AccountsFile::loadAccounts(accountsPath(), &defaults());
    // A server address with an encoded blank is kept as it was.
    ASSERT_EQ(again->size(), 6u);
    EXPECT_EQ((*again)[5]->serverUrl(), QUrl("https://h.example/git%20hub"));
    // The application-wide switch is gone by now, so this value can only come from the saved file.
    EXPECT_TRUE((*again)[0]->enableNotifications());
    EXPECT_FALSE((*again)[1]->enableNotifications());
    EXPECT_EQ((*again)[2]->email(), "d@e");
    EXPECT_EQ((*again)[4]->notificationsUpdatedAt(), (*loaded)[4]->notificationsUpdatedAt());
    // Index 1 is "c", which has no avatar and no notifications: the missing avatar is written as
    // null, while a switch that is off is left out.
    const nlohmann::json written = AccountsFile::accountToJson(*(*again)[1]);
    EXPECT_TRUE(written["avatarUrl"].is_null());
    EXPECT_FALSE(written.contains("enableNotifications"));
    // Written whole: no temporary file is left beside it.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).filter("accounts").size(), 1);
}

TEST(AccountManagerTest, AddReplacesTheSameServerAndUserAndLogOutOfAStrangerStillWrites) {
    int saves = 0;
    // The store is a pair of functions, one that loads and one that saves. Loading gives an empty
    // list and saving just counts, so this test needs neither a file nor the keychain.
    AccountManager manager(
        {[] { return AccountManager::Accounts{}; }, [&](const AccountManager::Accounts&) { ++saves; }});
    const auto make = [](RemoteType type, const char* server) {
        return AccountsFile::makeAccount({type, RestServiceAuthenticationType::accessToken, QUrl(server),
                                          std::nullopt, "u", std::nullopt, false, std::nullopt});
    };
    // The second account takes the place of the first, since server and user agree and the type is
    // not compared. The slash makes the third address a different server, so two remain, and the
    // one in front is now a Gitea account.
    manager.add(make(RemoteType::gitLabServer, "https://s"));
    manager.add(make(RemoteType::gitea, "https://s"));
    manager.add(make(RemoteType::gitea, "https://s/"));
    ASSERT_EQ(manager.accounts().size(), 2u);
    EXPECT_EQ(manager.accounts()[0]->serviceType(), RemoteType::gitea);
    manager.logOut(make(RemoteType::gitea, "https://other"));
    EXPECT_EQ(manager.accounts().size(), 2u);
    // The one save is that of the log-out, which writes though no account matched. The three adds
    // wrote nothing.
    EXPECT_EQ(saves, 1);
}

} // namespace
