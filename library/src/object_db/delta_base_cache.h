#pragma once

// A bounded cache of the objects that delta chains in pack files are built on. Objects near each other in
// a pack share their bases: without a cache every read inflates and applies the whole chain again, and
// reading a tree's history or every object of a pack repeats the same work many times.
//
// Entries are keyed by the pack file's path and the entry's offset. A pack file is named after the hash of
// its content, so the key names the same bytes for as long as the name exists, whichever object database
// the pack was opened through. The least recently used entries go first once the cache holds more than its
// limit; an object larger than a quarter of the limit is not kept.
//
// Objects move in and out: a read that builds on a kept base takes it, applies its delta and puts the base
// back, so that neither way copies the bytes.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "object_db/object_db.h"

namespace object_db {

class DeltaBaseCache {
public:
    // git's own budget for the delta bases of a process (core.deltaBaseCacheLimit). Reading every object of a
    // pack in the order of their ids touches bases all over the pack: at 8 MiB or 32 MiB most reads missed
    // and applied their whole chain again.
    static constexpr size_t kSharedBudget = size_t(96) << 20;

    // A cache on the shared budget: while n such caches exist, each keeps at most kSharedBudget / n, so that
    // one thread reading alone has all of it and the readers of a pool together keep no more than it.
    DeltaBaseCache();
    // A cache with a limit of its own.
    explicit DeltaBaseCache(size_t limit_bytes);
    ~DeltaBaseCache();
    DeltaBaseCache(const DeltaBaseCache&) = delete;
    DeltaBaseCache& operator=(const DeltaBaseCache&) = delete;

    // The object at offset in the pack file at pack_path, when it is kept; it becomes the most recent.
    const RawObject* find(std::string_view pack_path, uint64_t offset);

    // The object at offset, when it is kept, handed over and no longer kept.
    std::optional<RawObject> take(std::string_view pack_path, uint64_t offset);

    // Keeps the object, replacing one kept under the same key.
    void insert(std::string_view pack_path, uint64_t offset, RawObject object);

    size_t size_in_bytes() const { return bytes_; }
    size_t entry_count() const { return entries_.size(); }
    // The most it keeps now.
    size_t limit() const;

private:
    // Pack paths are held once each, and entries name them by their position here: a key is two numbers,
    // hashed and compared without touching the path.
    struct PackName {
        std::string path;
        size_t entries = 0; // 0: the position is free
    };
    struct Key {
        uint32_t pack = 0;
        uint64_t offset = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept {
            return static_cast<size_t>((key.offset ^ (uint64_t(key.pack) << 48)) * 0x9E3779B97F4A7C15ull >>
                                       16);
        }
    };
    struct Entry {
        Key key;
        RawObject object;
    };

    std::optional<uint32_t> find_pack(std::string_view pack_path);
    uint32_t add_pack(std::string_view pack_path);
    void erase(std::list<Entry>::iterator entry);

    size_t limit_ = 0; // 0: a share of the shared budget
    size_t bytes_ = 0;
    std::vector<PackName> packs_;
    uint32_t last_pack_ = 0;
    std::list<Entry> entries_; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace object_db
