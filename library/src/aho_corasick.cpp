/*
 * Compiles a set of patterns into one flat transition table, then scans text with one table step
 * per byte it does not skip. Building goes from byte classes to a trie, then to failure links
 * folded breadth first into the missing edges, and last to a rewrite of state ids as row offsets
 * with a match bit. The scans start at the root row and, whenever they are back there, jump ahead
 * to the next byte that can start a pattern. The per-state arrays stay indexed by state id, so a
 * scan divides a row offset by the row width to reach them.
 */
#include "aho_corasick.h"

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Marks both a missing trie edge and a state with no pattern, so neither a state id nor a pattern
// index may take this value.
constexpr uint32_t no_state = std::numeric_limits<uint32_t>::max();
// Keeps a pathological pattern set from taking unbounded memory (the table is 4 bytes per entry).
constexpr size_t max_table_entries = size_t{1} << 26;

// Only A to Z change, so 'Q' becomes 'q' while bytes from 0x80 up pass through. The scans never
// call this: build puts the folding into the byte classes.
unsigned char fold(unsigned char byte, bool ascii_case_insensitive) {
    if (ascii_case_insensitive && byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte - 'A' + 'a');
    return byte;
}

} // namespace

Result<AhoCorasick> AhoCorasick::build(std::span<const std::string_view> patterns, Options options) {
    // Indices are stored as uint32_t, and the largest must stay below no_state.
    if (patterns.size() >= std::numeric_limits<uint32_t>::max())
        return std::unexpected(Error("too many patterns"));
    AhoCorasick automaton;
    automaton.pattern_count_ = patterns.size();

    size_t total_bytes = 0;
    std::array<bool, 256> used{};
    for (size_t index = 0; index < patterns.size(); ++index) {
        // A match length of 0 later means that no pattern ends in a state, so an empty pattern
        // could not be represented.
        if (patterns[index].empty())
            return std::unexpected(Error::format("empty pattern at index {}", index));
        total_bytes += patterns[index].size();
        const auto first = static_cast<unsigned char>(patterns[index].front());
        // Start bytes are recorded unfolded, in both cases if needed, because the skip compares
        // them with raw haystack bytes.
        automaton.start_bytes_[first] = true;
        if (options.ascii_case_insensitive && first >= 'a' && first <= 'z')
            automaton.start_bytes_[first - 'a' + 'A'] = true;
        if (options.ascii_case_insensitive && first >= 'A' && first <= 'Z')
            automaton.start_bytes_[first - 'A' + 'a'] = true;
        for (const char c : patterns[index])
            used[fold(static_cast<unsigned char>(c), options.ascii_case_insensitive)] = true;
    }
    std::vector<unsigned char> starts;
    for (size_t byte = 0; byte < 256; ++byte)
        if (automaton.start_bytes_[byte])
            starts.push_back(static_cast<unsigned char>(byte));
    // The list is in ascending byte order, so an upper-case letter comes before its lower-case
    // twin. A case-sensitive set such as "Ab" and "ax" also takes the two-letter path, since both
    // cases are start bytes there too.
    if (starts.size() == 1) {
        automaton.only_start_ = starts[0];
    } else if (starts.size() == 2 && starts[0] >= 'A' && starts[0] <= 'Z' &&
               starts[1] == (starts[0] | 0x20)) {
        automaton.only_start_ = starts[1];
        automaton.only_start_folded_ = true;
    }
    // Class 0 is kept for unused bytes. With "he" and "she", e, h and s get 1, 2 and 3, and the
    // width is 4. If all 256 bytes are used, the last one wraps to class 0, which is harmless
    // because no unused byte is left to share it.
    uint32_t classes = 1;
    for (size_t byte = 0; byte < 256; ++byte) {
        if (used[byte])
            automaton.byte_classes_[byte] = static_cast<uint8_t>(classes++);
    }
    // Must follow the numbering above: each upper-case letter copies the class of its lower-case
    // form, or 0 if that is unused.
    if (options.ascii_case_insensitive) {
        for (unsigned char upper = 'A'; upper <= 'Z'; ++upper)
            automaton.byte_classes_[upper] = automaton.byte_classes_[fold(upper, true)];
    }
    automaton.class_count_ = classes;
    const size_t width = classes;
    // Each pattern byte adds at most one state to the root, so this bounds the table before
    // anything is allocated; dividing avoids overflow in the product. The limit also keeps row
    // offsets far below match_flag.
    if ((total_bytes + 1) > max_table_entries / width)
        return std::unexpected(Error("pattern set too large"));

    // The trie: state 0 is the root; missing edges are no_state until the failure links fill them.
    std::vector<uint32_t>& table = automaton.transitions_;
    table.assign(width, no_state);
    // These three arrays grow together, one entry per state, and the size of depth_ is the next
    // free state id.
    automaton.depth_.assign(1, 0);
    automaton.match_pattern_.assign(1, no_state);
    automaton.match_length_.assign(1, 0);
    for (size_t index = 0; index < patterns.size(); ++index) {
        uint32_t state = 0;
        for (const char c : patterns[index]) {
            const size_t slot = state * width + automaton.byte_classes_[static_cast<unsigned char>(c)];
            if (table[slot] == no_state) {
                const auto created = static_cast<uint32_t>(automaton.depth_.size());
                table[slot] = created;
                // The resize may move the table, so the edge is reached by index again below
                // instead of through a kept reference.
                table.resize(table.size() + width, no_state);
                automaton.depth_.push_back(automaton.depth_[state] + 1);
                automaton.match_pattern_.push_back(no_state);
                automaton.match_length_.push_back(0);
            }
            state = table[state * width + automaton.byte_classes_[static_cast<unsigned char>(c)]];
        }
        // The first pattern to reach a state keeps it; with case folding, "Ab" and "aB" end in the
        // same state.
        if (automaton.match_pattern_[state] == no_state) {
            automaton.match_pattern_[state] = static_cast<uint32_t>(index);
            automaton.match_length_[state] = static_cast<uint32_t>(patterns[index].size());
        }
    }

    // Breadth first, so that a state's failure target is complete before the state is: every missing
    // edge takes the edge of the failure target, and a state without a pattern of its own reports the
    // longest pattern that ends at its failure target.
    const size_t states = automaton.depth_.size();
    std::vector<uint32_t> failure(states, 0);
    std::vector<uint32_t> queue;
    queue.reserve(states);
    // The root's row is completed first, since depth-one states fail to the root and copy its
    // edges.
    for (size_t cls = 0; cls < width; ++cls) {
        uint32_t& target = table[cls];
        if (target == no_state) {
            target = 0;
        } else {
            failure[target] = 0;
            queue.push_back(target);
        }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t state = queue[head];
        const uint32_t fail = failure[state];
        // With "shex" and "he", the state for "she" has no pattern of its own and takes "he",
        // length 2, from its failure target.
        if (automaton.match_pattern_[state] == no_state) {
            automaton.match_pattern_[state] = automaton.match_pattern_[fail];
            automaton.match_length_[state] = automaton.match_length_[fail];
        }
        for (size_t cls = 0; cls < width; ++cls) {
            uint32_t& target = table[state * width + cls];
            const uint32_t fallback = table[fail * width + cls];
            if (target == no_state) {
                target = fallback;
            } else {
                // The failure target's edge on the same class leads to the longest proper suffix
                // that is also a trie path, which is shallower and so already settled.
                failure[target] = fallback;
                queue.push_back(target);
            }
        }
    }
    // Turn state ids into row starts and mark the states where a pattern ends.
    for (uint32_t& target : table) {
        // Here target is still a state id; the next line replaces it. With width 4, state 2
        // becomes 8, plus the flag if a pattern ends there.
        const bool matches = automaton.match_length_[target] != 0;
        target = static_cast<uint32_t>(target * width) | (matches ? match_flag : 0);
    }
    return automaton;
}

