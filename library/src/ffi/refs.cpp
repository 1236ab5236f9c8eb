// References and HEAD through the C interface: the whole reference list in column form, with direct
// targets interned in the commit store, and HEAD of one git directory.

#include <cstring>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ffi/changed_files.h"
#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_store.h"
#include "object_db/discover.h"
#include "object_db/inflater.h"
#include "object_db/packed_batch.h"
#include "object_db/refs_db/files.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/refs_db/reftable_db.h"
#include "object_db/refs_db/text.h"
#include "parsing/parsing.h"

namespace {

using object_db::refs_db::RefRecord;
using object_db::refs_db::RefTarget;
using object_db::refs_db::SymbolicTarget;

// FNV-1a over the listing: stable within a run, which is all the application compares it over.
class Fingerprint {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    void add_number(uint64_t value) { add(&value, sizeof value); }
    void add_bytes(std::string_view bytes) {
        add_number(bytes.size());
        add(bytes.data(), bytes.size());
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

uint64_t references_fingerprint(const std::vector<RefRecord>& refs,
                                const std::vector<object_db::refs_db::SkippedRef>& skipped, bool hide_tags) {
    Fingerprint fingerprint;
    fingerprint.add_number(skipped.size());
    for (const auto& ref : skipped) {
        fingerprint.add_bytes(ref.name);
        fingerprint.add_bytes(ref.reason);
    }
    fingerprint.add_number(refs.size());
    for (const RefRecord& ref : refs) {
        fingerprint.add_bytes(ref.name);
        if (const auto* id = std::get_if<ObjectId>(&ref.target)) {
            const uint8_t kind = 0;
            fingerprint.add(&kind, 1);
            fingerprint.add(id->bytes.data(), id->bytes.size());
        } else {
            const uint8_t kind = 1;
            fingerprint.add(&kind, 1);
            fingerprint.add_bytes(std::get<SymbolicTarget>(ref.target).name);
        }
    }
    const uint8_t flag = hide_tags ? 1 : 0;
    fingerprint.add(&flag, 1);
    return fingerprint.value();
}

// A library-owned copy of elements as the three fields of a list.
template <typename T>
void copy_to_list(std::span<const T> elements, T*& ptr, uint64_t& len, uint64_t& capacity) {
    ptr = ffi::allocate_records<T>(elements.size());
    if (!elements.empty())
        std::memcpy(ptr, elements.data(), elements.size() * sizeof(T));
    len = elements.size();
    capacity = elements.size();
}

std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

template <typename T> void free_list(T* ptr, uint64_t capacity) {
    if (capacity != 0)
        std::free(ptr);
}

constexpr std::string_view kDamagedCommit = "names a commit that does not parse";
constexpr std::string_view kUnreadableCommit = "names a commit whose object is damaged";

// The references whose target is a commit object that does not parse (a bad parent line, a header cut
// short) or does not even decode (its file or pack entry damaged) move to skipped: a walk from such a tip
// cannot start, and every answer that needs the tip's data would fail, so the reference is left out and named
// as git names a broken reference. Missing objects and objects that are no commit stay: the readers answer
// for them as for absent commits. The commits read here stay in the store for the committer times asked for
// next. Without a commit-graph, the commits of the references that the store lacks are read from the packs in
// one batch (object_db/packed_batch.h): looked up one by one, hundreds of commits all over a pack of
// millions of objects map and give back pages of its index for nearly every one. What the batch does not
// read, what is no commit and what does not parse are left to the reads one by one, which meet the same
// errors.
void load_reference_commits(const std::vector<RefRecord>& refs, const ObjectDb& db,
                            object_db::CommitStore& store) {
    const Result<const object_db::commit_graph::CommitGraph*> graph = object_db::commit_graph_of(db);
    if (!graph || !(*graph)->empty())
        return;
    std::vector<ObjectId> ids;
    std::vector<OidHandle> handles;
    for (const RefRecord& ref : refs) {
        const auto* id = std::get_if<ObjectId>(&ref.target);
        if (!id)
            continue;
        const OidHandle handle = store.intern(*id);
        if (store.read(
                [&](const object_db::commit_store::CommitData& data) { return data.is_loaded(handle); }))
            continue;
        ids.push_back(*id);
        handles.push_back(handle);
    }
    if (ids.empty())
        return;
    const std::vector<std::optional<RawObject>> objects =
        object_db::packed_batch::read_packed_objects(db, ids, utils::CancelFlag{}).objects;
    object_db::CommitLookup lookup;
    std::vector<OidHandle> parents;
    for (size_t index = 0; index < ids.size(); ++index) {
        if (!objects[index] || objects[index]->kind != ObjectKind::Commit ||
            !object_db::lookup_commit_object(objects[index]->data, ids[index], lookup))
            continue;
        parents.clear();
        store.intern_all(lookup.parents, parents);
        store.store_commit(handles[index], lookup.generation, lookup.committer_time, parents,
                           lookup.parent_positions);
    }
}

Result<std::vector<RefRecord>> without_damaged_commits(std::vector<RefRecord> refs, const ObjectDb& db,
                                                       object_db::CommitStore& store,
                                                       std::vector<object_db::refs_db::SkippedRef>& skipped) {
    load_reference_commits(refs, db, store);
    Inflater inflater;
    std::vector<RefRecord> kept;
    kept.reserve(refs.size());
    for (RefRecord& ref : refs) {
        if (const auto* id = std::get_if<ObjectId>(&ref.target)) {
            const OidHandle handle = store.intern(*id);
            Result<std::optional<int64_t>> loaded =
                object_db::load_commits_by_handle(db, handle, inflater, store);
            if (!loaded &&
                (object_db::is_unparsable_commit_error(loaded.error()) || names_damage(loaded.error()))) {
                skipped.push_back(
                    {utils::printable_bytes(ref.name),
                     std::string(object_db::is_unparsable_commit_error(loaded.error()) ? kDamagedCommit
                                                                                       : kUnreadableCommit)});
                continue;
            }
            BT_TRY(add_context(std::move(loaded), [&] {
                return fmt::format("read commit of '{}'", utils::printable_bytes(ref.name));
            }));
        }
        kept.push_back(std::move(ref));
    }
    return kept;
}

Result<void> read_references(const BtRepoPath* repo, uint8_t hide_tags_flag, const BtCommitStore* store,
                             BtReferences* out) {
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(std::shared_ptr<object_db::CommitStore> shared, ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, add_context(object_db::open_object_db(paths), [&] {
                            return fmt::format("open object db '{}'", paths.git_dir);
                        }));
    std::vector<object_db::refs_db::SkippedRef> skipped;
    BT_ASSIGN_OR_RETURN(std::vector<RefRecord> listed,
                        add_context(object_db::refs_db::read_references(paths, db, &skipped),
                                    [&] { return fmt::format("read references from '{}'", paths.git_dir); }));
    BT_ASSIGN_OR_RETURN(const std::vector<RefRecord> refs,
                        without_damaged_commits(std::move(listed), db, *shared, skipped));
    const bool hide_tags = (hide_tags_flag & 1) != 0;
    const uint64_t fingerprint = references_fingerprint(refs, skipped, hide_tags);
    std::string skipped_text;
    std::vector<uint64_t> skipped_ends;
    for (const auto& ref : skipped) {
        skipped_text += ref.name;
        skipped_ends.push_back(skipped_text.size());
        skipped_text += ref.reason;
        skipped_ends.push_back(skipped_text.size());
    }

    std::string names;
    std::vector<uint64_t> name_ends;
    std::vector<ObjectId> ids;
    std::string symref_text;
    std::vector<uint64_t> symref_ends;
    for (const RefRecord& ref : refs) {
        // The decoder reads anything that is not UTF-8 as the legacy single-byte encoding, so it cannot fail.
        const std::string name = parsing::decode_string(ref.name);
        if (const auto* target = std::get_if<SymbolicTarget>(&ref.target)) {
            symref_text += name;
            symref_ends.push_back(symref_text.size());
            symref_text += parsing::decode_string(target->name);
            symref_ends.push_back(symref_text.size());
            continue;
        }
        if (hide_tags && name.starts_with("refs/tags"))
            continue;
        names += name;
        name_ends.push_back(names.size());
        ids.push_back(std::get<ObjectId>(ref.target));
    }
    std::vector<OidHandle> targets;
    targets.reserve(ids.size());
    shared->intern_all(ids, targets);

    BtReferences result{};
    copy_to_list(bytes_of(names), result.names, result.names_len, result.names_capacity);
    copy_to_list<uint64_t>(name_ends, result.name_ends, result.name_ends_len, result.name_ends_capacity);
    copy_to_list<OidHandle>(targets, result.targets, result.targets_len, result.targets_capacity);
    copy_to_list(bytes_of(symref_text), result.symref_text, result.symref_text_len,
                 result.symref_text_capacity);
    copy_to_list<uint64_t>(symref_ends, result.symref_ends, result.symref_ends_len,
                           result.symref_ends_capacity);
    copy_to_list(bytes_of(skipped_text), result.skipped_text, result.skipped_text_len,
                 result.skipped_text_capacity);
    copy_to_list<uint64_t>(skipped_ends, result.skipped_ends, result.skipped_ends_len,
                           result.skipped_ends_capacity);
    result.fingerprint = fingerprint;
    *out = result;
    return {};
}

Result<RefTarget> read_head_target(const std::string& git_dir) {
    const std::string common_dir = object_db::read_commondir(git_dir).value_or(git_dir);
    if (!object_db::refs_db::uses_reftable(git_dir, common_dir))
        return object_db::refs_db::files::read_head_symref(git_dir);
    object_db::refs_db::reftable::ReftableDb tables(git_dir, common_dir);
    BT_ASSIGN_OR_RETURN(const std::optional<RefTarget> found,
                        object_db::refs_db::reftable::lookup_ref(tables, "HEAD"));
    if (!found)
        return std::unexpected(Error(fmt::format("find HEAD in the reftable of '{}'", git_dir)));
    if (const auto* target = std::get_if<SymbolicTarget>(&*found)) {
        if (auto error = object_db::refs_db::text::utf8_error(target->name))
            return std::unexpected(std::move(*error).context("decode HEAD symref target"));
    }
    return *found;
}

Result<void> read_head(const char* git_dir_path, BtHead* out) {
    BT_ASSIGN_OR_RETURN(const std::string git_dir,
                        ffi::string_from_c(git_dir_path, "create str from git_dir_path ptr"));
    BT_ASSIGN_OR_RETURN(const RefTarget head, add_context(read_head_target(git_dir), [&] {
                            return fmt::format("read head in '{}'", git_dir);
                        }));
    BtHead result{};
    if (const auto* id = std::get_if<ObjectId>(&head)) {
        result.oid = id->to_bt();
    } else {
        BT_ASSIGN_OR_RETURN(result.symref_target, ffi::string_to_c(std::get<SymbolicTarget>(head).name));
    }
    *out = result;
    return {};
}

} // namespace

extern "C" {

BtResult bt_references_read(const BtRepoPath* repo, uint8_t hide_tags, const BtCommitStore* store,
                            BtReferences* out) {
    return ffi::run_entry([&] { return read_references(repo, hide_tags, store, out); });
}

void bt_references_free(BtReferences* refs) {
    free_list(refs->names, refs->names_capacity);
    free_list(refs->name_ends, refs->name_ends_capacity);
    free_list(refs->targets, refs->targets_capacity);
    free_list(refs->symref_text, refs->symref_text_capacity);
    free_list(refs->symref_ends, refs->symref_ends_capacity);
    free_list(refs->skipped_text, refs->skipped_text_capacity);
    free_list(refs->skipped_ends, refs->skipped_ends_capacity);
}

BtResult bt_head_read(const char* git_dir, BtHead* out) {
    return ffi::run_entry([&] { return read_head(git_dir, out); });
}

void bt_head_free(BtHead* head) {
    std::free(head->symref_target);
}

} // extern "C"
