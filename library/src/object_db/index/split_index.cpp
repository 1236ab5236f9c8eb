/*
 * Rebuilds the full entry list of an index that is stored as differences from a shared one. The
 * parsed link supplies the id that names the shared file and the raw bitmaps that the merge
 * decodes against that file's entry count. The merge overlays replacements on a copy of the shared
 * entries, flags the deleted ones, and joins the rest with the added entries in one sorted pass.
 * Until that pass ends, paths are views into the buffers of both indexes, so neither may change
 * meanwhile. The index is written only in the last step, so a failed merge leaves it as it was.
 */
#include "object_db/index/split_index.h"

#include <utility>

#include <fmt/format.h>

#include "object_db/index/ewah.h"
#include "object_db/index/index.h"
#include "utils.h"

namespace object_db::index {

namespace {

// An entry with its path, wherever the path's bytes live.
struct Placed {
    IndexEntry entry;
    std::string_view path;
};

// Order by path, then stage.
int compare(const Placed& left, const Placed& right) {
    // Paths compare bytewise and a prefix sorts first, so "a" comes before "a.c". The stage
    // decides only between equal paths: stage 1 against stage 3 gives -2.
    if (const int paths = left.path.compare(right.path); paths != 0)
        return paths;
    return int(left.entry.stage) - int(right.entry.stage);
}

} // namespace

Result<LinkExtension> parse_link_extension(std::string_view data) {
    // Data of exactly kSize bytes is accepted and leaves the bitmaps empty, which the merge takes
    // as nothing deleted and nothing replaced.
    if (data.size() < ObjectId::kSize)
        return std::unexpected(Error("corrupt link extension (too short)"));
    return LinkExtension{ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(data.data())),
                         std::string(data.substr(ObjectId::kSize))};
}

std::string shared_index_path(const std::string& index_path, const ObjectId& shared_index) {
    const size_t slash = index_path.rfind('/');
    // "repo/index" gives the folder "repo"; a bare "index" has no slash and gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : index_path.substr(0, slash);
    return utils::join_path(folder, "sharedindex." + shared_index.to_hex());
}

Result<void> merge_shared_index(Index& index, const LinkExtension& link, const Index& shared) {
    const auto base_count = static_cast<uint32_t>(shared.entries.size());
    std::vector<uint32_t> deleted;
    std::vector<uint32_t> replaced;
    if (!link.bitmaps.empty()) {
        const std::string_view bitmaps = link.bitmaps;
        BT_ASSIGN_OR_RETURN(
            const ewah::Bitmap delete_bitmap,
            add_context(ewah::read_bitmap(bitmaps, base_count), "corrupt delete bitmap in link extension"));
        // The replace bitmap has no offset of its own: it starts where the delete bitmap ended, so
        // the two must be read in this order.
        BT_ASSIGN_OR_RETURN(
            const ewah::Bitmap replace_bitmap,
            add_context(ewah::read_bitmap(bitmaps.substr(delete_bitmap.size_in_bytes), base_count),
                        "corrupt replace bitmap in link extension"));
        // The two bitmaps must fill the data exactly; leftover bytes mean that it was not
        // understood.
        if (delete_bitmap.size_in_bytes + replace_bitmap.size_in_bytes != bitmaps.size())
            return std::unexpected(Error("garbage at the end of link extension"));
        deleted = delete_bitmap.set_bits;
        replaced = replace_bitmap.set_bits;
    }

    std::vector<Placed> base;
    base.reserve(shared.entries.size());
    for (const IndexEntry& entry : shared.entries)
        base.push_back({entry, entry_path(shared, entry)});

    // The replacing entries come first, in the order of the replace bitmap's bits; they keep the path of
    // the entry they replace.
    std::vector<bool> is_replaced(base.size(), false);
    size_t used = 0;
    // Bits and entries pair up by rank: set bits 2 and 7 take index entries 0 and 1. A third set
    // bit with only two entries fails here. Positions index base directly, so they must lie below
    // base_count.
    for (const uint32_t position : replaced) {
        if (used >= index.entries.size())
            return std::unexpected(
                Error::format("too many replacements ({} vs {})", replaced.size(), index.entries.size()));
        const IndexEntry& source = index.entries[used++];
        if (!entry_path(index, source).empty())
            return std::unexpected(
                Error::format("corrupt link extension, entry {} should have zero length name", position));
        // Only the entry is overwritten. The path view still points into shared, which keeps base
        // sorted without another sort.
        base[position].entry = source;
        is_replaced[position] = true;
    }
    std::vector<bool> is_deleted(base.size(), false);
    for (const uint32_t position : deleted) {
        if (is_replaced[position])
            return std::unexpected(
                Error::format("entry {} is marked as both replaced and deleted", position));
        is_deleted[position] = true;
    }

    std::vector<Placed> added;
    added.reserve(index.entries.size() - used);
    // used now counts the replacing entries, so everything from there on is an addition and needs
    // a path of its own.
    for (size_t i = used; i < index.entries.size(); ++i) {
        const std::string_view path = entry_path(index, index.entries[i]);
        if (path.empty())
            return std::unexpected(Error::format("corrupt link extension, entry {} should have a name", i));
        added.push_back({index.entries[i], path});
    }

    // Both lists are sorted by path and stage. An added entry replaces the kept one of its path and stage;
    // an added merged entry (stage 0) replaces every stage of its path, as when git adds it.
    std::vector<Placed> merged;
    merged.reserve(base.size() + added.size());
    size_t k = 0;
    size_t a = 0;
    while (k < base.size() || a < added.size()) {
        // Deleted entries are dropped before any comparison, so that the branches below see only
        // kept ones. An added entry with the path of a deleted one is then simply inserted.
        if (k < base.size() && is_deleted[k]) {
            ++k;
            continue;
        }
        if (a == added.size()) {
            merged.push_back(base[k++]);
            continue;
        }
        if (k == base.size()) {
            merged.push_back(added[a++]);
            continue;
        }
        // This runs once per stage of the path. With "f" at stages 1, 2 and 3 in base and "f" at
        // stage 0 added, all three are skipped before the addition is pushed. By compare alone the
        // addition would sort first and the three stages would stay behind it.
        if (added[a].entry.stage == 0 && base[k].path == added[a].path) {
            ++k;
            continue;
        }
        const int order = compare(base[k], added[a]);
        if (order < 0) {
            merged.push_back(base[k++]);
        } else {
            // Equality gets here only for nonzero stages, since the check above takes stage 0. The
            // base entry is passed over and the added one stands in its place.
            if (order == 0)
                ++k;
            merged.push_back(added[a++]);
        }
    }

    // Every path into one buffer of the index's own; the views above stay valid until the swap.
    std::string paths;
    size_t total = 0;
    for (const Placed& placed : merged)
        total += placed.path.size();
    paths.reserve(total);
    std::vector<IndexEntry> entries;
    entries.reserve(merged.size());
    for (const Placed& placed : merged) {
        IndexEntry entry = placed.entry;
        // Offsets are taken around the append: the paths "a" and "src/b" get the ranges 0 to 1 and
        // 1 to 6. The old offsets referred to two different buffers and would be meaningless in
        // the new one.
        entry.path_start = paths.size();
        paths.append(placed.path);
        entry.path_end = paths.size();
        entries.push_back(entry);
    }
    index.entries = std::move(entries);
    index.path_bytes = std::move(paths);
    index.paths_in_buffer = true;
    return {};
}

} // namespace object_db::index
