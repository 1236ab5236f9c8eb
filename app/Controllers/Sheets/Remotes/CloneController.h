#pragma once

// The clone sheet: a URL typed, pasted or given by the opener, the destination folder proposed from it,
// the URL's HTTPS and SSH forms, the user name of a chosen account put into an HTTPS URL when several
// accounts of its service exist, the chosen account's repositories to pick from (for the services whose
// repositories Tarn lists), "Add Account…" for signing in to one more, and a connection test. Submit
// remembers the destination among the recent clone folders, schedules the clone as a job of the tab and
// closes the sheet at once; the job hands its outcome to cloneDidEnd on the main thread (a canceled clone has
// removed what it made). The rules and git runs are RemoteUrlForms'. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Remotes/NetworkProtocolPopUp.h"
#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Models/Account.h"
#include "Models/GitResult.h"

class AccountManager;
class AccountRepositoriesController;
class ConnectionTestRow;
struct GitServiceRepository;
class UserDefaults;

class CloneController : public TarnSheetController {
    Q_OBJECT
public:
    // cloneDirectory: the folder in which the repository's folder is proposed.
    CloneController(std::optional<QString> defaultUrl, QString cloneDirectory,
                    UserDefaults* defaults = nullptr);
    ~CloneController() override;

    QPointer<QComboBox> accountsPopUpButton;
    QPointer<QLineEdit> repositoryUrlTextField;
    QPointer<QLineEdit> repositoryPathTextField;
    QPointer<QPushButton> selectParentDirectoryButton;
    QPointer<ConnectionTestRow> connectionTestRow;
    QPointer<NetworkProtocolPopUp> networkProtocolPopUpButton;
    // The list of the selected account's repositories; hidden without an account that has one.
    QPointer<QWidget> accountRepositoriesContainer;
    QPointer<AccountRepositoriesController> accountRepositoriesController;

    QString cloneDirectory;
    std::shared_ptr<const Account> selectedAccount;
    // The accounts the pop-up offers; the signed-in accounts unless set before the window loads.
    std::optional<std::vector<std::shared_ptr<Account>>> accounts;
    // Where "Add Account…" stores a new account; the shared list unless set.
    AccountManager* accountManager = nullptr;
    // Where the clone's outcome goes, on the main thread, with the URL and the destination (a failure's
    // handler can offer the URL again).
    std::function<void(const QString& url, const QString& destination,
                       const GitResult<CloneGitCommand::Cloned>& result)>
        cloneDidEnd;
    // What the sheet reads when opened without a default URL; the clipboard unless set.
    std::function<std::optional<QString>()> pasteboardText;

    bool isValid() override;
    void submit() override;

    // The URL field changed (typing, a paste, an account's user name).
    void urlDidChange();
    void selectAccount(std::shared_ptr<const Account> account);
    // A repository picked in the account's list: its SSH address when SSH is the chosen form, else its
    // HTTPS address (with the account's user name when several accounts of its service exist).
    void chooseRepository(const GitServiceRepository& repository);
    // Presents the add-account sheet on top; the account it adds becomes the selected one.
    void addAccount();
    void chooseProtocol(QAction* item);
    void startConnectionTest();

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void setUrl(const QString& text);
    void updateProtocolPopUp();
    void rebuildAccountPopUp();
    void updateRepositoryArea();
    void selectParentDirectory();
    std::vector<std::shared_ptr<Account>> knownAccounts() const;

    static constexpr int addAccountItem = -2;
    std::optional<QString> defaultUrl_;
    UserDefaults& defaults_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};
