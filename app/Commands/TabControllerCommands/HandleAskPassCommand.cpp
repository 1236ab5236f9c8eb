/*
 * Answers credential requests sent by the prompt program that git or ssh runs, from stored secrets
 * where it can and otherwise through a prompt. The checks in execute have a fixed order: the
 * message names this process, the sender is the expected program, its environment holds a known
 * grant token, git's transport started it, and the question concerns the run's remotes. Only then
 * are accounts and the keychain read. What they can't answer goes to the main thread as a
 * PendingRequest and returns to the ask-pass pool when the prompt ends. Answers leave through
 * postAnswer; a refused request gets no reply.
 */
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"

#include <unistd.h>

#include <mutex>
#include <utility>

#include <QFileInfo>
#include <QRegularExpression>

#include "Git/CredentialGrants.h"
#include "Git/GitEnvironment.h"
#include "Models/AccountManager.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/ProcessAncestry.h"
#include "Services/KeychainManager.h"
#include "UI/DistributedNotificationNames.h"

namespace {

// Only unknownHost and legacySshPassword are tied to the start of the text, so the others also
// match inside a longer one.
struct Patterns {
    // git's basic-credential prompts: Username for 'URL': and Password for 'URL':.
    QRegularExpression basicCredentials{QStringLiteral(R"((\S+)\s+for\s+['"]([^'"]+)['"](:\s*)?)"),
                                        QRegularExpression::UseUnicodePropertiesOption};
    // A prompt such as Enter passphrase for key '/k/id': gives the path /k/id. The rule for git's
    // prompts doesn't take it, because that rule wants the quote right after "for" and here "key"
    // stands between.
    QRegularExpression keyPassphrase{
        QStringLiteral(R"(Enter\s+passphrase\s*for\s*key\s*['"]([^'"]+)['"]\:\s*)"),
        QRegularExpression::UseUnicodePropertiesOption};
    QRegularExpression sshPassword{QStringLiteral(R"((\S+)'s\s+password:\s*)"),
                                   QRegularExpression::UseUnicodePropertiesOption};
    QRegularExpression legacySshPassword{QStringLiteral(R"(^([\w?!-.]+)@(.+?)'s password: $)"),
                                         QRegularExpression::UseUnicodePropertiesOption};
    // ssh's host-key questions: the host of an unknown key, or the host and address of a key that
    // differs from the one recorded for the address, and the fingerprint where ssh shows it.
    QRegularExpression unknownHost{QStringLiteral(R"(^The authenticity of host '([^']*)')")};
    QRegularExpression changedHost{
        QStringLiteral(R"(host key for '([^']*)' differs from the key for the IP address '([^']*)')")};
    QRegularExpression fingerprint{QStringLiteral(R"(key fingerprint is (\S+))")};
};

// The first call compiles the expressions; pool threads that arrive meanwhile wait for it, and
// later calls reuse them.
const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

const QString kContinueConnecting = QStringLiteral("Are you sure you want to continue connecting");

// The sub-delimiters that may stay unencoded in a URL's user name and password, beside the unreserved
// characters.
const QByteArray kUserInfoAllowed = "!$&'()*+,;=";

// Encodes the characters that would end a user name or password early: ':', '@' and '/' aren't in
// the allowed set, so p@ss becomes p%40ss.
QString percentEncodedUserInfoPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kUserInfoAllowed));
}

// Where the authority of a URL text begins (three characters after its first ":") and the last "@" at or
// after it; nothing when the text has no such "@".
std::optional<std::pair<qsizetype, qsizetype>> userInfoBounds(const QString& text) {
    const qsizetype colon = text.indexOf(':');
    if (colon < 0 || text.size() - colon - 1 < 2)
        return std::nullopt;
    const qsizetype authority = colon + 3;
    // The last one counts, since a user name or password may hold an "@" itself: me@corp@host
    // splits into me@corp and host.
    const qsizetype at = text.lastIndexOf('@');
    if (at < authority)
        return std::nullopt;
    return std::pair{authority, at};
}

// The text with the password of its user-info left out, for log lines.
QString withoutPassword(const QString& text) {
    const std::optional<std::pair<qsizetype, qsizetype>> bounds = userInfoBounds(text);
    if (!bounds)
        return text;
    const qsizetype colon = text.indexOf(':', bounds->first);
    if (colon < 0 || colon > bounds->second)
        return text;
    return text.left(colon) + text.mid(bounds->second);
}

