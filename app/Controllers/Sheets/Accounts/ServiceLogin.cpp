/*
 * Turns what the user typed into a server address, decides whether a sign-in may go there, builds
 * the links and titles the sheets show, and completes a proven sign-in. The functions keep no
 * state of their own: the address rules are plain computations on their arguments, while complete
 * changes the account list it is handed. Parsing and checking are separate steps, so an address
 * that parses can still be turned down by addressProblem.
 */
#include "Controllers/Sheets/Accounts/ServiceLogin.h"

#include <QUrlQuery>

#include "Services/Hosting/AccountsFile.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace ServiceLogin {

QString signingInText() {
    return QStringLiteral("Signing in\u2026");
}

QString cannotSaveText() {
    return QStringLiteral("Cannot save authentication");
}

QString insecureConfirmation() {
    return QStringLiteral("Send the token over an unencrypted http:// connection");
}

// The trimmed copy serves just the blank test; what is parsed is the text with its spaces. A
// parsed result need not be usable: "example.com" is a valid relative address without scheme or
// host, and addressProblem turns it down.
std::optional<QUrl> parseServerUrl(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> enterpriseServerUrl(const QString& text) {
    QString lower = text.toLower();
    if (lower.endsWith(QLatin1Char('/')))
        lower.chop(1);
    return parseServerUrl(lower);
}

bool isInsecure(const QUrl& url) {
    return url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> addressProblem(const QUrl& url, bool insecureAllowed) {
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return QStringLiteral("The server address must begin with https://");
    if (url.host().isEmpty())
        return QStringLiteral("The server address has no host name");
    if (isInsecure(url) && !insecureAllowed)
        return QStringLiteral("http:// sends the token unencrypted: confirm it to sign in");
    return std::nullopt;
}

// The whole address is compared, so another scheme, port or path on the cloud's host makes it a
// server of its own.
RemoteType gitLabType(const QUrl& url) {
    return url == HostingEndpoints::cloudGitLab() ? RemoteType::gitLab : RemoteType::gitLabServer;
}

std::optional<QUrl> gitLabTokenPageUrl(const QUrl& server) {
    if (!server.isValid() || server.host().isEmpty())
        return std::nullopt;
    QUrl page = server;
    QString path = page.path();
    // Keeps a double slash out of the link: for a server under "/gitlab/" the path becomes
    // "/gitlab/-/user_settings/personal_access_tokens".
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    page.setPath(path + QStringLiteral("/-/user_settings/personal_access_tokens"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), QStringLiteral("Tarn"));
    query.addQueryItem(QStringLiteral("scopes"), QStringLiteral("api,write_repository"));
    // Replaces any query the server address carried.
    page.setQuery(query);
    return page;
}

QString gitLabLinkText(const QUrl& server) {
    return gitLabType(server) == RemoteType::gitLab ? QStringLiteral("GitLab.com") : server.host();
}

QUrl giteaTokenPageUrl(const QUrl& server) {
    QUrl page = server;
    QString path = page.path();
    // An address with a host needs a path that begins with "/": an empty path gives
    // "/user/settings/applications", and "/git" gives "/git/user/settings/applications".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    page.setPath(path + QStringLiteral("user/settings/applications"));
    return page;
}

namespace {
// Takes the ending from the host's last dot: "github.com" with the brand "GitHub" gives
// "GitHub.com". A host without a dot leaves the brand alone.
QString brandHost(const QUrl& web, const QString& brand) {
    const QString host = web.host();
    const qsizetype dot = host.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? brand : brand + host.mid(dot);
}
} // namespace

QString gitHubOAuthTitle() {
    return QStringLiteral("Log in on ") +
           brandHost(HostingEndpoints::cloudGitHub(), QStringLiteral("GitHub")) + QStringLiteral(" (OAuth)");
}

QString bitbucketOAuthTitle() {
    return QStringLiteral("Log in on ") +
           brandHost(HostingEndpoints::cloudBitbucket(), QStringLiteral("Bitbucket")) +
           QStringLiteral(" (OAuth)");
}

QString bitbucketScopesToolTip() {
    return QStringLiteral(
        "Required scopes:\n read:user:bitbucket\n read:repository:bitbucket\n "
        "read:workspace:bitbucket\n write:repository:bitbucket\n read:pullrequest:bitbucket");
}

QString gitLabScopesToolTip() {
    return QStringLiteral("Required scopes:\n api write_repository");
}

// A null credential gives none, since dynamic_cast on a null pointer yields null.
std::optional<QString> credentialKey(const RestServiceAuthentication* credential) {
    if (auto* token = dynamic_cast<const PrivateAccessTokenAuthentication*>(credential))
        return token->keychainKey();
    if (auto* oauth = dynamic_cast<const BitbucketOAuthAuthentication*>(credential))
        return oauth->keychainKey();
    return std::nullopt;
}

std::expected<std::shared_ptr<Account>, QString>
complete(AccountManager& manager, const std::shared_ptr<Account>& renewed, const Account::Fields& fields,
         const std::function<bool()>& save, const std::optional<QString>& newKey) {
    if (!save())
        return std::unexpected(cannotSaveText());
    if (renewed) {
        // Both must match: the same user name on another server is a different account, and the
        // old one is then logged out instead of just losing its secret.
        const bool sameAccount =
            renewed->serverUrl() == fields.serverUrl && renewed->username() == fields.username;
        const RestServiceAuthentication* old =
            renewed->connection() ? renewed->connection()->authentication().get() : nullptr;
        // The keys are compared as optionals: none differs from a key, and two nones are equal.
        // For the same account with equal keys neither branch below runs, because save has already
        // put the new secret under that key.
        const std::optional<QString> oldKey = credentialKey(old);
        if (!sameAccount) {
            // Another server or user name: another keychain entry, so the new secret is not touched.
            manager.logOut(renewed);
        } else if (oldKey != newKey && renewed->connection() && renewed->connection()->authentication()) {
            // The same account signed in another way: its former secret goes, the new one stays.
            renewed->connection()->authentication()->destroy();
        }
    }
    std::shared_ptr<Account> account = AccountsFile::makeAccount(fields);
    manager.add(account);
    manager.save();
    return account;
}

} // namespace ServiceLogin
