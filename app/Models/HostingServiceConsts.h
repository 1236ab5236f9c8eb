#pragma once

// The base addresses of the hosting services' web sites and of their programming interfaces. Each is made
// once, on first use (safe from any thread), and never changes.

#include <QUrl>

namespace Consts {

namespace Services {
const QUrl& bitbucketWebUrl();
const QUrl& gitHubWebUrl();
const QUrl& gitLabWebUrl();
namespace Api {
const QUrl& bitbucketApiUrl();
const QUrl& gitHubApiUrl();
// For GitLab the API base is the web address itself.
const QUrl& gitLabApiUrl();
} // namespace Api
} // namespace Services

} // namespace Consts
