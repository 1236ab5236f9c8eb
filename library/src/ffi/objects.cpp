// Single objects through the C interface: a blob's bytes or size, the full records of commits for the
// details view, and the entries of one tree.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "ffi/open_object_db.h"
#include "object_db/object/parsing.h"
#include "object_db/tree.h"
#include "parsing/parsing.h"
#include "utils.h"

namespace {

namespace parsing = object_db::object::parsing;

// What an entry hands out for an array that holds nothing: a non-null pointer that is never read.
template <typename T> T* empty_array() {
    // The address is the type's alignment, so it is aligned as well as non-null: 1 for uint8_t. It
    // goes out with a capacity of 0, which is what keeps the free functions from passing it to
    // std::free.
    return reinterpret_cast<T*>(alignof(T));
}

// A copy of a vector of C records in the library's allocation, released by the record's free function.
template <typename T> T* array_from_vector(const std::vector<T>& elements) {
    // Keeps only the pointer, so callers fill in length and capacity from the vector's size. The
    // copy is shallow: strings that the records point to now belong to the copy, and the vector's
    // side must not free them as well.
    return static_cast<T*>(ffi::buffer_from_vector(elements).ptr);
}

// ---- Blobs

// false for a blob that does not exist.
Result<bool> read_blob(const BtRepoPath* repo, const BtOid* oid, uint64_t max_size, BtBlob* blob) {
    // Fills *blob only when it returns true; a missing blob or an error leaves it untouched. The
    // reported size is that of the whole blob even when max_size cuts the data short.
    if (!repo || !oid || !blob)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, ffi::open_object_db_at(paths));
    const ObjectId id = ObjectId::from_bt(*oid);
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(std::optional<RawObject> object,
                        add_context(object_db::find_object(db, id, inflater),
                                    [&] { return fmt::format("get object {}", id.to_hex()); }));
    if (!object)
        return false;
    // An object of another kind is an error, not a missing blob, so the caller can tell a wrong id
    // from an absent one.
    if (object->kind != ObjectKind::Blob)
        return std::unexpected(Error::format("object {} is not a blob", id.to_hex()));
    const uint64_t size = object->data.size();
    // A limit of 0 asks for the size alone. The null data pointer tells this answer from an empty
    // blob read with a limit, whose pointer is non-null.
    if (max_size == 0) {
        *blob = BtBlob{size, nullptr, 0, 0};
        return true;
    }
    // With a limit of 4, a blob of 10 bytes gives size 10 and length 4; with a limit of 100 it
    // gives 10 for both.
    const uint64_t length = std::min(max_size, size);
    if (length == 0) {
        *blob = BtBlob{size, empty_array<uint8_t>(), 0, 0};
        return true;
    }
    // The memory comes from malloc because bt_blob_free releases it with std::free.
    auto* data = static_cast<uint8_t*>(std::malloc(length));
    if (!data)
        std::abort();
    std::memcpy(data, object->data.data(), length);
    *blob = BtBlob{size, data, length, length};
    return true;
}

// ---- Commit records

struct ParsedCommit {
    // One commit's fields in C++ ownership, before append_record copies them into a C record. The
    // defaults matter: a commit without an author line keeps an empty author and time 0, and an
    // untouched ParsedCommit stands in for a missing commit.
    std::vector<BtOid> parents;
    std::string author;
    int64_t author_time = 0;
    std::string committer;
    int64_t committer_time = 0;
    std::string message;
};

// Puts the bytes at the cursor on a second line below the message, so the error shows where
// parsing stopped.
Error at_cursor(std::string_view message, const parsing::ByteCursor& cursor) {
    return Error(fmt::format("{}\n{}", message, parsing::display_bytes(cursor)));
}

