// The settings-file entries: loads fill the caller's record with library-owned copies, saves turn their
// arguments into the file's record and write it.

#include <cstdlib>

#include <fmt/format.h>

#include "ffi/ffi.h"
#include "settings/repository_config.h"
#include "settings/repository_manager.h"
#include "settings/storage.h"
#include "settings/worktree_config.h"

namespace {

// Returns count zero-filled elements taken from calloc, so that the free functions below can
// release them with std::free. A non-zero count never yields null, because a failed allocation
// aborts the process; callers therefore index the result without checking it.
template <typename T> T* allocate_zeroed(size_t count) {
    // An empty list is a null pointer with length 0. free_list accepts that pair, since its loop
    // does not run and std::free ignores null.
    if (count == 0)
        return nullptr;
    void* memory = std::calloc(count, sizeof(T));
    if (!memory)
        std::abort();
    return static_cast<T*>(memory);
}

// Every slot of a list is allocated zeroed and counted before any string is copied, so that the record's
// own free function can release a record whose filling failed half way.
Result<void> fill_string(char*& slot, const std::string& text) {
    // The copy belongs to the record that holds the slot and is released by that record's free
    // function, so a slot must be filled only once.
    BT_ASSIGN_OR_RETURN(slot, ffi::string_to_c(text));
    return {};
}

// Copies the strings into a new C array whose length and capacity are the same count. If the
// second of three strings cannot be converted, the array holds one copy and two nulls under a
// length of 3; free_list can still walk all three slots, because freeing null does nothing.
Result<void> fill_list(char**& list, uint64_t& len, uint64_t& capacity,
                       const std::vector<std::string>& strings) {
    list = allocate_zeroed<char*>(strings.size());
    len = strings.size();
    capacity = strings.size();
    for (size_t i = 0; i < strings.size(); ++i)
        BT_TRY(fill_string(list[i], strings[i]));
    return {};
}

// Frees the strings before the array, since the array holds the pointers to them. len must be the
// count the array was allocated with, not the number of strings copied so far.
void free_list(char** list, uint64_t len) {
    for (uint64_t i = 0; i < len; ++i)
        std::free(list[i]);
    std::free(list);
}

// Fills out from a record only when every copy succeeds; a string holding a NUL cannot cross as a C
// string and fails the load.
template <typename CRecord, typename Fill, typename Free>
Result<void> hand_out(CRecord* out, const std::string& path, Fill&& fill, Free&& release) {
    // The record starts zeroed, so whatever fill has not reached when it fails is a null pointer
    // or a zero length, which release can handle.
    CRecord converted{};
    if (auto filled = fill(converted); !filled) {
        // Only this function knows the half-filled record, so its copies would leak if they were
        // not released before the error is returned.
        release(&converted);
        return std::unexpected(std::move(filled).error().context(fmt::format("read '{}'", path)));
    }
    *out = converted;
    // The assignment above copied pointers, not strings. The caller now owns them and returns them
    // through the matching bt_..._free function, so converted must not be released on this path.
    return {};
}

// Copies len C strings into owned ones, so the result does not point into the caller's array. The
// array is not read when len is 0; otherwise it must hold at least len entries. One entry that
// cannot be converted fails the whole list.
Result<std::vector<std::string>> strings_from_c(const char* const* array, uint64_t len,
                                                std::string_view name) {
    std::vector<std::string> strings;
    strings.reserve(len);
    for (uint64_t i = 0; i < len; ++i) {
        BT_ASSIGN_OR_RETURN(std::string text, settings::argument_from_c(array[i], name));
        strings.push_back(std::move(text));
    }
    return strings;
}

// An optional string argument: empty means absent.
Result<std::optional<std::string>> optional_from_c(const char* text, std::string_view name) {
    BT_ASSIGN_OR_RETURN(std::string value, settings::argument_from_c(text, name));
    if (value.empty())
        return std::optional<std::string>();
    return std::optional<std::string>(std::move(value));
}

// Flags leave the library as exactly 0 or 1, while the save entries take any non-zero byte as
// true.
uint8_t flag(bool value) {
    return value ? 1 : 0;
}

// Copies config into a zeroed record and stops at the first string that fails. It does not clean
// up after itself: hand_out releases what was copied so far, so this must be called through it.
Result<void> fill_repository_config(BtRepositoryConfig& out, const settings::RepositoryConfig& config) {
    BT_TRY(fill_list(out.pinned_references, out.pinned_references_len, out.pinned_references_capacity,
                     config.pinned_references));
    // A missing value becomes an allocated empty string, not null. optional_from_c turns an empty
    // string back into a missing value, so an unset field stays unset when a loaded record is
    // passed to the save entry.
    const auto optional_text = [](char*& slot, const std::optional<std::string>& value) {
        return fill_string(slot, value.value_or(std::string()));
    };
    BT_TRY(optional_text(out.signing_key, config.signing_key));
    out.sign_off = flag(config.sign_off);
    out.tab_width = config.tab_width;
    out.show_bugtracker_links = flag(config.show_bugtracker_links);
    out.trust_shared_commands = flag(config.trust_shared_commands);
    BT_TRY(optional_text(out.recent_remote, config.recent_remote));
    BT_TRY(optional_text(out.push_last_custom_refspec, config.push_last_custom_refspec));
    BT_TRY(optional_text(out.lean_branching_main_branch, config.lean_branching_main_branch));
    out.lean_branching_no_fast_forward = flag(config.lean_branching_no_fast_forward);
    BT_TRY(optional_text(out.recent_new_branch_prefix, config.recent_new_branch_prefix));
    out.gitignore_suggestion_dismissed = flag(config.gitignore_suggestion_dismissed);
    const auto& queries = config.recent_revision_search_queries;
    // The array is zeroed and its length set before any query is filled, as in fill_list. If the
    // scope of the second query fails, its type is already owned, its other two pointers are null,
    // and the free function still visits every query.
    out.recent_revision_search_queries = allocate_zeroed<BtRevisionSearchQuery>(queries.size());
    out.recent_revision_search_queries_len = queries.size();
    out.recent_revision_search_queries_capacity = queries.size();
    for (size_t i = 0; i < queries.size(); ++i) {
        BtRevisionSearchQuery& query = out.recent_revision_search_queries[i];
        BT_TRY(fill_string(query.type, queries[i].type));
        BT_TRY(fill_string(query.scope, queries[i].scope));
        BT_TRY(fill_string(query.search_string, queries[i].search_string));
    }
    return {};
}

// Follows the same contract as fill_repository_config: the record comes in zeroed, and hand_out
// releases it when a copy fails.
Result<void> fill_worktree_config(BtWorktreeConfig& out, const settings::WorktreeConfig& config) {
    BT_TRY(fill_string(out.draft_message, config.draft_message));
    out.hide_stashes = flag(config.hide_stashes);
    out.hide_tags = flag(config.hide_tags);
    out.hide_untracked_files = flag(config.hide_untracked_files);
    BT_TRY(fill_list(out.filter_references, out.filter_references_len, out.filter_references_capacity,
                     config.filter_references));
    BT_TRY(fill_list(out.hidden_references, out.hidden_references_len, out.hidden_references_capacity,
                     config.hidden_references));
    out.collapse_all_mode = flag(config.collapse_all_mode);
    BT_TRY(fill_list(out.collapse_toggled_shas, out.collapse_toggled_shas_len,
                     out.collapse_toggled_shas_capacity, config.collapse_toggled_shas));
    // The flag keeps a missing list apart from an empty one: missing gives flag 0, while a present
    // list without entries gives flag 1, a null pointer and length 0.
    if (config.expanded_sidebar_items) {
        // Set before the copying starts, because bt_worktree_config_free looks at this list only
        // when the flag is set. Setting it afterwards would leak the strings of a list that failed
        // half way.
        out.has_expanded_sidebar_items = 1;
        BT_TRY(fill_list(out.expanded_sidebar_items, out.expanded_sidebar_items_len,
                         out.expanded_sidebar_items_capacity, *config.expanded_sidebar_items));
    }
    return {};
}

// Fills the source folders, the ignore list and one entry per repository. As with the other fill
// functions, a failure leaves a partly filled record for hand_out to release.
Result<void> fill_repository_manager(BtRepositoryManager& out, const settings::RepositoryManager& manager) {
    BT_TRY(fill_list(out.source_dirs, out.source_dirs_len, out.source_dirs_capacity, manager.source_dirs));
    out.scan_depth = manager.scan_depth;
    BT_TRY(fill_list(out.ignore, out.ignore_len, out.ignore_capacity, manager.ignore));
    const auto& repositories = manager.repositories;
    // Zeroed entries matter here in two ways: the free function can visit entries that were never
    // filled, and an entry without an alias keeps its null pointer.
    out.repositories = allocate_zeroed<BtRepositoryEntry>(repositories.size());
    out.repositories_len = repositories.size();
    out.repositories_capacity = repositories.size();
    for (size_t i = 0; i < repositories.size(); ++i) {
        BtRepositoryEntry& entry = out.repositories[i];
        BT_TRY(fill_string(entry.path, repositories[i].path));
        // A missing alias stays null, unlike the optional strings of the repository config, which
        // are handed out as empty strings. Readers of the record must check it before use.
        if (repositories[i].alias)
            BT_TRY(fill_string(entry.alias, *repositories[i].alias));
        // Zero stands for a missing value. The save entry applies the same rule in reverse and
        // leaves the field unset for 0.
        entry.opened = repositories[i].opened.value_or(0);
    }
    return {};
}

// Loads the settings first and converts them only when there are any. A missing file is reported
// through found with a successful result, which run_load turns into its own code; out is not
// touched then.
Result<void> load_repository_config(const char* raw_path, BtRepositoryConfig* out, bool& found) {
    BT_ASSIGN_OR_RETURN(const std::string path, settings::path_from_c(raw_path));
    BT_ASSIGN_OR_RETURN(const auto config, settings::load_repository_config(path));
    found = config.has_value();
    if (!found)
        return {};
    return hand_out(
        out, path, [&](BtRepositoryConfig& record) { return fill_repository_config(record, *config); },
        bt_repository_config_free);
}

// Same path as load_repository_config, with the worktree record and its free function. The two
// must be changed as a pair, since the free function has to release exactly what the fill function
// allocates.
Result<void> load_worktree_config(const char* raw_path, BtWorktreeConfig* out, bool& found) {
    BT_ASSIGN_OR_RETURN(const std::string path, settings::path_from_c(raw_path));
    BT_ASSIGN_OR_RETURN(const auto config, settings::load_worktree_config(path));
    found = config.has_value();
    if (!found)
        return {};
    return hand_out(
        out, path, [&](BtWorktreeConfig& record) { return fill_worktree_config(record, *config); },
        bt_worktree_config_free);
}

// Same path again for the repository manager; found is false and out is left alone when there is
// nothing to load.
Result<void> load_repository_manager(const char* raw_path, BtRepositoryManager* out, bool& found) {
    BT_ASSIGN_OR_RETURN(const std::string path, settings::path_from_c(raw_path));
    BT_ASSIGN_OR_RETURN(const auto manager, settings::load_repository_manager(path));
    found = manager.has_value();
    if (!found)
        return {};
    return hand_out(
        out, path, [&](BtRepositoryManager& record) { return fill_repository_manager(record, *manager); },
        bt_repository_manager_free);
}

// Runs a load body; a missing file is code 3 with no error text.
template <typename Body> BtResult run_load(Body&& body) {
    // Handed to the body by reference. A body that fails before it learns whether the file exists
    // leaves this true.
    bool found = true;
    const BtResult code = ffi::run_entry([&] { return body(found); });
    // An error code goes out unchanged; only a successful run without a file becomes
    // BT_RESULT_NOT_FOUND. On that code the caller's record has not been filled.
    return code == BT_RESULT_SUCCESS && !found ? BT_RESULT_NOT_FOUND : code;
}

} // namespace

