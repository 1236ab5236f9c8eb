#pragma once

// The rules every sign-in sheet shares, without widgets: how a typed server address is read and when it
// may be signed in to (a host is needed; http:// only when the user has confirmed it, since the token
// would travel unencrypted), the token pages the hints link to, the titles of the sign-in modes, and the
// last step of a proven sign-in. That step stores the new credential first and only then logs out the
// account that was renewed, so a failed store leaves the old account signed in; when both name the same
// keychain entry the old one is not destroyed (that would remove the new secret).

#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "Models/Account.h"
#include "Models/AccountManager.h"
#include "Platform/BackgroundWork.h"
#include "Platform/MainThread.h"
#include "Utils/Rest/RestServiceAuthentication.h"

namespace ServiceLogin {

QString signingInText();        // "Signing in…"
QString cannotSaveText();       // "Cannot save authentication"
QString insecureConfirmation(); // the check box that allows http://

// text as typed, as an address; none for an empty or blank text or one that does not parse.
std::optional<QUrl> parseServerUrl(const QString& text);
// The GitHub Enterprise form: lower case, one trailing "/" removed, then parsed.
std::optional<QUrl> enterpriseServerUrl(const QString& text);
bool isInsecure(const QUrl& url);
// Why url cannot be signed in to; none when it can. insecureAllowed: the user confirmed http://.
std::optional<QString> addressProblem(const QUrl& url, bool insecureAllowed);

// GitLab: the cloud for exactly the cloud's address, else a server of its own.
RemoteType gitLabType(const QUrl& url);
// The personal-access-token page of a GitLab server (none without a host), its link text, and Gitea's.
std::optional<QUrl> gitLabTokenPageUrl(const QUrl& server);
QString gitLabLinkText(const QUrl& server);
QUrl giteaTokenPageUrl(const QUrl& server);

// "Log in on GitHub.com (OAuth)" and "Log in on Bitbucket.org (OAuth)".
QString gitHubOAuthTitle();
QString bitbucketOAuthTitle();
QString bitbucketScopesToolTip();
QString gitLabScopesToolTip();

// The keychain key of a credential object; none for a kind without one.
std::optional<QString> credentialKey(const RestServiceAuthentication* credential);

// Stores the proven credential (save), then logs out renewed (when given) unless it is the same account
// under the same key, then adds the account of fields and writes the list. Fails with
// cannotSaveText() when save fails; nothing else changes then.
std::expected<std::shared_ptr<Account>, QString>
complete(AccountManager& manager, const std::shared_ptr<Account>& renewed, const Account::Fields& fields,
         const std::function<bool()>& save, const std::optional<QString>& newKey);

} // namespace ServiceLogin