QString argumentListText(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append('"' + argument + '"');
    return '[' + quoted.join(QStringLiteral(", ")) + ']';
}

QString urlText(const QUrl& url) {
    return url.toString(QUrl::RemovePassword);
}

std::optional<AskPassRequest> hostKeyQuestion(const QString& text) {
    // Both parts are needed: the first tells which of ssh's questions this is, the second that ssh
    // waits for a decision and isn't just giving a warning.
    const bool asks = (text.startsWith(QLatin1String("The authenticity of host")) ||
                       text.contains(QLatin1String("differs from the key for the IP address"))) &&
                      text.contains(kContinueConnecting);
    if (!asks)
        return std::nullopt;
    // Host and fingerprint stay empty when the wording doesn't hold them; the text still counts as
    // a host-key question and so can't fall through to a rule that stored secrets answer. A
    // changed key gets the form "name (address)", which hostKeyAddress later cuts at the bracket.
    QString host;
    if (const QRegularExpressionMatch unknown = patterns().unknownHost.match(text); unknown.hasMatch())
        host = unknown.captured(1);
    else if (const QRegularExpressionMatch changed = patterns().changedHost.match(text); changed.hasMatch())
        host = changed.captured(1) + QStringLiteral(" (") + changed.captured(2) + ')';
    QString fingerprint;
    if (const QRegularExpressionMatch found = patterns().fingerprint.match(text); found.hasMatch()) {
        fingerprint = found.captured(1);
        // The capture runs up to the next space and so takes in the full stop that ends ssh's
        // sentence.
        if (fingerprint.endsWith('.'))
            fingerprint.chop(1);
    }
    return AskPassRequest::sshHostKey(host, fingerprint);
}

// Guards installedPresenter(): the setter and the getter both take it before they touch the
// pointer.
std::mutex& presenterLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<AskPassPromptPresenter>& installedPresenter() {
    static std::shared_ptr<AskPassPromptPresenter> presenter;
    return presenter;
}

QString canonicalPath(const QString& path) {
    // Resolves links, so that two ways to the same file compare equal. Qt gives an empty text for
    // a file that doesn't exist; falling back to the path itself keeps two different missing files
    // from comparing equal.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The address of a host-key question's host as ssh names it: "host (address)", "[host]:port (…)".
QUrl hostKeyAddress(const QString& host) {
    QString name = host.section(QStringLiteral(" ("), 0, 0).trimmed();
    QUrl url;
    url.setScheme(QStringLiteral("ssh"));
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype close = name.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {};
        // For [host]:2222 the closing bracket is at 5, so the port text starts at 7 and the
        // character at 6 must be the colon. The port is set to 2222 and the name becomes host.
        // Without a readable port the URL keeps none.
        bool number = false;
        const int port = name.mid(close + 2).toInt(&number);
        if (number && name.mid(close + 1, 1) == QLatin1String(":"))
            url.setPort(port);
        name = name.mid(1, close - 1);
    }
    url.setHost(name);
    return url;
}

