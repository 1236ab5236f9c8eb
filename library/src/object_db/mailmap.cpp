#include "object_db/mailmap.h"

#include <algorithm>

#include "object_db/identity_cache.h"
#include "object_db/refs_db/text.h"
#include "parsing/parsing.h"
#include "utils.h"

namespace object_db::mailmap {

namespace {

using ::parsing::ByteCursor;

unsigned char fold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Set when a name or address is not UTF-8: the whole file is given up then.
struct LineReader {
    ByteCursor cursor;
    bool invalid = false;

    size_t line_end() const {
        const size_t newline = cursor.bytes.find('\n', cursor.position);
        return newline == std::string_view::npos ? cursor.bytes.size() : newline;
    }

    // The bytes up to the next "<" or line feed, trailing white space removed; none when empty.
    std::optional<std::string> name() {
        if (cursor.at_end())
            return std::nullopt;
        size_t end = cursor.bytes.find_first_of("<\n", cursor.position);
        if (end == std::string_view::npos)
            end = cursor.bytes.size();
        const std::string_view raw = cursor.bytes.substr(cursor.position, end - cursor.position);
        cursor.position = end;
        if (!utils::is_valid_utf8(raw)) {
            invalid = true;
            return std::nullopt;
        }
        const std::string_view trimmed = refs_db::text::trim_end_unicode(raw);
        if (trimmed.empty())
            return std::nullopt;
        return std::string(trimmed);
    }

    // The text between "<" and ">" when the cursor stands on "<". An address whose ">" is not on its line is
    // no address: taking text from the lines below would swallow the next rules.
    std::optional<std::string> email() {
        if (cursor.at_end() || cursor.bytes[cursor.position] != '<')
            return std::nullopt;
        const size_t end_of_line = line_end();
        const size_t close = cursor.bytes.find('>', cursor.position + 1);
        if (close == std::string_view::npos || close > end_of_line) {
            cursor.position = end_of_line;
            return std::nullopt;
        }
        const std::string_view raw = cursor.bytes.substr(cursor.position + 1, close - cursor.position - 1);
        cursor.position = close + 1;
        if (!utils::is_valid_utf8(raw)) {
            invalid = true;
            return std::nullopt;
        }
        return std::string(raw);
    }

    void skip_blanks() {
        while (!cursor.at_end() &&
               (cursor.bytes[cursor.position] == ' ' || cursor.bytes[cursor.position] == '\t'))
            ++cursor.position;
    }

    void next_line() {
        const size_t end = line_end();
        cursor.position = end < cursor.bytes.size() ? end + 1 : end;
    }
};

struct Line {
    std::optional<std::string> name1, email1, name2, email2;
};

bool entry_before(const MailmapEntry& entry, std::string_view key) {
    return compare_ignore_ascii_case(entry.commit_email, key) < 0;
}

bool name_before(const NameEntry& entry, std::string_view name) {
    return compare_ignore_ascii_case(entry.commit_name, name) < 0;
}

void apply_simple(std::vector<MailmapEntry>& entries, std::string key, std::optional<std::string> proper_name,
                  std::optional<std::string> proper_email) {
    const auto place = std::lower_bound(entries.begin(), entries.end(), key, entry_before);
    MailmapEntry entry{std::move(key), {}, std::move(proper_email), std::move(proper_name)};
    if (place == entries.end() || compare_ignore_ascii_case(place->commit_email, entry.commit_email) != 0) {
        entries.insert(place, std::move(entry));
    } else if (place->by_name.empty()) {
        *place = std::move(entry);
    }
}

void apply_by_name(std::vector<MailmapEntry>& entries, std::string key, NameEntry name_entry) {
    const auto place = std::lower_bound(entries.begin(), entries.end(), key, entry_before);
    if (place == entries.end() || compare_ignore_ascii_case(place->commit_email, key) != 0) {
        std::vector<NameEntry> by_name;
        by_name.push_back(std::move(name_entry));
        entries.insert(place, MailmapEntry{std::move(key), std::move(by_name), std::nullopt, std::nullopt});
        return;
    }
    std::vector<NameEntry>& names = place->by_name;
    const auto slot = std::lower_bound(names.begin(), names.end(), name_entry.commit_name, name_before);
    if (slot != names.end() && compare_ignore_ascii_case(slot->commit_name, name_entry.commit_name) == 0)
        *slot = std::move(name_entry);
    else
        names.insert(slot, std::move(name_entry));
}

void apply(std::vector<MailmapEntry>& entries, Line line) {
    const bool n1 = line.name1.has_value(), e1 = line.email1.has_value();
    const bool n2 = line.name2.has_value(), e2 = line.email2.has_value();
    if (n1 && e1 && n2 && e2) {
        apply_by_name(entries, std::move(*line.email2),
                      NameEntry{std::move(*line.name2), std::move(line.name1), std::move(line.email1)});
    } else if (n1 && e1 && !n2 && e2) {
        apply_simple(entries, std::move(*line.email2), std::move(line.name1), std::move(line.email1));
    } else if (!n1 && e1 && !n2 && e2) {
        apply_simple(entries, std::move(*line.email2), std::nullopt, std::move(line.email1));
    } else if (n1 && e1 && !n2 && !e2) {
        apply_simple(entries, std::move(*line.email1), std::move(line.name1), std::nullopt);
    }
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
    LineReader reader{ByteCursor{bytes, 0}};
    while (!reader.cursor.at_end()) {
        if (bytes[reader.cursor.position] == '#') {
            reader.next_line();
            continue;
        }
        Line line;
        line.name1 = reader.name();
        line.email1 = reader.email();
        reader.skip_blanks();
        if (reader.cursor.at_end() || bytes[reader.cursor.position] != '#') {
            line.name2 = reader.name();
            line.email2 = reader.email();
        }
        reader.next_line();
        if (reader.invalid)
            return {};
        apply(entries, std::move(line));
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
    const auto entry = std::lower_bound(mailmap.begin(), mailmap.end(), email, entry_before);
    if (entry == mailmap.end() || compare_ignore_ascii_case(entry->commit_email, email) != 0)
        return Identity{std::string(name), std::string(email)};
    const auto by_name = std::lower_bound(entry->by_name.begin(), entry->by_name.end(), name, name_before);
    if (by_name != entry->by_name.end() && compare_ignore_ascii_case(by_name->commit_name, name) == 0)
        return Identity{by_name->proper_name.value_or(std::string(name)),
                        by_name->proper_email.value_or(std::string(email))};
    return Identity{entry->proper_name.value_or(std::string(name)),
                    entry->proper_email.value_or(entry->commit_email)};
}

} // namespace object_db::mailmap