extern "C" {

// On success the caller owns the strings and arrays in out and releases them with
// bt_repository_config_free.
BtResult bt_repository_config_load(const char* path, BtRepositoryConfig* out) {
    return run_load([&](bool& found) { return load_repository_config(path, out, found); });
}

// Releases what the record points to, not the record itself, which stays the caller's. It is also
// the cleanup for a half-filled record, so it must cope with null strings. Resetting the record at
// the end makes a second call on it harmless: the pointers are null and the lengths 0.
void bt_repository_config_free(BtRepositoryConfig* config) {
    free_list(config->pinned_references, config->pinned_references_len);
    std::free(config->signing_key);
    std::free(config->recent_remote);
    std::free(config->push_last_custom_refspec);
    std::free(config->lean_branching_main_branch);
    std::free(config->recent_new_branch_prefix);
    // The strings inside each query go first, because the array holding their pointers is freed
    // after the loop. A string field added to the query record needs a line here as well as in
    // fill_repository_config.
    for (uint64_t i = 0; i < config->recent_revision_search_queries_len; ++i) {
        BtRevisionSearchQuery& query = config->recent_revision_search_queries[i];
        std::free(query.type);
        std::free(query.scope);
        std::free(query.search_string);
    }
    std::free(config->recent_revision_search_queries);
    *config = BtRepositoryConfig{};
}

BtResult
bt_repository_config_save(const char* path, const char* const* pinned_references,
                          uint64_t pinned_references_len, const char* signing_key, uint8_t sign_off,
                          uint32_t tab_width, uint8_t show_bugtracker_links, uint8_t trust_shared_commands,
                          const char* recent_remote, const char* push_last_custom_refspec,
                          const char* lean_branching_main_branch, uint8_t lean_branching_no_fast_forward,
                          const char* recent_new_branch_prefix, uint8_t gitignore_suggestion_dismissed,
                          const char* const* query_types, const char* const* query_scopes,
                          const char* const* query_search_strings, uint64_t query_count) {
    // The whole record is built before the file is saved, so an argument that cannot be converted
    // returns its error without the save being reached. The arguments are copied and remain the
    // caller's.
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string target, settings::path_from_c(path));
        settings::RepositoryConfig config;
        BT_ASSIGN_OR_RETURN(config.pinned_references,
                            strings_from_c(pinned_references, pinned_references_len, "pinned_references"));
        BT_ASSIGN_OR_RETURN(config.signing_key, optional_from_c(signing_key, "signing_key"));
        config.sign_off = sign_off != 0;
        config.tab_width = tab_width;
        config.show_bugtracker_links = show_bugtracker_links != 0;
        config.trust_shared_commands = trust_shared_commands != 0;
        BT_ASSIGN_OR_RETURN(config.recent_remote, optional_from_c(recent_remote, "recent_remote"));
        BT_ASSIGN_OR_RETURN(config.push_last_custom_refspec,
                            optional_from_c(push_last_custom_refspec, "push_last_custom_refspec"));
        BT_ASSIGN_OR_RETURN(config.lean_branching_main_branch,
                            optional_from_c(lean_branching_main_branch, "lean_branching_main_branch"));
        config.lean_branching_no_fast_forward = lean_branching_no_fast_forward != 0;
        BT_ASSIGN_OR_RETURN(config.recent_new_branch_prefix,
                            optional_from_c(recent_new_branch_prefix, "recent_new_branch_prefix"));
        config.gitignore_suggestion_dismissed = gitignore_suggestion_dismissed != 0;
        // The three query arrays run in parallel: entry i of each makes up query i, so each must
        // hold at least query_count entries. With a count of 0 none of them is read.
        for (uint64_t i = 0; i < query_count; ++i) {
            settings::RevisionSearchQuery query;
            BT_ASSIGN_OR_RETURN(query.type, settings::argument_from_c(query_types[i], "query_types"));
            BT_ASSIGN_OR_RETURN(query.scope, settings::argument_from_c(query_scopes[i], "query_scopes"));
            BT_ASSIGN_OR_RETURN(query.search_string,
                                settings::argument_from_c(query_search_strings[i], "query_search_strings"));
            config.recent_revision_search_queries.push_back(std::move(query));
        }
        return settings::save_repository_config(target, config);
    });
}

