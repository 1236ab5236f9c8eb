/*
 * Accepts or refuses each edit outright: validate() answers Acceptable or Invalid, not
 * Intermediate, so a line edit keeps no half-typed number.
 */
#include "Controls/OnlyIntegerValueFormatter.h"

#include <QApplication>

OnlyIntegerValueFormatter::OnlyIntegerValueFormatter(QObject* parent)
    : QValidator(parent) {}

bool OnlyIntegerValueFormatter::isPartialStringValid(const QString& partial) {
    if (partial.isEmpty())
        return true;
    qsizetype index = 0;
    if (partial.front() == QLatin1Char('+') || partial.front() == QLatin1Char('-'))
        index = 1;
    // A sign alone, "+" or "-", has no digit after it.
    if (index == partial.size())
        return false;
    // Checked before the conversion because toLongLong() would also accept surrounding spaces, as
    // in " 5". 9223372036854775807 passes both tests; one more overflows and is refused.
    for (qsizetype at = index; at < partial.size(); ++at) {
        const char16_t unit = partial.at(at).unicode();
        if (unit < u'0' || unit > u'9')
            return false;
    }
    bool ok = false;
    // QString::toLongLong takes a leading "+" or "-" and reports overflow.
    partial.toLongLong(&ok, 10);
    return ok;
}

QValidator::State OnlyIntegerValueFormatter::validate(QString& input, int&) const {
    if (isPartialStringValid(input))
        return Acceptable;
    beep();
    return Invalid;
}

void OnlyIntegerValueFormatter::beep() const {
    QApplication::beep();
}
