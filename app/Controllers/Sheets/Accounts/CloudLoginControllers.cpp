/*
 * Signs the user in to GitHub or Bitbucket and turns the proved user into an account.
 * CloudLoginController owns the choice between token and OAuth: submit() sends control to one of
 * two virtual methods, and runOAuth() carries the browser flow held in flow_. Both ways then go
 * through the same steps in each subclass: a credential without server or user name is used to ask
 * the service who the user is, a second one is built with the answer, and finishSignIn() receives
 * the account fields with the action that saves it. The subclasses' windowDidLoad() must fill the
 * pop-up before a mode is selected or rows are shown.
 */
#include "Controllers/Sheets/Accounts/CloudLoginControllers.h"

#include <QBoxLayout>
#include <QStandardItemModel>

#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "Controls/ThemedTextField.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Services/Hosting/BitbucketService.h"
#include "Services/Hosting/GitHubService.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/Hosting/ServiceCredentials.h"

namespace {

// These tags are stored as item data because the position of a mode varies: addModes() puts the
// token entry first when OAuth is unavailable.
constexpr int oauthTag = 0;
constexpr int tokenTag = 1;

std::shared_ptr<RestServiceConnection> connectionTo(const QUrl& url,
                                                    std::shared_ptr<RestServiceAuthentication> credential) {
    return std::make_shared<RestServiceConnection>(url, std::move(credential));
}

} // namespace

// Shared

bool CloudLoginController::tokenModeSelected() const {
    // Without a pop-up this is false, meaning OAuth. An empty pop-up gives the same answer, as its
    // invalid data converts to 0, the OAuth tag.
    return authenticationTypePopUpButton && authenticationTypePopUpButton->currentData().toInt() == tokenTag;
}

QString CloudLoginController::browserSignInUnavailable(const QString& service, const QString& token) {
    // Said as the user meets it: the setting that would supply the sign-in application is no business of
    // theirs.
    return QStringLiteral("Signing in to ") + service +
           QStringLiteral(" through the browser is not available in this copy of Tarn. Sign in with ") +
           token + QStringLiteral(" instead.");
}

// Meant to run once per sheet, from windowDidLoad(): a second call would connect the signal again
// and could insert a second notice.
void CloudLoginController::addModes(QFormLayout* form, const QString& oauthTitle, const QString& tokenTitle,
                                    const QString& unavailableNotice) {
    authenticationTypePopUpButton->clear();
    if (oauthAvailable()) {
        authenticationTypePopUpButton->addItem(oauthTitle, oauthTag);
        authenticationTypePopUpButton->addItem(tokenTitle, tokenTag);
    } else {
        // A build without the service's OAuth client cannot sign in through the browser.
        authenticationTypePopUpButton->addItem(tokenTitle, tokenTag);
        authenticationTypePopUpButton->addItem(oauthTitle, oauthTag);
        // Row 1 is the OAuth entry here, as the token entry was added first. A plain QComboBox
        // uses a QStandardItemModel, whose items can be disabled one by one, so the entry stays
        // visible but cannot be picked.
        if (auto* model = qobject_cast<QStandardItemModel*>(authenticationTypePopUpButton->model()))
            model->item(1)->setEnabled(false);
        oauthUnavailableLabel = new QLabel(unavailableNotice, authenticationTypePopUpButton->parentWidget());
        oauthUnavailableLabel->setWordWrap(true);
        // Under the title across the whole width: a wrapping text in a row of the form with no label of
        // its own was given no height.
        if (auto* column = qobject_cast<QBoxLayout*>(contentView()->layout()))
            column->insertWidget(1, oauthUnavailableLabel);
        else if (form)
            form->insertRow(1, QString(), oauthUnavailableLabel);
    }
    // Connected only after filling, because adding the first item moves the current index from -1
    // to 0 and would run updateAuthenticationTypeViews() on a half-prepared sheet.
    connect(authenticationTypePopUpButton, &QComboBox::currentIndexChanged, this,
            [this] { updateAuthenticationTypeViews(); });
}

void CloudLoginController::fitHeight(int width) {
    QWidget* view = contentView();
    QLayout* layout = view->layout();
    if (!layout)
        return;
    // Rows may just have been shown or hidden, so cached sizes are dropped before measuring. A
    // wrapping label makes the height depend on the width, which is why totalHeightForWidth() is
    // preferred where the layout supports it; the plain size hint serves otherwise.
    layout->invalidate();
    view->resize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                    : layout->totalSizeHint().height());
}

void CloudLoginController::selectMode(bool token) {
    // A missing OAuth client overrides the request. selectMode(false) then yields tag 1, which
    // findData() locates at index 0; with a client it yields tag 0, also at index 0, while the
    // token entry sits at index 1.
    const int tag = token || !oauthAvailable() ? tokenTag : oauthTag;
    authenticationTypePopUpButton->setCurrentIndex(authenticationTypePopUpButton->findData(tag));
}

