#include "Models/RepositoryUrl.h"
#include "Models/RemoteType.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

#include <gtest/gtest.h>

namespace {

using Protocol = std::optional<NetworkProtocol>;
using Text = std::optional<QString>;

struct UrlCase {
    const char* text;
    Text urlString;
    Protocol networkProtocol;
    Text host;
    Text username;
    RemoteType remoteType;
    Text slug;
    Text repositoryName;
};

constexpr auto ssh = NetworkProtocol::ssh;
constexpr auto https = NetworkProtocol::https;
constexpr std::nullopt_t none = std::nullopt;

TEST(RepositoryUrlTest, RemoteUrlFormsParse) {
    const UrlCase cases[] = {
        {"https://alice@github.com/owner/repository.git", "https://alice@github.com/owner/repository.git",
         https, "github.com", "alice", RemoteType::gitHub, "owner/repository", "repository"},
        {"https://alice:secret@gitlab.com:8443/group/sub/repository.git",
         "https://alice:secret@gitlab.com:8443/group/sub/repository.git", https, "gitlab.com", "alice",
         RemoteType::gitLab, "group/sub/repository", "repository"},
        {"http://bitbucket.org/owner/repository", "http://bitbucket.org/owner/repository", https,
         "bitbucket.org", none, RemoteType::bitbucket, "owner/repository", "repository"},
        {"ssh://git@github.com:22/owner/repository.git", "ssh://git@github.com:22/owner/repository.git", ssh,
         "github.com", none, RemoteType::gitHub, "owner/repository", "repository"},
        {"ssh://alice@example.com/srv/repository.git", "ssh://alice@example.com/srv/repository.git", ssh,
         "example.com", none, RemoteType::unknown, "srv/repository", "repository"},
        {"git@github.com:owner/repository.git", "ssh://github.com/owner/repository.git", ssh, "github.com",
         none, RemoteType::gitHub, "owner/repository", "repository"},
        // A port in the scp-like form becomes a path segment.
        {"git@example.com:2222:owner/repository.git", "ssh://example.com/2222/owner/repository.git", ssh,
         "example.com", none, RemoteType::unknown, "2222/owner/repository", "repository"},
        {"https://org@dev.azure.com/org/project/_git/repository",
         "https://org@dev.azure.com/org/project/_git/repository", https, "dev.azure.com", "org",
         RemoteType::azure, "org/project/_git/repository", "repository"},
        {"git@ssh.dev.azure.com:v3/org/project/repository",
         "ssh://ssh.dev.azure.com/v3/org/project/repository", ssh, "ssh.dev.azure.com", none,
         RemoteType::azure, "v3/org/project/repository", "repository"},
        {"org@vs-ssh.visualstudio.com:v3/org/project/repository",
         "ssh://org.visualstudio.com/v3/org/project/repository", ssh, "org.visualstudio.com", none,
         RemoteType::visualStudio, "v3/org/project/repository", "repository"},
        {"https://org.visualstudio.com/project/_git/repository",
         "https://org.visualstudio.com/project/_git/repository", https, "org.visualstudio.com", none,
         RemoteType::visualStudio, "project/_git/repository", "repository"},
        {"https://org.visualstudio.com/collection/project/_git/repository",
         "https://org.visualstudio.com/collection/project/_git/repository", https, "org.visualstudio.com",
         none, RemoteType::visualStudio, "collection/project/_git/repository", "repository"},
        {"https://[2001:db8::1]:8080/owner/repository.git", "https://[2001:db8::1]:8080/owner/repository.git",
         https, "2001:db8::1", none, RemoteType::unknown, "owner/repository", "repository"},
        {"ssh://git@[::1]/srv/repository.git", "ssh://git@[::1]/srv/repository.git", ssh, "::1", none,
         RemoteType::unknown, "srv/repository", "repository"},
        {"/srv/git/repository.git", "/srv/git/repository.git", none, none, none, RemoteType::unknown,
         "srv/git/repository", "repository"},
        {"file:///srv/git/repository.git", "file:///srv/git/repository.git", none, none, none,
         RemoteType::unknown, "srv/git/repository", "repository"},
        {"../sibling", "../sibling", none, none, none, RemoteType::unknown, "../sibling", "sibling"},
        // Percent-encoded paths are decoded; one trailing "/" and one ".git" go.
        {"https://example.com/owner/my%20repository/", "https://example.com/owner/my%20repository/", https,
         "example.com", none, RemoteType::unknown, "owner/my repository", "my repository"},
        {"https://example.com/owner/repository.git.git", "https://example.com/owner/repository.git.git",
         https, "example.com", none, RemoteType::unknown, "owner/repository.git", "repository.git"},
        {"https://example.com", "https://example.com", https, "example.com", none, RemoteType::unknown, "",
         none},
        {"https://example.com/", "https://example.com/", https, "example.com", none, RemoteType::unknown, "",
         ""},
        // Written in capitals "git@" is no scp-like prefix, and this text is no URL.
        {"GIT@github.com:owner/repository.git", none, none, none, none, RemoteType::unknown, none, none},
        {"alice@example.com:owner/repository.git", none, none, none, none, RemoteType::unknown, none, none},
        {"https://example.com/my repository", none, none, none, none, RemoteType::unknown, none, none},
        {"", none, none, none, none, RemoteType::unknown, none, none},
    };
    for (const UrlCase& entry : cases) {
        SCOPED_TRACE(entry.text);
        const RepositoryUrl url(QString::fromUtf8(entry.text));
        EXPECT_EQ(url.rawUrlString(), QString::fromUtf8(entry.text));
        EXPECT_EQ(url.urlString(), entry.urlString);
        EXPECT_EQ(url.url().has_value(), entry.urlString.has_value());
        EXPECT_EQ(url.networkProtocol(), entry.networkProtocol);
        EXPECT_EQ(url.host(), entry.host);
        EXPECT_EQ(url.username(), entry.username);
        EXPECT_EQ(url.remoteType(), entry.remoteType);
        EXPECT_EQ(url.slug(), entry.slug);
        EXPECT_EQ(url.repositoryName(), entry.repositoryName);
    }
}

TEST(RepositoryUrlTest, NetworkProtocolFromSchemeAndRawValue) {
    EXPECT_EQ(networkProtocolFromScheme("ssh"), ssh);
    EXPECT_EQ(networkProtocolFromScheme("http"), https);
    EXPECT_EQ(networkProtocolFromScheme("https"), https);
    EXPECT_EQ(networkProtocolFromScheme("HTTPS"), std::nullopt);
    EXPECT_EQ(networkProtocolFromScheme("git"), std::nullopt);
    EXPECT_EQ(networkProtocolFromRawValue("ssh"), ssh);
    EXPECT_EQ(networkProtocolFromRawValue("http"), std::nullopt);
    EXPECT_EQ(rawValue(https), "https");
}

TEST(RemoteTypeTest, HostsClassifyByWholeNameOrTheLegacyDomainAndItsSubdomains) {
    const std::pair<std::optional<QString>, RemoteType> cases[] = {
        {"github.com", RemoteType::gitHub},
        {"GitHub.COM", RemoteType::gitHub},
        {"www.github.com", RemoteType::unknown},
        {"gitlab.com", RemoteType::gitLab},
        {"bitbucket.org", RemoteType::bitbucket},
        {"dev.azure.com", RemoteType::azure},
        {"ssh.dev.azure.com", RemoteType::azure},
        {"org.visualstudio.com", RemoteType::visualStudio},
        {"vs-ssh.visualstudio.com", RemoteType::visualStudio},
        {"visualstudio.com", RemoteType::visualStudio},
        // Hosts that merely contain a service's name belong to someone else.
        {"visualstudio.com.example.net", RemoteType::unknown},
        {"notvisualstudio.com", RemoteType::unknown},
        {"github.com.example.net", RemoteType::unknown},
        {"github.com ", RemoteType::unknown},
        {"org.visualstudio.com ", RemoteType::unknown},
        {"gitlab.example.com", RemoteType::unknown},
        {"  ", RemoteType::unknown},
        {std::nullopt, RemoteType::unknown},
    };
    for (const auto& [host, type] : cases) {
        SCOPED_TRACE(host.value_or("(none)").toStdString());
        EXPECT_EQ(remoteTypeFromHost(host), type);
    }
}

TEST(RemoteTypeTest, TitlesAndIcons) {
    const Theme& theme = Theme::shared();
    EXPECT_EQ(remoteTypeTitle(RemoteType::gitHubEnterprise), "GitHub Enterprise Server");
    EXPECT_EQ(remoteTypeTitle(RemoteType::visualStudio), "VisualStudio");
    EXPECT_EQ(remoteTypeTitle(RemoteType::unknown), "");
    EXPECT_EQ(remoteTypeImage(RemoteType::bitbucketServer), theme.resourceBitBucket);
    EXPECT_EQ(remoteTypeImage(RemoteType::visualStudio), theme.resourceAzure);
    EXPECT_EQ(remoteTypeImage(RemoteType::gitLabServer), theme.resourceGitLab);
    EXPECT_EQ(remoteTypeImage(RemoteType::unknown), theme.resourceRemoteServer);
}

} // namespace
