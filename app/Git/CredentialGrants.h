#pragma once

// Which processes the credential channel answers. Being a descendant of Tarn proves nothing: every program
// that a git run starts (a hook, a file-system monitor, an agent's own git) descends from Tarn too. So
// each git run that Tarn makes to talk to a remote gets a grant: a random one-time token that lives as long
// as the run, given to that run alone in its environment (tokenVariable()) and bound to the addresses of
// the remotes it was made for. The credential handler answers a prompt only when the asking program's
// environment holds a live token and the prompt is about one of that token's remotes. Any thread.
//
// A grant also carries what happens to its run's prompts: the user's cancel of one of them ends the run
// as canceled (the job's cancel runs), and an answer taken from storage that the remote then refuses
// ("Authentication failed") is remembered as refused for this session, so that the next prompt for it
// goes to the user instead of sending the same stale secret again. What the user asks to remember from one
// of its prompts is stored only once the run has ended in success, as git approves a credential only after
// the remote took it: a secret the remote refuses is never kept.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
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
    // cancel: what ends the run as canceled when the user cancels one of its prompts (the job's cancel);
    // none when the run has no job.
    explicit Grant(QStringList remotes, std::function<void()> cancel = {});
    ~Grant();
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;

    const QByteArray& token() const { return token_; }

    // Reads git's standard error as it comes, for the remote's refusal of the credentials.
    void watchError(QByteArrayView text);
    // Whether the user canceled one of the run's prompts.
    bool canceledByUser() const;
    // The run has ended, in success when git exited with status 0: what its prompts held to remember is
    // stored now when the run succeeded and the remote refused none of its credentials, and dropped
    // otherwise. A grant that goes without being told drops it too.
    void ended(bool succeeded);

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

// The user canceled a prompt of the token's run: the run ends as canceled. Nothing for a dead token.
void cancelByUser(const QByteArray& token);

// Holds store, which keeps what the user typed at one of the token's prompts, until the run ends: it runs
// then only when the run succeeded (Grant::ended). False, and nothing held, for a dead token.
bool rememberOnSuccess(const QByteArray& token, std::function<void()> store);

// The token's run was answered from storage (or with an answer just stored) for the user name at url
// (an empty user name: the user-name prompt of url). When the remote refuses the run's credentials, that
// answer counts as refused until storedAnswerReplaced is called for url.
void answeredFromStorage(const QByteArray& token, const QUrl& url, const QString& username);
// Whether a stored answer for the user name at url (empty: the user-name prompt) was refused by the
// remote in this session.
bool storedAnswerRefused(const QUrl& url, const QString& username);
// The user names at url whose stored passwords the remote refused, lower-cased.
QStringList refusedUsernames(const QUrl& url);
// The stored answers for url were replaced or removed: none counts as refused any more.
void storedAnswerReplaced(const QUrl& url);

} // namespace CredentialGrants
