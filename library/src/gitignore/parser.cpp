#include "gitignore/parser.h"

#include <algorithm>

namespace gitignore::parser {

namespace {

bool is_wildcard(char byte) {
    return byte == '*' || byte == '?' || byte == '[' || byte == '\\';
}

// Drops trailing spaces unless escaped by an odd number of backslashes.
std::string_view trim_trailing_spaces(std::string_view line) {
    while (!line.empty() && line.back() == ' ') {
        size_t backslashes = 0;
        while (backslashes + 1 < line.size() && line[line.size() - 2 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1)
            break;
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

std::vector<IgnorePattern> parse_ignore_file(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::vector<IgnorePattern> patterns;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        bytes = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        line = trim_trailing_spaces(line);
        if (line.empty())
            continue;
        if (auto pattern = parse_pattern(line))
            patterns.push_back(std::move(*pattern));
    }
    return patterns;
}

std::optional<IgnorePattern> parse_pattern(std::string_view line) {
    IgnorePattern pattern;
    if (line.starts_with('!')) {
        pattern.pattern_flags |= NEGATIVE;
        line.remove_prefix(1);
    } else if (line.size() >= 2 && line[0] == '\\' && (line[1] == '!' || line[1] == '#')) {
        line.remove_prefix(1);
    }
    if (line.ends_with('/')) {
        pattern.pattern_flags |= MUST_BE_DIR;
        line.remove_suffix(1);
    }
    if (line.empty())
        return std::nullopt;
    if (line.starts_with('/')) {
        pattern.pattern_flags |= ANCHORED;
        line.remove_prefix(1);
    }
    if (line.empty())
        return std::nullopt;
    if (line.find('/') == std::string_view::npos)
        pattern.pattern_flags |= NO_SLASH;

    const auto wildcard = std::find_if(line.begin(), line.end(), is_wildcard);
    if (wildcard != line.end())
        pattern.first_wildcard = static_cast<size_t>(wildcard - line.begin());

    if (line.size() >= 2 && line[0] == '*' && !pattern.has(ANCHORED)) {
        const std::string_view tail = line.substr(1);
        if (std::none_of(tail.begin(), tail.end(),
                         [](char byte) { return is_wildcard(byte) || byte == '/'; })) {
            pattern.pattern_flags |= ENDS_WITH;
            pattern.first_wildcard.reset();
            line = tail;
        }
    }
    pattern.pattern_text = std::string(line);
    return pattern;
}

} // namespace gitignore::parser
