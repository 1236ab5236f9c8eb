// The C entries that read one git configuration file for the application.

#include <fmt/format.h>

#include "config/config.h"
#include "ffi/ffi.h"

namespace {

template <typename T> T* allocate_array(size_t count) {
    auto* memory = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (!memory)
        std::abort();
    return memory;
}

void free_section(BtGitConfigSection& section) {
    std::free(const_cast<char*>(section.name));
    std::free(const_cast<char*>(section.sub_section));
    for (uint64_t i = 0; i < section.variables_len; ++i) {
        std::free(const_cast<char*>(section.variables[i].name));
        std::free(const_cast<char*>(section.variables[i].value));
    }
    if (section.variables_capacity != 0)
        std::free(section.variables);
}

void free_config(BtGitConfig& config) {
    for (uint64_t i = 0; i < config.sections_len; ++i)
        free_section(config.sections[i]);
    if (config.sections_capacity != 0)
        std::free(config.sections);
}

// A placeholder for arrays of nothing: never dereferenced and never freed (capacity 0).
template <typename T> T* empty_array() {
    return reinterpret_cast<T*>(alignof(T));
}

// Copies the sections; on a failure (a NUL byte in a text) everything copied so far is released.
Result<BtGitConfig> to_c(const std::vector<config::ConfigSection>& sections) {
    BtGitConfig result{empty_array<BtGitConfigSection>(), 0, 0};
    if (!sections.empty()) {
        result.sections = allocate_array<BtGitConfigSection>(sections.size());
        result.sections_capacity = sections.size();
    }
    const auto fail = [&result](Error error) -> Result<BtGitConfig> {
        free_config(result);
        return std::unexpected(std::move(error));
    };
    for (const config::ConfigSection& section : sections) {
        // Counted as soon as it exists so that a failure frees its partial contents too.
        BtGitConfigSection& out = result.sections[result.sections_len++];
        out.variables = empty_array<BtGitConfigVariable>();
        auto name = ffi::string_to_c(section.name);
        if (!name)
            return fail(std::move(name).error());
        out.name = *name;
        auto subsection = ffi::string_to_c(section.subsection);
        if (!subsection)
            return fail(std::move(subsection).error());
        out.sub_section = *subsection;
        if (section.entries.empty())
            continue;
        out.variables = allocate_array<BtGitConfigVariable>(section.entries.size());
        out.variables_capacity = section.entries.size();
        for (const config::ConfigEntry& entry : section.entries) {
            BtGitConfigVariable& variable = out.variables[out.variables_len++];
            auto key = ffi::string_to_c(entry.key);
            if (!key)
                return fail(std::move(key).error());
            variable.name = *key;
            auto value = ffi::string_to_c(entry.value);
            if (!value)
                return fail(std::move(value).error());
            variable.value = *value;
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
