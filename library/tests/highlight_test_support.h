#pragma once

// Calls bt_syntax_highlight as the application does and writes expectations as the coloured pieces of
// text, in order, so that samples stay readable.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bt.h"

namespace highlight_test {

enum Kind : uint8_t { Cm, St, Kw, Ty, Cd, At, Va, Vl, Nu };

struct Span {
    uint32_t start;
    uint32_t end;
    uint8_t kind;
    friend bool operator==(const Span&, const Span&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Span& span) {
    static const char* const names[] = {"Cm", "St", "Kw", "Ty", "Cd", "At", "Va", "Vl", "Nu"};
    return out << "{" << span.start << ".." << span.end << " "
               << (span.kind < 9 ? names[span.kind] : std::to_string(span.kind).c_str()) << "}";
}

// One expected item: the exact text it covers and its kind.
struct Piece {
    std::string_view text;
    Kind kind;
};

// UTF-16 length of UTF-8 text, counted here independently of the library.
inline uint32_t utf16_length(std::string_view text) {
    uint32_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

struct Outcome {
    BtResult code;
    std::vector<Span> spans;
    std::string error;
};

inline Outcome highlight(const std::string& file, const std::string& text,
                         const std::vector<BtRange>& ranges) {
    BtBuffer buffer{};
    Outcome outcome{
        bt_syntax_highlight(file.c_str(), text.c_str(), ranges.data(), ranges.size(), &buffer), {}, {}};
    if (outcome.code == BT_RESULT_SUCCESS) {
        const auto* items = static_cast<const BtSyntaxRange*>(buffer.ptr);
        for (uint64_t i = 0; i < buffer.len; ++i)
            outcome.spans.push_back({items[i].start, items[i].end, items[i].kind});
        bt_buffer_free(&buffer);
    } else {
        char message[512] = {};
        bt_last_error_message(reinterpret_cast<uint8_t*>(message), sizeof message);
        outcome.error = message;
    }
    return outcome;
}

// The whole text as one range, as the application passes it when it has no ranges of its own.
inline Outcome highlight(const std::string& file, const std::string& text) {
    return highlight(file, text, {BtRange{0, utf16_length(text)}});
}

// Locates each piece in turn, each after the previous one, and answers its UTF-16 span.
inline std::vector<Span> locate(std::string_view text, const std::vector<Piece>& pieces) {
    std::vector<Span> spans;
    size_t from = 0;
    for (const Piece& piece : pieces) {
        const size_t at = text.find(piece.text, from);
        if (at == std::string_view::npos) {
            ADD_FAILURE() << "piece not in the sample: " << piece.text;
            break;
        }
        const uint32_t start = utf16_length(text.substr(0, at));
        spans.push_back({start, start + utf16_length(piece.text), piece.kind});
        from = at + piece.text.size();
    }
    return spans;
}

struct Sample {
    std::string file;
    std::string text;
    std::vector<Piece> expected;
};

inline void check_samples(const std::vector<Sample>& samples) {
    for (const Sample& sample : samples) {
        const Outcome outcome = highlight(sample.file, sample.text);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << sample.file << ": " << outcome.error;
        EXPECT_EQ(outcome.spans, locate(sample.text, sample.expected)) << sample.file << ":\n" << sample.text;
    }
}

} // namespace highlight_test
