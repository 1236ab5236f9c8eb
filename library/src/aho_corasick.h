#pragma once

// A multi-pattern byte-string matcher (Aho-Corasick automaton) with leftmost-longest semantics: of all
// occurrences, the one that starts first wins, and of those starting there, the longest. Identical
// patterns keep the lowest index. Built once, it is immutable and may be shared between threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "error.h"

class AhoCorasick {
public:
    struct Options {
        // A to Z match a to z; no other byte is folded.
        bool ascii_case_insensitive = false;
    };

    struct Match {
        // Index of the pattern in the list given to build.
        uint32_t pattern;
        size_t start;
        size_t end;
    };

    // Fails on an empty pattern and on a pattern set too large for one automaton.
    static Result<AhoCorasick> build(std::span<const std::string_view> patterns, Options options);
    static Result<AhoCorasick> build(std::span<const std::string_view> patterns) {
        return build(patterns, {});
    }

    // The leftmost-longest match that starts at or after from.
    std::optional<Match> find(std::string_view haystack, size_t from = 0) const;

    // Whether any pattern occurs anywhere in haystack.
    bool is_match(std::string_view haystack) const;

    // Every non-overlapping leftmost-longest match, in order: each search resumes at the previous end.
    template <typename Visit> void for_each_match(std::string_view haystack, Visit&& visit) const {
        size_t from = 0;
        while (const std::optional<Match> match = find(haystack, from)) {
            visit(*match);
            from = match->end;
        }
    }

    size_t pattern_count() const { return pattern_count_; }

private:
    AhoCorasick() = default;

    // A transition target is the first table index of the target state's row, with this bit set when a
    // pattern ends in that state, so that the scan needs one load per byte.
    static constexpr uint32_t match_flag = uint32_t{1} << 31;

    // The first position at or after pos whose byte starts a pattern, or the haystack's size.
    size_t skip_to_start(std::string_view haystack, size_t pos) const;

    // Bytes that start a pattern. In the root state every other byte leads back to the root, so the scan
    // skips runs of them without walking the table.
    std::array<bool, 256> start_bytes_{};
    // When every pattern starts with one byte, or one letter in either case (ascii_case_insensitive), that
    // byte (the letter in lower case), so that the skip looks at many bytes at once.
    std::optional<unsigned char> only_start_;
    bool only_start_folded_ = false;
    // Bytes that no pattern holds share class 0, so rows stay short.
    std::array<uint8_t, 256> byte_classes_{};
    size_t class_count_ = 1;
    // The complete transition table of the automaton, failure links already folded in; one row of
    // class_count_ entries per state.
    std::vector<uint32_t> transitions_;
    // Per state: the length of the trie path that leads to it, and the longest pattern ending there.
    std::vector<uint32_t> depth_;
    std::vector<uint32_t> match_pattern_;
    std::vector<uint32_t> match_length_;
    size_t pattern_count_ = 0;
};
