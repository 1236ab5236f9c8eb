/*
 * Climbs from a starting path towards the root, looking in each folder for a ".git" entry, and
 * reports the working tree and git directories it leads to. discover_repository makes the start
 * absolute once, since the climb by lexical_parent has to end at "/". A ".git" folder is accepted
 * by its entries, a ".git" file by what is_git_directory says of its target, and read_commondir
 * then tells a linked worktree from a repository of its own. Git directories are resolved through
 * symbolic links, while the working tree path stays lexical. No state is kept between calls.
 */
#include "object_db/discover.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/config.h"
#include "utils.h"

namespace object_db {

namespace {

// The test for a trailing slash keeps the root right: "/" and ".git" give "/.git", not "//.git". A
// name that itself starts with "/" gets no special treatment, so callers test for absolute paths
// first.
std::string join(const std::string& directory, std::string_view name) {
    if (directory.empty())
        return std::string(name);
    if (directory.back() == '/')
        return directory + std::string(name);
    return directory + "/" + std::string(name);
}

// stat follows symbolic links, so a dangling link counts as missing, and so does an entry that
// cannot be reached for lack of permission.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The path with its last component removed, as a lexical operation; nothing for the root or an empty path.
std::optional<std::string> lexical_parent(std::string_view path) {
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return std::nullopt;
    const size_t slash = path.rfind('/', end - 1);
    // A single relative component such as "a" has the empty string as its parent, which is
    // distinct from having none.
    if (slash == std::string_view::npos)
        return std::string();
    size_t parent_end = slash;
    while (parent_end > 0 && path[parent_end - 1] == '/')
        --parent_end;
    // Runs of slashes before the last component go too: "a//b" gives "a". When nothing but slashes
    // is left, as for "/usr", the parent is the root.
    return parent_end == 0 ? std::string("/") : std::string(path.substr(0, parent_end));
}

Error absolute_error(const std::string& path, const std::string& cause) {
    return Error::format("cannot make '{}' absolute: {}", path, cause);
}

// Strips white space at both ends, Unicode white space included; the text is valid UTF-8.
std::string_view trim_unicode_whitespace(std::string_view text) {
    // Returns the width in bytes of the white space character at the front, or 0 when there is
    // none, so callers can strip exactly one whole character at a time.
    const auto leading_space = [](std::string_view s) -> size_t {
        if (s.empty())
            return 0;
        const auto b = static_cast<unsigned char>(s[0]);
        if (b == ' ' || (b >= 0x09 && b <= 0x0D))
            return 1;
        if (s.size() >= 2 && b == 0xC2 &&
            (static_cast<unsigned char>(s[1]) == 0x85 || static_cast<unsigned char>(s[1]) == 0xA0))
            return 2;
        if (s.size() >= 3) {
            const auto b1 = static_cast<unsigned char>(s[1]);
            const auto b2 = static_cast<unsigned char>(s[2]);
            if (b == 0xE1 && b1 == 0x9A && b2 == 0x80)
                return 3; // U+1680
            // No lower bound on b2 is needed: in valid UTF-8 a continuation byte is at least 0x80.
            if (b == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
                return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
            if (b == 0xE2 && b1 == 0x81 && b2 == 0x9F)
                return 3; // U+205F
            if (b == 0xE3 && b1 == 0x80 && b2 == 0x80)
                return 3; // U+3000
        }
        return 0;
    };
    while (const size_t n = leading_space(text))
        text.remove_prefix(n);
    for (;;) {
        size_t n = 0;
        // UTF-8 has to be tried backwards by width. For text ending in C2 A0 the one-byte tail
        // matches nothing and the two-byte tail reports 2, so both bytes go together. Requiring
        // the result to equal the width rejects a tail like " x", whose space is not the last
        // character.
        for (size_t width = 1; width <= 3 && width <= text.size(); ++width) {
            const std::string_view tail = text.substr(text.size() - width);
            if (leading_space(tail) == width) {
                n = width;
                break;
            }
        }
        if (n == 0)
            break;
        text.remove_suffix(n);
    }
    return text;
}

Error cannot_read(const std::string& path, const std::string& cause) {
    return Error::format("cannot read '{}': {}", path, cause);
}

// core.bare of a git directory's configuration (its common directory's for a linked worktree); nothing
// when the file cannot be read or does not say.
std::optional<bool> configured_bare(const std::string& git_dir) {
    // A linked worktree's own git directory has no say here; the lookup moves to the common
    // directory when "commondir" names one.
    const std::string common = read_commondir(git_dir).value_or(git_dir);
    const auto sections = config::parse_config_file(join(common, "config"));
    if (!sections)
        return std::nullopt;
    return config::get_bool(*sections, "core", "bare");
}

Error bare_repository(const std::string& git_dir) {
    return Error::format("'{}' is a bare repository, which has no working tree", git_dir);
}

} // namespace

Result<std::string> make_absolute(const std::string& path) {
    if (path.empty())
        return std::unexpected(absolute_error(path, "cannot make an empty path absolute"));
    std::string combined;
    if (path.front() == '/') {
        combined = path;
    } else {
        std::vector<char> buffer(PATH_MAX);
        // ERANGE means only that the buffer is too small, so it is doubled and the call repeated;
        // another error, such as a current directory that was deleted, ends the attempt.
        while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
            if (errno != ERANGE)
                return std::unexpected(absolute_error(path, Error::from_errno(errno).to_string()));
            buffer.resize(buffer.size() * 2);
        }
        std::string_view relative = path;
        if (relative == "." || relative.starts_with("./")) {
            relative.remove_prefix(1);
            while (!relative.empty() && relative.front() == '/')
                relative.remove_prefix(1);
        }
        combined = join(buffer.data(), relative);
    }
    // The components are views into combined, which must stay unchanged until the result is built.
    // With "/w" as the current directory, "./a/../b" becomes "/w/a/../b", then the components "w"
    // and "b", then "/w/b".
    std::vector<std::string_view> components;
    std::string_view rest = combined;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            // A ".." at the root has nothing to remove and is dropped, so "/../a" is "/a".
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string result;
    for (const auto component : components) {
        result += '/';
        result += component;
    }
    return result.empty() ? std::string("/") : result;
}

Result<std::string> canonicalize_or_absolute(const std::string& path) {
    // Given a null buffer, realpath allocates the result itself, hence the free after copying. It
    // fails when a component does not exist; the lexical form then still gives the caller an
    // absolute path.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    return make_absolute(path);
}

std::optional<std::string> read_commondir(const std::string& git_dir) {
    auto content = utils::read_file(join(git_dir, "commondir"));
    if (!content || !utils::is_valid_utf8(*content))
        return std::nullopt;
    const std::string text(trim_unicode_whitespace(*content));
    // A relative target counts from git_dir, not from the current directory: "../.." in
    // "/r/.git/worktrees/w" leads to "/r/.git".
    const std::string target = text.starts_with('/') ? text : join(git_dir, text);
    auto resolved = canonicalize_or_absolute(target);
    if (!resolved)
        return std::nullopt;
    return *resolved;
}

Result<Discovery> discover_repository(const std::string& path) {
    struct stat info {};
    std::string start;
    // Anything but an existing directory, a deleted file included, starts the search at its parent
    // folder.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        start = path;
    } else {
        auto parent = lexical_parent(path);
        if (!parent)
            return std::unexpected(Error::format("cannot get parent of '{}'", path));
        start = std::move(*parent);
    }
    BT_ASSIGN_OR_RETURN(std::string current, make_absolute(start));

