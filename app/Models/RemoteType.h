#pragma once

// The kind of code-hosting service that a remote URL or an account belongs to. A URL's host can only name
// the public cloud services and Azure DevOps (with its legacy domain); the self-hosted kinds come from a
// matched account alone. A plain value.

#include <cstdint>
#include <optional>

#include <QString>

enum class RemoteType : uint8_t {
    bitbucket,
    bitbucketServer,
    gitea,
    gitHub,
    gitHubEnterprise,
    gitLab,
    gitLabServer,
    azure,
    visualStudio,
    unknown,
};

// The public hosts that classify a URL and lay out its web links, in lower case.
namespace HostingHosts {
QString gitHubHost();         // web and git of the GitHub cloud
QString gitLabHost();         // the GitLab cloud
QString bitbucketHost();      // web and HTTPS git of the Bitbucket cloud
QString bitbucketSshHost();   // SSH git of the Bitbucket cloud
QString azureDevOpsHost();    // web and HTTPS git of Azure DevOps
QString azureDevOpsSshHost(); // "ssh." and azureDevOpsHost
QString legacyAzureDomain();  // each organisation has the host organisation, "." and this domain
QString legacyAzureSshHost(); // one label, ".", legacyAzureDomain
} // namespace HostingHosts

// The kind of a host, case ignored: exactly one of the cloud hosts, or the legacy Azure domain itself or a
// host below it (an organisation's host). Any other host, a blank one and none give unknown.
RemoteType remoteTypeFromHost(const std::optional<QString>& host);

// The name shown, empty for unknown.
QString remoteTypeTitle(RemoteType type);