QString fileName(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// One of git's own programs: the git that Tarn runs, "git", or a program of git's (git-remote-https,
// git-lfs).
bool isGitProgram(int64_t process) {
    const std::optional<QString> executable = ProcessAncestry::executablePath(process);
    if (!executable)
        return false;
    // The names cover git and its helpers; the path comparison below covers a configured git whose
    // file is called something else or is reached through a link.
    const QString name = fileName(*executable);
    if (name == QLatin1String("git") || name.startsWith(QLatin1String("git-")))
        return true;
    return canonicalPath(*executable) == canonicalPath(currentGitInstance().gitPath());
}

bool isShell(int64_t process) {
    // The ending covers sh, bash, dash and zsh alike. An executable that can't be read gives an
    // empty name, which is no shell.
    return fileName(ProcessAncestry::executablePath(process).value_or(QString()))
        .endsWith(QLatin1String("sh"));
}

// One of git's own commands that are shell scripts in its exec directory ("sh .../git-core/git-submodule
// add"), which git runs in its own place.
bool isGitScript(int64_t process) {
    const std::optional<QList<QByteArray>> arguments = ProcessAncestry::commandLine(process);
    if (!arguments || arguments->size() < 2 || !isShell(process))
        return false;
    // For a shell that runs a script, the argument after the shell's own name is the script's
    // path. The name alone doesn't decide: the script must also lie in the exec directory of the
    // git in use, so a git-something elsewhere doesn't pass.
    const QString script = QString::fromLocal8Bit(arguments->at(1));
    const std::optional<QString> execDirectory = currentGitInstance().execDirectory();
    return execDirectory && fileName(script).startsWith(QLatin1String("git-")) &&
           canonicalPath(QFileInfo(script).absolutePath()) == canonicalPath(*execDirectory);
}

// The shell through which git runs a configured command ("sh -c 'git-lfs filter-process'"), or one of
// git's own scripts.
bool isShellCommand(int64_t process) {
    const std::optional<QList<QByteArray>> arguments = ProcessAncestry::commandLine(process);
    return (arguments && arguments->size() >= 3 && arguments->at(1) == "-c" && isShell(process)) ||
           isGitScript(process);
}

// The ssh command that git runs to reach a remote: it names the git program to run on the server.
bool isSshRun(int64_t process) {
    const std::optional<QList<QByteArray>> arguments = ProcessAncestry::commandLine(process);
    if (!arguments)
        return false;
    // Skips the program's own name, so that a process merely called git-upload-pack doesn't count.
    // The beginning is compared, not the whole argument, because git passes the server command and
    // the repository path together, as in git-upload-pack 'repo'.
    for (const QByteArray& argument : arguments->mid(1)) {
        for (const char* program : {"git-upload-pack", "git-receive-pack", "git-upload-archive",
                                    "git-lfs-authenticate", "git-lfs-transfer"}) {
            if (argument.startsWith(program))
                return true;
        }
    }
    return false;
}

} // namespace

QThreadPool& askPassQueue() {
    static QThreadPool queue;
    return queue;
}

HandleAskPassCommand& HandleAskPassCommand::shared() {
    static HandleAskPassCommand command;
    return command;
}

void HandleAskPassCommand::executeOnAskPassQueue(const QString& text,
                                                 std::shared_ptr<AskPassResponder> responder) {
    // Captures a copy of the text, since the caller's may be gone when a pool thread gets to it.
    // The lambda is mutable so that the responder can be moved on into execute.
    askPassQueue().start(
        [text, responder = std::move(responder)]() mutable { shared().execute(text, std::move(responder)); });
}

void HandleAskPassCommand::setPromptPresenter(std::shared_ptr<AskPassPromptPresenter> presenter) {
    // The presenter being replaced may be destroyed by the assignment, while the lock is held. Its
    // destructor must therefore not call back into the setter or promptPresenter, as this lock
    // can't be taken twice by one thread.
    std::lock_guard guard(presenterLock());
    installedPresenter() = std::move(presenter);
}

// Hands out its own reference, so a presenter replaced in the middle of a caller's work lives
// until that caller lets go of it.
std::shared_ptr<AskPassPromptPresenter> HandleAskPassCommand::promptPresenter() {
    std::lock_guard guard(presenterLock());
    return installedPresenter();
}

void HandleAskPassCommand::execute(const QString& text, std::shared_ptr<AskPassResponder> responder) {
    if (!responder)
        return;
    const std::optional<AskPassRequestMessage> message = AskPassRequestMessage::decode(text);
    if (!message)
        return;
    // A request that names another Tarn process isn't this one's to answer.
    if (message->tarnProcessId != static_cast<int64_t>(::getpid()))
        return;
    // Has to come before the token is read: until the sender is matched to it, the process id is
    // only a claim in the message.
    if (!isOwnCredentialPromptProgram(message->askPassProcessId, *responder))
        return;
    // The token is taken from the asking process's environment, not from the message, and leads to
    // the remotes granted to that run. Without a token, or with one that CredentialGrants has no
    // remotes for, the request ends here.
    const std::optional<QByteArray> token = grantToken(message->askPassProcessId);
    const std::optional<QStringList> remotes = token ? CredentialGrants::remotesOf(*token) : std::nullopt;
    if (!remotes)
        return;
    if (!startedByGitTransport(message->askPassProcessId)) {
        TARN_LOG_WARNING("Refused a credential request of a program that git's transport did not start");
        return;
    }

    PendingRequest pending{*message, parse(message->arguments), std::move(responder), *token, {}};
    // Tested before a store is read, so that a run granted one remote gets no stored secret of
    // another.
    if (!concernsRemotes(pending.request, *remotes)) {
        TARN_LOG_WARNING("Refused a credential request about another remote than the git run's");
        return;
    }
    // True means that an answer has been posted already; going on would reply a second time.
    if (loadKeychainCredentials(pending.request, pending.message.askPassProcessId, *pending.responder,
                                pending.grantToken))
        return;
    // Worked out here and not in presentPrompt, because it may read the keychain and presentPrompt
    // runs on the main thread.
    pending.initialValue = initialValue(pending.request);
    if (pending.message.noPrompt) {
        TARN_LOG_WARNING("Could not load credentials from keychain. Suppress credential prompting because in "
                         "background mode");
        return;
    }
    // The request moves into the closure with its responder and so outlives this call. The command
    // object must outlive it too, as the shared instance does.
    runOnMain([this, pending = std::move(pending)] { presentPrompt(pending); });
}

