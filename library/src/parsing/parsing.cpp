/*
 * Reads borrowed bytes through a cursor that is advanced in place, so that successive calls
 * consume successive parts of the input. The keyword functions tell three outcomes apart: another
 * text at the cursor, a line consumed, and input that ends right after the keyword, which is an
 * error. Messages get their line and caret from display_bytes, while decode_string turns bytes of
 * unknown encoding into UTF-8.
 */
#include "parsing/parsing.h"

#include <algorithm>

#include "utils.h"

namespace parsing {

void skip_whitespace(ByteCursor& cursor) {
    while (!cursor.at_end()) {
        const char byte = cursor.bytes[cursor.position];
        if (byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r' && byte != ' ')
            break;
        ++cursor.position;
    }
}

bool skip_newline(ByteCursor& cursor) {
    if (cursor.at_end() || cursor.bytes[cursor.position] != '\n')
        return false;
    ++cursor.position;
    return true;
}

std::string display_bytes(const ByteCursor& cursor) {
    const std::string_view bytes = cursor.bytes;
    const size_t position = std::min(cursor.position, bytes.size());
    // At position 0 the subtraction would wrap to npos and rfind would search the whole text, so
    // that case is answered apart.
    const size_t previous_newline = position == 0 ? std::string_view::npos : bytes.rfind('\n', position - 1);
    const size_t line_start = previous_newline == std::string_view::npos ? 0 : previous_newline + 1;
    // A position on a line feed belongs to the line it ends. For "ab\ncd" and position 4, the line
    // runs from 3 to 5 and the result is "cd", a line feed, one blank and the caret.
    size_t line_end = bytes.find('\n', position);
    if (line_end == std::string_view::npos)
        line_end = bytes.size();
    const std::string_view line = bytes.substr(line_start, line_end - line_start);
    if (line.empty())
        return {};
    std::string text(line);
    text += '\n';
    // The column is counted in bytes, so the caret stands further right than the character when
    // multi-byte characters precede it.
    text.append(position - line_start, ' ');
    text += '^';
    return utils::is_valid_utf8(text) ? text : std::string("[non-utf8]");
}

namespace {

// Windows-1252 code points of bytes 0x80 to 0x9F; the five undefined ones map to the C1 controls.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, as no code point passed here exceeds 0x2122. For example, 0x20AC becomes
// E2 82 AC.
void append_utf8(std::string& text, char32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

} // namespace

std::string decode_string(std::string_view bytes) {
    if (utils::is_valid_utf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char raw : bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        // Outside 0x80 to 0x9F, Windows-1252 bytes equal their code points, so 0xE9 goes straight
        // to U+00E9 and is written as C3 A9.
        if (byte >= 0x80 && byte <= 0x9F)
            append_utf8(text, kWindows1252High[byte - 0x80]);
        else
            append_utf8(text, byte);
    }
    return text;
}

namespace {

bool starts_with_keyword(const ByteCursor& cursor, std::string_view keyword) {
    // The position is tested first because rest() calls substr, which throws when the position
    // lies past the end.
    return cursor.position <= cursor.bytes.size() && cursor.rest().starts_with(keyword);
}

// After the line feed that ends the line holding position, or the end.
size_t after_line_end(std::string_view bytes, size_t position) {
    const size_t newline = bytes.find('\n', position);
    return newline == std::string_view::npos ? bytes.size() : newline + 1;
}

} // namespace

Result<bool> find_eol(ByteCursor& cursor, std::string_view keyword) {
    if (!starts_with_keyword(cursor, keyword))
        return false;
    // The keyword is consumed before the end is tested, so after a failure the cursor stays behind
    // the keyword.
    cursor.position += keyword.size();
    if (cursor.at_end())
        return std::unexpected(Error(fmt::format("find EOL for '{}'", display_bytes(cursor))));
    cursor.position = after_line_end(cursor.bytes, cursor.position);
    return true;
}

Result<std::optional<std::string_view>> read_line_value(ByteCursor& cursor, std::string_view keyword) {
    if (!starts_with_keyword(cursor, keyword))
        return std::nullopt;
    cursor.position += keyword.size();
    if (cursor.at_end())
        return std::unexpected(
            Error(fmt::format("find EOL for '{}'", utils::display_utf8_or_marker(keyword))));
    const size_t start = cursor.position;
    const size_t newline = cursor.bytes.find('\n', start);
    // A last line without a line feed is still a value, and a line feed right after the keyword
    // gives an empty one, distinct from the absent answer.
    const size_t end = newline == std::string_view::npos ? cursor.bytes.size() : newline;
    cursor.position = after_line_end(cursor.bytes, start);
    return cursor.bytes.substr(start, end - start);
}

} // namespace parsing
