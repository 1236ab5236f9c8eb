#pragma once

// Answers the credential requests of tarn_askpasswd, which git and ssh run when they need a user name, a
// password, a key passphrase or a decision on a host key.
//
// A request is handled only when it is meant for this instance and comes from Tarn's own credential
// prompt program running under one of Tarn's git runs: the sender's process id as the bus reports it must
// be the request's askPassProcessId, the process must belong to this user and run the tarn_askpasswd
// that the git environment names, and it must descend from a child that Tarn started with the git
// environment. Descending from Tarn is not enough, though (a repository's hook or file-system monitor, or
// an agent's own git, descends from Tarn too): the asking program's environment must hold the live token
// of a git run that Tarn made to talk to remotes (Git/CredentialGrants.h), and the prompt must be about
// one of those remotes. The token alone is not enough either, since git hands its environment to the
// hooks it runs: the asking program must have been started by git's own transport for that run (its
// chain up to Tarn's git holds only git's programs and the ssh that git runs, each reading what the one
// below it writes or writing where git writes), so that a hook, a filter or a program that one of them
// started gets nothing. Anything else is refused without a word, so that no other program can fish
// stored passwords or put a prompt of its own before the user.
//
// The prompt is classified (parse), answered from the accounts and the keychain when they hold the answer
// (loadKeychainCredentials), and otherwise put before the user through the prompt presenter, unless the
// git run must not prompt. What the user typed is answered and, when asked, stored in place of what was
// stored once the git run has succeeded with it (a secret the remote refuses is never kept). A stored
// answer that the remote refused in this session is not sent again: the user is asked, the user-name
// prompt holding the stored name. The user's cancel ends the git run as canceled. A request
// that gets no answer is refused, so that the asking program fails at once instead of waiting for its
// time-out.
//
// execute runs on askPassQueue(); the prompt is shown and finished on the main thread. No log line holds a
// password, token or passphrase.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>

#include "Commands/TabControllerCommands/AskPassPromptPresenter.h"
#include "Models/AskPassRequest.h"
#include "Models/AskPassRequestMessage.h"
#include "Platform/AskPassResponder.h"

// The queue of credential requests; several run at once.
QThreadPool& askPassQueue();

enum class AskPassAnswerKind : uint8_t { username, password, cancel };

class HandleAskPassCommand {
public:
    static HandleAskPassCommand& shared();
    virtual ~HandleAskPassCommand() = default;

    // The request text of one askPasswdRequest and where its answer goes. On askPassQueue().
    virtual void execute(const QString& text, std::shared_ptr<AskPassResponder> responder);
    // Runs execute() of the shared command for the request on askPassQueue(); the handler that the
    // application gives its credential channel (Platform/AskPassChannel.h).
    static void executeOnAskPassQueue(const QString& text, std::shared_ptr<AskPassResponder> responder);

    // What the prompt texts ask for.
    static AskPassRequest parse(const QStringList& arguments);
    // A URL from the text of git's prompt, its user-info percent-encoded first; only with scheme and host.
    static std::optional<QUrl> parseUrl(const QString& text);

    // Answers request from the accounts or the keychain; true when it answered. A stored answer that the
    // remote refused is not given; an answer given is noted under the run's grant (grantToken).
    bool loadKeychainCredentials(const AskPassRequest& request, int64_t askPassProcessId,
                                 AskPassResponder& responder, const QByteArray& grantToken = {}) const;
    // What the prompt's field holds when it opens: for a user-name prompt whose stored answer the remote
    // refused, the stored user name; otherwise nothing. Reads the keychain: not on the main thread.
    static QString initialValue(const AskPassRequest& request);

    // Whether the sender of a request is Tarn's own credential prompt program under one of its git runs.
    static bool isOwnCredentialPromptProgram(int64_t askPassProcessId, const AskPassResponder& responder);
    // The token in the asking program's environment, and the remotes of its live grant; none without one.
    static std::optional<QByteArray> grantToken(int64_t askPassProcessId);
    static std::optional<QStringList> grantedRemotes(int64_t askPassProcessId);
    // Whether the asking program was started by git's own transport of the git run right below Tarn, and
    // not by a hook, a filter or another program that git, or one of those, started.
    static bool startedByGitTransport(int64_t askPassProcessId);
    // Whether request is about one of remotes (a passphrase: one of them is reached over ssh).
    static bool concernsRemotes(const AskPassRequest& request, const QStringList& remotes);

    // The prompt's window; nothing when no window can carry a prompt. Main thread.
    static void setPromptPresenter(std::shared_ptr<AskPassPromptPresenter> presenter);
    static std::shared_ptr<AskPassPromptPresenter> promptPresenter();

    // One request on its way: what travels from the classification to the answer.
    struct PendingRequest {
        AskPassRequestMessage message;
        AskPassRequest request;
        std::shared_ptr<AskPassResponder> responder;
        // The token of the asking git run's grant.
        QByteArray grantToken;
        // What the prompt's field holds when it opens (initialValue).
        QString initialValue;
    };

    // Shows the prompt. Main thread.
    void presentPrompt(const PendingRequest& pending);
    // The prompt's completion. Main thread.
    void promptFinished(const PendingRequest& pending, const AskPassPromptResult& result);
    // Answers the entry and, when asked to, stores it in place of a stored one once the asking git run has
    // succeeded with it (never a user name, a host-key decision or an unrecognised prompt's entry). On
    // askPassQueue().
    void answerWithEntry(const PendingRequest& pending, const QString& entry, bool rememberInKeychain);
    void answerCancel(int64_t askPassProcessId, AskPassResponder& responder);

    // Builds the answer text with this process's id and hands it to the responder; a cancel carries "".
    static void postAnswer(AskPassResponder& responder, AskPassAnswerKind kind, int64_t askPassProcessId,
                           const QString& value);

protected:
    HandleAskPassCommand() = default;
};
