/*
 * Builds the integration pane and keeps its menus in step with the user defaults, the desktop's
 * link handlers and the installed command line tool. refresh() rebuilds all of it and runs at the
 * end of the constructor and after each install or uninstall. Handlers store the user's choice
 * directly, except for custom tools and AI requests, which are edited in sheets whose callbacks
 * store the result. Looking for, installing and removing the command run in the background and are
 * counted in pendingWork_. The menus are filled from IntegrationPreferencesModel, with facts about
 * each entry kept as item data for the handlers to read back.
 */
#include "Controllers/Preferences/IntegrationPreferencesController.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "Controllers/Preferences/CliInstallation.h"
#include "Controllers/Preferences/EditAiRequestController.h"
#include "Controllers/Preferences/EditCustomMergeToolController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Platform/BackgroundWork.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/ExternalRepositoryEditor.h"
#include "Services/PreferencesStore.h"

namespace {

// Holds the kind of a tool entry. The default role already holds the tool's preference index, and
// the handler needs both.
constexpr int kToolRole = Qt::UserRole + 1;

// An absolute path is loaded as an image file, any other name is looked up in the icon theme; a
// missing or empty name gives an empty icon.
QIcon iconOf(const std::optional<QString>& name) {
    if (!name || name->isEmpty())
        return {};
    if (QFileInfo(*name).isAbsolute())
        return QIcon(*name);
    return QIcon::fromTheme(*name);
}

// QComboBox has no call for disabling one entry, so this goes through the QStandardItemModel it
// uses by default. With another kind of model, or a row that does not exist, nothing happens.
void setItemEnabled(QComboBox* popUp, int index, bool enabled) {
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp->model()))
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
}

} // namespace

