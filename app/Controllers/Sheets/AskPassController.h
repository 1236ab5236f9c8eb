#pragma once

// The credential prompt: the sheet that asks the user for what git or ssh asked tarn_askpasswd (a user
// name, a password, a key passphrase) when the credential handler could not answer from the keychain or
// the accounts, and offers to keep the answer in the keychain. ssh's question whether to trust a host
// key is shown as what it is, with the host and the key's fingerprint and a Connect button, never as a
// password field: its answer is "yes", and nothing of it is stored.
//
// What the sheet asks for is read from the prompt texts (readPrompt) and, for the host-key question, from
// the handler's classification. The credential handler reads inputValue() and rememberInKeychain() after
// the sheet ended with success; any other ending answers the prompt with a cancel. Main thread.

#include <cstdint>
#include <utility>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/AskPassRequest.h"

class AskPassController : public TarnSheetController {
    Q_OBJECT
public:
    // repositoryUsername asks for visible text, the two passwords for a secret, hostKey for a decision.
    enum class RequestMode : uint8_t { repositoryUsername, repositoryPassword, genericPassword, hostKey };

    AskPassController(QStringList arguments, AskPassRequest request = AskPassRequest::genericPassword());

    // The first argument that begins with "Username for", "Password for" or "Enter passphrase for key"
    // (case-sensitive, tested in that order for each argument) decides the mode and is the description;
    // without one the mode is genericPassword with "The remote host requires a password:".
    static std::pair<RequestMode, QString> readPrompt(const QStringList& arguments);

    RequestMode requestMode() const { return requestMode_; }
    // What the user-name field holds when the sheet opens (the stored name the remote refused, for the
    // user to keep or change); the password fields always open empty. Before the window loads.
    void setInitialValue(QString value) { initialValue_ = std::move(value); }
    const QString& requestDescription() const { return requestDescription_; }

    // The plain field's text for a user name, the hidden field's for a password, "yes" for a host key.
    QString inputValue() const;
    // Whether the remember box is shown and ticked.
    bool rememberInKeychain() const;

    // Outlets, none before the window loaded.
    QPointer<QLabel> inputLabel;
    QPointer<QLineEdit> inputTextField;
    QPointer<QLineEdit> inputSecureTextField;
    QPointer<QCheckBox> rememberInKeychainCheckBox;
    // The host key's fingerprint, shown only for the host-key question.
    QPointer<QLabel> fingerprintLabel;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    AskPassRequest request_;
    RequestMode requestMode_ = RequestMode::genericPassword;
    QString requestDescription_;
    QString initialValue_;
};
