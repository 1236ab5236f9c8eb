/*
 * Rewrites text into a form usable in a reference name by replacing spaces, colons and newlines,
 * either on request or live while the user types in an attached field.
 */
#include "Controls/GitReferenceFormatter.h"

#include <QLineEdit>

#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

std::optional<QString> GitReferenceFormatter::stringForObjectValue(const QVariant& objectValue) const {
    if (!objectValue.isValid() || objectValue.typeId() != QMetaType::QString)
        return std::nullopt;
    return format(objectValue.toString());
}

QString GitReferenceFormatter::format(const QString& text) const {
    const UserDefaults& defaults = defaults_ ? *defaults_ : UserDefaults::standard();
    // Any setting other than "underscore" gives a hyphen.
    const QChar space = defaults.value(Settings::spaceCharacter) == QLatin1String("underscore")
                            ? QLatin1Char('_')
                            : QLatin1Char('-');
    QString result = text;
    result.replace(QLatin1Char(' '), space);
    // Before the colon rule, so that "a://b" becomes "a/b" and not "a-//b".
    result.replace(QLatin1String("://"), QLatin1String("/"));
    result.replace(QLatin1Char(':'), QLatin1Char('-'));
    result.replace(QLatin1Char('\n'), QLatin1Char('-'));
    return result;
}

void GitReferenceFormatter::attach(QLineEdit& field) const {
    QLineEdit* target = &field;
    // The lambda holds its own copy of the formatter, so this object may go away before the field
    // does.
    QObject::connect(
        target, &QLineEdit::textEdited, target, [formatter = *this, target](const QString& text) {
            const QString formatted = formatter.format(text);
            if (formatted == text)
                return;
            const qsizetype fromEnd = text.size() - target->cursorPosition();
            // setText emits no textEdited, so this handler does not call itself.
            target->setText(formatted);
            target->setCursorPosition(static_cast<int>(std::max<qsizetype>(0, formatted.size() - fromEnd)));
        });
}
