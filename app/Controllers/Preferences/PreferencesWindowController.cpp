/*
 * Builds the application's six panes, places their views in the window and connects two of them to
 * it as the host of their sheets. The constructor's order matters: the updater exists before the
 * pane that refers to it, and the toolbar is set up last, once viewControllers is filled and the
 * views are hidden.
 */
#include "Controllers/Preferences/PreferencesWindowController.h"

#include "Controllers/Preferences/CommitPreferencesController.h"
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"
#include "Controllers/Preferences/GeneralPreferencesController.h"
#include "Controllers/Preferences/GitPreferencesController.h"
#include "Controllers/Preferences/IntegrationPreferencesController.h"
#include "Controllers/Preferences/UpdatesPreferencesController.h"
#include "Services/Updater.h"

PreferencesWindowController::PreferencesWindowController(UserDefaults& defaults,
                                                         RepositoryManager& repositories)
    : updater_(std::make_unique<Updater>(defaults)) {
    // The members are QPointers, which observe a pane but do not delete it; ownership comes from
    // the setParent loop below.
    generalPreferencesController = new GeneralPreferencesController(defaults, repositories);
    commitPreferencesController = new CommitPreferencesController(defaults);
    gitPreferencesController = new GitPreferencesController(defaults);
    integrationPreferencesController = new IntegrationPreferencesController(defaults);
    customCommandsPreferencesController = new CustomCommandsPreferencesController(defaults);
    // The preferences window edits the global commands, never a repository's.
    customCommandsPreferencesController->setLocalMode(false);
    updatePreferencesController = new UpdatesPreferencesController(defaults, *updater_);
    viewControllers = {generalPreferencesController.data(),
                       commitPreferencesController.data(),
                       gitPreferencesController.data(),
                       integrationPreferencesController.data(),
                       customCommandsPreferencesController.data(),
                       updatePreferencesController.data()};
    // The window owns every pane's view from the start, shown or not.
    for (auto* pane : viewControllers)
        pane->view()->setParent(window());
    for (auto* pane : viewControllers)
        pane->view()->hide();
    // Integration opens no sheet without this function. It is called when a host is needed, and
    // returns this controller as a SheetHost.
    integrationPreferencesController->sheetHost = [this]() -> SheetHost* { return this; };
    customCommandsPreferencesController->sheetHost = [this]() -> SheetHost* { return this; };
    setupToolbar();
}

// Defined here because destroying the unique_ptr needs the complete Updater, which the header only
// declares.
PreferencesWindowController::~PreferencesWindowController() = default;
