/*
 * Collects a URL and a destination folder and turns them into a clone job for the tab. Typing, the
 * clipboard, an account, a picked repository and the protocol menu can all write the URL field;
 * the folder, Clone button, connection test and protocol pop-up are then brought back in line,
 * largely through urlDidChange. QLineEdit's setText does not emit textEdited, so code that writes
 * a field must run the follow-up itself. Account rows refer to knownAccounts by position, and
 * selectAccount rebuilds them after each change of selection. submit copies the input out of the
 * widgets before the sheet ends.
 */
#include "Controllers/Sheets/Remotes/CloneController.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Controllers/Shared/RemoteUrlForms.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controllers/Sheets/Accounts/AccountRepositories.h"
#include "Controllers/Sheets/Accounts/AccountRepositoriesController.h"
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"
#include "Controllers/Sheets/Remotes/ConnectionTestRow.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/AccountManager.h"
#include "Models/RepositoryUrl.h"
#include "Platform/MainThread.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

// The defaults are kept as a reference, so a store passed in must outlive this controller; null
// selects the standard store.
CloneController::CloneController(std::optional<QString> defaultUrl, QString cloneDirectory,
                                 UserDefaults* defaults)
    : cloneDirectory(std::move(cloneDirectory))
    , defaultUrl_(std::move(defaultUrl))
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

CloneController::~CloneController() = default;

// Returns a copy of the list. The pop-up's rows store positions in it, so a row is only meaningful
// while the order of the accounts stays as it was when the pop-up was built.
std::vector<std::shared_ptr<Account>> CloneController::knownAccounts() const {
    return accounts ? *accounts : AccountManager::shared().accounts();
}

QWidget* CloneController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("CloneSheet"));
    auto* message = new QLabel(QStringLiteral("Clone"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    informativeLabel = new QLabel(QStringLiteral("Clone a remote repository into a new folder"), window);

    accountsPopUpButton = new QComboBox(window);
    repositoryUrlTextField = new QLineEdit(window);
    repositoryUrlTextField->setPlaceholderText(QStringLiteral("https://host/owner/repository.git"));
    networkProtocolPopUpButton = new NetworkProtocolPopUp(window);
    repositoryPathTextField = new QLineEdit(window);
    selectParentDirectoryButton = new QPushButton(QStringLiteral("Choose\u2026"), window);

    connectionTestRow = new ConnectionTestRow(window);

    accountRepositoriesContainer = new QWidget(window);
    accountRepositoriesController = new AccountRepositoriesController(accountRepositoriesContainer);
    // The list's controller lives as long as the sheet's window, like the widgets it fills.
    accountRepositoriesController->setParent(window);
    auto* repositories = new QVBoxLayout(accountRepositoriesContainer);
    repositories->setContentsMargins(0, 0, 0, 0);
    repositories->addWidget(accountRepositoriesController->view());
    accountRepositoriesContainer->setFixedHeight(300);
    accountRepositoriesContainer->hide();
    accountRepositoriesController->repositorySelected = [this](const GitServiceRepository& repository) {
        chooseRepository(repository);
    };
    // A double-clicked repository is cloned at once, as Clone would (only with complete input).
    accountRepositoriesController->repositoryDoubleClicked = [this] { submit(); };

    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(repositoryUrlTextField, 1);
    urlRow->addWidget(networkProtocolPopUpButton);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(repositoryPathTextField, 1);
    pathRow->addWidget(selectParentDirectoryButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account:"), accountsPopUpButton);
    form->addRow(QString(), accountRepositoriesContainer);
    form->addRow(AccessibleNames::labelFor(*repositoryUrlTextField, QStringLiteral("URL:")), urlRow);
    form->addRow(QString(), connectionTestRow);
    form->addRow(AccessibleNames::labelFor(*repositoryPathTextField, QStringLiteral("Folder:")), pathRow);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informativeLabel);
    column->addLayout(form);
    column->addStretch(1);
    window->setMinimumWidth(560);

    // textEdited reports the user's edits only. That keeps setUrl, chooseRepository and
    // selectAccount from triggering this handler when they write the field themselves.
    connect(repositoryUrlTextField, &QLineEdit::textEdited, this, [this] { urlDidChange(); });
    updateSubmitButtonOn(repositoryPathTextField, &QLineEdit::textEdited);
    connect(networkProtocolPopUpButton->menu(), &QMenu::triggered, this,
            [this](QAction* item) { chooseProtocol(item); });
    connect(connectionTestRow->testConnectionLink, &QPushButton::clicked, this,
            [this] { startConnectionTest(); });
    connect(selectParentDirectoryButton, &QPushButton::clicked, this, [this] { selectParentDirectory(); });
    connect(accountsPopUpButton, &QComboBox::activated, this, [this](int index) {
        // Each item holds the index of its account; "-" holds -1 and "Add Account…" addAccountItem.
        const int chosen = accountsPopUpButton->itemData(index).toInt();
        if (chosen == addAccountItem) {
            // The pop-up now shows "Add Account…" as its current row. Rebuilding first puts it
            // back on the selected account, so canceling the added sheet leaves the right row
            // showing. The rebuild cannot re-enter this handler, since setCurrentIndex does not
            // emit activated.
            rebuildAccountPopUp();
            addAccount();
            return;
        }
        const std::vector<std::shared_ptr<Account>> known = knownAccounts();
        // The "-" row's -1 and a position past the end of the current list both become null, which
        // means no account.
        selectAccount(chosen >= 0 && size_t(chosen) < known.size() ? known[size_t(chosen)] : nullptr);
    });
    return window;
}

void CloneController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Clone"));
    repositoryPathTextField->setText(cloneDirectory);
    // A default URL takes precedence: the clipboard is then not read, even if the default turns
    // out not to parse.
    if (defaultUrl_) {
        setUrl(*defaultUrl_);
    } else if (repositoryPathTextField->text() == cloneDirectory) {
        const std::optional<QString> pasted =
            pasteboardText ? pasteboardText() : std::optional(QApplication::clipboard()->text());
        if (pasted && !pasted->isEmpty())
            setUrl(pasted->trimmed());
    }
    // setUrl leaves without updating anything when the text does not parse, so the button, test
    // row and pop-ups get their first state here in either case.
    updateSubmitButton();
    connectionTestRow->reset();
    updateProtocolPopUp();
    rebuildAccountPopUp();
    updateRepositoryArea();
}

