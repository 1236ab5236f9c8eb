// Index file contents: parsing must end in an Index or an error, never outside the bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"
#include "object_db/index/index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto index = object_db::index::parse_index(bytes, 0);
    if (!index)
        return 0;
    size_t total = 0;
    for (const auto& entry : index->entries) {
        const std::string_view path = object_db::index::entry_path(*index, entry);
        total += path.size();
        total += object_db::index::find_path_position(index->entries, *index, path);
        total += object_db::index::is_gitlink_at(*index, path) ? 1 : 0;
        total += object_db::index::has_entries_under(*index, path) ? 1 : 0;
    }
    if (index->cache_tree)
        for (const auto& child : index->cache_tree->children)
            total += object_db::index::cache_tree_name(*index->cache_tree, child).size();
    return total == SIZE_MAX ? 1 : 0;
}

std::vector<std::string> fuzz::seeds() {
    // The seed repository's index in versions 2, 3 (with a skip-worktree entry) and 4, and one with a
    // conflict's stages.
    const std::string copy = scratch_dir() + "/index-seeds";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(seed_repository(), copy, std::filesystem::copy_options::recursive);
    std::vector<std::string> indexes;
    git(copy, {"update-index", "--index-version", "2"});
    indexes.push_back(read_file(copy + "/.git/index"));
    git(copy, {"update-index", "--index-version", "3", "--skip-worktree", "c.txt"});
    indexes.push_back(read_file(copy + "/.git/index"));
    git(copy, {"update-index", "--index-version", "4"});
    indexes.push_back(read_file(copy + "/.git/index"));
    git(copy, {"update-index", "--no-skip-worktree", "c.txt"});
    write_file(copy + "/c.txt", "ours\n");
    git(copy, {"commit", "-q", "-am", "ours"});
    git(copy, {"checkout", "-q", "side"});
    write_file(copy + "/c.txt", "theirs\n");
    git(copy, {"commit", "-q", "-am", "theirs"});
    git(copy, {"merge", "-q", "main"}, true);
    git(copy, {"update-index", "--index-version", "2"}, true);
    indexes.push_back(read_file(copy + "/.git/index"));
    return indexes;
}
