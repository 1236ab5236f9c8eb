// The SSH key sheets with real keys made by ssh-keygen in the test's home folder, the session's Secret
// Service and real widgets on the offscreen platform: the keys window's rows and ticks, the passphrase
// sheet that a protected key needs, the generate sheet, and what OK stores for git's ssh.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysController.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysModel.h"
#include "Controllers/Sheets/SshKeys/GenerateSshKeyController.h"
#include "Controllers/Sheets/SshKeys/GenerateSshKeyForm.h"
#include "Controllers/Sheets/SshKeys/SshPassphraseController.h"
#include "Controllers/Sheets/SshKeys/SshPassphraseSubmission.h"
#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Git/Commands/SshKeys/SshKeygenRun.h"
#include "Git/Commands/SshKeys/ValidateSshKeyShellCommand.h"
#include "Git/GitEnvironment.h"
#include "GitRunSupport.h"
#include "Platform/Keychain.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaultsByKey.h"
#include "Services/KeychainManager.h"
#include "SheetTestSupport.h"

namespace {

using Activation = ConfigureSshKeysModel::Activation;

// The tests share one pattern: makeKey writes real key files, the model or a sheet works on them
// and on the setting in defaults(), and storedKeys reads that setting back. Comparing it before
// and after a submit or cancel shows when a choice is written.
class SshKeySheetsTest : public tarn::test::GitRunTest {
protected:
    // The passphrases go to the session's Secret Service, which outlives the test's home folder,
    // so they are removed one by one. The result is ignored because a test may have stopped before
    // it stored anything.
    void TearDown() override {
        for (const QString& path : storedPassphrases_)
            (void)Keychain::remove(QStringLiteral("Tarn.ssh.") + path, path);
        GitRunTest::TearDown();
    }

    QString sshFolder() const { return GetLocalSshKeysGitCommand::sshFolderPath(); }

    // A key pair made by ssh-keygen; in the .ssh folder unless path is absolute.
    QString makeKey(const QString& name, const std::optional<QString>& passphrase = std::nullopt) {
        // With "key10" the path is key10 in the .ssh folder; a path from qpath(), which starts
        // with '/', is taken as it stands. The parent folder is created first because a test may
        // name one that does not exist yet.
        const QString path = name.startsWith('/') ? name : sshFolder() + '/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(GetLocalSshKeysGitCommand::execute(QStringLiteral("test@example.com"), path,
                                                       SshKeyType::ed25519, passphrase));
        return path;
    }

    // A setting that was never written reads as an empty list, so the result does not tell
    // "absent" from "stored as empty".
    QStringList storedKeys() {
        return byKey(defaults()).stringArrayForKey(Settings::sshKeys.key).value_or(QStringList());
    }

    // Takes the second word of what ssh-keygen -l prints, as a value to compare with that does not
    // come from the model. For "256 SHA256:abc me (ED25519)" the first blank is at 3 and the next
    // at 14, so 10 characters from position 4 are returned: "SHA256:abc".
    std::string keygenFingerprint(const QString& publicKeyPath) {
        const tarn::test::ProcessOutput run =
            tarn::test::run_process({SshKeygenRun::executablePath().toStdString(), "-lf",
                                     publicKeyPath.toStdString(), "-E", "sha256"},
                                    root());
        const size_t first = run.out.find(' ');
        return run.out.substr(first + 1, run.out.find(' ', first + 1) - first - 1);
    }

    // Private key paths whose passphrase a test may store. A test adds the path before its first
    // submission, so that TearDown also cleans up after an assertion that ends the test early.
    QStringList storedPassphrases_;
};

// Gives each row's file name in row order, with "*" after the active ones, so that one comparison
// covers both order and ticks.
QStringList names(const ConfigureSshKeysModel& model) {
    QStringList result;
    for (const SshKeyDetails& row : model.sshKeys())
        result.append(row.keyFileName + (row.isActive ? QStringLiteral("*") : QString()));
    return result;
}

