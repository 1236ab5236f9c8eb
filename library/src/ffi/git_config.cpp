// The C entries that read one git configuration file for the application.

#include <cstdlib>

#include <fmt/format.h>

#include "config/config.h"
#include "ffi/ffi.h"

namespace {

// A placeholder for arrays of nothing: never dereferenced and never freed (capacity 0).
template <typename T> T* empty_array() {
    return reinterpret_cast<T*>(alignof(T));
}

// The sections array, every variables array and every string of a record are one allocation, which
// starts with the sections: a file of millions of small entries costs a few words apiece, not two
// allocations for each of them.
void free_config(BtGitConfig& config) {
    if (config.sections_capacity != 0)
        std::free(config.sections);
}

// Copies the sections; a text that a C string cannot carry (a NUL byte) fails the whole copy before
// anything is allocated.
Result<BtGitConfig> to_c(const config::ConfigSections& sections) {
    BtGitConfig result{empty_array<BtGitConfigSection>(), 0, 0};
    if (sections.empty())
        return result;
    size_t variables = 0;
    size_t characters = 0;
    const auto count = [&characters](std::string_view text) -> Result<void> {
        BT_TRY(ffi::check_c_string(text));
        characters += text.size() + 1;
        return {};
    };
    for (const config::ConfigSection& section : sections) {
        BT_TRY(count(section.name));
        BT_TRY(count(section.subsection));
        variables += section.entries.size();
        for (const config::ConfigEntry& entry : section.entries) {
            BT_TRY(count(entry.key));
            BT_TRY(count(entry.value));
        }
    }
    static_assert(sizeof(BtGitConfigSection) % alignof(BtGitConfigVariable) == 0);
    const size_t sections_bytes = sections.size() * sizeof(BtGitConfigSection);
    const size_t variables_bytes = variables * sizeof(BtGitConfigVariable);
    auto* block = static_cast<char*>(std::calloc(sections_bytes + variables_bytes + characters, 1));
    if (!block)
        std::abort();
    result.sections = reinterpret_cast<BtGitConfigSection*>(block);
    result.sections_capacity = sections.size();
    auto* next_variable = reinterpret_cast<BtGitConfigVariable*>(block + sections_bytes);
    char* next_character = block + sections_bytes + variables_bytes;
    const auto copy = [&next_character](std::string_view text) {
        return ffi::append_c_string(next_character, text);
    };
    for (const config::ConfigSection& section : sections) {
        BtGitConfigSection& out = result.sections[result.sections_len++];
        out.name = copy(section.name);
        out.sub_section = copy(section.subsection);
        out.variables = empty_array<BtGitConfigVariable>();
        if (section.entries.empty())
            continue;
        out.variables = next_variable;
        out.variables_capacity = section.entries.size();
        next_variable += section.entries.size();
        for (const config::ConfigEntry& entry : section.entries) {
            BtGitConfigVariable& variable = out.variables[out.variables_len++];
            variable.name = copy(entry.key);
            variable.value = copy(entry.value);
        }
    }
    return result;
}

} // namespace

extern "C" {

BtResult bt_git_config_open(const char* path, BtGitConfig* out) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string file, ffi::string_from_c(path, "create str from path ptr"));
        int error_number = 0;
        auto sections = config::parse_config_file(file, &error_number);
        if (!sections)
            return std::unexpected(file_read_failure(std::move(sections).error(), error_number, file)
                                       .context(fmt::format("open git config at '{}'", file)));
        auto converted =
            add_context(to_c(*sections), [&] { return fmt::format("open git config at '{}'", file); });
        if (!converted)
            return std::unexpected(std::move(converted).error());
        *out = *converted;
        return {};
    });
}

void bt_git_config_free(BtGitConfig* config) {
    free_config(*config);
    *config = BtGitConfig{nullptr, 0, 0};
}

} // extern "C"
