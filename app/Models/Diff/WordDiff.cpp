/*
 * Compares two lines token by token and reports the stretches that differ. changedRanges tokenizes
 * both lines, marks the tokens they have in common in one flag array per side, and runsOfChanges
 * turns the unmarked ones into ranges. Matching goes through Keys, so equivalent Unicode spellings
 * count as equal while the ranges still refer to the original text. When the pair is too big or
 * the budget refuses it, prefixAndSuffix answers from the raw text instead.
 */
#include "Models/Diff/WordDiff.h"

#include <algorithm>

#include <QString>

namespace WordDiff {

namespace {

bool isBlank(char16_t unit) {
    return unit == 9 || unit == 10 || unit == 13 || unit == 32;
}

// Units above 127 all count, so both halves of a surrogate pair stay in one token; a no-break
// space joins words for the same reason.
bool isWordCharacter(char16_t unit) {
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') ||
           unit == '_' || unit > 127;
}

// A token as it is compared: canonically equivalent texts compare equal, so non-ASCII tokens are compared
// in their composed form.
struct Key {
    QStringView text;
    uint64_t hash = 0;

    // Comparing the hashes first settles most unequal pairs cheaply; the text comparison keeps a
    // hash collision from passing as a match.
    friend bool operator==(const Key& left, const Key& right) {
        return left.hash == right.hash && left.text == right.text;
    }
};

// Holds one key per token, in token order. A key views either the token's own text or a string in
// composed_, so the tokens' text must outlive this object.
class Keys {
public:
    explicit Keys(const std::vector<DiffToken>& tokens) {
        keys_.reserve(tokens.size());
        for (const DiffToken& token : tokens) {
            QStringView text = token.value;
            if (std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() > 127; })) {
                QString composed = text.toString().normalized(QString::NormalizationForm_C);
                if (composed != text) {
                    // The string is stored before it is viewed, because the view must point at the
                    // copy that stays alive.
                    composed_.push_back(std::move(composed));
                    text = composed_.back();
                }
            }
            keys_.push_back(Key{text, hashOf(text)});
        }
    }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;

    const Key& operator[](size_t index) const { return keys_[index]; }

private:
    static uint64_t hashOf(QStringView text) {
        uint64_t hash = 1469598103934665603ull;
        for (const QChar unit : text)
            hash = (hash ^ unit.unicode()) * 1099511628211ull;
        return hash;
    }

    std::vector<Key> keys_;
    // Moving a QString leaves its characters where they are, so the keys' views stay valid.
    std::vector<QString> composed_;
};

// Ranges from the first to the last token of every run of tokens that are not common.
std::vector<CharRange> runsOfChanges(const std::vector<DiffToken>& tokens, const std::vector<char>& common) {
    std::vector<CharRange> ranges;
    size_t index = 0;
    while (index < tokens.size()) {
        if (common[index]) {
            ++index;
            continue;
        }
        // Blanks between neighbouring changed tokens fall inside the range: in "a b c" with only
        // "a" common, the result is the single range 2 to 5.
        const int64_t start = tokens[index].range.lowerBound;
        while (index + 1 < tokens.size() && !common[index + 1])
            ++index;
        ranges.push_back(CharRange{start, tokens[index].range.upperBound});
        ++index;
    }
    return ranges;
}

// Compares single code units and gives exactly one range per side, which may be empty: "abcd"
// against "abXcd" has prefix 2 and suffix 2, so the old range is 2 to 2 and the new one 2 to 3.
ChangedRanges prefixAndSuffix(QStringView oldText, CharRange oldLine, QStringView newText,
                              CharRange newLine) {
    const QStringView oldLineText = oldText.mid(oldLine.lowerBound, oldLine.size());
    const QStringView newLineText = newText.mid(newLine.lowerBound, newLine.size());
    const int64_t shorter = std::min(oldLineText.size(), newLineText.size());
    int64_t prefix = 0;
    while (prefix < shorter && oldLineText[prefix] == newLineText[prefix])
        ++prefix;
    int64_t suffix = 0;
    // The suffix may not reach into the prefix. For "aa" against "aaa" the prefix is 2, so the
    // suffix stays 0; otherwise the old range would end before it starts.
    while (suffix < shorter - prefix &&
           oldLineText[oldLineText.size() - 1 - suffix] == newLineText[newLineText.size() - 1 - suffix])
        ++suffix;
    return ChangedRanges{{CharRange{oldLine.lowerBound + prefix, oldLine.upperBound - suffix}},
                         {CharRange{newLine.lowerBound + prefix, newLine.upperBound - suffix}}};
}

} // namespace

