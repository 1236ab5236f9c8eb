// The settings files (TOML): the first byte says which file ('m' the repository list, 'r' a
// repository's settings, 'w' a worktree's settings, 'l' the legacy repository list), the rest is the
// file. Loading must give the settings or an error; settings that loaded must save and load again.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "settings/legacy_repository_list.h"
#include "settings/repository_config.h"
#include "settings/repository_manager.h"
#include "settings/worktree_config.h"

namespace {

// A settings value that loaded and saved must load again: what is saved is always readable.
template <typename Load, typename Save> void round_trip(const std::string& path, Load load, Save save) {
    auto loaded = load(path);
    if (!loaded || !*loaded)
        return;
    const std::string again = path + ".again";
    if (!save(again, **loaded))
        std::abort();
    if (auto reloaded = load(again); !reloaded || !*reloaded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const std::string path = fuzz::scratch_dir() + "/settings.toml";
    fuzz::write_file(path, fuzz::as_text(data + 1, size - 1));
    switch (data[0]) {
    case 'm':
        round_trip(path, settings::load_repository_manager, settings::save_repository_manager);
        break;
    case 'r':
        round_trip(path, settings::load_repository_config, settings::save_repository_config);
        break;
    case 'w':
        round_trip(path, settings::load_worktree_config, settings::save_worktree_config);
        break;
    case 'l':
        if (auto list = settings::read_legacy_repository_list(path); list && *list)
            return (*list)->skipped.size() == SIZE_MAX ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string path = scratch_dir() + "/settings-seed.toml";
    std::vector<std::string> inputs;
    settings::RepositoryManager manager;
    manager.source_dirs = {"/home/me/src", "relative \"quoted\""};
    manager.ignore = {"node_modules"};
    manager.repositories = {{.path = "/home/me/src/a", .alias = "A \u00e9", .opened = 3},
                            {.path = "/b", .alias = std::nullopt, .opened = std::nullopt}};
    if (settings::save_repository_manager(path, manager))
        inputs.push_back("m" + read_file(path));
    settings::RepositoryConfig config;
    config.pinned_references = {"refs/heads/main"};
    config.signing_key = "ABCD";
    config.recent_revision_search_queries = {{.type = "message", .scope = "all", .search_string = "fix"}};
    if (settings::save_repository_config(path, config))
        inputs.push_back("r" + read_file(path));
    settings::WorktreeConfig worktree;
    worktree.draft_message = "line one\nline \"two\"\t";
    worktree.hidden_references = {"refs/remotes/origin/x"};
    worktree.expanded_sidebar_items = std::vector<std::string>{"branches"};
    if (settings::save_worktree_config(path, worktree))
        inputs.push_back("w" + read_file(path));
    inputs.push_back(
        R"(l{"version": 2, "repositories": [{"id": 1, "path": "/a/", "name": "a", "lastAccessTime": 1.5},
        {"id": 2, "parentId": 1, "path": "/b", "name": "b"}, {"id": "3"}, 7]})");
    return inputs;
}