// Uses memchr for a single start byte, 16-byte blocks for a letter in either case, and a
// byte-by-byte loop for other sets and for the tail of under 16 bytes. Without patterns no byte
// qualifies, so it returns the size.
size_t AhoCorasick::skip_to_start(std::string_view haystack, size_t pos) const {
    const char* bytes = haystack.data();
    const size_t size = haystack.size();
    if (only_start_ && !only_start_folded_) {
        const void* found = pos < size ? std::memchr(bytes + pos, *only_start_, size - pos) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : size;
    }
#if defined(__SSE2__)
    if (only_start_) {
        // A letter in either case: the two differ only in the bit that 0x20 sets.
        const __m128i case_bit = _mm_set1_epi8(0x20);
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(*only_start_));
        for (; pos + 16 <= size; pos += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
            // The lowest set bit is the earliest hit: a mask of 0b1000 gives pos + 3. The zero
            // test is required because __builtin_ctz is undefined for 0.
            const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, case_bit), wanted));
            if (hits != 0)
                return pos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        }
    }
#endif
    while (pos < size && !start_bytes_[static_cast<unsigned char>(bytes[pos])])
        ++pos;
    return pos;
}

// Keeps the best match so far and reads on while an earlier or longer one is still possible. With
// "abcd" and "bc" on "abcd", "bc" is found first at 1 to 3, but the state's depth still reaches
// back to 0, so the scan continues and "abcd" replaces it. A from at or past the end gives no
// match.
std::optional<AhoCorasick::Match> AhoCorasick::find(std::string_view haystack, size_t from) const {
    const uint32_t* table = transitions_.data();
    const uint8_t* classes = byte_classes_.data();
    const auto width = static_cast<uint32_t>(class_count_);
    std::optional<Match> best;
    uint32_t row = 0;
    for (size_t pos = from; pos < haystack.size(); ++pos) {
        if (row == 0) {
            // At the root a pending match would already be final, so there is none to keep.
            pos = skip_to_start(haystack, pos);
            if (pos == haystack.size())
                break;
        }
        const uint32_t target = table[row + classes[static_cast<unsigned char>(haystack[pos])]];
        row = target & ~match_flag;
        const size_t end = pos + 1;
        // The test is strict because a depth reaching exactly to the best start may still grow
        // into a longer match there.
        if (best) {
            // Any later match starts at or after end - depth: once that is past the best start, it is final.
            if (end - depth_[row / width] > best->start)
                break;
        }
        if (target & match_flag) {
            const uint32_t state = row / width;
            // A flagged state reports only its longest pattern, which is the one with the earliest
            // start for this end.
            const size_t start = end - match_length_[state];
            if (!best || start < best->start || (start == best->start && end > best->end))
                best = Match{match_pattern_[state], start, end};
        }
    }
    return best;
}

// Stops at the first flagged transition, since which pattern matched and where it starts do not
// matter. Matches inside a longer trie path are seen too, because build passes them on through the
// failure links.
bool AhoCorasick::is_match(std::string_view haystack) const {
    uint32_t row = 0;
    for (size_t pos = 0; pos < haystack.size(); ++pos) {
        if (row == 0) {
            pos = skip_to_start(haystack, pos);
            if (pos == haystack.size())
                break;
        }
        const uint32_t target = transitions_[row + byte_classes_[static_cast<unsigned char>(haystack[pos])]];
        if (target & match_flag)
            return true;
        row = target & ~match_flag;
    }
    return false;
}
