/*
 * Splits a signature line into name and e-mail, trimming only the name.
 */
#include "Models/RevisionDetails.h"

namespace {

bool isBlank(QChar character) {
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

} // namespace

std::optional<UserIdentity> RevisionDetails::identityFromSignature(QStringView line) {
    const qsizetype open = line.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = line.lastIndexOf(QLatin1Char('>'));
    if (open < 0 || close < 0 || close < open)
        return std::nullopt;
    // For "Ann <x>", open is 4 and close is 6: the name trims to "Ann" and the e-mail has length 6
    // - 4 - 1 = 1.
    QStringView name = line.first(open);
    while (!name.isEmpty() && isBlank(name.front()))
        name = name.sliced(1);
    while (!name.isEmpty() && isBlank(name.back()))
        name.chop(1);
    return UserIdentity(name.toString(), line.sliced(open + 1, close - open - 1).toString());
}