// The headers in git's order (tree, parents, author, committer, anything else up to the blank line), then
// the message.
Result<ParsedCommit> parse_commit_record(std::string_view bytes) {
    parsing::ByteCursor cursor{bytes, 0};
    // Only the presence of the tree line counts here; the id in it is not kept.
    BT_ASSIGN_OR_RETURN(const bool has_tree, parsing::find_eol(cursor, "tree "));
    if (!has_tree)
        return std::unexpected(at_cursor("find tree header:", cursor));

    ParsedCommit commit;
    for (;;) {
        // Each round takes one parent line, and the first line of another kind ends the loop. A
        // root commit leaves parents empty, a merge adds its parents in the order of the lines.
        BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> parent,
                            parsing::parse_header_oid(cursor, "parent "));
        if (!parent)
            break;
        commit.parents.push_back(parent->to_bt());
    }

    // git itself shows a commit without an author line (with an empty author); so does the details view,
    // rather than failing.
    if (cursor.rest().starts_with("author ")) {
        BT_ASSIGN_OR_RETURN(const parsing::Signature author, parsing::parse_signature(cursor, "author "));
        BT_ASSIGN_OR_RETURN(commit.author, add_context(parsing::decode_identity(author.identity), [&] {
                                return fmt::format("decode signature identity as utf8 for '{}'",
                                                   utils::display_utf8_or_marker(author.identity));
                            }));
        commit.author_time = static_cast<int64_t>(author.time);
        // Passes over any further author lines, so the first one supplies the name and time and
        // the committer line comes next.
        for (bool more = true; more;) {
            BT_ASSIGN_OR_RETURN(more, parsing::find_eol(cursor, "author "));
        }
    }

    // Unlike the author, the committer is required: a commit without this line fails to parse.
    BT_ASSIGN_OR_RETURN(
        const parsing::Signature committer,
        add_context(parsing::parse_signature(cursor, "committer "), "parse 'committer' header"));
    BT_ASSIGN_OR_RETURN(commit.committer, add_context(parsing::decode_identity(committer.identity), [&] {
                            return fmt::format("decode signature identity as utf8 for '{}'",
                                               utils::display_utf8_or_marker(committer.identity));
                        }));
    commit.committer_time = static_cast<int64_t>(committer.time);

    // Skips headers until none is left, which must leave the cursor on the blank line checked
    // next. A commit cut short before that line is an error rather than a commit with an empty
    // message.
    for (bool more = true; more;) {
        BT_ASSIGN_OR_RETURN(more, parsing::skip_header(cursor));
    }
    if (!parsing::skip_newline(cursor))
        return std::unexpected(at_cursor("find commit message separator:", cursor));
    BT_ASSIGN_OR_RETURN(commit.message, parsing::decode_message(cursor.rest()));
    // Drops a single final newline and no more: "fix\n" becomes "fix", while "fix\n\n" keeps one.
    if (commit.message.ends_with('\n'))
        commit.message.pop_back();
    return commit;
}

// Works on a half-filled record too, since free ignores null and parents are freed only with a
// non-zero capacity. Resetting the record makes a second call do nothing.
void free_commit_record(BtCommitRecord& record) {
    if (record.parents_capacity != 0)
        std::free(record.parents);
    std::free(record.author);
    std::free(record.committer);
    std::free(record.message);
    record = BtCommitRecord{};
}

// Records built so far, released unless handed out.
struct CommitRecordList {
    // Owns what the records point to. Any early return in read_commits therefore frees the strings
    // and parents of all records built up to then.
    std::vector<BtCommitRecord> records;
    ~CommitRecordList() {
        for (BtCommitRecord& record : records)
            free_commit_record(record);
    }
};

Result<void> append_record(const ParsedCommit& commit, CommitRecordList& list) {
    // The record joins the list before its strings are made. If a later copy fails, the list's
    // destructor frees the earlier ones and finds null in the rest.
    BtCommitRecord& record = list.records.emplace_back();
    BT_ASSIGN_OR_RETURN(record.author, ffi::string_to_c(commit.author));
    BT_ASSIGN_OR_RETURN(record.committer, ffi::string_to_c(commit.committer));
    BT_ASSIGN_OR_RETURN(record.message, ffi::string_to_c(commit.message));
    record.found = 1;
    record.author_time = commit.author_time;
    record.committer_time = commit.committer_time;
    record.parents = array_from_vector(commit.parents);
    record.parents_len = commit.parents.size();
    record.parents_capacity = commit.parents.size();
    return {};
}

// Gives one record for each handle, in the same order, so the caller can match them by index. One
// unknown handle or one commit that does not parse fails the whole call, and *records is then left
// untouched.
Result<void> read_commits(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                          const BtCommitStore* store, BtCommitRecords* records) {
    // A null handle array is accepted when its length is 0; the result is then an empty list.
    if (!repo || !records || (handles_len != 0 && !handles))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<object_db::CommitStore> shared,
                        ffi::commit_store_from_bt(store));
    std::vector<ObjectId> ids;
    ids.reserve(handles_len);
    // Resolves all handles before the object database is opened, so an unknown handle fails
    // without any object being read.
    for (uint64_t index = 0; index < handles_len; ++index) {
        const std::optional<ObjectId> id = shared->oid(handles[index]);
        if (!id)
            return std::unexpected(Error::format("unknown oid handle {}", handles[index]));
        ids.push_back(*id);
    }
    BT_ASSIGN_OR_RETURN(const ObjectDb db, ffi::open_object_db_at(paths));

    Inflater inflater;
    CommitRecordList list;
    list.records.reserve(ids.size());
    for (const ObjectId& id : ids) {
        BT_ASSIGN_OR_RETURN(const std::optional<RawObject> object,
                            add_context(object_db::read_object(db, id, inflater),
                                        [&] { return fmt::format("get commit {}", id.to_hex()); }));
        if (!object) {
            // A missing commit still takes its place in the list, with empty strings and no
            // parents, so later records keep their index. append_record sets found to 1, which is
            // why it is put back to 0 afterwards.
            ParsedCommit missing;
            BT_TRY(append_record(missing, list));
            list.records.back().found = 0;
            continue;
        }
        BT_ASSIGN_OR_RETURN(const ParsedCommit commit, add_context(parse_commit_record(object->data), [&] {
                                return fmt::format("parse commit {}", id.to_hex());
                            }));
        BT_TRY(append_record(commit, list));
    }
    *records = BtCommitRecords{array_from_vector(list.records), list.records.size(), list.records.size()};
    // The C array now holds the same string and parent pointers. Without this clear the list's
    // destructor would free them under the caller.
    list.records.clear();
    return {};
}

