#include "gitignore/gitignore.h"

#include "config/config.h"
#include "gitignore/wildmatch.h"
#include "utils.h"

namespace gitignore {

namespace {

bool bytes_equal(std::string_view left, std::string_view right, bool ignore_case) {
    return ignore_case ? utils::equals_ignore_ascii_case(left, right) : left == right;
}

bool starts_with(std::string_view text, std::string_view prefix, bool ignore_case) {
    return text.size() >= prefix.size() && bytes_equal(text.substr(0, prefix.size()), prefix, ignore_case);
}

IgnoreMatch match_stack(const IgnoreStack& stack, std::string_view path, bool is_dir) {
    const size_t offset = basename_offset_of(path);
    const IgnoreMatch local = match_ignore_files(stack.dir_files, path, offset, is_dir, stack.ignore_case);
    if (local != IgnoreMatch::NoMatch)
        return local;
    return match_ignore_files(stack.global_files, path, offset, is_dir, stack.ignore_case);
}

// core.excludesfile with "~" expanded, else the per-user default.
std::optional<std::string> global_excludes_path(const config::ConfigSections& config) {
    if (!config::get_string(config, "core", "excludesfile"))
        return config::xdg_config_path("ignore");
    return config::get_path(config, "core", "excludesfile");
}

void push_file_at(IgnoreFileList& list, const std::string& path) {
    if (auto bytes = utils::read_file(path))
        push_ignore_file(list, *bytes);
}

} // namespace

size_t basename_offset_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool match_pattern(const IgnorePattern& pattern, std::string_view path, size_t basename_offset, bool is_dir,
                   bool ignore_case) {
    if (pattern.has(MUST_BE_DIR) && !is_dir)
        return false;
    const std::string_view subject = pattern.has(NO_SLASH) && !pattern.has(ANCHORED)
                                         ? path.substr(std::min(basename_offset, path.size()))
                                         : path;
    const std::string_view text = pattern.pattern_text;
    if (pattern.has(ENDS_WITH))
        return subject.size() >= text.size() &&
               bytes_equal(subject.substr(subject.size() - text.size()), text, ignore_case);
    if (pattern.first_wildcard)
        return wildmatch::wildmatch(text, subject, 0, ignore_case) == wildmatch::WildMatchResult::WmMatch;
    return bytes_equal(subject, text, ignore_case);
}

IgnoreMatch match_ignore_files(const IgnoreFileList& files, std::string_view path, size_t basename_offset,
                               bool is_dir, bool ignore_case) {
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const std::string& base = (*file)->base_dir;
        if (!base.empty() && !starts_with(path, base, ignore_case))
            continue;
        const std::string_view relative = path.substr(base.size());
        const size_t offset = basename_offset >= base.size() ? basename_offset - base.size() : 0;
        const auto& patterns = (*file)->patterns;
        for (auto pattern = patterns.rbegin(); pattern != patterns.rend(); ++pattern) {
            if (match_pattern(*pattern, relative, offset, is_dir, ignore_case))
                return pattern->has(NEGATIVE) ? IgnoreMatch::NotIgnored : IgnoreMatch::Ignored;
        }
    }
    return IgnoreMatch::NoMatch;
}

bool is_path_ignored(const IgnoreStack& stack, std::string_view path, bool is_dir) {
    for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        if (slash == 0)
            continue;
        if (match_stack(stack, path.substr(0, slash), true) == IgnoreMatch::Ignored)
            return true;
    }
    return match_stack(stack, path, is_dir) == IgnoreMatch::Ignored;
}

IgnoreStack load_ignore_stack(const std::string& git_dir, const config::ConfigSections& config) {
    IgnoreStack stack;
    stack.ignore_case = config::get_bool(config, "core", "ignorecase").value_or(false);
    if (auto global = global_excludes_path(config))
        push_file_at(stack.global_files, *global);
    push_file_at(stack.global_files, git_dir + "/info/exclude");
    return stack;
}

void push_ignore_file(IgnoreFileList& list, std::string_view bytes) {
    auto patterns = parser::parse_ignore_file(bytes);
    if (patterns.empty())
        return;
    list.push_back(std::make_shared<const IgnoreFile>(IgnoreFile{std::move(patterns), std::string()}));
}

std::shared_ptr<const IgnoreFile> read_dir_gitignore(std::string_view work_dir, std::string_view dir) {
    std::string path(work_dir);
    if (!dir.empty()) {
        path += '/';
        path += dir;
    }
    path += "/.gitignore";
    // A working tree's ignore file that is a symbolic link is left out, as git leaves it out.
    auto bytes = utils::read_file(path, nullptr, false);
    if (!bytes)
        return nullptr;
    auto patterns = parser::parse_ignore_file(*bytes);
    if (patterns.empty())
        return nullptr;
    std::string base(dir);
    if (!base.empty())
        base += '/';
    return std::make_shared<const IgnoreFile>(IgnoreFile{std::move(patterns), std::move(base)});
}

void push_dir_gitignore(IgnoreStack& stack, std::string_view work_dir, std::string_view dir) {
    if (auto file = read_dir_gitignore(work_dir, dir))
        stack.dir_files.push_back(std::move(file));
}

} // namespace gitignore
