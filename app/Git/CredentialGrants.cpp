#include "Git/CredentialGrants.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <QRandomGenerator>

#include "Models/RepositoryUrl.h"

namespace CredentialGrants {

namespace {

// What one run's grant knows; the run ends when its Grant goes.
struct GrantState {
    QStringList remotes;
    std::function<void()> cancel;
    bool canceledByUser = false;
    bool refused = false;
    // (endpoint, user name) of the answers taken from storage.
    std::vector<std::pair<QString, QString>> storedAnswers;
    // What the user asked to remember, stored once the run has succeeded.
    std::vector<std::function<void()>> toRemember;
};

std::mutex grantsLock;
std::map<QByteArray, std::shared_ptr<GrantState>>& grants() {
    static std::map<QByteArray, std::shared_ptr<GrantState>> live;
    return live;
}
// (endpoint, user name) of the stored answers that a remote refused in this session.
std::set<std::pair<QString, QString>>& refusedAnswers() {
    static std::set<std::pair<QString, QString>> refused;
    return refused;
}

std::shared_ptr<GrantState> stateOf(const QByteArray& token) {
    if (token.isEmpty())
        return nullptr;
    const auto found = grants().find(token);
    return found == grants().end() ? nullptr : found->second;
}

// 32 bytes from the system's source of randomness, which is fit for secrets.
QByteArray newToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / qsizetype(sizeof(quint32)));
    return bytes.toHex();
}

struct Endpoint {
    QString host;
    int port = -1;
    bool ssh = false;
};

std::optional<Endpoint> endpoint(const QString& remote) {
    const RepositoryUrl parsed(remote);
    if (!parsed.host() || parsed.host()->isEmpty())
        return std::nullopt;
    Endpoint result{parsed.host()->toLower(), parsed.url() ? parsed.url()->port(-1) : -1,
                    parsed.networkProtocol() == NetworkProtocol::ssh};
    return result;
}

// The server of a prompt's address, as the keychain tells its entries apart: scheme, host and port.
QString serverKey(const QUrl& url) {
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + ':' +
           QString::number(url.port(-1));
}

// git's words when the remote refused the credentials it sent.
constexpr QByteArrayView kRefusal = "Authentication failed for";

} // namespace

QByteArray tokenVariable() {
    return QByteArrayLiteral("TarnCredentialToken");
}

Grant::Grant(QStringList remotes, std::function<void()> cancel)
    : token_(newToken()) {
    auto state = std::make_shared<GrantState>();
    state->remotes = std::move(remotes);
    state->cancel = std::move(cancel);
    std::lock_guard lock(grantsLock);
    grants().emplace(token_, std::move(state));
}

Grant::~Grant() {
    std::lock_guard lock(grantsLock);
    const std::shared_ptr<GrantState> state = stateOf(token_);
    grants().erase(token_);
    if (state && state->refused) {
        for (const std::pair<QString, QString>& answer : state->storedAnswers)
            refusedAnswers().insert(answer);
    }
}

void Grant::watchError(QByteArrayView text) {
    if (!text.contains(kRefusal))
        return;
    std::lock_guard lock(grantsLock);
    if (const std::shared_ptr<GrantState> state = stateOf(token_))
        state->refused = true;
}

void Grant::ended(bool succeeded) {
    std::vector<std::function<void()>> toStore;
    {
        std::lock_guard lock(grantsLock);
        const std::shared_ptr<GrantState> state = stateOf(token_);
        if (!state)
            return;
        if (succeeded && !state->refused)
            toStore = std::move(state->toRemember);
        state->toRemember.clear();
    }
    // Outside the lock: storing talks to the keychain, and what it stores may note the grants again.
    for (const std::function<void()>& store : toStore)
        store();
}

bool Grant::canceledByUser() const {
    std::lock_guard lock(grantsLock);
    const std::shared_ptr<GrantState> state = stateOf(token_);
    return state && state->canceledByUser;
}

std::optional<QStringList> remotesOf(const QByteArray& token) {
    std::lock_guard lock(grantsLock);
    const std::shared_ptr<GrantState> state = stateOf(token);
    if (!state)
        return std::nullopt;
    return state->remotes;
}

bool concerns(const QStringList& remotes, const QUrl& url) {
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    const int port = url.port(-1);
    for (const QString& remote : remotes) {
        const std::optional<Endpoint> known = endpoint(remote);
        if (known && known->host == host && (known->port < 0 || port < 0 || known->port == port))
            return true;
    }
    return false;
}

bool usesSsh(const QStringList& remotes) {
    for (const QString& remote : remotes) {
        if (const std::optional<Endpoint> known = endpoint(remote); known && known->ssh)
            return true;
    }
    return false;
}

void cancelByUser(const QByteArray& token) {
    // Under the lock, so that the run (and with it its job's monitor) cannot end meanwhile: the job's
    // cancel only signals git and never comes back here.
    std::lock_guard lock(grantsLock);
    const std::shared_ptr<GrantState> state = stateOf(token);
    if (!state)
        return;
    state->canceledByUser = true;
    if (state->cancel)
        state->cancel();
}

bool rememberOnSuccess(const QByteArray& token, std::function<void()> store) {
    std::lock_guard lock(grantsLock);
    const std::shared_ptr<GrantState> state = stateOf(token);
    if (!state || !store)
        return false;
    state->toRemember.push_back(std::move(store));
    return true;
}

void answeredFromStorage(const QByteArray& token, const QUrl& url, const QString& username) {
    std::lock_guard lock(grantsLock);
    if (const std::shared_ptr<GrantState> state = stateOf(token))
        state->storedAnswers.emplace_back(serverKey(url), username.toLower());
}

bool storedAnswerRefused(const QUrl& url, const QString& username) {
    std::lock_guard lock(grantsLock);
    return refusedAnswers().contains({serverKey(url), username.toLower()});
}

QStringList refusedUsernames(const QUrl& url) {
    const QString server = serverKey(url);
    QStringList names;
    std::lock_guard lock(grantsLock);
    for (const auto& [key, name] : refusedAnswers()) {
        if (key == server && !name.isEmpty())
            names.append(name);
    }
    return names;
}

void storedAnswerReplaced(const QUrl& url) {
    const QString server = serverKey(url);
    std::lock_guard lock(grantsLock);
    std::erase_if(refusedAnswers(),
                  [&](const std::pair<QString, QString>& answer) { return answer.first == server; });
}

} // namespace CredentialGrants
