#pragma once

// Loose objects: one zlib stream per file holding "<type> <size>", a NUL and the content.

#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "object_db/object_db.h"

namespace object_db::loose {

// The path of id's object file in an objects directory: "<directory>/<2 digits>/<38 digits>".
std::string loose_object_path(const std::string& directory, const ObjectId& id);

// Reads the object file at path; nothing when the file does not exist.
Result<std::optional<RawObject>> read_loose_object(const std::string& path, Inflater& inflater);

// Decodes the compressed bytes of a loose object file; path only names it in messages.
Result<RawObject> decode_loose_object(std::string_view compressed, std::string_view path, Inflater& inflater);

} // namespace object_db::loose
