#include "Git/CredentialGrants.h"

#include <map>
#include <mutex>
#include <utility>

#include <QRandomGenerator>

#include "Models/RepositoryUrl.h"

namespace CredentialGrants {

namespace {

std::mutex grantsLock;
std::map<QByteArray, QStringList>& grants() {
    static std::map<QByteArray, QStringList> live;
    return live;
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

} // namespace

QByteArray tokenVariable() {
    return QByteArrayLiteral("TarnCredentialToken");
}

Grant::Grant(QStringList remotes)
    : token_(newToken()) {
    std::lock_guard lock(grantsLock);
    grants().emplace(token_, std::move(remotes));
}

Grant::~Grant() {
    std::lock_guard lock(grantsLock);
    grants().erase(token_);
}

std::optional<QStringList> remotesOf(const QByteArray& token) {
    if (token.isEmpty())
        return std::nullopt;
    std::lock_guard lock(grantsLock);
    const auto found = grants().find(token);
    if (found == grants().end())
        return std::nullopt;
    return found->second;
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

} // namespace CredentialGrants
