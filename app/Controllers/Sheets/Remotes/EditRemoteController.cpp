/*
 * Drives a form whose other parts are worked out from the URL text: the protocol forms, the
 * account pop-up, the submodule check box and the submit button. User edits arrive through
 * urlDidChange(), while chooseProtocol() and chooseAccount() write the field themselves and then
 * refresh what depends on it. updateControls() has to read remotes before input is judged, since
 * isValid() compares against that list. submit() copies the input into a job, and submitted_
 * blocks a second run until restore clears it.
 */
#include "Controllers/Sheets/Remotes/EditRemoteController.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

#include "Controllers/Shared/RemoteUrlForms.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/ConnectionTestRow.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Operations/RemoteOperations.h"
#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Jobs/JobQueue.h"
#include "Models/AccountManager.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

EditRemoteController::EditRemoteController(std::weak_ptr<TabContext> repositoryController,
                                           std::optional<Remote> remote)
    : repositoryController_(std::move(repositoryController))
    , remote_(std::move(remote)) {}

EditRemoteController::~EditRemoteController() = default;

// An injected list wins even when it is empty: accounts set to an empty vector means no accounts,
// and only an unset optional falls back to the account manager.
std::vector<std::shared_ptr<Account>> EditRemoteController::knownAccounts() const {
    return accounts ? *accounts : AccountManager::shared().accounts();
}

QWidget* EditRemoteController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("EditRemoteSheet"));
    auto* message = new QLabel(QStringLiteral("Remote"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    informativeLabel = new QLabel(window);
    remoteNameTextField = new QLineEdit(window);
    remoteUrlTextField = new QLineEdit(window);
    networkProtocolPopUpButton = new NetworkProtocolPopUp(window);
    connectionTestRow = new ConnectionTestRow(window);
    accountsContainer = new QWidget(window);
    accountsPopUpButton = new QComboBox(accountsContainer);
    auto* accountRow = new QHBoxLayout(accountsContainer);
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->addWidget(new QLabel(QStringLiteral("User:"), accountsContainer));
    accountRow->addWidget(accountsPopUpButton, 1);
    syncCheckBoxContainer = new QWidget(window);
    syncCheckBox =
        new QCheckBox(QStringLiteral("Change the URL in the parent repository's submodule settings"),
                      syncCheckBoxContainer);
    // Checked from the start, but submit() counts it only while its container is not hidden, so
    // this default has no effect on a remote without the submodule offer.
    syncCheckBox->setChecked(true);
    auto* syncRow = new QHBoxLayout(syncCheckBoxContainer);
    syncRow->setContentsMargins(0, 0, 0, 0);
    syncRow->addWidget(syncCheckBox);

    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(remoteUrlTextField, 1);
    urlRow->addWidget(networkProtocolPopUpButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), remoteNameTextField);
    form->addRow(AccessibleNames::labelFor(*remoteUrlTextField, QStringLiteral("URL:")), urlRow);
    form->addRow(QString(), connectionTestRow);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informativeLabel);
    column->addLayout(form);
    column->addWidget(accountsContainer);
    column->addWidget(syncCheckBoxContainer);
    column->addStretch(1);
    window->setMinimumWidth(520);

    // textEdited fires for typing but not for setText(), so code that fills these fields has to
    // run the updates itself, as updateControls(), chooseProtocol() and chooseAccount() do.
    connect(remoteNameTextField, &QLineEdit::textEdited, this, [this] { urlDidChange(); });
    connect(remoteUrlTextField, &QLineEdit::textEdited, this, [this] { urlDidChange(); });
    connect(networkProtocolPopUpButton->menu(), &QMenu::triggered, this,
            [this](QAction* item) { chooseProtocol(item); });
    connect(connectionTestRow->testConnectionLink, &QPushButton::clicked, this,
            [this] { startConnectionTest(); });
    // activated is sent only for a choice by the user. chooseAccount() leads to
    // updateAccountPopUp(), which refills the pop-up and sets its index; a signal for any index
    // change would call back into it.
    connect(accountsPopUpButton, &QComboBox::activated, this, [this](int index) { chooseAccount(index); });
    return window;
}

void EditRemoteController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    updateControls(false);
}

