/*
 * Builds the generate-key sheet and carries its fields into a GenerateSshKeyForm, which does the
 * checking and runs the generation. Edits in the text fields and the tick box refresh the submit
 * button; canSubmit then rebuilds the form from the widgets, checks it and shows the warning.
 * submit repeats the check on a fresh copy, generates the pair and ends the sheet with the
 * outcome. Both checks use the key list that windowDidLoad reads once.
 */
#include "Controllers/Sheets/SshKeys/GenerateSshKeyController.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Controls/ThemedTextField.h"
#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Platform/Log.h"

QWidget* GenerateSshKeyController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("GenerateSshKeySheet"));
    auto* message = new QLabel(QStringLiteral("Generate SSH Key"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative = new QLabel(
        QStringLiteral("The new key pair is written to the .ssh folder of your home folder."), window);
    informative->setWordWrap(true);
    informativeLabel = informative;

    keynameTextField = new ThemedTextField(window);
    keynameTextField->setPlaceholderText(QStringLiteral("id_ed25519"));
    emailTextField = new ThemedTextField(window);
    emailTextField->setPlaceholderText(QStringLiteral("you@example.com"));
    keyTypePopUp = new QComboBox(window);
    // The enum value travels as the item's data, so form() does not depend on an item's label or
    // position. The first item added becomes the current one, which makes Ed25519 the initial
    // choice.
    keyTypePopUp->addItem(QStringLiteral("Ed25519"), int(SshKeyType::ed25519));
    keyTypePopUp->addItem(QStringLiteral("RSA (4096 bits)"), int(SshKeyType::rsa));
    passphraseTextField = new ThemedSecureTextField(window);
    passphraseTextField->setEchoMode(QLineEdit::Password);
    repeatedPassphraseTextField = new ThemedSecureTextField(window);
    repeatedPassphraseTextField->setEchoMode(QLineEdit::Password);
    noPassphraseCheckBox =
        new QCheckBox(QStringLiteral("No passphrase (anyone who gets the file can use the key)"), window);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Key name:"), keynameTextField);
    form->addRow(QStringLiteral("E-mail:"), emailTextField);
    form->addRow(QStringLiteral("Type:"), keyTypePopUp);
    form->addRow(QStringLiteral("Passphrase:"), passphraseTextField);
    form->addRow(QStringLiteral("Repeat:"), repeatedPassphraseTextField);
    form->addRow(QString(), noPassphraseCheckBox);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addLayout(form);
    column->addStretch(1);
    window->setMinimumWidth(480);
    return window;
}

void GenerateSshKeyController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Generate"));
    // A failed listing counts as no existing keys. The form also looks on disk for the chosen
    // name, so a file that is already there is still refused.
    existingSshKeys_ = GetLocalSshKeysGitCommand::execute().value_or(QList<SshKey>());
    for (QLineEdit* field : {keynameTextField.data(), emailTextField.data(), passphraseTextField.data(),
                             repeatedPassphraseTextField.data()})
        updateSubmitButtonOn(field, &QLineEdit::textChanged);
    // Disabling the fields keeps their text and emits no textChanged, so the button needs its own
    // refresh here: with both passphrases empty, ticking the box can turn a refused form into an
    // accepted one.
    connect(noPassphraseCheckBox, &QCheckBox::toggled, this, [this](bool without) {
        passphraseTextField->setEnabled(!without);
        repeatedPassphraseTextField->setEnabled(!without);
        updateSubmitButton();
    });
    updateSubmitButton();
}

GenerateSshKeyForm GenerateSshKeyController::form() const {
    GenerateSshKeyForm form;
    // loadWindow creates the outlets together, so one null pointer stands for all of them. The
    // default form has an empty key name, which check() refuses.
    if (!keynameTextField)
        return form;
    form.keyName = keynameTextField->text();
    form.email = emailTextField->text();
    form.type = SshKeyType(keyTypePopUp->currentData().toInt());
    form.withoutPassphrase = noPassphraseCheckBox->isChecked();
    form.passphrase = passphraseTextField->text();
    form.repeatedPassphrase = repeatedPassphraseTextField->text();
    return form;
}

bool GenerateSshKeyController::canSubmit() {
    const GenerateSshKeyForm::Check check = form().check(existingSshKeys_);
    // Without a warning the status goes back to idle, so an old warning disappears even when
    // Submit stays off, as with an empty key name.
    if (check.warning)
        setStatus(SheetStatus::warning, *check.warning);
    else
        setStatus(SheetStatus::idle);
    return check.canSubmit;
}

void GenerateSshKeyController::submit() {
    if (presentation() == Presentation::ended)
        return;
    const GenerateSshKeyForm current = form();
    // Checked again because files on disk may have changed since the last edit.
    if (!current.check(existingSshKeys_).canSubmit)
        return;
    const GitResult<QString> generated = current.generate();
    if (!generated) {
        TARN_LOG_ERROR("Cannot generate the SSH key: {}", generated.error().description());
        endSheet(TarnSheetResult::error(generated.error()));
        return;
    }
    // Set before endSheet, so that the path is in place when the end of the sheet is handled.
    resultKeyPath = *generated;
    endSheet(TarnSheetResult::success());
}