bool HandleAskPassCommand::isOwnCredentialPromptProgram(int64_t askPassProcessId,
                                                        const AskPassResponder& responder) {
    const uid_t user = ::getuid();
    const int64_t tarn = ::getpid();
    // The responder reports who really sent the message, and this must agree with the process id
    // that the message states and with the current user.
    if (responder.senderProcessId() != askPassProcessId || responder.senderUserId() != user)
        return false;
    // Real and effective user must both be the current one, so a process that runs with a changed
    // identity is refused; so is one whose ids can't be read.
    const std::optional<ProcessAncestry::UserIds> ids = ProcessAncestry::userIds(askPassProcessId);
    if (!ids || ids->real != user || ids->effective != user)
        return false;
    const std::optional<QString> executable = ProcessAncestry::executablePath(askPassProcessId);
    if (!executable || canonicalPath(*executable) != canonicalPath(askPassProgramPath()))
        return false;
    // git or ssh runs the program, so it lies at least two levels below Tarn; the process right below Tarn
    // must be a child that Tarn started with the git environment, which names this instance.
    const std::optional<std::vector<int64_t>> chain = ProcessAncestry::chainBelow(askPassProcessId, tarn);
    if (!chain || chain->size() < 2)
        return false;
    // With Tarn as process 4711 the variable must hold the text 4711. A missing variable compares
    // unequal and is refused as well.
    return ProcessAncestry::environmentValue(chain->back(), QByteArrayLiteral("TarnProcessId")) ==
           QByteArray::number(static_cast<qlonglong>(tarn));
}

std::optional<QByteArray> HandleAskPassCommand::grantToken(int64_t askPassProcessId) {
    return ProcessAncestry::environmentValue(askPassProcessId, CredentialGrants::tokenVariable());
}

// The lookup that execute does in two steps, because it needs the token itself later on.
std::optional<QStringList> HandleAskPassCommand::grantedRemotes(int64_t askPassProcessId) {
    const std::optional<QByteArray> token = grantToken(askPassProcessId);
    return token ? CredentialGrants::remotesOf(*token) : std::nullopt;
}

