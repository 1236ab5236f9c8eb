#include "utils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "unique_fd.h"

namespace utils {

namespace {

// Length of the well-formed UTF-8 sequence at bytes[pos], or 0 when it is not well formed.
size_t utf8_sequence_length(std::string_view bytes, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    const size_t remaining = bytes.size() - pos;
    if (lead < 0x80)
        return 1;
    const auto continuation = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return remaining >= 2 && continuation(pos + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (remaining < 3 || !continuation(pos + 1) || !continuation(pos + 2))
            return 0;
        const unsigned char second = byte(pos + 1);
        if (lead == 0xE0 && second < 0xA0)
            return 0; // overlong
        if (lead == 0xED && second >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (remaining < 4 || !continuation(pos + 1) || !continuation(pos + 2) || !continuation(pos + 3))
            return 0;
        const unsigned char second = byte(pos + 1);
        if (lead == 0xF0 && second < 0x90)
            return 0; // overlong
        if (lead == 0xF4 && second >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

std::optional<size_t> utf16_offset_to_utf8(std::string_view text, OffsetCursor& cursor, size_t utf16_index) {
    if (utf16_index < cursor.utf16)
        return std::nullopt;
    if (utf16_index == cursor.utf16)
        return cursor.utf8;
    while (cursor.utf8 < text.size()) {
        const size_t length = utf8_char_length(static_cast<unsigned char>(text[cursor.utf8]));
        cursor.utf8 += length;
        cursor.utf16 += length == 4 ? 2 : 1;
        if (cursor.utf16 == utf16_index)
            return cursor.utf8;
        if (cursor.utf16 > utf16_index)
            break;
    }
    cursor.utf8 = text.size();
    return std::nullopt;
}

std::optional<size_t> utf8_offset_to_utf16(std::string_view text, OffsetCursor& cursor, size_t utf8_index) {
    if (utf8_index < cursor.utf8)
        return std::nullopt;
    if (utf8_index == cursor.utf8)
        return cursor.utf16;
    while (cursor.utf8 < text.size()) {
        const size_t length = utf8_char_length(static_cast<unsigned char>(text[cursor.utf8]));
        cursor.utf8 += length;
        cursor.utf16 += length == 4 ? 2 : 1;
        if (cursor.utf8 == utf8_index)
            return cursor.utf16;
        if (cursor.utf8 > utf8_index)
            break;
    }
    return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        // Runs of ASCII, most of any text, eight bytes at a time.
        uint64_t word = 0;
        if (bytes.size() - pos >= sizeof word) {
            std::memcpy(&word, bytes.data() + pos, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        const size_t length = utf8_sequence_length(bytes, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = utf8_sequence_length(bytes, pos);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return text;
}

std::string display_utf8_or_marker(std::string_view bytes) {
    return is_valid_utf8(bytes) ? std::string(bytes) : std::string("[non-utf8]");
}

std::string printable_bytes(std::string_view bytes, size_t max_bytes) {
    const bool cut = bytes.size() > max_bytes;
    if (cut)
        bytes = bytes.substr(0, max_bytes);
    std::string text;
    text.reserve(bytes.size() + 8);
    for (size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        const size_t length = utf8_sequence_length(bytes, pos);
        if (length == 0 || byte < 0x20 || byte == 0x7F || byte == '\\') {
            text += fmt::format("\\x{:02x}", byte);
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    if (cut)
        text += "...";
    return text;
}

bool has_upper_ascii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = ascii_lower(c);
    return lowered;
}

std::string join_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

Result<std::string> read_to_end(int fd, int* errno_out) {
    std::string content;
    struct stat info {};
    // One byte more than the length, so that the read that finds the end needs no larger buffer.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        content.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(std::max<size_t>(content.size() * 2, 4096));
        const ssize_t count = ::read(fd, content.data() + filled, content.size() - filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno_out)
                *errno_out = errno;
            return std::unexpected(Error::from_errno(errno));
        }
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    content.resize(filled);
    return content;
}

Result<UniqueFd> open_for_reading(int dir_fd, const char* name, int* errno_out, bool follow_last_link) {
    auto fail = [&](int error) -> Result<UniqueFd> {
        if (errno_out)
            *errno_out = error;
        return std::unexpected(Error::from_errno(error));
    };
    UniqueFd fd(::openat(dir_fd, name,
                         O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow_last_link ? 0 : O_NOFOLLOW)));
    if (!fd)
        return fail(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(errno);
    // The null device stays readable: configuration is commonly pointed at it to read nothing.
    const bool null_device = S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
    if (S_ISDIR(info.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(info.st_mode) && !null_device) {
        if (errno_out)
            *errno_out = EINVAL;
        return std::unexpected(Error("not a regular file"));
    }
    return fd;
}

Result<std::string> read_file_at(int dir_fd, const char* name, int* errno_out) {
    BT_ASSIGN_OR_RETURN(const UniqueFd fd, open_for_reading(dir_fd, name, errno_out));
    return read_to_end(fd.get(), errno_out);
}

Result<std::string> read_file(const std::string& path, int* errno_out, bool follow_last_link) {
    BT_ASSIGN_OR_RETURN(const UniqueFd fd,
                        open_for_reading(AT_FDCWD, path.c_str(), errno_out, follow_last_link));
    return read_to_end(fd.get(), errno_out);
}

} // namespace utils
