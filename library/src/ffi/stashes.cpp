// The stash list through the C interface: the stash reflog newest first, each stash commit with its first
// parent as commit-store handles, its author after the mailmap, its author time and its summary.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ffi/changed_files.h"
#include "ffi/commit_store.h"
#include "ffi/ffi.h"
#include "object_db/identity_cache.h"
#include "object_db/mailmap.h"
#include "object_db/object/parsing.h"
#include "object_db/refs_db/reflog/files.h"
#include "object_db/refs_db/reflog/reftable.h"
#include "object_db/refs_db/text.h"
#include "parsing/parsing.h"
#include "utils.h"

namespace {

using object_db::mailmap::Identity;

struct StashCommit {
    uint32_t index = 0;
    ObjectId id;
    std::string data;
};

struct ParsedStash {
    uint32_t index = 0;
    ObjectId id;
    ObjectId first_parent;
    uint64_t author_index = 0;
    int64_t author_time = 0;
    std::string summary;
};

// The stash commits, newest first, with the reflog position of each.
Result<std::vector<ObjectId>> read_stash_reflog(const RepoPath& paths, Inflater& inflater) {
    namespace reflog = object_db::refs_db::reflog;
    namespace text = object_db::refs_db::text;
    std::vector<reflog::ReflogEntry> entries;
    const std::string reftable_dir = utils::join_path(paths.git_dir, "reftable");
    if (text::is_directory(reftable_dir)) {
        BT_ASSIGN_OR_RETURN(entries, reflog::reftable::read_ref_log(reftable_dir, inflater, "refs/stash"));
    } else {
        BT_ASSIGN_OR_RETURN(entries,
                            reflog::files::read_reflog(utils::join_path(paths.git_dir, "logs/refs/stash")));
        std::reverse(entries.begin(), entries.end());
    }
    std::vector<ObjectId> ids;
    ids.reserve(entries.size());
    for (const reflog::ReflogEntry& entry : entries)
        ids.push_back(entry.new_id);
    return ids;
}

// Stashes whose commit is gone are left out; the others keep their reflog position.
Result<std::vector<StashCommit>> read_stash_objects(const ObjectDb& db, const std::vector<ObjectId>& ids,
                                                    Inflater& inflater) {
    std::vector<StashCommit> commits;
    for (size_t position = 0; position < ids.size(); ++position) {
        const ObjectId& id = ids[position];
        auto object = add_context(object_db::find_object(db, id, inflater),
                                  [&] { return fmt::format("read object {}", id.to_hex()); });
        if (!object)
            return std::unexpected(std::move(object).error());
        if (!*object)
            continue;
        if ((*object)->kind != ObjectKind::Commit)
            return std::unexpected(Error::format("{} is a {}, not a commit", id.to_hex(), (*object)->kind)
                                       .context(fmt::format("read object {}", id.to_hex())));
        commits.push_back({static_cast<uint32_t>(position), id, std::move((*object)->data)});
    }
    return commits;
}

// The first paragraph of a message with its line feeds as blanks.
std::string summary_of(std::string_view message) {
    std::string summary(message.substr(0, message.find("\n\n")));
    std::replace(summary.begin(), summary.end(), '\n', ' ');
    return summary;
}

Error with_text(std::string_view message, std::string_view data) {
    return Error(fmt::format("{}\n{}", message, parsing::decode_string(data)));
}

struct StashFields {
    ObjectId first_parent;
    std::string_view raw_author;
    uint64_t author_time = 0;
    std::string summary;
};

Result<StashFields> parse_stash(std::string_view data) {
    namespace parse = object_db::object::parsing;
    ::parsing::ByteCursor cursor{data, 0};
    BT_ASSIGN_OR_RETURN(const bool has_tree, ::parsing::find_eol(cursor, "tree "));
    if (!has_tree)
        return std::unexpected(with_text("find tree header:", data));
    StashFields fields;
    BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> parent, parse::parse_header_oid(cursor, "parent "));
    if (!parent)
        return std::unexpected(with_text("parse stash object. Failed to read parent:", data));
    fields.first_parent = *parent;
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool more, ::parsing::find_eol(cursor, "parent "));
        if (!more)
            break;
    }
    BT_ASSIGN_OR_RETURN(const parse::Signature author, add_context(parse::parse_signature(cursor, "author "),
                                                                   "parse 'author' signature line"));
    fields.raw_author = author.identity;
    fields.author_time = author.time;
    BT_ASSIGN_OR_RETURN(const bool has_committer, ::parsing::find_eol(cursor, "committer "));
    if (!has_committer)
        return std::unexpected(with_text("find committer header:", data));
    // Headers after the committer (none in the stashes git makes) end at the blank line before the message.
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool skipped, parse::skip_header(cursor));
        if (!skipped)
            break;
    }
    // A commit that ends with its headers has no message: its summary is empty.
    std::string_view message;
    if (::parsing::skip_newline(cursor))
        message = cursor.rest();
    if (auto error = object_db::refs_db::text::utf8_error(message))
        return std::unexpected(std::move(*error));
    fields.summary = summary_of(message);
    return fields;
}

