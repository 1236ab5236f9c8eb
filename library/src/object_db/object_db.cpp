/*
 * Opens a repository's object database and finds objects in it by id. Opening collects the objects
 * directories, own and alternate, and the shallow commits; that list of directories then drives
 * all lookups. A lookup goes through the packs, which are listed on first use and kept in the
 * database, and then through the loose files of each directory. read_object builds on find_object
 * and accepts commits only, with an error that is_not_commit_error can recognize later under added
 * context.
 */
#include "object_db/object_db.h"

#include <cerrno>
#include <sys/stat.h>

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/loose.h"
#include "object_db/pack.h"
#include "utils.h"

// The header only declares PackList and CommitGraph, so the members that may have to destroy them
// are defined here, where both types are complete.
ObjectDb::ObjectDb() = default;
ObjectDb::~ObjectDb() = default;
ObjectDb::ObjectDb(ObjectDb&&) noexcept = default;
ObjectDb& ObjectDb::operator=(ObjectDb&&) noexcept = default;

namespace object_db {

namespace {

constexpr int kMaxAlternatesDepth = 5;

// The length of the code point that ends at text[end - 1] when it is Unicode white space, else 0.
size_t trailing_whitespace_length(std::string_view text) {
    if (text.empty())
        return 0;
    // Counts from the end, 1 being the last byte. The cast matters where char is signed: bytes
    // from 0x80 up would compare as negative numbers.
    const auto byte = [&](size_t from_end) { return static_cast<uint8_t>(text[text.size() - from_end]); };
    const uint8_t last = byte(1);
    if (last == ' ' || (last >= 0x09 && last <= 0x0D))
        return 1;
    if (text.size() >= 2 && byte(2) == 0xC2 && (last == 0x85 || last == 0xA0))
        return 2;
    if (text.size() >= 3) {
        // Puts the code point together from a three-byte sequence: E3 80 80 gives 0x3000, which is
        // in the list below. Only the lead byte is checked, so the text must already be valid
        // UTF-8.
        const uint32_t code = uint32_t(byte(3) & 0x0F) << 12 | uint32_t(byte(2) & 0x3F) << 6 | (last & 0x3F);
        if ((byte(3) & 0xF0) == 0xE0 &&
            (code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
             code == 0x202F || code == 0x205F || code == 0x3000))
            return 3;
    }
    return 0;
}

std::string_view trim_end(std::string_view text) {
    // Takes off one code point per pass and stops at length 0, which an empty text gives too.
    while (const size_t length = trailing_whitespace_length(text))
        text.remove_suffix(length);
    return text;
}

Result<std::unordered_set<ObjectId>> read_shallow(const std::string& git_dir) {
    int error = 0;
    Result<std::string> content = utils::read_file(utils::join_path(git_dir, "shallow"), &error);
    if (!content) {
        // A repository without this file is simply not shallow. Any other failure is reported,
        // since taking it for an empty list would make the walks look for parents that are not
        // there.
        if (error == ENOENT)
            return std::unordered_set<ObjectId>{};
        return std::unexpected(std::move(content).error().context("read 'shallow' file"));
    }
    std::unordered_set<ObjectId> ids;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Without a line feed end is npos, and substr then takes the whole rest, so an
        // unterminated last line counts too.
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Lines too short to hold an id, such as empty ones, are passed over; a long enough line
        // that from_hex rejects fails the open.
        if (line.size() < 2 * ObjectId::kSize)
            continue;
        const std::optional<ObjectId> id = ObjectId::from_hex(line);
        if (!id)
            return std::unexpected(Error("invalid hex value").context("read 'shallow' file"));
        ids.insert(*id);
    }
    return ids;
}

} // namespace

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
    // Reached only for a value outside the enumerators.
    return "unknown";
}

