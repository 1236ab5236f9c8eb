#pragma once

// The SSH keys window: a sheet that lists the key pairs of the ".ssh" folder and the keys chosen earlier
// from elsewhere, each with a box that makes it active for git's ssh, shows the selected key's location,
// fingerprint and public key (with a link that copies it), adds an existing key from anywhere on disk and
// generates a new one. OK stores the active keys for every later git run; without any, ssh uses the
// system's configuration and agent. Ticking a key that has a passphrase asks for it first
// (SshPassphraseController.h). What it shows and does is ConfigureSshKeysModel's; this class is the
// widgets. Main thread.

#include <functional>
#include <optional>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysModel.h"
#include "Controls/ImageView.h"

class UserDefaults;

class ConfigureSshKeysController : public TarnSheetController {
    Q_OBJECT
public:
    // defaults: where the active keys are stored; the store that git runs read by default.
    explicit ConfigureSshKeysController(UserDefaults* defaults = nullptr);

    // Asks the user for a ".pub" file; the standard file chooser unless a test sets another.
    std::function<std::optional<QString>()> chooseExistingKeyFile;

    const ConfigureSshKeysModel& model() const { return model_; }

    // Outlets, none before the window loaded.
    QPointer<QListWidget> tableView;
    QPointer<QLabel> sshConfigurationLabel;
    QPointer<ImageView> sshConfigurationIcon;
    QPointer<QWidget> detailsBox;
    QPointer<QLabel> detailsFallbackView;
    QPointer<QLabel> locationLabel;
    QPointer<QLabel> sha256Label;
    QPointer<QPushButton> copyReferenceLabel;
    QPointer<QPlainTextEdit> publicKeyTextView;
    QPointer<QPushButton> openExistingButton;
    QPointer<QPushButton> generateButton;

    void reloadKeys();
    void updateSshConfigurationLabel();
    void updateMultipleKeysWarning();
    void copyPublicKeyToPasteboard();
    void openExistingSshKey();
    void generateNewSshKey();
    // The user ticked or unticked the box of row.
    void activeStateChanged(int row, bool checked);
    // OK.
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    void fillTable();
    void selectRow(std::optional<size_t> row);
    void showDetails();
    void setRowChecked(int row, bool checked);
    void showErrors(const std::vector<ResultError>& errors);

    ConfigureSshKeysModel model_;
};
