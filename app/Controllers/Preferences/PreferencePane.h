#pragma once

// The common base of the application's preference panes: a widget that is its own view and keeps the
// user defaults it reads and writes (the application's, or a test's own store). Each control stores its
// setting the moment it changes.

#include <QWidget>

#include "Controllers/Preferences/CCNPreferencesWindowController.h"

class UserDefaults;

class PreferencePane : public QWidget, public CCNPreferencesWindowControllerProtocol {
public:
    explicit PreferencePane(UserDefaults& defaults, QWidget* parent = nullptr)
        : QWidget(parent)
        , userDefaults(defaults) {}

    QWidget* view() override { return this; }

protected:
    UserDefaults& userDefaults;
};
