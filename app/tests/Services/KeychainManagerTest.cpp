/*
 * Checks what the keychain manager writes and reads by going round it: entries it saved are read
 * back through Keychain directly, and entries planted through Keychain are asked for through the
 * manager. This fixes the names and the stored format as well as the behaviour. Internet passwords
 * are found by URL and user, SSH passphrases by key path and account data by a key. The fixture
 * gives each test process its own host name and removes in TearDown the entries a test has
 * registered, so each must be registered with willCreate before it is written.
 */
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "Platform/Keychain.h"
#include "Services/KeychainManager.h"

namespace {

class KeychainManagerTest : public ::testing::Test {
protected:
    // The macro is needed because a fatal assertion inside a called function ends only that
    // function; with it, SetUp stops too and the test body does not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService()); }
    // Runs after a failed test as well, so that its entries do not stay in the keychain. The
    // result is ignored because a registered entry may never have been written or may already be
    // removed by the test.
    void TearDown() override {
        for (const auto& [service, account] : created_)
            (void)Keychain::remove(service, account);
    }

    // A host of this test process only, so that parallel tests never share entries.
    QString host() const { return QStringLiteral("keychain-%1.test").arg(::getpid()); }
    // Takes the names as the keychain has them, not as the manager is given them: the prefixed
    // service name and the user name in lower case. A wrong name here would leave the entry
    // behind.
    void willCreate(const QString& service, const QString& account) {
        created_.emplace_back(service, account);
    }

private:
    std::vector<std::pair<QString, QString>> created_;
};

// The name is built as "Tarn.", the host, the port if the URL states one, and the scheme. User and
// path play no part, which is why all repositories of a server come to the same entry. This test
// needs no keychain and so does without the fixture.
TEST(KeychainServiceNameTest, SchemeHostAndExplicitPort) {
    EXPECT_EQ(KeychainManager::keychainServiceName(QUrl(QStringLiteral("https://server/owner/repo.git"))),
              QStringLiteral("Tarn.server.https"));
    EXPECT_EQ(KeychainManager::keychainServiceName(QUrl(QStringLiteral("https://dev@server:8443/x"))),
              QStringLiteral("Tarn.server:8443.https"));
    EXPECT_EQ(KeychainManager::keychainServiceName(QUrl(QStringLiteral("ssh://git@server"))),
              QStringLiteral("Tarn.server.ssh"));

    // The first URL has a scheme but no host. The second has neither, and the missing scheme is
    // what is reported.
    tarn::test::LogCapture capture;
    EXPECT_EQ(KeychainManager::keychainServiceName(QUrl(QStringLiteral("mailto:dev"))), std::nullopt);
    EXPECT_EQ(KeychainManager::keychainServiceName(QUrl(QStringLiteral("/relative/path"))), std::nullopt);
    EXPECT_EQ(capture.linesContaining("Url does not contain host. 'mailto:dev'.").size(), 1u);
    EXPECT_EQ(capture.linesContaining("Url does not contain scheme. '/relative/path'.").size(), 1u);
}

TEST_F(KeychainManagerTest, HttpsPasswordIsStoredPerSchemeHostAndPort) {
    tarn::test::LogCapture capture;
    // Spelled out rather than taken from keychainServiceName, so that a change of the naming,
    // which would cut users off from their stored passwords, fails here.
    const QString service = QStringLiteral("Tarn.") + host() + QStringLiteral(".https");
    willCreate(service, QStringLiteral("dev"));
    // The two writes differ in path, in the case of the user name and in whether the URL holds a
    // user, and still meet in one entry: the second replaces the first, so "second-secret" is what
    // the reads below find.
    KeychainManager::setInternetPassword(QUrl(QStringLiteral("https://Dev@%1/one.git").arg(host())),
                                         QStringLiteral("Dev"), QStringLiteral("first-secret"));
    KeychainManager::setInternetPassword(QUrl(QStringLiteral("https://%1/two.git").arg(host())),
                                         QStringLiteral("dev"), QStringLiteral("second-secret"));

    // Every repository of the server shares the entry; the user name is kept in lower case.
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(QStringLiteral("https://%1/three.git").arg(host())),
                                                   QStringLiteral("DEV")),
              QStringLiteral("second-secret"));
    EXPECT_EQ(KeychainManager::getUsernames(QUrl(QStringLiteral("https://%1").arg(host()))),
              QStringList{QStringLiteral("dev")});
    // Another scheme or port is another server.
    for (const QString& other :
         {QStringLiteral("http://%1"), QStringLiteral("https://%1:8443"), QStringLiteral("ssh://dev@%1")}) {
        const QUrl url(other.arg(host()));
        EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), std::nullopt)
            << other.toStdString();
        EXPECT_TRUE(KeychainManager::getUsernames(url).isEmpty()) << other.toStdString();
    }

    // Reads the raw bytes to fix the record's format: the three fields, with the user name in
    // lower case although the first write said "Dev".
    const std::expected<QByteArray, KeychainError> raw = Keychain::readData(service, QStringLiteral("dev"));
    ASSERT_TRUE(raw.has_value());
    const nlohmann::json record = nlohmann::json::parse(raw->toStdString());
    EXPECT_EQ(record, (nlohmann::json{
                          {"username", "dev"}, {"token", "second-secret"}, {"authenticationType", "https"}}));

    // Both passwords contain the word "secret", so one search shows that neither got into the log.
    EXPECT_TRUE(capture.linesContaining("secret").empty());
}

