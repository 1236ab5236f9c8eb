/*
 * Shows the passphrase field for one key and turns the outcome of a submission into what the sheet
 * does next. SshPassphraseSubmission does the checking and storing; submit() only maps its result.
 * Success is the one outcome that ends the sheet here, the others leave it open for another try.
 */
#include "Controllers/Sheets/SshKeys/SshPassphraseController.h"

#include <utility>

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controls/ThemedTextField.h"

SshPassphraseController::SshPassphraseController(QString sshKeyName, QString sshKeyPath,
                                                 SshPassphraseSubmission::Store store)
    : sshKeyName(std::move(sshKeyName))
    , sshKeyPath(std::move(sshKeyPath))
    , store_(std::move(store)) {}

QWidget* SshPassphraseController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("SshPassphraseSheet"));
    auto* message = new QLabel(QStringLiteral("SSH Key Passphrase"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative = new QLabel(window);
    // The text includes the key's file name. Plain text keeps a name with markup characters from
    // being rendered as rich text.
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);
    informativeLabel = informative;
    passwordSecureTextField = new ThemedSecureTextField(window);
    passwordSecureTextField->setEchoMode(QLineEdit::Password);
    // The field has no label of its own in the layout, so screen readers need this name.
    passwordSecureTextField->setAccessibleName(QStringLiteral("Passphrase"));

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addWidget(passwordSecureTextField);
    column->addStretch(1);
    window->setMinimumWidth(420);
    return window;
}

void SshPassphraseController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    // Filled in here rather than in loadWindow, which creates the label empty.
    informativeLabel->setText(QStringLiteral("Enter passphrase for SSH key '") + sshKeyName + '\'');
    passwordSecureTextField->setFocus();
}

void SshPassphraseController::submit() {
    // Does nothing once the sheet has ended or while the field does not exist, since the field is
    // read just below.
    if (presentation() == Presentation::ended || !passwordSecureTextField)
        return;
    const SshPassphraseSubmission submitted =
        SshPassphraseSubmission::submit(sshKeyPath, passwordSecureTextField->text(), store_);
    switch (submitted.outcome) {
    case SshPassphraseSubmission::Outcome::stored:
        endSheet(TarnSheetResult::success());
        return;
    case SshPassphraseSubmission::Outcome::incorrectPassphrase:
        setStatus(SheetStatus::warning, QStringLiteral("Incorrect passphrase"));
        return;
    // Reached only after the passphrase opened the key, so the text can say that it is right.
    case SshPassphraseSubmission::Outcome::storeFailed:
        setStatus(SheetStatus::error,
                  QStringLiteral("The passphrase is right, but the keychain cannot store it"));
        return;
    // The check itself did not complete, which says nothing about the passphrase. The error goes
    // into a window on top and the typed text stays in the field.
    case SshPassphraseSubmission::Outcome::checkFailed:
        if (submitted.error)
            showErrorOnTop(*this, *submitted.error);
        return;
    }
}
