#pragma once

// Reading the settings files' TOML: parsing a document and taking typed fields out of a table, with the
// defaults, the range checks and the messages the settings loads share. Only the settings modules include
// this header, so toml++ stays out of everything else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "error.h"

namespace settings {

// Parses text as a TOML 1.0 document; a syntax error names its line and column.
Result<toml::table> parse_toml(std::string_view text);

// Typed access to the keys of one table. Keys are matched exactly; keys nobody asks for are ignored. A key
// of the wrong type or out of range fails.
class TableReader {
public:
    explicit TableReader(const toml::table& table)
        : table_(table) {}

    Result<std::optional<std::string>> string(std::string_view key) const;
    Result<std::optional<bool>> boolean(std::string_view key) const;
    // An integer from 0 to max.
    Result<std::optional<uint64_t>> unsigned_integer(std::string_view key, uint64_t max) const;
    Result<std::optional<std::vector<std::string>>> string_array(std::string_view key) const;
    // An array of tables (written as [[key]] sections or as an inline array of inline tables).
    Result<std::optional<std::vector<const toml::table*>>> table_array(std::string_view key) const;

private:
    const toml::node* find(std::string_view key) const;

    const toml::table& table_;
};

// The error of a key that a file must have.
Error missing_field(std::string_view key);

// Unwraps a present value or fails with missing_field.
template <typename T> Result<T> required(Result<std::optional<T>> value, std::string_view key) {
    if (!value)
        return std::unexpected(std::move(value).error());
    if (!*value)
        return std::unexpected(missing_field(key));
    return std::move(**value);
}

// Unwraps a present value or gives the default.
template <typename T> Result<T> or_default(Result<std::optional<T>> value, T fallback) {
    if (!value)
        return std::unexpected(std::move(value).error());
    return value->has_value() ? std::move(**value) : std::move(fallback);
}

} // namespace settings
