/*
 * Signs the user in to a service at an address they type, using an access token.
 * ServerLoginController runs the whole course: isValid() checks the address and refreshes what
 * depends on it, and submit() proves the token and builds the account. The subclasses vary it
 * through virtual methods for the title, the hint, the address parsing, the service type, the
 * proving service and the stored credential. The address is not cached but parsed again from the
 * text field on each check, so the field remains the single source.
 */
#include "Controllers/Sheets/Accounts/ServerLoginControllers.h"

#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "Controls/ThemedTextField.h"
#include "Services/Hosting/BitbucketServerService.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/GitLabService.h"
#include "Services/Hosting/GiteaService.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {
// No account gives no address, and the field then starts empty. Constructors that call this also
// pass the account to the base class, so they copy it: moving it in the same argument list could
// empty it before it is read here.
std::optional<QUrl> accountServer(const std::shared_ptr<Account>& account) {
    return account ? std::optional<QUrl>(account->serverUrl()) : std::nullopt;
}
std::shared_ptr<RestServiceConnection>
provingConnection(const QUrl& url, std::shared_ptr<RestServiceAuthentication> credential) {
    return std::make_shared<RestServiceConnection>(url, std::move(credential));
}
} // namespace

ServerLoginController::ServerLoginController(std::shared_ptr<Account> account,
                                             std::optional<QUrl> initialServerUrl)
    : ServiceLoginController(std::move(account))
    , initialServerUrl_(std::move(initialServerUrl)) {}

// The check box and the hint row start hidden because they depend on an address; isValid() reveals
// them once one is entered. The virtual title() and hintText() are called here rather than in the
// constructor, where the subclass versions would not be reached.
QWidget* ServerLoginController::loadWindow() {
    QFormLayout* form = nullptr;
    QWidget* window = makeWindow(title(std::nullopt), form);
    serverUrlTextField = new TextFieldWithIcon(window);
    serverUrlTextField->setPlaceholderText(QStringLiteral("https://git.example.com"));
    accessTokenTextField = new ThemedSecureTextField(window);
    insecureCheckBox = new QCheckBox(ServiceLogin::insecureConfirmation(), window);
    insecureCheckBox->setVisible(false);
    hintLabel = new QLabel(hintText(), window);
    hintHyperlinkLabel = new HyperlinkTextField(window);
    hintLabel->setVisible(false);
    hintHyperlinkLabel->setVisible(false);
    form->addRow(QStringLiteral("Server:"), serverUrlTextField);
    form->addRow(QStringLiteral("Access token:"), accessTokenTextField);
    form->addRow(QString(), insecureCheckBox);
    form->addRow(hintLabel, hintHyperlinkLabel);
    connect(serverUrlTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    connect(accessTokenTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    // Ticking the box changes the verdict on an address just as typing does, so it takes the same
    // route.
    connect(insecureCheckBox, &QCheckBox::toggled, this, [this] { controlTextDidChange(); });
    return window;
}

void ServerLoginController::windowDidLoad() {
    ServiceLoginController::windowDidLoad();
    const std::optional<QUrl> initial = initialServerUrl_;
    serverUrlTextField->setText(initial ? initial->toString() : QString());
    // Needed for an empty start: setting an empty text on an empty field changes nothing and emits
    // no textChanged.
    updateSubmitButton();
}

// Both isValid() and submit() read the address through this method, so a subclass that parses
// differently overrides it alone.
std::optional<QUrl> ServerLoginController::enteredServerUrl() const {
    return serverUrlTextField ? ServiceLogin::parseServerUrl(serverUrlTextField->text()) : std::nullopt;
}

// The base version hides the hint; the GitLab and Gitea sheets fall back on it when they have no
// page to link to.
void ServerLoginController::updateHint(const std::optional<QUrl>&) {
    hintLabel->setVisible(false);
    hintHyperlinkLabel->setVisible(false);
}

// More than a query: each call also updates the title, the hint and the check box for the address
// now entered. It does so before the first failing return, so the sheet also follows an address
// that is still incomplete.
bool ServerLoginController::isValid() {
    if (!serverUrlTextField)
        return false;
    const std::optional<QUrl> url = enteredServerUrl();
    if (messageLabel)
        messageLabel->setText(title(url));
    updateHint(url);
    insecureCheckBox->setVisible(url && ServiceLogin::isInsecure(*url));
    if (!url)
        return false;
    // An insecure address is judged together with the check box, so the user's confirmation can
    // change the outcome.
    if (const auto problem = ServiceLogin::addressProblem(*url, insecureCheckBox->isChecked())) {
        // An empty field gets no warning, and a running sign-in keeps its own status text.
        if (!longOperationInProgress && !serverUrlTextField->text().isEmpty())
            setStatus(SheetStatus::warning, *problem);
        return false;
    }
    return true;
}

std::shared_ptr<PrivateAccessTokenAuthentication>
ServerLoginController::storedCredential(const QUrl& url, const QString& user, const QString& token) const {
    return std::make_shared<PrivateAccessTokenAuthentication>(url, user, token);
}

void ServerLoginController::submit() {
    const std::optional<QUrl> url = enteredServerUrl();
    if (!url || !isValid())
        return;
    const QString token = accessTokenTextField->text();
    // Address, token and type are fixed before the request starts and captured by value, so the
    // account matches what was proved even if the fields change meanwhile.
    const RemoteType type = serviceType(*url);
    beginSigningIn();
    // The user name comes from the service's answer, which is why the stored credential can only
    // be built inside this callback.
    proveUser(provingService(*url, token), __FUNCTION__, [this, url = *url, token, type](const User& user) {
        const auto credential = storedCredential(url, user.username, token);
        Account::Fields fields;
        fields.serviceType = type;
        fields.authenticationType = RestServiceAuthenticationType::accessToken;
        fields.serverUrl = url;
        fields.username = user.username;
        fields.avatarUrl = user.avatarUrl;
        fields.enableNotifications = notificationsEnabled();
        finishSignIn(
            fields, [credential] { return credential->save(); }, credential->keychainKey());
    });
}

// GitHub Enterprise

GitHubEnterpriseLoginController::GitHubEnterpriseLoginController(std::shared_ptr<Account> account)
    : ServerLoginController(account, accountServer(account)) {}

// Uses the Enterprise parser, so validation and submission both work with the address it returns
// rather than the general one.
std::optional<QUrl> GitHubEnterpriseLoginController::enteredServerUrl() const {
    return serverUrlTextField ? ServiceLogin::enterpriseServerUrl(serverUrlTextField->text()) : std::nullopt;
}

QString GitHubEnterpriseLoginController::title(const std::optional<QUrl>&) const {
    return remoteTypeTitle(RemoteType::gitHubEnterprise);
}

std::shared_ptr<GitRestService> GitHubEnterpriseLoginController::provingService(const QUrl& url,
                                                                                const QString& token) const {
    auto credential = std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token);
    // The second argument is true here, while the GitHub cloud sheet passes false for the same
    // service class.
    return std::make_shared<GitHubService>(provingConnection(url, credential), true);
}

// GitLab

GitLabLoginController::GitLabLoginController(std::optional<QUrl> initialServerUrl,
                                             std::shared_ptr<Account> account)
    : ServerLoginController(std::move(account), std::move(initialServerUrl)) {}

// Until an address can be parsed the title is that of the GitLab cloud; after that it follows the
// address as it is typed.
QString GitLabLoginController::title(const std::optional<QUrl>& url) const {
    return remoteTypeTitle(url ? ServiceLogin::gitLabType(*url) : RemoteType::gitLab);
}

QString GitLabLoginController::hintText() const {
    return QStringLiteral("Create a personal access token on");
}

void GitLabLoginController::updateHint(const std::optional<QUrl>& url) {
    const std::optional<QUrl> page = url ? ServiceLogin::gitLabTokenPageUrl(*url) : std::nullopt;
    if (!page) {
        ServerLoginController::updateHint(url);
        return;
    }
    hintHyperlinkLabel->setToolTip(ServiceLogin::gitLabScopesToolTip());
    // Dereferencing url is sound here, as page can only be set when url is.
    hintHyperlinkLabel->setStringValue(ServiceLogin::gitLabLinkText(*url));
    hintHyperlinkLabel->setUrl(page->toString());
    hintLabel->setVisible(true);
    hintHyperlinkLabel->setVisible(true);
}

// The address decides the type, not the entry the sheet was opened from: loginSheet() uses this
// class for both GitLab kinds, so a cloud address typed in the server sheet is saved with the type
// gitLabType() gives it.
RemoteType GitLabLoginController::serviceType(const QUrl& url) const {
    return ServiceLogin::gitLabType(url);
}

std::shared_ptr<GitRestService> GitLabLoginController::provingService(const QUrl& url,
                                                                      const QString& token) const {
    auto credential =
        std::make_shared<GitLabPrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token);
    // The flag comes from the same gitLabType() as the saved type, so the two cannot disagree.
    return std::make_shared<GitLabService>(provingConnection(url, credential),
                                           ServiceLogin::gitLabType(url) == RemoteType::gitLabServer);
}

