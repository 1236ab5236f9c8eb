#pragma once

// An open file descriptor that closes itself: the one owner of every descriptor the library opens.

#include <utility>

#include <unistd.h>

class UniqueFd {
public:
    UniqueFd() = default;
    // Takes ownership of fd; a negative value (a failed open's answer) holds nothing, and errno is kept.
    explicit UniqueFd(int fd)
        : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Gives up ownership without closing.
    int release() { return std::exchange(fd_, -1); }

    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // Closes now and answers what close answered (0, or -1 with errno set), for a writer that must know
    // whether its data was accepted. Holding nothing answers 0.
    int close() {
        if (fd_ < 0)
            return 0;
        return ::close(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};
