/*
 * Builds a view with an account tab and a repositories tab, and fills it for the account set by
 * its owner. reload() shows the stored values at once, then requests the user from the service and
 * replaces them when the answer comes. A click on the notifications box goes the other way: it
 * changes the account, saves it and has the notifications refreshed.
 */
#include "Controllers/Sheets/Accounts/AccountDetailsController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "Services/Hosting/RemoteServiceNotificationManager.h"
#include "Services/Hosting/RestServiceBase.h"
#include "Services/ThemeImages.h"

AccountDetailsController::AccountDetailsController(QWidget* parent)
    : view_(new QWidget(parent)) {
    tabView = new QTabWidget(view_);
    // Made without a parent, because addTab() below gives the page to the tab view, which then
    // owns it.
    auto* page = new QWidget;
    serviceLogoImageView = new ImageView(page);
    serviceLogoImageView->setFixedSize(32, 32);
    serviceNameLabel = new QLabel(page);
    avatarImageView = new UrlImageView(page);
    avatarImageView->setFixedSize(48, 48);
    headerUsernameLabel = new QLabel(page);
    QFont large = headerUsernameLabel->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    headerUsernameLabel->setFont(large);
    headerLoginLabel = new QLabel(page);
    headerProfileUrlLabel = new HyperlinkTextField(page);
    loginLabel = new QLabel(page);
    authenticationType = new QLabel(page);
    updateTokenButton = new QPushButton(QStringLiteral("Update Token\u2026"), page);
    enableNotificationsCheckBox = new QCheckBox(QStringLiteral("Show notifications"), page);
    staticImageView = new ImageView(page);
    staticImageView->setFixedSize(12, 12);
    statusLabel = new QLabel(page);

    auto* header = new QHBoxLayout;
    header->addWidget(serviceLogoImageView);
    header->addWidget(serviceNameLabel, 1);
    auto* names = new QVBoxLayout;
    names->addWidget(headerUsernameLabel);
    names->addWidget(headerLoginLabel);
    names->addWidget(headerProfileUrlLabel, 0, Qt::AlignLeft);
    auto* user = new QHBoxLayout;
    user->addWidget(avatarImageView, 0, Qt::AlignTop);
    user->addLayout(names, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(staticImageView);
    status->addWidget(statusLabel, 1);
    auto* token = new QHBoxLayout;
    token->addWidget(authenticationType, 1);
    token->addWidget(updateTokenButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login:"), loginLabel);
    form->addRow(QStringLiteral("Authentication:"), token);
    form->addRow(QStringLiteral("Status:"), status);
    form->addRow(QString(), enableNotificationsCheckBox);
    auto* column = new QVBoxLayout(page);
    column->addLayout(header);
    column->addLayout(user);
    column->addLayout(form);
    column->addStretch(1);
    tabView->addTab(page, QStringLiteral("Account"));

    accountRepositoriesController = std::make_unique<AccountRepositoriesController>();
    accountRepositoriesController->showCloneButton = true;
    tabView->addTab(accountRepositoriesController->view(), QStringLiteral("Repositories"));
    tabView->setCurrentIndex(0);
    auto* outer = new QVBoxLayout(view_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(tabView);

    connect(updateTokenButton, &QPushButton::clicked, this, [this] {
        // The button does nothing until the owner has set both the account and the updateToken
        // callback.
        if (account && updateToken)
            updateToken(account);
    });
    // Uses clicked, which setChecked() does not emit: reload() can fill the box without saving the
    // account.
    connect(enableNotificationsCheckBox, &QCheckBox::clicked, this, [this] { enableNotificationsChanged(); });
    // Index 1 is the repositories tab by the order of the addTab() calls above; if that order
    // changes, this number must change with it.
    connect(tabView, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && account)
            accountRepositoriesController->show(account);
    });
}

AccountDetailsController::~AccountDetailsController() {
    // The repository list's view lives in the tab view; it goes with it.
    accountRepositoriesController.reset();
    delete view_.data();
}

// Needs account to be set first; without one the view keeps what it shows. May be called again at
// any time, and each call for an account with a service starts another request.
void AccountDetailsController::reload() {
    if (!account)
        return;
    const RemoteType type = account->serviceType();
    serviceLogoImageView->setImageName(remoteTypeImage(type));
    serviceNameLabel->setText(remoteTypeTitle(type));
    enableNotificationsCheckBox->setVisible(false);
    // Hidden until an answer brings a profile address, so that the link of the account shown
    // before does not stay beside the new one.
    headerProfileUrlLabel->setVisible(false);
    accountRepositoriesController->accountManager = accountManager;
    accountRepositoriesController->show(account);
    enableNotificationsCheckBox->setChecked(account->enableNotifications());
    // The stored account only supplies the login here, so the large name stays empty until the
    // user arrives, and remains empty if the request fails.
    headerUsernameLabel->setText(QString());
    headerUsernameLabel->setVisible(true);
    loginLabel->setText(account->username());
    headerLoginLabel->setText(account->username());
    avatarImageView->setImage(account->avatarUrl(), QIcon(), avatarCache);
    // Every type other than oAuth is shown as an access token.
    authenticationType->setText(account->authenticationType() == RestServiceAuthenticationType::oAuth
                                    ? QStringLiteral("OAuth")
                                    : QStringLiteral("Access Token"));
    // Only a service that implements the notification protocol gets the box. Without a service the
    // cast gives null, and the box stays hidden.
    enableNotificationsCheckBox->setVisible(
        dynamic_cast<NotificationGitServiceProtocol*>(account->service().get()) != nullptr);
    staticImageView->setImageName(QStringLiteral("NSStatusNone"));
    statusLabel->setText(QStringLiteral("Updating..."));
    // Remembers which account the request is for. Holding it also keeps the object alive, so a new
    // account cannot get the same address and pass the comparison below.
    const std::shared_ptr<Account> requested = account;
    const std::shared_ptr<GitRestService> service = account->service();
    if (!service) {
        staticImageView->setImageName(QStringLiteral("NSStatusPartiallyAvailable"));
        statusLabel->setText(QStringLiteral("Tarn has no client for this service"));
        return;
    }
    // The first function captures only the service, which its shared_ptr keeps alive during the
    // request, and touches no control; the controls are changed in the second one.
    runInBackground<RestResult<User>>(
        this, [service] { return service->requestUser(); },
        [this, requested](RestResult<User> user) {
            // If A was requested and the owner has since set B, A's answer is dropped here. Two
            // reloads of the same account both pass, and the answer that comes last stays.
            if (account != requested)
                return;
            // A failure changes only the status row; the stored login and avatar stay visible.
            if (!user) {
                staticImageView->setImageName(QStringLiteral("NSStatusPartiallyAvailable"));
                statusLabel->setText(user.error().description());
                return;
            }
            // A user without a display name is shown by username, so a user "sam" with none reads
            // "sam" in both header lines.
            headerUsernameLabel->setText(user->displayName.value_or(user->username));
            loginLabel->setText(user->username);
            headerLoginLabel->setText(user->username);
            avatarImageView->setImage(user->avatarUrl, QIcon(), avatarCache);
            staticImageView->setImageName(QStringLiteral("NSStatusAvailable"));
            statusLabel->setText(QStringLiteral("Online"));
            if (user->profileUrl) {
                headerProfileUrlLabel->setStringValue(user->profileUrl->toString());
                headerProfileUrlLabel->setUrl(user->profileUrl->toString());
                headerProfileUrlLabel->setVisible(true);
            }
        });
}

void AccountDetailsController::enableNotificationsChanged() {
    if (!account)
        return;
    const bool wanted = enableNotificationsCheckBox->isChecked();
    // An unchanged value ends here, so nothing is saved or refreshed for it.
    if (account->enableNotifications() == wanted)
        return;
    // The account must change before save(), or the new value would miss this save.
    account->setEnableNotifications(wanted);
    (accountManager ? *accountManager : AccountManager::shared()).save();
    // The callback takes the place of the shared manager's refresh: an owner that sets it has to
    // bring the notifications up to date itself.
    if (notificationsChanged)
        notificationsChanged();
    else
        RemoteServiceNotificationManager::shared().refresh();
}
