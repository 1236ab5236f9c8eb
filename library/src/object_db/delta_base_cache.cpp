#include "object_db/delta_base_cache.h"

#include <functional>

namespace object_db {

DeltaBaseCache::Key DeltaBaseCache::key_of(std::string_view pack_path, uint64_t offset) {
    return Key{std::hash<std::string_view>{}(pack_path), offset};
}

const RawObject* DeltaBaseCache::find(std::string_view pack_path, uint64_t offset) {
    const auto found = index_.find(key_of(pack_path, offset));
    // Two paths can share a hash: the stored path decides.
    if (found == index_.end() || found->second->pack_path != pack_path)
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->object;
}

void DeltaBaseCache::erase(std::list<Entry>::iterator entry) {
    bytes_ -= entry->object.data.size();
    index_.erase(key_of(entry->pack_path, entry->offset));
    entries_.erase(entry);
}

void DeltaBaseCache::insert(std::string_view pack_path, uint64_t offset, const RawObject& object) {
    if (object.data.size() > limit_ / 4)
        return;
    if (const auto found = index_.find(key_of(pack_path, offset)); found != index_.end())
        erase(found->second);
    entries_.push_front(Entry{std::string(pack_path), offset, object});
    index_[key_of(pack_path, offset)] = entries_.begin();
    bytes_ += object.data.size();
    while (bytes_ > limit_ && !entries_.empty())
        erase(std::prev(entries_.end()));
}

} // namespace object_db
