#pragma once

// The Updates pane: whether the updater checks and downloads automatically, how often it checks, when it
// last checked, and the update channel. The settings are the updater's (Services/Updater.h); the pane
// reads them when it is made and writes each change at once. The last check and whether a feed is set are
// read again each time the pane is shown: while no feed is set there is nothing to check, and the
// automatic-check controls are off.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include "Controllers/Preferences/PreferencePane.h"

class Updater;

class UpdatesPreferencesController : public PreferencePane {
public:
    UpdatesPreferencesController(UserDefaults& defaults, Updater& updater, QWidget* parent = nullptr);

    QString preferencesIdentifier() const override { return QStringLiteral("updates"); }
    QString preferencesTitle() const override { return QStringLiteral("Updates"); }
    QIcon preferencesIcon() const override;

    // The interval item for an interval in seconds: 3600 up to an hour, 86400 up to a day, 604800 up to a
    // week, 86400 for anything else.
    static qint64 intervalTag(qint64 seconds);

    QPointer<QCheckBox> automaticallyCheckForUpdatesCheckBox;
    QPointer<QCheckBox> automaticallyDownloadUpdatesCheckBox;
    QPointer<QLabel> lastUpdateCheckTextField;
    QPointer<QComboBox> updateIntervalPopUpButton;
    QPointer<QComboBox> updateChannelPopUpButton;
    QPointer<QLabel> feedLabel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The last check, the feed, and whether the automatic-check controls can be used.
    void showFeedState();

    Updater& updater_;
};