TEST_F(SshKeySheetsTest, TheKeysWindowListsTicksAndStoresKeys) {
    makeKey(QStringLiteral("key10"));
    makeKey(QStringLiteral("Key2"));
    makeKey(QStringLiteral("key1"), QStringLiteral("secret"));
    // By its names this pair looks like a key, but neither file holds one. It still gets a row,
    // though without a fingerprint, and ticking it fails.
    write_file("home/.ssh/not-a-key", "hello\n");
    write_file("home/.ssh/not-a-key.pub", "ssh-ed25519 AAAA x\n");
    const QString elsewhere = makeKey(qpath("keys/deploy.key"));
    // Three kinds of stored path: a key in the .ssh folder, a file that does not exist, and a key
    // from another folder. The missing one yields the single problem and no row; the last gets a
    // row although it lies outside the .ssh folder.
    byKey(defaults())
        .set(Settings::sshKeys.key,
             QStringList{sshFolder() + QStringLiteral("/key10"), qpath("gone/key"), elsewhere});

    ConfigureSshKeysModel model(defaults());
    const std::vector<ResultError> problems = model.reloadKeys();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].description().toStdString().find("Cannot find private key: '" + path("gone/key") +
                                                           "'") != std::string::npos,
              true)
        << problems[0].description().toStdString();
    // The order ignores case and compares digits as numbers: key1, Key2, key10. A plain comparison
    // would put Key2 before deploy.key and key10 before key2. The row numbers used below, 0 to 4,
    // refer to this order.
    EXPECT_EQ(names(model), (QStringList{"deploy.key*", "key1", "Key2", "key10*", "not-a-key"}));
    EXPECT_EQ(model.configurationText(), QStringLiteral("deploy.key, key10"));
    EXPECT_EQ(model.multipleKeysWarning(),
              QStringLiteral("Note: you can't use multiple SSH keys on the same server"));
    EXPECT_EQ(model.sshKeys()[0].sha256.toStdString(), keygenFingerprint(elsewhere + QStringLiteral(".pub")));
    EXPECT_TRUE(model.sshKeys()[4].sha256.isEmpty());

    // Ticking: a key without passphrase at once, a protected one only after its passphrase, a file that is
    // no key not at all.
    EXPECT_EQ(model.activate(2).activation, Activation::activated);
    EXPECT_EQ(model.activate(1).activation, Activation::needsPassphrase);
    const ConfigureSshKeysModel::ActivationResult failed = model.activate(4);
    EXPECT_EQ(failed.activation, Activation::failed);
    EXPECT_TRUE(failed.error.has_value());
    model.setActive(3, false);
    EXPECT_EQ(names(model), (QStringList{"deploy.key*", "key1", "Key2*", "key10", "not-a-key"}));
    // Ticking and unticking change only the model. The setting still has its three old paths, the
    // missing file among them, until submit() replaces it.
    EXPECT_EQ(storedKeys().size(), 3u);
    model.submit();
    // The list is written anew from the active rows in row order, here rows 0 and 2. The path of
    // the missing file has no row and so drops out.
    EXPECT_EQ(storedKeys(), (QStringList{elsewhere, sshFolder() + QStringLiteral("/Key2")}));
    // Every later git run hands exactly those keys to ssh.
    EXPECT_EQ(gitSshCommand(), "ssh -i '" + elsewhere + "' -i '" + sshFolder() + "/Key2' -F '/dev/null'");

    // Without a ticked key submit() stores an empty list, and then there is no ssh command for git
    // at all rather than one without -i.
    model.setActive(0, false);
    model.setActive(2, false);
    EXPECT_EQ(model.configurationText(), QStringLiteral("default system ssh-agent"));
    EXPECT_FALSE(model.multipleKeysWarning());
    model.submit();
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_FALSE(gitSshCommand());
}