BtResult bt_worktree_config_load(const char* path, BtWorktreeConfig* out) {
    return run_load([&](bool& found) { return load_worktree_config(path, out, found); });
}

// Releases the contents and clears the record, under the same rules as bt_repository_config_free.
void bt_worktree_config_free(BtWorktreeConfig* config) {
    std::free(config->draft_message);
    free_list(config->filter_references, config->filter_references_len);
    free_list(config->hidden_references, config->hidden_references_len);
    free_list(config->collapse_toggled_shas, config->collapse_toggled_shas_len);
    if (config->has_expanded_sidebar_items)
        free_list(config->expanded_sidebar_items, config->expanded_sidebar_items_len);
    *config = BtWorktreeConfig{};
}

// Lists arrive as a pointer and a length, flags as bytes. The values passed make up the whole
// record handed to the save; nothing is merged in here from settings saved earlier.
BtResult bt_worktree_config_save(const char* path, const char* draft_message, uint8_t hide_stashes,
                                 uint8_t hide_tags, uint8_t hide_untracked_files,
                                 const char* const* filter_references, uint64_t filter_references_len,
                                 const char* const* hidden_references, uint64_t hidden_references_len,
                                 uint8_t collapse_all_mode, const char* const* collapse_toggled_shas,
                                 uint64_t collapse_toggled_shas_len, uint8_t has_expanded_sidebar_items,
                                 const char* const* expanded_sidebar_items,
                                 uint64_t expanded_sidebar_items_len) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string target, settings::path_from_c(path));
        settings::WorktreeConfig config;
        // The draft message is a plain string, not an optional one, so an empty draft is kept as
        // an empty string.
        BT_ASSIGN_OR_RETURN(config.draft_message, settings::argument_from_c(draft_message, "draft_message"));
        config.hide_stashes = hide_stashes != 0;
        config.hide_tags = hide_tags != 0;
        config.hide_untracked_files = hide_untracked_files != 0;
        BT_ASSIGN_OR_RETURN(config.filter_references,
                            strings_from_c(filter_references, filter_references_len, "filter_references"));
        BT_ASSIGN_OR_RETURN(config.hidden_references,
                            strings_from_c(hidden_references, hidden_references_len, "hidden_references"));
        config.collapse_all_mode = collapse_all_mode != 0;
        BT_ASSIGN_OR_RETURN(
            config.collapse_toggled_shas,
            strings_from_c(collapse_toggled_shas, collapse_toggled_shas_len, "collapse_toggled_shas"));
        // With the flag at 0 the list stays unset and its pointer and length are ignored. With the
        // flag at 1 and a length of 0 an empty list is saved, which is a different state.
        if (has_expanded_sidebar_items != 0) {
            BT_ASSIGN_OR_RETURN(
                config.expanded_sidebar_items,
                strings_from_c(expanded_sidebar_items, expanded_sidebar_items_len, "expanded_sidebar_items"));
        }
        return settings::save_worktree_config(target, config);
    });
}

