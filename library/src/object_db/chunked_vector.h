#pragma once

// A growable array kept in fixed-size chunks: growing never moves or copies what is stored and leaves at
// most one chunk partly unused, so a table of millions of entries costs close to its element size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T, size_t ChunkBits = 13> class ChunkedVector {
public:
    static constexpr size_t kChunkSize = size_t(1) << ChunkBits;

    ChunkedVector() = default;
    ChunkedVector(ChunkedVector&&) noexcept = default;
    ChunkedVector& operator=(ChunkedVector&&) noexcept = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t index) { return chunks_[index >> ChunkBits][index & (kChunkSize - 1)]; }
    const T& operator[](size_t index) const { return chunks_[index >> ChunkBits][index & (kChunkSize - 1)]; }

    // The address of element index; the elements up to the end of its chunk follow it contiguously.
    T* at_address(size_t index) { return &(*this)[index]; }
    const T* at_address(size_t index) const { return &(*this)[index]; }

    void push_back(const T& value) {
        ensure(size_ + 1);
        (*this)[size_++] = value;
    }

    // Grows to count elements; new elements are value-initialised (zero for numbers).
    void grow_to(size_t count) {
        if (count <= size_)
            return;
        ensure(count);
        size_ = count;
    }

    // Space left in the chunk that the next element goes into.
    size_t room_in_chunk() const { return kChunkSize - (size_ & (kChunkSize - 1)); }

    size_t memory_usage() const {
        return chunks_.size() * kChunkSize * sizeof(T) + chunks_.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    void ensure(size_t count) {
        while (chunks_.size() * kChunkSize < count)
            chunks_.push_back(std::make_unique<T[]>(kChunkSize));
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};
