#pragma once

// The outside addresses and client registrations the hosting-service code talks to. Each is a user
// default, read on every use, whose absence gives the built-in address (the client identifiers and
// secrets have none: they are supplied by the build's or the user's settings), so that a test or a
// private deployment points them elsewhere without a rebuild.

#include <QString>
#include <QUrl>

class UserDefaults;

namespace HostingEndpoints {

// Read from defaults, then from the application's standard defaults, then the built-in value.
QUrl gitHubApi(UserDefaults* defaults = nullptr);
QUrl gitHubWeb(UserDefaults* defaults = nullptr);
QUrl gitLabApi(UserDefaults* defaults = nullptr);
QUrl gitLabWeb(UserDefaults* defaults = nullptr);
QUrl bitbucketApi(UserDefaults* defaults = nullptr);
QUrl bitbucketWeb(UserDefaults* defaults = nullptr);
QString gitHubAvatarServer(UserDefaults* defaults = nullptr);
QString gravatarServer(UserDefaults* defaults = nullptr);
QString gitHubNoReplyDomain(UserDefaults* defaults = nullptr);
// The whole address that the service sends its own mails from.
QString gitHubNoReplySender(UserDefaults* defaults = nullptr);
QString gitHubClientId(UserDefaults* defaults = nullptr);
QString gitHubClientSecret(UserDefaults* defaults = nullptr);
QString bitbucketConsumerKey(UserDefaults* defaults = nullptr);
QString bitbucketConsumerSecret(UserDefaults* defaults = nullptr);

// The account server addresses of the three cloud services: the built-in web addresses, which accounts
// and their keychain entries are named by whatever the settings point the requests at.
QUrl cloudBitbucket();
QUrl cloudGitHub();
QUrl cloudGitLab();

} // namespace HostingEndpoints
