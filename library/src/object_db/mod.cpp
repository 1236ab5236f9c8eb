/*
 * Answers the object database interface without reading a repository. Opening, loading alternates,
 * looking up objects and parsing a kind each return Error::unsupported() whatever the arguments,
 * so a caller gets an error and not an empty result. What needs no storage still works: kinds have
 * their names, and the error helpers build their texts.
 */
#include "object_db/mod.h"

#include "object_db/pack.h"

ObjectDb::ObjectDb() = default;
ObjectDb::~ObjectDb() = default;
ObjectDb::ObjectDb(ObjectDb&&) noexcept = default;
ObjectDb& ObjectDb::operator=(ObjectDb&&) noexcept = default;

namespace object_db {

std::string_view object_kind_name(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Tree:
        return "tree";
    case ObjectKind::Blob:
        return "blob";
    case ObjectKind::Commit:
        return "commit";
    case ObjectKind::Tag:
        return "tag";
    }
    // Reached only for a value outside the enumerators. Without a default label, compilers can
    // warn when a new kind has no case.
    return "unknown";
}

Result<ObjectDb> open_object_db(const RepoPath&) {
    return std::unexpected(Error::unsupported());
}

Result<void> load_alternates(const std::string&, std::vector<std::string>&, int) {
    return std::unexpected(Error::unsupported());
}

Result<std::optional<RawObject>> find_object(const ObjectDb&, const ObjectId&, Inflater&) {
    return std::unexpected(Error::unsupported());
}

Result<std::optional<RawObject>> read_object(const ObjectDb&, const ObjectId&, Inflater&) {
    return std::unexpected(Error::unsupported());
}

Result<ObjectKind> parse_object_kind(std::string_view) {
    return std::unexpected(Error::unsupported());
}

Error not_commit_error() {
    return Error("not a commit object");
}

bool is_not_commit_error(const Error&) {
    return false;
}

Error find_obj_error(const ObjectId& id) {
    return Error(find_obj_message(id));
}

std::string find_obj_message(const ObjectId& id) {
    return "find obj " + id.to_hex();
}

Error mismatch_error_text(std::string_view message, std::string_view, std::string_view) {
    // The two compared values are left out of the text.
    return Error(std::string(message));
}

} // namespace object_db
