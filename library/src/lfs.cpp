#include "lfs.h"

#include <limits>

#include <fmt/format.h>

#include "crypto_digest.h"
#include "utils.h"

namespace lfs {

namespace {

std::optional<uint8_t> lower_hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

bool is_version_line(std::string_view line) {
    constexpr std::string_view prefix = "version ";
    if (!line.starts_with(prefix))
        return false;
    const std::string_view url = line.substr(prefix.size());
    return url == kVersionUrl || url == kLegacyVersionUrl;
}

} // namespace

std::optional<std::string_view> strip_sha256_prefix(std::string_view text) {
    constexpr std::string_view prefix = "sha256:";
    if (!text.starts_with(prefix))
        return std::nullopt;
    return text.substr(prefix.size());
}

Result<uint64_t> parse_pointer_size(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::unexpected(Error("empty size in lfs pointer"));
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::unexpected(
                Error::format("invalid size '{}' in lfs pointer", utils::display_utf8_or_marker(text)));
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::unexpected(Error("size overflow in lfs pointer"));
        value = value * 10 + digit;
    }
    return value;
}

std::optional<ParsedLfsPointer> parse_lfs_pointer(std::string_view bytes) {
    if (bytes.size() >= kMaxPointerSize || bytes.size() < 2 || bytes.back() != '\n')
        return std::nullopt;
    std::string_view rest = bytes.substr(0, bytes.size() - 1);

    auto next_line = [&rest]() {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return line;
    };
    bool more = true;
    const std::string_view first = next_line();
    if (!is_version_line(first))
        return std::nullopt;
    // The version line alone describes no object.
    if (first.size() == bytes.size() - 1)
        return std::nullopt;

    ParsedLfsPointer pointer;
    bool have_oid = false;
    bool have_size = false;
    while (more) {
        more = rest.find('\n') != std::string_view::npos;
        const std::string_view line = next_line();
        const size_t space = line.find(' ');
        if (line.empty() || space == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (key == "oid") {
            if (have_oid)
                return std::nullopt;
            auto hex = strip_sha256_prefix(value);
            if (!hex || hex->size() != 64)
                return std::nullopt;
            for (size_t i = 0; i < 32; ++i) {
                auto high = lower_hex_digit((*hex)[2 * i]);
                auto low = lower_hex_digit((*hex)[2 * i + 1]);
                if (!high || !low)
                    return std::nullopt;
                pointer.sha256[i] = static_cast<uint8_t>(*high << 4 | *low);
            }
            have_oid = true;
        } else if (key == "size") {
            if (have_size || !utils::is_valid_utf8(value))
                return std::nullopt;
            auto size = parse_pointer_size(value);
            if (!size)
                return std::nullopt;
            pointer.size = *size;
            have_size = true;
        } else if (key.starts_with("ext-")) {
            pointer.has_extensions = true;
        } else {
            return std::nullopt;
        }
    }
    if (!have_oid || !have_size)
        return std::nullopt;
    return pointer;
}

std::string format_lfs_pointer(const std::array<uint8_t, 32>& sha256, uint64_t size) {
    std::string text = fmt::format("version {}\noid sha256:", kVersionUrl);
    for (uint8_t byte : sha256)
        fmt::format_to(std::back_inserter(text), "{:02x}", byte);
    fmt::format_to(std::back_inserter(text), "\nsize {}\n", size);
    return text;
}

struct Sha256::State {
    crypto::DigestContext digest{crypto::sha256()};
};

Sha256::Sha256()
    : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    state_->digest.update(bytes);
}

std::array<uint8_t, 32> finish_sha256(Sha256& state) {
    uint8_t digest[EVP_MAX_MD_SIZE];
    state.state_->digest.finish(digest);
    std::array<uint8_t, 32> result{};
    std::copy(digest, digest + result.size(), result.begin());
    return result;
}

std::array<uint8_t, 32> sha256(std::string_view bytes) {
    Sha256 state;
    state.update(bytes);
    return finish_sha256(state);
}

} // namespace lfs
