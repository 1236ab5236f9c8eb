#pragma once

// The passphrase sheet: asks for the passphrase of an SSH key that the user made active, checks it
// against the private key and stores it in the keychain under the key's path, so that later git runs get
// it without asking (SshPassphraseSubmission.h). A wrong passphrase keeps the sheet open with a warning;
// a key that cannot be checked shows the error window on top; a store that fails says so and keeps the
// sheet open. Ends with success once stored, else cancel. Main thread.

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/SshKeys/SshPassphraseSubmission.h"

class SshPassphraseController : public TarnSheetController {
    Q_OBJECT
public:
    SshPassphraseController(QString sshKeyName, QString sshKeyPath,
                            SshPassphraseSubmission::Store store = SshPassphraseSubmission::keychainStore());

    const QString sshKeyName;
    const QString sshKeyPath;
    // Outlet, none before the window loaded.
    QPointer<QLineEdit> passwordSecureTextField;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    SshPassphraseSubmission::Store store_;
};
