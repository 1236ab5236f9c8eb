#pragma once

// Which processes the credential channel answers. Being a descendant of Tarn proves nothing: every program
// that a git run starts (a hook, a file-system monitor, an agent's own git) descends from Tarn too. So
// each git run that Tarn makes to talk to a remote gets a grant: a random one-time token that lives as long
// as the run, given to that run alone in its environment (tokenVariable()) and bound to the addresses of
// the remotes it was made for. The credential handler answers a prompt only when the asking program's
// environment holds a live token and the prompt is about one of that token's remotes. Any thread.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace CredentialGrants {

// The environment variable that carries a run's token: "TarnCredentialToken".
QByteArray tokenVariable();

// A token while it lives; it can no longer be redeemed once the grant is gone.
class Grant {
public:
    // remotes: the remotes' addresses as git uses them (URLs, scp-like "user@host:path" forms or paths).
    explicit Grant(QStringList remotes);
    ~Grant();
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;

    const QByteArray& token() const { return token_; }

private:
    QByteArray token_;
};

// The remotes of a live token; none for a token that was never given or whose run has ended.
std::optional<QStringList> remotesOf(const QByteArray& token);

// Whether a prompt about the address url (a user name or password for it, ssh's password or host key
// question for its host) concerns one of remotes: the same host and, where both name one, the same port.
bool concerns(const QStringList& remotes, const QUrl& url);
// Whether one of remotes is reached over ssh, whose key passphrases a prompt may then ask for.
bool usesSsh(const QStringList& remotes);

} // namespace CredentialGrants
