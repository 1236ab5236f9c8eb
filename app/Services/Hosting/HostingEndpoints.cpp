/*
 * Gives each outside address or client registration from the first place that has one: the
 * caller's store, the standard store, then a built-in value. The address functions go through
 * address(), which makes a QUrl of the text, and the others take the text from overriddenValue()
 * directly. Nothing is cached, so a changed setting counts from the next call. The three cloud
 * functions at the end skip the stores altogether.
 */
#include "Services/Hosting/HostingEndpoints.h"

#include "Models/HostingServiceConsts.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// The given store's value, else the standard store's, else fallback.
QString overriddenValue(UserDefaults* defaults, const Settings::OptionalSetting<QString>& setting,
                        const QString& fallback) {
    // The order of this list is the precedence. A null store is skipped, so calling without one
    // reads just the standard store.
    for (UserDefaults* store : {defaults, &UserDefaults::standard()}) {
        if (!store)
            continue;
        const std::optional<QString> value = store->value(setting);
        // A value of blanks counts as unset and the search goes on: with "  " in the given store
        // and " host " in the standard one the result is "host".
        if (value && !value->trimmed().isEmpty())
            return value->trimmed();
    }
    return fallback;
}

QUrl address(UserDefaults* defaults, const Settings::OptionalSetting<QString>& setting,
             const QUrl& fallback) {
    // The empty fallback marks "no override". It cannot be mistaken for a stored value, because
    // overriddenValue passes over blank ones.
    const QString text = overriddenValue(defaults, setting, {});
    return text.isEmpty() ? fallback : QUrl(text);
}

} // namespace

namespace HostingEndpoints {

QUrl gitHubApi(UserDefaults* defaults) {
    return address(defaults, Settings::hostingGitHubApiUrl, Consts::Services::Api::gitHubApiUrl());
}
QUrl gitHubWeb(UserDefaults* defaults) {
    return address(defaults, Settings::hostingGitHubWebUrl, Consts::Services::gitHubWebUrl());
}
QUrl gitLabApi(UserDefaults* defaults) {
    return address(defaults, Settings::hostingGitLabApiUrl, Consts::Services::Api::gitLabApiUrl());
}
QUrl gitLabWeb(UserDefaults* defaults) {
    return address(defaults, Settings::hostingGitLabWebUrl, Consts::Services::gitLabWebUrl());
}
QUrl bitbucketApi(UserDefaults* defaults) {
    return address(defaults, Settings::hostingBitbucketApiUrl, Consts::Services::Api::bitbucketApiUrl());
}
QUrl bitbucketWeb(UserDefaults* defaults) {
    return address(defaults, Settings::hostingBitbucketWebUrl, Consts::Services::bitbucketWebUrl());
}
// Returned as text, not as a QUrl, so an override comes back exactly as stored apart from blanks
// at its ends.
QString gitHubAvatarServer(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGitHubAvatarUrl,
                           QStringLiteral("https://avatars.githubusercontent.com"));
}
QString gravatarServer(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGravatarUrl,
                           QStringLiteral("https://www.gravatar.com"));
}
QString gitHubNoReplyDomain(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGitHubNoReplyDomain,
                           QStringLiteral("users.noreply.github.com"));
}
QString gitHubNoReplySender(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGitHubNoReplySender,
                           QStringLiteral("noreply@github.com"));
}
// There is no built-in value here or in the three functions below: a caller gets an empty text
// when neither store has one and must expect that.
QString gitHubClientId(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGitHubClientId, {});
}
QString gitHubClientSecret(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingGitHubClientSecret, {});
}
QString bitbucketConsumerKey(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingBitbucketConsumerKey, {});
}
QString bitbucketConsumerSecret(UserDefaults* defaults) {
    return overriddenValue(defaults, Settings::hostingBitbucketConsumerSecret, {});
}

// Takes no store on purpose: bitbucketWeb() follows the settings, while this address has to stay
// the same for as long as accounts are named by it.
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
