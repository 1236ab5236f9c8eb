#pragma once

// Git LFS pointer files (pointer format version 1): parsing, formatting, and the SHA-256 digests the
// clean filter puts in them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "error.h"

namespace lfs {

// The version line's URL, current and earlier; both name version 1 of the pointer format.
inline constexpr std::string_view kVersionUrl = "https://git-lfs.github.com/spec/v1";
inline constexpr std::string_view kLegacyVersionUrl = "https://hawser.github.com/spec/v1";

// Pointers are small: a file of this size or more is never one.
inline constexpr size_t kMaxPointerSize = 1024;

struct ParsedLfsPointer {
    std::array<uint8_t, 32> sha256{};
    uint64_t size = 0;
    bool has_extensions = false;
};

std::optional<ParsedLfsPointer> parse_lfs_pointer(std::string_view bytes);

// A decimal number with an optional leading "+"; empty text, other bytes and overflow fail.
Result<uint64_t> parse_pointer_size(std::string_view text);

// The text after "sha256:", or nothing without that prefix.
std::optional<std::string_view> strip_sha256_prefix(std::string_view text);

// The pointer the clean filter writes for content with this digest and size.
std::string format_lfs_pointer(const std::array<uint8_t, 32>& sha256, uint64_t size);

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);

private:
    friend std::array<uint8_t, 32> finish_sha256(Sha256& state);
    struct State;
    std::unique_ptr<State> state_;
};

std::array<uint8_t, 32> finish_sha256(Sha256& state);

std::array<uint8_t, 32> sha256(std::string_view bytes);

} // namespace lfs
