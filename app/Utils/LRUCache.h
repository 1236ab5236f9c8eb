#pragma once

// A least-recently-used cache with a fixed number of entries: reading a present key makes it the most
// recently used, inserting beyond the capacity drops the least recently used entry. Reads and writes are
// constant time. No lock: each instance belongs to one thread.

#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

template <typename Key, typename Value, typename Hash = std::hash<Key>> class LRUCache {
public:
    explicit LRUCache(size_t capacity)
        : capacity_(capacity) {}

    // The value of a key, made the most recently used; none when absent.
    const Value* value(const Key& key) {
        const auto found = cache_.find(key);
        if (found == cache_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->second;
    }

    // Inserts or replaces the value as the most recently used entry.
    void setValue(Value value, const Key& key) {
        if (const auto found = cache_.find(key); found != cache_.end()) {
            found->second->second = std::move(value);
            entries_.splice(entries_.begin(), entries_, found->second);
            return;
        }
        entries_.emplace_front(key, std::move(value));
        cache_.emplace(key, entries_.begin());
        while (cache_.size() > capacity_) {
            cache_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

    void removeAll() {
        cache_.clear();
        entries_.clear();
    }

    size_t size() const { return cache_.size(); }
    size_t capacity() const { return capacity_; }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    size_t capacity_;
    Entries entries_;
    std::unordered_map<Key, typename Entries::iterator, Hash> cache_;
};
