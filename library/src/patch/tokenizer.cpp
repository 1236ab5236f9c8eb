/*
 * Cuts the text of a git patch into a flat list of typed byte ranges, which are offsets into that
 * text rather than copies. After a size check, a loop hands each line to a handler chosen by the
 * line's first bytes; the handler reads from the shared position, appends tokens and moves the
 * position on. The first malformed line ends the run with an error that shows the line and a
 * caret, and the tokens gathered until then are lost. Lines are judged one by one, without regard
 * to the lengths a hunk header announces.
 */
#include "patch/tokenizer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "parsing/parsing.h"

namespace patch {

namespace {

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool is_hex_digit(char byte) {
    return is_digit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Holds the state of one pass over the text. A handler starts with position_ at the beginning of
// its line and assigns it only once the line has been accepted.
class Tokenizer {
public:
    Tokenizer(std::string_view text, std::string_view src_prefix, std::string_view dst_prefix)
        : text_(text)
        , src_prefix_(src_prefix)
        , dst_prefix_(dst_prefix) {
        // Room for 1024 tokens up front spares the vector its early reallocations.
        tokens_.reserve(1024);
    }

    Result<std::vector<BtPatchToken>> run() {
        // The loop ends because a successful handler leaves position_ beyond the line's first
        // byte; a new handler must do the same. An empty text gives an empty list.
        while (position_ < text_.size()) {
            BT_TRY(line());
        }
        // The tokens are moved out, so an instance serves for one run.
        return std::move(tokens_);
    }

private:
    // The text and both prefixes are borrowed and must outlive the run.
    std::string_view text_;
    std::string_view src_prefix_;
    std::string_view dst_prefix_;
    size_t position_ = 0;
    std::vector<BtPatchToken> tokens_;

    size_t size() const { return text_.size(); }

    // The position of the first line feed at or after from, or the end of the text.
    size_t line_feed(size_t from) const {
        // Without this test, size() - from would wrap to a huge length for a position past the
        // end.
        if (from >= size())
            return size();
        const void* found = std::memchr(text_.data() + from, '\n', size() - from);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - text_.data()) : size();
    }

    // Just after the line feed of the line that holds from, or the end of the text.
    size_t line_end(size_t from) const {
        const size_t feed = line_feed(from);
        // When the last line has no line feed, adding one would point past the text.
        return feed == size() ? feed : feed + 1;
    }

    bool has_at(size_t position, std::string_view word) const {
        // The comparison comes first because substr throws for a position past the end.
        return position <= size() && text_.substr(position).starts_with(word);
    }

    size_t digits_end(size_t from) const {
        while (from < size() && is_digit(text_[from]))
            ++from;
        return from;
    }

    size_t hex_digits_end(size_t from) const {
        while (from < size() && is_hex_digit(text_[from]))
            ++from;
        return from;
    }

    // Stores a half-open range: end is the offset just after the last byte. The casts to 32 bits
    // lose nothing, since tokenize refuses longer texts.
    void emit(BtPatchTokenType type, size_t start, size_t end) {
        tokens_.push_back(BtPatchToken{static_cast<uint8_t>(type), static_cast<uint32_t>(start),
                                       static_cast<uint32_t>(end)});
    }

    // Puts the message on the first line, then the offending line with a caret under position. A
    // position equal to size() is allowed and marks the end of the text.
    std::unexpected<Error> fail(std::string_view message, size_t position) const {
        std::string text(message);
        text += '\n';
        text += parsing::display_bytes(parsing::ByteCursor{text_, position});
        return std::unexpected(Error(std::move(text)));
    }

    // Chooses by first byte, then by keyword; a line that matches no keyword becomes a token of
    // type OTHER, as "@@@ -1" does. Since hunk lengths play no part, the file lines "--- a/x" and
    // "+++ b/x" come out as a deleted and an added line.
    Result<void> line() {
        const size_t start = position_;
        switch (text_[start]) {
        case ' ':
            return body_line(BT_PATCH_TOKEN_CONTEXT_LINE, "read context line:");
        case '+':
            return body_line(BT_PATCH_TOKEN_ADDED_LINE, "read added line:");
        case '-':
            return body_line(BT_PATCH_TOKEN_DELETED_LINE, "read deleted line:");
        case '\\':
            return pragma_line();
        case '\n':
            // The token is the line feed itself. This case cannot be left to other_line, which
            // fails on a single byte at the end of the text.
            emit(BT_PATCH_TOKEN_OTHER, start, start + 1);
            position_ = start + 1;
            return {};
        case '@':
            if (has_at(start, "@@ -"))
                return hunk_header();
            break;
        case 'B':
            // The 13 is the length of the keyword just matched, and the numbers in the cases below
            // are of the same kind. Handlers add them to the line start, so a keyword and its
            // number must change together.
            if (has_at(start, "Binary files "))
                return whole_line(BT_PATCH_TOKEN_BINARY_FILES_DIFFER, 13, "read binary files differ line:");
            break;
        case 'c':
            if (has_at(start, "copy from "))
                return path_line(BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM, 10, "read copy-from path:");
            if (has_at(start, "copy to "))
                return path_line(BT_PATCH_TOKEN_DIFF_HEADER_COPY_TO, 8, "read copy-to path:");
            break;
        case 'r':
            if (has_at(start, "rename from "))
                return path_line(BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM, 12, "read rename-from path:");
            if (has_at(start, "rename to "))
                return path_line(BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO, 10, "read rename-to path:");
            break;
        case 'd':
            if (has_at(start, "diff --"))
                return title_line();
            if (has_at(start, "deleted file mode "))
                return mode_line(BT_PATCH_TOKEN_DIFF_HEADER_DELETED_FILE_MODE, 18,
                                 "read deleted file mode:", "read deleted file mode eol:");
            break;
        case 'n':
            if (has_at(start, "new file mode "))
                return mode_line(BT_PATCH_TOKEN_DIFF_HEADER_NEW_FILE_MODE, 14,
                                 "read new file mode:", "read new file mode eol:");
            if (has_at(start, "new mode "))
                return mode_line(BT_PATCH_TOKEN_DIFF_HEADER_NEW_MODE, 9,
                                 "read new mode:", "read new mode eol:");
            break;
        case 'o':
            if (has_at(start, "old mode "))
                return mode_line(BT_PATCH_TOKEN_DIFF_HEADER_OLD_MODE, 9,
                                 "read old mode:", "read old mode eol:");
            break;
        case 's':
            if (has_at(start, "similarity index "))
                return mode_line(BT_PATCH_TOKEN_DIFF_HEADER_SIMILARITY, 17,
                                 "read similarity index:", "read similarity index eol:");
            break;
        case 'i':
            if (has_at(start, "index "))
                return index_line();
            break;
        default:
            break;
        }
        return other_line();
    }

    // A line whose first byte is its type: the rest of it, line feed included.
    Result<void> body_line(BtPatchTokenType type, std::string_view message) {
        const size_t start = position_;
        // A marker that is the last byte of the text is an error, whereas "+" and a line feed give
        // a token holding just the line feed. For "+ab\n" at offset 0 the token is 1 to 4.
        if (start + 1 == size())
            return fail(message, size());
        const size_t end = line_end(start);
        emit(type, start + 1, end);
        position_ = end;
        return {};
    }

    Result<void> other_line() {
        const size_t start = position_;
        // Only a lone byte at the very end fails; a longer last line needs no line feed.
        if (start + 1 == size())
            return fail("read full line:", size());
        const size_t end = line_end(start);
        emit(BT_PATCH_TOKEN_OTHER, start, end);
        position_ = end;
        return {};
    }

    // "\ No newline at end of file": the text after the backslash and its space.
    Result<void> pragma_line() {
        const size_t start = position_;
        if (start + 2 >= size())
            return fail("read pragma line:", size());
        // Measured from the line start, so that a backslash right before a line feed stays on its own line.
        const size_t end = line_end(start);
        // For a backslash directly followed by a line feed, end equals start + 2 and the token is
        // empty. Otherwise the token includes the line feed, if the line has one.
        emit(BT_PATCH_TOKEN_PRAGMA, std::min(start + 2, end), end);
        position_ = end;
        return {};
    }

    // The token covers the keyword and the line feed too, unlike the one path_line makes;
    // keyword_length serves only to detect a text that stops right after the keyword.
    Result<void> whole_line(BtPatchTokenType type, size_t keyword_length, std::string_view message) {
        const size_t start = position_;
        if (start + keyword_length == size())
            return fail(message, size());
        const size_t end = line_end(start);
        emit(type, start, end);
        position_ = end;
        return {};
    }

    // "copy from ", "rename to " and the like: the path as written, up to the line feed.
    Result<void> path_line(BtPatchTokenType type, size_t keyword_length, std::string_view message) {
        const size_t path_start = position_ + keyword_length;
        if (path_start == size())
            return fail(message, size());
        // Quotes and escapes stay in the token, and the line feed does not. A keyword followed at
        // once by a line feed gives an empty path, not an error.
        const size_t feed = line_feed(path_start);
        emit(type, path_start, feed);
        position_ = feed == size() ? feed : feed + 1;
        return {};
    }

    // The decimal digits after a keyword; the rest of the line (such as the "%" of a similarity) is skipped.
    Result<void> mode_line(BtPatchTokenType type, size_t keyword_length, std::string_view message,
                           std::string_view eol_message) {
        const size_t digits_start = position_ + keyword_length;
        // With "old mode 100644\n" at offset 0, the digits run from 9 to 15 and the next line
        // starts at 16.
        const size_t end = digits_end(digits_start);
        if (end == digits_start)
            return fail(message, digits_start);
        // Digits that end the text are refused: at least one byte, normally the line feed, has to
        // follow them.
        if (end == size())
            return fail(eol_message, end);
        emit(type, digits_start, end);
        position_ = line_end(end);
        return {};
    }

    // "index <src>..<dst>[ <mode>]".
    Result<void> index_line() {
        // The 6 is the length of "index ". In "index 12ab..34cd 100644\n" the source id is 6 to
        // 10, the destination id 12 to 16 and the mode 17 to 23.
        const size_t src_start = position_ + 6;
        const size_t src_end = hex_digits_end(src_start);
        if (src_end == src_start)
            return fail("read src object sha:", src_start);
        emit(BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT, src_start, src_end);
        // A text that stops right after either id is accepted with the tokens found so far, but
        // one that stops right after the mode is an error.
        if (src_end == size())
            return finish_at(src_end);
        if (!has_at(src_end, ".."))
            return fail("read index sha separator:", src_end);
        const size_t dst_start = src_end + 2;
        const size_t dst_end = hex_digits_end(dst_start);
        if (dst_end == dst_start)
            return fail("read dst object sha:", dst_start);
        emit(BT_PATCH_TOKEN_DIFF_HEADER_INDEX_DST_OBJECT, dst_start, dst_end);
        if (dst_end == size())
            return finish_at(dst_end);
        // The mode is optional. When no blank follows the second id, no mode token is made and
        // whatever is left of the line is skipped.
        if (text_[dst_end] != ' ') {
            position_ = line_end(dst_end);
            return {};
        }
        const size_t mode_start = dst_end + 1;
        const size_t mode_end = digits_end(mode_start);
        if (mode_end == mode_start)
            return fail("read index file mode:", mode_start);
        if (mode_end == size())
            return fail("read index file mode eol:", mode_end);
        emit(BT_PATCH_TOKEN_DIFF_HEADER_INDEX_FILE_MODE, mode_start, mode_end);
        position_ = line_end(mode_end);
        return {};
    }

    // "@@ -<old start>[,<old length>] +<new start>[,<new length>] @@[ <context>]".
    Result<void> hunk_header() {
        const size_t start = position_;
        if (start + 4 == size())
            return fail("read hunk header eol:", size());
        const size_t end = line_end(start);
        // This token spans the whole line and comes first; the tokens that follow for the same
        // header lie inside it, so ranges in the list can overlap. For "@@ -1,2 +3 @@ f\n" the
        // title is 0 to 16, the old side 4 to 5 and 6 to 7, the new start 9 to 10 and the context
        // 14 to 15.
        emit(BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, start, end);

        size_t at = start + 4;
        BT_ASSIGN_OR_RETURN(const bool old_ends_text,
                            hunk_range(at, BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START,
                                       BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH, "old"));
        // The text may stop after a complete number, and the title and numbers found are then
        // kept; any other gap in the header is an error.
        if (old_ends_text)
            return finish_at(at);

        if (!has_at(at, " +"))
            return fail("read old-new separator in hunk header:", at);
        at += 2;
        BT_ASSIGN_OR_RETURN(const bool new_ends_text,
                            hunk_range(at, BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START,
                                       BT_PATCH_TOKEN_CHUNK_HEADER_NEW_LENGTH, "new"));
        if (new_ends_text)
            return finish_at(at);

        if (!has_at(at, " @@"))
            return fail("read hunk header closing @@:", at);
        at += 3;
        if (at == size())
            return fail("read hunk header eol:", at);
        // The context token is optional and leaves out the line feed; a blank right before the
        // line feed gives an empty one. Other bytes directly after the closing "@@" are skipped
        // without a token.
        if (text_[at] == ' ') {
            ++at;
            if (at == size())
                return fail("read hunk header context:", at);
            emit(BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT, at, line_feed(at));
        }
        position_ = end;
        return {};
    }

    // One side of a hunk header, "<start>[,<length>]" at at, which it moves past the side. True when the
    // text ends there.
    Result<bool> hunk_range(size_t& at, BtPatchTokenType start_type, BtPatchTokenType length_type,
                            std::string_view side) {
        // An omitted length produces no length token, so a reader of the list has to notice its
        // absence. A comma commits the header to a length: "12," without a digit after it fails.
        size_t digits = digits_end(at);
        if (digits == at)
            return fail("read " + std::string(side) + " start in hunk header:", at);
        emit(start_type, at, digits);
        at = digits;
        if (at == size())
            return true;
        if (text_[at] == ',') {
            ++at;
            digits = digits_end(at);
            if (digits == at)
                return fail("read " + std::string(side) + " length in hunk header:", at);
            emit(length_type, at, digits);
            at = digits;
            if (at == size())
                return true;
        }
        return false;
    }

    // The end of a quoted path that starts at from: the position of its closing quote on the line that ends
    // at feed, stepping over escapes; feed itself when there is none.
    size_t closing_quote(size_t from, size_t feed) const {
        while (from < feed) {
            // An escape is passed two bytes at a time, so an escaped quote does not close the
            // path. A backslash just before the line feed carries from one past feed, and the
            // answer is still feed.
            if (text_[from] == '\\')
                from += 2;
            else if (text_[from] == '"')
                return from;
            else
                ++from;
        }
        return feed;
    }

    // "diff --<type> <src prefix><src path> <dst prefix><dst path>", where git puts a path that needs escapes
    // in double quotes, its prefix inside them.
    Result<void> title_line() {
        // The 7 is the length of "diff --". In "diff --git a/x b/x\n", with prefixes "a/" and
        // "b/", the type is 7 to 10, the source path 13 to 14 and the destination path 17 to 18.
        const size_t type_start = position_ + 7;
        const size_t feed = line_feed(type_start);
        // Cutting the text at feed keeps the search on this line, and because the cut starts at 0
        // the result is still an offset into the whole text.
        const size_t space = text_.substr(0, feed).find(' ', type_start);
        if (space == std::string_view::npos || space == type_start)
            return fail("read diff type:", type_start);
        emit(BT_PATCH_TOKEN_DIFF_HEADER_TITLE, type_start, space);
        const size_t at = space + 1;
        // This has to come before the prefix tests, which read text_[at].
        if (at == size())
            return finish_at(at);

        bool src_quoted = false;
        size_t src_start;
        if (has_at(at, src_prefix_)) {
            src_start = at + src_prefix_.size();
        } else if (text_[at] == '"' && has_at(at + 1, src_prefix_)) {
            src_quoted = true;
            src_start = at + 1 + src_prefix_.size();
        } else {
            return fail("find src prefix:", at);
        }

        size_t src_end;
        size_t dst_prefix_start;
        bool dst_quoted = false;
        if (src_quoted) {
            src_end = closing_quote(src_start, feed);
            if (src_end == feed)
                return fail("find src path end:", src_start);
            // After the closing quote just two forms are accepted: a blank and the prefix, or a
            // blank, an opening quote and the prefix. Each path is quoted on its own, so one may
            // be quoted and the other not.
            const size_t separator = src_end + 1;
            if (has_at(separator, " ") && has_at(separator + 1, dst_prefix_)) {
                dst_prefix_start = separator + 1;
            } else if (has_at(separator, " \"") && has_at(separator + 2, dst_prefix_)) {
                dst_quoted = true;
                dst_prefix_start = separator + 2;
            } else {
                return fail("find dst prefix:", separator);
            }
        } else {
            // The search stays on this line: a path never holds a raw line feed (git quotes it).
            const size_t found = text_.substr(0, feed).find(dst_prefix_, src_start);
            if (found == std::string_view::npos)
                return fail("find dst prefix:", src_start);
            dst_prefix_start = found;
            // An unquoted path holds no double quote (git would have quoted it), so ` "` before the
            // destination prefix opens a quoted destination path.
            if (found >= src_start + 2 && text_[found - 1] == '"' && text_[found - 2] == ' ') {
                dst_quoted = true;
                src_end = found - 2;
            } else {
                // Leaves out the byte between the path and the destination prefix. If the prefix
                // begins right at src_start there is no such byte, and the source path is empty.
                src_end = found > src_start ? found - 1 : src_start;
            }
        }
        emit(BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH, src_start, src_end);

        const size_t dst_start = dst_prefix_start + dst_prefix_.size();
        if (dst_start > size())
            return fail("skip dst prefix:", dst_prefix_start);
        // Unlike the "copy" and "rename" lines, a title line must end with a line feed.
        if (feed == size())
            return fail("find dst end:", size());
        size_t dst_end = feed;
        if (dst_quoted) {
            dst_end = closing_quote(dst_start, feed);
            // The closing quote must be the last byte before the line feed. A missing quote is
            // caught here as well, because closing_quote then returns feed and feed + 1 differs
            // from feed.
            if (dst_end + 1 != feed)
                return fail("find dst end:", dst_end);
        }
        if (dst_end == dst_start)
            return fail("find dst end:", dst_start);
        emit(BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH, dst_start, dst_end);
        position_ = feed + 1;
        return {};
    }

    // The text ended between two fields of a line: what was found so far is the result.
    Result<void> finish_at(size_t at) {
        position_ = at;
        return {};
    }
};

} // namespace

Result<std::vector<BtPatchToken>> tokenize(std::string_view text, std::string_view src_prefix,
                                           std::string_view dst_prefix) {
    // A text of exactly 4294967295 bytes still passes, as no offset exceeds the text's length.
    if (text.size() > std::numeric_limits<uint32_t>::max())
        return std::unexpected(
            Error::format("patch text of {} bytes is too large: offsets are 32-bit", text.size()));
    return Tokenizer(text, src_prefix, dst_prefix).run();
}

} // namespace patch
