/*
 * Builds the key window's widgets and turns their signals into calls on the model. Key data and
 * ticks live in model_, and the list mirrors it by index, so a model reload has to be followed by
 * fillTable before any row number is used. Ticking a box goes through activeStateChanged, which
 * may put a passphrase sheet on top and finish the tick in its callback. Adding and generating
 * keys share one path: reload the model, refill the list, select the new row. Ticks reach the
 * stored settings on submit.
 */
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysController.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controllers/Sheets/SshKeys/GenerateSshKeyController.h"
#include "Controllers/Sheets/SshKeys/SshPassphraseController.h"
#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Platform/UserDefaults.h"

namespace {

// Blocks in a modal dialog and returns nullopt when the user cancels or nothing is selected.
std::optional<QString> runOpenPanel() {
    QFileDialog panel(nullptr, QStringLiteral("Select SSH Key"), GetLocalSshKeysGitCommand::sshFolderPath(),
                      QStringLiteral("Public keys (*.pub)"));
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Select SSH Key"));
    // Hidden files show: keys often lie in hidden folders.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first();
}

} // namespace

// A null defaults falls back to the standard store. The file chooser is a replaceable function, so
// openExistingSshKey can run without opening a dialog.
ConfigureSshKeysController::ConfigureSshKeysController(UserDefaults* defaults)
    : chooseExistingKeyFile(runOpenPanel)
    , model_(defaults ? *defaults : UserDefaults::standard()) {}

QWidget* ConfigureSshKeysController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("ConfigureSshKeysSheet"));
    auto* message = new QLabel(QStringLiteral("SSH Keys"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;

    sshConfigurationIcon = new ImageView(window);
    sshConfigurationIcon->setFixedSize(18, 18);
    sshConfigurationIcon->setImageName(QStringLiteral("KeyIcon"));
    sshConfigurationLabel = new QLabel(window);
    // Plain text, because Qt labels otherwise guess the format and a file name with markup in it
    // would be rendered as rich text.
    sshConfigurationLabel->setTextFormat(Qt::PlainText);
    auto* configuration = new QHBoxLayout;
    configuration->addWidget(new QLabel(QStringLiteral("Git uses:"), window));
    configuration->addWidget(sshConfigurationIcon);
    configuration->addWidget(sshConfigurationLabel, 1);

    tableView = new QListWidget(window);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setMinimumWidth(200);

    detailsBox = new QWidget(window);
    locationLabel = new QLabel(detailsBox);
    locationLabel->setTextFormat(Qt::PlainText);
    locationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sha256Label = new QLabel(detailsBox);
    sha256Label->setTextFormat(Qt::PlainText);
    sha256Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sha256Label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    copyReferenceLabel = new QPushButton(QStringLiteral("Copy public key"), detailsBox);
    copyReferenceLabel->setFlat(true);
    copyReferenceLabel->setCursor(Qt::PointingHandCursor);
    publicKeyTextView = new QPlainTextEdit(detailsBox);
    publicKeyTextView->setReadOnly(true);
    publicKeyTextView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* details = new QVBoxLayout(detailsBox);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(new QLabel(QStringLiteral("Location:"), detailsBox));
    details->addWidget(locationLabel);
    details->addWidget(new QLabel(QStringLiteral("Fingerprint:"), detailsBox));
    details->addWidget(sha256Label);
    details->addWidget(copyReferenceLabel, 0, Qt::AlignLeft);
    details->addWidget(publicKeyTextView, 1);
    // Shares the right-hand side with detailsBox; showDetails makes exactly one of the two
    // visible.
    detailsFallbackView = new QLabel(QStringLiteral("Select a key to see its details"), window);
    detailsFallbackView->setAlignment(Qt::AlignCenter);

    auto* sides = new QHBoxLayout;
    sides->addWidget(tableView, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(detailsBox, 1);
    right->addWidget(detailsFallbackView, 1);
    sides->addLayout(right, 2);

    openExistingButton = new QPushButton(QStringLiteral("Add Existing Key…"), window);
    generateButton = new QPushButton(QStringLiteral("Generate New Key…"), window);
    // Qt lets an auto-default button in a dialog react to Return, which is meant for the submit
    // button here.
    for (QPushButton* button : {openExistingButton.data(), generateButton.data()})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openExistingButton);
    buttons->addWidget(generateButton);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    column->addLayout(configuration);
    column->addLayout(sides, 1);
    column->addLayout(buttons);
    window->resize(680, 420);
    return window;
}

void ConfigureSshKeysController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("OK"));
    // itemChanged fires for changes made by code as well as by the user. Code that sets a check
    // state therefore has to block the list's signals, as fillTable and setRowChecked do.
    connect(tableView, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        activeStateChanged(tableView->row(item), item->checkState() == Qt::Checked);
    });
    connect(tableView, &QListWidget::itemSelectionChanged, this, [this] { showDetails(); });
    connect(copyReferenceLabel, &QPushButton::clicked, this, [this] { copyPublicKeyToPasteboard(); });
    connect(openExistingButton, &QPushButton::clicked, this, [this] { openExistingSshKey(); });
    connect(generateButton, &QPushButton::clicked, this, [this] { generateNewSshKey(); });
    // A plain reload fits here: no ticks exist yet, so the stored settings decide which boxes
    // start ticked.
    const std::vector<ResultError> problems = model_.reloadKeys();
    fillTable();
    showDetails();
    // The window loads before it is on a tab; the missing keys are reported once it is.
    if (!problems.empty()) {
        QPointer<ConfigureSshKeysController> self(this);
        // The problems are captured by value because the local list is gone by the time the event
        // loop runs this.
        QTimer::singleShot(0, this, [self, problems] {
            if (self)
                self->showErrors(problems);
        });
    }
}

