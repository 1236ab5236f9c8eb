#pragma once

// The sign-in sheets of the self-hosted services and GitLab: a server address and an access token. The
// address is read as typed (GitHub Enterprise lower-cases it and drops one trailing "/"); Submit needs an
// address with a host, and an http:// address also the user's confirmation in the check box that appears
// for it. GitLab decides between its cloud and a server of its own by the address and links to the
// server's token page; Gitea links to its applications page and starts with notifications on.

#include <memory>
#include <optional>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>

#include "Controllers/Sheets/Accounts/ServiceLoginController.h"
#include "Controls/HyperlinkTextField.h"
#include "Controls/TextFieldWithIcon.h"

class PrivateAccessTokenAuthentication;

class ServerLoginController : public ServiceLoginController {
    Q_OBJECT
public:
    ServerLoginController(std::shared_ptr<Account> account, std::optional<QUrl> initialServerUrl);

    QPointer<TextFieldWithIcon> serverUrlTextField;
    QPointer<QLineEdit> accessTokenTextField;
    QPointer<QLabel> hintLabel;
    QPointer<HyperlinkTextField> hintHyperlinkLabel;
    QPointer<QCheckBox> insecureCheckBox;

    bool isValid() override;
    void submit() override;

    // The address the server field gives, none when it does not parse.
    virtual std::optional<QUrl> enteredServerUrl() const;

protected:
    virtual QString title(const std::optional<QUrl>& url) const = 0;
    virtual QString hintText() const { return {}; }
    // Shows or hides the hint for the address (hidden by default).
    virtual void updateHint(const std::optional<QUrl>& url);
    virtual RemoteType serviceType(const QUrl& url) const = 0;
    virtual std::shared_ptr<GitRestService> provingService(const QUrl& url, const QString& token) const = 0;
    virtual std::shared_ptr<PrivateAccessTokenAuthentication>
    storedCredential(const QUrl& url, const QString& user, const QString& token) const;
    virtual bool notificationsEnabled() const { return false; }

    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::optional<QUrl> initialServerUrl_;
};

class GitHubEnterpriseLoginController final : public ServerLoginController {
    Q_OBJECT
public:
    explicit GitHubEnterpriseLoginController(std::shared_ptr<Account> account);
    std::optional<QUrl> enteredServerUrl() const override;

protected:
    QString title(const std::optional<QUrl>&) const override;
    RemoteType serviceType(const QUrl&) const override { return RemoteType::gitHubEnterprise; }
    std::shared_ptr<GitRestService> provingService(const QUrl& url, const QString& token) const override;
};

class GitLabLoginController final : public ServerLoginController {
    Q_OBJECT
public:
    GitLabLoginController(std::optional<QUrl> initialServerUrl, std::shared_ptr<Account> account);

protected:
    QString title(const std::optional<QUrl>& url) const override;
    QString hintText() const override;
    void updateHint(const std::optional<QUrl>& url) override;
    RemoteType serviceType(const QUrl& url) const override;
    std::shared_ptr<GitRestService> provingService(const QUrl& url, const QString& token) const override;
    std::shared_ptr<PrivateAccessTokenAuthentication> storedCredential(const QUrl& url, const QString& user,
                                                                       const QString& token) const override;
};

class BitbucketServerLoginController final : public ServerLoginController {
    Q_OBJECT
public:
    explicit BitbucketServerLoginController(std::shared_ptr<Account> account);

protected:
    QString title(const std::optional<QUrl>&) const override;
    RemoteType serviceType(const QUrl&) const override { return RemoteType::bitbucketServer; }
    std::shared_ptr<GitRestService> provingService(const QUrl& url, const QString& token) const override;
};

class GiteaLoginController final : public ServerLoginController {
    Q_OBJECT
public:
    explicit GiteaLoginController(std::shared_ptr<Account> account);

protected:
    QString title(const std::optional<QUrl>&) const override;
    QString hintText() const override;
    void updateHint(const std::optional<QUrl>& url) override;
    RemoteType serviceType(const QUrl&) const override { return RemoteType::gitea; }
    std::shared_ptr<GitRestService> provingService(const QUrl& url, const QString& token) const override;
    bool notificationsEnabled() const override { return true; }
};