void CloudLoginController::submit() {
    // A running sign-in blocks a second one, even if submit() is called by something other than
    // the button.
    if (longOperationInProgress || !isValid())
        return;
    if (tokenModeSelected())
        authenticateWithAccessToken();
    else
        authenticateWithOAuth();
}

void CloudLoginController::cancel() {
    // flow_ is set only while the browser's answer is awaited, so it decides what Cancel means:
    // end the wait and keep the sheet, or hand over to the base class.
    if (flow_) {
        // Stop waiting for the browser; the sheet goes back to editing.
        flow_->cancel();
        flow_.reset();
        endSigningIn();
        return;
    }
    ServiceLoginController::cancel();
}

// Starts the flow, installs the outcome handler and only then opens the browser, so an answer
// cannot arrive before there is someone to take it. Each failure path calls endSigningIn() to undo
// beginSigningIn(); after success the sheet stays in the signing-in state, and onToken must carry
// it on.
void CloudLoginController::runOAuth(RemoteType type, std::optional<QString> proposedLogin,
                                    std::function<void(const OAuthToken&)> onToken) {
    beginSigningIn();
    // A null proposedLogin is valid: Bitbucket passes none, GitHub passes the typed login.
    flow_ = makeFlow ? makeFlow() : std::make_unique<OAuthWebApplicationFlowController>(type, proposedLogin);
    if (!flow_->start()) {
        flow_.reset();
        endSigningIn();
        showError(QStringLiteral("Cannot receive the answer of the sign-in page"));
        return;
    }
    flow_->onFinished =
        [this, onToken = std::move(onToken)](const OAuthWebApplicationFlowController::Result& result) {
            // The flow goes once its outcome has been delivered.
            std::unique_ptr<OAuthWebApplicationFlowController> done = std::move(flow_);
            // This handler is stored in the flow itself, so deleting the flow here would destroy
            // the running lambda and its onToken. deleteLater() postpones that to the event loop,
            // and release() keeps the unique_ptr from deleting it as well. flow_ is already empty,
            // so a later cancel() no longer finds a flow.
            done->deleteLater();
            (void)done.release();
            if (result.kind == OAuthWebApplicationFlowController::Result::Kind::success && result.token) {
                TARN_LOG_INFO("Received OAuth session");
                // The browser is back: what follows is a request like any other sign-in's, which the
                // sheet cannot cancel.
                if (cancelButton)
                    cancelButton->setEnabled(false);
                onToken(*result.token);
                return;
            }
            endSigningIn();
            // A result with neither token nor error, as after a cancel, falls through without a
            // message.
            if (result.error) {
                // The method name is spelled out because __FUNCTION__ inside a lambda would name
                // the lambda's call operator.
                TARN_LOG_AS(::spdlog::level::err, "runOAuth", "{}", result.error->description());
                showError(result.error->description());
            }
        };
    // Cancel stays usable while the browser is out.
    if (cancelButton)
        cancelButton->setEnabled(true);
    const QUrl page = flow_->authorizeUrl();
    // The browser did not open, so no answer can come; the flow is dropped at once instead of
    // leaving the sheet waiting.
    if (!(openBrowser ? openBrowser(page) : DesktopOpen::openUrl(page))) {
        flow_->cancel();
        flow_.reset();
        endSigningIn();
        showError(QStringLiteral("Cannot open the sign-in page in the browser"));
    }
}

// GitHub

GitHubLoginController::GitHubLoginController(std::shared_ptr<Account> account)
    : CloudLoginController(std::move(account)) {}

