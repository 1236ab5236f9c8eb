#pragma once

// A JSON writer whose bytes are fixed for a given value, for files that people commit and compare: one
// member per line, two spaces of indentation per level, " : " between a key and its value, the keys of
// every object in ascending byte order, empty arrays and objects as "[]" and "{}", and no line break after
// the last bracket. Strings escape the quote, the backslash, the forward slash ("\/") and the control
// characters (\b \f \n \r \t, others as \u00XX); other characters are written as UTF-8.

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace SortedJsonWriter {

QByteArray write(const nlohmann::json& value);

} // namespace SortedJsonWriter
