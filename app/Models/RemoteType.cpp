#include "Models/RemoteType.h"

namespace HostingHosts {

QString gitHubHost() {
    return QStringLiteral("github.com");
}

QString gitLabHost() {
    return QStringLiteral("gitlab.com");
}

QString bitbucketHost() {
    return QStringLiteral("bitbucket.org");
}

QString bitbucketSshHost() {
    return QStringLiteral("bitbucket.org");
}

QString azureDevOpsHost() {
    return QStringLiteral("dev.azure.com");
}

QString azureDevOpsSshHost() {
    return QStringLiteral("ssh.dev.azure.com");
}

QString legacyAzureDomain() {
    return QStringLiteral("visualstudio.com");
}

QString legacyAzureSshHost() {
    return QStringLiteral("vs-ssh.visualstudio.com");
}

} // namespace HostingHosts

RemoteType remoteTypeFromHost(const std::optional<QString>& host) {
    using namespace HostingHosts;
    if (!host || host->trimmed().isEmpty())
        return RemoteType::unknown;
    // The untrimmed text is compared: a host with stray blanks is not one of these hosts.
    const QString lower = host->toLower();
    if (lower == gitHubHost())
        return RemoteType::gitHub;
    if (lower == gitLabHost())
        return RemoteType::gitLab;
    if (lower == bitbucketHost() || lower == bitbucketSshHost())
        return RemoteType::bitbucket;
    if (lower == azureDevOpsHost() || lower == azureDevOpsSshHost())
        return RemoteType::azure;
    // The domain or a host below it; a host that merely contains the text (a look-alike such as
    // "visualstudio.com.example.net") belongs to someone else.
    const QString domain = legacyAzureDomain();
    if (lower == domain || lower.endsWith(QLatin1Char('.') + domain))
        return RemoteType::visualStudio;
    return RemoteType::unknown;
}

QString remoteTypeTitle(RemoteType type) {
    switch (type) {
    case RemoteType::bitbucket:
        return QStringLiteral("Bitbucket");
    case RemoteType::bitbucketServer:
        return QStringLiteral("Bitbucket Server");
    case RemoteType::gitea:
        return QStringLiteral("Gitea");
    case RemoteType::gitHub:
        return QStringLiteral("GitHub");
    case RemoteType::gitHubEnterprise:
        return QStringLiteral("GitHub Enterprise Server");
    case RemoteType::gitLab:
        return QStringLiteral("GitLab");
    case RemoteType::gitLabServer:
        return QStringLiteral("GitLab Server");
    case RemoteType::azure:
        return QStringLiteral("Azure");
    case RemoteType::visualStudio:
        return QStringLiteral("VisualStudio");
    case RemoteType::unknown:
        break;
    }
    return QString();
}
