/*
 * Shows the updater's settings and writes each change by the user straight back to it. The
 * constructor builds the controls, fills them from the updater and only then connects their
 * signals. What can change later, the last check and the feed, goes through showFeedState, which
 * runs at construction, before each show and after a change of channel.
 */
#include "Controllers/Preferences/UpdatesPreferencesController.h"

#include <QFormLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "Platform/NamedImage.h"
#include "Services/Updater.h"

UpdatesPreferencesController::UpdatesPreferencesController(UserDefaults& defaults, Updater& updater,
                                                           QWidget* parent)
    : PreferencePane(defaults, parent)
    , updater_(updater) {
    setObjectName(QStringLiteral("UpdatesPreferencesController"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    automaticallyCheckForUpdatesCheckBox =
        new QCheckBox(QStringLiteral("Automatically check for updates"), this);
    automaticallyDownloadUpdatesCheckBox =
        new QCheckBox(QStringLiteral("Automatically download updates"), this);
    column->addWidget(automaticallyCheckForUpdatesCheckBox);
    column->addWidget(automaticallyDownloadUpdatesCheckBox);
    auto* form = new QFormLayout;
    column->addLayout(form);
    updateIntervalPopUpButton = new QComboBox(this);
    // Each item carries its interval in seconds. The values must stay the same as those
    // intervalTag returns, since findData gives -1 for a value without an item and the box would
    // show no selection.
    updateIntervalPopUpButton->addItem(QStringLiteral("Every hour"), qint64(3600));
    updateIntervalPopUpButton->addItem(QStringLiteral("Every day"), qint64(86400));
    updateIntervalPopUpButton->addItem(QStringLiteral("Every week"), qint64(604800));
    form->addRow(QStringLiteral("Check:"), updateIntervalPopUpButton);
    updateChannelPopUpButton = new QComboBox(this);
    // The channel is read back through the item data but first selected by position, so Stable
    // must stay at index 0 and Develop at index 1.
    updateChannelPopUpButton->addItem(QStringLiteral("Stable"), qint64(1));
    updateChannelPopUpButton->addItem(QStringLiteral("Develop"), qint64(2));
    form->addRow(QStringLiteral("Channel:"), updateChannelPopUpButton);
    lastUpdateCheckTextField = new QLabel(this);
    form->addRow(QStringLiteral("Last check:"), lastUpdateCheckTextField);
    feedLabel = new QLabel(this);
    feedLabel->setWordWrap(true);
    column->addWidget(feedLabel);
    column->addStretch();

    automaticallyCheckForUpdatesCheckBox->setChecked(updater_.automaticallyChecksForUpdates());
    automaticallyDownloadUpdatesCheckBox->setChecked(updater_.automaticallyDownloadsUpdates());
    // An interval of 7200 seconds gives the tag 86400 and so selects "Every day". The updater
    // keeps 7200 until the user picks an item.
    updateIntervalPopUpButton->setCurrentIndex(
        updateIntervalPopUpButton->findData(intervalTag(updater_.updateCheckInterval())));
    updateChannelPopUpButton->setCurrentIndex(updater_.channel() == ApplicationUpdateChannel::stable ? 0 : 1);
    showFeedState();

    // The signals clicked and activated come from the user's action, not from setChecked or
    // setCurrentIndex, so filling the controls from code writes nothing back to the updater.
    connect(automaticallyCheckForUpdatesCheckBox, &QCheckBox::clicked, this,
            [this](bool on) { updater_.setAutomaticallyChecksForUpdates(on); });
    connect(automaticallyDownloadUpdatesCheckBox, &QCheckBox::clicked, this,
            [this](bool on) { updater_.setAutomaticallyDownloadsUpdates(on); });
    connect(updateIntervalPopUpButton, &QComboBox::activated, this, [this](int index) {
        updater_.setUpdateCheckInterval(updateIntervalPopUpButton->itemData(index).toLongLong());
    });
    connect(updateChannelPopUpButton, &QComboBox::activated, this, [this](int index) {
        updater_.setChannel(updateChannelPopUpButton->itemData(index).toLongLong() == 1
                                ? ApplicationUpdateChannel::stable
                                : ApplicationUpdateChannel::develop);
        // The feed is read again after the new channel is set, so the label and the enabled
        // controls match the updater's present state.
        showFeedState();
    });
}

void UpdatesPreferencesController::showEvent(QShowEvent* event) {
    // Runs before the base handler so that the texts are current when the pane appears.
    showFeedState();
    PreferencePane::showEvent(event);
}

void UpdatesPreferencesController::showFeedState() {
    const std::optional<QDateTime> last = updater_.lastUpdateCheckDate();
    lastUpdateCheckTextField->setText(last ? QLocale().toString(last->toLocalTime(), QLocale::LongFormat)
                                           : QStringLiteral("never"));
    const std::optional<QUrl> feed = updater_.feedUrl();
    feedLabel->setText(feed ? QStringLiteral("Updates are read from ") + feed->toString()
                            : Updater::noFeedText());
    // The casts give the list one element type, as the pointers are to different widget classes.
    // The channel box is left out, so the user can still switch channels while there is no feed.
    for (QWidget* control : {static_cast<QWidget*>(automaticallyCheckForUpdatesCheckBox.data()),
                             static_cast<QWidget*>(automaticallyDownloadUpdatesCheckBox.data()),
                             static_cast<QWidget*>(updateIntervalPopUpButton.data())})
        control->setEnabled(feed.has_value());
}

QIcon UpdatesPreferencesController::preferencesIcon() const {
    return NamedImage::image(QStringLiteral("RefreshIcon"));
}

// The upper bounds are inclusive: 3600 stays hourly and 3601 becomes daily. An interval longer
// than a week, such as 700000, shows as daily rather than weekly, and so does a negative one.
qint64 UpdatesPreferencesController::intervalTag(qint64 seconds) {
    if (seconds >= 0 && seconds <= 3600)
        return 3600;
    if (seconds >= 3601 && seconds <= 86400)
        return 86400;
    if (seconds >= 86401 && seconds <= 604800)
        return 604800;
    return 86400;
}
