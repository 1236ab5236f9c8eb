#include "Controllers/Sheets/Accounts/AccountsWindowController.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetParent.h"
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"
#include "Controls/TruncatingLabel.h"
#include "Git/GitEnvironment.h"
#include "Models/AccountManager.h"
#include "Platform/NamedImage.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/ThemeImages.h"

AccountsWindowController::AccountsWindowController() = default;

AccountsWindowController::~AccountsWindowController() = default;

AccountManager& AccountsWindowController::manager() const {
    return accountManager ? *accountManager : AccountManager::shared();
}

SheetHost* AccountsWindowController::host() const {
    SheetParent* parent = sheetParent();
    return parent ? dynamic_cast<SheetHost*>(&parent->host()) : nullptr;
}

QString AccountsWindowController::rowTitle(const Account& account,
                                           const std::vector<std::shared_ptr<Account>>& accounts) {
    const RemoteType type = account.serviceType();
    bool byServer = type == RemoteType::bitbucketServer || type == RemoteType::gitHubEnterprise ||
                    type == RemoteType::gitLabServer;
    if (type == RemoteType::gitea)
        byServer = std::count_if(accounts.begin(), accounts.end(), [](const auto& other) {
                       return other->serviceType() == RemoteType::gitea;
                   }) > 1;
    return byServer ? account.serverUrl().toString() : remoteTypeTitle(type);
}

QWidget* AccountsWindowController::loadWindow() {
    auto* window = new QWidget;
    tableView = new QListWidget(window);
    tableView->setIconSize(QSize(24, 24));
    tableView->setFixedWidth(220);
    addButton = new QPushButton(QStringLiteral("+"), window);
    addButton->setToolTip(QStringLiteral("Add an account"));
    removeButton = new QPushButton(QStringLiteral("\u2212"), window);
    removeButton->setToolTip(QStringLiteral("Log out the selected account"));
    // The details pane and the placeholder fill one place; the placeholder stands in for the pane while
    // no account is selected, and the pane keeps its last account under it.
    detailsBox = new QStackedWidget(window);
    accountDetailsController = std::make_unique<AccountDetailsController>(detailsBox);
    detailsBox->addWidget(accountDetailsController->view());
    fallbackView = new QLabel(QStringLiteral("No account selected"), detailsBox);
    fallbackView->setAlignment(Qt::AlignCenter);
    detailsBox->addWidget(fallbackView);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    auto* list = new QVBoxLayout;
    list->addWidget(tableView, 1);
    list->addLayout(buttons);
    auto* columns = new QHBoxLayout;
    columns->addLayout(list);
    columns->addWidget(detailsBox, 1);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addLayout(columns, 1);
    window->resize(760, 480);
    return window;
}

void AccountsWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    cancelButton->setVisible(false);
    submitButton().setText(QStringLiteral("Close"));
    // The hidden status text keeps its place, so the buttons stay at the right edge.
    submitButton().setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QSizePolicy statusPolicy = statusLabel->sizePolicy();
    statusPolicy.setRetainSizeWhenHidden(true);
    statusLabel->setSizePolicy(statusPolicy);
    accountDetailsController->accountManager = accountManager;
    accountDetailsController->updateToken = [this](const std::shared_ptr<Account>& account) {
        updateToken(account);
    };
    accountDetailsController->accountRepositoriesController->cloneRequested = [this](const QString& url) {
        if (!openClone)
            return;
        // After the button's click has returned: ending the sheet may release this window.
        QMetaObject::invokeMethod(
            this,
            [this, url, open = openClone] {
                endSheet(TarnSheetResult::success());
                open(url);
            },
            Qt::QueuedConnection);
    };
    connect(tableView, &QListWidget::currentRowChanged, this, [this] { selectionDidChange(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addService(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeAccount(); });
    reloadList();
    if (accounts.empty()) {
        showPlaceholder(true);
        QPointer<AccountsWindowController> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->addService();
        });
    } else {
        tableView->setCurrentRow(0);
    }
    if (const std::optional<QString> warning =
            gitWarning(gitInstance ? gitInstance() : currentGitInstance())) {
        setStatus(SheetStatus::warning, *warning);
        // The warning is one fixed sentence: the sheet grows to show it whole rather than cut it.
        if (QWidget* frame = window(); frame && frame->layout()) {
            frame->layout()->activate();
            const int missing =
                statusLabel->fontMetrics().horizontalAdvance(statusLabel->text()) - statusLabel->width();
            if (missing > 0)
                frame->resize(frame->width() + missing + 2, frame->height());
        }
    }
}

