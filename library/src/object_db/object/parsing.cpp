/*
 * Reads the headers of commit and tag objects by moving one byte cursor forward through the raw
 * bytes. Each helper consumes a line it recognizes, and the optional ones leave the cursor in
 * place when their keyword is absent, so the next helper can try the same line. The two object
 * parsers are fixed sequences of such calls, so the order of the calls is the header order they
 * accept. Views taken along the way point into the caller's bytes, while the text in TagHeaders is
 * decoded into strings of its own.
 */
#include "object_db/object/parsing.h"

#include <fmt/format.h>

#include "utils.h"

namespace object_db::object::parsing {

namespace {

std::string shown(std::string_view bytes) {
    return utils::display_utf8_or_marker(bytes);
}

// After the line feed that ends the line holding position, or the end.
size_t after_line_end(std::string_view bytes, size_t position) {
    const size_t newline = bytes.find('\n', position);
    return newline == std::string_view::npos ? bytes.size() : newline + 1;
}

Error with_cursor(std::string_view message, const ByteCursor& cursor) {
    return Error(fmt::format("{}\n{}", message, display_bytes(cursor)));
}

} // namespace

Result<bool> skip_header(ByteCursor& cursor) {
    if (cursor.at_end())
        return false;
    const std::string_view bytes = cursor.bytes;
    // One search settles every case: the first blank or line feed tells whether there is a key and
    // what ends it. Nothing found, or a hit right at the cursor, means there is no header to skip.
    const size_t separator = bytes.find_first_of(" \n", cursor.position);
    if (separator == std::string_view::npos || separator == cursor.position)
        return false;
    if (bytes[separator] == '\n') {
        // The cursor moves to the line feed first, so the error shows the bytes from there on, and
        // the caller's cursor stays there.
        cursor.position = separator;
        return std::unexpected(Error(fmt::format("find header separator for '{}'", display_bytes(cursor))));
    }
    // With "sig a\n b\nauthor", the blank at 3 leads to 6, the line " b" begins with a blank and
    // is passed too, and the cursor stops at 9, on "author".
    cursor.position = after_line_end(bytes, separator);
    while (!cursor.at_end() && bytes[cursor.position] == ' ')
        cursor.position = after_line_end(bytes, cursor.position);
    return true;
}

Result<std::optional<ObjectId>> parse_header_oid(ByteCursor& cursor, std::string_view keyword) {
    if (cursor.position > cursor.bytes.size() || !cursor.rest().starts_with(keyword))
        return std::nullopt;
    const size_t start = cursor.position + keyword.size();
    constexpr size_t kHexLength = ObjectId::kSize * 2;
    // The subtraction cannot wrap: starts_with has shown that the whole keyword lies within the
    // bytes, so start is at most their size.
    if (cursor.bytes.size() - start < kHexLength)
        return std::unexpected(Error(fmt::format("find oid for '{}'", shown(keyword))));
    const std::optional<ObjectId> id = ObjectId::from_hex(cursor.bytes.substr(start, kHexLength));
    if (!id)
        return std::unexpected(
            Error("invalid hex value").context(fmt::format("parse oid for '{}'", shown(keyword))));
    const size_t after_digits = start + kHexLength;
    // Some byte must follow the digits, but it need not be a line feed. For "parent " the digits
    // start at 7 and end before 47; with a line feed at 47 the cursor moves to 48.
    if (after_digits == cursor.bytes.size())
        return std::unexpected(Error(fmt::format("find EOL for '{}'", shown(keyword))));
    cursor.position = after_line_end(cursor.bytes, after_digits);
    return id;
}

Result<Signature> parse_signature(ByteCursor& cursor, std::string_view keyword) {
    if (cursor.position > cursor.bytes.size() || !cursor.rest().starts_with(keyword))
        return std::unexpected(Error(fmt::format("find signature prefix '{}'", shown(keyword))));
    // From here on the cursor is past the keyword, even if a later step fails; callers give up on
    // the object then.
    cursor.position += keyword.size();
    const std::string_view bytes = cursor.bytes;
    const size_t newline = bytes.find('\n', cursor.position);
    if (newline == std::string_view::npos)
        return std::unexpected(Error(fmt::format("find EOL in '{}'", display_bytes(cursor))));
    const std::string_view line = bytes.substr(cursor.position, newline - cursor.position);
    // The last ">" is taken, so one inside the name does not cut the identity short. In "A <a@b>
    // 12 +0000" it is at 6, the identity is the first 7 bytes, and the digits from 8 give 12.
    const size_t terminator = line.rfind('>');
    if (terminator == std::string_view::npos)
        return std::unexpected(Error(fmt::format("find email terminator in '{}'", shown(line))));

    Signature signature;
    signature.identity = line.substr(0, terminator + 1);
    size_t position = terminator + 1;
    // Exactly one blank is passed. A second blank, a minus sign or a missing time leaves no digit
    // to read, and the time stays 0.
    if (position < line.size() && line[position] == ' ') {
        ++position;
        // Accumulated without an overflow check: an absurd time wraps instead of failing the commit.
        uint64_t time = 0;
        while (position < line.size() && line[position] >= '0' && line[position] <= '9')
            time = time * 10 + static_cast<uint64_t>(line[position++] - '0');
        signature.time = time;
    }
    cursor.position = newline + 1;
    return signature;
}

Result<CommitHeaders> parse_commit_headers(std::string_view bytes) {
    ByteCursor cursor{bytes, 0};
    BT_ASSIGN_OR_RETURN(const bool has_tree, find_eol(cursor, "tree "));
    if (!has_tree)
        return std::unexpected(with_cursor("find tree header:", cursor));

    CommitHeaders headers;
    for (;;) {
        BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> parent, parse_header_oid(cursor, "parent "));
        // The cursor still stands on the line that is no parent, which is where the search for the
        // author begins.
        if (!parent)
            break;
        if (headers.parents.size() < kMaxParents)
            headers.parents.push_back(*parent);
    }

