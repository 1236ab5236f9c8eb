#include "object_db/refs_db/mod.h"

#include <algorithm>

namespace object_db::refs_db {

bool is_per_worktree_ref(std::string_view name) {
    return name.starts_with("refs/bisect/") || name.starts_with("refs/worktree/") ||
           name.starts_with("refs/rewritten/");
}

void remove_per_worktree_refs(std::vector<RefRecord>& refs) {
    std::erase_if(refs, [](const RefRecord& ref) { return is_per_worktree_ref(ref.name); });
}

void keep_per_worktree_refs(std::vector<RefRecord>& refs) {
    std::erase_if(refs, [](const RefRecord& ref) { return !is_per_worktree_ref(ref.name); });
}

void sort_refs_by_name(std::vector<RefRecord>& refs) {
    // std::string compares as unsigned bytes through char_traits<char>::compare (memcmp).
    std::stable_sort(refs.begin(), refs.end(),
                     [](const RefRecord& a, const RefRecord& b) { return a.name < b.name; });
}

} // namespace object_db::refs_db
