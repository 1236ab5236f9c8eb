/*
 * Builds the commit pane and ties its controls directly to the user defaults, with no save step.
 * The constructor creates the widgets, fills them from the stored values and only then connects
 * them. It listens to clicked and textEdited, which Qt sends for the user's input but not for
 * setChecked or setText, so filling the controls stores nothing. The page guide's check box and
 * field share one setting: storePageGuidePosition turns the two into a column number, with 0 for
 * off, and updatePageGuideControls turns that number back into the two.
 */
#include "Controllers/Preferences/CommitPreferencesController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

CommitPreferencesController::CommitPreferencesController(UserDefaults& defaults, QWidget* parent)
    : PreferencePane(defaults, parent) {
    setObjectName(QStringLiteral("CommitPreferencesController"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    enableCommitSpellCheckingCheckBox =
        new QCheckBox(QStringLiteral("Check spelling of commit messages"), this);
    column->addWidget(enableCommitSpellCheckingCheckBox);
    auto* guide = new QHBoxLayout;
    pageGuideAtColumnCheckbox = new QCheckBox(QStringLiteral("Show page guide at column"), this);
    pageGuideAtColumnTextField = new QLineEdit(this);
    pageGuideAtColumnTextField->setMaximumWidth(60);
    // The check box before it says what the column is; a screen reader hears the same.
    pageGuideAtColumnTextField->setAccessibleName(QStringLiteral("Page guide column"));
    guide->addWidget(pageGuideAtColumnCheckbox);
    guide->addWidget(pageGuideAtColumnTextField);
    guide->addStretch();
    column->addLayout(guide);
    auto* form = new QFormLayout;
    commitSubjectLowLimitTextField = new QLineEdit(this);
    commitSubjectHighLimitTextField = new QLineEdit(this);
    commitSubjectLowLimitTextField->setMaximumWidth(60);
    commitSubjectHighLimitTextField->setMaximumWidth(60);
    form->addRow(QStringLiteral("Subject soft limit:"), commitSubjectLowLimitTextField);
    form->addRow(QStringLiteral("Subject hard limit:"), commitSubjectHighLimitTextField);
    column->addLayout(form);
    column->addStretch();

    enableCommitSpellCheckingCheckBox->setChecked(userDefaults.value(Settings::enableCommitSpellChecking));
    commitSubjectLowLimitTextField->setText(
        QString::number(userDefaults.value(Settings::commitSubjectLimitLow)));
    commitSubjectHighLimitTextField->setText(
        QString::number(userDefaults.value(Settings::commitSubjectLimitHigh)));
    updatePageGuideControls();

    connect(enableCommitSpellCheckingCheckBox, &QCheckBox::clicked, this,
            [this](bool on) { userDefaults.set(Settings::enableCommitSpellChecking, on); });
    connect(pageGuideAtColumnCheckbox, &QCheckBox::clicked, this, [this] {
        // Storing comes first because the update reads the setting back. Ticking the box over the
        // text "abc" stores 0, so the update clears the tick again and shows 70.
        storePageGuidePosition();
        updatePageGuideControls();
    });
    connect(pageGuideAtColumnTextField, &QLineEdit::textEdited, this, [this] { storePageGuidePosition(); });
    // A text that is not a number stores the limit's default.
    const auto limitField = [this](QLineEdit* field, const Settings::Setting<qint64>& limit) {
        // The handler keeps a reference to the setting itself, so limit has to be an object that
        // outlives the pane, never a temporary.
        connect(field, &QLineEdit::textEdited, this, [this, &limit](const QString& text) {
            userDefaults.set(limit, number(text).value_or(limit.defaultValue));
        });
    };
    limitField(commitSubjectLowLimitTextField, Settings::commitSubjectLimitLow);
    limitField(commitSubjectHighLimitTextField, Settings::commitSubjectLimitHigh);
}

QIcon CommitPreferencesController::preferencesIcon() const {
    return NamedImage::image(Theme::shared().resourceCommitPreferences);
}

// The digits are checked by hand because toLongLong alone also accepts spaces around the number.
// "+72" gives 72; "", "-" and "7 2" give none, and so does 9223372036854775808, which passes the
// scan but overflows the conversion.
std::optional<qint64> CommitPreferencesController::number(const QString& text) {
    qsizetype start = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype index = start; index < text.size(); ++index)
        if (text[index] < u'0' || text[index] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void CommitPreferencesController::updatePageGuideControls() {
    const qint64 column = userDefaults.value(Settings::pageGuideLinePosition);
    // A stored value below 1 means no guide; the field then offers 70, which ticking the box
    // stores.
    pageGuideAtColumnCheckbox->setChecked(column >= 1);
    pageGuideAtColumnTextField->setText(column >= 1 ? QString::number(column) : QStringLiteral("70"));
}

// While the box is unticked the typed column is ignored and 0 is stored.
void CommitPreferencesController::storePageGuidePosition() {
    const qint64 column =
        pageGuideAtColumnCheckbox->isChecked() ? number(pageGuideAtColumnTextField->text()).value_or(0) : 0;
    userDefaults.set(Settings::pageGuideLinePosition, column);
}
