#pragma once

// The commands of an interactive-rebase instruction list, by the one-letter form git writes with
// abbreviated commands.

#include <cstdint>
#include <optional>

#include <QString>

enum class InteractiveRebaseCommand : uint8_t { pick, reword, edit, squash, fixup, drop, updateRefs };

// "p", "r", "e", "s", "f", "d", "u"; any other text gives none.
std::optional<InteractiveRebaseCommand> interactiveRebaseCommand(const QString& rawValue);
QString rawValue(InteractiveRebaseCommand command);
