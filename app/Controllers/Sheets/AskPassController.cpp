/*
 * Shows one sheet for four kinds of question and turns the user's reply into the text that answers
 * it. The constructor fixes the mode and the description, loadWindow creates the controls for all
 * modes, and windowDidLoad shows those the mode needs. inputValue and rememberInKeychain then read
 * the same controls. The mode does not change after construction, so the field that was shown is
 * the one that is read.
 */
#include "Controllers/Sheets/AskPassController.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QVBoxLayout>

#include "Controls/ThemedTextField.h"
#include "Platform/Log.h"

namespace {

const QString kGenericDescription = QStringLiteral("The remote host requires a password:");

} // namespace

// The handler's classification wins for a host key: the prompt prefixes are not tried, and the
// last argument becomes the description, or an empty text when there are no arguments. Other kinds
// take both values from readPrompt.
AskPassController::AskPassController(QStringList arguments, AskPassRequest request)
    : request_(std::move(request)) {
    // Only the prompt texts: the answer is never logged.
    TARN_LOG_DEBUG("AskPassRequest:\n{}", arguments.join('\n'));
    if (request_.kind() == AskPassRequest::Kind::sshHostKey) {
        requestMode_ = RequestMode::hostKey;
        requestDescription_ = arguments.isEmpty() ? QString() : arguments.last();
        return;
    }
    std::tie(requestMode_, requestDescription_) = readPrompt(arguments);
}

std::pair<AskPassController::RequestMode, QString>
AskPassController::readPrompt(const QStringList& arguments) {
    static const std::pair<QString, RequestMode> prefixes[] = {
        {QStringLiteral("Username for"), RequestMode::repositoryUsername},
        {QStringLiteral("Password for"), RequestMode::repositoryPassword},
        {QStringLiteral("Enter passphrase for key"), RequestMode::genericPassword},
    };
    // Arguments are the outer loop, so an earlier argument beats an earlier prefix: with "Enter
    // passphrase for key 'a'" before "Username for 'b'" the mode is genericPassword. The prefix
    // must open the argument; the same words further in do not count.
    for (const QString& argument : arguments) {
        for (const auto& [prefix, mode] : prefixes) {
            if (argument.startsWith(prefix))
                return {mode, argument};
        }
    }
    return {RequestMode::genericPassword, kGenericDescription};
}

// Before the window has loaded the field pointers are null and the text modes give an empty
// string. The host-key "yes" does not depend on any control, so it means consent just when the
// sheet ended with success.
QString AskPassController::inputValue() const {
    switch (requestMode_) {
    case RequestMode::repositoryUsername:
        return inputTextField ? inputTextField->text() : QString();
    case RequestMode::repositoryPassword:
    case RequestMode::genericPassword:
        return inputSecureTextField ? inputSecureTextField->text() : QString();
    case RequestMode::hostKey:
        return QStringLiteral("yes");
    }
    return {};
}

bool AskPassController::rememberInKeychain() const {
    // isHidden tells whether the box itself was hidden for this mode. isVisible would also be
    // false once the sheet's window is closed, which is when the answer is read.
    return rememberInKeychainCheckBox && !rememberInKeychainCheckBox->isHidden() &&
           rememberInKeychainCheckBox->isChecked();
}

QWidget* AskPassController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("AskPassSheet"));
    auto* message = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    // Plain text, because the host name and the prompts come from outside: a label left to detect
    // the format could render markup in them instead of showing it as it stands.
    message->setTextFormat(Qt::PlainText);
    messageLabel = message;
    auto* informative = new QLabel(window);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);
    informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
    informativeLabel = informative;

    fingerprintLabel = new QLabel(window);
    fingerprintLabel->setTextFormat(Qt::PlainText);
    fingerprintLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fingerprintLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    inputLabel = new QLabel(window);
    // Both fields share one row, and windowDidLoad leaves at most one of them visible. Keeping
    // them apart means a password is not typed into the field with readable text.
    inputTextField = new ThemedTextField(window);
    inputSecureTextField = new ThemedSecureTextField(window);
    inputSecureTextField->setEchoMode(QLineEdit::Password);
    auto* fields = new QHBoxLayout;
    fields->addWidget(inputLabel);
    fields->addWidget(inputTextField, 1);
    fields->addWidget(inputSecureTextField, 1);
    // Off unless the user asks: a password is kept only on purpose.
    rememberInKeychainCheckBox = new QCheckBox(QStringLiteral("Remember in keychain"), window);
    rememberInKeychainCheckBox->setChecked(false);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addWidget(fingerprintLabel);
    column->addLayout(fields);
    column->addWidget(rememberInKeychainCheckBox);
    column->addStretch(1);
    window->setMinimumWidth(460);
    return window;
}

void AskPassController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    // Set for each mode, so for a host key the user sees the prompt's own wording above the
    // fingerprint.
    informativeLabel->setText(requestDescription_);
    fingerprintLabel->setVisible(requestMode_ == RequestMode::hostKey);
    switch (requestMode_) {
    case RequestMode::repositoryUsername:
        messageLabel->setText(QStringLiteral("User Name"));
        inputLabel->setText(QStringLiteral("User Name"));
        // The label names the field shown for a screen reader.
        inputLabel->setBuddy(inputTextField);
        inputTextField->setVisible(true);
        inputSecureTextField->setVisible(false);
        rememberInKeychainCheckBox->setVisible(false);
        inputTextField->setText(initialValue_);
        // With the whole name selected, typing replaces it, and submitting at once keeps it.
        inputTextField->selectAll();
        inputTextField->setFocus();
        break;
    case RequestMode::repositoryPassword:
    case RequestMode::genericPassword:
        messageLabel->setText(QStringLiteral("Password"));
        inputLabel->setText(QStringLiteral("Password"));
        inputLabel->setBuddy(inputSecureTextField);
        // The name field gets no initial value in this mode: initialValue_ is used for the user
        // name alone, so a stored name does not end up in a password prompt.
        inputTextField->setVisible(false);
        inputSecureTextField->setVisible(true);
        rememberInKeychainCheckBox->setVisible(true);
        inputSecureTextField->setFocus();
        break;
    case RequestMode::hostKey:
        messageLabel->setText(QStringLiteral("Trust the host key of '") + request_.host() +
                              QStringLiteral("'?"));
        // A missing fingerprint is said in words, so the user does not take an empty line for
        // something that was checked.
        fingerprintLabel->setText(request_.fingerprint().isEmpty()
                                      ? QStringLiteral("ssh showed no fingerprint")
                                      : QStringLiteral("Fingerprint: ") + request_.fingerprint());
        inputLabel->setVisible(false);
        inputTextField->setVisible(false);
        inputSecureTextField->setVisible(false);
        // Hiding the box also makes rememberInKeychain return false, so the "yes" is not offered
        // for storing.
        rememberInKeychainCheckBox->setVisible(false);
        // The button names what agreeing does, since there is no input to submit.
        submitButton().setText(QStringLiteral("Connect"));
        break;
    }
}
