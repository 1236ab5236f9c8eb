#include "Services/Hosting/HostingEndpoints.h"

#include "Models/HostingServiceConsts.h"
#include "Platform/UserDefaults.h"

namespace {

// The given store's value, else the standard store's, else fallback.
QString setting(UserDefaults* defaults, const char* key, const QString& fallback) {
    for (UserDefaults* store : {defaults, &UserDefaults::standard()}) {
        if (!store)
            continue;
        const std::optional<QString> value = store->stringForKey(QString::fromLatin1(key));
        if (value && !value->trimmed().isEmpty())
            return value->trimmed();
    }
    return fallback;
}

QUrl address(UserDefaults* defaults, const char* key, const QUrl& fallback) {
    const QString text = setting(defaults, key, {});
    return text.isEmpty() ? fallback : QUrl(text);
}

} // namespace

namespace HostingEndpoints {

QUrl gitHubApi(UserDefaults* defaults) {
    return address(defaults, gitHubApiKey, Consts::Services::Api::gitHubApiUrl());
}
QUrl gitHubWeb(UserDefaults* defaults) {
    return address(defaults, gitHubWebKey, Consts::Services::gitHubWebUrl());
}
QUrl gitLabApi(UserDefaults* defaults) {
    return address(defaults, gitLabApiKey, Consts::Services::Api::gitLabApiUrl());
}
QUrl gitLabWeb(UserDefaults* defaults) {
    return address(defaults, gitLabWebKey, Consts::Services::gitLabWebUrl());
}
QUrl bitbucketApi(UserDefaults* defaults) {
    return address(defaults, bitbucketApiKey, Consts::Services::Api::bitbucketApiUrl());
}
QUrl bitbucketWeb(UserDefaults* defaults) {
    return address(defaults, bitbucketWebKey, Consts::Services::bitbucketWebUrl());
}
QString gitHubAvatarServer(UserDefaults* defaults) {
    return setting(defaults, gitHubAvatarKey, QStringLiteral("https://avatars.githubusercontent.com"));
}
QString gravatarServer(UserDefaults* defaults) {
    return setting(defaults, gravatarKey, QStringLiteral("https://www.gravatar.com"));
}
QString gitHubNoReplyDomain(UserDefaults* defaults) {
    return setting(defaults, gitHubNoReplyDomainKey, QStringLiteral("users.noreply.github.com"));
}
QString gitHubNoReplySender(UserDefaults* defaults) {
    return setting(defaults, gitHubNoReplySenderKey, QStringLiteral("noreply@github.com"));
}
QString gitHubClientId(UserDefaults* defaults) {
    return setting(defaults, gitHubClientIdKey, {});
}
QString gitHubClientSecret(UserDefaults* defaults) {
    return setting(defaults, gitHubClientSecretKey, {});
}
QString bitbucketConsumerKey(UserDefaults* defaults) {
    return setting(defaults, bitbucketConsumerKeyKey, {});
}
QString bitbucketConsumerSecret(UserDefaults* defaults) {
    return setting(defaults, bitbucketConsumerSecretKey, {});
}

QUrl cloudBitbucket() {
    return Consts::Services::bitbucketWebUrl();
}
QUrl cloudGitHub() {
    return Consts::Services::gitHubWebUrl();
}
QUrl cloudGitLab() {
    return Consts::Services::gitLabWebUrl();
}

} // namespace HostingEndpoints
