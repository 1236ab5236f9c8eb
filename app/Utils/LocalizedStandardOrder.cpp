#include "Utils/LocalizedStandardOrder.h"

#include <QLocale>

namespace Strings {

namespace {

QLocale collationLocale() {
    QLocale locale;
    // The C and POSIX locales have no collation rules: there the collator compares code units and ignores
    // numeric mode, so their users get the English order instead.
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

LocalizedStandardOrder::LocalizedStandardOrder()
    : collator_(collationLocale()) {
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

} // namespace Strings
