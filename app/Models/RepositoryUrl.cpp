/*
 * Parses a remote's address into protocol, host, user, slug and repository name. The constructor
 * first rewrites scp-like text to an ssh URL, then lets QUrl parse it strictly, and derives the
 * fields from the result. Text that fails to parse keeps just its raw string, the other fields
 * staying at their defaults.
 */
#include "Models/RepositoryUrl.h"

#include "Utils/StringUtilities.h"

namespace {

const QString kGitUser = QStringLiteral("git@");
const QString kSshScheme = QStringLiteral("ssh://");

// scp-like forms become ssh:// URLs: "git@host:owner/repository" and the legacy Azure form
// "organisation@vs-ssh.<legacy domain>:v3/...", whose user is the organisation, which becomes the first
// label of the organisation's own host.
QString normalised(const QString& text) {
    if (text.startsWith(kGitUser)) {
        QString rest = text.mid(kGitUser.size());
        return kSshScheme + rest.replace(QLatin1Char(':'), QLatin1Char('/'));
    }
    const QString legacySshHost = HostingHosts::legacyAzureSshHost();
    if (text.contains(QLatin1Char('@') + legacySshHost)) {
        const QString firstLabel = legacySshHost.section(QLatin1Char('.'), 0, 0);
        QString rest = text;
        // Removing "@" and the first label joins the user to the domain:
        // "acme@vs-ssh.<domain>:v3/x" turns into "acme.<domain>:v3/x", and the colon then becomes
        // a slash.
        rest.remove(QLatin1Char('@') + firstLabel);
        return kSshScheme + rest.replace(QLatin1Char(':'), QLatin1Char('/'));
    }
    return text;
}

std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString rawValue(NetworkProtocol networkProtocol) {
    return networkProtocol == NetworkProtocol::ssh ? QStringLiteral("ssh") : QStringLiteral("https");
}

std::optional<NetworkProtocol> networkProtocolFromRawValue(const QString& rawValue) {
    if (rawValue == QLatin1String("ssh"))
        return NetworkProtocol::ssh;
    if (rawValue == QLatin1String("https"))
        return NetworkProtocol::https;
    return std::nullopt;
}

std::optional<NetworkProtocol> networkProtocolFromScheme(const QString& scheme) {
    if (scheme == QLatin1String("ssh"))
        return NetworkProtocol::ssh;
    // Plain http maps to https as well, so rawValue does not give back the original scheme.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return NetworkProtocol::https;
    return std::nullopt;
}

RepositoryUrl::RepositoryUrl(const QString& text)
    : rawUrlString_(text) {
    const QString normalisedText = normalised(text);
    // Strict RFC 3986 syntax: text with blanks or stray characters is no URL.
    const QUrl parsed(normalisedText, QUrl::StrictMode);
    // Leaves before any derived field is set, so a half-filled object cannot arise.
    if (normalisedText.isEmpty() || !parsed.isValid())
        return;

    networkProtocol_ = networkProtocolFromScheme(parsed.scheme());
    urlString_ = normalisedText;
    host_ = nonEmpty(parsed.host());
    remoteType_ = remoteTypeFromHost(host_);
    // An unrecognised scheme leaves the protocol empty, which also differs from ssh, so its user
    // name is kept.
    if (networkProtocol_ != NetworkProtocol::ssh)
        username_ = nonEmpty(parsed.userName());

    QString path = parsed.path(QUrl::FullyDecoded);
    // Comes before the suffix is removed: "/owner/app.git/" must lose its slash for ".git" to be
    // at the end. The slug is then "owner/app".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    slug_ =
        Strings::removingSuffix(Strings::removingPrefix(path, QStringLiteral("/")), QStringLiteral(".git"));

    const QStringList parts = path.split(QLatin1Char('/'));
    // The leading slash yields an empty first part, so "/app.git" has two parts and is named
    // "app", while an empty path has one and gets no name.
    if (parts.size() >= 2) {
        QString name = parts.last();
        if (name.endsWith(QLatin1String(".git")))
            name.chop(4);
        repositoryName_ = name;
    }
    url_ = parsed;
}
