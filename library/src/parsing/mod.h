#pragma once

// The byte cursor shared by the library's hand-written parsers, the caret context shown in parse errors,
// and the decoding of stored text whose encoding is not declared.

#include <cstddef>
#include <string>
#include <string_view>

namespace parsing {

// Borrowed bytes and a position that only moves forward (0 <= position <= bytes.size()).
struct ByteCursor {
    std::string_view bytes;
    size_t position = 0;

    bool at_end() const { return position >= bytes.size(); }
    std::string_view rest() const { return bytes.substr(position); }
};

// Moves past every following byte 09, 0A, 0C, 0D or 20.
void skip_whitespace(ByteCursor& cursor);

// Steps past a line feed at the position and answers true; otherwise stays and answers false.
bool skip_newline(ByteCursor& cursor);

// The line that holds the position, a line feed, blanks up to the position's column and "^"; empty for an
// empty line; "[non-utf8]" when that text would not be valid UTF-8.
std::string display_bytes(const ByteCursor& cursor);

// Valid UTF-8 unchanged; anything else decoded byte by byte as Windows-1252 (WHATWG table). Never fails.
std::string decode_string(std::string_view bytes);

} // namespace parsing
