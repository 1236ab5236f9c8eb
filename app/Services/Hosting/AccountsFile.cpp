/*
 * Turns accounts into a JSON array on disk and back, and gives each account the credential,
 * connection and client that fit its service. Loading runs from loadAccounts through
 * accountFromJson to makeAccount; saving runs from saveAccounts through encode and accountToJson
 * to an atomic write. Both directions take the service names from serviceTypeText, so changing a
 * name there changes the file format. A bad element is dropped without harm to the others, while a
 * file that is not a JSON array yields nothing. store binds both directions to one path for
 * AccountManager.
 */
#include "Services/Hosting/AccountsFile.h"

#include <cmath>

#include <QFile>
#include <QTimeZone>

#include "Platform/AtomicFile.h"
#include "Platform/FolderConsts.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/BitbucketServerService.h"
#include "Services/Hosting/BitbucketService.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/GitLabService.h"
#include "Services/Hosting/GiteaService.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

// Used in both directions: on loading it decides which accounts may inherit the former
// application-wide switch, on saving which accounts get the notification keys. A service added
// here changes both at once.
bool reportsNotifications(RemoteType type) {
    return type == RemoteType::gitea || type == RemoteType::gitHub || type == RemoteType::gitHubEnterprise;
}

// The token service's renewal, over the application's client registration.
BitbucketOAuthAuthentication::Refresher bitbucketRefresher() {
    // Captures nothing and builds its client on each call, so the function can be kept by a
    // credential for as long as that lives.
    return [](const QString& refreshToken) {
        // The consumer key and secret take the places of user name and password: this identifies
        // the application, not the account being renewed.
        auto client =
            std::make_shared<BasicAuthentication>(std::nullopt, HostingEndpoints::bitbucketConsumerKey(),
                                                  HostingEndpoints::bitbucketConsumerSecret());
        // Renewal goes to the bitbucketWeb address, whereas the account's ordinary requests go to
        // bitbucketApi.
        BitbucketAuthenticationService service(
            std::make_shared<RestServiceConnection>(HostingEndpoints::bitbucketWeb(), client));
        return service.renewAccessToken(refreshToken);
    };
}

} // namespace

