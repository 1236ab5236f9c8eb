#include "object_db/delta_base_cache.h"

#include <algorithm>
#include <atomic>

namespace object_db {

namespace {

// The caches on the shared budget that exist now.
std::atomic<size_t> shared_caches{0};

} // namespace

DeltaBaseCache::DeltaBaseCache() {
    shared_caches.fetch_add(1, std::memory_order_relaxed);
}

DeltaBaseCache::DeltaBaseCache(size_t limit_bytes)
    : limit_(limit_bytes == 0 ? 1 : limit_bytes) {}

DeltaBaseCache::~DeltaBaseCache() {
    if (limit_ == 0)
        shared_caches.fetch_sub(1, std::memory_order_relaxed);
}

size_t DeltaBaseCache::limit() const {
    if (limit_ != 0)
        return limit_;
    return kSharedBudget / std::max<size_t>(1, shared_caches.load(std::memory_order_relaxed));
}

std::optional<uint32_t> DeltaBaseCache::find_pack(std::string_view pack_path) {
    // Reads mostly stay in one pack: the one named last is tried first.
    if (last_pack_ < packs_.size() && packs_[last_pack_].entries > 0 && packs_[last_pack_].path == pack_path)
        return last_pack_;
    for (uint32_t position = 0; position < packs_.size(); ++position)
        if (packs_[position].entries > 0 && packs_[position].path == pack_path) {
            last_pack_ = position;
            return position;
        }
    return std::nullopt;
}

uint32_t DeltaBaseCache::add_pack(std::string_view pack_path) {
    if (const std::optional<uint32_t> known = find_pack(pack_path))
        return *known;
    uint32_t position = 0;
    while (position < packs_.size() && packs_[position].entries > 0)
        ++position;
    if (position == packs_.size())
        packs_.emplace_back();
    packs_[position].path.assign(pack_path);
    last_pack_ = position;
    return position;
}

const RawObject* DeltaBaseCache::find(std::string_view pack_path, uint64_t offset) {
    const std::optional<uint32_t> pack = find_pack(pack_path);
    if (!pack)
        return nullptr;
    const auto found = index_.find(Key{*pack, offset});
    if (found == index_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->object;
}

std::optional<RawObject> DeltaBaseCache::take(std::string_view pack_path, uint64_t offset) {
    const std::optional<uint32_t> pack = find_pack(pack_path);
    if (!pack)
        return std::nullopt;
    const auto found = index_.find(Key{*pack, offset});
    if (found == index_.end())
        return std::nullopt;
    RawObject object = std::move(found->second->object);
    bytes_ -= object.data.size();
    found->second->object.data.clear();
    erase(found->second);
    return object;
}

void DeltaBaseCache::erase(std::list<Entry>::iterator entry) {
    bytes_ -= entry->object.data.size();
    --packs_[entry->key.pack].entries;
    index_.erase(entry->key);
    entries_.erase(entry);
}

void DeltaBaseCache::insert(std::string_view pack_path, uint64_t offset, RawObject object) {
    const size_t limit = this->limit();
    if (object.data.size() > limit / 4)
        return;
    const Key key{add_pack(pack_path), offset};
    // Counted first, so that replacing the pack's only entry keeps its name.
    ++packs_[key.pack].entries;
    if (const auto found = index_.find(key); found != index_.end())
        erase(found->second);
    // What is kept holds no spare room (an inflated object has some): the cache counts sizes, and of many
    // small objects the room would be most of what it holds.
    if (object.data.capacity() > object.data.size() + object.data.size() / 8 + 64)
        object.data.shrink_to_fit();
    bytes_ += object.data.size();
    entries_.push_front(Entry{key, std::move(object)});
    index_[key] = entries_.begin();
    // A cache whose share shrank since (more caches now share the budget) gives the difference back here.
    while (bytes_ > limit && !entries_.empty())
        erase(std::prev(entries_.end()));
}

} // namespace object_db
