#pragma once

// The edit-remote sheet: adds a remote to the repository, or changes an existing remote's name and URL.
// It offers the URL's HTTPS and SSH forms, the user names of the accounts of the URL's service when there
// are several, a connection test, and for a submodule the change of the URL through the parent repository's
// submodule settings. Submit runs the git steps as a job of the tab while the sheet stays up; the job ends
// the sheet with success or the error, and a remote just added is fetched next. A name or URL that cannot
// be used says why under the fields. A sheet whose remotes cannot be read ends at once with that error.
// The rules and git runs are RemoteUrlForms'. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Remotes/NetworkProtocolPopUp.h"
#include "Models/Account.h"
#include "Models/Remote.h"

class ConnectionTestRow;
class TabContext;

class EditRemoteController : public TarnSheetController {
    Q_OBJECT
public:
    // remote none: a remote is added.
    EditRemoteController(std::weak_ptr<TabContext> repositoryController, std::optional<Remote> remote);
    ~EditRemoteController() override;

    QPointer<QLineEdit> remoteNameTextField;
    QPointer<QLineEdit> remoteUrlTextField;
    QPointer<ConnectionTestRow> connectionTestRow;
    QPointer<NetworkProtocolPopUp> networkProtocolPopUpButton;
    QPointer<QComboBox> accountsPopUpButton;
    QPointer<QWidget> accountsContainer;
    QPointer<QCheckBox> syncCheckBox;
    QPointer<QWidget> syncCheckBoxContainer;

    std::vector<Remote> remotes;
    const std::optional<Remote>& remote() const { return remote_; }
    // The accounts the pop-up offers; the signed-in accounts unless set before the window loads.
    std::optional<std::vector<std::shared_ptr<Account>>> accounts;
    // What adding reads for a proposal; the clipboard unless set.
    std::function<std::optional<QString>()> pasteboardText;

    // Reads the remotes; with false also fills the fields.
    void updateControls(bool onlyRefresh);
    bool isValid() override;
    void submit() override;
    void urlDidChange();
    void chooseProtocol(QAction* item);
    void chooseAccount(int index);
    void startConnectionTest();

protected:
    // Not once submitted.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void updateProtocolPopUp();
    void updateAccountPopUp();
    void updateSyncCheckBox();
    void fetchAddedRemote();
    std::vector<std::shared_ptr<Account>> knownAccounts() const;

    std::weak_ptr<TabContext> repositoryController_;
    std::optional<Remote> remote_;
    std::vector<std::optional<QString>> accountUsers_;
    bool submitted_ = false;
};
