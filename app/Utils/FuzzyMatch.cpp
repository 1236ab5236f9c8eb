/*
 * Scores how well a query fits a candidate and finds which bytes it falls on. hasMatchBytes is the
 * cheap yes-or-no test and the place where case matters; matchBytes then fills two score tables
 * using the bonuses from bonusesOf and walks back through them for the positions. The functions on
 * QString convert to UTF-8 first, and fuzzyHighlightIndexes maps the positions back to UTF-16. The
 * only shared data are two constant tables, each built on first use.
 */
#include "Utils/FuzzyMatch.h"

#include <algorithm>

namespace {

char asciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? char(byte + 32) : byte;
}

} // namespace

const std::array<int64_t, 256>& fuzzyCharClass() {
    static const std::array<int64_t, 256> table = [] {
        std::array<int64_t, 256> classes{};
        for (int byte = 'A'; byte <= 'Z'; ++byte)
            classes[std::size_t(byte)] = 2;
        for (int byte = 'a'; byte <= 'z'; ++byte)
            classes[std::size_t(byte)] = 1;
        for (int byte = '0'; byte <= '9'; ++byte)
            classes[std::size_t(byte)] = 1;
        return classes;
    }();
    return table;
}

// The row is the class of the current byte and the column the byte before it. In "fooBar" the "B"
// reads row 2, column "o" and gets 0.7 as a hump; a lower-case "b" there reads row 1 and gets 0.
// Row 0 stays zero, so separators earn no bonus themselves.
const std::array<std::array<double, 256>, 3>& fuzzyBonusTable() {
    static const std::array<std::array<double, 256>, 3> table = [] {
        std::array<std::array<double, 256>, 3> bonuses{};
        for (std::size_t row : {std::size_t(1), std::size_t(2)}) {
            bonuses[row][std::size_t('/')] = 0.9;
            bonuses[row][std::size_t('-')] = 0.8;
            bonuses[row][std::size_t('_')] = 0.8;
            bonuses[row][std::size_t(' ')] = 0.8;
            bonuses[row][std::size_t('.')] = 0.6;
        }
        for (int byte = 'a'; byte <= 'z'; ++byte)
            bonuses[2][std::size_t(byte)] = 0.7;
        return bonuses;
    }();
    return table;
}

QByteArray utf8Bytes(const QString& text) {
    return text.toUtf8();
}

namespace {

// Taking the earliest possible place for each query byte is enough for a yes or no, as it leaves
// the most candidate for the rest. The better placement is left to matchBytes.
bool hasMatchBytes(const QByteArray& query, const QByteArray& candidate) {
    qsizetype at = 0;
    for (const char c : query) {
        const char upper = c >= 'a' && c <= 'z' ? char(c - 32) : c;
        while (at < candidate.size() && candidate[at] != c && candidate[at] != upper)
            ++at;
        if (at >= candidate.size())
            return false;
        ++at;
    }
    return true;
}

std::vector<double> bonusesOf(const QByteArray& candidate) {
    const auto& classes = fuzzyCharClass();
    const auto& table = fuzzyBonusTable();
    std::vector<double> bonuses(std::size_t(candidate.size()));
    unsigned char previous = '/';
    for (qsizetype index = 0; index < candidate.size(); ++index) {
        const auto byte = static_cast<unsigned char>(candidate[index]);
        bonuses[std::size_t(index)] = table[std::size_t(classes[byte])][previous];
        previous = byte;
    }
    return bonuses;
}

FuzzyMatchResult matchBytes(const QByteArray& queryBytes, const QByteArray& candidateBytes) {
    const qsizetype n = queryBytes.size();
    const qsizetype m = candidateBytes.size();
    FuzzyMatchResult result;
    result.positions.assign(std::size_t(n), 0);
    if (n == 0) {
        result.positions.clear();
        return result;
    }
    // The subsequence test is cheap and guards the shortcut: equal lengths score highest only when the
    // texts are equal up to case, also for callers that skipped the test.
    if (n == m && hasMatchBytes(queryBytes, candidateBytes)) {
        result.score = Fuzzy::kHighestScore;
        for (qsizetype index = 0; index < n; ++index)
            result.positions[std::size_t(index)] = index;
        return result;
    }
    if (m > Fuzzy::kMaxCandidateLength || n > m)
        return result;

    // The bonuses must be read before the candidate is lower-cased below, or camel-case humps
    // could no longer be seen.
    const std::vector<double> bonus = bonusesOf(candidateBytes);
    QByteArray query = queryBytes;
    QByteArray candidate = candidateBytes;
    std::transform(query.begin(), query.end(), query.begin(), asciiLower);
    std::transform(candidate.begin(), candidate.end(), candidate.begin(), asciiLower);

    const auto cell = [m](qsizetype i, qsizetype j) { return std::size_t(i * m + j); };
    // D holds the best score with query byte i placed exactly on candidate byte j, M the best with
    // it placed at j or earlier. Both need n * m doubles, which the length limit keeps bounded.
    // Adding a bonus or gap to kLowestScore leaves it unchanged, as the term is lost in rounding,
    // so impossible placements can still be recognised by equality.
    std::vector<double> D(std::size_t(n * m), Fuzzy::kLowestScore);
    std::vector<double> M(std::size_t(n * m), Fuzzy::kLowestScore);
    for (qsizetype i = 0; i < n; ++i) {
        const double gap = i == n - 1 ? Fuzzy::kTrailingGap : Fuzzy::kInnerGap;
        double previous = Fuzzy::kLowestScore;
        for (qsizetype j = 0; j < m; ++j) {
            if (query[i] == candidate[j]) {
                double score = Fuzzy::kLowestScore;
                if (i == 0)
                    score = double(j) * Fuzzy::kLeadingGap + bonus[std::size_t(j)];
                else if (j > 0)
                    score = std::max(M[cell(i - 1, j - 1)] + bonus[std::size_t(j)],
                                     D[cell(i - 1, j - 1)] + Fuzzy::kConsecutive);
                D[cell(i, j)] = score;
                // Either the byte is placed here or an earlier placement is carried on at the cost
                // of one more gap. For "fb" in "foo_bar", "f" scores 0.9, three inner gaps leave
                // 0.87, "b" after "_" adds 0.8 for 1.67, and two trailing gaps give 1.66.
                previous = std::max(score, previous + gap);
                M[cell(i, j)] = previous;
            } else {
                D[cell(i, j)] = Fuzzy::kLowestScore;
                previous = previous + gap;
                M[cell(i, j)] = previous;
            }
        }
    }

    // Back from the end: ties go to the match that lies latest in the candidate.
    bool matchRequired = false;
    // j is not reset between rows, so each earlier query byte lands strictly before the one just
    // placed.
    qsizetype j = m - 1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        bool found = false;
        for (; j >= 0; --j) {
            const double d = D[cell(i, j)];
            if (d != Fuzzy::kLowestScore && (matchRequired || d == M[cell(i, j)])) {
                // If this score came from the run bonus, the previous query byte must sit directly
                // before this one, even where its own D is below M. Without the flag the walk
                // could pick another place that does not belong to the score.
                matchRequired =
                    i > 0 && j > 0 && M[cell(i, j)] == D[cell(i - 1, j - 1)] + Fuzzy::kConsecutive;
                result.positions[std::size_t(i)] = j;
                --j;
                found = true;
                break;
            }
        }
        if (!found)
            break;
    }
    result.score = M[cell(n - 1, m - 1)];
    return result;
}

} // namespace