// Creates the rows of both modes; updateAuthenticationTypeViews() later shows the one that
// applies. makeWindow() hands back the form through its second argument.
QWidget* GitHubLoginController::loadWindow() {
    QFormLayout* form = nullptr;
    QWidget* window = makeWindow(remoteTypeTitle(RemoteType::gitHub), form);
    authenticationTypePopUpButton = new QComboBox(window);
    loginTextField = new TextFieldWithIcon(window);
    tokenTextField = new ThemedSecureTextField(window);
    form->addRow(QStringLiteral("Sign in with:"), authenticationTypePopUpButton);
    form->addRow(QStringLiteral("Login:"), loginTextField);
    form->addRow(QStringLiteral("Token:"), tokenTextField);
    connect(loginTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    connect(tokenTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    return window;
}

void GitHubLoginController::windowDidLoad() {
    CloudLoginController::windowDidLoad();
    addModes(contentView()->findChild<QFormLayout*>(), ServiceLogin::gitHubOAuthTitle(),
             QStringLiteral("Personal Access Token"),
             browserSignInUnavailable(QStringLiteral("GitHub"), QStringLiteral("a personal access token")));
    // Renewing a token account starts in token mode. A new account or an OAuth account starts with
    // OAuth, if available.
    selectMode(account && account->authenticationType() == RestServiceAuthenticationType::accessToken);
    if (account)
        loginTextField->setText(account->username());
    // Called explicitly because selectMode() emits nothing when the wanted index is already
    // current, which is the case for index 0 after filling.
    updateAuthenticationTypeViews();
}

// Shows one input row at a time. The height is fitted after the visibility changes, since it is
// measured from the rows then showing.
void GitHubLoginController::updateAuthenticationTypeViews() {
    const bool token = tokenModeSelected();
    auto* form = contentView()->findChild<QFormLayout*>();
    if (form) {
        form->setRowVisible(loginTextField, !token);
        form->setRowVisible(tokenTextField, token);
    }
    fitHeight(500);
    updateSubmitButton();
}

bool GitHubLoginController::oauthAvailable() const {
    return !HostingEndpoints::gitHubClientId().isEmpty();
}

// Checks only the field of the current mode, so text left in the hidden one neither helps nor
// blocks. Text of spaces alone counts as empty.
bool GitHubLoginController::isValid() {
    if (!loginTextField)
        return false;
    return !(tokenModeSelected() ? tokenTextField->text() : loginTextField->text()).trimmed().isEmpty();
}

void GitHubLoginController::authenticateWithAccessToken() {
    const QString token = tokenTextField->text();
    beginSigningIn();
    // Server and user name are left out because the user is not known until the service answers;
    // the token alone identifies the request.
    auto credential = std::make_shared<GitHubAccessTokenAuthentication>(std::nullopt, std::nullopt, token);
    auto service =
        std::make_shared<GitHubService>(connectionTo(HostingEndpoints::gitHubApi(), credential), false);
    proveUser(service, __FUNCTION__, [this, token](const User& user) {
        // Built anew with the server and the name the service returned, since this is the
        // credential to be saved. The lambda given to finishSignIn() shares ownership, so it lives
        // until the save has run.
        auto stored = std::make_shared<GitHubAccessTokenAuthentication>(HostingEndpoints::cloudGitHub(),
                                                                        user.username, token);
        Account::Fields fields;
        fields.serviceType = RemoteType::gitHub;
        fields.authenticationType = RestServiceAuthenticationType::accessToken;
        fields.serverUrl = HostingEndpoints::cloudGitHub();
        fields.username = user.username;
        fields.avatarUrl = user.avatarUrl;
        finishSignIn(
            fields, [stored] { return stored->save(); }, stored->keychainKey());
    });
}

void GitHubLoginController::authenticateWithOAuth() {
    // The login is only a proposal for the authorization page. The account takes its name from the
    // proved user, so signing in as somebody else in the browser stores that other name.
    const QString login = loginTextField->text().trimmed();
    runOAuth(RemoteType::gitHub, login, [this](const OAuthToken& token) {
        auto credential =
            std::make_shared<GitHubOAuthAuthentication>(std::nullopt, std::nullopt, token.token);
        auto service =
            std::make_shared<GitHubService>(connectionTo(HostingEndpoints::gitHubApi(), credential), false);
        // The name is a literal here, unlike in the token way, because this call sits inside a
        // lambda.
        proveUser(service, "authenticateWithOAuth", [this, token](const User& user) {
            auto stored = std::make_shared<GitHubOAuthAuthentication>(HostingEndpoints::cloudGitHub(),
                                                                      user.username, token.token);
            Account::Fields fields;
            fields.serviceType = RemoteType::gitHub;
            fields.authenticationType = RestServiceAuthenticationType::oAuth;
            fields.serverUrl = HostingEndpoints::cloudGitHub();
            fields.username = user.username;
            fields.avatarUrl = user.avatarUrl;
            finishSignIn(
                fields, [stored] { return stored->save(); }, stored->keychainKey());
        });
    });
}

// Bitbucket

BitbucketLoginController::BitbucketLoginController(std::shared_ptr<Account> account)
    : CloudLoginController(std::move(account)) {}

// The e-mail, token and hint rows all belong to the token mode; the OAuth mode shows just the
// pop-up.
QWidget* BitbucketLoginController::loadWindow() {
    QFormLayout* form = nullptr;
    QWidget* window = makeWindow(remoteTypeTitle(RemoteType::bitbucket), form);
    authenticationTypePopUpButton = new QComboBox(window);
    emailTextField = new TextFieldWithIcon(window);
    passwordSecureTextField = new ThemedSecureTextField(window);
    hintLabel = new QLabel(QStringLiteral("Create an API token with scopes on"), window);
    hintHyperlinkLabel = new HyperlinkTextField(window);
    hintHyperlinkLabel->setStringValue(QStringLiteral("Atlassian account settings"));
    hintHyperlinkLabel->setUrl(QStringLiteral("https://id.atlassian.com/manage-profile/security/api-tokens"));
    form->addRow(QStringLiteral("Sign in with:"), authenticationTypePopUpButton);
    form->addRow(QStringLiteral("E-mail:"), emailTextField);
    form->addRow(QStringLiteral("API token:"), passwordSecureTextField);
    form->addRow(hintLabel, hintHyperlinkLabel);
    connect(emailTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    connect(passwordSecureTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    return window;
}

void BitbucketLoginController::windowDidLoad() {
    CloudLoginController::windowDidLoad();
    addModes(contentView()->findChild<QFormLayout*>(), ServiceLogin::bitbucketOAuthTitle(),
             QStringLiteral("API Token"),
             browserSignInUnavailable(QStringLiteral("Bitbucket"), QStringLiteral("an API token")));
    selectMode(account && account->authenticationType() == RestServiceAuthenticationType::accessToken);
    // An account without an e-mail address, such as one saved by the OAuth way below, which sets
    // none, leaves the field empty.
    if (account)
        emailTextField->setText(account->email().value_or(QString()));
    hintHyperlinkLabel->setToolTip(ServiceLogin::bitbucketScopesToolTip());
    updateAuthenticationTypeViews();
}

void BitbucketLoginController::updateAuthenticationTypeViews() {
    const bool token = tokenModeSelected();
    if (auto* form = contentView()->findChild<QFormLayout*>()) {
        form->setRowVisible(emailTextField, token);
        form->setRowVisible(passwordSecureTextField, token);
        // Hiding a form row by its field also hides the row's label, so hintLabel needs no call of
        // its own.
        form->setRowVisible(hintHyperlinkLabel, token);
    }
    fitHeight(480);
    updateSubmitButton();
}

bool BitbucketLoginController::oauthAvailable() const {
    return !HostingEndpoints::bitbucketConsumerKey().isEmpty();
}

bool BitbucketLoginController::isValid() {
    if (!emailTextField)
        return false;
    // The browser way needs no input, so the sheet can be submitted at once; in token mode both
    // fields must hold more than spaces.
    if (!tokenModeSelected())
        return true;
    return !emailTextField->text().trimmed().isEmpty() &&
           !passwordSecureTextField->text().trimmed().isEmpty();
}

void BitbucketLoginController::authenticateWithAccessToken() {
    const QString email = emailTextField->text();
    const QString token = passwordSecureTextField->text();
    beginSigningIn();
    // The API token is sent as the password of basic authentication, with the e-mail address as
    // the login rather than the Bitbucket user name.
    auto credential = std::make_shared<BasicAuthentication>(std::nullopt, email, token);
    auto service =
        std::make_shared<BitbucketService>(connectionTo(HostingEndpoints::bitbucketApi(), credential));
    proveUser(service, __FUNCTION__, [this, email, token](const User& user) {
        // The saved credential carries both names: the user name just learned, and the e-mail
        // address that requests still log in with.
        auto stored = std::make_shared<BitbucketBasicAuthentication>(HostingEndpoints::cloudBitbucket(),
                                                                     user.username, email, token);
        Account::Fields fields;
        fields.serviceType = RemoteType::bitbucket;
        fields.authenticationType = RestServiceAuthenticationType::accessToken;
        fields.serverUrl = HostingEndpoints::cloudBitbucket();
        // Kept in the account so that windowDidLoad() can fill in the address when the account is
        // renewed.
        fields.email = email;
        fields.username = user.username;
        fields.avatarUrl = user.avatarUrl;
        finishSignIn(
            fields, [stored] { return stored->save(); }, stored->keychainKey());
    });
}

void BitbucketLoginController::authenticateWithOAuth() {
    runOAuth(RemoteType::bitbucket, std::nullopt, [this](const OAuthToken& token) {
        TARN_LOG_INFO("Received Bitbucket OAuth session");
        // The whole OAuthToken is passed on, here and to the stored credential, whereas the GitHub
        // way takes just its token string.
        auto credential = std::make_shared<BitbucketOAuthAuthentication>(std::nullopt, std::nullopt, token);
        auto service =
            std::make_shared<BitbucketService>(connectionTo(HostingEndpoints::bitbucketApi(), credential));
        proveUser(service, "authenticateWithOAuth", [this, token](const User& user) {
            auto stored = std::make_shared<BitbucketOAuthAuthentication>(HostingEndpoints::cloudBitbucket(),
                                                                         user.username, token);
            Account::Fields fields;
            fields.serviceType = RemoteType::bitbucket;
            fields.authenticationType = RestServiceAuthenticationType::oAuth;
            fields.serverUrl = HostingEndpoints::cloudBitbucket();
            fields.username = user.username;
            fields.avatarUrl = user.avatarUrl;
            finishSignIn(
                fields, [stored] { return stored->save(); }, stored->keychainKey());
        });
    });
}