// The index of an identity in identities, appending it when it is new.
uint64_t identity_index(std::vector<Identity>& identities, Identity identity) {
    const auto found = std::find(identities.begin(), identities.end(), identity);
    if (found != identities.end())
        return static_cast<uint64_t>(found - identities.begin());
    identities.push_back(std::move(identity));
    return identities.size() - 1;
}

void release_stashes(BtStashes& stashes) {
    for (uint64_t i = 0; i < stashes.stashes_len; ++i)
        std::free(stashes.stashes[i].summary);
    if (stashes.stashes_capacity != 0)
        std::free(stashes.stashes);
    for (uint64_t i = 0; i < stashes.identities_len; ++i) {
        std::free(stashes.identities[i].name);
        std::free(stashes.identities[i].email);
    }
    if (stashes.identities_capacity != 0)
        std::free(stashes.identities);
}

Result<BtStashes> stashes_to_bt(const std::vector<ParsedStash>& parsed, const std::vector<OidHandle>& handles,
                                const std::vector<Identity>& identities) {
    BtStashes result{};
    result.stashes = ffi::allocate_records<BtStash>(parsed.size());
    result.stashes_capacity = parsed.size();
    result.identities = ffi::allocate_records<BtIdentity>(identities.size());
    result.identities_capacity = identities.size();
    auto fill = [&]() -> Result<void> {
        for (size_t i = 0; i < parsed.size(); ++i) {
            BtStash record{};
            record.index = parsed[i].index;
            record.oid_handle = handles[2 * i];
            record.first_parent_handle = handles[2 * i + 1];
            record.author_index = parsed[i].author_index;
            record.author_time = parsed[i].author_time;
            BT_ASSIGN_OR_RETURN(record.summary, ffi::string_to_c(parsed[i].summary));
            result.stashes[result.stashes_len++] = record;
        }
        for (const Identity& identity : identities) {
            BtIdentity record{};
            BT_ASSIGN_OR_RETURN(record.name, ffi::string_to_c(identity.name));
            auto email = ffi::string_to_c(identity.email);
            if (!email) {
                std::free(record.name);
                return std::unexpected(std::move(email).error());
            }
            record.email = *email;
            result.identities[result.identities_len++] = record;
        }
        return {};
    };
    if (auto filled = fill(); !filled) {
        release_stashes(result);
        return std::unexpected(std::move(filled).error());
    }
    return result;
}

Result<void> read_stashes(const RepoPath& paths, const ObjectDb& db, object_db::CommitStore& store,
                          BtStashes* out) {
    namespace identity_cache = object_db::identity_cache;
    const identity_cache::IdentityCache mailmap =
        object_db::mailmap::parse_mailmap(utils::join_path(paths.work_dir, ".mailmap"));
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(const std::vector<ObjectId> ids,
                        add_context(read_stash_reflog(paths, inflater), "read reflog for refs/stash"));
    BT_ASSIGN_OR_RETURN(const std::vector<StashCommit> commits,
                        add_context(read_stash_objects(db, ids, inflater), "read stash objects"));

    std::vector<ParsedStash> parsed;
    std::vector<Identity> identities;
    for (const StashCommit& commit : commits) {
        BT_ASSIGN_OR_RETURN(const StashFields fields, add_context(parse_stash(commit.data), [&] {
                                return fmt::format("parse stash {}", commit.id.to_hex());
                            }));
        BT_ASSIGN_OR_RETURN(const std::string author,
                            object_db::object::parsing::decode_identity(fields.raw_author));
        const Identity split = identity_cache::split_identity(author);
        Identity mapped = object_db::mailmap::map_identity(mailmap.mailmap, split.name, split.email);
        parsed.push_back({commit.index, commit.id, fields.first_parent,
                          identity_index(identities, std::move(mapped)),
                          static_cast<int64_t>(fields.author_time), fields.summary});
    }

    std::vector<ObjectId> to_intern;
    to_intern.reserve(parsed.size() * 2);
    for (const ParsedStash& stash : parsed) {
        to_intern.push_back(stash.id);
        to_intern.push_back(stash.first_parent);
    }
    std::vector<OidHandle> handles;
    handles.reserve(to_intern.size());
    store.intern_all(to_intern, handles);
    BT_ASSIGN_OR_RETURN(*out, stashes_to_bt(parsed, handles, identities));
    return {};
}

Result<void> stashes_entry(const BtRepoPath* repo, const BtCommitStore* store, BtStashes* out) {
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const std::shared_ptr<object_db::CommitStore> shared,
                        ffi::commit_store_from_bt(store));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, add_context(object_db::open_object_db(paths), [&] {
                            return fmt::format("open object db at '{}'", paths.git_dir);
                        }));
    return add_context(read_stashes(paths, db, *shared, out),
                       [&] { return fmt::format("read stashes in '{}'", paths.git_dir); });
}

} // namespace

extern "C" {

BtResult bt_stashes_read(const BtRepoPath* repo, const BtCommitStore* store, BtStashes* out) {
    return ffi::run_entry([&] { return stashes_entry(repo, store, out); });
}

void bt_stashes_free(BtStashes* stashes) {
    release_stashes(*stashes);
}

} // extern "C"
