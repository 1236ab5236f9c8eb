/*
 * Turns the text of the older JSON list into `Repository` values and sets aside, as JSON text, the
 * elements it cannot decode. Text goes through `parse_json` to `list_from_document`, which calls
 * `decode` on each element of the "repositories" array. Only a failed read, bad JSON syntax or a
 * top level that is not an object is an error; one bad element costs only itself. The functions
 * share no state.
 */
#include "settings/legacy_repository_list.h"

#include <cerrno>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "utils.h"

namespace settings {

namespace {

using nlohmann::json;

// A folder path as the list keeps it: without trailing separators (the root stays "/").
std::string folder_path(std::string path) {
    // The size check keeps one character, so "/src/app//" becomes "/src/app" while "//" becomes
    // "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Expects a path already stripped by `folder_path`: "/src/app" gives "app", but "/src/app/" would
// give an empty string.
std::string last_component(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Seconds since 1970, truncated toward zero. A time the list file cannot hold (before 1970 or 0, after
// 2106, or not a finite number) counts as never opened.
std::optional<uint32_t> opened_time(const json& value) {
    // Must come before the signed test, because the library also reports unsigned numbers as
    // integers, and a value above `INT64_MAX` would be misread through `int64_t`.
    if (value.is_number_unsigned()) {
        const auto seconds = value.get<uint64_t>();
        return seconds >= 1 && seconds <= UINT32_MAX ? std::optional<uint32_t>(seconds) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto seconds = value.get<int64_t>();
        return seconds >= 1 && seconds <= int64_t{UINT32_MAX} ? std::optional<uint32_t>(seconds)
                                                              : std::nullopt;
    }
    if (value.is_number_float()) {
        // Truncating before the range check makes 0.9 count as 0 and so as never opened, while 1.7
        // gives 1. The check must precede the cast, since converting an out-of-range double to an
        // integer is undefined.
        const double seconds = std::trunc(value.get<double>());
        if (!std::isfinite(seconds) || seconds < 1 || seconds > double{UINT32_MAX})
            return std::nullopt;
        return static_cast<uint32_t>(seconds);
    }
    return std::nullopt;
}

std::optional<Repository> decode(const json& element) {
    if (!element.is_object())
        return std::nullopt;
    const auto id = element.find("id");
    const auto path = element.find("path");
    const auto name = element.find("name");
    // The id must be present and an integer, but its value is not kept. The comparisons with
    // `end()` come first so that no missing member is dereferenced.
    if (id == element.end() || !id->is_number_integer() || path == element.end() || !path->is_string() ||
        name == element.end() || !name->is_string())
        return std::nullopt;
    Repository repository;
    repository.path = folder_path(path->get<std::string>());
    std::string alias = name->get<std::string>();
    // The name becomes an alias only when it differs from the folder's own name: path "/src/app/"
    // with name "app" gets none, with name "App" it gets "App".
    if (alias != last_component(repository.path))
        repository.alias = std::move(alias);
    // A missing or unusable time does not reject the element; `opened` just stays empty.
    if (const auto time = element.find("lastAccessTime"); time != element.end())
        repository.opened = opened_time(*time);
    return repository;
}

Result<json> parse_json(const std::string& text) {
    // The library reports bad syntax by throwing, so the exception is turned into a `Result` error
    // here and does not reach the callers.
    try {
        return json::parse(text);
    } catch (const json::exception& error) {
        return std::unexpected(Error(error.what()));
    }
}

Result<LegacyRepositoryList> list_from_document(const json& document) {
    if (!document.is_object())
        return std::unexpected(Error("Json is not an object"));
    LegacyRepositoryList list;
    const auto repositories = document.find("repositories");
    // A missing or non-array "repositories" is a success with nothing to migrate, not an error.
    if (repositories == document.end() || !repositories->is_array())
        return list;
    for (const json& element : *repositories) {
        // With the default error handler `dump` throws on invalid UTF-8; `replace` substitutes
        // such bytes, so recording a skipped element cannot stop the others. The indent of -1
        // keeps the text on one line.
        if (auto repository = decode(element))
            list.repositories.push_back(std::move(*repository));
        else
            list.skipped.push_back(element.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return list;
}

} // namespace

Result<LegacyRepositoryList> legacy_repository_list_from_json(const std::string& text) {
    BT_ASSIGN_OR_RETURN(const json document, parse_json(text));
    return list_from_document(document);
}

Result<std::optional<LegacyRepositoryList>> read_legacy_repository_list(const std::string& path) {
    const auto failure = [&](const Error& error) {
        return Error::format("failed to read json from {}:\n{}", path, error.to_string());
    };
    int error_number = 0;
    auto content = utils::read_file(path, &error_number);
    if (!content) {
        // A missing file is a success without a list, which callers can tell from a file whose
        // list is empty.
        if (error_number == ENOENT)
            return std::optional<LegacyRepositoryList>();
        return std::unexpected(failure(content.error()));
    }
    auto document = parse_json(*content);
    if (!document)
        return std::unexpected(failure(document.error()));
    // This error passes on without the `failure` wrapper, so its message does not name the path.
    BT_ASSIGN_OR_RETURN(LegacyRepositoryList list, list_from_document(*document));
    return std::optional<LegacyRepositoryList>(std::move(list));
}

} // namespace settings