namespace AccountsFile {

// The service type alone selects the client and, except for Bitbucket, the credential class too.
// Every credential gets the account's own server URL and user name, even where the connection
// talks to a different API address.
std::shared_ptr<Account> makeAccount(Account::Fields fields) {
    const QUrl server = fields.serverUrl;
    const QString user = fields.username;
    std::shared_ptr<RestServiceAuthentication> credential;
    std::shared_ptr<RestServiceConnection> connection;
    std::shared_ptr<GitRestService> service;
    // There is no default case, so a compiler that checks enum switches can point here when a
    // RemoteType is added.
    switch (fields.serviceType) {
    case RemoteType::bitbucket:
        // Bitbucket has three credentials: OAuth with a renewal function, an access token with an
        // e-mail address, and an access token without one. The last is the fallback for an account
        // whose file entry has no "email".
        if (fields.authenticationType == RestServiceAuthenticationType::oAuth)
            credential = std::make_shared<BitbucketOAuthAuthentication>(server, user, std::nullopt,
                                                                        bitbucketRefresher());
        else if (fields.email)
            credential = std::make_shared<BitbucketBasicAuthentication>(server, user, *fields.email);
        else
            credential = std::make_shared<BasicAuthentication>(server, user);
        // The hosted services connect to a fixed API address from HostingEndpoints; the
        // self-hosted ones below connect to the server URL of the account.
        connection = std::make_shared<RestServiceConnection>(HostingEndpoints::bitbucketApi(), credential);
        service = std::make_shared<BitbucketService>(connection);
        break;
    case RemoteType::bitbucketServer:
        connection = std::make_shared<RestServiceConnection>(
            server, std::make_shared<PrivateAccessTokenAuthentication>(server, user));
        service = std::make_shared<BitbucketServerService>(connection);
        break;
    case RemoteType::gitea:
        connection = std::make_shared<RestServiceConnection>(
            server, std::make_shared<PrivateAccessTokenAuthentication>(server, user));
        service = std::make_shared<GiteaService>(connection);
        break;
    case RemoteType::gitHub:
        connection = std::make_shared<RestServiceConnection>(
            HostingEndpoints::gitHubApi(), std::make_shared<GitHubOAuthAuthentication>(server, user));
        service = std::make_shared<GitHubService>(connection, false);
        break;
    case RemoteType::gitHubEnterprise:
        connection = std::make_shared<RestServiceConnection>(
            server, std::make_shared<PrivateAccessTokenAuthentication>(server, user));
        // The same client class serves both kinds of GitHub, and this flag tells them apart;
        // GitLabService takes one in the same way.
        service = std::make_shared<GitHubService>(connection, true);
        break;
    case RemoteType::gitLab:
        connection = std::make_shared<RestServiceConnection>(
            HostingEndpoints::gitLabApi(),
            std::make_shared<GitLabPrivateAccessTokenAuthentication>(server, user));
        service = std::make_shared<GitLabService>(connection, false);
        break;
    case RemoteType::gitLabServer:
        connection = std::make_shared<RestServiceConnection>(
            server, std::make_shared<GitLabPrivateAccessTokenAuthentication>(server, user));
        service = std::make_shared<GitLabService>(connection, true);
        break;
    // These types have no client here. The account is still made, but with a null connection and a
    // null service, so code that takes accounts of any type must expect both to be null.
    case RemoteType::azure:
    case RemoteType::visualStudio:
    case RemoteType::unknown:
        break;
    }
    return std::make_shared<Account>(std::move(fields), std::move(connection), std::move(service));
}

// Gives nothing for the types that makeAccount has no client for. The texts are stored in users'
// files, so a renamed one would make existing entries unreadable.
std::optional<QString> serviceTypeText(RemoteType type) {
    switch (type) {
    case RemoteType::bitbucket:
        return QStringLiteral("Bitbucket");
    case RemoteType::bitbucketServer:
        return QStringLiteral("BitbucketServer");
    case RemoteType::gitea:
        return QStringLiteral("Gitea");
    case RemoteType::gitHub:
        return QStringLiteral("GitHub");
    case RemoteType::gitHubEnterprise:
        return QStringLiteral("GitHubEnterprise");
    case RemoteType::gitLab:
        return QStringLiteral("GitLab");
    case RemoteType::gitLabServer:
        return QStringLiteral("GitLabServer");
    case RemoteType::azure:
    case RemoteType::visualStudio:
    case RemoteType::unknown:
        break;
    }
    return std::nullopt;
}

// Searches by comparing with serviceTypeText, so each spelling exists in one place. A new type has
// to join this list as well, otherwise it would be written but refused on loading. The comparison
// is exact: "GitHub" is found, "github" is not.
std::optional<RemoteType> serviceTypeFromText(const QString& text) {
    for (RemoteType type :
         {RemoteType::bitbucket, RemoteType::bitbucketServer, RemoteType::gitea, RemoteType::gitHub,
          RemoteType::gitHubEnterprise, RemoteType::gitLab, RemoteType::gitLabServer}) {
        if (serviceTypeText(type) == text)
            return type;
    }
    return std::nullopt;
}

// Checks everything that is required before it touches the defaults, so an invalid element returns
// null without using up the former notification switch.
std::shared_ptr<Account> accountFromJson(const nlohmann::json& value, UserDefaults* defaults) {
    if (!value.is_object())
        return nullptr;
    const std::optional<QString> typeText = JsonRead::text(value, "serviceType");
    const std::optional<RemoteType> type = typeText ? serviceTypeFromText(*typeText) : std::nullopt;
    const std::optional<QString> authenticationText = JsonRead::text(value, "authenticationType");
    // Exactly two authentication texts are accepted. Anything else refuses the element rather than
    // falling back to one of them.
    if (!type || !authenticationText ||
        (*authenticationText != QLatin1String("AccessToken") &&
         *authenticationText != QLatin1String("OAuth")))
        return nullptr;
    const std::optional<QUrl> server = JsonRead::url(value, "serverUrl");
    const std::optional<QString> username = JsonRead::text(value, "username");
    // The host check catches text that parses as a URL but names no server: "example.org" without
    // a scheme is only a path and has an empty host.
    if (!server || server->host().isEmpty() || !username)
        return nullptr;

    Account::Fields fields;
    fields.serviceType = *type;
    fields.authenticationType = *authenticationText == QLatin1String("OAuth")
                                    ? RestServiceAuthenticationType::oAuth
                                    : RestServiceAuthenticationType::accessToken;
    fields.serverUrl = *server;
    fields.username = *username;
    fields.avatarUrl = JsonRead::url(value, "avatarUrl");
    // The e-mail address matters only to this pairing, where its presence makes makeAccount choose
    // BitbucketBasicAuthentication. For other accounts an "email" in the file is ignored.
    if (*type == RemoteType::bitbucket &&
        fields.authenticationType == RestServiceAuthenticationType::accessToken)
        fields.email = JsonRead::text(value, "email");
    const std::optional<bool> enable = JsonRead::boolean(value, "enableNotifications");
    // A value in the element itself wins over the former switch, which is consulted only when
    // "enableNotifications" is absent or no boolean.
    if (reportsNotifications(*type)) {
        UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
        if (enable) {
            fields.enableNotifications = *enable;
        } else {
            const QVariant legacy =
                store.value(Settings::enableRemoteServiceNotifications).value_or(QVariant());
            // The type is tested first because QVariant would also convert other values: a stored
            // string "true" would give true from toBool, but counts as off here.
            fields.enableNotifications = legacy.typeId() == QMetaType::Bool && legacy.toBool();
        }
        store.reset(Settings::enableRemoteServiceNotifications);
    } else {
        fields.enableNotifications = enable.value_or(false);
    }
    // Seconds since 1970; a number out of any date's range (a damaged file) is left out, not converted.
    if (const nlohmann::json* time = JsonRead::member(value, "notificationsUpdatedAt");
        time && time->is_number()) {
        // The bound keeps the conversion within 64 bits: 1e13 seconds are 1e16 milliseconds, well
        // below the limit of about 9.2e18. As an example, 1700000000.25 becomes 1700000000250
        // milliseconds, so fractions survive to the millisecond. Whole numbers in the file are
        // accepted too.
        const double seconds = time->get<double>();
        if (std::isfinite(seconds) && std::abs(seconds) < 1e13)
            fields.notificationsUpdatedAt =
                QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
    }
    return makeAccount(std::move(fields));
}

// The counterpart of accountFromJson: a key added on one side needs its match on the other.
nlohmann::json accountToJson(const Account& account) {
    const Account::Fields fields = account.fields();
    nlohmann::json object = nlohmann::json::object();
    const std::optional<QString> type = serviceTypeText(fields.serviceType);
    // A type without a text is written as null. accountFromJson refuses such an element, so an
    // account of that type does not come back on loading.
    object["serviceType"] = type ? nlohmann::json(type->toStdString()) : nlohmann::json();
    object["authenticationType"] =
        fields.authenticationType == RestServiceAuthenticationType::oAuth ? "OAuth" : "AccessToken";
    // Encoded, as the reader takes it: a decoded "%20" would be a blank, which no server address holds.
    object["serverUrl"] = fields.serverUrl.toString(QUrl::FullyEncoded).toStdString();
    object["username"] = fields.username.toStdString();
    object["avatarUrl"] =
        fields.avatarUrl ? nlohmann::json(fields.avatarUrl->toString().toStdString()) : nlohmann::json();
    // The notification keys are written only when notifications are on; switching them off
    // therefore also drops the stored time. The e-mail branch can hang on this else because
    // Bitbucket is not among the types of reportsNotifications, so no account needs both branches.
    if (fields.enableNotifications && reportsNotifications(fields.serviceType)) {
        object["enableNotifications"] = true;
        if (fields.notificationsUpdatedAt)
            object["notificationsUpdatedAt"] =
                double(fields.notificationsUpdatedAt->toMSecsSinceEpoch()) / 1000.0;
    } else if (fields.serviceType == RemoteType::bitbucket &&
               fields.authenticationType == RestServiceAuthenticationType::accessToken && fields.email) {
        object["email"] = fields.email->toStdString();
    }
    return object;
}

// An empty list encodes as "[]", which loads again as an empty list and not as a missing file.
std::optional<QByteArray> encode(const AccountManager::Accounts& accounts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& account : accounts)
        list.push_back(accountToJson(*account));
    try {
        // dump throws when a string is not valid UTF-8. The exception ends here as an empty
        // result, so callers need no handler of their own.
        return QByteArray::fromStdString(list.dump());
    } catch (const nlohmann::json::exception& error) {
        TARN_LOG_ERROR("Cannot encode Account to JSON");
        TARN_LOG_ERROR("{}", error.what());
        return std::nullopt;
    }
}