// Called with false when the window loads and with true after the error window of a connection
// test. With true only remotes and the test row are renewed, and the text the user typed stays. If
// the tab or its repository is gone, nothing is touched.
void EditRemoteController::updateControls(bool onlyRefresh) {
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule())
        return;
    const auto read = readRepositoryRemotes(*controller->gitModule());
    if (!read) {
        RemoteSheetSupport::endWithError(*this, read.error());
        return;
    }
    remotes = (*read)->items();
    connectionTestRow->reset();
    if (onlyRefresh)
        return;
    if (!remote_) {
        submitButton().setText(QStringLiteral("Add New Remote"));
        informativeLabel->setText(QStringLiteral("Add new remote repository reference"));
        // A set pasteboardText may itself return none, which is passed on as it is; the clipboard
        // is read only when the function is not set.
        const std::optional<QString> pasted =
            pasteboardText ? pasteboardText() : std::optional(QApplication::clipboard()->text());
        const RemoteUrlForms::RemoteProposal proposal = RemoteUrlForms::proposeRemote(pasted, remotes);
        remoteNameTextField->setText(proposal.name);
        if (!proposal.url.isEmpty())
            remoteUrlTextField->setText(proposal.url);
    } else {
        submitButton().setText(QStringLiteral("Edit"));
        informativeLabel->setText(QStringLiteral("Edit URL of the remote repository"));
        remoteNameTextField->setText(remote_->name());
        remoteUrlTextField->setText(remote_->repositoryUrl().rawUrlString());
    }
    updateProtocolPopUp();
    updateAccountPopUp();
    updateSyncCheckBox();
    updateSubmitButton();
}

// Has a side effect: it also writes the sheet's status. A problem shows as a warning; without one
// the status goes back to idle, except once submitted, so that a running job's status is not
// wiped. The returned verdict comes from isRemoteInputValid(), not from whether there was a
// message. The fields are null before the window is loaded, which counts as invalid.
bool EditRemoteController::isValid() {
    if (!remoteNameTextField || !remoteUrlTextField)
        return false;
    // The button is off for a reason the user can see.
    if (const auto problem = RemoteUrlForms::remoteInputProblem(remoteNameTextField->text(),
                                                                remoteUrlTextField->text(), remote_, remotes))
        setStatus(SheetStatus::warning, *problem);
    else if (!submitted_)
        setStatus(SheetStatus::idle);
    return RemoteUrlForms::isRemoteInputValid(remoteNameTextField->text(), remoteUrlTextField->text(),
                                              remote_, remotes);
}

void EditRemoteController::urlDidChange() {
    updateSubmitButton();
    // An earlier outcome belongs to the URL it was tested with, so an edit drops it and brings the
    // link back.
    connectionTestRow->reset();
    updateProtocolPopUp();
    updateAccountPopUp();
    updateSyncCheckBox();
}

void EditRemoteController::updateProtocolPopUp() {
    networkProtocolPopUpButton->showForms(remoteUrlTextField->text());
}

// The menu item's text is the URL form itself and goes into the field unchanged. An action that is
// not one of the two forms leaves the field alone.
void EditRemoteController::chooseProtocol(QAction* item) {
    if (networkProtocolPopUpButton->offers(item))
        remoteUrlTextField->setText(item->text());
    updateProtocolPopUp();
    updateAccountPopUp();
    connectionTestRow->reset();
    updateSyncCheckBox();
    updateSubmitButton();
}

void EditRemoteController::updateAccountPopUp() {
    // Emptied first, so that a URL with no choice of accounts leaves the pop-up hidden and
    // accountUsers_ empty; chooseAccount() then returns at its range check.
    accountsContainer->hide();
    accountsPopUpButton->clear();
    accountUsers_.clear();
    const auto choice = RemoteUrlForms::accountChoice(remoteUrlTextField->text(), knownAccounts());
    if (!choice)
        return;
    accountsPopUpButton->addItems(choice->titles);
    accountUsers_ = choice->users;
    accountsPopUpButton->setCurrentIndex(choice->selected);
    accountsContainer->show();
}

