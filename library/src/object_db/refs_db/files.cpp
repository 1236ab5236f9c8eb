#include "object_db/refs_db/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <fmt/format.h>

#include "object_db/object/parsing.h"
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
        const std::string_view line = first_line(*content);
        if (line.size() >= 5 && line.starts_with("ref: ")) {
            const std::string_view target = line.substr(5);
            if (!utils::is_valid_utf8(target))
                return std::nullopt;
            return resolve_ref(worktree_git_dir, common_git_dir, text::trim_unicode(target), depth - 1);
        }
        return add_context(text::parse_oid_strict(text::trim_ascii(line)),
                           [&] { return fmt::format("parse oid in '{}'", path); });
    }
    if (!is_absent(error_number))
        return std::unexpected(
            std::move(content).error().context(fmt::format("read reference file '{}'", path)));

    auto packed = utils::read_file(utils::join_path(common_git_dir, "packed-refs"), &error_number);
    if (!packed) {
        if (is_absent(error_number))
            return std::nullopt;
        return std::unexpected(
            std::move(packed).error().context(fmt::format("read packed-refs file at '{}'", common_git_dir)));
    }
    const std::string_view bytes = *packed;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.starts_with('#') || line.starts_with('^'))
            continue;
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            continue;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (blank >= line.size() || line.substr(blank + 1) != name)
            continue;
        return text::parse_exact_oid(line.substr(0, blank));
    }
    return std::nullopt;
}

Result<ObjectId> peel_loose_tag(const RepoPath& paths, const ObjectDb& db, Inflater& inflater,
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

Result<std::vector<RefRecord>> read_loose_refs(const std::string& git_dir, const RepoPath& paths,
                                               const ObjectDb& db) {
    if (!utils::is_valid_utf8(git_dir))
        return std::unexpected(Error::format("encode '{}' to str", utils::to_utf8_lossy(git_dir)));
    const std::string root = utils::join_path(git_dir, "refs");
    auto walk = FileWalk::open(root);
    if (!walk)
        return std::unexpected(std::move(walk).error().context(fmt::format("read files in '{}'", root)));

    std::optional<Inflater> inflater;
    std::vector<RefRecord> refs;
    while (const FileWalk::File* file = walk->next()) {
        if (file->name.starts_with('.') || file->name.ends_with(".lock"))
            continue;
        auto content = utils::read_file_at(file->dir_fd, file->name.data());
        if (!content || !utils::is_valid_utf8(*content))
            continue;
        std::string_view relative = file->path;
        if (!relative.starts_with(git_dir))
            continue;
        relative.remove_prefix(git_dir.size());
        if (relative.starts_with('/'))
            relative.remove_prefix(1);
        // A name that is not UTF-8 is kept as its bytes, as packed-refs keeps it, so that the branch is
        // listed rather than lost; the interface decodes it for display.
        std::string name(relative);
        for (char& c : name)
            if (c == '\\')
                c = '/';

        const std::string_view value = text::trim_end_unicode(*content);
        if (value.starts_with("ref: ")) {
            refs.push_back({std::move(name), SymbolicTarget{std::string(value.substr(5))}});
            continue;
        }
        auto id = text::parse_oid_strict(value);
        if (!id)
            return std::unexpected(
                std::move(id).error().context(fmt::format("parse oid in '{}'", file->path)));
        ObjectId target = *id;
        if (name.starts_with("refs/tags/")) {
            if (!inflater)
                inflater.emplace();
            // A tag object that cannot be peeled (a bad header) keeps its reference, naming the tag object
            // itself, as git lists it: one broken tag must not hide every other reference.
            if (auto peeled = peel_loose_tag(paths, db, *inflater, target))
                target = *peeled;
        }
        refs.push_back({std::move(name), target});
    }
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

Result<std::vector<RefRecord>> parse_packed_refs(std::string_view text) {
    static constexpr std::string_view kHeader = "# pack-refs with: ";
    std::vector<RefRecord> refs;
    refs.reserve(512);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (line.starts_with('#')) {
            if (!line.starts_with(kHeader))
                continue;
            const std::string_view traits = line.substr(kHeader.size());
            if (auto error = text::utf8_error(traits))
                return std::unexpected(std::move(*error).context("validate header"));
            if (traits.find("fully-peeled") == std::string_view::npos)
                return std::unexpected(Error("Unsupported packed-refs format. Missing 'fully-peeled' header")
                                           .context("validate header"));
            continue;
        }
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() < 41)
            continue;
        if (line.starts_with('^')) {
            const auto peeled = ObjectId::from_hex(line.substr(1, 40));
            if (peeled && !refs.empty())
                refs.back().target = *peeled;
            continue;
        }
        const auto id = ObjectId::from_hex(line.substr(0, 40));
        if (!id || line[40] != ' ')
            continue;
        refs.push_back({std::string(line.substr(41)), *id});
    }
    return refs;
}

Result<std::vector<RefRecord>> read_packed_refs(const std::string& git_dir) {
    const std::string path = utils::join_path(git_dir, "packed-refs");
    const auto context = [&] { return fmt::format("read packed-refs file at '{}'", git_dir); };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only a missing file means there are no packed references; any other failure hides references.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::vector<RefRecord>{};
        return std::unexpected(Error::from_errno(errno).context(context()));
    }
    BT_ASSIGN_OR_RETURN(const std::string content, add_context(utils::read_file(path), context));
    return parse_packed_refs(content);
}

} // namespace object_db::refs_db::files
