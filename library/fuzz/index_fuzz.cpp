// Index file contents: parsing must end in an Index or an error, never outside the bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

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
