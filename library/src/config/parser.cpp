#include "config/parser.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "parsing/parsing.h"

namespace config::parser {

namespace {

using parsing::ByteCursor;

bool is_blank(char byte) {
    return byte == ' ' || byte == '\t';
}

bool is_ascii_alnum(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

Error parse_error(std::string_view message, const ByteCursor& cursor) {
    return Error(fmt::format("{}:\n{}", message, parsing::display_bytes(cursor)));
}

// Describes the first invalid UTF-8 sequence of bytes by its offset, or nothing when all are valid.
std::optional<std::string> utf8_error(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i);
        }
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size())
                return fmt::format("incomplete utf-8 byte sequence from index {}", i);
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (byte < min || byte > max)
                return fmt::format("invalid utf-8 sequence of {} bytes from index {}", k, i);
        }
        i += length;
    }
    return std::nullopt;
}

Result<void> check_text(std::string_view bytes) {
    if (auto error = utf8_error(bytes))
        return std::unexpected(Error(std::move(*error)));
    return {};
}

// How many entries the text can hold at most: one for each line whose first byte past blanks and
// carriage returns can start a variable name. Every variable stands at such a place.
size_t possible_entries(std::string_view text) {
    size_t count = 0;
    bool line_start = true;
    for (const char byte : text) {
        if (line_start && byte != ' ' && byte != '\t' && byte != '\r') {
            if (is_ascii_alnum(byte) || byte == '-')
                ++count;
            line_start = false;
        }
        if (byte == '\n')
            line_start = true;
    }
    return count;
}

// A section while its file is parsed: its entries are a run of the file's, known once they stop moving.
struct PendingSection {
    std::string_view name;
    std::string_view subsection;
    size_t first_entry = 0;
    size_t entry_count = 0;
};

class Parser {
public:
    Parser(ConfigSections::File& file, size_t start)
        : file_(file)
        , cursor_{file.text, start} {}

    Result<std::vector<PendingSection>> run() {
        std::vector<PendingSection> sections;
        while (!at_end()) {
            skip_blanks();
            if (at_end())
                break;
            const char byte = peek();
            if (byte == '\n' || byte == '\r' || byte == '#' || byte == ';') {
                skip_to_next_line();
                continue;
            }
            if (byte == '[') {
                BT_ASSIGN_OR_RETURN(HeaderOutcome outcome, read_header());
                if (outcome.end_of_input)
                    break;
                if (!outcome.section)
                    continue;
                BT_TRY(read_variables(*outcome.section));
                sections.push_back(std::move(*outcome.section));
                continue;
            }
            return std::unexpected(parse_error("find section start", cursor_));
        }
        return sections;
    }

private:
    struct HeaderOutcome {
        bool end_of_input = false;
        std::optional<PendingSection> section; // none: the name was empty, the top level goes on here
    };

    bool at_end() const { return cursor_.at_end(); }
    char peek() const { return cursor_.bytes[cursor_.position]; }
    void advance() { ++cursor_.position; }

    void skip_blanks() {
        while (!at_end() && is_blank(peek()))
            advance();
    }

    void skip_to_next_line() {
        while (!at_end() && peek() != '\n')
            advance();
        if (!at_end())
            advance();
    }

    // Spaces, tabs, carriage returns and line feeds, and whole lines that start with a comment marker.
    void skip_whitespace_and_comments() {
        for (;;) {
            while (!at_end() && (is_blank(peek()) || peek() == '\r' || peek() == '\n'))
                advance();
            if (!at_end() && (peek() == '#' || peek() == ';')) {
                skip_to_next_line();
                continue;
            }
            return;
        }
    }

    Result<HeaderOutcome> read_header() {
        advance(); // "["
        skip_blanks();
        if (at_end())
            return HeaderOutcome{true, std::nullopt};
        const size_t name_start = cursor_.position;
        while (!at_end() && (is_ascii_alnum(peek()) || peek() == '-' || peek() == '.'))
            advance();
        if (cursor_.position == name_start)
            return HeaderOutcome{};
        PendingSection section;
        section.name = cursor_.bytes.substr(name_start, cursor_.position - name_start);
        if (at_end())
            return std::unexpected(parse_error("find section end", cursor_));
        skip_blanks();
        std::optional<size_t> subsection_start;
        if (!at_end() && peek() == '"') {
            BT_ASSIGN_OR_RETURN(subsection_start, read_subsection());
        }
        skip_blanks();
        if (at_end() || peek() != ']')
            return std::unexpected(parse_error("find section end", cursor_));
        // The decoded subsection goes over the file's bytes only once the header is whole, so that an
        // error above shows the line as the file writes it.
        if (subsection_start)
            section.subsection = in_place(*subsection_start, decoded_);
        skip_to_next_line();
        skip_whitespace_and_comments();
        return HeaderOutcome{false, std::move(section)};
    }

    // Decodes the quoted subsection into decoded_; gives where its bytes start.
    Result<size_t> read_subsection() {
        advance(); // opening quote
        const size_t start = cursor_.position;
        std::string& text = decoded_;
        text.clear();
        for (;;) {
            if (at_end())
                return std::unexpected(parse_error("Unterminated subsection in file", cursor_));
            const char byte = peek();
            if (byte == '\n')
                return std::unexpected(parse_error("Unterminated subsection in line", cursor_));
            if (byte == '"') {
                advance();
                break;
            }
            if (byte == '\\') {
                advance();
                if (at_end())
                    return std::unexpected(parse_error("Unterminated subsection in file", cursor_));
                if (peek() == '\n')
                    return std::unexpected(parse_error("Unterminated subsection in line", cursor_));
            }
            text += peek();
            advance();
        }
        BT_TRY(check_text(text));
        return start;
    }

