#include "object_db/refs_db/files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <fmt/format.h>

#include "object_db/object/parsing.h"
#include "object_db/packed_batch.h"
#include "object_db/refs_db/packed_refs.h"
#include "object_db/refs_db/text.h"
#include "parsing/parsing.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::refs_db::files {

namespace {

// The first line: up to the first line feed or carriage return.
std::string_view first_line(std::string_view text) {
    const size_t end = text.find_first_of("\n\r");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// Whether a name read from a symbolic reference stays inside the git directory when joined onto it.
bool is_safe_ref_path(std::string_view name) {
    if (name.empty() || name.starts_with('/') || name.find('\0') != std::string_view::npos)
        return false;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(pos, end - pos) == "..")
            return false;
        pos = end + 1;
    }
    return true;
}

// git's white space: blank, tab, line feed, carriage return.
bool is_git_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_absent(int error_number) {
    return error_number == ENOENT || error_number == ENOTDIR || error_number == EISDIR;
}

Result<ObjectKind> parse_tag_target_kind(std::string_view name) {
    if (name == "commit")
        return ObjectKind::Commit;
    if (name == "tree")
        return ObjectKind::Tree;
    if (name == "blob")
        return ObjectKind::Blob;
    if (name == "tag")
        return ObjectKind::Tag;
    return std::unexpected(Error::format("parse object kind in '{}'", utils::display_utf8_or_marker(name)));
}

// The target of one tag object: its id and kind.
Result<std::pair<ObjectId, ObjectKind>> parse_tag_target(std::string_view bytes) {
    ::parsing::ByteCursor cursor{bytes, 0};
    BT_ASSIGN_OR_RETURN(const auto target, object::parsing::parse_header_oid(cursor, "object "));
    if (!target)
        return std::unexpected(
            Error(fmt::format("find 'object' header for tag:\n{}", ::parsing::display_bytes(cursor))));
    BT_ASSIGN_OR_RETURN(const auto kind_text, ::parsing::read_line_value(cursor, "type "));
    if (!kind_text)
        return std::unexpected(
            Error(fmt::format("find 'type' tag header:\n{}", ::parsing::display_bytes(cursor))));
    BT_ASSIGN_OR_RETURN(const ObjectKind kind, parse_tag_target_kind(*kind_text));
    return std::pair{*target, kind};
}

} // namespace

Result<FileWalk> FileWalk::open(const std::string& root) {
    DIR* dir = ::opendir(root.c_str());
    if (!dir)
        return std::unexpected(Error::from_errno(errno));
    FileWalk walk;
    walk.stack_.push_back({dir, root});
    return walk;
}

FileWalk::FileWalk(FileWalk&& other) noexcept
    : stack_(std::exchange(other.stack_, {}))
    , current_(std::move(other.current_)) {}

FileWalk& FileWalk::operator=(FileWalk&& other) noexcept {
    if (this != &other) {
        close_all();
        stack_ = std::exchange(other.stack_, {});
        current_ = std::move(other.current_);
    }
    return *this;
}

FileWalk::~FileWalk() {
    close_all();
}

void FileWalk::close_all() {
    for (auto& level : stack_)
        ::closedir(level.dir);
    stack_.clear();
}

const FileWalk::File* FileWalk::next() {
    while (!stack_.empty()) {
        DIR* dir = stack_.back().dir;
        // A read error of the directory ends it like its end: its remaining entries cannot be reached.
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ::closedir(dir);
            stack_.pop_back();
            continue;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            current_.path = utils::join_path(stack_.back().path, name);
            current_.dir_fd = ::dirfd(dir);
            current_.name = std::string_view(current_.path).substr(current_.path.size() - name.size());
            return &current_;
        }
        if (type != DT_DIR)
            continue;
        UniqueFd fd(::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd)
            continue;
        DIR* child = ::fdopendir(fd.get());
        if (!child)
            continue;
        fd.release(); // the directory stream owns it now
        std::string child_path = utils::join_path(stack_.back().path, name);
        stack_.push_back({child, std::move(child_path)});
    }
    return nullptr;
}

Result<RefTarget> read_head_symref(const std::string& git_dir) {
    BT_ASSIGN_OR_RETURN(const std::string content, utils::read_file(utils::join_path(git_dir, "HEAD")));
    if (auto error = text::utf8_error(content))
        return std::unexpected(std::move(*error));
    const std::string_view trimmed = text::trim_end_unicode(content);
    if (const auto id = text::parse_exact_oid(trimmed))
        return RefTarget{*id};
    if (trimmed.starts_with("ref: "))
        return RefTarget{SymbolicTarget{std::string(trimmed.substr(5))}};
    return std::unexpected(Error::format("parse ref '{}'", trimmed));
}

