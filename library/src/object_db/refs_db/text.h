#pragma once

// Text helpers of the reference readers: white-space trimming with the Unicode definition of white space,
// the decoding error of bytes that are not UTF-8, exact object-id parsing, and path comparison.

#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "oid.h"

namespace object_db::refs_db::text {

// Removes white space (the Unicode White_Space characters) at the end / at both ends. The text must be
// valid UTF-8.
std::string_view trim_end_unicode(std::string_view text);
std::string_view trim_unicode(std::string_view text);

// Removes blanks, tabs, line feeds, form feeds and carriage returns at both ends.
std::string_view trim_ascii(std::string_view text);

// Nothing when the bytes are valid UTF-8; otherwise the error that describes the first bad sequence.
std::optional<Error> utf8_error(std::string_view bytes);

// Exactly 40 hexadecimal digits of either case.
std::optional<ObjectId> parse_exact_oid(std::string_view text);

// The same, failing with "OID length must be 40" or "invalid hex value".
Result<ObjectId> parse_oid_strict(std::string_view text);

// Whether two paths name the same place: equal bytes, or equal components (repeated and trailing "/" and
// "." components other than a leading one do not count).
bool same_path(std::string_view a, std::string_view b);

// Whether a path names a directory, symbolic links followed.
bool is_directory(const std::string& path);

} // namespace object_db::refs_db::text