    auto first_author = find_eol(cursor, "author ");
    if (!first_author)
        return std::unexpected(std::move(first_author)
                                   .error()
                                   .context(fmt::format("author header:\n{}", display_bytes(cursor))));
    // Further author lines are passed one at a time until the keyword no longer matches. When the
    // first search answers false the loop does not run, and the committer line is tried at the
    // same place.
    for (bool more = *first_author; more;) {
        auto next = add_context(find_eol(cursor, "author "), "skip authors");
        if (!next)
            return std::unexpected(std::move(next).error());
        more = *next;
    }

    // The committer line must come next. Nothing after it is read, so later headers and the
    // message cannot make a commit fail.
    BT_ASSIGN_OR_RETURN(const Signature committer,
                        add_context(parse_signature(cursor, "committer "), "parse 'committer' header"));
    headers.committer_time = committer.time;
    return headers;
}

Result<TagHeaders> parse_tag_headers(std::string_view bytes) {
    ByteCursor cursor{bytes, 0};
    TagHeaders headers;

    BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> target, parse_header_oid(cursor, "object "));
    if (!target)
        return std::unexpected(with_cursor("Cannot find target object header for tag:", cursor));
    headers.target = *target;

    // The type line must be there, but its value is not kept: a caller learns the target's kind
    // only by reading the target.
    BT_ASSIGN_OR_RETURN(const bool has_type, find_eol(cursor, "type "));
    if (!has_type)
        return std::unexpected(Error("find tag object type header"));

    BT_ASSIGN_OR_RETURN(const std::optional<std::string_view> name, read_line_value(cursor, "tag "));
    if (!name)
        return std::unexpected(with_cursor("Cannot find tag header:", cursor));
    // The name is held to strict UTF-8, unlike the identity and the message, which fall back to
    // another decoding.
    if (!utils::is_valid_utf8(*name))
        return std::unexpected(Error("invalid utf-8 sequence").context("decode tag name as utf8 string"));
    headers.name = std::string(*name);

    BT_ASSIGN_OR_RETURN(const Signature tagger,
                        add_context(parse_signature(cursor, "tagger "), "parse 'tagger' header"));
    BT_ASSIGN_OR_RETURN(headers.tagger_identity, decode_identity(tagger.identity));
    headers.tagger_time = tagger.time;

    skip_newline(cursor);
    BT_ASSIGN_OR_RETURN(headers.message, decode_message(cursor.rest()));
    return headers;
}

// The fallback decoding never fails: these stay fallible so that a stricter decoding needs no caller changes.
Result<std::string> decode_identity(std::string_view raw_identity) {
    return decode_string(raw_identity);
}

Result<std::string> decode_message(std::string_view raw_message) {
    return decode_string(raw_message);
}

size_t find_subject_end(std::string_view message) {
    const size_t length = message.size();
    size_t line_start = 0;
    for (;;) {
        const size_t newline = message.find('\n', line_start);
        // Each of these makes the whole message one paragraph. The last test also keeps the reads
        // of message[newline + 1] below within bounds. The middle one can hold only for the first
        // line, since a later empty line is noticed from the line before it.
        if (newline == std::string_view::npos || newline == line_start || newline + 1 == length)
            return length;
        size_t line_end = newline;
        // A line holding only a carriage return keeps it, as its length before the line feed is 1.
        if (newline - line_start >= 2 && message[newline - 1] == '\r')
            --line_end;
        if (message[newline + 1] == '\n')
            return line_end;
        // In "Fix it\r\n\r\nBody" the first line feed is at 7 and line_end becomes 6; bytes 8 and
        // 9 are the blank line, so the answer is 6. Something must follow such a blank line:
        // "a\n\r\n" has only 2 bytes left after its first line feed and counts whole, as 4.
        if (length - (newline + 1) >= 3 && message[newline + 1] == '\r' && message[newline + 2] == '\n')
            return line_end;
        line_start = newline + 1;
    }
}

} // namespace object_db::object::parsing
