/*
 * Builds a TOML document by appending to one string. The value methods format their value and hand
 * it to line, which adds the key and the line feed. A plain line belongs to the last [[key]]
 * header before it, so top-level keys must be written before the first array_table call. Keys go
 * out unquoted and must therefore be valid bare keys.
 */
#include "settings/toml_writer.h"

#include <fmt/format.h>

namespace settings {

std::string toml_quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            // TOML admits no other control character in a basic string, DEL included.
            if (byte < 0x20 || byte == 0x7F)
                quoted += fmt::format("\\u{:04X}", byte);
            else
                quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

void TomlWriter::line(std::string_view key, std::string_view value) {
    text_ += key;
    text_ += " = ";
    text_ += value;
    text_ += '\n';
}

void TomlWriter::string(std::string_view key, std::string_view value) {
    line(key, toml_quote(value));
}

void TomlWriter::boolean(std::string_view key, bool value) {
    line(key, value ? "true" : "false");
}

void TomlWriter::integer(std::string_view key, uint64_t value) {
    line(key, fmt::format("{}", value));
}

// The values "a" and "b" give ["a", "b"]; the separator goes before each element but the first, so
// no comma trails.
void TomlWriter::string_array(std::string_view key, const std::vector<std::string>& values) {
    std::string array = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            array += ", ";
        array += toml_quote(values[i]);
    }
    array += ']';
    line(key, array);
}

void TomlWriter::empty_array(std::string_view key) {
    line(key, "[]");
}

void TomlWriter::array_table(std::string_view key) {
    text_ += '\n';
    text_ += "[[";
    text_ += key;
    text_ += "]]\n";
}

} // namespace settings
