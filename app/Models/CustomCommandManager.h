#pragma once

// Reading custom-commands files: one JSON array whose first element may be the version element
// {"version": N}, followed by one object per command.

#include <vector>

#include <QString>

#include <nlohmann/json.hpp>

#include "Models/CustomCommand.h"

namespace CustomCommandManager {

// The commands of the file at path, sorted by name (case ignored, digit runs by value), each with shared
// as given. A missing file gives none; a file that cannot be read or parsed is logged and gives none.
std::vector<CustomCommand> load(const QString& path, bool shared);

// The commands of a parsed file; none when the value is not an array. Elements that do not read are
// logged and skipped.
std::vector<CustomCommand> decodeList(const nlohmann::json& value, bool shared);

} // namespace CustomCommandManager
