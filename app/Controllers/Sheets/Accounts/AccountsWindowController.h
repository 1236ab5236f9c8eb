#pragma once

// The accounts window: a sheet with the list of hosting-service accounts on the left and the selected
// account's details on the right. The user adds an account (the add-service sheet, then the chosen
// service's sign-in sheet), renews one's token (its sign-in sheet, opened for it) and logs one out (after
// an alert). A row is titled by the service, or by the server address for the self-hosted services (and
// for Gitea once there are two Gitea accounts); loginSheet() gives each account its sign-in sheet.
// The sheets it opens go on top of it, on the same tab. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Accounts/AccountDetailsController.h"
#include "Controllers/Sheets/Accounts/LoginSheets.h"
#include "Git/GitInstanceType.h"

class SheetHost;

class AccountsWindowController : public TarnSheetController {
    Q_OBJECT
public:
    AccountsWindowController();
    ~AccountsWindowController() override;

    std::vector<std::shared_ptr<Account>> accounts;
    std::unique_ptr<AccountDetailsController> accountDetailsController;
    QPointer<QLabel> fallbackView;
    // Holds the details pane and the placeholder in one place.
    QPointer<QStackedWidget> detailsBox;
    QPointer<QListWidget> tableView;
    QPointer<QPushButton> addButton;
    QPointer<QPushButton> removeButton;

    AccountManager* accountManager = nullptr;
    // Opens the clone sheet with a repository's address (installed by the window's commands); the
    // accounts window closes first.
    std::function<void(const QString& url)> openClone;
    // The git that runs; the one the preferences choose unless set.
    std::function<GitInstanceType()> gitInstance;

    // The warning the window shows for the git that runs: none for the git that comes with Tarn, the
    // system's and the package manager's, which all ask Tarn for HTTPS passwords; for a git the user chose
    // by path, that it may answer from a credential helper of its own.
    static std::optional<QString> gitWarning(const GitInstanceType& instance);

    // The title of account's row among accounts.
    static QString rowTitle(const Account& account, const std::vector<std::shared_ptr<Account>>& accounts);

    void reloadList();
    void selectionDidChange();
    void addService();
    void removeAccount();
    void updateToken(const std::shared_ptr<Account>& account);
    void refreshContent(bool force) override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SheetHost* host() const;
    AccountManager& manager() const;
    void selectAccount(const Account& account);
    // The placeholder in the details pane's place (shown), or the pane.
    void showPlaceholder(bool shown);
};
