#include "object_db/pack.h"

namespace object_db::pack {

PackFile::~PackFile() {
    delete data_.load();
}
PackFile::PackFile(PackFile&& other) noexcept
    : pack_path(std::move(other.pack_path))
    , index_mtime_seconds(other.index_mtime_seconds)
    , index_mtime_nanoseconds(other.index_mtime_nanoseconds)
    , index(std::move(other.index))
    , fanout(other.fanout)
    , object_count(other.object_count)
    , data_(other.data_.exchange(nullptr)) {}
PackFile& PackFile::operator=(PackFile&& other) noexcept {
    if (this != &other) {
        pack_path = std::move(other.pack_path);
        index_mtime_seconds = other.index_mtime_seconds;
        index_mtime_nanoseconds = other.index_mtime_nanoseconds;
        index = std::move(other.index);
        fanout = other.fanout;
        object_count = other.object_count;
        delete data_.exchange(other.data_.exchange(nullptr));
    }
    return *this;
}

Result<const PackData*> PackFile::data() const {
    return std::unexpected(Error::unsupported());
}

std::string pack_file_path(std::string_view objects_dir, std::string_view stem, std::string_view extension) {
    std::string path(objects_dir);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += "pack/";
    path += stem;
    path += extension;
    return path;
}

Result<PackList> load_packs(const std::vector<std::string>&) {
    return std::unexpected(Error::unsupported());
}

Result<PackFile> open_pack_index(MappedFile, std::string, std::string) {
    return std::unexpected(Error::unsupported());
}

Result<std::optional<RawObject>> find_in_pack_index(const PackFile&, const ObjectId&, Inflater&) {
    return std::unexpected(Error::unsupported());
}

Result<RawObject> read_pack_entry(const PackFile&, uint64_t, Inflater&) {
    return std::unexpected(Error::unsupported());
}

Result<void> apply_delta(std::string_view, std::string_view, std::span<char>) {
    return std::unexpected(Error::unsupported());
}

} // namespace object_db::pack