Result<RefTarget> parse_loose_ref(std::string_view content) {
    while (!content.empty() && is_git_space(content.back()))
        content.remove_suffix(1);
    if (content.starts_with("ref:")) {
        std::string_view target = content.substr(4);
        while (!target.empty() && is_git_space(target.front()))
            target.remove_prefix(1);
        if (target.empty())
            return std::unexpected(Error("empty symbolic reference"));
        if (!utils::is_valid_utf8(target) || std::any_of(target.begin(), target.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20;
            }))
            return std::unexpected(Error("symbolic reference to a name that is not text"));
        return RefTarget{SymbolicTarget{std::string(target)}};
    }
    constexpr size_t kHexLength = ObjectId::kSize * 2;
    if (content.size() < kHexLength || (content.size() > kHexLength && !is_git_space(content[kHexLength])))
        return std::unexpected(Error("OID length must be 40"));
    const std::optional<ObjectId> id = ObjectId::from_hex(content.substr(0, kHexLength));
    if (!id)
        return std::unexpected(Error("invalid hex value"));
    if (id->is_zero())
        return std::unexpected(Error("null object id"));
    return RefTarget{*id};
}

Result<std::optional<ObjectId>> resolve_ref(const std::string& worktree_git_dir,
                                            const std::string& common_git_dir, std::string_view name,
                                            int depth) {
    if (depth <= 0 || !is_safe_ref_path(name))
        return std::nullopt;
    const bool own = has_root_ref_syntax(name) || is_per_worktree_ref(name);
    const std::string path = utils::join_path(own ? worktree_git_dir : common_git_dir, name);
    int error_number = 0;
    auto content = utils::read_file(path, &error_number);
    if (content) {
        BT_ASSIGN_OR_RETURN(const RefTarget target, add_context(parse_loose_ref(*content), [&] {
                                return fmt::format("parse oid in '{}'", path);
                            }));
        if (const auto* symbolic = std::get_if<SymbolicTarget>(&target))
            return resolve_ref(worktree_git_dir, common_git_dir, symbolic->name, depth - 1);
        return std::get<ObjectId>(target);
    }
    if (!is_absent(error_number))
        return std::unexpected(
            std::move(content).error().context(fmt::format("read reference file '{}'", path)));

    BT_ASSIGN_OR_RETURN(const packed_refs::PackedRefsFile packed, packed_refs::read(common_git_dir));
    // The id of the reference itself: HEAD names a branch, never a tag to peel.
    if (const packed_refs::PackedRef* found = packed.find(name))
        return found->id;
    return std::nullopt;
}

Result<ObjectId> peel_loose_tag(const RepoPath& /*paths*/, const ObjectDb& db, Inflater& inflater,
                                const ObjectId& id) {
    ObjectId current = id;
    for (;;) {
        auto found = find_object(db, current, inflater);
        if (!found)
            return std::unexpected(
                std::move(found).error().context(fmt::format("read tag object for {}", current.to_hex())));
        if (!*found)
            return std::unexpected(Error::format("find object {}", current.to_hex()));
        const RawObject& object = **found;
        if (object.kind != ObjectKind::Tag)
            return current;
        auto target = parse_tag_target(object.data);
        if (!target)
            return std::unexpected(
                std::move(target).error().context(fmt::format("parse tag {}", current.to_hex())));
        if (target->second != ObjectKind::Tag)
            return target->first;
        current = target->first;
    }
}

std::vector<Result<ObjectId>> peel_tags(const RepoPath& paths, const ObjectDb& db,
                                        std::span<const ObjectId> ids) {
    std::vector<Result<ObjectId>> peeled;
    if (ids.empty())
        return peeled;
    peeled.reserve(ids.size());
    const std::vector<std::optional<RawObject>> objects =
        packed_batch::read_packed_objects(db, ids, utils::CancelFlag{}).objects;
    Inflater inflater;
    for (size_t index = 0; index < ids.size(); ++index) {
        const ObjectId& id = ids[index];
        // What the batch did not read (a loose object, a missing one, an entry that does not read) is read
        // as a single tag is, meeting the same errors.
        if (!objects[index]) {
            peeled.push_back(peel_loose_tag(paths, db, inflater, id));
            continue;
        }
        const RawObject& object = *objects[index];
        if (object.kind != ObjectKind::Tag) {
            peeled.push_back(id);
            continue;
        }
        auto target = parse_tag_target(object.data);
        if (!target) {
            peeled.push_back(
                std::unexpected(std::move(target).error().context(fmt::format("parse tag {}", id.to_hex()))));
            continue;
        }
        // A tag of a tag is rare: the rest of its chain is read one object at a time.
        peeled.push_back(target->second == ObjectKind::Tag
                             ? peel_loose_tag(paths, db, inflater, target->first)
                             : Result<ObjectId>(target->first));
    }
    return peeled;
}

