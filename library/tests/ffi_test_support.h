#pragma once

// Helpers for tests that reach the library only through bt.h: an opened repository, ids as text and the
// thread's last error.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "bt.h"

namespace tarn::test {

// A repository opened with bt_repository_open, released at the end of the scope.
class OpenedRepository {
public:
    explicit OpenedRepository(const std::string& path) {
        EXPECT_EQ(bt_repository_open(path.c_str(), &path_), BT_RESULT_SUCCESS) << take_error();
    }
    ~OpenedRepository() {
        if (path_.git_dir)
            bt_repo_path_free(&path_);
    }
    OpenedRepository(const OpenedRepository&) = delete;
    OpenedRepository& operator=(const OpenedRepository&) = delete;

    const BtRepoPath* get() const { return &path_; }

    // The calling thread's last error, taken out of its slot; empty when none is stored.
    static std::string take_error() {
        const int64_t needed = bt_last_error_message(nullptr, 0);
        if (needed == 0)
            return {};
        std::string text(static_cast<size_t>(~needed), '\0');
        const int64_t length = bt_last_error_message(reinterpret_cast<uint8_t*>(text.data()), text.size());
        text.resize(length > 0 ? static_cast<size_t>(length) : 0);
        return text;
    }

private:
    BtRepoPath path_{};
};

inline std::string last_error() {
    return OpenedRepository::take_error();
}

inline std::string oid_hex(const BtOid& oid) {
    return fmt::format("{:08x}{:08x}{:08x}{:08x}{:08x}", oid.s0, oid.s1, oid.s2, oid.s3, oid.s4);
}

inline BtOid oid_from_hex(const std::string& hex) {
    BtOid oid{};
    uint32_t* words[] = {&oid.s0, &oid.s1, &oid.s2, &oid.s3, &oid.s4};
    for (int i = 0; i < 5; ++i)
        *words[i] = static_cast<uint32_t>(std::stoul(hex.substr(static_cast<size_t>(i) * 8, 8), nullptr, 16));
    return oid;
}

inline std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Splits at a separator byte, dropping a final empty piece.
inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace tarn::test
