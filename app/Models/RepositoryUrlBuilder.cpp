/*
 * Turns one parsed remote URL into the addresses of its hosting server. The constructor does the
 * reading: it fixes the hosting type, derives the server's base address and splits an Azure slug
 * into its parts, and the const methods afterwards only combine these fields. repositoryWebUrl()
 * is the hub: httpsUrl() and the issue, pull-request and commit methods ask it first, through
 * webText(), and give none when it gives none. sshUrl() stands apart and works from the URL's own
 * host and path, so it can answer where no base address is known. Links are assembled as text and
 * parsed at the end by validUrl().
 */
#include "Models/RepositoryUrlBuilder.h"

#include <utility>

#include "Models/Account.h"
#include "Models/HostingServiceConsts.h"
#include "Models/Remote.h"
#include "Utils/StringUtilities.h"

namespace {

// The sub-delimiters, ":", "@" and "/" that a URL path allows besides the unreserved characters.
const QByteArray kPathAllowed = QByteArrayLiteral("!$&'()*+,;=:@/");

// x percent-encoded for a URL path.
QString enc(const QString& text) {
    // "/" stays as it is, so a whole slug can be encoded in one go: "owner/my repo" becomes
    // "owner/my%20repo". A "%" is encoded too, so text that is already encoded must not come
    // through here again.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kPathAllowed));
}

// Only letters and digits stay as they are.
QString encAlphanumeric(const QString& text) {
    // QUrl leaves "-", ".", "_" and "~" alone unless they are named in the third argument.
    // "feature/a-b" becomes "feature%2Fa%2Db".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("-._~")));
}

// The last step of each link: strict mode rejects malformed text instead of repairing it, so the
// caller gets none rather than a link that differs from the text built.
std::optional<QUrl> validUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

// Fully encoded, because callers append more encoded text and parse the result again; a decoded
// form would bring back raw spaces and the like.
QString urlText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

// base with path appended as one more path component.
QString appendingPathComponent(const QUrl& base, const QString& path) {
    QString text = urlText(base);
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text + enc(path);
}

QString bracketed(const QString& host) {
    return RepositoryUrlBuilder::hostNeedsBrackets(host) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

} // namespace

// The type is read from the member repositoryUrl_, not from the parameter, which has been moved
// from by then. This needs repositoryUrl_ to stay declared before remoteType_ in the class. Each
// early return below leaves the remaining fields at none, and the methods that need them then give
// none as well.
RepositoryUrlBuilder::RepositoryUrlBuilder(RepositoryUrl repositoryUrl, std::optional<QUrl> serverUrl,
                                           std::optional<RemoteType> remoteType)
    : repositoryUrl_(std::move(repositoryUrl))
    , remoteType_(remoteType.value_or(repositoryUrl_.remoteType())) {
    const auto& slug = repositoryUrl_.slug();
    const auto& host = repositoryUrl_.host();
    if (!slug || !host)
        return;
    // A repository address needs at least an owner and a name; a slug of one component gets no
    // base address and so no web links.
    const QStringList parts = slug->split(QLatin1Char('/'));
    const qsizetype count = parts.size();
    if (count < 2)
        return;

    // The web address is fixed here, whatever host the remote's URL names.
    if (remoteType_ == RemoteType::bitbucket) {
        serverUrlBase_ = Consts::Services::bitbucketWebUrl();
        return;
    }
    // The base comes from the account's server URL alone, not from the remote's host. Without an
    // account there is no base and there are no web links, though sshUrl() still works.
    if (remoteType_ == RemoteType::gitLabServer) {
        if (serverUrl)
            serverUrlBase_ = validUrl(urlText(*serverUrl).toLower());
        return;
    }

    // Relies on RepositoryUrl holding a url whenever it holds a host, which was checked above; the
    // optional is not tested again.
    const QUrl& url = *repositoryUrl_.url();
    const bool plainHttp = url.scheme() == QLatin1String("http");
    QString base = (plainHttp ? QStringLiteral("http") : QStringLiteral("https")) + QStringLiteral("://") +
                   bracketed(*host);
    // A web server that git reaches by http(s) on a port of its own serves its pages there too; an ssh
    // port says nothing about the web server.
    const int standardPort = plainHttp ? 80 : 443;
    if ((plainHttp || url.scheme() == QLatin1String("https")) && url.port(standardPort) != standardPort)
        base += QLatin1Char(':') + QString::number(url.port());
    serverUrlBase_ = validUrl(base);

    const auto networkProtocol = repositoryUrl_.networkProtocol();
    if (!networkProtocol)
        return;
    // Over ssh the slug is "v3/organisation/project/repository", so the owner and the project are
    // parts 1 and 2. Over https the organisation is in the host name instead, and the slug is
    // "project/_git/repository" or, with a collection in front,
    // "collection/project/_git/repository". Any other number of parts leaves the fields at none.
    if (remoteType_ == RemoteType::visualStudio) {
        if (*networkProtocol == NetworkProtocol::ssh && count == 4) {
            azureOwner_ = parts[1];
            azureProjectName_ = parts[2];
        } else if (*networkProtocol == NetworkProtocol::https && (count == 3 || count == 4)) {
            azureOwner_ =
                Strings::removingSuffix(*host, QLatin1Char('.') + HostingHosts::legacyAzureDomain());
            if (count == 4) {
                visualStudioCOllection_ = parts[0];
                azureProjectName_ = parts[1];
            } else {
                azureProjectName_ = parts[0];
            }
        }
    } else if (remoteType_ == RemoteType::azure && count == 4) {
        // The ssh slug "v3/organisation/project/repository" has one more component in front than
        // the https slug "organisation/project/_git/repository", so the indexes shift by one.
        const bool ssh = *networkProtocol == NetworkProtocol::ssh;
        azureOwner_ = parts[ssh ? 1 : 0];
        azureProjectName_ = parts[ssh ? 2 : 1];
    }
}

RepositoryUrlBuilder RepositoryUrlBuilder::forRemote(const Remote& remote) {
    // The account's service type overrides the type found from the URL, and its server URL is what
    // a GitLab server needs to get a base address.
    if (const auto& account = remote.account())
        return RepositoryUrlBuilder(remote.repositoryUrl(), account->serverUrl(), account->serviceType());
    return RepositoryUrlBuilder(remote.repositoryUrl());
}

bool RepositoryUrlBuilder::hostNeedsBrackets(const QString& host) {
    // The test for a leading "[" keeps a host that already has brackets from getting a second
    // pair.
    return host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
}

std::optional<QString> RepositoryUrlBuilder::bitbucketServerPath(const QString& slug) {
    // The "scm/" of an http clone path is no part of the web path: "scm/KEY/name" and "KEY/name"
    // both give "projects/KEY/repos/name". Components after the second are ignored.
    const QStringList parts = Strings::removingPrefix(slug, QStringLiteral("scm/")).split(QLatin1Char('/'));
    if (parts.size() < 2)
        return std::nullopt;
    if (parts[0].startsWith(QLatin1Char('~')))
        return QStringLiteral("users/") + parts[0].mid(1) + QStringLiteral("/repos/") + parts[1];
    return QStringLiteral("projects/") + parts[0] + QStringLiteral("/repos/") + parts[1];
}

// The web page and the issue and pull-request lists ask for the collection; the clone address, the
// new pull request and the commit page do not. A wanted collection that the slug did not have is
// left out without failing.
std::optional<QString> RepositoryUrlBuilder::legacyPrefix(bool withCollection) const {
    if (!azureOwner_)
        return std::nullopt;
    QString text = QStringLiteral("https://") + *azureOwner_ + QLatin1Char('.') +
                   HostingHosts::legacyAzureDomain() + QLatin1Char('/');
    if (withCollection && visualStudioCOllection_)
        text += enc(*visualStudioCOllection_) + QLatin1Char('/');
    return text;
}

std::optional<QString> RepositoryUrlBuilder::azurePrefix() const {
    if (!azureOwner_)
        return std::nullopt;
    return QStringLiteral("https://") + HostingHosts::azureDevOpsHost() + QLatin1Char('/') + *azureOwner_ +
           QLatin1Char('/');
}

std::optional<QString> RepositoryUrlBuilder::webText() const {
    // Callers append their suffix to this text, so it has to be the encoded form. A none from here
    // also stops them when the repository has no web page.
    const auto web = repositoryWebUrl();
    if (!web)
        return std::nullopt;
    return urlText(*web);
}

std::optional<QUrl> RepositoryUrlBuilder::repositoryWebUrl() const {
    const auto& slug = repositoryUrl_.slug();
    if (!slug || !serverUrlBase_)
        return std::nullopt;
    const auto& name = repositoryUrl_.repositoryName();
    // There is no default case, so a type added to RemoteType gives none here until it gets a case
    // of its own.
    switch (remoteType_) {
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
    case RemoteType::bitbucket:
    case RemoteType::gitea:
        // The slug is the page's path as it stands, however deep: a nested
        // "group/subgroup/repository" works because enc() keeps the slashes.
        return validUrl(appendingPathComponent(*serverUrlBase_, *slug));
    case RemoteType::bitbucketServer: {
        const auto path = bitbucketServerPath(*slug);
        if (!path)
            return std::nullopt;
        return validUrl(appendingPathComponent(*serverUrlBase_, *path));
    }
    case RemoteType::azure: {
        const auto prefix = azurePrefix();
        // The owner and the project are missing when the constructor met a slug of an unexpected
        // shape.
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + enc(*name));
    }
    case RemoteType::visualStudio: {
        const auto prefix = legacyPrefix(true);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + *name);
    }
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<QString> RepositoryUrlBuilder::httpsUrl() const {
    const auto web = webText();
    if (!web)
        return std::nullopt;
    const auto& name = repositoryUrl_.repositoryName();
    // The Azure forms are built anew instead of extending the web page: the legacy one leaves out
    // the collection, and neither gets a ".git" ending.
    if (remoteType_ == RemoteType::visualStudio || remoteType_ == RemoteType::azure) {
        const auto prefix = remoteType_ == RemoteType::azure ? azurePrefix() : legacyPrefix(false);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return *prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + *name;
    }
    return *web + QStringLiteral(".git");
}

std::optional<QString> RepositoryUrlBuilder::sshUrl() const {
    const auto& url = repositoryUrl_.url();
    if (!url || url->host().isEmpty())
        return std::nullopt;
    const QString host = url->host();
    // Decoded, because the short "user@host:path" form is no URL and git takes its path literally:
    // "my%20repo" has to become "my repo".
    const QString path = url->path(QUrl::FullyDecoded);
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    // Taken from the URL's path and not from the slug, so a trailing ".git" stays if the remote
    // had one: "/owner/repository.git" gives "owner/repository.git".
    const QString rest = path.mid(slash + 1);
    const auto& name = repositoryUrl_.repositoryName();

    switch (remoteType_) {
    case RemoteType::visualStudio:
        if (!azureOwner_ || !azureProjectName_ || !name)
            return std::nullopt;
        // On the legacy host the organisation appears twice, as the ssh user and as the first
        // component after "v3".
        return *azureOwner_ + QLatin1Char('@') + HostingHosts::legacyAzureSshHost() + QStringLiteral(":v3/") +
               *azureOwner_ + QLatin1Char('/') + enc(*azureProjectName_) + QLatin1Char('/') + *name;
    case RemoteType::azure:
        if (!azureOwner_ || !azureProjectName_ || !name)
            return std::nullopt;
        // The SSH host itself, also for a remote that already uses it (whose host has the "ssh." label).
        return QStringLiteral("git@") + HostingHosts::azureDevOpsSshHost() + QStringLiteral(":v3/") +
               *azureOwner_ + QLatin1Char('/') + enc(*azureProjectName_) + QLatin1Char('/') + *name;
    case RemoteType::bitbucket:
        return QStringLiteral("git@") + HostingHosts::bitbucketSshHost() + QLatin1Char(':') + rest;
    case RemoteType::bitbucketServer:
        // The path loses its "scm/", and the port in the result is 7999 whatever port the remote's
        // URL has: "/scm/KEY/name.git" ends as ":7999/KEY/name.git".
        return QStringLiteral("ssh://git@") + bracketed(host) + QStringLiteral(":7999/") +
               Strings::removingPrefix(rest, QStringLiteral("scm/"));
    // The remaining types, unknown among them, share the general forms below.
    default:
        break;
    }
    // An ssh server on a port of its own is reached only there: the short form has no place for a port.
    const bool sshScheme = url->scheme() == QLatin1String("ssh") || url->scheme() == QLatin1String("git+ssh");
    if (sshScheme && url->port(22) != 22) {
        const QString user = url->userName().isEmpty() ? QStringLiteral("git") : url->userName();
        return QStringLiteral("ssh://") + user + QLatin1Char('@') + bracketed(host) + QLatin1Char(':') +
               QString::number(url->port()) + QLatin1Char('/') + rest;
    }
    return QStringLiteral("git@") + bracketed(host) + QLatin1Char(':') + rest;
}

std::optional<QUrl> RepositoryUrlBuilder::issuesUrl() const {
    const auto web = webText();
    if (!web)
        return std::nullopt;
    const auto& name = repositoryUrl_.repositoryName();
    switch (remoteType_) {
    case RemoteType::bitbucket:
    case RemoteType::gitea:
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
        return validUrl(*web + QStringLiteral("/issues"));
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
        return validUrl(*web + QStringLiteral("/-/issues"));
    case RemoteType::azure:
    case RemoteType::visualStudio: {
        const auto prefix = remoteType_ == RemoteType::azure ? azurePrefix() : legacyPrefix(true);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QLatin1Char('/') + *name +
                        QStringLiteral("/_workitems"));
    }
    // No issue list is known for these types, so they give none even when the repository has a web
    // page.
    case RemoteType::bitbucketServer:
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<QUrl> RepositoryUrlBuilder::pullRequestsUrl() const {
    const auto web = webText();
    if (!web)
        return std::nullopt;
    const auto& name = repositoryUrl_.repositoryName();
    switch (remoteType_) {
    case RemoteType::gitea:
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
        return validUrl(*web + QStringLiteral("/pulls"));
    case RemoteType::bitbucket:
    case RemoteType::bitbucketServer:
        // One suffix serves both types because webText() already holds the differing part, such as
        // "projects/KEY/repos/name" on a Bitbucket Server.
        return validUrl(*web + QStringLiteral("/pull-requests"));
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
        return validUrl(*web + QStringLiteral("/-/merge_requests"));
    case RemoteType::azure:
    case RemoteType::visualStudio: {
        const auto prefix = remoteType_ == RemoteType::azure ? azurePrefix() : legacyPrefix(true);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + *name +
                        QStringLiteral("/pullrequests"));
    }
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<QUrl> RepositoryUrlBuilder::createPullRequestUrl(const QString& sourceBranch) const {
    const auto web = webText();
    if (!web)
        return std::nullopt;
    // The branch goes into a path for some types and into a query for others. With everything but
    // letters and digits encoded it fits both: a "/" adds no path component, and a "&" or "#"
    // cannot end the parameter early.
    const QString branch = encAlphanumeric(sourceBranch);
    const auto& name = repositoryUrl_.repositoryName();
    switch (remoteType_) {
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
        return validUrl(*web + QStringLiteral("/compare/") + branch + QStringLiteral("?expand=1"));
    case RemoteType::gitea:
        return validUrl(*web + QStringLiteral("/compare/") + branch);
    case RemoteType::bitbucket:
        return validUrl(*web + QStringLiteral("/pull-requests/new?source=") + branch);
    case RemoteType::bitbucketServer:
        return validUrl(*web + QStringLiteral("/pull-requests?create&sourceBranch=") + branch);
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
        // "%5B" and "%5D" are the brackets of "merge_request[source_branch]", written encoded
        // since the text is not encoded again before parsing.
        return validUrl(*web + QStringLiteral("/-/merge_requests/new?&merge_request%5Bsource_branch%5D=") +
                        branch);
    case RemoteType::azure:
    case RemoteType::visualStudio: {
        const auto prefix = remoteType_ == RemoteType::azure ? azurePrefix() : legacyPrefix(false);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + *name +
                        QStringLiteral("/pullrequestcreate?sourceRef=") + branch);
    }
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}

// The id goes into the link unencoded, which hex digits allow; a branch name or other reference
// does not belong here. Whether the server has the commit is not checked.
std::optional<QUrl> RepositoryUrlBuilder::commitUrl(const QString& sha) const {
    const auto web = webText();
    if (!web)
        return std::nullopt;
    const auto& name = repositoryUrl_.repositoryName();
    switch (remoteType_) {
    case RemoteType::bitbucket:
    case RemoteType::bitbucketServer:
        return validUrl(*web + QStringLiteral("/commits/") + sha);
    case RemoteType::gitea:
    case RemoteType::gitHub:
    case RemoteType::gitHubEnterprise:
        return validUrl(*web + QStringLiteral("/commit/") + sha);
    case RemoteType::gitLab:
    case RemoteType::gitLabServer:
        return validUrl(*web + QStringLiteral("/-/commit/") + sha);
    case RemoteType::azure:
    case RemoteType::visualStudio: {
        const auto prefix = remoteType_ == RemoteType::azure ? azurePrefix() : legacyPrefix(false);
        if (!prefix || !azureProjectName_ || !name)
            return std::nullopt;
        return validUrl(*prefix + enc(*azureProjectName_) + QStringLiteral("/_git/") + *name +
                        QStringLiteral("/commit/") + sha);
    }
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}
