// Commit search through the C interface.

#include <span>
#include <unordered_set>

#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "object_db/commits.h"

namespace {

namespace commits = object_db::commits;

// Looks up the object id behind each handle and pairs the two, keeping the caller's order and any
// duplicates. The first handle the store cannot resolve fails the whole call, so a search never
// runs over a partial list.
Result<std::vector<commits::SearchItem>> resolve_items(const BtCommitStore* store,
                                                       std::span<const OidHandle> handles) {
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<object_db::CommitStore> shared,
                        ffi::commit_store_from_bt(store));
    std::vector<commits::SearchItem> items;
    items.reserve(handles.size());
    for (const OidHandle handle : handles) {
        const std::optional<ObjectId> id = shared->oid(handle);
        if (!id)
            return std::unexpected(Error::format("resolve oid handle {}", handle));
        items.push_back({handle, *id});
    }
    return items;
}

Result<void> search(const BtRepoPath* repository, const OidHandle* handles, uint64_t handles_len,
                    const char* query_text, const OidHandle* matched, uint64_t matched_len,
                    const BtCommitStore* store, const BtCancellationToken* token, BtBuffer* out) {
    // A null array is accepted only with a length of zero: handles null with handles_len 0 is an
    // empty search, while handles null with handles_len 2 is refused.
    if (!repository || !query_text || !out || (handles_len != 0 && !handles) ||
        (matched_len != 0 && !matched))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath path, ffi::repo_path_from_bt(*repository));
    // This is a view of the caller's array, not a copy, so the array must stay valid until the
    // handles have been resolved below.
    const std::span<const OidHandle> to_search(handles, handles_len);
    // Repeated handles collapse into one entry. With a null pointer and length 0 the range is
    // empty, and so is the set.
    const std::unordered_set<OidHandle> pre_matched(matched, matched + matched_len);
    BT_ASSIGN_OR_RETURN(const std::string query, ffi::string_from_c(query_text, "create str from query ptr"));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, add_context(object_db::open_object_db(path), [&] {
                            return fmt::format("open object db at '{}'", path.git_dir);
                        }));
    const auto for_query = [&] { return fmt::format("search commits for '{}'", query); };
    BT_ASSIGN_OR_RETURN(const std::vector<commits::SearchItem> items,
                        add_context(resolve_items(store, to_search), for_query));
    BT_ASSIGN_OR_RETURN(const commits::SearchQuery search_query, commits::build_search_query(query));

    // Every commit of the history is read once, all from the commits' stretch of the packs.
    object_db::ReaderSlots readers;
    // Bulk reading is switched on for all slots before the search starts, so it holds whichever
    // slot a read goes through.
    for (size_t slot = 0; slot < readers.size(); ++slot)
        readers.at(slot).value.set_reads_in_bulk(true);
    // Sized from readers so that there is exactly one buffer slot per reader slot.
    object_db::PoolSlots<std::string> buffers(readers.size());
    Result<std::vector<OidHandle>> found = commits::search_commits(
        db, readers, buffers, pre_matched, search_query, ffi::cancel_flag_from_bt(token), items);
    // The inner context is added first and the one naming the query wraps it. The out buffer is
    // written only after this line has let a successful result through.
    BT_ASSIGN_OR_RETURN(const std::vector<OidHandle> result,
                        add_context(add_context(std::move(found), "search commits"), for_query));
    *out = ffi::buffer_from_vector(result);
    return {};
}

} // namespace

extern "C" BtResult bt_search_commits(const BtRepoPath* repository, const OidHandle* handles,
                                      uint64_t handles_len, const char* query, const OidHandle* matched,
                                      uint64_t matched_len, const BtCommitStore* store,
                                      const BtCancellationToken* token, BtBuffer* out) {
    return ffi::run_entry([&] {
        return search(repository, handles, handles_len, query, matched, matched_len, store, token, out);
    });
}