Result<std::vector<RefRecord>> read_loose_refs(const std::string& git_dir, const RepoPath& paths,
                                               const ObjectDb& db, std::vector<SkippedRef>& skipped) {
    if (!utils::is_valid_utf8(git_dir))
        return std::unexpected(Error::format("encode '{}' to str", utils::to_utf8_lossy(git_dir)));
    const std::string root = utils::join_path(git_dir, "refs");
    auto walk = FileWalk::open(root);
    if (!walk)
        return std::unexpected(std::move(walk).error().context(fmt::format("read files in '{}'", root)));

    std::vector<RefRecord> refs;
    // The tags, peeled together once every file is read.
    std::vector<size_t> tags;
    std::vector<ObjectId> tag_ids;
    while (const FileWalk::File* file = walk->next()) {
        if (file->name.starts_with('.') || file->name.ends_with(".lock"))
            continue;
        std::string_view relative = file->path;
        if (!relative.starts_with(git_dir))
            continue;
        relative.remove_prefix(git_dir.size());
        if (relative.starts_with('/'))
            relative.remove_prefix(1);
        const auto skip = [&](std::string reason) {
            skipped.push_back({utils::printable_bytes(relative), std::move(reason)});
        };
        // A name that is not UTF-8 is kept as its bytes, as packed-refs keeps it, so that the branch is
        // listed rather than lost; the interface decodes it for display.
        if (!is_valid_ref_name(relative)) {
            skip("is not a valid reference name");
            continue;
        }
        auto content = utils::read_file_at(file->dir_fd, file->name.data());
        if (!content) {
            skip("cannot be read: " + content.error().to_string());
            continue;
        }
        auto target = parse_loose_ref(*content);
        if (!target) {
            skip(content->empty() ? "is empty" : "holds no object id");
            continue;
        }
        std::string name(relative);
        if (const auto* id = std::get_if<ObjectId>(&*target); id && name.starts_with("refs/tags/")) {
            tags.push_back(refs.size());
            tag_ids.push_back(*id);
        }
        refs.push_back({std::move(name), std::move(*target)});
    }
    std::vector<Result<ObjectId>> peeled = peel_tags(paths, db, tag_ids);
    for (size_t tag = 0; tag < tags.size(); ++tag)
        // A tag object that cannot be peeled (a bad header) keeps its reference, naming the tag object
        // itself, as git lists it: one broken tag must not hide every other reference.
        if (peeled[tag])
            refs[tags[tag]].target = *peeled[tag];
    return refs;
}

Result<std::vector<RefRecord>> read_root_refs(const std::string& dir) {
    DIR* handle = ::opendir(dir.c_str());
    if (!handle)
        return std::unexpected(Error::from_errno(errno));
    std::vector<RefRecord> refs;
    std::optional<Error> failure;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (!is_root_ref(name))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(handle), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            failure = Error::from_errno(errno);
            break;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        auto content = utils::read_file_at(::dirfd(handle), entry->d_name);
        if (!content) {
            failure = std::move(content).error();
            break;
        }
        const std::string_view line = first_line(*content);
        if (line.size() < 5)
            continue;
        if (line.starts_with("ref: "))
            refs.push_back({std::string(name), SymbolicTarget{std::string(line.substr(5))}});
        else if (const auto id = text::parse_exact_oid(line))
            refs.push_back({std::string(name), *id});
    }
    ::closedir(handle);
    if (failure)
        return std::unexpected(std::move(*failure));
    sort_refs_by_name(refs);
    return refs;
}

Result<std::vector<RefRecord>> read_packed_refs(const RepoPath& paths, const ObjectDb& db,
                                                std::vector<SkippedRef>& skipped) {
    const std::string& git_dir = paths.git_dir;
    BT_ASSIGN_OR_RETURN(const packed_refs::PackedRefsFile file, packed_refs::read(git_dir));
    skipped.insert(skipped.end(), file.content.skipped.begin(), file.content.skipped.end());
    std::vector<RefRecord> refs;
    refs.reserve(file.content.refs.size());
    // Tags are reported peeled; without the header's promise the object says whether there is a peel.
    std::vector<size_t> tags;
    std::vector<ObjectId> tag_ids;
    for (const packed_refs::PackedRef& ref : file.content.refs) {
        if (!ref.peel_known && ref.name.starts_with("refs/tags/")) {
            tags.push_back(refs.size());
            tag_ids.push_back(ref.id);
        }
        refs.push_back({std::string(ref.name), ref.peeled.value_or(ref.id)});
    }
    std::vector<Result<ObjectId>> peeled = peel_tags(paths, db, tag_ids);
    for (size_t tag = 0; tag < tags.size(); ++tag)
        // As for a loose tag: one that cannot be peeled names the tag object itself and hides no other
        // reference.
        if (peeled[tag])
            refs[tags[tag]].target = *peeled[tag];
    return refs;
}

} // namespace object_db::refs_db::files
