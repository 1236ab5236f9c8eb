// Behind and ahead counts through the C interface.

#include <span>

#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "object_db/behind_ahead.h"

namespace {

// The vector of Counts leaves as an untyped buffer whose reader must know the layout, so padding
// or a further field stops the build here.
static_assert(sizeof(object_db::behind_ahead::Counts) == 2 * sizeof(uint32_t));

Result<void> calculate(const BtRepoPath* repository, const BtOidHandlePair* pairs, uint64_t pair_count,
                       const BtCommitStore* store, BtBuffer* out) {
    // A null pairs is accepted together with a zero count, as an empty list.
    if (!repository || !out || (pair_count != 0 && !pairs))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath path, ffi::repo_path_from_bt(*repository));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<object_db::CommitStore> shared, ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<const ObjectDb> db,
                        add_context(shared->kept_object_db().get(path),
                                    [&] { return fmt::format("open object db '{}'", path.git_dir); }));
    // The calculation takes over both shared pointers but only views the caller's pairs, which
    // must stay valid until it returns. *out is assigned after it has succeeded, so a failure
    // leaves the caller's buffer as it was.
    BT_ASSIGN_OR_RETURN(
        const std::vector<object_db::behind_ahead::Counts> counts,
        object_db::behind_ahead::calculate(std::move(db), std::move(shared),
                                           std::span<const BtOidHandlePair>(pairs, pair_count)));
    *out = ffi::buffer_from_vector(counts);
    return {};
}

} // namespace

extern "C" BtResult bt_behind_ahead_calculate(const BtRepoPath* repository, const BtOidHandlePair* pairs,
                                              uint64_t pair_count, const BtCommitStore* store,
                                              BtBuffer* out) {
    return ffi::run_entry([&] { return calculate(repository, pairs, pair_count, store, out); });
}
