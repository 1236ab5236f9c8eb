/*
 * Lets the automaton find keyword candidates in each range and keeps those that stand as whole
 * words. counts decodes the character on either side of a match and asks is_word_character about
 * it. Only the range itself is examined, so its edges count as word boundaries whatever text lies
 * beyond them.
 */
#include "syntax_highlighting/find_keywords.h"

#include <unicode/uchar.h>

namespace syntax_highlighting {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence that starts at bytes[pos] (the text is valid UTF-8).
char32_t decode_at(std::string_view bytes, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return lead;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The mask keeps the payload bits of the lead byte. For 0xC3 0xA9 the length is 2 and the mask
    // 0x1F, leaving 3; the loop then gives (3 << 6) | 0x29 = 0xE9. Its bounds check stops at the
    // range end if that cuts a character short.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length && pos + i < bytes.size(); ++i)
        code = (code << 6) | (byte(pos + i) & 0x3F);
    return code;
}

// ASCII is settled without ICU. Beyond it, alphabetic characters and all number categories count,
// so an accented letter next to a keyword prevents the match.
bool is_word_character(char32_t c) {
    if (c < 0x80)
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const auto code = static_cast<UChar32>(c);
    return u_isUAlphabetic(code) || (U_GET_GC_MASK(code) & U_GC_N_MASK) != 0;
}

bool counts(std::string_view range, size_t start, size_t end) {
    if (start > 0) {
        // Steps back over continuation bytes to the first byte of the preceding character, since
        // decoding must begin there. For "int" in "print" this finds the "r", and the match is
        // dropped.
        size_t lead = start - 1;
        while (lead > 0 && is_continuation(static_cast<unsigned char>(range[lead])))
            --lead;
        if (is_word_character(decode_at(range, lead)))
            return false;
    }
    return end >= range.size() || !is_word_character(decode_at(range, end));
}

} // namespace

std::vector<HighlightItem> find_keywords(const AhoCorasick& keywords, std::span<const HighlightKind> kinds,
                                         std::string_view text, std::span<const ByteRange> ranges) {
    std::vector<HighlightItem> items;
    for (const ByteRange& byte_range : ranges) {
        const std::string_view range = text.substr(byte_range.start, byte_range.end - byte_range.start);
        keywords.for_each_match(range, [&](const AhoCorasick::Match& match) {
            if (counts(range, match.start, match.end))
                items.push_back(HighlightItem{byte_range.start + match.start, byte_range.start + match.end,
                                              kinds[match.pattern]});
        });
    }
    return items;
}

} // namespace syntax_highlighting