std::optional<QString> AccountsWindowController::gitWarning(const GitInstanceType& instance) {
    // Every git Tarn runs is told to ask Tarn for passwords; only a program the user picked may not.
    if (instance.kind() != GitInstanceType::Kind::custom)
        return std::nullopt;
    return QString(QStringLiteral("The git chosen in Preferences (") + instance.path() +
                   QStringLiteral(") may use its own credential helper instead of these accounts for HTTPS"));
}

void AccountsWindowController::reloadList() {
    accounts = manager().accounts();
    const QSignalBlocker blocker(tableView);
    tableView->clear();
    for (const std::shared_ptr<Account>& account : accounts) {
        auto* row = new QListWidgetItem(
            NamedImage::image(remoteTypeImage(account->serviceType())),
            rowTitle(*account, accounts) + QLatin1Char('\n') + account->username(), tableView);
        row->setToolTip(account->serverUrl().toString());
    }
}

void AccountsWindowController::selectionDidChange() {
    const int row = tableView->currentRow();
    if (row < 0 || size_t(row) >= accounts.size()) {
        showPlaceholder(true);
        return;
    }
    showPlaceholder(false);
    accountDetailsController->account = accounts[row];
    accountDetailsController->reload();
}

void AccountsWindowController::showPlaceholder(bool shown) {
    detailsBox->setCurrentWidget(shown ? static_cast<QWidget*>(fallbackView)
                                       : accountDetailsController->view());
}

void AccountsWindowController::selectAccount(const Account& account) {
    for (size_t index = 0; index < accounts.size(); ++index) {
        if (*accounts[index] == account) {
            tableView->setCurrentRow(int(index));
            selectionDidChange();
            return;
        }
    }
}

void AccountsWindowController::addService() {
    SheetHost* sheets = host();
    if (!sheets)
        return;
    auto sheet = std::make_shared<AddServiceWindowController>();
    sheet->accountManager = accountManager;
    QPointer<AccountsWindowController> self(this);
    sheets->showSheet(sheet, true, [self](AddServiceWindowController& ended) {
        if (!self)
            return;
        self->reloadList();
        if (self->accounts.empty()) {
            self->endSheet(TarnSheetResult::cancel());
            return;
        }
        if (ended.outAccount)
            self->selectAccount(*ended.outAccount);
        else if (self->tableView->currentRow() < 0)
            self->tableView->setCurrentRow(0);
    });
}

void AccountsWindowController::removeAccount() {
    const int row = tableView->currentRow();
    SheetHost* sheets = host();
    if (row < 0 || size_t(row) >= accounts.size() || !sheets)
        return;
    const std::shared_ptr<Account> account = accounts[row];
    auto alert = AlertSheetController::destructive(
        QStringLiteral("Are you sure you want to delete '") + account->serverUrl().toString() +
            QStringLiteral("' account?"),
        QStringLiteral("Do you want to delete '") + remoteTypeTitle(account->serviceType()) +
            QStringLiteral("' account?"),
        QStringList{QStringLiteral("Log out"), QStringLiteral("Cancel")});
    QPointer<AccountsWindowController> self(this);
    sheets->showSheet(alert, true, [self, account, row](AlertSheetController& ended) {
        if (!self || ended.response() != AlertSheetController::firstButtonReturn)
            return;
        self->manager().logOut(account);
        self->reloadList();
        if (self->accounts.empty()) {
            self->selectionDidChange();
            return;
        }
        self->tableView->setCurrentRow(std::max(0, row - 1));
        self->selectionDidChange();
    });
}

void AccountsWindowController::updateToken(const std::shared_ptr<Account>& account) {
    SheetHost* sheets = host();
    std::shared_ptr<ServiceLoginController> sheet = loginSheet(account->serviceType(), account);
    if (!sheets || !sheet)
        return;
    sheet->accountManager = accountManager;
    QPointer<AccountsWindowController> self(this);
    sheets->showSheet(sheet, true, [self](ServiceLoginController& ended) {
        if (!self || !ended.account)
            return;
        self->reloadList();
        self->selectAccount(*ended.account);
    });
}

void AccountsWindowController::refreshContent(bool force) {
    if (force)
        return;
    reloadList();
}