bool fuzzyHasMatch(const QString& query, const QString& candidate) {
    return hasMatchBytes(utf8Bytes(query), utf8Bytes(candidate));
}

FuzzyMatchResult fuzzyMatch(const QString& query, const QString& candidate) {
    return matchBytes(utf8Bytes(query), utf8Bytes(candidate));
}

std::vector<double> fuzzyMatchBonuses(const QByteArray& candidate) {
    return bonusesOf(candidate);
}

QList<qsizetype> fuzzyHighlightIndexes(const QString& query, const QString& text) {
    const QByteArray queryBytes = utf8Bytes(query);
    const QByteArray textBytes = utf8Bytes(text);
    if (queryBytes.isEmpty() || !hasMatchBytes(queryBytes, textBytes))
        return {};
    const FuzzyMatchResult match = matchBytes(queryBytes, textBytes);
    // The UTF-16 index of the character that holds each byte.
    std::vector<qsizetype> indexOfByte(std::size_t(textBytes.size()), 0);
    qsizetype byte = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char32_t codePoint = text[index].isHighSurrogate() && index + 1 < text.size()
                                       ? QChar::surrogateToUcs4(text[index], text[index + 1])
                                       : text[index].unicode();
        // These are the UTF-8 lengths by code point, so the byte counter moves in step with
        // textBytes. A surrogate pair fills four entries with the index of its first half.
        const qsizetype length = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        for (qsizetype k = 0; k < length && byte < textBytes.size(); ++k)
            indexOfByte[std::size_t(byte++)] = index;
        if (codePoint >= 0x10000)
            ++index;
    }
    QList<qsizetype> indexes;
    for (const qsizetype position : match.positions) {
        if (position < 0 || position >= textBytes.size())
            continue;
        const qsizetype index = indexOfByte[std::size_t(position)];
        // The bytes of one character share an index and follow each other, so comparing with the
        // last entry is enough: both bytes of a matched "é" give one index.
        if (indexes.isEmpty() || indexes.last() != index)
            indexes.append(index);
    }
    return indexes;
}

double fuzzyItemScore(const QString& query, const QString& title, const QString* secondaryText) {
    // A title that does not match counts as 0 and not as the lowest score, so that a match in the
    // secondary text alone can still lift the row above zero.
    double score = fuzzyHasMatch(query, title) ? fuzzyMatch(query, title).score : 0;
    if (secondaryText && fuzzyHasMatch(query, *secondaryText))
        score += fuzzyMatch(query, *secondaryText).score;
    return score;
}
