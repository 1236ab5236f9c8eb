#pragma once

// A set of commit handles (OidHandle, a 32-bit number) kept as one bit per handle. A commit store numbers
// its commits densely from zero, so the walks over a page of the commit list cost one word per 64 commits
// of the store and never allocate per commit. Emptying keeps the storage for the next walk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class OidHandleSet {
public:
    OidHandleSet() = default;

    // Room for every handle below limit, so that inserting them does not allocate.
    void reserve(size_t limit) {
        const size_t words = (limit + 63) / 64;
        if (words > words_.size())
            words_.resize(words, 0);
    }

    bool contains(uint32_t handle) const {
        const size_t word = handle / 64;
        return word < words_.size() && (words_[word] >> (handle % 64) & 1u) != 0;
    }

    // Whether the handle was new.
    bool insert(uint32_t handle) {
        const size_t word = handle / 64;
        if (word >= words_.size())
            words_.resize(word + 1 > words_.size() * 2 ? word + 1 : words_.size() * 2, 0);
        const uint64_t bit = uint64_t{1} << (handle % 64);
        if ((words_[word] & bit) != 0)
            return false;
        words_[word] |= bit;
        ++count_;
        return true;
    }

    // Whether the handle was there.
    bool remove(uint32_t handle) {
        const size_t word = handle / 64;
        if (word >= words_.size())
            return false;
        const uint64_t bit = uint64_t{1} << (handle % 64);
        if ((words_[word] & bit) == 0)
            return false;
        words_[word] &= ~bit;
        --count_;
        return true;
    }

    void clear() {
        if (count_ != 0)
            std::fill(words_.begin(), words_.end(), 0);
        count_ = 0;
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    // Bytes held.
    size_t memoryUse() const { return words_.capacity() * sizeof(uint64_t); }

private:
    std::vector<uint64_t> words_;
    size_t count_ = 0;
};
