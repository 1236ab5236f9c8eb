#pragma once

// What the commit list reads of many commits at once, in parallel on the shared pool and in input order:
// the summaries of a page (author, author time, subject) and the commits that match a search text.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "aho_corasick.h"
#include "bt.h"
#include "error.h"
#include "object_db/identity_cache.h"
#include "object_db/pool_slots.h"
#include "oid.h"
#include "utils.h"

struct ObjectDb;

namespace object_db::commits {

struct CommitSummary {
    // The message's first paragraph on one line.
    std::string subject;
    // Number of the author, after the mailmap, in the call's identity cache.
    uint64_t author = 0;
    uint64_t author_time = 0;
    // Whether the message holds more than its first paragraph.
    bool has_body = false;
    // Why the commit could not be read (a missing or corrupt object, a header that does not parse); the
    // other fields are then empty and the author is the empty identity.
    std::optional<std::string> error;
};

// One summary per id, in the order of ids, or the first error met. A commit without an author line has an
// empty author and time 0. Authors are interned into cache; read them back with identity_at once this
// returns.
Result<std::vector<CommitSummary>>
read_commit_summaries(const ObjectDb& db, ReaderSlots& readers,
                      std::shared_ptr<identity_cache::SharedIdentityCache> cache,
                      std::span<const ObjectId> ids);

// A commit to search: its handle and its id, resolved from the commit store beforehand.
struct SearchItem {
    OidHandle handle = 0;
    ObjectId id;
};

// What one search looks for.
struct SearchQuery {
    // The query lower-cased by the full Unicode mapping.
    std::string lowered;
    // Matches lowered ignoring the case of ASCII letters; none for an empty query, which every id matches.
    std::optional<AhoCorasick> matcher;
};

// The query lower-cased by the full Unicode mapping, and its matcher. Fails when the query is not UTF-8 or
// the matcher cannot be built.
Result<SearchQuery> build_search_query(std::string_view query);

// The handles of the items that match, in item order: handles in pre_matched, ids that hold the lowered
// query, then authors (name and e-mail) and messages that hold it. Fails at the first error met, with
// CanceledError once cancel is set.
Result<std::vector<OidHandle>> search_commits(const ObjectDb& db, ReaderSlots& readers,
                                              PoolSlots<std::string>& buffers,
                                              const std::unordered_set<OidHandle>& pre_matched,
                                              const SearchQuery& query, utils::CancelFlag cancel,
                                              std::span<const SearchItem> items);

} // namespace object_db::commits
