#pragma once

// Readers of commit and tag objects. They walk the raw bytes with a byte cursor in git's fixed header order
// and take only what their callers need: strict about the order of the headers they need, lenient about
// everything else (other headers are skipped, text after an id is ignored, time zones are not read).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "oid.h"
#include "parsing/parsing.h"

namespace object_db::object::parsing {

// Inside this namespace "parsing::" names this namespace; these make the cursor primitives reachable here
// too.
using ::parsing::ByteCursor;
using ::parsing::decode_string;
using ::parsing::display_bytes;
using ::parsing::find_eol;
using ::parsing::read_line_value;
using ::parsing::skip_newline;
using ::parsing::skip_whitespace;

// The most parents a commit's headers keep; further "parent " lines are read and dropped.
inline constexpr size_t kMaxParents = 255;

struct Signature {
    // From after the keyword up to and including the line's last ">": a name, a blank and an e-mail address
    // in angle brackets. Borrowed from the object's bytes.
    std::string_view identity;
    // Seconds since 1970; 0 when the line carries no readable time. The time zone is not read.
    uint64_t time = 0;
};

struct CommitHeaders {
    uint64_t committer_time = 0;
    std::vector<ObjectId> parents; // in the order of the "parent " lines, at most kMaxParents
};

struct TagHeaders {
    ObjectId target;
    std::string name;
    std::string tagger_identity;
    uint64_t tagger_time = 0;
    std::string message; // everything after the header block
};

// Skips one header line and its continuation lines (lines that begin with a blank, as in a signature).
// Answers false, leaving the cursor, at the end, at a line that begins with a blank or a line feed, or on a
// last line without blank or line feed. A key directly followed by a line feed is an error.
Result<bool> skip_header(ByteCursor& cursor);

// The id of a "<keyword><40 hex digits>" line; the rest of the line is ignored. Absent, cursor unchanged,
// when the bytes do not begin with keyword.
Result<std::optional<ObjectId>> parse_header_oid(ByteCursor& cursor, std::string_view keyword);

// A "<keyword><identity> <time> <zone>" line; the cursor ends after its line feed.
Result<Signature> parse_signature(ByteCursor& cursor, std::string_view keyword);

// The parents and the committer time of a commit object.
Result<CommitHeaders> parse_commit_headers(std::string_view bytes);

// The target, name, tagger and message of a tag object.
Result<TagHeaders> parse_tag_headers(std::string_view bytes);

// Identity and message text: UTF-8 when valid, otherwise every byte as Windows-1252. Encoding headers are
// never consulted.
Result<std::string> decode_identity(std::string_view raw_identity);
Result<std::string> decode_message(std::string_view raw_message);

// The length of a message's first paragraph: up to the end of the line before the first blank line (an
// empty line, or one holding only a carriage return), without that line's carriage return. A message
// whose first line is empty, or that has no blank line, is one paragraph.
size_t find_subject_end(std::string_view message);

} // namespace object_db::object::parsing