// The key path serves twice, as the end of the service name and as the account. The passphrase is
// stored as bare text, not as a JSON record like the internet passwords.
TEST_F(KeychainManagerTest, SshPassphraseIsStoredUnderTheKeyPath) {
    const QString keyPath = QStringLiteral("/home/dev/.ssh/id_%1").arg(host());
    willCreate(QStringLiteral("Tarn.ssh.") + keyPath, keyPath);
    tarn::test::LogCapture capture;
    EXPECT_EQ(KeychainManager::getSshPassphrase(keyPath), std::nullopt);
    // Once under the current name and once under the older one.
    EXPECT_EQ(
        capture.linesContaining("Can't read SSH passphrase passphrase '" + keyPath.toStdString()).size(), 2u);

    KeychainManager::setSshPassphrase(keyPath, QStringLiteral("correct horse"));
    EXPECT_EQ(KeychainManager::getSshPassphrase(keyPath), QStringLiteral("correct horse"));
    EXPECT_EQ(Keychain::readData(QStringLiteral("Tarn.ssh.") + keyPath, keyPath),
              QByteArray("correct horse"));
    EXPECT_TRUE(capture.linesContaining("correct horse").empty());
}

// A read that finds only the older entry also writes: it returns the passphrase and saves a copy
// under the current name. The older entry is left as it was. Both names are registered for removal
// since the second one is created by the read.
TEST_F(KeychainManagerTest, AnSshPassphraseUnderTheOlderNameIsCopiedToTheCurrentOne) {
    const QString keyPath = QStringLiteral("/home/dev/.ssh/id_old_%1").arg(host());
    willCreate(QStringLiteral("Tarn.ssh.") + keyPath, keyPath);
    willCreate(QStringLiteral("SSH: ") + keyPath, keyPath);
    ASSERT_TRUE(Keychain::save(QStringLiteral("SSH: ") + keyPath, keyPath, "old phrase").has_value());
    EXPECT_EQ(KeychainManager::getSshPassphrase(keyPath), QStringLiteral("old phrase"));
    EXPECT_EQ(Keychain::readData(QStringLiteral("Tarn.ssh.") + keyPath, keyPath), QByteArray("old phrase"));
    EXPECT_EQ(Keychain::readData(QStringLiteral("SSH: ") + keyPath, keyPath), QByteArray("old phrase"));
}

// The key gets the prefix "tarn:" and the user name is put in lower case on each call, so data
// saved for "Dev" is found for "DEV" and removed for "dev".
TEST_F(KeychainManagerTest, TheCredentialDataOfAnAccountIsAJsonObject) {
    const QString key = QStringLiteral("https://%1.dev.accesstoken").arg(host());
    willCreate(QStringLiteral("tarn:") + key, QStringLiteral("dev"));
    EXPECT_TRUE(KeychainManager::setData(key, QStringLiteral("Dev"), nlohmann::json{{"token", "t1"}}));
    // The bytes are compared as they are, so the JSON must be written without spaces.
    EXPECT_EQ(Keychain::readData(QStringLiteral("tarn:") + key, QStringLiteral("dev")),
              QByteArray(R"({"token":"t1"})"));
    EXPECT_EQ(KeychainManager::getData(key, QStringLiteral("DEV")), (nlohmann::json{{"token", "t1"}}));
    EXPECT_TRUE(KeychainManager::removeData(key, QStringLiteral("dev")));
    EXPECT_EQ(KeychainManager::getData(key, QStringLiteral("dev")), std::nullopt);
    // Removing what is not there is no failure.
    EXPECT_TRUE(KeychainManager::removeData(key, QStringLiteral("dev")));
    // A plain text is no dictionary.
    ASSERT_TRUE(Keychain::save(QStringLiteral("tarn:") + key, QStringLiteral("dev"), "plain").has_value());
    // An entry that cannot be parsed gives the same nullopt as one that is not there.
    EXPECT_EQ(KeychainManager::getData(key, QStringLiteral("dev")), std::nullopt);
}

// Two ways for an entry under the right name to be unusable: a well-formed record whose type is
// "ftp", and a text that is no JSON at all. Both read as no password.
TEST_F(KeychainManagerTest, ARecordThatIsNotAPasswordRecordIsNotOffered) {
    const QString service = QStringLiteral("Tarn.") + host() + QStringLiteral(".https");
    willCreate(service, QStringLiteral("dev"));
    ASSERT_TRUE(Keychain::save(service, QStringLiteral("dev"),
                               R"({"username":"dev","token":"x","authenticationType":"ftp"})"));
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(QStringLiteral("https://%1").arg(host())),
                                                   QStringLiteral("dev")),
              std::nullopt);
    // Saved under the same service and account, so it replaces the record above.
    ASSERT_TRUE(Keychain::save(service, QStringLiteral("dev"), "plain text"));
    EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(QStringLiteral("https://%1").arg(host())),
                                                   QStringLiteral("dev")),
              std::nullopt);
}

} // namespace
