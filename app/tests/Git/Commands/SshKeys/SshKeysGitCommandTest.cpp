// The user's SSH keys with the real ssh-keygen in the test's own home folder: listing, generating with
// and without a passphrase, checking passphrases, and fingerprints as ssh-keygen itself prints them.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Git/Commands/SshKeys/SshKeygenRun.h"
#include "Git/Commands/SshKeys/ValidateSshKeyShellCommand.h"
#include "GitRunSupport.h"
#include "Models/SshKey.h"

namespace {

using Result = ValidateSshKeyShellCommand::Result;

class SshKeysGitCommandTest : public tarn::test::GitRunTest {
protected:
    QString sshFolder() const { return GetLocalSshKeysGitCommand::sshFolderPath(); }

    // The home folder that the fixture gives the test.
    void SetUp() override {
        GitRunTest::SetUp();
        ASSERT_EQ(QDir::homePath(), qpath("home"));
    }

    // ssh-keygen's own fingerprint line for a public key file: "256 SHA256:... comment (ED25519)".
    std::string keygenFingerprint(const QString& publicKeyPath) {
        const tarn::test::ProcessOutput run =
            tarn::test::run_process({SshKeygenRun::executablePath().toStdString(), "-lf",
                                     publicKeyPath.toStdString(), "-E", "sha256"},
                                    root());
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const size_t first = run.out.find(' ');
        const size_t second = run.out.find(' ', first + 1);
        return run.out.substr(first + 1, second - first - 1);
    }

