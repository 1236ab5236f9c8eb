#pragma once

// The sign-in sheets of the GitHub and Bitbucket clouds. Each offers two ways, chosen in a pop-up: the
// OAuth sign-in in the desktop's browser (OAuthWebApplicationFlowController; while the browser is out,
// Cancel stops waiting and returns to the sheet), or a token typed by the user (GitHub: a personal access
// token; Bitbucket: an API token with the account's e-mail address). GitHub's OAuth way needs the login
// name, which the authorization page is given; Bitbucket's needs nothing. The OAuth way needs the
// service's OAuth client (a user default, none built in): while none is set the token way comes first, the
// OAuth way is off, and the sheet says why.

#include <functional>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>

#include "Controllers/Sheets/Accounts/ServiceLoginController.h"
#include "Controls/HyperlinkTextField.h"
#include "Controls/TextFieldWithIcon.h"
#include "Services/Hosting/OAuthWebApplicationFlowController.h"

class CloudLoginController : public ServiceLoginController {
    Q_OBJECT
public:
    using ServiceLoginController::ServiceLoginController;

    QPointer<QComboBox> authenticationTypePopUpButton;
    // Why the OAuth way is off; shown only while the service has no OAuth client.
    QPointer<QLabel> oauthUnavailableLabel;
    // Opens the authorization page; the desktop's browser unless set.
    std::function<bool(const QUrl&)> openBrowser;
    // Makes the OAuth flow; the service's own unless set.
    std::function<std::unique_ptr<OAuthWebApplicationFlowController>()> makeFlow;

    bool tokenModeSelected() const;
    // Whether the browser sign-in can run: the service's OAuth client is set.
    virtual bool oauthAvailable() const = 0;
    // The OAuth flow while the browser is out.
    OAuthWebApplicationFlowController* flow() const { return flow_.get(); }

    void cancel() override;
    void submit() override;

protected:
    virtual void updateAuthenticationTypeViews() = 0;
    virtual void authenticateWithAccessToken() = 0;
    virtual void authenticateWithOAuth() = 0;
    // Runs the OAuth flow for type; onToken gets the token, a failure is shown, a cancel is silent.
    void runOAuth(RemoteType type, std::optional<QString> proposedLogin,
                  std::function<void(const OAuthToken&)> onToken);
    // Fills the pop-up, the token way first while OAuth is unavailable, and puts the notice why under the
    // title.
    void addModes(QFormLayout* form, const QString& oauthTitle, const QString& tokenTitle,
                  const QString& unavailableNotice);
    // The notice in the user's words: the browser sign-in to service is not available, sign in with token.
    static QString browserSignInUnavailable(const QString& service, const QString& token);
    // Selects the token way, or OAuth when token is false and OAuth is available.
    void selectMode(bool token);
    // Makes the sheet width wide and as tall as the rows it shows now (the way chosen, the notice).
    void fitHeight(int width);

private:
    std::unique_ptr<OAuthWebApplicationFlowController> flow_;
};

class GitHubLoginController final : public CloudLoginController {
    Q_OBJECT
public:
    explicit GitHubLoginController(std::shared_ptr<Account> account);

    QPointer<TextFieldWithIcon> loginTextField;
    QPointer<QLineEdit> tokenTextField;

    bool isValid() override;
    bool oauthAvailable() const override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    void updateAuthenticationTypeViews() override;
    void authenticateWithAccessToken() override;
    void authenticateWithOAuth() override;
};

class BitbucketLoginController final : public CloudLoginController {
    Q_OBJECT
public:
    explicit BitbucketLoginController(std::shared_ptr<Account> account);

    QPointer<TextFieldWithIcon> emailTextField;
    QPointer<QLineEdit> passwordSecureTextField;
    QPointer<QLabel> hintLabel;
    QPointer<HyperlinkTextField> hintHyperlinkLabel;

    bool isValid() override;
    bool oauthAvailable() const override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
    void updateAuthenticationTypeViews() override;
    void authenticateWithAccessToken() override;
    void authenticateWithOAuth() override;
};
