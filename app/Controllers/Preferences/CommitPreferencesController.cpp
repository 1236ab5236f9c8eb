#include "Controllers/Preferences/CommitPreferencesController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/NamedImage.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceKey.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

namespace {

const QString kSpellCheckingKey = rawValue(PreferenceKey::enableCommitSpellChecking);
const QString kPageGuideKey = rawValue(PreferenceKey::pageGuideLinePosition);
const QString kLowKey = rawValue(PreferenceKey::commitSubjectLimitLow);
const QString kHighKey = rawValue(PreferenceKey::commitSubjectLimitHigh);

} // namespace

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

    enableCommitSpellCheckingCheckBox->setChecked(userDefaults.boolForKey(kSpellCheckingKey));
    commitSubjectLowLimitTextField->setText(QString::number(userDefaults.integerForKey(kLowKey)));
    commitSubjectHighLimitTextField->setText(QString::number(userDefaults.integerForKey(kHighKey)));
    updatePageGuideControls();

    connect(enableCommitSpellCheckingCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        userDefaults.set(kSpellCheckingKey, on);
        NotificationCenter::defaultCenter().post(QStringLiteral("enableCommitSpellCheckingChanged"));
    });
    connect(pageGuideAtColumnCheckbox, &QCheckBox::clicked, this, [this] {
        storePageGuidePosition();
        updatePageGuideControls();
    });
    connect(pageGuideAtColumnTextField, &QLineEdit::textEdited, this, [this] { storePageGuidePosition(); });
    const auto limitField = [this](QLineEdit* field, const QString& key, qint64 fallback) {
        connect(field, &QLineEdit::textEdited, this, [this, key, fallback](const QString& text) {
            userDefaults.set(key, number(text).value_or(fallback));
            NotificationCenter::defaultCenter().post(QStringLiteral("commitSubjectLimitChanged"));
        });
    };
    limitField(commitSubjectLowLimitTextField, kLowKey, 50);
    limitField(commitSubjectHighLimitTextField, kHighKey, 70);
}

QIcon CommitPreferencesController::preferencesIcon() const {
    return NamedImage::image(Theme::shared().resourceCommitPreferences);
}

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
    const qint64 column = userDefaults.integerForKey(kPageGuideKey);
    pageGuideAtColumnCheckbox->setChecked(column >= 1);
    pageGuideAtColumnTextField->setText(column >= 1 ? QString::number(column) : QStringLiteral("70"));
}

void CommitPreferencesController::storePageGuidePosition() {
    const qint64 column =
        pageGuideAtColumnCheckbox->isChecked() ? number(pageGuideAtColumnTextField->text()).value_or(0) : 0;
    userDefaults.set(kPageGuideKey, column);
    NotificationCenter::defaultCenter().post(QStringLiteral("pageGuideLinePositionChanged"));
}