void EditRemoteController::chooseAccount(int index) {
    if (index < 0 || size_t(index) >= accountUsers_.size())
        return;
    // The custom item (a user no account has) changes nothing.
    const bool custom = index > 0 && !accountUsers_[size_t(index)];
    // Index 0 is let through even without a user. With users {none, "dev", none}, index 0 passes
    // none to addUserToUrl(), index 1 passes "dev", and index 2 is custom and leaves the URL
    // alone.
    if (!custom) {
        remoteUrlTextField->setText(
            RemoteUrlForms::addUserToUrl(remoteUrlTextField->text().trimmed(), accountUsers_[size_t(index)]));
        updateSyncCheckBox();
        // Rebuilds accountUsers_ from the new URL, so index must not be used after this.
        updateAccountPopUp();
    }
    connectionTestRow->reset();
    updateSubmitButton();
}

void EditRemoteController::updateSyncCheckBox() {
    const auto controller = repositoryController_.lock();
    syncCheckBoxContainer->setVisible(
        controller && controller->gitModule() &&
        RemoteUrlForms::offersSubmoduleSync(remote_, *controller->gitModule(), remoteUrlTextField->text()));
}

void EditRemoteController::startConnectionTest() {
    const QString url = remoteUrlTextField->text().trimmed();
    const std::shared_ptr<JobQueue> queue = jobQueue();
    // Checked before the controls are disabled: without a queue no callback would come to enable
    // them again.
    if (!queue)
        return;
    // The controls stay off during the run, so the URL in the field remains the one whose outcome
    // the row will show.
    setSubviewsEnabled(contentView(), false);
    const QPointer<EditRemoteController> self(this);
    connectionTestRow->start(
        *this, *queue, url,
        [self](const GitResult<>&, const RemoteUrlForms::ConnectionTestOutcome&) {
            if (!self)
                return;
            setSubviewsEnabled(self->contentView(), true);
            self->updateSubmitButton();
        },
        [self] {
            // What the error window offered may have changed the remotes (a fix run, a look elsewhere):
            // they are read again, and the input is judged against them.
            if (!self)
                return;
            self->updateControls(true);
            self->updateSubmitButton();
        });
}

bool EditRemoteController::canSubmit() {
    return !submitted_ && isValid();
}

void EditRemoteController::submit() {
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule() || submitted_ || !isValid())
        return;
    const std::shared_ptr<const GitModule> module = controller->gitModule();
    const QString name = remoteNameTextField->text().trimmed();
    const QString url = remoteUrlTextField->text().trimmed();
    // isHidden() tells the container's own state, whereas isVisible() would also be false while
    // the window is not on screen. With the box checked and the container hidden, sync is false.
    const bool sync = syncCheckBox->isChecked() && !syncCheckBoxContainer->isHidden();
    submitted_ = true;
    // Local copies go to the job, because its work runs on another thread and must not read the
    // controller's members or fields there.
    const std::optional<Remote> remote = remote_;
    const QString jobName =
        remote ? RemoteUrlForms::editRemoteJobName(*remote) : RemoteUrlForms::addRemoteJobName(name);
    runSheetJob(*this, module,
                {.title = jobName,
                 .flags = Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                 .restore = [this] { submitted_ = false; },
                 .aroundEnd =
                     [this](const GitResult<>& result, const std::function<void()>& end) {
                         // Only a successful add is followed by a fetch. It is scheduled before
                         // end() because fetchAddedRemote() reads the name and URL from the
                         // sheet's fields.
                         if (result && !remote_)
                             fetchAddedRemote();
                         end();
                     }},
                [module, remote, name, url, sync](JobMonitor& monitor, const SheetJobStatus&) {
                    return remote ? RemoteOperations::editRemote(monitor, module, *remote, name, url, sync)
                                  : RemoteOperations::addRemote(monitor, module, name, url);
                });
}

void EditRemoteController::fetchAddedRemote() {
    // A remote just added has no branches to show until it is fetched: the fetch follows at once, as a job
    // of the tab that reports its own failure.
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule() || !remoteNameTextField)
        return;
    // Trimmed as in submit(), so the fetch names the remote exactly as it was added.
    const QString name = remoteNameTextField->text().trimmed();
    const Remote added(name, RepositoryUrl(remoteUrlTextField->text().trimmed()));
    const bool tags = controller->settingsDefaults().value(Settings::fetchAllTags);
    RemoteJobs::scheduleOnTab(repositoryController_,
                              RemoteJobs::fetchJob(controller->gitModule(), FetchTarget::ofRemote(added),
                                                   tags, name, repositoryController_));
}
