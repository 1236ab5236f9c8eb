#include "mapped_file.h"

#include <cerrno>
#include <sys/mman.h>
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

void MappedFile::release() {
    if (data_ != nullptr)
        munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}
