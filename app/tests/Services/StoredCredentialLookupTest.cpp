/*
 * Tests how credential prompts are answered from storage, either with the user name and token of a
 * signed-in account or with a keychain entry. A test fills the two stores, and lookUp() sends a
 * request through HandleAskPassCommand, records the reply and returns its name and value, or
 * nothing if the request went unanswered. Both stores outlast a single test, so the fixture notes
 * what it adds and TearDown() removes it.
 */
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"
#include "Models/AccountManager.h"
#include "Platform/Keychain.h"
#include "Services/KeychainManager.h"

namespace {

using tarn::test::RecordingResponder;
using tarn::test::ResponderLog;

// Passed along as the id of the asking process. lookUp() checks that the same number comes back in
// the reply.
constexpr int64_t kAskPassProcessId = 4242;

// Gives an account a token without any network traffic. authorize() leaves the request as it is
// and just reports whether there is a token.
class FixedToken final : public RestServiceAuthentication {
public:
    explicit FixedToken(std::optional<QString> token)
        : token_(std::move(token)) {}
    bool authorize(QNetworkRequest&) override { return token_.has_value(); }
    std::optional<QString> token() override { return token_; }
    bool destroy() override { return true; }

private:
    std::optional<QString> token_;
};

class StoredCredentialLookupTest : public ::testing::Test {
protected:
    // A fatal failure inside a called function ends just that function, so the macro is needed to
    // end SetUp() as well and keep the test body from running.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService()); }
    void TearDown() override {
        // The account manager is shared by the whole process and the tests use the same host, so
        // an account left here could answer a lookup in the next test.
        for (const std::shared_ptr<Account>& account : accounts_)
            AccountManager::shared().logOut(account);
        for (const auto& [service, account] : stored_)
            (void)Keychain::remove(service, account);
    }

    // The process id keeps the keychain entries of test runs at the same time apart.
    QString host() const { return QStringLiteral("lookup-%1.test").arg(::getpid()); }
    QUrl url(const QString& pattern) const { return QUrl(pattern.arg(host())); }

    std::shared_ptr<Account> addAccount(const QString& server, const QString& username,
                                        std::optional<QString> token) {
        // Without a token the connection gets a null authentication, not a FixedToken that is
        // empty. Both branches name the same pointer type because the conditional operator needs a
        // common one.
        auto connection = std::make_shared<RestServiceConnection>(token ? std::make_shared<FixedToken>(token)
                                                                        : std::shared_ptr<FixedToken>());
        auto account = std::make_shared<Account>(url(server), username, connection);
        AccountManager::shared().add(account);
        accounts_.push_back(account);
        return account;
    }

    void storePassword(const QString& server, const QString& username, const QString& password) {
        KeychainManager::setInternetPassword(url(server), username, password);
        // Noted under the service name derived from the URL and the lower-case user name, so the
        // entry for "Zed" is removed as "zed".
        stored_.emplace_back(*KeychainManager::keychainServiceName(url(server)), username.toLower());
    }

