#pragma once

// The right side of the accounts window: the selected account's service, user (display name, login,
// profile link), how it signs in, whether its server answers with the stored credential ("Updating...",
// then "Online" or the service's error), the notification switch for the services that report
// notifications, and a second tab with the account's repositories (with clone buttons). The user is
// fetched afresh, off the main thread, each time an account is shown; an answer for an account no longer
// shown is dropped. The user's avatar comes from the stored account at once and from the fetched user
// after, through the pane's image cache. Renewing the token is the delegate's (the accounts window). Main
// thread only.

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "Controllers/Sheets/Accounts/AccountRepositoriesController.h"
#include "Controls/HyperlinkTextField.h"
#include "Controls/ImageView.h"
#include "Controls/UrlImageView.h"

class AccountDetailsController : public QObject {
    Q_OBJECT
public:
    explicit AccountDetailsController(QWidget* parent = nullptr);
    ~AccountDetailsController() override;

    QWidget* view() const { return view_.data(); }

    std::shared_ptr<Account> account;
    // Asked to renew the shown account's token.
    std::function<void(const std::shared_ptr<Account>&)> updateToken;
    // After the notification switch changed and the list was saved (the poller's refresh by default).
    std::function<void()> notificationsChanged;
    AccountManager* accountManager = nullptr;

    // The pane's own cache of the users' avatars, kept while the pane lives.
    std::shared_ptr<ImageCache> avatarCache = std::make_shared<ImageCache>();
    std::unique_ptr<AccountRepositoriesController> accountRepositoriesController;
    QPointer<QTabWidget> tabView;
    QPointer<ImageView> serviceLogoImageView;
    QPointer<QLabel> serviceNameLabel;
    QPointer<UrlImageView> avatarImageView;
    QPointer<QLabel> headerUsernameLabel;
    QPointer<QLabel> headerLoginLabel;
    QPointer<HyperlinkTextField> headerProfileUrlLabel;
    QPointer<QLabel> loginLabel;
    QPointer<QLabel> authenticationType;
    QPointer<QPushButton> updateTokenButton;
    QPointer<QCheckBox> enableNotificationsCheckBox;
    QPointer<ImageView> staticImageView;
    QPointer<QLabel> statusLabel;

    void reload();
    void enableNotificationsChanged();

private:
    QPointer<QWidget> view_;
};
