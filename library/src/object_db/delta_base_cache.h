#pragma once

// A bounded cache of the objects that delta chains in pack files are built on. Objects near each other in
// a pack share their bases: without a cache every read inflates and applies the whole chain again, and
// reading a tree's history or every object of a pack repeats the same work many times.
//
// Entries are keyed by the pack file's path and the entry's offset. A pack file is named after the hash of
// its content, so the key names the same bytes for as long as the name exists, whichever object database
// the pack was opened through. The least recently used entries go first once the cache holds more than its
// limit; an object larger than a quarter of the limit is not kept.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "object_db/object_db.h"

namespace object_db {

class DeltaBaseCache {
public:
    // Per reading state, so per reading thread: small enough that a pool of readers stays modest.
    static constexpr size_t kDefaultLimit = size_t(8) << 20;

    explicit DeltaBaseCache(size_t limit_bytes = kDefaultLimit)
        : limit_(limit_bytes) {}

    // The object at offset in the pack file at pack_path, when it is kept; it becomes the most recent.
    const RawObject* find(std::string_view pack_path, uint64_t offset);

    // Keeps a copy of the object, replacing one kept under the same key.
    void insert(std::string_view pack_path, uint64_t offset, const RawObject& object);

    size_t size_in_bytes() const { return bytes_; }
    size_t entry_count() const { return entries_.size(); }

private:
    struct Entry {
        std::string pack_path;
        uint64_t offset = 0;
        RawObject object;
    };
    struct Key {
        size_t path_hash = 0;
        uint64_t offset = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept {
            return key.path_hash ^ (key.offset * 0x9E3779B97F4A7C15ull);
        }
    };

    static Key key_of(std::string_view pack_path, uint64_t offset);
    void erase(std::list<Entry>::iterator entry);

    size_t limit_;
    size_t bytes_ = 0;
    std::list<Entry> entries_; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace object_db