// Walks the chain from the asking program (index 0) up to the process right below Tarn twice:
// first for what each process is, then for where its output goes. [prompt program,
// git-remote-https, git] passes the first loop by name, and the second because git-remote-https
// reads the prompt program's pipe and git reads that of git-remote-https. In [prompt program, ssh,
// git], ssh passes when it is unreadable or names a server program, since git stands above it. A
// fact that can't be read leads to refusal, except where an unreadable ssh explains it.
bool HandleAskPassCommand::startedByGitTransport(int64_t askPassProcessId) {
    const std::optional<std::vector<int64_t>> chain =
        ProcessAncestry::chainBelow(askPassProcessId, static_cast<int64_t>(::getpid()));
    if (!chain || chain->size() < 2)
        return false;
    // Every process above the asking program is git's: one of git's own programs, the ssh that git (or
    // git-lfs) runs, which may have made itself unreadable, or the shell through which git runs one of
    // them; the program that reads the answer is never such a shell itself.
    const auto gitsOwn = [&](size_t index) {
        return index < chain->size() && (isGitProgram((*chain)[index]) ||
                                         (index + 1 < chain->size() && isShellCommand((*chain)[index]) &&
                                          isGitProgram((*chain)[index + 1])));
    };
    for (size_t index = 1; index < chain->size(); ++index) {
        const int64_t process = (*chain)[index];
        if (isGitProgram(process) || (index > 1 && gitsOwn(index)))
            continue;
        // A process that hides its descriptors is accepted on the strength of its parent alone; a
        // readable one must show the arguments of an ssh run. For the last process index + 1 lies
        // past the end, so an ssh right below Tarn is refused.
        const bool readable = ProcessAncestry::descriptorTarget(process, 1).has_value();
        if ((!readable || isSshRun(process)) && gitsOwn(index + 1))
            continue;
        TARN_LOG_DEBUG("'{}' above the credential prompt program is none of git's",
                       ProcessAncestry::executablePath(process).value_or(QString()));
        return false;
    }
    // Each hands its output to the one above it: the one above reads it (a transport, ssh, the prompt
    // program), or it writes where the one above writes (a git program that git ran in its place, as a
    // pull runs its fetch). A hook writes to git's standard error, which git never reads.
    for (size_t index = 0; index + 1 < chain->size(); ++index) {
        const int64_t process = (*chain)[index];
        const int64_t parent = (*chain)[index + 1];
        const std::optional<QByteArray> output = ProcessAncestry::descriptorTarget(process, 1);
        if (!output) {
            // An undumpable ssh, whose parent was checked above to be git's.
            if (index > 0)
                continue;
            return false;
        }
        // Comparing with true also refuses when the access mode can't be read. A terminal, a file
        // or a descriptor open for reading too doesn't pass.
        if (!output->startsWith("pipe:") || ProcessAncestry::descriptorWritesOnly(process, 1) != true)
            return false;
        // No value means that the parent couldn't be inspected; false isn't a refusal yet, but
        // leads on to the case of a shared output below.
        const std::optional<bool> reads = ProcessAncestry::readsFrom(parent, *output);
        if (!reads) {
            // The prompt program under an undumpable ssh.
            if (index == 0)
                continue;
            return false;
        }
        if (*reads)
            continue;
        // When a pull runs its fetch, the pull doesn't read the fetch's output, but both write to
        // the same pipe, so the targets are equal. Index 0 is left out: the prompt program's
        // answer must be read by the process directly above it.
        if (index > 0 && (isGitProgram(process) || isGitScript(process)) &&
            ProcessAncestry::descriptorTarget(parent, 1) == output)
            continue;
        TARN_LOG_DEBUG("'{}' hands its output to no git program above it",
                       ProcessAncestry::executablePath(process).value_or(QString()));
        return false;
    }
    return true;
}

bool HandleAskPassCommand::concernsRemotes(const AskPassRequest& request, const QStringList& remotes) {
    switch (request.kind()) {
    case AskPassRequest::Kind::repositoryUsername:
    case AskPassRequest::Kind::internetPassword:
        return CredentialGrants::concerns(remotes, request.url());
    case AskPassRequest::Kind::sshHostKey:
        return CredentialGrants::concerns(remotes, hostKeyAddress(request.host()));
    case AskPassRequest::Kind::sshPassphrase:
        // A passphrase request names a key file and no host, so what can be tested is whether the
        // run uses ssh at all.
        return CredentialGrants::usesSsh(remotes);
    case AskPassRequest::Kind::genericPassword:
        // Never answered from stored secrets: it can only go to the user, who sees its text.
        return true;
    }
    return false;
}

// The first argument that yields a request decides. One that matches a rule but lacks a part, such
// as the user name, is passed over, while a URL in git's prompt that can't be parsed ends the
// search at once. Both ways lead to genericPassword if nothing better is found, and that kind is
// left to the user.
AskPassRequest HandleAskPassCommand::parse(const QStringList& arguments) {
    TARN_LOG_VERBOSE("AskPass arguments: '{}'", argumentListText(arguments));
    const Patterns& rules = patterns();
    for (const QString& text : arguments) {
        // Before the other rules: the question names the host in quotes after "for", which the rule
        // for git's prompts would take for a URL.
        if (std::optional<AskPassRequest> question = hostKeyQuestion(text))
            return *question;

        if (const QRegularExpressionMatch basic = rules.basicCredentials.match(text); basic.hasMatch()) {
            TARN_LOG_VERBOSE("Querying for basic credentials");
            const QString kind = basic.captured(1).toLower();
            QString urlString = basic.captured(2);
            urlString.replace(QStringLiteral("%40"), QStringLiteral("@"));
            const std::optional<QUrl> url = parseUrl(urlString);
            if (!url) {
                TARN_LOG_ERROR("Unable to parse url: '{}'", withoutPassword(basic.captured(2)));
                return AskPassRequest::genericPassword();
            }
            if (kind == QLatin1String("username"))
                return AskPassRequest::repositoryUsername(*url);
            // Without a user name it is open whose stored password is meant, so the prompt isn't
            // turned into a lookup.
            if (kind == QLatin1String("password") && !url->userName().isEmpty())
                return AskPassRequest::internetPassword(url->userName(), *url);
            continue;
        }
        if (const QRegularExpressionMatch passphrase = rules.keyPassphrase.match(text); passphrase.hasMatch())
            return AskPassRequest::sshPassphrase(passphrase.captured(1));
        if (const QRegularExpressionMatch password = rules.sshPassword.match(text); password.hasMatch()) {
            const QUrl url(QStringLiteral("ssh://") + password.captured(1), QUrl::StrictMode);
            if (url.isValid() && !url.userName().isEmpty())
                return AskPassRequest::internetPassword(url.userName(), url);
            continue;
        }
        if (const QRegularExpressionMatch legacy = rules.legacySshPassword.match(text); legacy.hasMatch()) {
            const QUrl url(legacy.captured(2), QUrl::StrictMode);
            if (url.isValid()) {
                TARN_LOG_WARNING("Legacy! Should never be executed because of askPasswordRegex");
                return AskPassRequest::internetPassword(legacy.captured(1), url);
            }
            continue;
        }
    }
    return AskPassRequest::genericPassword();
}