Result<ObjectDb> open_object_db(const RepoPath& path) {
    const std::string objects_dir = utils::join_path(path.git_dir, "objects");
    struct stat metadata {};
    if (stat(objects_dir.c_str(), &metadata) != 0)
        return std::unexpected(Error::format("open '{}'. Path does not exist", objects_dir));
    ObjectDb db;
    // Starts from an empty list at depth 0, which puts the repository's own objects directory
    // first. Lookups search in list order and rely on this.
    BT_TRY(load_alternates(objects_dir, db.object_dirs, 0));
    BT_ASSIGN_OR_RETURN(db.shallow, read_shallow(path.git_dir));
    db.work_dir = path.work_dir;
    db.git_dir = path.git_dir;
    db.worktree_git_dir = path.worktree_git_dir;
    return db;
}

namespace {

// Whether two paths name one directory (one that does not exist only equals its own spelling).
bool same_directory(const std::string& left, const std::string& right) {
    struct stat a {
    }, b{};
    if (::stat(left.c_str(), &a) != 0 || ::stat(right.c_str(), &b) != 0)
        return left == right;
    // An inode number is unique only within its device, so both must match. stat follows symbolic
    // links, so a link and its target count as one directory.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Result<void> load_alternates(const std::string& directory, std::vector<std::string>& object_dirs, int depth) {
    // A directory at depth 5 is still accepted; an alternate that it names arrives here with depth
    // 6 and fails the whole load.
    if (depth > kMaxAlternatesDepth)
        return std::unexpected(Error::format("Too deep alternates depth '{}'", directory));
    // As git does: an alternate that names a directory already in the list (the repository's own objects,
    // or one listed twice, or a loop) is left out, instead of failing every read of the repository.
    for (const std::string& known : object_dirs)
        if (same_directory(known, directory))
            return {};
    // Listed before its alternates file is read, so that a loop ends: if A names B and B names A,
    // the second visit to A finds it in the list. The directory itself need not exist to be
    // listed.
    object_dirs.push_back(directory);
    const std::string alternates = utils::join_path(directory, "info/alternates");
    struct stat metadata {};
    // Having no alternates file is the usual case and ends this branch without an error.
    if (stat(alternates.c_str(), &metadata) != 0)
        return {};
    int error_number = 0;
    Result<std::string> content = utils::read_file(alternates, &error_number);
    if (!content) {
        return std::unexpected(file_read_failure(std::move(content).error(), error_number, alternates)
                                   .context(fmt::format("read alternates in '{}'", directory)));
    }
    std::string_view rest = *content;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Must come before the trimming, which decodes the last bytes without checking them all.
        if (!utils::is_valid_utf8(raw))
            return std::unexpected(damaged_file(Error("invalid utf-8 sequence"), alternates));
        const std::string_view line = trim_end(raw);
        // Comment lines and relative paths as git reads this file: a relative path names a directory
        // relative to the objects directory whose file lists it.
        if (line.empty() || line.front() == '#')
            continue;
        const std::string next = line.front() == '/' ? std::string(line) : utils::join_path(directory, line);
        // Descends at once, so the alternates of this directory are listed before the one on the
        // next line. An error at any level ends the whole load.
        BT_TRY(load_alternates(next, object_dirs, depth + 1));
    }
    return {};
}

Result<const pack::PackList*> packs_of(const ObjectDb& db) {
    // The cell owns the list, so the pointer is good only while the database keeps it. The
    // directories are scanned when the list is built; later calls get the same list.
    return db.packs.get_or_try_init([&]() -> Result<std::unique_ptr<pack::PackList>> {
        BT_ASSIGN_OR_RETURN(pack::PackList list, pack::load_packs(db.object_dirs));
        return std::make_unique<pack::PackList>(std::move(list));
    });
}

void release_mapped_pages(const ObjectDb& db) {
    // get() only looks at what is already loaded: a pack list or commit-graph that nobody has used
    // is not built just to release its pages.
    if (const pack::PackList* packs = db.packs.get()) {
        for (const pack::PackFile& pack : packs->packs) {
            pack.index.release_pages();
            // A pack whose data is not mapped gives null here and has only its index pages to
            // release.
            if (const pack::PackData* data = pack.mapped_data())
                data->mapping.release_pages();
        }
    }
    if (const commit_graph::CommitGraph* graph = db.commit_graph.get())
        for (const commit_graph::CommitGraphFile& file : graph->files)
            file.map.release_pages();
}

