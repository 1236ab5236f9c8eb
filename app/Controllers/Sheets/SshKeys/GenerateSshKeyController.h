#pragma once

// The generate-key sheet: a new key pair in the ".ssh" folder, with a file name, a comment (the e-mail),
// a type and a passphrase typed twice, unless "No passphrase" is ticked (GenerateSshKeyForm.h says what
// is accepted). Submit ("Generate") stays off until the form passes its check, whose warning shows in the
// status area. Ends with success and resultKeyPath, with error when ssh-keygen failed, or with cancel.
// Main thread.

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/SshKeys/GenerateSshKeyForm.h"
#include "Models/SshKey.h"

class GenerateSshKeyController : public TarnSheetController {
    Q_OBJECT
public:
    // The private key created by Submit.
    std::optional<QString> resultKeyPath;

    // Outlets, none before the window loaded.
    QPointer<QLineEdit> keynameTextField;
    QPointer<QLineEdit> emailTextField;
    QPointer<QComboBox> keyTypePopUp;
    QPointer<QCheckBox> noPassphraseCheckBox;
    QPointer<QLineEdit> passphraseTextField;
    QPointer<QLineEdit> repeatedPassphraseTextField;

    // The form as the fields hold it.
    GenerateSshKeyForm form() const;
    void submit() override;

protected:
    // Runs the form's check and shows its warning; Submit follows it.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    QList<SshKey> existingSshKeys_;
};
