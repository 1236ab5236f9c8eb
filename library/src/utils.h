#pragma once

// Small helpers shared across the library: UTF-8/UTF-16 offset conversion, UTF-8 validation, the
// cancellation flag of long operations, ASCII case folding, path joining and whole-file reads.

#include <fcntl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"
#include "unique_fd.h"

namespace utils {

// A cursor pair into one text: a byte offset and the UTF-16 offset of the same position.
struct OffsetCursor {
    size_t utf8 = 0;
    size_t utf16 = 0;
};

// Steps from cursor over whole characters until the UTF-16 offset equals utf16_index and answers the byte
// offset there. No answer when the text ends first, when the index falls inside a surrogate pair, or when
// utf16_index lies before the cursor. The cursor is advanced in every case.
std::optional<size_t> utf16_offset_to_utf8(std::string_view text, OffsetCursor& cursor, size_t utf16_index);

// The mirror image: answers the UTF-16 offset of the byte offset utf8_index.
std::optional<size_t> utf8_offset_to_utf16(std::string_view text, OffsetCursor& cursor, size_t utf8_index);

// UTF-8 length of the character whose lead byte is given, for text known to be valid UTF-8.
inline size_t utf8_char_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

bool is_valid_utf8(std::string_view bytes);

// ASCII case folding, as git compares section names, keys and paths on case-insensitive file systems:
// bytes outside A-Z stay as they are.
inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline bool equals_ignore_ascii_case(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (ascii_lower(left[i]) != ascii_lower(right[i]))
            return false;
    return true;
}
bool has_upper_ascii(std::string_view text);
std::string ascii_lowered(std::string_view text);

// Bytes as UTF-8 text with every invalid sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// Shows bytes in a message: themselves when valid UTF-8, "[non-utf8]" otherwise.
std::string display_utf8_or_marker(std::string_view bytes);

// Shows bytes read from a file in a message: valid UTF-8 characters as they are, every other byte (a
// control character, a byte outside a well-formed sequence) and the backslash as "\xNN", so that a
// message stays one line of UTF-8 whatever the file holds. At most max_bytes of the input are shown, then
// "...".
std::string printable_bytes(std::string_view bytes, size_t max_bytes = 200);

// The flag of a cancellation token as long operations see it. A null flag is never set.
class CancelFlag {
public:
    CancelFlag() = default;
    explicit CancelFlag(const uint8_t* flag)
        : flag_(flag) {}

    bool is_canceled() const {
        return flag_ != nullptr &&
               std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(flag_)).load(std::memory_order_acquire) != 0;
    }
    // A checkpoint: CanceledError once the flag is set.
    Result<void> check() const {
        if (is_canceled())
            return std::unexpected(Error::canceled());
        return {};
    }

private:
    const uint8_t* flag_ = nullptr;
};

// directory + "/" + name, without doubling a trailing "/"; an empty directory gives name alone.
std::string join_path(std::string_view directory, std::string_view name);

// Opens a file of a repository (or a setting) for reading without ever blocking: the open does not wait
// for a writer (a FIFO planted in place of a file), and anything but a regular file or the null device is
// refused, so that no reader can hang on it: a directory with EISDIR, anything else with "not a regular
// file" (errno_out EINVAL). Missing files fail with ENOENT as usual. With follow_last_link false a final
// symbolic link is refused (ELOOP), as git refuses the ignore files of a working tree that are links.
Result<UniqueFd> open_for_reading(int dir_fd, const char* name, int* errno_out = nullptr,
                                  bool follow_last_link = true);
inline Result<UniqueFd> open_for_reading(const std::string& path, int* errno_out = nullptr) {
    return open_for_reading(AT_FDCWD, path.c_str(), errno_out);
}

// Whole-file reads, through open_for_reading. On failure the error is the operating system's description, and
// errno_out (when given) receives its errno so that callers can tell a missing file from an unreadable one.
Result<std::string> read_file(const std::string& path, int* errno_out = nullptr,
                              bool follow_last_link = true);
// The file name in the open directory dir_fd (AT_FDCWD: the working directory; ignored for an absolute
// name).
Result<std::string> read_file_at(int dir_fd, const char* name, int* errno_out = nullptr);
// An open descriptor from where it stands to its end, in one buffer sized from the file's length when
// that is known. The descriptor stays open.
Result<std::string> read_to_end(int fd, int* errno_out = nullptr);

} // namespace utils
