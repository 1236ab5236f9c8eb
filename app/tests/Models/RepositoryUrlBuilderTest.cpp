#include "Models/RepositoryUrlBuilder.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<QString>;
constexpr std::nullopt_t none = std::nullopt;
const QString kSha = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

Text text(const std::optional<QUrl>& url) {
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

struct LinkCase {
    const char* url;
    std::optional<RemoteType> type; // an account's kind, else the URL's own
    Text serverUrl;                 // an account's server
    Text web;
    Text https;
    Text ssh;
    Text issues;
    Text pullRequests;
    Text createPullRequest; // from the branch feature/x
    Text commit;            // of kSha
};

void expectLinks(const LinkCase& entry) {
    SCOPED_TRACE(entry.url);
    std::optional<QUrl> server;
    if (entry.serverUrl)
        server = QUrl(*entry.serverUrl);
    const RepositoryUrlBuilder builder(RepositoryUrl(QString::fromUtf8(entry.url)), server, entry.type);
    EXPECT_EQ(text(builder.repositoryWebUrl()), entry.web);
    EXPECT_EQ(builder.httpsUrl(), entry.https);
    EXPECT_EQ(builder.sshUrl(), entry.ssh);
    EXPECT_EQ(text(builder.issuesUrl()), entry.issues);
    EXPECT_EQ(text(builder.pullRequestsUrl()), entry.pullRequests);
    EXPECT_EQ(text(builder.createPullRequestUrl("feature/x")), entry.createPullRequest);
    EXPECT_EQ(text(builder.commitUrl(kSha)), entry.commit);
}

TEST(RepositoryUrlBuilderTest, CloudServicesLinks) {
    const QString commit = "/commit/" + kSha;
    const LinkCase cases[] = {
        {"https://github.com/owner/repository.git",
         {},
         {},
         "https://github.com/owner/repository",
         "https://github.com/owner/repository.git",
         "git@github.com:owner/repository.git",
         "https://github.com/owner/repository/issues",
         "https://github.com/owner/repository/pulls",
         "https://github.com/owner/repository/compare/feature%2Fx?expand=1",
         "https://github.com/owner/repository" + commit},
        // No user-info in any link; the port of the scheme itself is no port of its own.
        {"https://alice:secret@github.com:443/owner/repository",
         {},
         {},
         "https://github.com/owner/repository",
         "https://github.com/owner/repository.git",
         "git@github.com:owner/repository",
         "https://github.com/owner/repository/issues",
         "https://github.com/owner/repository/pulls",
         "https://github.com/owner/repository/compare/feature%2Fx?expand=1",
         "https://github.com/owner/repository" + commit},
        {"git@github.com:owner/repository",
         {},
         {},
         "https://github.com/owner/repository",
         "https://github.com/owner/repository.git",
         "git@github.com:owner/repository",
         "https://github.com/owner/repository/issues",
         "https://github.com/owner/repository/pulls",
         "https://github.com/owner/repository/compare/feature%2Fx?expand=1",
         "https://github.com/owner/repository" + commit},
        {"http://gitlab.com/group/sub/repository",
         {},
         {},
         "http://gitlab.com/group/sub/repository",
         "http://gitlab.com/group/sub/repository.git",
         "git@gitlab.com:group/sub/repository",
         "http://gitlab.com/group/sub/repository/-/issues",
         "http://gitlab.com/group/sub/repository/-/merge_requests",
         "http://gitlab.com/group/sub/repository/-/merge_requests/"
         "new?&merge_request%5Bsource_branch%5D=feature%2Fx",
         "http://gitlab.com/group/sub/repository/-" + commit},
        {"ssh://git@gitlab.com:22/group/repository.git",
         {},
         {},
         "https://gitlab.com/group/repository",
         "https://gitlab.com/group/repository.git",
         "git@gitlab.com:group/repository.git",
         "https://gitlab.com/group/repository/-/issues",
         "https://gitlab.com/group/repository/-/merge_requests",
         "https://gitlab.com/group/repository/-/merge_requests/"
         "new?&merge_request%5Bsource_branch%5D=feature%2Fx",
         "https://gitlab.com/group/repository/-" + commit},
        {"https://alice@bitbucket.org/owner/repository.git",
         {},
         {},
         "https://bitbucket.org/owner/repository",
         "https://bitbucket.org/owner/repository.git",
         "git@bitbucket.org:owner/repository.git",
         "https://bitbucket.org/owner/repository/issues",
         "https://bitbucket.org/owner/repository/pull-requests",
         "https://bitbucket.org/owner/repository/pull-requests/new?source=feature%2Fx",
         "https://bitbucket.org/owner/repository/commits/" + kSha},
        {"git@bitbucket.org:owner/repository.git",
         {},
         {},
         "https://bitbucket.org/owner/repository",
         "https://bitbucket.org/owner/repository.git",
         "git@bitbucket.org:owner/repository.git",
         "https://bitbucket.org/owner/repository/issues",
         "https://bitbucket.org/owner/repository/pull-requests",
         "https://bitbucket.org/owner/repository/pull-requests/new?source=feature%2Fx",
         "https://bitbucket.org/owner/repository/commits/" + kSha},
        // A host that is none of the services has no web links; its SSH form still exists.
        {"https://example.com/owner/repository.git",
         {},
         {},
         none,
         none,
         "git@example.com:owner/repository.git",
         none,
         none,
         none,
         none},
        // One path segment is no repository page.
        {"https://github.com/repository",
         {},
         {},
         none,
         none,
         "git@github.com:repository",
         none,
         none,
         none,
         none},
    };
    for (const LinkCase& entry : cases)
        expectLinks(entry);
}

TEST(RepositoryUrlBuilderTest, AzureDevOpsAndItsLegacyDomainLinks) {
    const LinkCase cases[] = {
        {"https://org@dev.azure.com/org/my%20project/_git/repository",
         {},
         {},
         "https://dev.azure.com/org/my%20project/_git/repository",
         "https://dev.azure.com/org/my%20project/_git/repository",
         "git@ssh.dev.azure.com:v3/org/my%20project/repository",
         "https://dev.azure.com/org/my%20project/repository/_workitems",
         "https://dev.azure.com/org/my%20project/_git/repository/pullrequests",
         "https://dev.azure.com/org/my%20project/_git/repository/pullrequestcreate?sourceRef=feature%2Fx",
         "https://dev.azure.com/org/my%20project/_git/repository/commit/" + kSha},
        // The SSH host stays the SSH host.
        {"git@ssh.dev.azure.com:v3/org/project/repository",
         {},
         {},
         "https://dev.azure.com/org/project/_git/repository",
         "https://dev.azure.com/org/project/_git/repository",
         "git@ssh.dev.azure.com:v3/org/project/repository",
         "https://dev.azure.com/org/project/repository/_workitems",
         "https://dev.azure.com/org/project/_git/repository/pullrequests",
         "https://dev.azure.com/org/project/_git/repository/pullrequestcreate?sourceRef=feature%2Fx",
         "https://dev.azure.com/org/project/_git/repository/commit/" + kSha},
        // The collection is in the web page, the issue and pull-request lists only.
        {"https://org.visualstudio.com/DefaultCollection/project/_git/repository",
         {},
         {},
         "https://org.visualstudio.com/DefaultCollection/project/_git/repository",
         "https://org.visualstudio.com/project/_git/repository",
         "org@vs-ssh.visualstudio.com:v3/org/project/repository",
         "https://org.visualstudio.com/DefaultCollection/project/repository/_workitems",
         "https://org.visualstudio.com/DefaultCollection/project/_git/repository/pullrequests",
         "https://org.visualstudio.com/project/_git/repository/pullrequestcreate?sourceRef=feature%2Fx",
         "https://org.visualstudio.com/project/_git/repository/commit/" + kSha},
        {"https://org.visualstudio.com/project/_git/repository",
         {},
         {},
         "https://org.visualstudio.com/project/_git/repository",
         "https://org.visualstudio.com/project/_git/repository",
         "org@vs-ssh.visualstudio.com:v3/org/project/repository",
         "https://org.visualstudio.com/project/repository/_workitems",
         "https://org.visualstudio.com/project/_git/repository/pullrequests",
         "https://org.visualstudio.com/project/_git/repository/pullrequestcreate?sourceRef=feature%2Fx",
         "https://org.visualstudio.com/project/_git/repository/commit/" + kSha},
        {"org@vs-ssh.visualstudio.com:v3/org/project/repository",
         {},
         {},
         "https://org.visualstudio.com/project/_git/repository",
         "https://org.visualstudio.com/project/_git/repository",
         "org@vs-ssh.visualstudio.com:v3/org/project/repository",
         "https://org.visualstudio.com/project/repository/_workitems",
         "https://org.visualstudio.com/project/_git/repository/pullrequests",
         "https://org.visualstudio.com/project/_git/repository/pullrequestcreate?sourceRef=feature%2Fx",
         "https://org.visualstudio.com/project/_git/repository/commit/" + kSha},
        // Without organisation and project there are no links.
        {"https://dev.azure.com/org/repository", {}, {}, none, none, none, none, none, none, none},
    };
    for (const LinkCase& entry : cases)
        expectLinks(entry);
}

TEST(RepositoryUrlBuilderTest, SelfHostedServersLinksFromTheAccountsKind) {
    const LinkCase cases[] = {
        {"https://github.example.com:8443/owner/repository.git", RemoteType::gitHubEnterprise,
         "https://github.example.com:8443", "https://github.example.com:8443/owner/repository",
         "https://github.example.com:8443/owner/repository.git",
         "git@github.example.com:owner/repository.git",
         "https://github.example.com:8443/owner/repository/issues",
         "https://github.example.com:8443/owner/repository/pulls",
         "https://github.example.com:8443/owner/repository/compare/feature%2Fx?expand=1",
         "https://github.example.com:8443/owner/repository/commit/" + kSha},
        {"ssh://git@gitea.example.com:2222/owner/repository.git", RemoteType::gitea,
         "https://gitea.example.com", "https://gitea.example.com/owner/repository",
         // The ssh form keeps the port of the server's own (the short form cannot carry one).
         "https://gitea.example.com/owner/repository.git",
         "ssh://git@gitea.example.com:2222/owner/repository.git",
         "https://gitea.example.com/owner/repository/issues",
         "https://gitea.example.com/owner/repository/pulls",
         "https://gitea.example.com/owner/repository/compare/feature%2Fx",
         "https://gitea.example.com/owner/repository/commit/" + kSha},
        {"https://bitbucket.example.com/scm/KEY/repository.git", RemoteType::bitbucketServer,
         "https://bitbucket.example.com", "https://bitbucket.example.com/projects/KEY/repos/repository",
         "https://bitbucket.example.com/projects/KEY/repos/repository.git",
         "ssh://git@bitbucket.example.com:7999/KEY/repository.git", none,
         "https://bitbucket.example.com/projects/KEY/repos/repository/pull-requests",
         "https://bitbucket.example.com/projects/KEY/repos/repository/"
         "pull-requests?create&sourceBranch=feature%2Fx",
         "https://bitbucket.example.com/projects/KEY/repos/repository/commits/" + kSha},
        {"https://bitbucket.example.com/scm/~alice/repository.git", RemoteType::bitbucketServer,
         "https://bitbucket.example.com", "https://bitbucket.example.com/users/alice/repos/repository",
         "https://bitbucket.example.com/users/alice/repos/repository.git",
         "ssh://git@bitbucket.example.com:7999/~alice/repository.git", none,
         "https://bitbucket.example.com/users/alice/repos/repository/pull-requests",
         "https://bitbucket.example.com/users/alice/repos/repository/"
         "pull-requests?create&sourceBranch=feature%2Fx",
         "https://bitbucket.example.com/users/alice/repos/repository/commits/" + kSha},
        // GitLab Server pages live under the account's server, written in lower case.
        {"git@gitlab.example.com:group/repository.git", RemoteType::gitLabServer,
         "https://GitLab.Example.com/", "https://gitlab.example.com/group/repository",
         "https://gitlab.example.com/group/repository.git", "git@gitlab.example.com:group/repository.git",
         "https://gitlab.example.com/group/repository/-/issues",
         "https://gitlab.example.com/group/repository/-/merge_requests",
         "https://gitlab.example.com/group/repository/-/merge_requests/new?&merge_request%5Bsource_branch%5D="
         "feature%2Fx",
         "https://gitlab.example.com/group/repository/-/commit/" + kSha},
        {"git@gitlab.example.com:group/repository.git",
         RemoteType::gitLabServer,
         {},
         none,
         none,
         "git@gitlab.example.com:group/repository.git",
         none,
         none,
         none,
         none},
        {"git@gitlab.example.com:group/repository.git",
         {},
         {},
         none,
         none,
         "git@gitlab.example.com:group/repository.git",
         none,
         none,
         none,
         none},
        // IPv6 hosts are written in brackets, short ones too.
        {"https://[2001:db8::1]:3000/owner/repository.git", RemoteType::gitea, "https://[2001:db8::1]:3000",
         "https://[2001:db8::1]:3000/owner/repository", "https://[2001:db8::1]:3000/owner/repository.git",
         "git@[2001:db8::1]:owner/repository.git", "https://[2001:db8::1]:3000/owner/repository/issues",
         "https://[2001:db8::1]:3000/owner/repository/pulls",
         "https://[2001:db8::1]:3000/owner/repository/compare/feature%2Fx",
         "https://[2001:db8::1]:3000/owner/repository/commit/" + kSha},
        {"http://[::1]/owner/repository", RemoteType::gitea, "http://[::1]", "http://[::1]/owner/repository",
         "http://[::1]/owner/repository.git", "git@[::1]:owner/repository",
         "http://[::1]/owner/repository/issues", "http://[::1]/owner/repository/pulls",
         "http://[::1]/owner/repository/compare/feature%2Fx", "http://[::1]/owner/repository/commit/" + kSha},
    };
    for (const LinkCase& entry : cases)
        expectLinks(entry);
}

TEST(RepositoryUrlBuilderTest, BitbucketServerPaths) {
    EXPECT_EQ(RepositoryUrlBuilder::bitbucketServerPath("scm/KEY/repository"),
              "projects/KEY/repos/repository");
    EXPECT_EQ(RepositoryUrlBuilder::bitbucketServerPath("KEY/repository/extra"),
              "projects/KEY/repos/repository");
    EXPECT_EQ(RepositoryUrlBuilder::bitbucketServerPath("~alice/repository"), "users/alice/repos/repository");
    EXPECT_EQ(RepositoryUrlBuilder::bitbucketServerPath("scm/repository"), none);
}

} // namespace
