#include "config/parser.h"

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

Result<std::string> checked_text(std::string bytes) {
    if (auto error = utf8_error(bytes))
        return std::unexpected(Error(std::move(*error)));
    return bytes;
}

class Parser {
public:
    explicit Parser(std::string_view bytes)
        : cursor_{bytes, 0} {}

    Result<std::vector<ConfigSection>> run() {
        std::vector<ConfigSection> sections;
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
        std::optional<ConfigSection> section; // none: the name was empty, the top level goes on here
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
        ConfigSection section;
        section.name = std::string(cursor_.bytes.substr(name_start, cursor_.position - name_start));
        if (at_end())
            return std::unexpected(parse_error("find section end", cursor_));
        skip_blanks();
        if (!at_end() && peek() == '"') {
            BT_ASSIGN_OR_RETURN(section.subsection, read_subsection());
        }
        skip_blanks();
        if (at_end() || peek() != ']')
            return std::unexpected(parse_error("find section end", cursor_));
        skip_to_next_line();
        skip_whitespace_and_comments();
        return HeaderOutcome{false, std::move(section)};
    }

    Result<std::string> read_subsection() {
        advance(); // opening quote
        std::string text;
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
        return checked_text(std::move(text));
    }

    Result<void> read_variables(ConfigSection& section) {
        while (!at_end()) {
            skip_blanks();
            const size_t name_start = cursor_.position;
            while (!at_end() && (is_ascii_alnum(peek()) || peek() == '-'))
                advance();
            if (cursor_.position == name_start)
                return {};
            ConfigEntry entry;
            entry.key = std::string(cursor_.bytes.substr(name_start, cursor_.position - name_start));
            if (!at_end()) {
                skip_blanks();
                if (at_end() || peek() != '=') {
                    skip_to_next_line();
                } else {
                    advance(); // "="
                    if (!at_end()) {
                        BT_ASSIGN_OR_RETURN(entry.value, read_value());
                        skip_to_next_line();
                    }
                }
            }
            section.entries.push_back(std::move(entry));
            skip_whitespace_and_comments();
        }
        return {};
    }

    Result<std::string> read_value() {
        skip_blanks();
        bool quoted = false;
        if (!at_end() && peek() == '"') {
            advance();
            quoted = true;
        }
        std::string value;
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
        return checked_text(std::move(value));
    }

    ByteCursor cursor_;
};

} // namespace

Result<std::vector<ConfigSection>> parse_config(std::string_view bytes) {
    return Parser(bytes).run();
}

} // namespace config::parser