    // The lookup's answer: the name and value it replied with, or nothing.
    std::optional<std::pair<QString, QString>> lookUp(const AskPassRequest& request) {
        // The log is shared with the responder and is read after the responder's scope has ended.
        auto log = std::make_shared<ResponderLog>();
        bool answered = false;
        {
            RecordingResponder responder(log);
            answered =
                HandleAskPassCommand::shared().loadKeychainCredentials(request, kAskPassProcessId, responder);
            // The return value and the log must agree: true goes with a recorded reply, false with
            // none.
            EXPECT_EQ(answered, !log->snapshot().empty()) << request.description().toStdString();
        }
        if (!answered)
            return std::nullopt;
        const auto [name, text] = log->snapshot().front();
        const QJsonObject answer = QJsonDocument::fromJson(text.toUtf8()).object();
        // The reply is a JSON object that carries this process's id, the asking process's id and
        // the value itself.
        EXPECT_EQ(answer.value(QStringLiteral("tarnProcessId")).toInteger(), ::getpid());
        EXPECT_EQ(answer.value(QStringLiteral("askPassProcessId")).toInteger(), kAskPassProcessId);
        return std::pair{name, answer.value(QStringLiteral("value")).toString()};
    }

private:
    std::vector<std::shared_ptr<Account>> accounts_;
    std::vector<std::pair<QString, QString>> stored_;
};

// The names under which replies arrive, one for user names and one for passwords.
const QString kUsername = QStringLiteral("askPasswdResponse_Username");
const QString kPassword = QStringLiteral("askPasswdResponse_Password");

TEST_F(StoredCredentialLookupTest, UserNameOfASignedInAccountWithoutAskingTheKeychain) {
    addAccount(QStringLiteral("https://%1"), QStringLiteral("DevUser"), QStringLiteral("token-1"));
    tarn::test::LogCapture capture;
    EXPECT_EQ(lookUp(AskPassRequest::repositoryUsername(url(QStringLiteral("https://%1/owner/repo.git")))),
              std::pair(kUsername, QStringLiteral("DevUser")));
    // This log line would show that the keychain had been asked, so its absence proves that the
    // account alone gave the answer.
    EXPECT_TRUE(capture.linesContaining("Asking available usernames").empty());
}

TEST_F(StoredCredentialLookupTest, UserNameFromTheKeychainWhenTheAccountHasNoToken) {
    // A user name without a token isn't enough for the account to answer, so the lookup goes on to
    // the keychain.
    addAccount(QStringLiteral("https://%1"), QStringLiteral("DevUser"), std::nullopt);
    storePassword(QStringLiteral("https://%1"), QStringLiteral("Zed"), QStringLiteral("pw"));
    storePassword(QStringLiteral("https://%1"), QStringLiteral("amy"), QStringLiteral("pw"));
    const QStringList names = KeychainManager::getUsernames(url(QStringLiteral("https://%1")));
    ASSERT_EQ(names.size(), 2);
    // The expected name is taken from the keychain's own list, so the test doesn't depend on how
    // "Zed" and "amy" are ordered. The size check before it keeps first() off an empty list.
    EXPECT_EQ(lookUp(AskPassRequest::repositoryUsername(url(QStringLiteral("https://%1")))),
              std::pair(kUsername, names.first()));
}

TEST_F(StoredCredentialLookupTest, OnlyTheFirstAccountOfAServerCounts) {
    addAccount(QStringLiteral("https://%1"), QStringLiteral("first"), std::nullopt);
    addAccount(QStringLiteral("https://%1"), QStringLiteral("second"), QStringLiteral("token-2"));
    // The first account has no token, and the search doesn't move on to the second, which has one.
    // The keychain holds nothing for this host either, so no answer is left.
    EXPECT_EQ(lookUp(AskPassRequest::repositoryUsername(url(QStringLiteral("https://%1")))), std::nullopt);
}

TEST_F(StoredCredentialLookupTest, PasswordIsTheTokenOfTheAccountWhoseUserNameMatchesInAnyCase) {
    addAccount(QStringLiteral("https://%1"), QStringLiteral("dev"), QStringLiteral("token-3"));
    EXPECT_EQ(lookUp(AskPassRequest::internetPassword(QStringLiteral("DEV"),
                                                      url(QStringLiteral("https://DEV@%1")))),
              std::pair(kPassword, QStringLiteral("token-3")));
    // The server has an account, but its token isn't given out under another user name.
    EXPECT_EQ(lookUp(AskPassRequest::internetPassword(QStringLiteral("other"),
                                                      url(QStringLiteral("https://other@%1")))),
              std::nullopt);
}

// A token or password goes only where it was given: the same scheme, host and port.
TEST_F(StoredCredentialLookupTest, AStoredTokenIsOfferedOnlyForItsSchemeHostAndPort) {
    addAccount(QStringLiteral("https://%1"), QStringLiteral("dev"), QStringLiteral("https-token"));
    // Port 443 is the default of https, so writing it out still names the same server, while 8443
    // names another one.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("https://dev@%1/owner/repo.git"), true},
        {QStringLiteral("https://dev@%1:443"), true},
        {QStringLiteral("http://dev@%1"), false},
        {QStringLiteral("ssh://dev@%1"), false},
        {QStringLiteral("https://dev@%1:8443"), false},
        {QStringLiteral("https://dev@other-%1"), false},
    };
    for (const auto& [pattern, offered] : cases) {
        const auto answer = lookUp(AskPassRequest::internetPassword(QStringLiteral("dev"), url(pattern)));
        EXPECT_EQ(answer.has_value(), offered) << pattern.toStdString();
    }
    EXPECT_EQ(lookUp(AskPassRequest::repositoryUsername(url(QStringLiteral("http://%1")))), std::nullopt);
    // The ssh password prompt of the host: dev@host's password:.
    EXPECT_EQ(lookUp(HandleAskPassCommand::parse({QStringLiteral("dev@%1's password: ").arg(host())})),
              std::nullopt);
}