    // A git directory met on the way without a working tree of its own: if no folder above holds a ".git",
    // the path was inside a bare repository.
    std::optional<std::string> bare_candidate;
    for (;;) {
        const std::string dot_git = join(current, ".git");
        struct stat entry {};
        if (::stat(dot_git.c_str(), &entry) == 0) {
            if (S_ISDIR(entry.st_mode)) {
                // A ".git" folder lacking these entries does not end the search; the climb goes on
                // past it.
                if (exists(join(dot_git, "HEAD")) &&
                    (exists(join(dot_git, "objects")) || exists(join(dot_git, "commondir")))) {
                    BT_ASSIGN_OR_RETURN(std::string git_dir, canonicalize_or_absolute(dot_git));
                    return Discovery{current, std::move(git_dir), std::nullopt};
                }
            } else if (S_ISREG(entry.st_mode)) {
                auto content = utils::read_file(dot_git);
                // Unlike an incomplete ".git" folder, a ".git" file that cannot be read or parsed
                // stops the search with an error, so no repository further up is taken in its
                // place.
                if (!content)
                    return std::unexpected(cannot_read(dot_git, content.error().to_string()));
                if (!utils::is_valid_utf8(*content))
                    return std::unexpected(cannot_read(dot_git, "stream did not contain valid UTF-8"));
                const std::string_view text = trim_unicode_whitespace(*content);
                constexpr std::string_view prefix = "gitdir: ";
                if (!text.starts_with(prefix))
                    return std::unexpected(Error::format("invalid gitfile format in '{}'", dot_git));
                const std::string target_text(text.substr(prefix.size()));
                // A relative target counts from the folder holding the ".git" file:
                // "../.git/modules/s" in "/r/s" resolves to "/r/.git/modules/s".
                const std::string target =
                    target_text.starts_with('/') ? target_text : join(current, target_text);
                BT_ASSIGN_OR_RETURN(std::string resolved, canonicalize_or_absolute(target));
                // Whatever the file names is where every later read and write goes: a folder that is no
                // git directory (a system folder, the file itself, a folder since deleted) is refused
                // here, as git refuses it, rather than taken for a repository.
                if (!is_git_directory(resolved))
                    return std::unexpected(
                        Error::format("'{}' names '{}', which is not a git directory", dot_git, resolved));
                // With a "commondir" this is a linked worktree: the common directory becomes
                // git_dir and the named one is kept beside it. Without one, as for a submodule,
                // the named directory is the whole repository.
                if (auto common = read_commondir(resolved))
                    return Discovery{current, std::move(*common), std::move(resolved)};
                return Discovery{current, std::move(resolved), std::nullopt};
            }
        }
        // A git directory reached directly: a bare repository when its configuration says so (or says
        // nothing, as git takes it); the ".git" folder of a working tree says core.bare = false and the
        // search goes on to the working tree above it.
        if (!bare_candidate && is_git_directory(current)) {
            const std::optional<bool> bare = configured_bare(current);
            if (bare.value_or(false))
                return std::unexpected(bare_repository(current));
            if (!bare)
                bare_candidate = current;
        }
        if (current == "/") {
            if (bare_candidate)
                return std::unexpected(bare_repository(*bare_candidate));
            return std::unexpected(
                Error::format("not a git repository (or any parent up to root): '{}'", start));
        }
        // Since current is absolute and not "/", each step drops one component: "/a/b", "/a", "/",
        // where the test above ends the loop.
        current = lexical_parent(current).value_or("/");
    }
}

