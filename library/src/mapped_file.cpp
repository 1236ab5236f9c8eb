#include "mapped_file.h"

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
Result<MappedFile> MappedFile::map(int, size_t) {
    return std::unexpected(Error::unsupported());
}
void MappedFile::release() {}
