#include "settings/storage.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "unique_fd.h"
#include "utils.h"

namespace settings {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Splits a path into its folder and last component, ignoring trailing separators and "." components. The
// name is empty when the last component is not a plain name ("..", or a path that is all separators).
std::pair<std::string, std::string> split_path(const std::string& path) {
    std::string rest = path;
    for (;;) {
        while (rest.size() > 1 && rest.back() == '/')
            rest.pop_back();
        if (rest.size() >= 2 && rest.ends_with("/."))
            rest.resize(rest.size() - 2);
        else if (rest == ".")
            rest.clear();
        else
            break;
    }
    const size_t slash = rest.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : rest.substr(0, slash));
    std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
    if (name == ".." || name == "/")
        name.clear();
    return {std::move(folder), std::move(name)};
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(Error::from_errno(errno));
        }
        if (written == 0)
            return std::unexpected(Error("failed to write whole buffer"));
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// Makes the rename itself survive a crash. Some file systems cannot sync a folder; the data is already on
// stable storage then, so a failure here is not worth failing a save that has taken place.
void sync_folder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

} // namespace

std::optional<std::string> utf8_error(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t index = 0;
    while (index < bytes.size()) {
        const unsigned char first = at(index);
        if (first < 0x80) {
            ++index;
            continue;
        }
        const size_t start = index;
        const auto invalid = [&](size_t length) {
            return fmt::format("invalid utf-8 sequence of {} bytes from index {}", length, start);
        };
        const auto incomplete = [&] {
            return fmt::format("incomplete utf-8 byte sequence from index {}", start);
        };
        size_t width = 0;
        if (first >= 0xC2 && first <= 0xDF)
            width = 2;
        else if (first >= 0xE0 && first <= 0xEF)
            width = 3;
        else if (first >= 0xF0 && first <= 0xF4)
            width = 4;
        if (width == 0)
            return invalid(1);
        if (start + 1 >= bytes.size())
            return incomplete();
        const unsigned char second = at(start + 1);
        bool second_ok = is_continuation(second);
        if (first == 0xE0)
            second_ok = second >= 0xA0 && second <= 0xBF;
        else if (first == 0xED)
            second_ok = second >= 0x80 && second <= 0x9F;
        else if (first == 0xF0)
            second_ok = second >= 0x90 && second <= 0xBF;
        else if (first == 0xF4)
            second_ok = second >= 0x80 && second <= 0x8F;
        if (!second_ok)
            return invalid(1);
        for (size_t k = 2; k < width; ++k) {
            if (start + k >= bytes.size())
                return incomplete();
            if (!is_continuation(at(start + k)))
                return invalid(k);
        }
        index = start + width;
    }
    return std::nullopt;
}

Result<std::string> path_from_c(const char* path) {
    return argument_from_c(path, "path");
}

Result<std::string> argument_from_c(const char* text, std::string_view name) {
    const std::string_view bytes(text);
    if (auto error = utf8_error(bytes))
        return std::unexpected(Error(std::move(*error)).context(fmt::format("create str from {} ptr", name)));
    return std::string(bytes);
}

Result<std::optional<std::string>> read_settings_file(const std::string& path) {
    int error_number = 0;
    auto content = utils::read_file(path, &error_number);
    if (!content) {
        if (error_number == ENOENT)
            return std::optional<std::string>();
        return std::unexpected(std::move(content).error().context(fmt::format("read '{}'", path)));
    }
    if (auto error = utf8_error(*content))
        return std::unexpected(Error(std::move(*error)).context(fmt::format("read '{}'", path)));
    return std::optional<std::string>(std::move(*content));
}

std::string temporary_path(const std::string& path, unsigned long sequence) {
    const auto [folder, name] = split_path(path);
    const std::string file = fmt::format("{}.{}.{}.tmp", name, ::getpid(), sequence);
    // A bare file name stays relative, as the path itself was.
    if (folder == "." && path.find('/') == std::string::npos)
        return file;
    return folder == "/" ? "/" + file : folder + "/" + file;
}

namespace {

// The process id in the name of a temporary file that a save of target named (temporary_path); none for
// any other name.
std::optional<pid_t> temporary_owner(std::string_view entry, std::string_view target) {
    if (target.empty() || !entry.starts_with(target) || !entry.ends_with(".tmp"))
        return std::nullopt;
    std::string_view middle = entry.substr(target.size(), entry.size() - target.size() - 4);
    // ".<pid>.<sequence>"
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!middle.starts_with('.'))
        return std::nullopt;
    middle.remove_prefix(1);
    const size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1)) ||
        dot > 9)
        return std::nullopt;
    const long pid = std::stol(std::string(middle.substr(0, dot)));
    return pid > 0 ? std::optional<pid_t>(static_cast<pid_t>(pid)) : std::nullopt;
}

bool process_has_ended(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

void remove_stale_temporaries(const std::string& path) {
    const auto [folder, name] = split_path(path);
    if (name.empty())
        return;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(directory)) {
        const std::optional<pid_t> owner = temporary_owner(entry->d_name, name);
        if (!owner || *owner == self || !process_has_ended(*owner))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

Result<void> write_atomically(const std::string& path, std::string_view bytes) {
    // A save that was killed before its rename left its temporary file behind; nobody else will remove it.
    remove_stale_temporaries(path);
    // Saves of one path from several threads must never write into one temporary file, so every attempt
    // takes a name of its own; O_EXCL also steps over a file left behind by an earlier process.
    static std::atomic<unsigned long> next_sequence{0};
    std::string temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporary_path(path, next_sequence.fetch_add(1, std::memory_order_relaxed));
        fd = UniqueFd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd || errno != EEXIST)
            break;
    }
    const auto write_failure = [&](Error error) -> Result<void> {
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(error).context(fmt::format("write '{}'", temporary)));
    };
    if (!fd) {
        // Nothing was created by this attempt: a name that existed belongs to someone else.
        return std::unexpected(Error::from_errno(errno).context(fmt::format("write '{}'", temporary)));
    }
    auto written = write_all(fd.get(), bytes);
    if (written && ::fsync(fd.get()) != 0)
        written = std::unexpected(Error::from_errno(errno));
    const int close_result = fd.close();
    if (written && close_result != 0)
        written = std::unexpected(Error::from_errno(errno));
    if (!written)
        return write_failure(std::move(written).error());
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(
            Error::from_errno(error_number).context(fmt::format("rename '{}' onto '{}'", temporary, path)));
    }
    sync_folder(split_path(path).first);
    return {};
}

} // namespace settings
