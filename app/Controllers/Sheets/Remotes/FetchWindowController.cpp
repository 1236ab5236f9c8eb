/*
 * Fills a pop-up with the repository's remotes and turns the chosen one, or all of them, into a
 * fetch job for the tab. loadRemotes() is the centre: it runs when the window loads and again
 * after the add-remote sheet calls back. isValid() and submit() use the pop-up's index as an index
 * into remotes, so the two must keep the same order. The remembered check box state is read on
 * loading and written on submit.
 */
#include "Controllers/Sheets/Remotes/FetchWindowController.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoteSheetSupport.h"
#include "Git/GitConfigFile.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

// defaults_ is a reference, so a UserDefaults passed in has to outlive the sheet; null selects the
// standard one.
FetchWindowController::FetchWindowController(std::weak_ptr<TabContext> repositoryController,
                                             std::optional<Remote> remote, UserDefaults* defaults)
    : repositoryController_(std::move(repositoryController))
    , remote_(std::move(remote))
    , defaults_(defaults ? *defaults : UserDefaults::standard()) {}

QWidget* FetchWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("FetchSheet"));
    auto* message = new QLabel(QStringLiteral("Fetch"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* informative =
        new QLabel(QStringLiteral("Fetch branches and tags from a remote repository"), window);
    informative->setWordWrap(true);
    informativeLabel = informative;
    remotesPopUpButton = new QComboBox(window);
    fetchAllRemotesCheckbox = new QCheckBox(QStringLiteral("Fetch all remotes"), window);

    auto* remoteRow = new QHBoxLayout;
    remoteRow->addWidget(new QLabel(QStringLiteral("Remote:"), window));
    remoteRow->addWidget(remotesPopUpButton, 1);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(104, 20, 20, 20);
    column->addWidget(message);
    column->addWidget(informative);
    column->addLayout(remoteRow);
    column->addWidget(fetchAllRemotesCheckbox);
    column->addStretch(1);
    window->setMinimumWidth(460);

    connect(fetchAllRemotesCheckbox, &QCheckBox::toggled, this, [this] { refreshRemotesListState(); });
    // activated is sent even when the current item is chosen again. That matters here, as "Add
    // Remote…" is then the only item and already current, so its index would not change.
    connect(remotesPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (remotes.empty() && index == 0)
            showAddRemoteSheet();
    });
    return window;
}

void FetchWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayoutWithIcon();
    submitButton().setText(QStringLiteral("Fetch"));
    loadRemotes();
}

void FetchWindowController::loadRemotes() {
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule() || !remotesPopUpButton) {
        updateSubmitButton();
        return;
    }
    // Cleared before the read: if that fails, the pop-up has no current item, its index is -1 and
    // isValid() is false, even where remotes still holds an earlier list.
    remotesPopUpButton->clear();
    const auto read = readRepositoryRemotes(*controller->gitModule());
    if (!read) {
        RemoteSheetSupport::endWithError(*this, read.error());
        updateSubmitButton();
        return;
    }
    fetchAllRemotesCheckbox->setChecked(defaults_.value(Settings::fetchSheetFetchAllRemotes));
    remotes = (*read)->items();
    RemoteSheetSupport::fillRemotes(*remotesPopUpButton, remotes);
    if (remotes.empty()) {
        remotesPopUpButton->addItem(QStringLiteral("Add Remote\u2026"));
    } else {
        // The opener's remote; one that is gone from the configuration gives way to "origin" as well.
        QStringList candidates{QStringLiteral("origin")};
        // For a sheet opened on "fork" the candidates are "fork", then "origin"; opened without a
        // remote, just "origin".
        if (remote_)
            candidates.prepend(remote_->name());
        remotesPopUpButton->setCurrentText(RemoteSheetSupport::remoteNameToSelect(remotes, candidates));
    }
    refreshRemotesListState();
    updateSubmitButton();
}

void FetchWindowController::refreshRemotesListState() {
    if (remotesPopUpButton && fetchAllRemotesCheckbox)
        remotesPopUpButton->setEnabled(!fetchAllRemotesCheckbox->isChecked());
}

// The size check rules out the "Add Remote…" item: with no remotes its index 0 gives 0 < 0, which
// is false. With three remotes, index 2 passes.
bool FetchWindowController::isValid() {
    const int index = remotesPopUpButton ? remotesPopUpButton->currentIndex() : -1;
    return index >= 0 && static_cast<size_t>(index) < remotes.size();
}

void FetchWindowController::submit() {
    if (!isValid())
        return;
    // A remote has to be selected even for a fetch of all remotes, since its name goes to the job
    // too; a disabled pop-up keeps its index.
    const Remote remote = remotes[static_cast<size_t>(remotesPopUpButton->currentIndex())];
    const auto controller = repositoryController_.lock();
    if (!controller || !controller->gitModule())
        return;
    const bool all = fetchAllRemotesCheckbox->isChecked();
    const FetchTarget target = all ? FetchTarget::all() : FetchTarget::ofRemote(remote);
    // Stored only here, past the early returns, so a sheet closed without a submit leaves the
    // remembered choice as it was.
    defaults_.set(Settings::fetchSheetFetchAllRemotes, all);
    const bool tags = defaults_.value(Settings::fetchAllTags);
    endSheetWithTabJob(
        *this, controller->jobQueue(),
        RemoteJobs::fetchJob(controller->gitModule(), target, tags, remote.name(), controller));
}

void FetchWindowController::showAddRemoteSheet() {
    const auto controller = repositoryController_.lock();
    SheetHost* host = RemoteSheetSupport::hostOf(*this);
    if (!controller || !host || !controller->commands().remoteSheets.showAddRemoteSheet)
        return;
    const auto& show = controller->commands().remoteSheets.showAddRemoteSheet;
    QPointer<FetchWindowController> self(this);
    // Sheet and tab are both held weakly, so the callback neither keeps the tab alive nor touches
    // a sheet that is gone. The tab is refreshed even when only the sheet has gone.
    std::weak_ptr<TabContext> weakController = controller;
    show(*controller, *host, [self, weakController] {
        if (const auto strong = weakController.lock())
            strong->refresh(Subdomain::remotes | Subdomain::references, std::nullopt, true);
        if (self)
            self->loadRemotes();
    });
}
