#pragma once

// The Commit pane: spell checking of commit messages, the page guide column of the message editor and the
// two subject lengths at which the editors warn. Each keystroke stores its field's number (or the
// fallback when the text is no number) and posts the notification the commit editors follow; the fields
// are never rewritten while the user types.

#include <optional>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "Controllers/Preferences/PreferencePane.h"

class CommitPreferencesController : public PreferencePane {
public:
    explicit CommitPreferencesController(UserDefaults& defaults, QWidget* parent = nullptr);

    QString preferencesIdentifier() const override { return QStringLiteral("commit"); }
    QString preferencesTitle() const override { return QStringLiteral("Commit"); }
    QIcon preferencesIcon() const override;

    // The whole text as an optional sign and decimal digits within 64 bits; anything else is none.
    static std::optional<qint64> number(const QString& text);

    QPointer<QCheckBox> enableCommitSpellCheckingCheckBox;
    QPointer<QCheckBox> pageGuideAtColumnCheckbox;
    QPointer<QLineEdit> pageGuideAtColumnTextField;
    QPointer<QLineEdit> commitSubjectLowLimitTextField;
    QPointer<QLineEdit> commitSubjectHighLimitTextField;

private:
    void updatePageGuideControls();
    void storePageGuidePosition();
};
