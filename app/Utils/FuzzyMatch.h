#pragma once

// The fuzzy matcher that narrows and orders every list of the quick-launch palette: the query matches a
// candidate when its characters occur in the candidate in order (a lower-case query letter matches
// either case, an upper-case one only itself), and a match scores by where its characters fall: at the
// start of a word, after a path separator, at a camel-case hump, in runs. The score is a dynamic
// programme over the candidate's UTF-8 bytes; the positions of the best match are what the palette
// draws in bold.
//
// Lengths, positions and the 1,024 limit count UTF-8 bytes. Only ASCII letters are folded, so lower-casing
// never changes a text's length and every index stays inside the bytes it reads; fuzzyHighlightIndexes
// turns byte positions into the UTF-16 indexes of the text shown. Pure functions, any thread.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

namespace Fuzzy {

constexpr double kLeadingGap = -0.005;
constexpr double kInnerGap = -0.01;
constexpr double kTrailingGap = -0.005;
constexpr double kConsecutive = 1.0;
constexpr double kLowestScore = std::numeric_limits<double>::lowest();
constexpr double kHighestScore = std::numeric_limits<double>::max();
// A longer candidate scores the lowest score.
constexpr qsizetype kMaxCandidateLength = 1024;

} // namespace Fuzzy

// The class of each byte: 2 for "A" to "Z", 1 for "a" to "z" and digits, 0 for every other byte.
const std::array<int64_t, 256>& fuzzyCharClass();
// The bonus of a byte, by its class and the byte before it.
const std::array<std::array<double, 256>, 3>& fuzzyBonusTable();

// The text's UTF-8 bytes; an empty text gives none.
QByteArray utf8Bytes(const QString& text);

// Whether query's bytes occur in candidate in order (smart case). An empty query matches everything.
bool fuzzyHasMatch(const QString& query, const QString& candidate);

struct FuzzyMatchResult {
    double score = Fuzzy::kLowestScore;
    // One byte position of the candidate for each byte of the query.
    std::vector<qsizetype> positions;
};

// The best match's score and positions. An empty query gives the lowest score and no positions; a
// candidate of the query's length that matches gives the highest score; a candidate above the limit the
// lowest. A candidate that does not match at all scores far below zero.
FuzzyMatchResult fuzzyMatch(const QString& query, const QString& candidate);

// One bonus per UTF-8 byte of candidate, read from its own bytes (not lower-cased), the first byte
// following an imagined "/".
std::vector<double> fuzzyMatchBonuses(const QByteArray& candidate);

// The UTF-16 indexes of text that the best match of query covers (one per matched character, in order);
// empty when query does not match.
QList<qsizetype> fuzzyHighlightIndexes(const QString& query, const QString& text);

// The score a row gets for query: its title's when the title matches, plus its secondary text's when
// that matches.
double fuzzyItemScore(const QString& query, const QString& title, const QString* secondaryText);

// The items whose score for query is above zero, best first, equal scores in input order; an empty query
// keeps every item in order. title gives an item's title; secondaryText may be empty (titles alone).
template <typename Item, typename Title>
QList<Item> fuzzyFilter(const QString& query, const QList<Item>& items, Title title,
                        std::type_identity_t<std::function<QString(const Item&)>> secondaryText = {}) {
    if (query.isEmpty())
        return items;
    struct Scored {
        double score;
        qsizetype index;
    };
    std::vector<Scored> kept;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QString second = secondaryText ? secondaryText(items[index]) : QString();
        const double score = fuzzyItemScore(query, title(items[index]), secondaryText ? &second : nullptr);
        if (score > 0)
            kept.push_back({score, index});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Scored& left, const Scored& right) { return left.score > right.score; });
    QList<Item> result;
    result.reserve(qsizetype(kept.size()));
    for (const Scored& scored : kept)
        result.append(items[scored.index]);
    return result;
}
