/*
 * Maps between letters and commands through one table, in both directions.
 */
#include "Models/InteractiveRebaseCommand.h"

#include <array>

namespace {

// The order must match the enumerators: a letter's position is the command's numeric value, for
// example 's' at 3 is squash.
constexpr std::array<char, 7> kLetters = {'p', 'r', 'e', 's', 'f', 'd', 'u'};

} // namespace

std::optional<InteractiveRebaseCommand> interactiveRebaseCommand(const QString& rawValue) {
    if (rawValue.size() != 1)
        return std::nullopt;
    for (size_t i = 0; i < kLetters.size(); ++i) {
        if (rawValue[0] == QLatin1Char(kLetters[i]))
            return static_cast<InteractiveRebaseCommand>(i);
    }
    return std::nullopt;
}

QString rawValue(InteractiveRebaseCommand command) {
    return QString(QLatin1Char(kLetters[static_cast<size_t>(command)]));
}