void ConfigureSshKeysController::showErrors(const std::vector<ResultError>& errors) {
    for (const ResultError& error : errors)
        showErrorOnTop(*this, error);
}

// Ticks not yet stored survive, since the model carries them over by file path. The list is
// refilled because the reload may have changed the order or number of rows.
void ConfigureSshKeysController::reloadKeys() {
    showErrors(model_.reloadKeepingTicks());
    fillTable();
}

// Rebuilds the list in model order, so that list row n is model_.sshKeys()[n]; showDetails,
// copyPublicKeyToPasteboard and activeStateChanged depend on that match.
void ConfigureSshKeysController::fillTable() {
    // Without the blocker each setCheckState below would emit itemChanged and enter
    // activeStateChanged, which validates the key and could open a passphrase sheet for a box
    // nobody clicked.
    const QSignalBlocker blocker(tableView);
    tableView->clear();
    for (const SshKeyDetails& key : model_.sshKeys()) {
        auto* item = new QListWidgetItem(key.keyFileName, tableView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(key.isActive ? Qt::Checked : Qt::Unchecked);
    }
    updateSshConfigurationLabel();
    updateMultipleKeysWarning();
}

void ConfigureSshKeysController::updateSshConfigurationLabel() {
    sshConfigurationIcon->setVisible(model_.hasActiveKeys());
    sshConfigurationLabel->setText(model_.configurationText());
}

// Also clears the status: with two ticked keys the warning shows, and after unticking one the
// status returns to idle.
void ConfigureSshKeysController::updateMultipleKeysWarning() {
    if (const std::optional<QString> warning = model_.multipleKeysWarning())
        setStatus(SheetStatus::warning, *warning);
    else
        setStatus(SheetStatus::idle);
}

// Switches between the key's details and the fallback text. Both the selection and the current row
// are tested, because a list can have a current row with nothing selected. With two keys, rows 0
// and 1 pass and row 2 or -1 shows the fallback.
void ConfigureSshKeysController::showDetails() {
    const int row = tableView->currentRow();
    const bool selected =
        !tableView->selectedItems().isEmpty() && row >= 0 && size_t(row) < model_.sshKeys().size();
    detailsBox->setVisible(selected);
    detailsFallbackView->setVisible(!selected);
    if (!selected)
        return;
    const SshKeyDetails& key = model_.sshKeys()[size_t(row)];
    locationLabel->setText(key.keyFilePath);
    sha256Label->setText(key.sha256);
    publicKeyTextView->setPlainText(key.publicKey);
}

// Takes an index into the refilled list. With three rows 0 to 2 are accepted, while 3 or nullopt
// leaves the selection as it is.
void ConfigureSshKeysController::selectRow(std::optional<size_t> row) {
    if (!row || *row >= size_t(tableView->count()))
        return;
    tableView->setCurrentRow(int(*row), QItemSelectionModel::ClearAndSelect);
    tableView->scrollToItem(tableView->item(int(*row)));
    // Called directly because Qt emits no selection change when the row was already selected,
    // though its key may differ.
    showDetails();
}

void ConfigureSshKeysController::copyPublicKeyToPasteboard() {
    const int row = tableView->currentRow();
    if (row < 0 || size_t(row) >= model_.sshKeys().size() || tableView->selectedItems().isEmpty())
        return;
    // Copies from the model, where the key's trailing comment has already been removed.
    QApplication::clipboard()->setText(model_.sshKeys()[size_t(row)].publicKey);
}

// Changes the box without reporting it as a user action; otherwise resetting a box would re-enter
// activeStateChanged. A row outside the list gives a null item and is ignored.
void ConfigureSshKeysController::setRowChecked(int row, bool checked) {
    const QSignalBlocker blocker(tableView);
    if (QListWidgetItem* item = tableView->item(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Brings the model in line with a box the user has just clicked. Unticking takes effect at once,
// whereas ticking first has the model check the key, and the box is taken back unless that check
// succeeds.
void ConfigureSshKeysController::activeStateChanged(int row, bool checked) {
    if (row < 0 || size_t(row) >= model_.sshKeys().size())
        return;
    if (!checked) {
        model_.setActive(size_t(row), false);
        updateSshConfigurationLabel();
        updateMultipleKeysWarning();
        return;
    }
    const ConfigureSshKeysModel::ActivationResult activation = model_.activate(size_t(row));
    switch (activation.activation) {
    case ConfigureSshKeysModel::Activation::activated:
        break;
    case ConfigureSshKeysModel::Activation::failed:
        // The model has already marked the key inactive, but the box still shows the user's tick.
        setRowChecked(row, false);
        if (activation.error)
            showErrorOnTop(*this, *activation.error);
        break;
    case ConfigureSshKeysModel::Activation::needsPassphrase: {
        // Ticked only once the passphrase is stored.
        setRowChecked(row, false);
        // A copy, not a reference: the callback runs after this function returned, and a reload
        // replaces the model's rows.
        const SshKeyDetails key = model_.sshKeys()[size_t(row)];
        QPointer<ConfigureSshKeysController> self(this);
        presentOnTop(*this, std::make_shared<SshPassphraseController>(key.keyFileName, key.keyFilePath),
                     [self, key](TarnSheetController& ended) {
                         if (!self)
                             return;
                         // The row is looked up again by path, as the number from the click may be
                         // stale. If a reload sorted a new key ahead of this one, row 1 has become
                         // row 2. A key that is gone gives nullopt and nothing is ticked.
                         const std::optional<size_t> at = self->model_.rowOf(key.keyFilePath);
                         if (at && ended.result.isSuccess()) {
                             self->model_.setActive(*at, true);
                             self->setRowChecked(int(*at), true);
                         }
                         self->updateSshConfigurationLabel();
                         self->updateMultipleKeysWarning();
                     });
        break;
    }
    }
    // Also reached right after the passphrase sheet was presented, when the key still counts as
    // inactive; the callback refreshes both again once that sheet ends.
    updateSshConfigurationLabel();
    updateMultipleKeysWarning();
}

void ConfigureSshKeysController::openExistingSshKey() {
    // An unset chooser counts as a cancelled one.
    const std::optional<QString> chosen = chooseExistingKeyFile ? chooseExistingKeyFile() : std::nullopt;
    if (!chosen || chosen->isEmpty())
        return;
    std::vector<ResultError> problems;
    // The returned row refers to the reloaded model, so the list has to be refilled before
    // selectRow uses it. It is nullopt when the key could not be loaded, and then nothing gets
    // selected, but the problems are still shown.
    const std::optional<size_t> row = model_.addExistingKey(*chosen, problems);
    showErrors(problems);
    fillTable();
    selectRow(row);
}

// Returns as soon as the sheet is presented; the rest happens in the callback, which does nothing
// if this controller is gone by then.
void ConfigureSshKeysController::generateNewSshKey() {
    QPointer<ConfigureSshKeysController> self(this);
    presentOnTop(*this, std::make_shared<GenerateSshKeyController>(), [self](TarnSheetController& ended) {
        if (!self)
            return;
        if (ended.result.isError() && ended.result.resultError()) {
            showErrorOnTop(*self, *ended.result.resultError());
            return;
        }
        // The cast relies on presentOnTop handing back the very sheet it was given, a
        // GenerateSshKeyController.
        const auto& generate = static_cast<GenerateSshKeyController&>(ended);
        // A sheet that ended without success or without a key path leaves the list untouched.
        if (!ended.result.isSuccess() || !generate.resultKeyPath)
            return;
        // Passing the new path makes its row active along with the earlier ticks. rowOf is asked
        // only after this reload, since the key has no row before it.
        self->showErrors(self->model_.reloadKeepingTicks(*generate.resultKeyPath));
        self->fillTable();
        self->selectRow(self->model_.rowOf(*generate.resultKeyPath));
    });
}

// A second call after the sheet has ended neither stores nor ends again. The keys are stored
// first, so whatever reacts to the sheet's end already reads the new setting.
void ConfigureSshKeysController::submit() {
    if (presentation() == Presentation::ended)
        return;
    model_.submit();
    endSheet(TarnSheetResult::success());
}
