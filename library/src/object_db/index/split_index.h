#pragma once

// The split index ("git update-index --split-index"): the index file holds a "link" extension that names
// a shared index ("sharedindex.<id>" beside it) and says, with two EWAH bitmaps, which of the shared
// entries are deleted and which are replaced. The replacing entries come first in the index file, one per
// set bit of the replace bitmap and with empty paths (they take the path of the entry they replace); the
// entries after them are added to the result, which stays sorted by path and stage.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "oid.h"

namespace object_db::index {

struct Index;

struct LinkExtension {
    ObjectId shared_index; // all zero: the index needs no shared index
    // The raw bitmaps, read once the shared index's size is known; empty when the extension holds none.
    std::string bitmaps;
};

// The fields of a "link" extension's data: the shared index's id, then the bitmaps (kept raw).
Result<LinkExtension> parse_link_extension(std::string_view data);

// The entries of index merged onto those of shared as the link says; every path moves into
// index.path_bytes. shared must be the index file the link names, read without a link of its own.
Result<void> merge_shared_index(Index& index, const LinkExtension& link, const Index& shared);

// "sharedindex.<id>" in the folder of the index file at index_path.
std::string shared_index_path(const std::string& index_path, const ObjectId& shared_index);

} // namespace object_db::index