// Fills both fields from one parsed text or touches neither. Clipboard text that is no URL
// therefore leaves the URL field empty and the folder at cloneDirectory.
void CloneController::setUrl(const QString& text) {
    const std::optional<RemoteUrlForms::UrlAndPath> parsed =
        RemoteUrlForms::urlFromText(text, cloneDirectory);
    if (!parsed)
        return;
    repositoryUrlTextField->setText(parsed->url);
    repositoryPathTextField->setText(parsed->path);
    updateSubmitButton();
}

// A new proposal replaces the folder, including one edited by hand; when the URL yields no
// proposal, the folder stays as it is. The test row is reset because an earlier outcome belonged
// to the former URL.
void CloneController::urlDidChange() {
    if (const auto path = RemoteUrlForms::proposedPath(repositoryUrlTextField->text(), cloneDirectory))
        repositoryPathTextField->setText(*path);
    updateSubmitButton();
    connectionTestRow->reset();
    updateProtocolPopUp();
}

// Asking has a side effect: each call rewrites the status line. A problem with the URL is shown
// before one with the destination, and idle clears an old warning once both are gone. The returned
// verdict comes from a separate check of the same fields, not from the status.
bool CloneController::isValid() {
    if (!repositoryUrlTextField || !repositoryPathTextField)
        return false;
    // A folder git would refuse is named before Clone is offered, not after the clone failed.
    // So is a URL that git could not clone from, or that gives the clone no folder of its own.
    if (const auto problem = RemoteUrlForms::cloneUrlProblem(repositoryUrlTextField->text(),
                                                             repositoryPathTextField->text(), cloneDirectory))
        setStatus(SheetStatus::warning, *problem);
    else if (const auto problem = RemoteUrlForms::cloneDestinationProblem(repositoryPathTextField->text()))
        setStatus(SheetStatus::warning, *problem);
    else
        setStatus(SheetStatus::idle);
    return RemoteUrlForms::isCloneInputValid(repositoryUrlTextField->text(), repositoryPathTextField->text(),
                                             cloneDirectory);
}

void CloneController::updateProtocolPopUp() {
    networkProtocolPopUpButton->showForms(repositoryUrlTextField->text());
}