QString standardPath() {
    return Consts::Folders::applicationSupport() + QStringLiteral("/accounts.json");
}

// The result keeps two cases apart: nothing when no list could be read, and an empty list when the
// array held no usable element.
std::optional<AccountManager::Accounts> loadAccounts(const QString& path, UserDefaults* defaults) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        TARN_LOG_ERROR("{}", file.errorString());
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // The last argument turns exceptions off, so broken text gives a discarded value to test for
    // instead of a throw. An empty file ends there as well.
    const nlohmann::json parsed =
        nlohmann::json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (parsed.is_discarded()) {
        TARN_LOG_ERROR("The accounts file '{}' is not JSON", path);
        return std::nullopt;
    }
    // Valid JSON of another shape, such as a single object, gives nothing.
    if (!parsed.is_array())
        return std::nullopt;
    AccountManager::Accounts accounts;
    // The accounts keep the order of the file, and elements that describe the same account twice
    // are both kept.
    for (const nlohmann::json& element : parsed) {
        if (std::shared_ptr<Account> account = accountFromJson(element, defaults))
            accounts.push_back(std::move(account));
    }
    return accounts;
}

// Encoding comes before any writing, so a list that cannot be encoded leaves the present file as
// it was. Failures are only logged; the caller is not told.
void saveAccounts(const QString& path, const AccountManager::Accounts& accounts) {
    const std::optional<QByteArray> data = encode(accounts);
    if (!data)
        return;
    QString error;
    if (!writeFileAtomically(path, *data, &error)) {
        TARN_LOG_ERROR("Cannot write accounts to '{}'", path);
        TARN_LOG_ERROR("{}", error);
    }
}

// The path is copied into both functions, but defaults is kept as a bare pointer and has to
// outlive the store. Where loadAccounts gives nothing, the manager receives an empty list.
AccountManager::Store store(const QString& path, UserDefaults* defaults) {
    return AccountManager::Store{
        [path, defaults] { return loadAccounts(path, defaults).value_or(AccountManager::Accounts{}); },
        [path](const AccountManager::Accounts& accounts) { saveAccounts(path, accounts); }};
}

} // namespace AccountsFile
