#pragma once

// The addresses around one remote URL: its HTTPS and SSH clone forms, the repository's web page, the issue
// and pull-request lists, the page that starts a pull request from a branch and the page of a commit. Each
// hosting type lays out its pages in its own way; Azure DevOps needs the organisation, the project and (on
// its legacy domain) the collection, read out of the slug once, here. Every address is optional: callers
// hide what is absent. A short-lived value, made, asked and dropped on one thread.

#include <optional>

#include <QString>
#include <QUrl>

#include "Models/RemoteType.h"
#include "Models/RepositoryUrl.h"

class Remote;

class RepositoryUrlBuilder {
public:
    // remoteType, when given, replaces the URL's own type. Callers with a Remote that has a matched account
    // pass the account's server URL and service kind (forRemote does); a typed URL passes neither.
    explicit RepositoryUrlBuilder(RepositoryUrl repositoryUrl, std::optional<QUrl> serverUrl = std::nullopt,
                                  std::optional<RemoteType> remoteType = std::nullopt);
    static RepositoryUrlBuilder forRemote(const Remote& remote);

    const RepositoryUrl& repositoryUrl() const { return repositoryUrl_; }
    // The hosting server's base address; none means no web links at all.
    const std::optional<QUrl>& serverUrlBase() const { return serverUrlBase_; }
    RemoteType remoteType() const { return remoteType_; }
    const std::optional<QString>& azureOwner() const { return azureOwner_; }
    const std::optional<QString>& azureProjectName() const { return azureProjectName_; }
    const std::optional<QString>& visualStudioCOllection() const { return visualStudioCOllection_; }

    std::optional<QString> httpsUrl() const;
    std::optional<QString> sshUrl() const;
    std::optional<QUrl> repositoryWebUrl() const;
    std::optional<QUrl> issuesUrl() const;
    std::optional<QUrl> pullRequestsUrl() const;
    // sourceBranch is a short branch name; every character but letters and digits is percent-encoded.
    std::optional<QUrl> createPullRequestUrl(const QString& sourceBranch) const;
    // sha is the commit id as 40 hex digits.
    std::optional<QUrl> commitUrl(const QString& sha) const;

    // An IPv6 literal (any host holding ":", which no host name can) is written in brackets in a URL.
    static bool hostNeedsBrackets(const QString& host);
    // The web path of a Bitbucket Server repository for its slug: "projects/KEY/repos/name", or
    // "users/name/repos/repository" for a personal "~name" one.
    static std::optional<QString> bitbucketServerPath(const QString& slug);

private:
    std::optional<QString> webText() const;
    // "https://" and the organisation's legacy-domain host, then the collection and "/" when wanted.
    std::optional<QString> legacyPrefix(bool withCollection) const;
    // "https://", the Azure DevOps host, "/", the organisation and "/".
    std::optional<QString> azurePrefix() const;

    RepositoryUrl repositoryUrl_;
    std::optional<QUrl> serverUrlBase_;
    RemoteType remoteType_;
    std::optional<QString> azureOwner_;
    std::optional<QString> azureProjectName_;
    std::optional<QString> visualStudioCOllection_;
};