std::optional<QUrl> HandleAskPassCommand::parseUrl(const QString& text) {
    TARN_LOG_VERBOSE("Parsing url '{}'", withoutPassword(text));
    QString changed = text;
    if (const std::optional<std::pair<qsizetype, qsizetype>> bounds = userInfoBounds(text)) {
        TARN_LOG_DEBUG("Url contains credentials");
        const auto [authority, at] = *bounds;
        const QString userInfo = text.mid(authority, at - authority);
        QString encoded;
        // Splits at the first colon, as a password may hold further ones: me:p@ss:1 becomes
        // me:p%40ss%3A1. Without the encoding, the strict parsing below could refuse the text or
        // cut it in the wrong place.
        if (const qsizetype colon = userInfo.indexOf(':'); colon >= 0) {
            TARN_LOG_DEBUG("Url contains username and password");
            encoded = percentEncodedUserInfoPart(userInfo.left(colon)) + ':' +
                      percentEncodedUserInfoPart(userInfo.mid(colon + 1));
        } else {
            TARN_LOG_DEBUG("Url contains username only");
            encoded = percentEncodedUserInfoPart(userInfo);
        }
        changed = text.left(authority) + encoded + text.mid(at);
    } else {
        TARN_LOG_DEBUG("Url doesn't contain credentials");
    }
    // Strict mode refuses a malformed text where the tolerant one would repair it into some other
    // address. Scheme and host must be present, because the later lookups go by them.
    const QUrl url(changed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        TARN_LOG_ERROR("Cannot parse '{}'", withoutPassword(changed));
        return std::nullopt;
    }
    TARN_LOG_VERBOSE("Successfully parsed url: '{}'", urlText(url));
    return url;
}