// Overridden so that the saved credential is of the same GitLab kind as the one that proved the
// token.
std::shared_ptr<PrivateAccessTokenAuthentication>
GitLabLoginController::storedCredential(const QUrl& url, const QString& user, const QString& token) const {
    return std::make_shared<GitLabPrivateAccessTokenAuthentication>(url, user, token);
}

// Bitbucket Server

BitbucketServerLoginController::BitbucketServerLoginController(std::shared_ptr<Account> account)
    : ServerLoginController(account, accountServer(account)) {}

QString BitbucketServerLoginController::title(const std::optional<QUrl>&) const {
    return remoteTypeTitle(RemoteType::bitbucketServer);
}

std::shared_ptr<GitRestService> BitbucketServerLoginController::provingService(const QUrl& url,
                                                                               const QString& token) const {
    // As in the other sheets, this credential serves the proving request alone; storedCredential()
    // makes the one that is kept.
    auto credential = std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token);
    return std::make_shared<BitbucketServerService>(provingConnection(url, credential));
}

// Gitea

GiteaLoginController::GiteaLoginController(std::shared_ptr<Account> account)
    : ServerLoginController(account, accountServer(account)) {}

QString GiteaLoginController::title(const std::optional<QUrl>&) const {
    return remoteTypeTitle(RemoteType::gitea);
}

QString GiteaLoginController::hintText() const {
    return QStringLiteral("Create an access token on");
}

void GiteaLoginController::updateHint(const std::optional<QUrl>& url) {
    // A URL can parse and still have no host; no link to a token page could be built from it, so
    // the hint stays hidden.
    if (!url || url->host().isEmpty()) {
        ServerLoginController::updateHint(url);
        return;
    }
    hintHyperlinkLabel->setStringValue(QStringLiteral("the applications page"));
    hintHyperlinkLabel->setUrl(ServiceLogin::giteaTokenPageUrl(*url).toString());
    hintLabel->setVisible(true);
    hintHyperlinkLabel->setVisible(true);
}

std::shared_ptr<GitRestService> GiteaLoginController::provingService(const QUrl& url,
                                                                     const QString& token) const {
    auto credential = std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token);
    return std::make_shared<GiteaService>(provingConnection(url, credential));
}
