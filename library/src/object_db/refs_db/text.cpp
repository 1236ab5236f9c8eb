/*
 * Handles the raw text of references and paths: it trims white space, validates UTF-8, parses
 * object ids of exact length and compares paths. The Unicode trimming decodes one character at a
 * time from either end and relies on its input being valid UTF-8, which utf8_error can establish
 * beforehand. The trimming functions return views into the caller's text and copy nothing.
 */
#include "object_db/refs_db/text.h"

#include <sys/stat.h>
#include <vector>

#include <fmt/format.h>

#include "utils.h"

namespace object_db::refs_db::text {

namespace {

// Includes the vertical tab, 0x0B, which trim_ascii leaves in place.
bool is_ascii_space(unsigned char b) {
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
}

// Whether the code point is White_Space.
bool is_unicode_space(char32_t c) {
    if (c < 0x80)
        return is_ascii_space(static_cast<unsigned char>(c));
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Assembles the code point from the payload bits without validating them; the caller makes sure
// that length bytes exist at pos. The bytes E2 80 89 give 0x2000 | 0 | 0x09, which is U+2009.
char32_t decode_at(std::string_view text, size_t pos, size_t length) {
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i])); };
    switch (length) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// Length of the well-formed sequence at pos, or 0.
size_t valid_sequence(std::string_view bytes, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    const size_t remaining = bytes.size() - pos;
    const auto cont = [&](size_t i) { return pos + i < bytes.size() && (byte(pos + i) & 0xC0) == 0x80; };
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (remaining < 3 || !cont(1) || !cont(2))
            return 0;
        // After E0 a second byte below A0 would be an overlong form; after ED one from A0 up would
        // encode a surrogate.
        if ((lead == 0xE0 && byte(pos + 1) < 0xA0) || (lead == 0xED && byte(pos + 1) >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (remaining < 4 || !cont(1) || !cont(2) || !cont(3))
            return 0;
        // After F0 a second byte below 90 would be overlong; after F4 one from 90 up would exceed
        // U+10FFFF.
        if ((lead == 0xF0 && byte(pos + 1) < 0x90) || (lead == 0xF4 && byte(pos + 1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// The root becomes a component of its own, so "/a" differs from "a". "a/./b//" gives "a" and "b",
// while "./a" keeps its leading dot. A ".." is kept as it is, and the views point into path.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    if (path.starts_with('/'))
        parts.push_back("/");
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        if (!part.empty() && !(part == "." && !(parts.empty() && pos == 0)))
            parts.push_back(part);
        pos = end + 1;
    }
    return parts;
}

} // namespace

std::string_view trim_end_unicode(std::string_view text) {
    while (!text.empty()) {
        // Step back to the lead byte of the last character.
        size_t start = text.size() - 1;
        // Stops after four bytes, the longest UTF-8 sequence.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               text.size() - start < 4)
            --start;
        const size_t length = utils::utf8_char_length(static_cast<unsigned char>(text[start]));
        // The length must reach exactly to the end of the text before the bytes are decoded. For
        // E3 80 80 at the end, start lands on E3, the length is 3 and U+3000 is removed.
        if (start + length != text.size() || !is_unicode_space(decode_at(text, start, length)))
            break;
        text.remove_suffix(length);
    }
    return text;
}

std::string_view trim_unicode(std::string_view text) {
    while (!text.empty()) {
        const size_t length = utils::utf8_char_length(static_cast<unsigned char>(text[0]));
        if (length > text.size() || !is_unicode_space(decode_at(text, 0, length)))
            break;
        text.remove_prefix(length);
    }
    return trim_end_unicode(text);
}

std::string_view trim_ascii(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<Error> utf8_error(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = valid_sequence(bytes, pos);
        if (length == 0)
            return Error::format("invalid utf-8 sequence from index {}", pos);
        // Advances by whole sequences, so a reported index is that of the first byte of the bad
        // sequence, even when a later byte breaks it.
        pos += length;
    }
    return std::nullopt;
}

std::optional<ObjectId> parse_exact_oid(std::string_view text) {
    if (text.size() != ObjectId::kSize * 2)
        return std::nullopt;
    return ObjectId::from_hex(text);
}

Result<ObjectId> parse_oid_strict(std::string_view text) {
    // Length is tested first, so a short text with bad digits gets the length error.
    if (text.size() != ObjectId::kSize * 2)
        return std::unexpected(Error("OID length must be 40"));
    const auto id = ObjectId::from_hex(text);
    if (!id)
        return std::unexpected(Error("invalid hex value"));
    return *id;
}

bool same_path(std::string_view a, std::string_view b) {
    // Compares text alone, without asking the file system: a symbolic link and its target count as
    // different paths.
    return a == b || components(a) == components(b);
}

bool is_directory(const std::string& path) {
    struct stat info {};
    // A failing stat, as for a missing path, also gives false.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace object_db::refs_db::text
