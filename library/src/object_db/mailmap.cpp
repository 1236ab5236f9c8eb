#include "object_db/mailmap.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "object_db/identity_cache.h"
#include "utils.h"

namespace object_db::mailmap {

namespace {

unsigned char fold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// git's white space: blank, tab, line feed, carriage return.
bool is_git_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_git_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_git_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// One "name <e-mail>" part of a line: the name before the first "<" (trimmed; none when empty), the e-mail
// up to the first ">" after it, and what follows.
struct Part {
    std::optional<std::string_view> name;
    std::string_view email;
    std::string_view rest;
};

std::optional<Part> read_part(std::string_view text) {
    const size_t open = text.find('<');
    if (open == std::string_view::npos)
        return std::nullopt;
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    Part part;
    if (const std::string_view name = trim(text.substr(0, open)); !name.empty())
        part.name = name;
    part.email = text.substr(open + 1, close - open - 1);
    part.rest = text.substr(close + 1);
    return part;
}

// The rule of one line: the proper name and e-mail (first part), and the commit e-mail and name they
// replace (second part, when there is one).
struct Line {
    std::optional<std::string_view> proper_name, proper_email, commit_name;
    std::string_view commit_email;
};

// A line that is a rule. A line beginning with "#" is a comment; a first part with an empty e-mail, or a
// line without any "<...>", is no rule; a second part without "<...>" is ignored (so a trailing comment
// is harmless), and anything after the second part too.
std::optional<Line> read_line(std::string_view text) {
    if (text.starts_with('#'))
        return std::nullopt;
    const std::optional<Part> first = read_part(text);
    if (!first || first->email.empty())
        return std::nullopt;
    const std::optional<Part> second = first->rest.empty() ? std::nullopt : read_part(first->rest);
    if (!second)
        return Line{first->name, std::nullopt, std::nullopt, first->email};
    return Line{first->name, first->email, second->name, second->email};
}

bool is_text(const Line& line) {
    const auto valid = [](const std::optional<std::string_view>& part) {
        return !part || utils::is_valid_utf8(*part);
    };
    return valid(line.proper_name) && valid(line.proper_email) && valid(line.commit_name) &&
           utils::is_valid_utf8(line.commit_email);
}

std::optional<std::string> owned(const std::optional<std::string_view>& text) {
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

bool entry_before(const MailmapEntry& entry, std::string_view key) {
    return compare_ignore_ascii_case(entry.commit_email, key) < 0;
}

bool name_before(const NameEntry& entry, std::string_view name) {
    return compare_ignore_ascii_case(entry.commit_name, name) < 0;
}

// A rule without a commit name sets what it gives and keeps what earlier rules for the address gave; a
// rule with one replaces the earlier rule for that name.
void apply(std::vector<MailmapEntry>& entries, const Line& line) {
    auto place = std::lower_bound(entries.begin(), entries.end(), line.commit_email, entry_before);
    if (place == entries.end() || compare_ignore_ascii_case(place->commit_email, line.commit_email) != 0)
        place = entries.insert(place,
                               MailmapEntry{std::string(line.commit_email), {}, std::nullopt, std::nullopt});
    if (!line.commit_name) {
        place->commit_email = std::string(line.commit_email);
        if (line.proper_name)
            place->proper_name = std::string(*line.proper_name);
        if (line.proper_email)
            place->proper_email = std::string(*line.proper_email);
        return;
    }
    NameEntry rule{std::string(*line.commit_name), owned(line.proper_name), owned(line.proper_email)};
    std::vector<NameEntry>& names = place->by_name;
    const auto slot = std::lower_bound(names.begin(), names.end(), rule.commit_name, name_before);
    if (slot != names.end() && compare_ignore_ascii_case(slot->commit_name, rule.commit_name) == 0)
        *slot = std::move(rule);
    else
        names.insert(slot, std::move(rule));
}

} // namespace

int compare_ignore_ascii_case(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char left = fold(a[i]);
        const unsigned char right = fold(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::vector<MailmapEntry> parse_mailmap_bytes(std::string_view bytes) {
    std::vector<MailmapEntry> entries;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::optional<Line> line = read_line(bytes.substr(pos, end - pos));
        pos = end + 1;
        if (!line)
            continue;
        if (!is_text(*line))
            return {};
        apply(entries, *line);
    }
    return entries;
}

identity_cache::IdentityCache parse_mailmap(const std::string& path) {
    Result<std::string> bytes = utils::read_file(path);
    if (!bytes)
        return identity_cache::IdentityCache();
    return identity_cache::IdentityCache(parse_mailmap_bytes(*bytes));
}

Identity map_identity(const std::vector<MailmapEntry>& mailmap, std::string_view name,
                      std::string_view email) {
    const Identity unchanged{std::string(name), std::string(email)};
    const auto entry = std::lower_bound(mailmap.begin(), mailmap.end(), email, entry_before);
    if (entry == mailmap.end() || compare_ignore_ascii_case(entry->commit_email, email) != 0)
        return unchanged;
    const std::optional<std::string>* proper_name = &entry->proper_name;
    const std::optional<std::string>* proper_email = &entry->proper_email;
    const auto by_name = std::lower_bound(entry->by_name.begin(), entry->by_name.end(), name, name_before);
    if (by_name != entry->by_name.end() && compare_ignore_ascii_case(by_name->commit_name, name) == 0) {
        proper_name = &by_name->proper_name;
        proper_email = &by_name->proper_email;
    }
    // What the rule does not give stays as the commit has it, spelling included.
    return Identity{proper_name->value_or(unchanged.name), proper_email->value_or(unchanged.email)};
}

} // namespace object_db::mailmap
