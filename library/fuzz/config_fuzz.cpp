// Git configuration text: the parser must give sections or an error, and lookups must hold up on any result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "fuzz_support.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto sections = config::parser::parse_config(std::string(bytes));
    if (!sections)
        return sections.error().to_string().empty() ? 1 : 0;
    const bool value = config::get_bool(*sections, "core", "filemode").value_or(false);
    const auto name = config::get_submodule_value(*sections, "lib", "path");
    // Every entry's texts and its reading as a boolean, a key without a value among them.
    size_t seen = 0;
    for (const config::ConfigSection& section : *sections)
        for (const config::ConfigEntry& entry : section.entries)
            seen += entry.key.size() + entry.value.size() + config::bool_value(entry).value_or(false);
    return value && name && name->size() == SIZE_MAX - seen ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    return {read_file(seed_repository() + "/.git/config"),
            "[core]\n\tfilemode = \"x\\ty\" ; c\n[remote \"o\\\"x\"]\n\turl = a \\\n  b\n",
            "[submodule \"lib\"]\n\tpath = lib\n[include]\n\tpath = other\n[section.Sub]\nkey\n"};
}
