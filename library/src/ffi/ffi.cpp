/*
 * Turns errors into result codes with a message kept per thread, moves strings across the C
 * boundary and converts text offsets between UTF-8 and UTF-16. A failing entry leaves its message
 * through error_to_bt_result, and take_last_error has to be called on the same thread to get it.
 * Incoming paths pass the UTF-8 check of string_from_c, while outgoing text passes check_c_string
 * before append_c_string copies it.
 */
#include "ffi/ffi.h"

#include <optional>

namespace ffi {

namespace {

// A successful run_entry does not clear the slot, so a message can be older than the latest call;
// the result code tells whether there was a failure.
thread_local std::optional<std::string> last_error;

} // namespace

void set_last_error(std::string message) {
    last_error = std::move(message);
}

std::optional<std::string> take_last_error() {
    // Moving out of an optional would leave it engaged with a moved-from string; the exchange
    // really empties it.
    return std::exchange(last_error, std::nullopt);
}

BtResult error_to_bt_result(Error error) {
    set_last_error(error.to_string());
    if (error.is_canceled())
        return BT_RESULT_CANCELED;
    if (error.is_unsupported())
        return BT_RESULT_UNSUPPORTED;
    return BT_RESULT_FAILURE;
}

Result<std::string> string_from_c(const char* text, std::string_view context) {
    // The text must not be null, since its length is found by reading up to the NUL.
    const std::string_view bytes(text);
    if (!utils::is_valid_utf8(bytes))
        return std::unexpected(Error("invalid utf-8 sequence").context(std::string(context)));
    return std::string(bytes);
}

Result<void> check_c_string(std::string_view text) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return std::unexpected(Error::format("nul byte found in provided data at position: {}", nul));
    return {};
}

// For "ab" this writes 3 bytes and moves next by 3; an empty text still takes 1 byte.
char* append_c_string(char*& next, std::string_view text) {
    char* copy = next;
    // An empty view may have no data at all, and memcpy must not see a null pointer.
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    next += text.size() + 1;
    return copy;
}

Result<char*> string_to_c(std::string_view text) {
    BT_TRY(check_c_string(text));
    char* memory = static_cast<char*>(std::malloc(text.size() + 1));
    if (!memory)
        std::abort();
    // The call moves memory past the copy, so the returned start is the pointer to hand out and
    // free.
    return append_c_string(memory, text);
}

Result<RepoPath> repo_path_from_bt(const BtRepoPath& path) {
    RepoPath result;
    BT_ASSIGN_OR_RETURN(result.work_dir, string_from_c(path.work_dir, "work_dir"));
    BT_ASSIGN_OR_RETURN(result.git_dir, string_from_c(path.git_dir, "git_dir"));
    // A null here is valid and leaves the field unset, unlike the two paths above.
    if (path.worktree_git_dir) {
        BT_ASSIGN_OR_RETURN(result.worktree_git_dir,
                            string_from_c(path.worktree_git_dir, "worktree_git_dir"));
    }
    return result;
}

Result<std::pair<size_t, size_t>> range_utf16_to_utf8(std::string_view text, utils::OffsetCursor& cursor,
                                                      const BtRange& range) {
    const auto start = utils::utf16_offset_to_utf8(text, cursor, range.start);
    if (!start)
        return std::unexpected(Error("decode utf16 range start to utf8"));
    const auto end = utils::utf16_offset_to_utf8(text, cursor, range.end);
    if (!end)
        return std::unexpected(Error("decode utf16 range end to utf8"));
    return std::pair{*start, *end};
}

Result<BtRange> range_utf8_to_utf16(std::string_view text, utils::OffsetCursor& cursor, size_t start,
                                    size_t end) {
    const auto utf16_start = utils::utf8_offset_to_utf16(text, cursor, start);
    if (!utf16_start)
        return std::unexpected(Error("decode utf8 range start to utf16"));
    const auto utf16_end = utils::utf8_offset_to_utf16(text, cursor, end);
    if (!utf16_end)
        return std::unexpected(Error("decode utf8 range end to utf16"));
    return BtRange{static_cast<uint32_t>(*utf16_start), static_cast<uint32_t>(*utf16_end)};
}

} // namespace ffi