BtResult bt_repository_manager_load(const char* path, BtRepositoryManager* out) {
    return run_load([&](bool& found) { return load_repository_manager(path, out, found); });
}

// Visits every entry up to repositories_len, including those a failed load never reached; their
// null path and alias are ignored by std::free.
void bt_repository_manager_free(BtRepositoryManager* manager) {
    free_list(manager->source_dirs, manager->source_dirs_len);
    free_list(manager->ignore, manager->ignore_len);
    for (uint64_t i = 0; i < manager->repositories_len; ++i) {
        std::free(manager->repositories[i].path);
        std::free(manager->repositories[i].alias);
    }
    std::free(manager->repositories);
    *manager = BtRepositoryManager{};
}

BtResult bt_repository_manager_save(const char* path, const char* const* source_dirs,
                                    uint64_t source_dirs_len, uint8_t scan_depth, const char* const* ignore,
                                    uint64_t ignore_len, const char* const* paths, uint64_t paths_len,
                                    const char* const* aliases, uint64_t aliases_len, const uint32_t* opened,
                                    uint64_t opened_len) {
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::string target, settings::path_from_c(path));
        settings::RepositoryManager manager;
        BT_ASSIGN_OR_RETURN(manager.source_dirs, strings_from_c(source_dirs, source_dirs_len, "source_dirs"));
        manager.scan_depth = scan_depth;
        BT_ASSIGN_OR_RETURN(manager.ignore, strings_from_c(ignore, ignore_len, "ignore"));
        // The loop below uses one index for all three arrays, so their lengths must agree before
        // any is read. With paths=3, aliases=3 and opened=2 the call fails here instead of reading
        // past the end of opened.
        if (paths_len != aliases_len || paths_len != opened_len)
            return std::unexpected(
                Error::format("Repository arrays must have the same length: paths={}, aliases={}, opened={}",
                              paths_len, aliases_len, opened_len));
        for (uint64_t i = 0; i < paths_len; ++i) {
            settings::Repository repository;
            BT_ASSIGN_OR_RETURN(repository.path, settings::argument_from_c(paths[i], "paths"));
            // An empty alias is stored as no alias.
            BT_ASSIGN_OR_RETURN(repository.alias, optional_from_c(aliases[i], "aliases"));
            if (opened[i] != 0)
                repository.opened = opened[i];
            manager.repositories.push_back(std::move(repository));
        }
        // Reached only when every argument has been converted and the lengths agree, so a refused
        // call does not write the file.
        return settings::save_repository_manager(target, manager);
    });
}

} // extern "C"