// The item's text is itself the URL in the chosen form, so it goes into the field unchanged.
// urlDidChange is not called, which keeps a folder the user has edited. The pop-up is refreshed
// even when the item is not one of the offered forms.
void CloneController::chooseProtocol(QAction* item) {
    if (networkProtocolPopUpButton->offers(item))
        repositoryUrlTextField->setText(item->text());
    updateProtocolPopUp();
    connectionTestRow->reset();
}

// With two known accounts the rows are "-" at 0, a separator at 1, the accounts at 2 and 3 holding
// the data 0 and 1, a separator at 4 and "Add Account…" at 5. Row and account position differ, so
// handlers must read the item data and not the row index.
void CloneController::rebuildAccountPopUp() {
    accountsPopUpButton->clear();
    accountsPopUpButton->addItem(QStringLiteral("-"), -1);
    int selected = 0;
    const std::vector<std::shared_ptr<Account>> known = knownAccounts();
    if (!known.empty())
        accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
    for (size_t index = 0; index < known.size(); ++index) {
        const auto& account = known[index];
        // Accounts are matched by service, server and user name, not by pointer, because
        // selectedAccount may be another object for the same account. count() is read before the
        // row is added and so equals the row it will get. Without a match, row 0 stays selected.
        if (selectedAccount && account->serviceType() == selectedAccount->serviceType() &&
            account->serverUrl() == selectedAccount->serverUrl() &&
            account->username() == selectedAccount->username())
            selected = accountsPopUpButton->count();
        accountsPopUpButton->addItem(NamedImage::image(remoteTypeImage(account->serviceType())),
                                     remoteTypeTitle(account->serviceType()) + QStringLiteral(" (") +
                                         account->username() + ')',
                                     int(index));
    }
    accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
    accountsPopUpButton->addItem(QStringLiteral("Add Account\u2026"), addAccountItem);
    accountsPopUpButton->setCurrentIndex(selected);
}

// Shows the repository list only for a selected account whose service is in the table below. A
// service that is added there must also be one the list's controller can load.
void CloneController::updateRepositoryArea() {
    // The services whose repositories Tarn can list.
    static const std::vector<RemoteType> listed{
        RemoteType::bitbucket,   RemoteType::bitbucketServer,  RemoteType::gitea,
        RemoteType::gitHub,      RemoteType::gitHubEnterprise, RemoteType::gitLab,
        RemoteType::gitLabServer};
    const bool shown = selectedAccount && std::find(listed.begin(), listed.end(),
                                                    selectedAccount->serviceType()) != listed.end();
    accountRepositoriesContainer->setVisible(shown);
    if (!shown) {
        updateProtocolPopUp();
        return;
    }
    // Looks up the entry of the known list that matches the selection, since selectedAccount is a
    // pointer to const and the list holds the mutable accounts.
    for (const std::shared_ptr<Account>& account : knownAccounts())
        if (account && account->serviceType() == selectedAccount->serviceType() &&
            account->serverUrl() == selectedAccount->serverUrl() &&
            account->username() == selectedAccount->username())
            accountRepositoriesController->show(account);
}

// The form showing in the protocol pop-up decides between the two addresses. Only an HTTPS address
// is adapted to the account; the SSH address is used as the repository gives it. urlDidChange then
// proposes the folder for the new URL.
void CloneController::chooseRepository(const GitServiceRepository& repository) {
    const bool ssh = networkProtocolPopUpButton->showsSsh();
    QString url = ssh ? repository.gitSshUrl.toString() : repository.gitHttpsUrl.toString();
    if (!ssh && selectedAccount)
        url = AccountRepositories::cloneUrl(repository, *selectedAccount, knownAccounts());
    repositoryUrlTextField->setText(url);
    urlDidChange();
}

// The callback holds a QPointer, because this sheet may be gone by the time the one on top ends.
// Without an outAccount, as after a cancel, nothing changes.
void CloneController::addAccount() {
    auto sheet = std::make_shared<AddServiceWindowController>();
    sheet->accountManager = accountManager;
    QPointer<CloneController> self(this);
    presentOnTop(*this, sheet, [self](TarnSheetController& ended) {
        auto* added = dynamic_cast<AddServiceWindowController*>(&ended);
        if (!self || !added || !added->outAccount)
            return;
        // A list set by the opener does not follow the account manager, so the new account is
        // appended by hand. This must come before selectAccount, which looks for the account in
        // that list to select its row.
        if (self->accounts)
            self->accounts->push_back(added->outAccount);
        self->selectAccount(added->outAccount);
        // Shown directly as well, so the list does not depend on updateRepositoryArea having found
        // the account among the known ones.
        if (self->accountRepositoriesController)
            self->accountRepositoriesController->show(added->outAccount);
    });
}