TEST_F(SshKeySheetsTest, AnExistingKeyFromAnotherFolderIsStoredAtOnceAndTicked) {
    const QString other = makeKey(qpath("elsewhere/work key"));
    makeKey(QStringLiteral("id_ed25519"));
    ConfigureSshKeysModel model(defaults());
    model.reloadKeys();
    std::vector<ResultError> problems;
    // The public file is passed in, but the row and the setting get the private key's path,
    // without ".pub". The returned number is the row's place in the sorted list, here 1, after
    // id_ed25519.
    const std::optional<size_t> row = model.addExistingKey(other + QStringLiteral(".pub"), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(row);
    EXPECT_EQ(model.sshKeys()[*row].keyFilePath, other);
    EXPECT_TRUE(model.sshKeys()[*row].isActive);
    // No submit() has run at this point: adding a key from another folder writes the setting by
    // itself.
    EXPECT_EQ(storedKeys(), QStringList{other});
    EXPECT_EQ(names(model), (QStringList{"id_ed25519", "work key*"}));
}

TEST_F(SshKeySheetsTest, TheGenerateFormChecksNameEmailAndPassphrase) {
    makeKey(QStringLiteral("id_ed25519"));
    write_file("home/.ssh/config", "Host *\n");
    const QList<SshKey> existing = GetLocalSshKeysGitCommand::execute().value();
    // One form input with its expected check. An empty warning together with canSubmit false means
    // that the form is refused without a message, as for a name or an email that is empty or
    // blank.
    struct Case {
        QString name;
        QString email;
        bool without;
        QString passphrase;
        QString repeated;
        bool canSubmit;
        std::optional<QString> warning;
    };
    // Names are compared exactly: "id_ed25519 " with a blank at its end and "ID_ED25519" both
    // count as new beside id_ed25519. "config" is no key and so not in the existing list; it is
    // refused because a file of that name lies in the folder. The last four cases need a
    // passphrase, since their third value is false.
    const std::vector<Case> cases{
        {"", "a@b", true, "", "", false, std::nullopt},
        {"   ", "a@b", true, "", "", false, std::nullopt},
        {"id_ed25519", "a@b", true, "", "", false, "SSH key 'id_ed25519' already exists"},
        {"id_ed25519 ", "a@b", true, "", "", true, std::nullopt},
        {"ID_ED25519", "a@b", true, "", "", true, std::nullopt},
        {"config", "a@b", true, "", "", false, "A file 'config' already exists in the SSH folder"},
        {"../escape", "a@b", true, "", "", false, "The key name must be a file name, without '/'"},
        {"..", "a@b", true, "", "", false, "The key name must be a file name, without '/'"},
        {"work", "", true, "", "", false, std::nullopt},
        {"work", "  ", true, "", "", false, std::nullopt},
        {"work", "a@b", false, "", "", false, "Enter a passphrase, or choose a key without one"},
        {"work", "a@b", false, "one", "two", false, "The passphrases do not match"},
        {"work", "a@b", false, "one\ntwo", "one\ntwo", false, "A passphrase cannot contain a line break"},
        {"work", "a@b", false, "one", "one", true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the case in a failure's output, as all of them run through the same two checks.
        SCOPED_TRACE(c.name.toStdString() + "|" + c.email.toStdString() + "|" + c.passphrase.toStdString());
        GenerateSshKeyForm form{c.name, c.email, SshKeyType::ed25519, c.without, c.passphrase, c.repeated};
        const GenerateSshKeyForm::Check check = form.check(existing);
        EXPECT_EQ(check.canSubmit, c.canSubmit);
        EXPECT_EQ(check.warning, c.warning);
    }
}

TEST_F(SshKeySheetsTest, APassphraseIsStoredOnlyWhenItOpensTheKey) {
    ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService());
    const QString key = makeKey(QStringLiteral("id_work"), QStringLiteral("right one"));
    storedPassphrases_.append(key);
    using Outcome = SshPassphraseSubmission::Outcome;
    // An empty passphrase for a protected key counts as a wrong one, not as a check that failed.
    EXPECT_EQ(SshPassphraseSubmission::submit(key, QString()).outcome, Outcome::incorrectPassphrase);
    EXPECT_EQ(SshPassphraseSubmission::submit(key, QStringLiteral("wrong")).outcome,
              Outcome::incorrectPassphrase);
    // Neither of the two refused passphrases may have reached the store.
    EXPECT_FALSE(KeychainManager::getSshPassphrase(key));
    // Without a key file no passphrase can be judged right or wrong, so the outcome is a different
    // one and carries an error.
    const SshPassphraseSubmission missing =
        SshPassphraseSubmission::submit(qpath("missing"), QStringLiteral("x"));
    EXPECT_EQ(missing.outcome, Outcome::checkFailed);
    EXPECT_TRUE(missing.error.has_value());

    // A store that fails is reported as such.
    int stores = 0;
    // Takes the place of the step that stores. The counter shows that the right passphrase got as
    // far as that step, and did so just once.
    const auto failing = [&](const QString&, const QString&) {
        ++stores;
        return false;
    };
    EXPECT_EQ(SshPassphraseSubmission::submit(key, QStringLiteral("right one"), failing).outcome,
              Outcome::storeFailed);
    EXPECT_EQ(stores, 1);

    EXPECT_EQ(SshPassphraseSubmission::submit(key, QStringLiteral("right one")).outcome, Outcome::stored);
    // Under the private key's path, where the credential handler looks when ssh asks.
    EXPECT_EQ(KeychainManager::getSshPassphrase(key), QStringLiteral("right one"));
    // The lookup takes the path literally, so the public file's path finds nothing.
    EXPECT_FALSE(KeychainManager::getSshPassphrase(key + QStringLiteral(".pub")));
}

// The windows themselves, on a tab of a window.
class SshKeyWindowsTest : public SshKeySheetsTest {
protected:
    void SetUp() override {
        SshKeySheetsTest::SetUp();
        tab_ = window_.addTab(QStringLiteral("Repository"));
        window_.window.show();
    }
    // The tab is released before the base cleans up, while the window and the error provider still
    // exist; as members they are destroyed only with the fixture, after TearDown.
    void TearDown() override {
        tab_.reset();
        SshKeySheetsTest::TearDown();
    }

    // The sheet on top as the given type, or null if there is none or it is of another type. The
    // tests use it to tell which sheet is in front. The pointer does not keep the sheet alive.
    template <typename Sheet> Sheet* top() {
        return dynamic_cast<Sheet*>(tab_->sheetPresenter().currentSheet());
    }

    // Declared first and therefore destroyed last, after the tab and the window.
    tarn::test::InstalledErrorProvider errors_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

TEST_F(SshKeyWindowsTest, TickingAProtectedKeyAsksForItsPassphrase) {
    ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService());
    const QString key = makeKey(QStringLiteral("id_work"), QStringLiteral("pass phrase"));
    storedPassphrases_.append(key);
    makeKey(QStringLiteral("plain"));
    auto sheet = std::make_shared<ConfigureSshKeysController>(&defaults());
    bool ended = false;
    tab_->showSheet(sheet, false, [&](ConfigureSshKeysController&) { ended = true; });
    ASSERT_EQ(sheet->tableView->count(), 2);
    EXPECT_EQ(sheet->sshConfigurationLabel->text(), QStringLiteral("default system ssh-agent"));
    // isVisibleTo asks whether the widget would show along with its window, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(sheet->sshConfigurationIcon->isVisibleTo(sheet->window()));
    EXPECT_TRUE(sheet->detailsFallbackView->isVisibleTo(sheet->window()));

    sheet->tableView->setCurrentRow(0);
    EXPECT_TRUE(sheet->detailsBox->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->locationLabel->text(), key);
    EXPECT_EQ(sheet->sha256Label->text().toStdString(), keygenFingerprint(key + QStringLiteral(".pub")));
    QTest::mouseClick(sheet->copyReferenceLabel, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), sheet->publicKeyTextView->toPlainText());
    EXPECT_TRUE(sheet->publicKeyTextView->toPlainText().startsWith(QStringLiteral("ssh-ed25519 AAAA")));
    // makeKey gave the key this address as its comment; the text shown, and so the copied one,
    // leaves it out.
    EXPECT_FALSE(sheet->publicKeyTextView->toPlainText().contains(QStringLiteral("test@example.com")));

    // Ticking the protected key opens the passphrase sheet on top; the box stays off meanwhile.
    sheet->tableView->item(0)->setCheckState(Qt::Checked);
    // The passphrase sheet is already up when setCheckState returns, so nothing is waited for
    // here.
    SshPassphraseController* passphrase = top<SshPassphraseController>();
    ASSERT_NE(passphrase, nullptr);
    EXPECT_EQ(sheet->tableView->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(passphrase->informativeLabel->text(), QStringLiteral("Enter passphrase for SSH key 'id_work'"));
    // An empty passphrase is wrong and keeps the sheet open.
    QTest::mouseClick(&passphrase->submitButton(), Qt::LeftButton);
    // The same pointer as before: the sheet stayed open and was not replaced by a new one.
    EXPECT_EQ(top<SshPassphraseController>(), passphrase);
    EXPECT_EQ(passphrase->statusLabel->text(), QStringLiteral("Incorrect passphrase"));
    QTest::keyClicks(passphrase->passwordSecureTextField, QStringLiteral("pass phrase"));
    QTest::mouseClick(&passphrase->submitButton(), Qt::LeftButton);
    // The passphrase sheet has ended and may be gone, so its pointer is not used from here on.
    EXPECT_EQ(top<ConfigureSshKeysController>(), sheet.get());
    EXPECT_EQ(sheet->tableView->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(KeychainManager::getSshPassphrase(key), QStringLiteral("pass phrase"));
    EXPECT_EQ(sheet->sshConfigurationLabel->text(), QStringLiteral("id_work"));
    EXPECT_TRUE(sheet->sshConfigurationIcon->isVisibleTo(sheet->window()));

    // Ticking the plain key too warns about several keys.
    sheet->tableView->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(sheet->statusLabel->text(),
              QStringLiteral("Note: you can't use multiple SSH keys on the same server"));
    EXPECT_EQ(sheet->sshConfigurationLabel->text(), QStringLiteral("id_work, plain"));

    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sheet->result.isSuccess());
    // The keys are stored in row order, which here is also the order in which they were ticked.
    EXPECT_EQ(storedKeys(), (QStringList{key, sshFolder() + QStringLiteral("/plain")}));
}

TEST_F(SshKeyWindowsTest, CancellingThePassphraseSheetLeavesTheKeyOffAndCancelStoresNothing) {
    const QString key = makeKey(QStringLiteral("id_work"), QStringLiteral("pass phrase"));
    // A stored path without a file, so that the end of the test can tell an untouched setting from
    // one written anew, which would lose this path.
    byKey(defaults()).set(Settings::sshKeys.key, QStringList{qpath("gone")});
    auto sheet = std::make_shared<ConfigureSshKeysController>(&defaults());
    tab_->showSheet(sheet, false, [](ConfigureSshKeysController&) {});
    // The stored key whose file is gone is reported on top of the window once it is up.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return !errors_.provider->sheets.empty(); }));
    EXPECT_TRUE(
        errors_.provider->sheets[0]->error.description().contains(QStringLiteral("Cannot find private key")));
    // The error sheet lies on top of the keys window and has to end before the passphrase sheet
    // can be looked for there.
    errors_.provider->sheets[0]->cancel();

    sheet->tableView->item(0)->setCheckState(Qt::Checked);
    SshPassphraseController* passphrase = top<SshPassphraseController>();
    ASSERT_NE(passphrase, nullptr);
    QTest::keyClicks(passphrase->passwordSecureTextField, QStringLiteral("wrong"));
    QTest::mouseClick(&passphrase->submitButton(), Qt::LeftButton);
    // Cancelled after a wrong attempt, so both the refusal and the cancel have to leave the key
    // off.
    passphrase->cancel();
    EXPECT_EQ(top<ConfigureSshKeysController>(), sheet.get());
    EXPECT_EQ(sheet->tableView->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(sheet->model().sshKeys()[0].isActive);
    sheet->cancel();
    // The path of the missing file is still there, so cancelling wrote nothing, not even a list
    // cleared of it.
    EXPECT_EQ(storedKeys(), QStringList{qpath("gone")});
    (void)key;
}

TEST_F(SshKeyWindowsTest, TheGenerateSheetMakesAKeyThatTheWindowTicksAndSelects) {
    auto sheet = std::make_shared<ConfigureSshKeysController>(&defaults());
    tab_->showSheet(sheet, false, [](ConfigureSshKeysController&) {});
    EXPECT_EQ(sheet->tableView->count(), 0);
    QTest::mouseClick(sheet->generateButton, Qt::LeftButton);
    GenerateSshKeyController* generate = top<GenerateSshKeyController>();
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->submitButton().text(), QStringLiteral("Generate"));
    EXPECT_FALSE(generate->submitButton().isEnabled());
    QTest::keyClicks(generate->keynameTextField, QStringLiteral("my key"));
    QTest::keyClicks(generate->emailTextField, QStringLiteral("ada@example.com"));
    // The second key type is RSA, as the "ssh-rsa " prefix checked below shows.
    generate->keyTypePopUp->setCurrentIndex(1);
    // Name and email are filled in, but a key without a passphrase was not chosen and none is
    // entered yet, so the button stays off and the label says why.
    EXPECT_FALSE(generate->submitButton().isEnabled());
    EXPECT_EQ(generate->statusLabel->text(),
              QStringLiteral("Enter a passphrase, or choose a key without one"));
    QTest::keyClicks(generate->passphraseTextField, QStringLiteral("p4ss"));
    QTest::keyClicks(generate->repeatedPassphraseTextField, QStringLiteral("p4ss"));
    // Asserted because a click on a disabled button does nothing, and all that follows depends on
    // the key being made.
    ASSERT_TRUE(generate->submitButton().isEnabled());
    QTest::mouseClick(&generate->submitButton(), Qt::LeftButton);

    EXPECT_EQ(top<ConfigureSshKeysController>(), sheet.get());
    const QString key = sshFolder() + QStringLiteral("/my key");
    ASSERT_EQ(sheet->tableView->count(), 1);
    EXPECT_EQ(sheet->tableView->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(sheet->tableView->currentRow(), 0);
    EXPECT_EQ(sheet->locationLabel->text(), key);
    EXPECT_TRUE(sheet->publicKeyTextView->toPlainText().startsWith(QStringLiteral("ssh-rsa ")));
    EXPECT_EQ(sheet->sha256Label->text().toStdString(), keygenFingerprint(key + QStringLiteral(".pub")));
    // Tries the typed passphrase on the key file itself, which covers the way from the sheet's
    // fields to ssh-keygen.
    EXPECT_EQ(ValidateSshKeyShellCommand::execute(key, QStringLiteral("p4ss")),
              ValidateSshKeyShellCommand::Result::success);
    // Stored only by OK.
    EXPECT_TRUE(storedKeys().isEmpty());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    EXPECT_EQ(storedKeys(), QStringList{key});
}

TEST_F(SshKeyWindowsTest, AnAddedKeyIsSelectedAndAFileThatIsNoKeyIsNotTicked) {
    const QString other = makeKey(qpath("elsewhere/deploy"));
    write_file("home/.ssh/broken", "hello\n");
    write_file("home/.ssh/broken.pub", "ssh-ed25519 AAAA x\n");
    auto sheet = std::make_shared<ConfigureSshKeysController>(&defaults());
    tab_->showSheet(sheet, false, [](ConfigureSshKeysController&) {});
    // The one row is "broken". The key in the other folder is neither stored nor in the .ssh
    // folder, so the window does not know it yet.
    ASSERT_EQ(sheet->tableView->count(), 1);

    // A file that ssh-keygen cannot read as a key: the error window on top, the box off again.
    sheet->tableView->item(0)->setCheckState(Qt::Checked);
    // Asserted, since the next lines take the first recorded sheet and would read past the end of
    // an empty list.
    ASSERT_EQ(errors_.provider->sheets.size(), 1u);
    EXPECT_EQ(top<tarn::test::RecordingErrorProvider::ErrorSheet>(), errors_.provider->sheets[0].get());
    errors_.provider->sheets[0]->cancel();
    EXPECT_EQ(sheet->tableView->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(sheet->model().hasActiveKeys());

    int asked = 0;
    // Answers in place of a file dialog and has to be set before the click. It returns the public
    // file, while the row must end up with the private key's path.
    sheet->chooseExistingKeyFile = [&]() -> std::optional<QString> {
        ++asked;
        return other + QStringLiteral(".pub");
    };
    QTest::mouseClick(sheet->openExistingButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(sheet->tableView->count(), 2);
    const int row = sheet->tableView->currentRow();
    // currentRow() is -1 when nothing is selected, and item(-1) would be null in the lines below.
    ASSERT_GE(row, 0);
    EXPECT_EQ(sheet->tableView->item(row)->text(), QStringLiteral("deploy"));
    EXPECT_EQ(sheet->tableView->item(row)->checkState(), Qt::Checked);
    EXPECT_EQ(sheet->locationLabel->text(), other);
    // Stored at once, so that it stays when the window is cancelled.
    sheet->cancel();
    EXPECT_EQ(storedKeys(), QStringList{other});
}

} // namespace
