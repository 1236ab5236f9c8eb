// The grants of the credential channel: a token lives as long as its run, and a prompt concerns a grant
// only when it is about one of the grant's remotes.

#include <memory>

#include <gtest/gtest.h>

#include "Commands/TabControllerCommands/HandleAskPassCommand.h"
#include "Git/CredentialGrants.h"

namespace {

TEST(CredentialGrantsTest, ATokenCanBeRedeemedOnlyWhileItsGrantLives) {
    const QStringList remotes{QStringLiteral("https://example.invalid/r.git")};
    auto grant = std::make_unique<CredentialGrants::Grant>(remotes);
    const QByteArray token = grant->token();
    EXPECT_EQ(token.size(), 64);
    EXPECT_EQ(CredentialGrants::remotesOf(token), remotes);
    const CredentialGrants::Grant other(remotes);
    EXPECT_NE(other.token(), token);
    grant.reset();
    EXPECT_FALSE(CredentialGrants::remotesOf(token));
    EXPECT_FALSE(CredentialGrants::remotesOf(QByteArray()));
    EXPECT_FALSE(CredentialGrants::remotesOf(QByteArrayLiteral("guessed")));
}

TEST(CredentialGrantsTest, APromptConcernsOnlyTheRemotesOfItsRun) {
    struct Case {
        const char* name;
        QStringList remotes;
        AskPassRequest request;
        bool concerns;
    };
    const QStringList https{QStringLiteral("https://github.com/owner/r.git")};
    const QStringList scp{QStringLiteral("git@github.com:owner/r.git")};
    const QStringList port{QStringLiteral("ssh://git@127.0.0.1:2222/r.git")};
    const Case cases[] = {
        {"its host", https, AskPassRequest::repositoryUsername(QUrl("https://github.com")), true},
        {"its host, any case", https, AskPassRequest::internetPassword("dev", QUrl("https://dev@GitHub.com")),
         true},
        {"another host", https, AskPassRequest::repositoryUsername(QUrl("https://evil.example")), false},
        {"a passphrase for https", https, AskPassRequest::sshPassphrase("/home/dev/.ssh/id"), false},
        {"a passphrase for ssh", scp, AskPassRequest::sshPassphrase("/home/dev/.ssh/id"), true},
        {"ssh's password", scp, AskPassRequest::internetPassword("git", QUrl("ssh://git@github.com")), true},
        {"its host key", scp, AskPassRequest::sshHostKey("github.com (140.82.121.4)", "SHA256:x"), true},
        {"another host key", scp, AskPassRequest::sshHostKey("evil.example (10.0.0.1)", "SHA256:x"), false},
        {"its host key at its port", port,
         AskPassRequest::sshHostKey("[127.0.0.1]:2222 ([127.0.0.1]:2222)", ""), true},
        {"another port", port, AskPassRequest::sshHostKey("[127.0.0.1]:22 ([127.0.0.1]:22)", ""), false},
        {"a local path",
         {QStringLiteral("/srv/r.git")},
         AskPassRequest::repositoryUsername(QUrl("https://srv")),
         false},
        {"a prompt only the user answers", https, AskPassRequest::genericPassword(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleAskPassCommand::concernsRemotes(c.request, c.remotes), c.concerns) << c.name;
}

} // namespace