// ---- Tree listings

void free_tree_entries(std::vector<BtTreeEntry>& entries) {
    // The vector frees only its own storage; the names are separate C strings and have to be
    // released one by one.
    for (BtTreeEntry& entry : entries)
        std::free(entry.name);
    entries.clear();
}

// The tree that id leads to, through any number of annotated tags and a commit.
Result<object_db::TreeObject> peel_tags_to_tree(const ObjectDb& db, ObjectId id, Inflater& inflater) {
    // For a tag on a tag on a commit, two rounds move id along and the third stops at the commit,
    // which peel_to_tree then resolves. A missing object also ends the loop and is left to
    // peel_to_tree.
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<RawObject> object, object_db::find_object(db, id, inflater));
        if (!object || object->kind != ObjectKind::Tag)
            break;
        BT_ASSIGN_OR_RETURN(const parsing::TagHeaders tag, parsing::parse_tag_headers(object->data));
        id = tag.target;
    }
    return object_db::peel_to_tree(db, id, inflater);
}

Result<void> list_tree(const BtRepoPath* repo, const BtOid* oid, BtTreeEntries* out) {
    if (!repo || !oid || !out)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, ffi::open_object_db_at(paths));
    const ObjectId id = ObjectId::from_bt(*oid);
    Inflater inflater;
    // peel_tags_to_tree changes its own copy of the id, so the error names the object the caller
    // asked for, not the one a tag led to.
    BT_ASSIGN_OR_RETURN(const object_db::TreeObject tree,
                        add_context(peel_tags_to_tree(db, id, inflater),
                                    [&] { return fmt::format("get tree {}", id.to_hex()); }));

    std::vector<BtTreeEntry> entries;
    // Every error return below has to call this first, or the names collected so far would leak.
    const auto release = [&] { free_tree_entries(entries); };
    ::parsing::ByteCursor cursor{tree.data, 0};
    for (;;) {
        Result<std::optional<object_db::tree::TreeEntry>> entry = object_db::tree::parse_tree_entry(cursor);
        if (!entry) {
            release();
            return std::unexpected(std::move(entry).error());
        }
        // A result without an entry marks the end of the tree, as opposed to an error; an empty
        // tree ends here in the first round.
        if (!*entry)
            break;
        Result<char*> name = ffi::string_to_c((*entry)->name);
        if (!name) {
            release();
            return std::unexpected(std::move(name).error());
        }
        // Git's modes fit in 16 bits: the largest, octal 160000 for a submodule, is 57344. From
        // here on the vector's entry holds the name.
        entries.push_back(BtTreeEntry{static_cast<uint16_t>((*entry)->mode), *name, (*entry)->id.to_bt()});
    }
    *out = BtTreeEntries{array_from_vector(entries), entries.size(), entries.size()};
    return {};
}

} // namespace

// Has three outcomes where the other entries have two, so it turns the result into a code itself
// instead of going through run_entry.
extern "C" BtResult bt_blob_read(const BtRepoPath* repo, const BtOid* oid, uint64_t max_size, BtBlob* blob) {
    Result<bool> found = read_blob(repo, oid, max_size, blob);
    if (!found)
        return ffi::error_to_bt_result(std::move(found).error());
    return *found ? BT_RESULT_SUCCESS : BT_RESULT_NOT_FOUND;
}

extern "C" void bt_blob_free(BtBlob* blob) {
    if (!blob)
        return;
    // Capacity 0 covers both the size-only answer and the empty blob, whose pointer did not come
    // from malloc.
    if (blob->data && blob->data_capacity != 0)
        std::free(blob->data);
    *blob = BtBlob{};
}

extern "C" BtResult bt_commit_read(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                                   const BtCommitStore* store, BtCommitRecords* records) {
    return ffi::run_entry([&] { return read_commits(repo, handles, handles_len, store, records); });
}

extern "C" void bt_commit_free(BtCommitRecords* records) {
    if (!records)
        return;
    // The strings and parents go first because their pointers are stored in the array freed after
    // them. An empty list has capacity 0 and a placeholder pointer, so nothing is freed for it.
    if (records->records_capacity != 0) {
        for (uint64_t index = 0; index < records->records_len; ++index)
            free_commit_record(records->records[index]);
        std::free(records->records);
    }
    *records = BtCommitRecords{};
}

extern "C" BtResult bt_tree_list(const BtRepoPath* repo, const BtOid* oid, BtTreeEntries* entries) {
    return ffi::run_entry([&] { return list_tree(repo, oid, entries); });
}

extern "C" void bt_tree_entries_free(BtTreeEntries* entries) {
    if (!entries)
        return;
    // Same order as in bt_commit_free: names first, then the array that holds their pointers.
    if (entries->entries_capacity != 0) {
        for (uint64_t index = 0; index < entries->entries_len; ++index)
            std::free(entries->entries[index].name);
        std::free(entries->entries);
    }
    *entries = BtTreeEntries{};
}
