// Commit headers of a page of the commit list through the C interface: authors after the mailmap, once
// each in an identity table that the headers point into.

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "ffi/open_object_db.h"
#include "object_db/commits.h"
#include "object_db/identity_cache.h"
#include "object_db/mailmap.h"
#include "object_db/pool_slots.h"

namespace {

namespace ic = object_db::identity_cache;

// The records built so far, released unless handed out.
struct HeaderLists {
    // The records hold plain malloc'd pointers, so the vectors alone would not release the
    // strings. A record is value-initialized when added, and free ignores null, so the destructor
    // can also handle one that is only half filled.
    std::vector<BtCommitHeader> headers;
    std::vector<BtIdentity> identities;
    ~HeaderLists() {
        for (BtCommitHeader& header : headers) {
            std::free(header.summary);
            std::free(header.error);
        }
        for (BtIdentity& identity : identities) {
            std::free(identity.name);
            std::free(identity.email);
        }
    }
};

// Both "/a" and "/a/" give "/a/.mailmap".
std::string mailmap_path(const std::string& work_dir) {
    return work_dir.ends_with('/') ? work_dir + ".mailmap" : work_dir + "/.mailmap";
}

// Builds one header for each handle, in the same order, and writes out only at the very end, so a
// failure leaves the caller's record untouched.
Result<void> collect(const BtRepoPath* repo, const OidHandle* handles, uint64_t handles_len,
                     const BtCommitStore* store, BtCommitHeaders* out) {
    if (!repo || !out || (handles_len != 0 && !handles))
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<object_db::CommitStore> shared,
                        ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<const ObjectDb> kept, ffi::kept_object_db_at(paths, *shared));
    const object_db::ReleaseMappedPagesOnExit release{kept};
    const ObjectDb& db = *kept;
    // The cache is made anew for each call, so the mailmap is read again each time and the
    // identity numbers mean nothing beyond this call.
    auto cache = std::make_shared<ic::SharedIdentityCache>();
    cache->cache = object_db::mailmap::parse_mailmap(mailmap_path(paths.work_dir));

    std::vector<ObjectId> ids;
    ids.reserve(handles_len);
    for (uint64_t index = 0; index < handles_len; ++index) {
        const std::optional<ObjectId> id = shared->oid(handles[index]);
        // One handle that the store does not know fails the whole page; skipping it would shift
        // the headers against the handles.
        if (!id)
            return std::unexpected(Error::format("resolve oid handle {}", handles[index]));
        ids.push_back(*id);
    }

    object_db::ReaderSlots readers;
    BT_ASSIGN_OR_RETURN(
        const std::vector<object_db::commits::CommitSummary> summaries,
        add_context(object_db::commits::read_commit_summaries(db, readers, cache, ids), "get commits"));

    // The cache numbers raw identity texts; two texts that the mailmap maps alike are one author here.
    HeaderLists lists;
    // Leads from a number in the cache to a place in the identity table. If the texts 0 and 2 map
    // to the same author and 1 to another, it holds 0, 1, 0 and the table has two entries.
    std::vector<uint64_t> table_index;
    {
        std::lock_guard lock(cache->mutex);
        std::map<std::pair<std::string, std::string>, uint64_t> seen;
        for (uint64_t number = 0; number < cache->cache.identities.size(); ++number) {
            ic::Identity identity = ic::identity_at(cache->cache, number);
            auto [entry, inserted] =
                seen.try_emplace({identity.name, identity.email}, uint64_t(lists.identities.size()));
            // This comes before the skip of duplicates, because each cache number needs its entry
            // for the lookup by summary.author.
            table_index.push_back(entry->second);
            if (!inserted)
                continue;
            // The record joins the list before its strings are made, so if the email fails, the
            // destructor still frees the name.
            BtIdentity& added = lists.identities.emplace_back();
            BT_ASSIGN_OR_RETURN(added.name, ffi::string_to_c(identity.name));
            BT_ASSIGN_OR_RETURN(added.email, ffi::string_to_c(identity.email));
        }
    }
    lists.headers.reserve(summaries.size());
    for (const object_db::commits::CommitSummary& summary : summaries) {
        BtCommitHeader& header = lists.headers.emplace_back();
        BT_ASSIGN_OR_RETURN(header.summary, ffi::string_to_c(summary.subject));
        header.identity = table_index.at(summary.author);
        header.author_time = static_cast<int64_t>(summary.author_time);
        header.has_body = summary.has_body ? 1 : 0;
        // An error of a single commit travels in its header and does not fail the call; without
        // one the pointer stays null.
        if (summary.error) {
            BT_ASSIGN_OR_RETURN(header.error, ffi::string_to_c(*summary.error));
        }
    }

    // The arrays are copied byte by byte, so for a moment both the copies and the lists point to
    // the same strings.
    const BtBuffer headers = ffi::buffer_from_vector(lists.headers);
    const BtBuffer identities = ffi::buffer_from_vector(lists.identities);
    *out = BtCommitHeaders{static_cast<BtCommitHeader*>(headers.ptr), headers.len,    headers.capacity,
                           static_cast<BtIdentity*>(identities.ptr),  identities.len, identities.capacity};
    // Emptying the lists passes the strings to the caller's record; otherwise the destructor would
    // free them while out still points to them.
    lists.headers.clear();
    lists.identities.clear();
    return {};
}

} // namespace

extern "C" BtResult bt_identities_collect(const BtRepoPath* repo, const OidHandle* handles,
                                          uint64_t handles_len, const BtCommitStore* store,
                                          BtCommitHeaders* headers) {
    return ffi::run_entry([&] { return collect(repo, handles, handles_len, store, headers); });
}

// Releases the strings before the arrays that hold their pointers. The record is reset at the end,
// so a second call finds capacity 0 and frees nothing.
extern "C" void bt_identities_free(BtCommitHeaders* headers) {
    if (!headers)
        return;
    // Capacity 0 marks the placeholder pointer that buffer_from_vector gives for an empty list; it
    // did not come from malloc and must not reach free.
    if (headers->headers_capacity != 0) {
        for (uint64_t index = 0; index < headers->headers_len; ++index) {
            std::free(headers->headers[index].summary);
            std::free(headers->headers[index].error);
        }
        std::free(headers->headers);
    }
    if (headers->identities_capacity != 0) {
        for (uint64_t index = 0; index < headers->identities_len; ++index) {
            std::free(headers->identities[index].name);
            std::free(headers->identities[index].email);
        }
        std::free(headers->identities);
    }
    *headers = BtCommitHeaders{};
}
