#pragma once

// Which words of a replaced line changed. A deleted line and the added line that replaced it are cut into
// tokens (runs of word characters, single punctuation characters; blanks separate them), the longest
// common subsequence of the two token lists is found, and the tokens outside it become changed ranges,
// one per run of consecutive changed tokens. Above a million token pairs a line pair, and once the pairs of
// one diff have used their shared budget, the cheaper comparison of the common prefix and suffix is used
// instead, so that no diff costs more than a bounded amount of this work. Pure functions: callable from any
// thread.

#include <cstdint>
#include <vector>

#include <QStringView>

#include "Models/Diff/CharRange.h"

namespace WordDiff {

struct DiffToken {
    // Absolute UTF-16 offsets in the text the line belongs to.
    CharRange range;
    QStringView value;
};

// The most token pairs one line pair is compared by with the common-subsequence table.
inline constexpr int64_t pairLimit = 1'000'000;
// The most table cells all the line pairs of one diff use together.
inline constexpr int64_t diffPairLimit = 16'000'000;

// The table cells a diff may still use; shared by the line pairs of one diff text (or side-by-side pair).
class Budget {
public:
    explicit Budget(int64_t cells = diffPairLimit)
        : remaining_(cells) {}

    // Takes cells when that many are left.
    bool take(int64_t cells) {
        if (cells > remaining_)
            return false;
        remaining_ -= cells;
        return true;
    }
    int64_t remaining() const { return remaining_; }

private:
    int64_t remaining_;
};

struct ChangedRanges {
    // In line order, as absolute offsets in each line's own text.
    std::vector<CharRange> oldRanges;
    std::vector<CharRange> newRanges;
};

// The tokens of range in text, in order. Blanks are tab, line feed, carriage return and space; word
// characters are ASCII letters and digits, the underscore and every code unit above 127.
std::vector<DiffToken> tokenize(QStringView text, CharRange range);

// The changed parts of oldLine (a range in oldText) and newLine (a range in newText). Without a budget only
// the per-pair limit applies.
ChangedRanges changedRanges(QStringView oldText, CharRange oldLine, QStringView newText, CharRange newLine,
                            Budget* budget = nullptr);

} // namespace WordDiff