    QString readText(const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(in.readAll());
    }
};

TEST_F(SshKeysGitCommandTest, GeneratedKeysHaveTheirTypeCommentAndFingerprint) {
    struct Case {
        SshKeyType type;
        QString name;
        QString comment;
        std::optional<QString> passphrase;
    };
    const std::vector<Case> cases{
        {SshKeyType::ed25519, QStringLiteral("id_ed25519"), QStringLiteral("ada@example.com"), std::nullopt},
        {SshKeyType::rsa, QStringLiteral("work rsa"), QStringLiteral("Ada at work"),
         QStringLiteral("open sesame")},
        {SshKeyType::ed25519, QStringLiteral("it's \"quoted\""), QStringLiteral("-C"),
         QStringLiteral("-N 'x'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString key = sshFolder() + '/' + c.name;
        ASSERT_TRUE(GetLocalSshKeysGitCommand::execute(c.comment, key, c.type, c.passphrase));
        ASSERT_TRUE(QFileInfo(key).isFile());
        // The folder that the first key needed was made for the owner alone.
        EXPECT_FALSE(QFileInfo(sshFolder()).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
        const QString publicKey = readText(key + QStringLiteral(".pub"));
        EXPECT_TRUE(publicKey.startsWith(sshKeyTypeWord(c.type) + ' ')) << publicKey.toStdString();
        EXPECT_TRUE(publicKey.trimmed().endsWith(' ' + c.comment)) << publicKey.toStdString();
        EXPECT_EQ(SshKey::fingerprint(publicKey).toStdString(),
                  keygenFingerprint(key + QStringLiteral(".pub")));
        EXPECT_EQ(SshKey::publicKeyWithoutComment(publicKey) + ' ' + c.comment + '\n', publicKey);

        // A key with a passphrase opens with exactly that passphrase; one without opens with none.
        EXPECT_EQ(ValidateSshKeyShellCommand::execute(key, std::nullopt),
                  c.passphrase ? Result::incorrectPassphrase : Result::success);
        EXPECT_EQ(ValidateSshKeyShellCommand::execute(key, QString()),
                  c.passphrase ? Result::incorrectPassphrase : Result::success);
        if (c.passphrase) {
            EXPECT_EQ(ValidateSshKeyShellCommand::execute(key, *c.passphrase), Result::success);
            EXPECT_EQ(ValidateSshKeyShellCommand::execute(key, *c.passphrase + 'x'),
                      Result::incorrectPassphrase);
        }
    }
}

TEST_F(SshKeysGitCommandTest, PassphrasesNeverReachTheCommandLine) {
    const QString secret = QStringLiteral("never-in-ps");
    const QStringList generation = GetLocalSshKeysGitCommand::generationArguments(
        QStringLiteral("c"), QStringLiteral("/k"), SshKeyType::ed25519, true);
    EXPECT_EQ(generation, (QStringList{"-q", "-t", "ed25519", "-C", "c", "-f", "/k"}));
    EXPECT_EQ(GetLocalSshKeysGitCommand::generationArguments(QStringLiteral("c"), QStringLiteral("/k"),
                                                             SshKeyType::rsa, false),
              (QStringList{"-q", "-t", "rsa", "-b", "4096", "-N", "", "-C", "c", "-f", "/k"}));
    EXPECT_EQ(ValidateSshKeyShellCommand::arguments(QStringLiteral("/k"), true),
              (QStringList{"-y", "-f", "/k"}));
    EXPECT_EQ(ValidateSshKeyShellCommand::arguments(QStringLiteral("/k"), false),
              (QStringList{"-y", "-P", "", "-f", "/k"}));

    // The run that carries the passphrase has it on standard input only.
    const SshKeygenRun run(ValidateSshKeyShellCommand::arguments(QStringLiteral("/k"), true),
                           QStringList{secret});
    EXPECT_FALSE(run.request().command->join(' ').contains(secret));
    for (const auto& [name, value] : run.request().env.value_or(EnvPairs()))
        EXPECT_FALSE(value.contains(secret)) << name.toStdString();
    EXPECT_EQ(run.request().stdIn, secret.toUtf8() + '\n');
    EXPECT_EQ(*run.request().path, SshKeygenRun::executablePath());

    // A passphrase with a line break would be cut at it; it is refused rather than shortened.
    const QString key = sshFolder() + QStringLiteral("/k");
    EXPECT_FALSE(GetLocalSshKeysGitCommand::execute(QStringLiteral("c"), key, SshKeyType::ed25519,
                                                    QStringLiteral("one\ntwo")));
    EXPECT_FALSE(QFileInfo::exists(key));
}

TEST_F(SshKeysGitCommandTest, FailuresOfTheKeyCommandsAreFailures) {
    // No folder: notFound, and generating into a folder that does not exist (and is not ~/.ssh) fails.
    const GitResult<QList<SshKey>> missing = GetLocalSshKeysGitCommand::execute();
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is(ResultError::Kind::notFound));
    EXPECT_FALSE(GetLocalSshKeysGitCommand::execute(QStringLiteral("c"), qpath("nowhere/key"),
                                                    SshKeyType::ed25519, std::nullopt));

    // Checking a file that is no private key fails, and not as a wrong passphrase.
    write_file("not-a-key", "hello\n");
    const GitResult<Result> notKey = ValidateSshKeyShellCommand::execute(qpath("not-a-key"), std::nullopt);
    ASSERT_FALSE(notKey);
    EXPECT_TRUE(notKey.error().is(ResultError::Kind::gitUnknownError));
    EXPECT_FALSE(ValidateSshKeyShellCommand::execute(qpath("missing"), QStringLiteral("x")));

    EXPECT_EQ(ValidateSshKeyShellCommand::fromRawValue(QStringLiteral("success")), Result::success);
    EXPECT_EQ(ValidateSshKeyShellCommand::fromRawValue(QStringLiteral("incorrectPassphrase")),
              Result::incorrectPassphrase);
    EXPECT_EQ(ValidateSshKeyShellCommand::fromRawValue(QStringLiteral("Success")), std::nullopt);
}

TEST_F(SshKeysGitCommandTest, ListingTakesEveryPublicKeyFile) {
    write_file("home/.ssh/id_rsa", "private\n");
    write_file("home/.ssh/id_rsa.pub", "ssh-rsa AAAA one\n");
    write_file("home/.ssh/config", "Host *\n");
    write_file("home/.ssh/known_hosts", "\n");
    write_file("home/.ssh/work.pub", "ssh-ed25519 BBBB two\n");
    write_file("home/.ssh/deploy.key.pub", "ssh-ed25519 CCCC three\n");
    write_file("home/.ssh/ID.PUB", "ssh-ed25519 DDDD four\n");
    write_file("home/.ssh/locked.pub", "ssh-ed25519 EEEE five\n");
    ::chmod(path("home/.ssh/locked.pub").c_str(), 0);
    QDir().mkpath(sshFolder() + QStringLiteral("/folder.pub"));

    const GitResult<QList<SshKey>> keys = GetLocalSshKeysGitCommand::execute();
    ASSERT_TRUE(keys);
    std::map<QString, SshKey> byTitle;
    for (const SshKey& key : *keys)
        byTitle[key.title] = key;
    // A file that cannot be read is passed over, unless the test runs with the power to read it anyway.
    if (QFile(sshFolder() + QStringLiteral("/locked.pub")).open(QIODevice::ReadOnly))
        byTitle.erase(QStringLiteral("locked"));
    ASSERT_EQ(byTitle.size(), 3u);
    EXPECT_EQ(byTitle[QStringLiteral("id_rsa")],
              (SshKey{sshFolder() + QStringLiteral("/id_rsa"), QStringLiteral("id_rsa"),
                      QStringLiteral("ssh-rsa AAAA one\n")}));
    EXPECT_EQ(byTitle[QStringLiteral("work")].filepath, sshFolder() + QStringLiteral("/work"));
    EXPECT_EQ(byTitle[QStringLiteral("deploy.key")].filepath, sshFolder() + QStringLiteral("/deploy.key"));

    QDir(sshFolder()).removeRecursively();
    QDir().mkpath(sshFolder());
    const GitResult<QList<SshKey>> none = GetLocalSshKeysGitCommand::execute();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST(SshKeyTest, KeyTextsWithoutCommentsAndTheirFingerprints) {
    struct Case {
        QString text;
        QString withoutComment;
        bool hasFingerprint;
    };
    // A valid ed25519 key blob (type word "ssh-ed25519" and 32 key bytes).
    const QString blob =
        QStringLiteral("AAAAC3NzaC1lZDI1NTE5AAAAINF5PrtBoywKdGSWTRR4t5/2BUxoAqz+3LHJCxiqo1zU");
    const std::vector<Case> cases{
        {"ssh-ed25519 " + blob + " me@host\n", "ssh-ed25519 " + blob, true},
        {"ssh-ed25519 " + blob + "\n", "ssh-ed25519 " + blob, true},
        {"ssh-ed25519 " + blob + " two words\n", "ssh-ed25519 " + blob, true},
        // The blob names another type than the line: no fingerprint.
        {"ssh-rsa " + blob + " x\n", "ssh-rsa " + blob, false},
        {"ssh-ed25519 not*base64 x\n", "ssh-ed25519 not*base64", false},
        {"lonely\n", "lonely", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SshKey::publicKeyWithoutComment(c.text), c.withoutComment);
        const QString fingerprint = SshKey::fingerprint(c.text);
        EXPECT_EQ(!fingerprint.isEmpty(), c.hasFingerprint);
        if (c.hasFingerprint) {
            EXPECT_EQ(fingerprint, QStringLiteral("SHA256:VESj6bJsnfdWaP/LAec4bT0TMq9jfrLLUxBbsOhpKq4"));
        }
    }
}

} // namespace
