#include "mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

MappedFile::~MappedFile() {
    release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Result<MappedFile> MappedFile::map(int fd, size_t length) {
    if (length == 0)
        return MappedFile();
    void* address = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED)
        return std::unexpected(Error::from_errno(errno));
    return MappedFile(static_cast<const uint8_t*>(address), length);
}

void MappedFile::release_pages(size_t offset, size_t length) const {
    if (data_ == nullptr || offset >= size_)
        return;
    length = std::min(length, size_ - offset);
    // Whole pages inside the range only, but the last page of the mapping whole: past the end of the file
    // it holds nothing else.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(data_) + offset;
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end =
        offset + length == size_ ? (start + length + page - 1) & ~(page - 1) : (start + length) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

void MappedFile::populate_pages(size_t offset, size_t length) const {
#ifndef MADV_POPULATE_READ
    constexpr int MADV_POPULATE_READ = 22;
#endif
    if (data_ == nullptr || offset >= size_)
        return;
    length = std::min(length, size_ - offset);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(data_) + offset;
    const uintptr_t first = start & ~(page - 1);
    // Kernels older than 5.14 answer EINVAL: their pages come by faults as before.
    madvise(reinterpret_cast<void*>(first), start + length - first, MADV_POPULATE_READ);
}

void MappedFile::release() {
    if (data_ != nullptr)
        munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}
