#pragma once

// A whole file mapped read-only into memory, unmapped when the value goes. The mapping outlives the file
// descriptor it was made from, so callers close that at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "error.h"

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first length bytes of an open file; the length comes from the caller's size query so that
    // no read can reach past what the file held then. A length of 0 gives an empty mapping.
    static Result<MappedFile> map(int fd, size_t length);

    // Gives back the memory of the pages of [offset, offset + length) (the whole file by default) that reads
    // brought in. The contents stay as they are: a later read takes them from the kernel's cache of the
    // file again. Safe while other threads read the mapping.
    void release_pages(size_t offset = 0, size_t length = SIZE_MAX) const;

    // Maps the pages of [offset, offset + length) in one call, for a reader about to go through all of
    // them: it saves taking a fault for each page. Does nothing where the system cannot.
    void populate_pages(size_t offset, size_t length) const;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    MappedFile(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size) {}
    void release();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