    // The decoded text over the bytes it was decoded from, which start at start and are at least as many:
    // the parse never looks back at them.
    std::string_view in_place(size_t start, const std::string& decoded) {
        char* at = file_.text.data() + start;
        std::memcpy(at, decoded.data(), decoded.size());
        return {at, decoded.size()};
    }

    Result<void> read_variables(PendingSection& section) {
        section.first_entry = file_.entries.size();
        while (!at_end()) {
            skip_blanks();
            const size_t name_start = cursor_.position;
            while (!at_end() && (is_ascii_alnum(peek()) || peek() == '-'))
                advance();
            if (cursor_.position == name_start)
                return {};
            StoredEntry entry;
            entry.key_offset = static_cast<uint32_t>(name_start);
            entry.key_size = static_cast<uint32_t>(cursor_.position - name_start);
            skip_blanks();
            if (at_end() || peek() != '=') {
                entry.value_size = StoredEntry::kNoValue;
                skip_to_next_line();
            } else {
                advance(); // "="
                if (!at_end()) {
                    BT_ASSIGN_OR_RETURN(const std::string_view value, read_value());
                    entry.value_offset = static_cast<uint32_t>(value.data() - file_.text.data());
                    entry.value_size = static_cast<uint32_t>(value.size());
                    skip_to_next_line();
                }
            }
            file_.entries.push_back(entry);
            ++section.entry_count;
            skip_whitespace_and_comments();
        }
        return {};
    }

    Result<std::string_view> read_value() {
        skip_blanks();
        const size_t start = cursor_.position;
        bool quoted = false;
        if (!at_end() && peek() == '"') {
            advance();
            quoted = true;
        }
        std::string& value = decoded_;
        value.clear();
        size_t pending = 0;
        bool comment = false;
        while (!at_end()) {
            const char byte = peek();
            if (byte == '\n') {
                if (quoted)
                    return std::unexpected(parse_error("newline within quote is not allowed", cursor_));
                break;
            }
            if (comment) {
                advance();
                continue;
            }
            if (!quoted && (byte == ' ' || byte == '\t' || byte == '\r')) {
                // As in git, whitespace counts only once the value has begun: none before its first byte,
                // also at the start of a continued line or after an empty pair of quotes.
                if (!value.empty())
                    ++pending;
                advance();
                continue;
            }
            if (!quoted && (byte == '#' || byte == ';')) {
                comment = true;
                advance();
                continue;
            }
            value.append(pending, ' ');
            pending = 0;
            if (byte == '"') {
                quoted = !quoted;
                advance();
                continue;
            }
            if (byte == '\\') {
                const size_t next = cursor_.position + 1;
                if (next >= cursor_.bytes.size()) {
                    value += '\\';
                    advance();
                    continue;
                }
                const char escaped = cursor_.bytes[next];
                switch (escaped) {
                case '"':
                case '\\':
                    value += escaped;
                    cursor_.position += 2;
                    continue;
                case 'n':
                    value += '\n';
                    cursor_.position += 2;
                    continue;
                case 't':
                    value += '\t';
                    cursor_.position += 2;
                    continue;
                case '\n':
                    cursor_.position += 2;
                    continue;
                case '\r':
                    if (next + 1 < cursor_.bytes.size() && cursor_.bytes[next + 1] == '\n') {
                        cursor_.position += 3;
                        continue;
                    }
                    break;
                default:
                    break;
                }
                return std::unexpected(parse_error("unknown escape sequence", cursor_));
            }
            value += byte;
            advance();
        }
        if (quoted)
            return std::unexpected(parse_error("unclosed quote", cursor_));
        BT_TRY(check_text(value));
        return in_place(start, value);
    }

    ConfigSections::File& file_;
    ByteCursor cursor_;
    // The value or subsection being read, decoded; kept between them for its capacity.
    std::string decoded_;
};

} // namespace

Result<ConfigSections> parse_config(std::string text, size_t start) {
    if (text.size() > std::numeric_limits<uint32_t>::max())
        return std::unexpected(Error::format("a configuration file of {} bytes is too large", text.size()));
    auto file = std::make_shared<ConfigSections::File>();
    file->text = std::move(text);
    // Room for every entry from the start, where a growing array would hold up to three times as much
    // while it moves.
    file->entries.reserve(possible_entries(std::string_view(file->text).substr(start)));
    BT_ASSIGN_OR_RETURN(const std::vector<PendingSection> pending, Parser(*file, start).run());
    if (file->entries.capacity() - file->entries.size() > file->entries.size() / 4 + 1024)
        file->entries.shrink_to_fit();
    ConfigSections sections;
    const std::span<const StoredEntry> entries(file->entries);
    const char* base = file->text.data();
    for (const PendingSection& section : pending)
        sections.add_section(
            {section.name, section.subsection,
             ConfigEntries(base, entries.subspan(section.first_entry, section.entry_count))});
    sections.add_file(std::move(file));
    return sections;
}

} // namespace config::parser

namespace config {

void ConfigSections::append(ConfigSections&& more) {
    if (files_.empty() && sections_.empty()) {
        *this = std::move(more);
        return;
    }
    files_.insert(files_.end(), std::make_move_iterator(more.files_.begin()),
                  std::make_move_iterator(more.files_.end()));
    sections_.insert(sections_.end(), more.sections_.begin(), more.sections_.end());
    more = ConfigSections();
}

} // namespace config
