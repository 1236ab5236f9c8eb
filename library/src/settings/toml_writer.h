#pragma once

// A small TOML emitter for the settings files: keys come out exactly in the order they are written, so
// that a file keeps a fixed layout and saving unchanged data gives the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Quotes and escapes text as a TOML basic string. The text must be valid UTF-8.
std::string toml_quote(std::string_view text);

class TomlWriter {
public:
    // Plain "key = value" lines of the current table.
    void string(std::string_view key, std::string_view value);
    void boolean(std::string_view key, bool value);
    void integer(std::string_view key, uint64_t value);
    // An inline array on one line: "[]" when empty.
    void string_array(std::string_view key, const std::vector<std::string>& values);
    // The line "key = []" that stands for an empty array of tables.
    void empty_array(std::string_view key);
    // Starts the next entry of an array of tables; the plain lines that follow belong to it.
    void array_table(std::string_view key);

    const std::string& text() const { return text_; }

private:
    void line(std::string_view key, std::string_view value);

    std::string text_;
};

} // namespace settings
