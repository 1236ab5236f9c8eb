/*
 * Loads git's configuration files into one ordered list of sections and answers lookups on it.
 * load_git_config reads the system file, the user's files and the repository's file in that order,
 * and read_with_includes and expand_includes call each other to put included sections in place.
 * Order is what carries precedence: find_last searches from the end, so the last setting wins. The
 * lookups at the end of the code share that search and differ in how they convert the value found.
 * Environment variables choose which files are read and what "~" means.
 */
#include "config/config.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include "config/system_config.h"
#include "gitignore/wildmatch.h"
#include "utils.h"

namespace config {

namespace {

// Deeper nesting is taken for an include cycle, as git does.
constexpr int kMaxIncludeDepth = 10;

// Keeps an unset variable (nothing) apart from an empty one, a difference system_config_path
// depends on. The value is copied because a later change to the environment may invalidate
// getenv's pointer.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> non_empty_environment(const char* name) {
    auto value = environment(name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// "~" and "~/..." from HOME, "~user/..." from the password database; nothing when that cannot be done.
std::optional<std::string> expand_home(const std::string& path) {
    if (path.empty() || path[0] != '~')
        return path;
    const size_t slash = path.find('/');
    // For "~bob/x" the slash is at 4, so user is the 3 bytes "bob" and rest is "/x". A bare "~"
    // leaves both empty.
    const std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    if (user.empty()) {
        auto home = non_empty_environment("HOME");
        if (!home)
            return std::nullopt;
        return *home + rest;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    // getpwnam_r returns 0 for an unknown user as well and then leaves found null, so both are
    // checked. The entry's strings lie in buffer, so the directory must be copied out before
    // returning.
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir) + rest;
}

// Keeps the slash for a file in the root: "/x" gives "/", "a/b" gives "a", and a bare "x" gives
// ".".
std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Falls back to the path as given when it cannot be resolved, for example because it does not
// exist.
std::string real_path_or(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// Filled once by load_git_config and passed unchanged to every level of includes, so all
// conditions are judged against the same repository state.
struct LoadContext {
    // The git directory that "gitdir:" conditions are matched against: resolved, then as given. For a
    // linked worktree it is the worktree's own git directory.
    std::string git_dir_real;
    std::string git_dir_given;
    // The branch HEAD names ("refs/heads/" left out), or nothing when HEAD is detached or unreadable.
    std::optional<std::string> branch;
};

std::optional<std::string> read_head_branch(const std::string& git_dir) {
    auto head = utils::read_file(git_dir + "/HEAD");
    if (!head)
        return std::nullopt;
    std::string_view text = *head;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    constexpr std::string_view kPrefix = "ref: refs/heads/";
    if (!text.starts_with(kPrefix))
        return std::nullopt;
    // The rest may hold slashes itself: "ref: refs/heads/feature/x" gives "feature/x".
    return std::string(text.substr(kPrefix.size()));
}

// Compares the first length bytes literally, with no wildcards. A length of 0 always holds, which
// is the case for conditions that do not start with "./".
bool prefix_equals(std::string_view pattern, std::string_view text, size_t length, bool icase) {
    if (text.size() < length || pattern.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char a = icase ? utils::ascii_lower(pattern[i]) : pattern[i];
        const char b = icase ? utils::ascii_lower(text[i]) : text[i];
        if (a != b)
            return false;
    }
    return true;
}

bool wildmatches(std::string_view pattern, std::string_view text, bool icase) {
    return gitignore::wildmatch::wildmatch(pattern, text, 0, icase) ==
           gitignore::wildmatch::WildMatchResult::WmMatch;
}

// An includeIf condition of the file at including_path. "gitdir:", "gitdir/i:" and "onbranch:" are known;
// other conditions never hold.
bool condition_holds(std::string_view condition, const std::string& including_path,
                     const LoadContext& context) {
    if (condition.starts_with("onbranch:")) {
        std::string pattern(condition.substr(9));
        if (!context.branch || pattern.empty())
            return false;
        if (pattern.back() == '/')
            pattern += "**";
        return wildmatches(pattern, *context.branch, false);
    }
    bool icase = false;
    if (condition.starts_with("gitdir:")) {
        condition.remove_prefix(7);
    } else if (condition.starts_with("gitdir/i:")) {
        condition.remove_prefix(9);
        icase = true;
    } else {
        return false;
    }
    auto expanded = expand_home(std::string(condition));
    if (!expanded)
        return false;
    std::string pattern = std::move(*expanded);
    size_t prefix = 0;
    if (pattern.size() >= 2 && pattern[0] == '.' && pattern[1] == '/') {
        // Relative to the directory of the file that holds the condition; that part matches literally.
        const std::string directory = directory_of(real_path_or(including_path));
        // In /home/u/.gitconfig, "./work/" becomes "/home/u/work/" and prefix is 7 + 1 = 8, which
        // covers "/home/u/". Comparing that part literally keeps characters such as "[" in the
        // directory's name from acting as wildcards.
        pattern = directory + pattern.substr(1);
        prefix = directory.size() + 1;
    } else if (pattern.empty() || pattern[0] != '/') {
        pattern = "**/" + pattern;
    }
    if (!pattern.empty() && pattern.back() == '/')
        pattern += "**";

    // A match with either form is enough, so a condition can be written with the symbolic link's
    // path or with the resolved one.
    for (const std::string* text : {&context.git_dir_real, &context.git_dir_given}) {
        // Also guards the substr calls below, which would throw if the text were shorter than
        // prefix.
        if (!prefix_equals(pattern, *text, prefix, icase))
            continue;
        if (wildmatches(std::string_view(pattern).substr(prefix), std::string_view(*text).substr(prefix),
                        icase))
            return true;
    }
    return false;
}

// Declared ahead because it and expand_includes call each other.
Result<ConfigSections> read_with_includes(const std::string& path, const LoadContext& context, int depth,
                                          int* errno_out);

// Puts the sections of every included file right after the include that names it, so that lookups see
// them as if they stood there: later lines of the including file still win over them.
Result<void> expand_includes(ConfigSections& sections, const std::string& path, const LoadContext& context,
                             int depth) {
    // The walk runs over a separate list while sections is rebuilt in order, so adding to it does
    // not disturb the loop.
    const std::vector<ConfigSection> own = sections.take_sections();
    for (const ConfigSection& section : own) {
        const bool includes =
            (utils::equals_ignore_ascii_case(section.name, "include") && section.subsection.empty()) ||
            (utils::equals_ignore_ascii_case(section.name, "includeif") &&
             condition_holds(section.subsection, path, context));
        if (!includes) {
            sections.add_section(section);
            continue;
        }
        // The include section is cut after each path that was read, its sections placed at the cut.
        size_t piece_start = 0;
        bool emitted = false;
        for (size_t i = 0; i < section.entries.size(); ++i) {
            const ConfigEntry entry = section.entries[i];
            // Skipped entries are not lost: they stay in the piece that is cut next or in the
            // remainder.
            if (!utils::equals_ignore_ascii_case(entry.key, "path") || entry.value.empty())
                continue;
            auto target = expand_home(std::string(entry.value));
            if (!target)
                continue;
            // A relative path starts from the including file's directory, not the process's:
            // "work.inc" in /home/u/.gitconfig means /home/u/work.inc.
            if (target->front() != '/')
                *target = directory_of(path) + "/" + *target;
            // Checked before the read, as a file that includes itself would otherwise recurse
            // without end. The outermost file has depth 0, so a file at depth 10 is still read,
            // but an include inside it fails.
            if (depth >= kMaxIncludeDepth)
                return std::unexpected(Error::format(
                    "exceeded maximum include depth ({}) while including '{}'", kMaxIncludeDepth, *target));
            int error_number = 0;
            auto included = read_with_includes(*target, context, depth + 1, &error_number);
            if (!included) {
                // A missing include is skipped, as git does; any other failure is the including file's.
                if (error_number == ENOENT || error_number == ENOTDIR)
                    continue;
                return std::unexpected(
                    std::move(included).error().context(fmt::format("include '{}'", *target)));
            }
            // The piece runs up to and including the path just read. With the entries path=a,
            // path=b, x=1 the result is [path=a], the sections of a, [path=b], the sections of b,
            // [x=1].
            sections.add_section({section.name, section.subsection,
                                  section.entries.subrange(piece_start, i + 1 - piece_start)});
            piece_start = i + 1;
            emitted = true;
            sections.append(std::move(*included));
        }
        // Adds what follows the last cut. If nothing was included, the whole section is kept, even
        // one without entries; if the last entry was an include, no empty piece is added.
        if (piece_start < section.entries.size() || !emitted)
            sections.add_section({section.name, section.subsection, section.entries.subrange(piece_start)});
    }
    return {};
}

// The file's text, and where its parse starts: past a leading UTF-8 byte-order mark.
Result<ConfigSections> parse_text(std::string text) {
    // The mark is three bytes long. It is skipped by an offset, so the text itself stays whole.
    const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    return parser::parse_config(std::move(text), start);
}

Result<ConfigSections> read_with_includes(const std::string& path, const LoadContext& context, int depth,
                                          int* errno_out) {
    // The file that cannot be read or parsed is the one named damaged, an included one too.
    int error_number = 0;
    Result<std::string> bytes = utils::read_file(path, &error_number);
    // Describes the read of this file alone and is stored before any return. The caller can thus
    // tell a missing file from one that was read but failed in its parse or its includes.
    if (errno_out)
        *errno_out = error_number;
    if (!bytes)
        return std::unexpected(file_read_failure(std::move(bytes).error(), error_number, path));
    Result<ConfigSections> sections = parse_text(std::move(*bytes));
    if (!sections)
        return std::unexpected(damaged_file(std::move(sections).error(), path));
    BT_TRY(expand_includes(*sections, path, context, depth));
    return sections;
}

} // namespace

std::optional<std::string> system_attributes_path() {
    if (auto no_system = non_empty_environment("GIT_ATTR_NOSYSTEM")) {
        // Text that is no boolean gives nothing, which does not equal true, so only a clear yes
        // turns the system file off.
        if (utils::is_valid_utf8(*no_system) && parse_bool(*no_system) == true)
            return std::nullopt;
    }
    // git keeps both files in the folder it was built to read its system configuration from.
    if (auto chosen = system_config_file(); chosen && !chosen->empty()) {
        const size_t slash = chosen->rfind('/');
        // "/opt/etc/gitconfig" leads to "/opt/etc/gitattributes". A name without a slash has no
        // folder to use and falls through to the default.
        if (slash != std::string::npos)
            return chosen->substr(0, slash + 1) + "gitattributes";
    }
    return std::string("/etc/gitattributes");
}

std::optional<std::string> system_config_path() {
    if (auto no_system = non_empty_environment("GIT_CONFIG_NOSYSTEM")) {
        if (utils::is_valid_utf8(*no_system) && parse_bool(*no_system) == true)
            return std::nullopt;
    }
    // Set but empty names no file, as in git.
    if (auto chosen = system_config_file())
        return chosen->empty() ? std::nullopt : chosen;
    // Asked only when system_config_file gives nothing, so that choice outranks the variable.
    if (auto named = environment("GIT_CONFIG_SYSTEM"))
        return named->empty() ? std::nullopt : named;
    return std::string("/etc/gitconfig");
}

// Reads a single file and leaves its include sections unexpanded, as ordinary sections. Use
// load_git_config where includes must count.
Result<ConfigSections> parse_config_file(const std::string& path, int* errno_out) {
    BT_ASSIGN_OR_RETURN(std::string bytes, utils::read_file(path, errno_out));
    return parse_text(std::move(bytes));
}

std::optional<std::string> xdg_config_path(std::string_view file_name) {
    if (auto xdg = non_empty_environment("XDG_CONFIG_HOME"))
        return fmt::format("{}/git/{}", *xdg, file_name);
    if (auto home = non_empty_environment("HOME"))
        return fmt::format("{}/.config/git/{}", *home, file_name);
    return std::nullopt;
}

Result<ConfigSections> load_git_config(const std::string& git_dir,
                                       const std::optional<std::string>& worktree_git_dir) {
    // A linked worktree has its own HEAD and git directory for the include conditions, while the
    // config file below is still read from git_dir.
    const std::string& own_git_dir = worktree_git_dir ? *worktree_git_dir : git_dir;
    const LoadContext context{real_path_or(own_git_dir), own_git_dir, read_head_branch(own_git_dir)};
    std::vector<std::string> optional_files;
    if (auto system = system_config_path())
        optional_files.push_back(std::move(*system));
    // This variable replaces both per-user files. Without it the XDG file is listed before
    // ~/.gitconfig, so the latter wins where both set a key.
    if (auto global = non_empty_environment("GIT_CONFIG_GLOBAL")) {
        optional_files.push_back(std::move(*global));
    } else {
        if (auto xdg = xdg_config_path("config"))
            optional_files.push_back(std::move(*xdg));
        if (auto home = non_empty_environment("HOME"))
            optional_files.push_back(*home + "/.gitconfig");
    }

    ConfigSections sections;
    // An include that fails, other than by being missing, fails the file that names it, so that
    // whole file is then left out.
    for (const std::string& file : optional_files) {
        // System and per-user files that cannot be read or parsed count as absent.
        if (auto loaded = read_with_includes(file, context, 0, nullptr))
            sections.append(std::move(*loaded));
    }

    const std::string repository_file = git_dir + "/config";
    int error_number = 0;
    auto repository = read_with_includes(repository_file, context, 0, &error_number);
    if (!repository) {
        // A repository without a config file is fine and keeps the settings gathered so far. Any
        // other failure is reported, unlike for the files above.
        if (error_number == ENOENT)
            return sections;
        return std::unexpected(
            std::move(repository).error().context(fmt::format("open config '{}'", repository_file)));
    }
    // Appended last so that the repository's settings override the system's and the user's.
    sections.append(std::move(*repository));
    return sections;
}

namespace {

// An integer as git reads one for a boolean: what strtoimax reads in base 0 (leading whitespace, a sign,
// "0x" for hex, "0" for octal), at least one digit, then nothing or one unit "k", "m" or "g" (either
// case), the whole within int.
std::optional<intmax_t> parse_int(std::string_view text) {
    const std::string value(text); // strtoimax wants a terminated string
    char* end = nullptr;
    // strtoimax sets errno on a range error but does not clear it on success, so an old ERANGE
    // would be taken for a failure.
    errno = 0;
    const intmax_t number = std::strtoimax(value.c_str(), &end, 0);
    if (errno == ERANGE || end == value.c_str())
        return std::nullopt;
    // Measured to the end of the string rather than to the first NUL, so a NUL inside the text
    // counts as a leftover byte and is refused.
    const std::string_view unit(end, value.c_str() + value.size() - end);
    uintmax_t factor = 1;
    if (unit.size() == 1 && (unit[0] == 'k' || unit[0] == 'K'))
        factor = 1024;
    else if (unit.size() == 1 && (unit[0] == 'm' || unit[0] == 'M'))
        factor = 1024 * 1024;
    else if (unit.size() == 1 && (unit[0] == 'g' || unit[0] == 'G'))
        factor = 1024 * 1024 * 1024;
    else if (!unit.empty())
        return std::nullopt;
    // Negating as unsigned avoids the overflow that the smallest intmax_t would cause.
    const uintmax_t magnitude =
        number < 0 ? uintmax_t(0) - static_cast<uintmax_t>(number) : static_cast<uintmax_t>(number);
    // Dividing the limit avoids an overflowing product. For "2g" the limit is 2147483647 /
    // 1073741824 = 1, so 2 is refused while "1g" passes. The magnitude is tested for both signs,
    // so -2147483648 is refused too.
    if (magnitude > static_cast<uintmax_t>(INT_MAX) / factor)
        return std::nullopt;
    return number * static_cast<intmax_t>(factor);
}

// Searches sections and their entries from the back, so the first hit is the setting that counts.
// Section and key ignore ASCII case, but a subsection must match exactly.
std::optional<ConfigEntry> find_last(const ConfigSections& sections, std::string_view section,
                                     std::optional<std::string_view> subsection, std::string_view key) {
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        if (!utils::equals_ignore_ascii_case(it->name, section))
            continue;
        // Without a subsection asked for, sections that have one are passed over: a lookup of
        // "submodule" does not see [submodule "x"].
        if (subsection ? it->subsection != *subsection : !it->subsection.empty())
            continue;
        for (auto entry = it->entries.rbegin(); entry != it->entries.rend(); ++entry)
            if (utils::equals_ignore_ascii_case((*entry).key, key))
                return *entry;
    }
    return std::nullopt;
}

} // namespace

// Words are tried before numbers, and any nonzero number is true: "2k" gives true, "0x0" false,
// and "maybe" nothing.
std::optional<bool> parse_bool(std::string_view text) {
    if (text.empty())
        return false;
    for (std::string_view word : {"on", "yes", "true"})
        if (utils::equals_ignore_ascii_case(text, word))
            return true;
    for (std::string_view word : {"no", "off", "false"})
        if (utils::equals_ignore_ascii_case(text, word))
            return false;
    if (const std::optional<intmax_t> number = parse_int(text))
        return *number != 0;
    return std::nullopt;
}

// A key written without a value means true, while one with an empty value goes to parse_bool and
// means false.
std::optional<bool> bool_value(const ConfigEntry& entry) {
    if (!entry.has_value)
        return true;
    return parse_bool(entry.value);
}

std::optional<ConfigEntry> get_entry(const ConfigSections& sections, std::string_view section,
                                     std::string_view key) {
    return find_last(sections, section, std::nullopt, key);
}

std::optional<bool> get_bool(const ConfigSections& sections, std::string_view section, std::string_view key) {
    const std::optional<ConfigEntry> entry = find_last(sections, section, std::nullopt, key);
    if (!entry)
        return std::nullopt;
    // Nothing is also the answer when the last value is no boolean; the search does not go back to
    // an earlier, valid one.
    return bool_value(*entry);
}

std::optional<std::string> get_string(const ConfigSections& sections, std::string_view section,
                                      std::string_view key) {
    const std::optional<ConfigEntry> entry = find_last(sections, section, std::nullopt, key);
    if (!entry)
        return std::nullopt;
    // Copied into a string of its own, so the result does not depend on sections staying alive.
    return std::string(entry->value);
}

std::optional<std::string> get_path(const ConfigSections& sections, std::string_view section,
                                    std::string_view key) {
    std::optional<std::string> value = get_string(sections, section, key);
    // Only the user's own home is expanded here; "~bob/x" comes back as written, unlike in
    // expand_home.
    if (!value || (*value != "~" && !value->starts_with("~/")))
        return value;
    const std::optional<std::string> home = non_empty_environment("HOME");
    // Without HOME the path cannot be formed, so the setting reads as absent rather than as a
    // literal "~".
    if (!home)
        return std::nullopt;
    return *home + value->substr(1);
}

// The submodule's name is the subsection and is therefore case-sensitive: "Lib" and "lib" are two
// submodules.
std::optional<std::string> get_submodule_value(const ConfigSections& sections, std::string_view name,
                                               std::string_view key) {
    const std::optional<ConfigEntry> entry = find_last(sections, "submodule", name, key);
    if (!entry)
        return std::nullopt;
    return std::string(entry->value);
}

} // namespace config
