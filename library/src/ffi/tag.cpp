// Annotated tags through the C interface.

#include <cstdlib>

#include "ffi/ffi.h"
#include "object_db/identity_cache.h"
#include "object_db/object/parsing.h"

namespace {

constexpr std::string_view kSignatureBegin = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kSignatureEnd = "-----END PGP SIGNATURE-----\n";

// The message without an OpenPGP signature appended to it, and without one final line feed.
std::string_view strip_signature(std::string_view message) {
    if (message.ends_with(kSignatureEnd)) {
        const size_t begin = message.find(kSignatureBegin);
        if (begin == 0)
            return message.substr(0, 0);
        if (begin != std::string_view::npos)
            message = message.substr(0, begin);
    }
    if (message.ends_with('\n'))
        message.remove_suffix(1);
    return message;
}

// The copies made so far; released unless the record takes them.
struct OwnedStrings {
    std::vector<char*> strings;
    ~OwnedStrings() {
        for (char* text : strings)
            std::free(text);
    }
    Result<char*> add(std::string_view text) {
        BT_ASSIGN_OR_RETURN(char* copy, ffi::string_to_c(text));
        strings.push_back(copy);
        return copy;
    }
};

// Fills out and answers true, or answers false when there is no object with the id.
Result<bool> read_tag(const BtRepoPath* repository, const BtOid* oid, BtTag* out) {
    if (!repository || !oid || !out)
        return std::unexpected(Error("null argument"));
    BT_ASSIGN_OR_RETURN(const RepoPath path, ffi::repo_path_from_bt(*repository));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, add_context(object_db::open_object_db(path), [&] {
                            return fmt::format("open object db at '{}'", path.git_dir);
                        }));
    const ObjectId id = ObjectId::from_bt(*oid);
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(const std::optional<RawObject> object,
                        add_context(object_db::find_object(db, id, inflater),
                                    [&] { return fmt::format("get object {}", id.to_hex()); }));
    if (!object)
        return false;
    if (object->kind != ObjectKind::Tag)
        return std::unexpected(Error::format("'{}' is not a tag", id.to_hex()));
    BT_ASSIGN_OR_RETURN(const object_db::object::parsing::TagHeaders headers,
                        add_context(object_db::object::parsing::parse_tag_headers(object->data),
                                    [&] { return fmt::format("parse tag {}", id.to_hex()); }));
    const std::string_view message = strip_signature(headers.message);

    // Taggers are shown as written: no mailmap.
    object_db::identity_cache::IdentityCache cache;
    const object_db::identity_cache::Identity tagger = object_db::identity_cache::identity_at(
        cache, object_db::identity_cache::intern_identity(cache, headers.tagger_identity));

    OwnedStrings owned;
    BT_ASSIGN_OR_RETURN(char* tagger_name, owned.add(tagger.name));
    BT_ASSIGN_OR_RETURN(char* tagger_email, owned.add(tagger.email));
    BT_ASSIGN_OR_RETURN(char* name, owned.add(headers.name));
    BT_ASSIGN_OR_RETURN(char* text, owned.add(message));
    owned.strings.clear();
    *out = BtTag{headers.target.to_bt(),
                 tagger_name,
                 tagger_email,
                 static_cast<int64_t>(headers.tagger_time),
                 name,
                 text};
    return true;
}

} // namespace

extern "C" BtResult bt_tag_read(const BtRepoPath* repository, const BtOid* oid, BtTag* out) {
    Result<bool> found = read_tag(repository, oid, out);
    if (!found)
        return ffi::error_to_bt_result(std::move(found).error());
    return *found ? BT_RESULT_SUCCESS : BT_RESULT_NOT_FOUND;
}

extern "C" void bt_tag_free(BtTag* tag) {
    if (!tag)
        return;
    std::free(tag->name);
    std::free(tag->tagger_name);
    std::free(tag->tagger_email);
    std::free(tag->message);
    tag->name = tag->tagger_name = tag->tagger_email = tag->message = nullptr;
}