bool is_git_directory(const std::string& directory) {
    const std::string head = join(directory, "HEAD");
    struct stat info {};
    // lstat, because HEAD may itself be a symbolic link to a ref. Such a link is judged by its
    // target text, so it counts even when the branch it names has no file yet.
    if (::lstat(head.c_str(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = ::readlink(head.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // readlink writes no terminating NUL, so the view must take its length from the return
        // value.
        const std::string target = utils::to_utf8_lossy(std::string_view(buffer.data(), size_t(length)));
        if (!target.starts_with("refs/"))
            return false;
    } else {
        auto content = utils::read_file(head);
        if (!content)
            return false;
        const std::string_view bytes = std::string_view(*content).substr(0, 255);
        bool valid = false;
        if (bytes.starts_with("ref:")) {
            size_t pos = 4;
            while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\n' ||
                                          bytes[pos] == '\f' || bytes[pos] == '\r'))
                ++pos;
            // For "ref: refs/heads/main" pos moves from 4 to 5, and the rest must start with
            // "refs/".
            valid = bytes.substr(pos).starts_with("refs/");
        } else {
            size_t digits = 0;
            while (digits < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[digits])))
                ++digits;
            // A detached HEAD holds an object id: 40 hex digits for SHA-1, and the 64 of SHA-256
            // pass as well.
            valid = digits >= 40;
        }
        if (!valid)
            return false;
    }
    // A linked worktree has its own HEAD but shares objects and refs, so those two are looked for
    // in the common directory.
    const std::string base = read_commondir(directory).value_or(directory);
    return exists(join(base, "objects")) && exists(join(base, "refs"));
}

} // namespace object_db
