#pragma once

// The application's preferences window: the generic window of CCNPreferencesWindowController with the
// application's panes in toolbar order (General, Commit, Git, Integration, Custom Commands, Updates). The
// application makes one on first use and keeps it; closing the window only hides it.

#include <memory>

#include <QPointer>

#include "Controllers/Preferences/CCNPreferencesWindowController.h"

class CommitPreferencesController;
class CustomCommandsPreferencesController;
class GeneralPreferencesController;
class GitPreferencesController;
class IntegrationPreferencesController;
class RepositoryManager;
class Updater;
class UpdatesPreferencesController;
class UserDefaults;

class PreferencesWindowController : public CCNPreferencesWindowController {
public:
    PreferencesWindowController(UserDefaults& defaults, RepositoryManager& repositories);
    ~PreferencesWindowController() override;

    // The panes' views belong to the window.
    QPointer<GeneralPreferencesController> generalPreferencesController;
    QPointer<CommitPreferencesController> commitPreferencesController;
    QPointer<GitPreferencesController> gitPreferencesController;
    QPointer<IntegrationPreferencesController> integrationPreferencesController;
    QPointer<CustomCommandsPreferencesController> customCommandsPreferencesController;
    QPointer<UpdatesPreferencesController> updatePreferencesController;

private:
    std::unique_ptr<Updater> updater_;
};