IntegrationPreferencesController::IntegrationPreferencesController(UserDefaults& defaults, QWidget* parent)
    : PreferencePane(defaults, parent) {
    setObjectName(QStringLiteral("IntegrationPreferencesController"));
    // These three can be replaced from outside. They have to be set before refresh() at the end of
    // the constructor, which hands isToolInstalled and isTerminalInstalled to the menu models.
    toolPath = [] { return CliInstallation::bundledToolPath(); };
    isToolInstalled = [](const MergeTool& tool) { return tool.installedExecutable().has_value(); };
    isTerminalInstalled = [](qint64 code) { return TerminalClients::isInstalled(code); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    auto* form = new QFormLayout;
    column->addLayout(form);
    terminalClientPopUpButton = new QComboBox(this);
    form->addRow(QStringLiteral("Terminal:"), terminalClientPopUpButton);
    defaultGitHubEditorPopUpButton = new QComboBox(this);
    form->addRow(QStringLiteral("Opens GitHub clone links:"), defaultGitHubEditorPopUpButton);
    defaultBitbucketEditorPopUpButton = new QComboBox(this);
    form->addRow(QStringLiteral("Opens Bitbucket clone links:"), defaultBitbucketEditorPopUpButton);
    // The pop-up and the button are passed as references to the members, so this call is what
    // fills them; the connections further down and refresh() need them set.
    const auto toolRow = [&](const QString& title, QPointer<QComboBox>& popUp, QPointer<QPushButton>& edit) {
        auto* row = new QHBoxLayout;
        popUp = new QComboBox(this);
        popUp->setMinimumWidth(240);
        edit = new QPushButton(QStringLiteral("Edit…"), this);
        row->addWidget(popUp, 1);
        row->addWidget(edit);
        form->addRow(AccessibleNames::labelFor(*popUp, title), row);
    };
    toolRow(QStringLiteral("Diff tool:"), externalDiffToolPopUpButton, editCustomDiffToolButton);
    toolRow(QStringLiteral("Merge tool:"), externalMergeToolPopUpButton, editCustomMergeToolButton);

    auto* cli = new QGroupBox(QStringLiteral("Command line tool"), this);
    auto* cliColumn = new QVBoxLayout(cli);
    auto* cliRow = new QHBoxLayout;
    cliFolderPopUpButton = new QComboBox(cli);
    // The order matters: refreshCli searches the folders from the top, and the first one stays
    // selected when none holds the command.
    cliFolderPopUpButton->addItems({CliInstallation::userBinFolder(), CliInstallation::systemBinFolder()});
    installTarnCliButton = new QPushButton(QStringLiteral("Install"), cli);
    uninstallTarnCliButton = new QPushButton(QStringLiteral("Uninstall"), cli);
    cliRow->addWidget(cliFolderPopUpButton, 1);
    cliRow->addWidget(installTarnCliButton);
    cliRow->addWidget(uninstallTarnCliButton);
    cliColumn->addLayout(cliRow);
    tarnCliInstalledLabel = new QLabel(cli);
    tarnCliDescriptionLabel = new QLabel(cli);
    tarnCliDescriptionLabel->setTextFormat(Qt::RichText);
    tarnCliDescriptionLabel->setWordWrap(true);
    cliColumn->addWidget(tarnCliInstalledLabel);
    cliColumn->addWidget(tarnCliDescriptionLabel);
    column->addWidget(cli);

    showBugtrackerHyperlinksCheckbox = new QCheckBox(QStringLiteral("Show bug tracker links"), this);
    useExternalAvatarServiceCheckbox = new QCheckBox(QStringLiteral("Use external avatar service"), this);
    column->addWidget(showBugtrackerHyperlinksCheckbox);
    column->addWidget(useExternalAvatarServiceCheckbox);
    auto* ai = new QHBoxLayout;
    editAiCommitMessageRequestButton = new QPushButton(QStringLiteral("Commit Message Request…"), this);
    editAiCodeReviewRequestButton = new QPushButton(QStringLiteral("Code Review Request…"), this);
    aiAgentIntegrationLabel = new QLabel(QStringLiteral("AI agents:"), this);
    ai->addWidget(aiAgentIntegrationLabel);
    ai->addWidget(editAiCommitMessageRequestButton);
    ai->addWidget(editAiCodeReviewRequestButton);
    ai->addStretch();
    column->addLayout(ai);
    column->addStretch();

    // Stores the tag of the entry, not its row, and only when it lies between 0 and 5.
    connect(terminalClientPopUpButton, &QComboBox::activated, this, [this] {
        const qint64 value = selectedTerminalIndex();
        if (value >= 0 && value <= 5)
            userDefaults.set(Settings::terminalClient, value);
    });
    // The choice goes to the desktop as its handler for the scheme; nothing is written to the user
    // defaults, and fillEditorMenu asks the desktop for it again. An entry without an id changes
    // nothing.
    const auto editorChanged = [this](QComboBox* popUp, const QString& scheme) {
        connect(popUp, &QComboBox::activated, this, [popUp, scheme](int index) {
            const QString id = popUp->itemData(index).toString();
            if (!id.isEmpty())
                DesktopOpen::setDefaultSchemeHandler(scheme, id);
        });
    };
    editorChanged(defaultGitHubEditorPopUpButton, QStringLiteral("x-github-client"));
    editorChanged(defaultBitbucketEditorPopUpButton, QStringLiteral("sourcetree"));
    // Connects one tool pop-up, for the diff or the merge tool. The inner handler captures by
    // value because it runs long after this lambda and its parameters are gone.
    const auto toolChosen = [this](QComboBox* popUp, bool isMerge) {
        connect(popUp, &QComboBox::activated, this, [this, popUp, isMerge](int index) {
            const auto kind = static_cast<IntegrationPreferencesModel::ToolMenuItem::Kind>(
                popUp->itemData(index, kToolRole).toInt());
            using Kind = IntegrationPreferencesModel::ToolMenuItem::Kind;
            // The entry for a new tool stores nothing by itself: the sheet's callback does that if
            // the user confirms. It is handled before the data check, so it needs no preference
            // index.
            if (kind == Kind::newCustomTool) {
                showEditCustomToolWindow(isMerge, true);
                return;
            }
            const QVariant code = popUp->itemData(index);
            if (!code.isValid())
                return;
            // A preference index alone does not carry the path and arguments of a custom tool.
            // Choosing the stored custom tool therefore writes back the stored value, and the
            // other tools are made from their index.
            const MergeTool stored = isMerge ? mergeTool(userDefaults) : diffTool(userDefaults);
            const MergeTool chosen =
                kind == Kind::storedCustomTool
                    ? stored
                    : MergeTool::fromPreferenceIndex(code.toLongLong(), std::nullopt, std::nullopt);
            isMerge ? setMergeTool(chosen, userDefaults) : setDiffTool(chosen, userDefaults);
            (isMerge ? editCustomMergeToolButton : editCustomDiffToolButton)
                ->setVisible(kind == Kind::storedCustomTool);
        });
    };
    toolChosen(externalDiffToolPopUpButton, false);
    toolChosen(externalMergeToolPopUpButton, true);
    connect(editCustomDiffToolButton, &QPushButton::clicked, this,
            [this] { showEditCustomToolWindow(false, false); });
    connect(editCustomMergeToolButton, &QPushButton::clicked, this,
            [this] { showEditCustomToolWindow(true, false); });
    // From here on the user's folder is kept: refreshCli looks in that folder alone and no longer
    // moves the selection.
    connect(cliFolderPopUpButton, &QComboBox::activated, this, [this] {
        cliFolderChosen_ = true;
        refreshCli();
    });
    connect(installTarnCliButton, &QPushButton::clicked, this, [this] { installTarnCli(); });
    connect(uninstallTarnCliButton, &QPushButton::clicked, this, [this] { uninstallTarnCli(); });
    connect(showBugtrackerHyperlinksCheckbox, &QCheckBox::clicked, this,
            [this](bool on) { userDefaults.set(Settings::showBugtrackerHyperlinks, on); });
    // The check box says "use" while the setting says "disable", so the value is turned round here
    // and again in refresh(): a checked box stores false.
    connect(useExternalAvatarServiceCheckbox, &QCheckBox::clicked, this,
            [this](bool on) { userDefaults.set(Settings::disableExternalAvatarService, !on); });
    connect(editAiCodeReviewRequestButton, &QPushButton::clicked, this,
            [this] { editAiRequest(IntegrationPreferencesModel::AiRequest::codeReview); });
    connect(editAiCommitMessageRequestButton, &QPushButton::clicked, this,
            [this] { editAiRequest(IntegrationPreferencesModel::AiRequest::commitMessage); });

    refresh();
}

QIcon IntegrationPreferencesController::preferencesIcon() const {
    return NamedImage::image(QStringLiteral("TerminalIcon"));
}

// Reads the tag that buildTerminalMenu attached to the current entry.
qint64 IntegrationPreferencesController::selectedTerminalIndex() const {
    return terminalClientPopUpButton->currentData().toLongLong();
}

// Setting the controls here triggers none of the handlers above, since they listen to activated
// and clicked, which Qt does not emit for changes made by code. Only the state of the command line
// tool arrives later.
void IntegrationPreferencesController::refresh() {
    refreshCli();
    buildTerminalMenu();
    buildToolMenu(true);
    buildToolMenu(false);
    fillEditorMenu(QStringLiteral("x-github-client"), defaultGitHubEditorPopUpButton);
    fillEditorMenu(QStringLiteral("sourcetree"), defaultBitbucketEditorPopUpButton);
    showBugtrackerHyperlinksCheckbox->setChecked(userDefaults.value(Settings::showBugtrackerHyperlinks));
    useExternalAvatarServiceCheckbox->setChecked(!userDefaults.value(Settings::disableExternalAvatarService));
    updateAiRequestToolTips();
    aiAgentIntegrationLabel->setToolTip(IntegrationPreferencesModel::aiAgentsToolTip());
}

QString IntegrationPreferencesController::cliFolder() const {
    return cliFolderPopUpButton->currentText();
}

// Forgets an earlier pick, since it belonged to the old list, and searches the new folders from
// the top.
void IntegrationPreferencesController::setCliFolders(const QStringList& folders) {
    cliFolderPopUpButton->clear();
    cliFolderPopUpButton->addItems(folders);
    cliFolderChosen_ = false;
    refreshCli();
}

void IntegrationPreferencesController::refreshCli() {
    // Until the user picks a folder, every folder offered is asked in turn and the first that holds the
    // command is shown: nothing else knows where an earlier run installed it.
    QStringList folders;
    // After a pick the list has one folder, so the index found below is 0 whatever row the pop-up
    // shows.
    if (cliFolderChosen_)
        folders.append(cliFolder());
    else
        for (int index = 0; index < cliFolderPopUpButton->count(); ++index)
            folders.append(cliFolderPopUpButton->itemText(index));
    // Index 0 without a version stands for "not found", so the first folder is then the one shown
    // and described.
    struct Found {
        qsizetype index = 0;
        std::optional<qint64> version;
    };
    // Numbers the searches so that a late answer cannot overwrite a newer one. If search 1 is
    // still running when the user picks a folder, search 2 starts; the answer to 1 then finds
    // cliGeneration_ at 2 and is dropped.
    const int generation = ++cliGeneration_;
    ++pendingWork_;
    runInBackground<Found>(
        this,
        [folders] {
            for (qsizetype index = 0; index < folders.size(); ++index)
                if (const auto version =
                        CliInstallation::installedCliVersion(CliInstallation::commandPath(folders[index])))
                    return Found{index, version};
            return Found{};
        },
        [this, folders, generation](Found found) {
            // Comes before the check for an outdated answer: a dropped search has ended too and
            // must be counted off.
            --pendingWork_;
            // The test for an empty list also guards the access below, because a search through no
            // folders still reports index 0.
            if (generation != cliGeneration_ || folders.isEmpty())
                return;
            const QString folder = folders[found.index];
            // Skipped after a pick, when the index refers to the list of one folder and not to the
            // rows of the pop-up.
            if (!cliFolderChosen_)
                cliFolderPopUpButton->setCurrentIndex(static_cast<int>(found.index));
            const std::optional<qint64> version = found.version;
            tarnCliInstalledLabel->setVisible(version.has_value());
            if (version)
                tarnCliInstalledLabel->setText(IntegrationPreferencesModel::cliInstalledText(*version));
            // Just one of the two buttons is visible: Uninstall when a version was found, Install
            // otherwise.
            installTarnCliButton->setVisible(!version);
            uninstallTarnCliButton->setVisible(version.has_value());
            tarnCliDescriptionLabel->setText(
                IntegrationPreferencesModel::cliDescription(version.has_value(), folder));
        });
}

// Without the bundled tool this logs an error and changes nothing.
void IntegrationPreferencesController::installTarnCli() {
    const std::optional<QString> tool = toolPath();
    if (!tool) {
        TARN_LOG_ERROR("Cannot find 'tarn_cli' resource.");
        return;
    }
    // Fixed before the work starts, so choosing another folder in the meantime does not change
    // where the command goes.
    const QString destination = CliInstallation::commandPath(cliFolder());
    ++pendingWork_;
    // Keeps a second click from starting another install while this one runs; the completion
    // enables the button again.
    installTarnCliButton->setEnabled(false);
    runInBackground<CliInstallation::Outcome>(
        this, [tool = *tool, destination] { return CliInstallation::installWithRetry(tool, destination); },
        [this](CliInstallation::Outcome) {
            --pendingWork_;
            installTarnCliButton->setEnabled(true);
            refresh();
        });
}

// Works like installTarnCli: the target is fixed first, the button is off during the work, and
// refresh() then shows what is left.
void IntegrationPreferencesController::uninstallTarnCli() {
    const QString destination = CliInstallation::commandPath(cliFolder());
    ++pendingWork_;
    uninstallTarnCliButton->setEnabled(false);
    runInBackground<CliInstallation::Outcome>(
        this, [destination] { return CliInstallation::uninstallWithRetry(destination); },
        [this](CliInstallation::Outcome) {
            --pendingWork_;
            uninstallTarnCliButton->setEnabled(true);
            refresh();
        });
}

void IntegrationPreferencesController::buildTerminalMenu() {
    const auto menu = IntegrationPreferencesModel::terminalMenu(userDefaults.value(Settings::terminalClient),
                                                                isTerminalInstalled);
    terminalClientPopUpButton->clear();
    for (const auto& item : menu.items) {
        // Entries that are not enabled stay in the list, without an icon and not selectable, so
        // the rows keep their places.
        terminalClientPopUpButton->addItem(
            item.enabled ? iconOf(TerminalClients::iconName(item.tag)) : QIcon(), item.title, item.tag);
        setItemEnabled(terminalClientPopUpButton, terminalClientPopUpButton->count() - 1, item.enabled);
    }
    // Uses the tag as a row number. This holds as long as the model lists its entries in tag order
    // from 0 with no gaps; an entry put in between would select the wrong terminal.
    terminalClientPopUpButton->setCurrentIndex(static_cast<int>(menu.selectedTag));
}

// Fills one tool pop-up from the stored tool and shows the Edit button when the model asks for it.
// It also serves to undo a selection that was never stored, as after a cancelled sheet.
void IntegrationPreferencesController::buildToolMenu(bool isMerge) {
    QComboBox* popUp = isMerge ? externalMergeToolPopUpButton : externalDiffToolPopUpButton;
    QPushButton* edit = isMerge ? editCustomMergeToolButton : editCustomDiffToolButton;
    const MergeTool stored = isMerge ? mergeTool(userDefaults) : diffTool(userDefaults);
    const auto menu = IntegrationPreferencesModel::toolMenu(
        isMerge, stored, isToolInstalled, [](const QString& path) { return QFileInfo::exists(path); });
    popUp->clear();
    using Kind = IntegrationPreferencesModel::ToolMenuItem::Kind;
    int selected = -1;
    for (const auto& item : menu.items) {
        // A separator takes up a row of its own, so the row of an entry is read from the count
        // below and not from its place in the loop. After three entries and a separator, the next
        // entry is row 4.
        if (item.kind == Kind::separator) {
            popUp->insertSeparator(popUp->count());
            continue;
        }
        // An entry without a tool gets invalid data, which the handler in the constructor takes as
        // nothing to store.
        popUp->addItem(item.enabled && item.tool ? iconOf(item.tool->iconName()) : QIcon(), item.title,
                       item.tool ? QVariant(item.tool->preferenceIndex()) : QVariant());
        const int index = popUp->count() - 1;
        popUp->setItemData(index, static_cast<int>(item.kind), kToolRole);
        setItemEnabled(popUp, index, item.enabled);
        // The selection is matched by title, and the first match wins if a title occurs twice.
        // With no match the pop-up shows no selection.
        if (item.title == menu.selectedTitle && selected < 0)
            selected = index;
    }
    popUp->setCurrentIndex(selected);
    edit->setVisible(menu.editButtonVisible);
}

// Opens the sheet for a custom tool, blank for a new one or filled with the path and arguments of
// the stored one. Editing needs a stored custom tool; with any other kind the call does nothing.
void IntegrationPreferencesController::showEditCustomToolWindow(bool isMerge, bool newTool) {
    SheetHost* host = sheetHost ? sheetHost() : nullptr;
    const MergeTool stored = isMerge ? mergeTool(userDefaults) : diffTool(userDefaults);
    if (!newTool && stored.kind() != MergeTool::Kind::custom)
        return;
    // Without a host no sheet can open. The menu is rebuilt because the pop-up may already show
    // the entry for a new tool, which was not stored.
    if (!host) {
        buildToolMenu(isMerge);
        return;
    }
    auto sheet = std::make_shared<EditCustomMergeToolController>(
        newTool ? QString() : stored.path(), newTool ? QStringList() : stored.arguments(), isMerge);
    // The callback runs when the sheet is done, by which time the pane may be gone; the QPointer
    // is then null and nothing is stored.
    QPointer<IntegrationPreferencesController> pane(this);
    host->showSheet(sheet, false, [pane, isMerge, newTool](EditCustomMergeToolController& controller) {
        if (!pane)
            return;
        // A confirmed tool is stored and the menu rebuilt to list it. Cancelling a new tool
        // rebuilds the menu too, to bring back the stored selection, while cancelling an edit has
        // changed nothing.
        if (controller.outMergeTool) {
            isMerge ? setMergeTool(*controller.outMergeTool, pane->userDefaults)
                    : setDiffTool(*controller.outMergeTool, pane->userDefaults);
            pane->buildToolMenu(isMerge);
        } else if (newTool) {
            pane->buildToolMenu(isMerge);
        }
    });
}

// Lists the applications that can open links of the scheme, each with its id as the item data that
// the handler passes to the desktop.
void IntegrationPreferencesController::fillEditorMenu(const QString& scheme, QComboBox* popUp) {
    const std::optional<QString> current = DesktopOpen::defaultSchemeHandler(scheme);
    popUp->clear();
    // The menu names the default only when it lists it: a default application that does not declare the
    // link type leaves the menu without a selection rather than seeming to be the first entry.
    int selected = -1;
    for (const DesktopApplication& application : DesktopOpen::schemeHandlers(scheme)) {
        popUp->addItem(iconOf(application.icon), application.name, application.id);
        // The default is compared by id and not by name, since two applications may share a name;
        // the first match is kept.
        if (current && *current == application.id && selected < 0)
            selected = popUp->count() - 1;
    }
    popUp->setCurrentIndex(selected);
}

// The tooltips show the requests now in force, so this has to run again after each change, as it
// does in refresh() and after an edited request is stored.
void IntegrationPreferencesController::updateAiRequestToolTips() {
    using IntegrationPreferencesModel::AiRequest;
    editAiCodeReviewRequestButton->setToolTip(
        IntegrationPreferencesModel::currentAiRequest(userDefaults, AiRequest::codeReview));
    editAiCommitMessageRequestButton->setToolTip(
        IntegrationPreferencesModel::currentAiRequest(userDefaults, AiRequest::commitMessage));
}

// Opens the sheet with the current text, the default text and the variables for this request.
// Without a host the click has no effect, and no menu has to be put back.
void IntegrationPreferencesController::editAiRequest(IntegrationPreferencesModel::AiRequest request) {
    SheetHost* host = sheetHost ? sheetHost() : nullptr;
    if (!host)
        return;
    auto sheet = std::make_shared<EditAiRequestController>(
        IntegrationPreferencesModel::currentAiRequest(userDefaults, request),
        IntegrationPreferencesModel::defaultAiRequest(request),
        IntegrationPreferencesModel::aiRequestVariables(request));
    QPointer<IntegrationPreferencesController> pane(this);
    host->showSheet(sheet, false, [pane, request](EditAiRequestController& controller) {
        // No edited request means there is nothing to store, so the stored text and the tooltips
        // stay as they are.
        if (!pane || !controller.editedRequest)
            return;
        IntegrationPreferencesModel::storeAiRequest(pane->userDefaults, request, *controller.editedRequest);
        pane->updateAiRequestToolTips();
    });
}
