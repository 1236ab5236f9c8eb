// The credential prompt sheet on the offscreen platform: what it asks for, read from the prompt texts,
// how it labels itself, and which field gives the answer.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "Controllers/Sheets/AskPassController.h"

namespace {

using Mode = AskPassController::RequestMode;

// Runs one table of prompts through the sheet. A new sheet is built for each row, so no typed text
// or ticked box carries over from the row before.
TEST(AskPassControllerTest, ThePromptDecidesWhatIsAsked) {
    struct Case {
        QStringList arguments;
        Mode mode;
        QString description;
        QString heading;
        // True when the masked field gives the answer, false when the plain one does. The same
        // flag says whether the keychain box is offered, since a user name is not a secret to
        // remember.
        bool secret;
    };
    // Shown in place of the prompt when no argument is recognised. The unrecognised text itself,
    // such as "What is your name?", does not reach the label.
    const QString generic = QStringLiteral("The remote host requires a password:");
    // Recognition is by the start of the text and minds case: "username for" with a small u falls
    // back to the generic password request. An empty argument list does the same. With two
    // arguments the recognised one counts even when it comes second.
    const std::vector<Case> cases{
        {{"Username for 'https://example.com': "},
         Mode::repositoryUsername,
         "Username for 'https://example.com': ",
         "User Name",
         false},
        {{"Password for 'https://ada@example.com': "},
         Mode::repositoryPassword,
         "Password for 'https://ada@example.com': ",
         "Password",
         true},
        {{"Enter passphrase for key '/home/ada/.ssh/id_ed25519': "},
         Mode::genericPassword,
         "Enter passphrase for key '/home/ada/.ssh/id_ed25519': ",
         "Password",
         true},
        {{"What is your name?"}, Mode::genericPassword, generic, "Password", true},
        {{}, Mode::genericPassword, generic, "Password", true},
        {{"username for 'https://example.com': "}, Mode::genericPassword, generic, "Password", true},
        {{"Something", "Password for 'https://x@example.com': "},
         Mode::repositoryPassword,
         "Password for 'https://x@example.com': ",
         "Password",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join('|').toStdString());
        AskPassController sheet(c.arguments);
        // The checks below measure visibility against this window. A null one ends the whole test,
        // not only the current row.
        ASSERT_NE(sheet.window(), nullptr);
        EXPECT_EQ(sheet.requestMode(), c.mode);
        EXPECT_EQ(sheet.informativeLabel->text(), c.description);
        EXPECT_EQ(sheet.messageLabel->text(), c.heading);
        EXPECT_EQ(sheet.inputLabel->text(), c.heading);
        // isVisibleTo asks whether the widget would show if the window did, so the sheet does not
        // have to be on screen.
        EXPECT_EQ(sheet.inputSecureTextField->isVisibleTo(sheet.window()), c.secret);
        EXPECT_EQ(sheet.inputTextField->isVisibleTo(sheet.window()), !c.secret);
        EXPECT_EQ(sheet.rememberInKeychainCheckBox->isVisibleTo(sheet.window()), c.secret);
        EXPECT_FALSE(sheet.fingerprintLabel->isVisibleTo(sheet.window()));
        EXPECT_FALSE(sheet.rememberInKeychain());

        // Both fields get text, also the one that is hidden for this row, and the texts differ.
        // The value that comes back therefore tells which field was read.
        QTest::keyClicks(sheet.inputTextField, QStringLiteral("plain"));
        QTest::keyClicks(sheet.inputSecureTextField, QStringLiteral("hidden"));
        EXPECT_EQ(sheet.inputValue(), c.secret ? QStringLiteral("hidden") : QStringLiteral("plain"));
        // The box is ticked even where it is hidden. For the user name row the tick must not
        // count, so the answer stays false.
        sheet.rememberInKeychainCheckBox->setChecked(true);
        EXPECT_EQ(sheet.rememberInKeychain(), c.secret);
    }
}

// ssh's question whether to trust a host key is a question with the fingerprint, not a password field.
TEST(AskPassControllerTest, HostKeyQuestionShowsTheFingerprintAndAsksNoSecret) {
    const QString question =
        QStringLiteral("The authenticity of host 'example.com (192.0.2.1)' can't be established.\n"
                       "ED25519 key fingerprint is SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU.\n"
                       "Are you sure you want to continue connecting (yes/no/[fingerprint])? ");
    // The host and the fingerprint come in the request, apart from the prompt. The heading and the
    // fingerprint label are built from them, while the question is shown word for word.
    AskPassController sheet(
        {question},
        AskPassRequest::sshHostKey(QStringLiteral("example.com (192.0.2.1)"),
                                   QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU")));
    ASSERT_NE(sheet.window(), nullptr);
    EXPECT_EQ(sheet.requestMode(), Mode::hostKey);
    EXPECT_EQ(sheet.messageLabel->text(), QStringLiteral("Trust the host key of 'example.com (192.0.2.1)'?"));
    EXPECT_EQ(sheet.informativeLabel->text(), question);
    EXPECT_TRUE(sheet.fingerprintLabel->isVisibleTo(sheet.window()));
    EXPECT_EQ(sheet.fingerprintLabel->text(),
              QStringLiteral("Fingerprint: SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU"));
    EXPECT_FALSE(sheet.inputSecureTextField->isVisibleTo(sheet.window()));
    EXPECT_FALSE(sheet.inputTextField->isVisibleTo(sheet.window()));
    // As with the user name, a tick on the box has no effect for a host key, because there is no
    // secret to store.
    sheet.rememberInKeychainCheckBox->setChecked(true);
    EXPECT_FALSE(sheet.rememberInKeychain());
    EXPECT_EQ(sheet.submitButton().text(), QStringLiteral("Connect"));
    // Nothing was typed and both fields are hidden. The answer is the fixed word that the question
    // asks for, and it does not depend on the fields.
    EXPECT_EQ(sheet.inputValue(), QStringLiteral("yes"));
}

} // namespace

namespace {

// The user-name prompt that follows a refusal of the stored credentials opens with the stored name, for
// the user to keep or change; a password prompt never opens with anything.
TEST(AskPassControllerTest, TheUserNameFieldOpensWithTheGivenName) {
    AskPassController name({QStringLiteral("Username for 'https://example.com': ")});
    // The value is set before the window is first asked for, and it has to be in the field once
    // the window is there.
    name.setInitialValue(QStringLiteral("ada"));
    ASSERT_NE(name.window(), nullptr);
    EXPECT_EQ(name.inputTextField->text(), QStringLiteral("ada"));
    EXPECT_EQ(name.inputValue(), QStringLiteral("ada"));

    AskPassController password({QStringLiteral("Password for 'https://ada@example.com': ")});
    // The same call on a password prompt must leave the field and the answer empty, so that a user
    // name can't be sent as the password.
    password.setInitialValue(QStringLiteral("ada"));
    ASSERT_NE(password.window(), nullptr);
    EXPECT_TRUE(password.inputSecureTextField->text().isEmpty());
    EXPECT_TRUE(password.inputValue().isEmpty());
}

} // namespace
