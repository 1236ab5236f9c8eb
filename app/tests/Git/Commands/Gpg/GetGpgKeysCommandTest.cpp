// The GnuPG key list: the listing rules as a table of colon-separated listings, and the list of a real
// gpg for a throwaway key in a GNUPGHOME of the test's own folder, compared with gpg's own listing.

#include <gtest/gtest.h>

#include "Git/Commands/Gpg/GetGpgKeysCommand.h"
#include "GitFixture.h"

namespace {

using tarn::test::ProcessOutput;
using tarn::test::run_process;

TEST(GetGpgKeysCommandTest, ListingsGiveKeysInOrder) {
    // A "sec" line opens a key, with its id in the fifth field; the "uid" lines after it add their
    // tenth. From a user id the part from the first "<" on is kept, so "X <a<b>" gives "<a<b>",
    // and without a "<" the whole text is. User ids before any key are dropped, as are keys
    // without one and keys marked e, r, i, d or n.
    const struct {
        const char* listing;
        QList<GpgKey> keys;
    } cases[] = {
        {"", {}},
        {"sec:u:255:22:AAAA:1::::::\nfpr:::::::::F:\nuid:u::::1::H::Ann Name <ann@example.com>:\n"
         "uid:u::::1::H::bare@example.com:\nssb:u:255:18:BBBB:1:\n",
         {{"AAAA", "<ann@example.com>, bare@example.com"}}},
        {"sec:-:255:22:AAAA:\nuid:u::::1::H::X <a<b>:\n", {{"AAAA", "<a<b>"}}},
        {"uid:u::::1::H::early@example.com:\nsec:e:255:22:OLD1:\nuid:u::::1::H::old@example.com:\n"
         "sec:u:255:22:NEW1:\nuid:u::::1::H::new@example.com:\nsec:u:255:22:NOID:\n",
         {{"NEW1", "new@example.com"}}},
        {"sec:r:1:1:R:\nuid:::::::::r@x:\nsec:i:1:1:I:\nuid:::::::::i@x:\nsec:d:1:1:D:\nuid:::::::::d@x:\n"
         "sec:n:1:1:N:\nuid:::::::::n@x:\n",
         {}},
    };
    for (const auto& item : cases) {
        const auto keys = GetGpgKeysCommand::parse(item.listing);
        ASSERT_TRUE(keys.has_value()) << item.listing;
        EXPECT_EQ(*keys, item.keys) << item.listing;
    }
    // Both lines are one field short: the "sec" line has four fields and no id, the "uid" line
    // nine and no user id. The second listing starts with a good key, yet the whole parse fails.
    // The message quotes the line without its newline.
    const struct {
        const char* listing;
        const char* message;
    } failures[] = {
        {"sec:u:255:22\n", "Cannot parse sec line: 'sec:u:255:22'."},
        {"sec:u:255:22:AAAA\nuid:u::::1::H:\n", "Cannot parse uid line: 'uid:u::::1::H:'."},
    };
    for (const auto& item : failures) {
        const auto keys = GetGpgKeysCommand::parse(item.listing);
        ASSERT_FALSE(keys.has_value());
        EXPECT_TRUE(keys.error().is(ResultError::Kind::parseError));
        EXPECT_EQ(keys.error().message(), item.message);
    }
}

// GNUPGHOME belongs to the whole process and is inherited by each gpg started from it, so it
// points to a fresh folder during a test and must be put back afterwards.
class GetGpgKeysCommandGpgTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        saved_ = qgetenv("GNUPGHOME");
        // qgetenv gives an empty value both for an unset and for an empty variable, so this flag
        // is needed to put back the right one of the two.
        hadHome_ = qEnvironmentVariableIsSet("GNUPGHOME");
        home_ = path("gnupg");
        // gpg warns about a home folder that other users can enter, hence mode 700.
        ASSERT_EQ(run_process({"mkdir", "-m", "700", home_}, root()).exit_code, 0);
        qputenv("GNUPGHOME", QByteArray::fromStdString(home_));
    }
    // gpgconf finds the agent through GNUPGHOME, so the agent has to be stopped before the
    // variable is put back.
    void TearDown() override {
        // The agent that the key generation started belongs to this folder only.
        run_process({"gpgconf", "--kill", "gpg-agent"}, root());
        if (hadHome_)
            qputenv("GNUPGHOME", saved_);
        else
            qunsetenv("GNUPGHOME");
        GitFixture::TearDown();
    }
    std::string home_;
    QByteArray saved_;
    bool hadHome_ = false;
};

TEST_F(GetGpgKeysCommandGpgTest, TheListEqualsGpgsOwnListing) {
    ASSERT_TRUE(GetGpgKeysCommand::gpgExecutablePath());
    // Asked before a key exists: having no keys is a success with an empty list, not an error.
    const auto empty = GetGpgKeysCommand::execute();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    // The batch and loopback options keep gpg from asking for a passphrase in a window, which
    // would hold up the test.
    ASSERT_EQ(run_process({"gpg", "--batch", "--pinentry-mode", "loopback", "--passphrase", "",
                           "--quick-gen-key", "Tarn Test <tarn@example.com>", "ed25519", "sign", "never"},
                          root())
                  .exit_code,
              0);
    const ProcessOutput listing = run_process({"gpg", "--list-secret-keys", "--with-colons"}, root());
    ASSERT_EQ(listing.exit_code, 0);
    // The loop keeps the id of the last "sec" line, and the new folder holds just the one key. A
    // line with too few fields would give an empty id, which the check after the loop catches.
    QString keyId;
    for (const QString& line : QString::fromStdString(listing.out).split('\n')) {
        if (line.startsWith("sec:"))
            keyId = line.split(':').value(4);
    }
    ASSERT_FALSE(keyId.isEmpty());
    const auto keys = GetGpgKeysCommand::execute();
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (QList<GpgKey>{{keyId, "<tarn@example.com>"}}));
}

} // namespace