Result<std::optional<RawObject>> find_object(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(const pack::PackList* packs, packs_of(db));
    for (const pack::PackFile& pack : packs->packs) {
        // A pack is mapped, not read: whatever fails in it is damage of the object.
        Result<std::optional<RawObject>> found = pack::find_in_pack_index(pack, id, inflater);
        // The first failing pack ends the search. A canceled read says nothing about the object,
        // so its error passes unchanged and is not reported as damage.
        if (!found)
            return std::unexpected(found.error().is_canceled()
                                       ? std::move(found).error()
                                       : damaged_object(std::move(found).error(), id.to_hex()));
        // Success with an empty optional means only that this pack lacks the id, and the next one
        // is tried.
        if (*found)
            return found;
    }
    for (const std::string& directory : db.object_dirs) {
        BT_ASSIGN_OR_RETURN(std::optional<RawObject> found,
                            loose::read_loose_object(loose::loose_object_path(directory, id), inflater));
        if (found)
            return found;
    }
    // An absent object is no error: this is reached only after every pack and every directory
    // answered without one.
    return std::nullopt;
}

Result<std::optional<RawObject>> read_object(const ObjectDb& db, const ObjectId& id, Inflater& inflater) {
    Result<std::optional<RawObject>> found = find_object(db, id, inflater);
    if (!found)
        return std::unexpected(std::move(found).error().context(fmt::format("read object {}", id.to_hex())));
    // An absent object passes through as an empty optional, so callers must check for it
    // separately from the error.
    if (*found && (*found)->kind != ObjectKind::Commit)
        return std::unexpected(not_commit_error().context(fmt::format("read object {}", id.to_hex())));
    return found;
}

// The inverse of object_kind_name. The match is exact: "Tree" or "tree " is an error.
Result<ObjectKind> parse_object_kind(std::string_view name) {
    if (name == "tree")
        return ObjectKind::Tree;
    if (name == "blob")
        return ObjectKind::Blob;
    if (name == "commit")
        return ObjectKind::Commit;
    if (name == "tag")
        return ObjectKind::Tag;
    // Bytes that are not UTF-8 are replaced by a fixed word, so they do not get into the error
    // text.
    return std::unexpected(Error::format("parse object type in '{}'", utils::is_valid_utf8(name)
                                                                          ? std::string(name)
                                                                          : std::string("non-utf8")));
}

namespace {
// Shared by the function that makes the error and the one that recognizes it by its text, so the
// two cannot drift apart.
constexpr std::string_view kNotCommitMessage = "not a commit object";
}

Error not_commit_error() {
    return Error(std::string(kNotCommitMessage));
}

bool is_not_commit_error(const Error& error) {
    const std::vector<std::string> messages = error.messages();
    // Only the last message counts: "read object <id>" followed by "not a commit object" matches.
    // The empty test must come first, as back() needs an element.
    return !messages.empty() && messages.back() == kNotCommitMessage;
}

Error find_obj_error(const ObjectId& id) {
    return Error(find_obj_message(id));
}

std::string find_obj_message(const ObjectId& id) {
    return "find obj " + id.to_hex();
}

Error mismatch_error_text(std::string_view message, std::string_view left, std::string_view right) {
    // Just enough for an id in hex, which has 40 digits. "tree" and "commit" give "<message> (tree
    // vs commit)"; if either value is unfit, both are dropped.
    constexpr size_t kLimit = 40;
    const auto plain = [](std::string_view text) {
        return text.size() <= kLimit && text.find_first_of(" \n") == std::string_view::npos;
    };
    if (!plain(left) || !plain(right))
        return Error(std::string(message));
    return Error::format("{} ({} vs {})", message, left, right);
}

} // namespace object_db