// Returns true only after it has posted an answer; false leaves the request to the prompt.
// Logged-in accounts come before the keychain, and for user names and passwords a stored answer
// that the remote has refused stops the lookup before either is asked.
bool HandleAskPassCommand::loadKeychainCredentials(const AskPassRequest& request, int64_t askPassProcessId,
                                                   AskPassResponder& responder,
                                                   const QByteArray& grantToken) const {
    switch (request.kind()) {
    case AskPassRequest::Kind::repositoryUsername: {
        const QUrl& url = request.url();
        TARN_LOG_DEBUG("Asked for username for '{}'.", urlText(url));
        const QString host = url.host();
        if (host.isEmpty()) {
            TARN_LOG_WARNING("Cannot parse host of url: '{}'.", urlText(url));
            return false;
        }
        // Without this test a refused credential would be offered again on the next request. The
        // empty name marks the question for the user name, where no name is known yet.
        if (CredentialGrants::storedAnswerRefused(url, QString())) {
            TARN_LOG_INFO("The remote refused the stored credentials for '{}': asking the user", host);
            return false;
        }
        TARN_LOG_DEBUG("Checking if user logged into {}...", host);
        for (const std::shared_ptr<Account>& account : AccountManager::shared().accounts()) {
            if (!account->serves(url))
                continue;
            TARN_LOG_DEBUG("Using https authentication for '{}'", host);
            // The first account that serves the address decides: if it has no token, the loop ends
            // and the keychain is asked, even if a later account would serve the address too.
            if (account->token()) {
                TARN_LOG_DEBUG("Using oauth login");
                // Recorded before the answer goes out, so that the record stands by the time git
                // can use the answer and the remote can refuse it.
                CredentialGrants::answeredFromStorage(grantToken, url, QString());
                postAnswer(responder, AskPassAnswerKind::username, askPassProcessId, account->username());
                return true;
            }
            TARN_LOG_DEBUG("Could not find https authentication for '{}'.", host);
            break;
        }
        const QStringList names = KeychainManager::getUsernames(url);
        TARN_LOG_DEBUG("Found {} accounts for {}.", names.size(), urlText(url));
        if (!names.isEmpty()) {
            TARN_LOG_DEBUG("Using '{}'.", names.first());
            CredentialGrants::answeredFromStorage(grantToken, url, QString());
            postAnswer(responder, AskPassAnswerKind::username, askPassProcessId, names.first());
            return true;
        }
        TARN_LOG_DEBUG("Could not find account for '{}'.", host);
        return false;
    }
    case AskPassRequest::Kind::internetPassword: {
        const QUrl& url = request.url();
        const QString host = url.host();
        if (host.isEmpty())
            return false;
        // Lower case for comparing with accounts and for the record of refusals, so that Me and me
        // count as one user. The keychain lookup further down uses the name as git gave it.
        const QString username = request.username().toLower();
        if (CredentialGrants::storedAnswerRefused(url, username)) {
            TARN_LOG_INFO("The remote refused the stored password of '{}' for '{}': asking the user",
                          username, host);
            return false;
        }
        for (const std::shared_ptr<Account>& account : AccountManager::shared().accounts()) {
            if (!account->serves(url) || account->username().toLower() != username)
                continue;
            if (const std::optional<QString> token = account->token()) {
                TARN_LOG_DEBUG("Using https authentication for '{}'", host);
                CredentialGrants::answeredFromStorage(grantToken, url, username);
                postAnswer(responder, AskPassAnswerKind::password, askPassProcessId, *token);
                return true;
            }
            break;
        }
        TARN_LOG_DEBUG("Could not find https authentication for '{}'", host);
        if (const std::optional<QString> password =
                KeychainManager::getInternetPassword(url, request.username())) {
            TARN_LOG_DEBUG("Using internet password authentication.");
            CredentialGrants::answeredFromStorage(grantToken, url, username);
            postAnswer(responder, AskPassAnswerKind::password, askPassProcessId, *password);
            return true;
        }
        TARN_LOG_DEBUG("Could not find credentials for '{}' for '{}'.", request.username(), urlText(url));
        return false;
    }
    case AskPassRequest::Kind::sshPassphrase: {
        // Looked up by the key's path, so neither host nor account plays a part.
        if (const std::optional<QString> passphrase = KeychainManager::getSshPassphrase(request.keyPath())) {
            postAnswer(responder, AskPassAnswerKind::password, askPassProcessId, *passphrase);
            return true;
        }
        TARN_LOG_DEBUG("Could not find passphrase for '{}'.", request.keyPath());
        return false;
    }
    case AskPassRequest::Kind::genericPassword:
    case AskPassRequest::Kind::sshHostKey:
        return false;
    }
    return false;
}

QString HandleAskPassCommand::initialValue(const AskPassRequest& request) {
    // Gives a value only for a user-name question whose stored answer was refused: the first
    // refused name, or else the first stored one. This lets the user correct or keep the name.
    // Without a refusal, loadKeychainCredentials would have answered with a stored name already,
    // so there is none to offer.
    if (request.kind() != AskPassRequest::Kind::repositoryUsername ||
        !CredentialGrants::storedAnswerRefused(request.url(), QString()))
        return {};
    const QStringList refused = CredentialGrants::refusedUsernames(request.url());
    if (!refused.isEmpty())
        return refused.first();
    const QStringList stored = KeychainManager::getUsernames(request.url());
    return stored.isEmpty() ? QString() : stored.first();
}

void HandleAskPassCommand::presentPrompt(const PendingRequest& pending) {
    const std::shared_ptr<AskPassPromptPresenter> presenter = promptPresenter();
    if (!presenter) {
        TARN_LOG_ERROR("Cannot find active window controller");
        return;
    }
    TARN_LOG_DEBUG("{}: askPasswdRequest", presenter->windowTitle());
    // The callback takes a copy of the whole request, since the reference is good only during this
    // call while the prompt may stay open much longer and still needs the responder.
    presenter->present(
        pending.message.arguments, pending.request, pending.initialValue,
        [this, pending](const AskPassPromptResult& result) { promptFinished(pending, result); });
}

