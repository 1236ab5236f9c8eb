#pragma once

// git's packed-refs file, read by one reader for every caller (the reference listing and the resolution
// of HEAD), so that they agree on what a damaged file is.
//
// The grammar is git's: an optional first line "# pack-refs with:" and its traits, then one line per
// reference, "<40 hex digits> <name>", each optionally followed by "^<40 hex digits>", the id its
// annotated tag peels to. Every line ends with a line feed. A line that fits nothing, an unterminated
// last line and a name that could leave the refs folder make the whole file unreadable, as they make git
// stop; a name that git does not accept as a reference name is left out and reported, as git leaves it
// out with a warning.
//
// What the traits say about a record without a "^" line: "fully-peeled" means it is no annotated tag;
// "peeled" claims the same for names under refs/tags/ only, and is not relied on: git peels such a tag
// from its object wherever it lists tags with their commits, so the reader looks at the object unless the
// header is "fully-peeled".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "object_db/refs_db/refs_db.h"
#include "oid.h"

namespace object_db::refs_db::packed_refs {

struct Traits {
    bool peeled = false;       // names under refs/tags/ without a "^" line are no annotated tags
    bool fully_peeled = false; // no name without a "^" line is an annotated tag
    bool sorted = false;
};

struct PackedRef {
    std::string_view name; // borrowed from the file's text
    ObjectId id;
    std::optional<ObjectId> peeled; // from the "^" line
    // The peeled id is known: given by the "^" line, or a "fully-peeled" header says there is none.
    bool peel_known = false;
};

struct PackedRefs {
    Traits traits;
    std::vector<PackedRef> refs; // file order
    std::vector<SkippedRef> skipped;
};

// The records of a packed-refs text; the text must outlive the result.
Result<PackedRefs> parse(std::string_view text);

// A packed-refs file read whole, with the records that borrow its text.
struct PackedRefsFile {
    std::unique_ptr<const std::string> text; // stable, so that moving the file keeps the names valid
    PackedRefs content;

    // The record of name, or nothing.
    const PackedRef* find(std::string_view name) const;
};

// <git_dir>/packed-refs: an empty file when it does not exist; the operating system's error, with the
// context "read packed-refs file at '<git_dir>'", when it exists but cannot be read; the parser's error
// for a damaged file.
Result<PackedRefsFile> read(const std::string& git_dir);

} // namespace object_db::refs_db::packed_refs