// Passing null clears the selection. The account is stored first because the URL rewrite, the
// pop-up and the repository area all read it.
void CloneController::selectAccount(std::shared_ptr<const Account> account) {
    selectedAccount = std::move(account);
    const QString before = repositoryUrlTextField->text();
    const QString after = RemoteUrlForms::urlForAccount(before, selectedAccount, knownAccounts());
    // urlDidChange also proposes the folder anew, so it runs only if the account really altered
    // the URL; otherwise a folder edited by hand would be lost for nothing.
    if (after != before) {
        repositoryUrlTextField->setText(after);
        urlDidChange();
    }
    rebuildAccountPopUp();
    updateRepositoryArea();
}

// Does nothing for a blank URL or without a job queue. The URL is trimmed as in submit, so the
// test and the clone use the same text.
void CloneController::startConnectionTest() {
    const QString url = repositoryUrlTextField->text().trimmed();
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (url.isEmpty() || !queue)
        return;
    // The inputs are disabled during the test so that the URL cannot be edited while its outcome
    // is pending; the first callback below enables them again.
    setSubviewsEnabled(contentView(), false);
    // Both callbacks check this pointer, since the test may end after the sheet has been
    // destroyed.
    const QPointer<CloneController> self(this);
    connectionTestRow->start(
        *this, *queue, url,
        [self](const GitResult<>&, const RemoteUrlForms::ConnectionTestOutcome&) {
            if (!self)
                return;
            setSubviewsEnabled(self->contentView(), true);
        },
        [self] {
            // The error window has told git's report: the row is ready for another test of the URL.
            if (!self)
                return;
            self->connectionTestRow->reset();
            self->updateProtocolPopUp();
            self->rebuildAccountPopUp();
        });
}

// When the URL names a repository, the path field normally ends in that name, so the panel opens
// one level up: "/home/me/src/tool" starts at "/home/me/src". Choosing "/work" then gives
// "/work/tool". Without a repository name the chosen folder itself becomes the path. Canceling
// changes nothing.
void CloneController::selectParentDirectory() {
    const QString url = repositoryUrlTextField->text().trimmed();
    const RepositoryUrl parsed(url);
    QString start = repositoryPathTextField->text();
    if (parsed.repositoryName())
        start = QFileInfo(start).path();
    const QString chosen =
        QFileDialog::getExistingDirectory(window(), QStringLiteral("Choose a folder"), start);
    if (chosen.isEmpty())
        return;
    // Kept as the new base folder, so proposals for later URL edits are placed there too.
    cloneDirectory = chosen;
    repositoryPathTextField->setText(parsed.repositoryName() ? QDir(chosen).filePath(*parsed.repositoryName())
                                                             : chosen);
    updateSubmitButton();
}

void CloneController::submit() {
    // Checked again here because a double-click in the repository list calls submit directly,
    // without going through the Clone button.
    if (!isValid())
        return;
    const std::shared_ptr<JobQueue> queue = jobQueue();
    // The values are copied out of the widgets now, because the job runs when the sheet and its
    // fields may no longer exist. For the same reason the job captures a copy of cloneDidEnd and
    // not this.
    const QString url = repositoryUrlTextField->text().trimmed();
    const QString destination = repositoryPathTextField->text();
    const bool submodules = defaults_.value(Settings::updateSubmodulesOnCheckout);
    // Without a queue the destination is not added to the recent folders.
    if (queue)
        RemoteUrlForms::addRecentCloneDirectory(defaults_, destination);
    // The clone outlives the sheet: the tab runs it, and its end goes to whoever opened the sheet.
    endSheetWithTabJob(
        *this, queue,
        Job::create(RemoteUrlForms::cloneJobName(destination),
                    Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                    [url, destination, submodules, done = cloneDidEnd](JobMonitor& monitor) {
                        GitResult<CloneGitCommand::Cloned> result =
                            RemoteUrlForms::runClone(url, submodules, destination, monitor);
                        // The outcome is moved into the closure and passed on from the main
                        // thread, where cloneDidEnd may touch widgets. Success and failure take
                        // the same path, and an unset handler simply drops the result.
                        runOnMain([done, url, destination, result = std::move(result)] {
                            if (done)
                                done(url, destination, result);
                        });
                    }));
}