std::vector<DiffToken> tokenize(QStringView text, CharRange range) {
    std::vector<DiffToken> tokens;
    const int64_t end = std::min<int64_t>(range.upperBound, text.size());
    int64_t index = std::max<int64_t>(range.lowerBound, 0);
    while (index < end) {
        const char16_t unit = text[index].unicode();
        if (isBlank(unit)) {
            ++index;
            continue;
        }
        // The first unit is consumed whatever it is, so the loop advances and punctuation becomes
        // a token of its own: "a_1 +=b" gives "a_1", "+", "=" and "b".
        const int64_t start = index++;
        if (isWordCharacter(unit)) {
            while (index < end && isWordCharacter(text[index].unicode()))
                ++index;
        }
        tokens.push_back(DiffToken{CharRange{start, index}, text.mid(start, index - start)});
    }
    return tokens;
}

ChangedRanges changedRanges(QStringView oldText, CharRange oldLine, QStringView newText, CharRange newLine,
                            Budget* budget) {
    const std::vector<DiffToken> oldTokens = tokenize(oldText, oldLine);
    const std::vector<DiffToken> newTokens = tokenize(newText, newLine);
    const int64_t n = static_cast<int64_t>(oldTokens.size());
    const int64_t m = static_cast<int64_t>(newTokens.size());
    // Tested on the full token counts, before any common suffix is removed. 1000 by 1000 tokens is
    // exactly the limit and still uses the table.
    if (n * m > pairLimit)
        return prefixAndSuffix(oldText, oldLine, newText, newLine);

    std::vector<char> oldCommon(n, 0);
    std::vector<char> newCommon(m, 0);
    // If one side has no tokens nothing is marked, and all tokens of the other side come out as
    // one changed range.
    if (n > 0 && m > 0) {
        const Keys oldKeys(oldTokens);
        const Keys newKeys(newTokens);
        // The walk back from the end takes equal tokens first, so a common suffix is matched exactly as
        // the table would match it; only what lies before it needs the table.
        int64_t i = n;
        int64_t j = m;
        while (i > 0 && j > 0 && oldKeys[i - 1] == newKeys[j - 1]) {
            oldCommon[--i] = 1;
            newCommon[--j] = 1;
        }
        if (i > 0 && j > 0) {
            // Only the cells left after the suffix are charged. A refused take leaves the budget
            // as it was, so a smaller pair later may still fit.
            if (budget && !budget->take(i * j))
                return prefixAndSuffix(oldText, oldLine, newText, newLine);
            // With at most a million pairs the shorter side has at most 1000 tokens, so every length fits
            // in 16 bits.
            const int64_t width = j + 1;
            thread_local std::vector<uint16_t> table;
            // Row 0 and column 0 must be zero as the base of the recurrence. The vector is reused
            // by later calls on the same thread, so old values have to be overwritten.
            table.assign(static_cast<size_t>((i + 1) * width), 0);
            for (int64_t row = 1; row <= i; ++row) {
                uint16_t* current = table.data() + row * width;
                const uint16_t* previous = current - width;
                const Key& oldKey = oldKeys[row - 1];
                for (int64_t column = 1; column <= j; ++column) {
                    // Each cell holds the longest common length of the first row old tokens and
                    // the first column new tokens.
                    current[column] = oldKey == newKeys[column - 1]
                                          ? previous[column - 1] + 1
                                          : std::max(previous[column], current[column - 1]);
                }
            }
            // Walks from the last cell towards the origin and marks one longest subsequence. On a
            // tie the new token is skipped first: for "a b" against "b a", "b" is kept and "a" is
            // changed on both sides.
            while (i > 0 && j > 0) {
                if (oldKeys[i - 1] == newKeys[j - 1]) {
                    oldCommon[--i] = 1;
                    newCommon[--j] = 1;
                } else if (table[i * width + j - 1] >= table[(i - 1) * width + j]) {
                    --j;
                } else {
                    --i;
                }
            }
        }
    }
    return ChangedRanges{runsOfChanges(oldTokens, oldCommon), runsOfChanges(newTokens, newCommon)};
}

} // namespace WordDiff
