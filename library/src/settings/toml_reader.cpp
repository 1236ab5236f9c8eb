/*
 * Turns TOML text into a table and hands out its fields as typed optionals, with errors worded for
 * whoever edits the settings. parse_toml runs first; a TableReader then looks keys up in the
 * resulting table. Its getters share one scheme: an absent key gives an empty optional, a node of
 * another type gives an error, and a fitting node gives its value. The templates required and
 * or_default then turn the empty optional into an error or a default. The reader keeps only a
 * reference, so the table must outlive it.
 */
#include "settings/toml_reader.h"

#include <exception>

#include <fmt/format.h>

namespace settings {

namespace {

// The phrases carry their article because wrong_type puts them directly after "found".
std::string_view type_name(toml::node_type type) {
    switch (type) {
    case toml::node_type::table:
        return "a table";
    case toml::node_type::array:
        return "an array";
    case toml::node_type::string:
        return "a string";
    case toml::node_type::integer:
        return "an integer";
    case toml::node_type::floating_point:
        return "a float";
    case toml::node_type::boolean:
        return "a boolean";
    case toml::node_type::date:
        return "a date";
    case toml::node_type::time:
        return "a time";
    case toml::node_type::date_time:
        return "a date-time";
    case toml::node_type::none:
        break;
    }
    return "nothing";
}

// The result starts with a space so that it can follow the key directly in a message. A node
// without a source position, such as one that was not parsed from text, gives an empty string and
// the message simply closes up.
std::string position(const toml::node& node) {
    const auto& begin = node.source().begin;
    if (!begin)
        return {};
    return fmt::format(" at line {}, column {}", begin.line, begin.column);
}

// For a string where a boolean belongs, the message ends in "expected a boolean, found a string".
Error wrong_type(std::string_view key, std::string_view expected, const toml::node& found) {
    return Error::format("invalid type for key `{}`{}: expected {}, found {}", key, position(found), expected,
                         type_name(found.type()));
}

} // namespace

// toml++ reports a syntax error by throwing or through its result, depending on TOML_EXCEPTIONS.
// Both builds go through syntax_error, so the message is the same in either.
Result<toml::table> parse_toml(std::string_view text) {
    const auto syntax_error = [](const toml::parse_error& error) {
        const auto& begin = error.source().begin;
        return Error::format("TOML parse error at line {}, column {}: {}", begin.line, begin.column,
                             error.description());
    };
#if TOML_EXCEPTIONS
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        return std::unexpected(syntax_error(error));
    } catch (const std::exception& error) {
        // This handler must stay after the one for parse_error, which itself derives from
        // std::exception here; in the other order syntax errors would lose their line and column.
        return std::unexpected(Error::format("TOML parse error: {}", error.what()));
    }
#else
    toml::parse_result parsed = toml::parse(text);
    if (!parsed)
        return std::unexpected(syntax_error(parsed.error()));
    // The result holds either a table or an error, so the table may be taken only after the check
    // above. Moving it out avoids copying the whole document.
    return std::move(parsed).table();
#endif
}

Error missing_field(std::string_view key) {
    return Error::format("missing field `{}`", key);
}

const toml::node* TableReader::find(std::string_view key) const {
    // A missing key gives null, which the getters treat as absent and not as a failure.
    return table_.get(key);
}

Result<std::optional<std::string>> TableReader::string(std::string_view key) const {
    const toml::node* node = find(key);
    if (!node)
        return std::optional<std::string>();
    // The cast gives null unless the node really is a string; nothing is converted, so the integer
    // 5 is refused where a string is expected.
    const auto* value = node->as_string();
    if (!value)
        return std::unexpected(wrong_type(key, "a string", *node));
    return std::optional<std::string>(value->get());
}

Result<std::optional<bool>> TableReader::boolean(std::string_view key) const {
    const toml::node* node = find(key);
    if (!node)
        return std::optional<bool>();
    const auto* value = node->as_boolean();
    if (!value)
        return std::unexpected(wrong_type(key, "a boolean", *node));
    return std::optional<bool>(value->get());
}

Result<std::optional<uint64_t>> TableReader::unsigned_integer(std::string_view key, uint64_t max) const {
    const toml::node* node = find(key);
    if (!node)
        return std::optional<uint64_t>();
    const auto* value = node->as_integer();
    if (!value)
        return std::unexpected(wrong_type(key, "an integer", *node));
    const int64_t number = value->get();
    // TOML integers are signed, so the negative test must come before the cast: -1 would turn into
    // 18446744073709551615 and pass when max is that large. With max 100, 100 is accepted and 101
    // fails.
    if (number < 0 || static_cast<uint64_t>(number) > max)
        return std::unexpected(Error::format("invalid value for key `{}`{}: {} is outside 0 to {}", key,
                                             position(*node), number, max));
    return std::optional<uint64_t>(static_cast<uint64_t>(number));
}

// An empty array gives a present but empty vector, which callers can tell from an absent key. One
// element of another type fails the whole array.
Result<std::optional<std::vector<std::string>>> TableReader::string_array(std::string_view key) const {
    const toml::node* node = find(key);
    if (!node)
        return std::optional<std::vector<std::string>>();
    const auto* array = node->as_array();
    if (!array)
        return std::unexpected(wrong_type(key, "an array of strings", *node));
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const toml::node& element : *array) {
        const auto* value = element.as_string();
        // The error takes the element and not the array, so for ["a", 3] it gives the position of
        // the 3 and says "found an integer".
        if (!value)
            return std::unexpected(wrong_type(key, "an array of strings", element));
        strings.push_back(value->get());
    }
    return std::optional<std::vector<std::string>>(std::move(strings));
}

// The pointers refer to tables inside the one being read and own nothing; they are valid only as
// long as that table lives and is not changed.
Result<std::optional<std::vector<const toml::table*>>> TableReader::table_array(std::string_view key) const {
    const toml::node* node = find(key);
    if (!node)
        return std::optional<std::vector<const toml::table*>>();
    const auto* array = node->as_array();
    if (!array)
        return std::unexpected(wrong_type(key, "an array of tables", *node));
    std::vector<const toml::table*> tables;
    tables.reserve(array->size());
    for (const toml::node& element : *array) {
        const auto* table = element.as_table();
        if (!table)
            return std::unexpected(wrong_type(key, "an array of tables", element));
        tables.push_back(table);
    }
    return std::optional<std::vector<const toml::table*>>(std::move(tables));
}

} // namespace settings
