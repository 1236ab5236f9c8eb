#include "object_db/loose.h"

namespace object_db::loose {

std::string loose_object_path(const std::string& directory, const ObjectId& id) {
    const std::string hex = id.to_hex();
    return directory + "/" + hex.substr(0, 2) + "/" + hex.substr(2);
}

Result<std::optional<RawObject>> read_loose_object(const std::string&, Inflater&) {
    return std::unexpected(Error::unsupported());
}

Result<RawObject> decode_loose_object(std::string_view, std::string_view, Inflater&) {
    return std::unexpected(Error::unsupported());
}

} // namespace object_db::loose
