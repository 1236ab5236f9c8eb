#pragma once

// The byte cursor shared by the library's hand-written parsers, the caret context shown in parse errors,
// and the decoding of stored text whose encoding is not declared.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"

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

// Header-line primitives of the object parsers. Both answer absent, leaving the cursor, when the remaining
// bytes do not begin with keyword (a keyword carries its trailing blank, as in "tree ").

// Moves past the keyword's line (after its line feed, or to the end). Fails when the keyword ends the bytes.
Result<bool> find_eol(ByteCursor& cursor, std::string_view keyword);

// The bytes after the keyword up to the line feed (not included); the cursor moves past that line feed, or
// to the end. Fails when the keyword ends the bytes.
Result<std::optional<std::string_view>> read_line_value(ByteCursor& cursor, std::string_view keyword);

} // namespace parsing
