/*
 * Turns the text reflogs of a git directory into entries and finds the log files themselves.
 * read_reflog loads one file whole, cuts it at line feeds and gives each non-empty line to
 * parse_reflog_line, which checks the fixed columns first and then searches for the identity, the
 * time and the zone. A line that fails costs only itself, while a file that exists but cannot be
 * read fails the call. list_reflog_files does no parsing: it walks logs/refs and derives reference
 * names from paths, so a caller can filter by name before reading a log.
 */
#include "object_db/refs_db/reflog/files.h"

#include <cerrno>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "object_db/refs_db/files.h"
#include "object_db/refs_db/text.h"
#include "utils.h"

namespace object_db::refs_db::reflog::files {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// An unsigned decimal number that fits 64 bits, optionally preceded by "+".
std::optional<uint64_t> parse_timestamp(std::string_view text) {
    // One "+" is dropped and no more: "++5" fails at its second sign, and a lone "+" is refused as
    // empty.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c))
            return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With value
        // 1844674407370955161, digit 5 passes and gives 18446744073709551615, the largest 64-bit
        // number; digit 6 lowers the limit to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Two bytes of a time zone: two digits, or a sign and one digit.
std::optional<int> parse_tz_pair(char first, char second) {
    if (!is_digit(second))
        return std::nullopt;
    // Results range from -9 to 99; the zone's own leading sign is applied by the caller.
    if (is_digit(first))
        return (first - '0') * 10 + (second - '0');
    if (first == '+')
        return second - '0';
    if (first == '-')
        return -(second - '0');
    return std::nullopt;
}

Result<ObjectId> parse_hex_id(std::string_view text) {
    const auto id = ObjectId::from_hex(text);
    if (!id)
        return std::unexpected(Error("invalid hex value"));
    return *id;
}

} // namespace

Result<ReflogEntry> parse_reflog_line(std::string_view line) {
    // The message is cut off at the first tab before anything else, so that "<", ">" or blanks in
    // it cannot be taken for parts of the identity. Later tabs stay in the message, and without a
    // tab it is empty.
    const size_t tab = line.find('\t');
    const std::string_view header = tab == std::string_view::npos ? line : line.substr(0, tab);
    const std::string_view message =
        tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);

    ReflogEntry entry;
    // Fixed columns: old id in bytes 0 to 39, a blank at 40, new id in 41 to 80, a blank at 81,
    // the identity from 82. Each size check must come before the accesses that rely on it.
    if (header.size() < 42)
        return std::unexpected(Error("reflog line too short"));
    BT_ASSIGN_OR_RETURN(entry.old_id, parse_hex_id(header.substr(0, 40)));
    if (header[40] != ' ')
        return std::unexpected(Error("expected space after old oid"));
    if (header.size() < 82)
        return std::unexpected(Error("reflog line too short for new oid"));
    BT_ASSIGN_OR_RETURN(entry.new_id, parse_hex_id(header.substr(41, 40)));
    if (header[81] != ' ')
        return std::unexpected(Error("expected space after new oid"));

    const size_t lt = header.size() == 82 ? std::string_view::npos : header.find('<', 82);
    if (lt == std::string_view::npos)
        return std::unexpected(Error("missing '<' in reflog identity"));
    // The search starts after "<", so a ">" inside the name does not end the email.
    const size_t gt = header.find('>', lt + 1);
    if (gt == std::string_view::npos)
        return std::unexpected(Error("missing '>' in reflog identity"));
    // The byte before "<" (normally the blank) belongs to neither field.
    entry.name = std::string(header.substr(82, lt > 83 ? lt - 1 - 82 : 0));
    entry.email = std::string(header.substr(lt + 1, gt - lt - 1));

    if (gt + 1 >= header.size() || header[gt + 1] != ' ')
        return std::unexpected(Error("expected space after email"));
    const size_t time_start = gt + 2;
    const size_t time_end =
        time_start < header.size() ? header.find(' ', time_start) : std::string_view::npos;
    if (time_end == std::string_view::npos)
        return std::unexpected(Error("missing space between timestamp and tz_offset"));
    const std::string_view time_text = header.substr(time_start, time_end - time_start);
    const auto time = parse_timestamp(time_text);
    if (!time)
        return std::unexpected(Error::format("invalid timestamp '{}'", utils::to_utf8_lossy(time_text)));
    entry.time = *time;

    const std::string_view zone = header.substr(time_end + 1);
    // The messages below quote the zone unchanged, so bytes that are not UTF-8 are refused first;
    // the timestamp above is converted instead.
    if (auto error = text::utf8_error(zone))
        return std::unexpected(std::move(*error));
    if (zone.size() < 5)
        return std::unexpected(Error::format("tz_offset too short: '{}'", zone));
    if (zone[0] != '+' && zone[0] != '-')
        return std::unexpected(Error::format("tz_offset missing sign: '{}'", zone));
    const auto hours = parse_tz_pair(zone[1], zone[2]);
    if (!hours)
        return std::unexpected(Error::format("invalid tz hours in '{}'", zone));
    const auto minutes = parse_tz_pair(zone[3], zone[4]);
    if (!minutes)
        return std::unexpected(Error::format("invalid tz minutes in '{}'", zone));
    // The sign covers hours and minutes together: "-0530" gives -(5 * 60 + 30) = -330. The largest
    // magnitude, 99 * 60 + 99 = 6039, fits 16 bits.
    const int sign = zone[0] == '+' ? 1 : -1;
    entry.tz_offset = static_cast<int16_t>(sign * (*hours * 60 + *minutes));
    entry.message = std::string(message);
    return entry;
}

Result<std::vector<ReflogEntry>> read_reflog(const std::string& path) {
    int error_number = 0;
    auto content = utils::read_file(path, &error_number);
    if (!content) {
        // A reference without a log is normal, so only this error becomes an empty list.
        if (error_number == ENOENT)
            return std::vector<ReflogEntry>{};
        return std::unexpected(std::move(content).error());
    }
    std::vector<ReflogEntry> entries;
    const std::string_view bytes = *content;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // A last line without a line feed is still read; pos then ends up past the size and stops
        // the loop.
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (auto entry = parse_reflog_line(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

Result<std::vector<ReflogFile>> list_reflog_files(const std::string& git_dir) {
    const std::string logs = utils::join_path(git_dir, "logs");
    const std::string root = utils::join_path(logs, "refs");
    std::vector<ReflogFile> files;
    if (!text::is_directory(root))
        return files;
    auto walk = refs_db::files::FileWalk::open(root);
    if (!walk)
        return std::unexpected(std::move(walk).error().context(fmt::format("read files in '{}'", root)));
    while (auto file = walk->next()) {
        std::string_view path = file->path;
        if (!path.starts_with(logs))
            continue;
        // With logs "/r/.git/logs", the path "/r/.git/logs/refs/heads/main" leaves
        // "refs/heads/main", the form in which callers look names up.
        std::string_view rest = path.substr(logs.size());
        if (rest.starts_with('/'))
            rest.remove_prefix(1);
        if (!utils::is_valid_utf8(rest))
            continue;
        std::string name(rest);
        // Only the name gets forward slashes; the path keeps its spelling, since it is used to
        // open the file.
        for (char& c : name)
            if (c == '\\')
                c = '/';
        // Git creates "<name>.lock" while it updates a file and accepts no reference name with
        // that ending, so such a file is no log.
        if (name.ends_with(".lock"))
            continue;
        files.push_back({std::move(name), std::string(path)});
    }
    return files;
}

} // namespace object_db::refs_db::reflog::files