TEST_F(StoredCredentialLookupTest, PasswordFromTheKeychain) {
    // No account is added, so the answer can come from the keychain alone. The port is part of
    // both the stored and the requested URL.
    storePassword(QStringLiteral("http://%1:8080"), QStringLiteral("dev"), QStringLiteral("kept"));
    EXPECT_EQ(lookUp(AskPassRequest::internetPassword(QStringLiteral("dev"),
                                                      url(QStringLiteral("http://dev@%1:8080")))),
              std::pair(kPassword, QStringLiteral("kept")));
}

TEST_F(StoredCredentialLookupTest, MissesAndRequestsThatAreNeverAnsweredFromStorage) {
    tarn::test::LogCapture capture;
    EXPECT_EQ(
        lookUp(AskPassRequest::internetPassword(QStringLiteral("dev"), QUrl(QStringLiteral("file:///x")))),
        std::nullopt);
    // A file URL names no host, and the lookup ends without writing a single log line.
    EXPECT_TRUE(capture.lines().empty());

    const QString keyPath = QStringLiteral("/nonexistent/%1/id_ed25519").arg(host());
    EXPECT_EQ(lookUp(AskPassRequest::sshPassphrase(keyPath)), std::nullopt);
    // A missing passphrase is logged once, with the path of the key it was looked up for.
    EXPECT_EQ(
        capture.linesContaining("Could not find passphrase for '" + keyPath.toStdString() + "'.").size(), 1u);

    EXPECT_EQ(lookUp(AskPassRequest::genericPassword()), std::nullopt);
    EXPECT_EQ(lookUp(AskPassRequest::sshHostKey(host(), QStringLiteral("SHA256:x"))), std::nullopt);
}

TEST(AccountTest, ServesTheSameSchemeHostAndPortOnly) {
    // A null connection is accepted and leaves the account without a token.
    const Account account(QUrl(QStringLiteral("https://git.example")), QStringLiteral("dev"), nullptr);
    EXPECT_EQ(account.host(), QStringLiteral("git.example"));
    EXPECT_EQ(account.token(), std::nullopt);
    EXPECT_TRUE(account.serves(QUrl(QStringLiteral("https://git.example/a/b.git"))));
    // The case of the scheme, a user name in the URL and a default port that is written out make
    // no difference.
    EXPECT_TRUE(account.serves(QUrl(QStringLiteral("HTTPS://dev@git.example:443"))));
    EXPECT_FALSE(account.serves(QUrl(QStringLiteral("http://git.example"))));
    EXPECT_FALSE(account.serves(QUrl(QStringLiteral("https://git.example:444"))));
    // Hosts are compared whole, so a subdomain isn't served by the account of its parent domain.
    EXPECT_FALSE(account.serves(QUrl(QStringLiteral("https://www.git.example"))));
}

} // namespace