void HandleAskPassCommand::promptFinished(const PendingRequest& pending, const AskPassPromptResult& result) {
    // Runs on the main thread when the prompt ends and hands the rest to the pool, so that posting
    // the answer doesn't hold up the interface. An error outcome is treated like a cancel.
    if (result.outcome == AskPassPromptResult::Outcome::success) {
        askPassQueue().start(
            [this, pending, entry = result.inputValue, remember = result.rememberInKeychain] {
                answerWithEntry(pending, entry, remember);
            });
        return;
    }
    // The user stopped the run: it ends as canceled, not as git's failure to read an answer.
    askPassQueue().start([this, pending] {
        // Marked before the cancel is sent: once the prompt program has its reply, git may fail
        // and end the run, which must by then count as canceled.
        CredentialGrants::cancelByUser(pending.grantToken);
        answerCancel(pending.message.askPassProcessId, *pending.responder);
    });
}

void HandleAskPassCommand::answerWithEntry(const PendingRequest& pending, const QString& entry,
                                           bool rememberInKeychain) {
    const AskPassRequest& request = pending.request;
    const int64_t askPassProcessId = pending.message.askPassProcessId;
    // A user name is sent at once and the wish to remember it isn't looked at here; the name is
    // stored together with the password, in the internetPassword case below.
    if (request.kind() == AskPassRequest::Kind::repositoryUsername) {
        postAnswer(*pending.responder, AskPassAnswerKind::username, askPassProcessId, entry);
        return;
    }
    // Kept only once git has succeeded with it, as git approves a credential only after the remote took
    // it: a mistyped password or passphrase is never stored. Held before the answer goes, so that the run
    // cannot end in between.
    if (rememberInKeychain) {
        switch (request.kind()) {
        case AskPassRequest::Kind::sshPassphrase:
            // The closure holds its own copies of path and entry, because it runs after this call,
            // when the run has succeeded, or not at all.
            CredentialGrants::rememberOnSuccess(pending.grantToken, [keyPath = request.keyPath(), entry] {
                KeychainManager::setSshPassphrase(keyPath, entry);
            });
            break;
        case AskPassRequest::Kind::internetPassword:
            // In place of a stored one the remote refused.
            CredentialGrants::rememberOnSuccess(
                pending.grantToken, [url = request.url(), username = request.username(), entry] {
                    // The new password is written before the replacement is announced, so that a
                    // request answered from storage after that finds the new one.
                    KeychainManager::setInternetPassword(url, username, entry);
                    CredentialGrants::storedAnswerReplaced(url);
                });
            break;
        case AskPassRequest::Kind::repositoryUsername:
        case AskPassRequest::Kind::genericPassword:
        case AskPassRequest::Kind::sshHostKey:
            break;
        }
    }
    // A host-key decision and a generic entry also go out under the password name, as the reply
    // names tell apart just user name, password and cancel.
    postAnswer(*pending.responder, AskPassAnswerKind::password, askPassProcessId, entry);
}

void HandleAskPassCommand::answerCancel(int64_t askPassProcessId, AskPassResponder& responder) {
    postAnswer(responder, AskPassAnswerKind::cancel, askPassProcessId, QString());
}

void HandleAskPassCommand::postAnswer(AskPassResponder& responder, AskPassAnswerKind kind,
                                      int64_t askPassProcessId, const QString& value) {
    QString name;
    switch (kind) {
    case AskPassAnswerKind::username:
        name = DistributedNotificationName::askPasswdResponseUsername();
        break;
    case AskPassAnswerKind::password:
        name = DistributedNotificationName::askPasswdResponsePassword();
        break;
    case AskPassAnswerKind::cancel:
        name = DistributedNotificationName::askPasswdResponseCancel();
        break;
    }
    const QString answerValue = kind == AskPassAnswerKind::cancel ? QString() : value;
    // The text is made for this pair of processes, Tarn and the prompt program. If none can be
    // made, an empty text still goes out under the chosen name, so the responder is called in
    // either case.
    const std::optional<QString> text =
        askPassReplyText(static_cast<int64_t>(::getpid()), askPassProcessId, answerValue);
    responder.reply(name, text.value_or(QString()));
}
