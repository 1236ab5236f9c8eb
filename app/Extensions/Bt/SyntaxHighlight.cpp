/*
 * Turns the text and the wanted ranges into the library's records, makes one call and copies the
 * answer into tokens. The text travels as UTF-8 while ranges and tokens count UTF-16 units, and no
 * offset is converted on either way.
 */
#include "Extensions/Bt/SyntaxHighlight.h"

#include <algorithm>
#include <limits>

#include <QByteArray>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtRecord.h"
#include "bt.h"

GitResult<std::vector<SyntaxToken>>
syntaxHighlightTokens(const QString& path, const QString& text,
                      const std::optional<std::vector<CharRange>>& ranges) {
    // Every offset put in a record below lies between 0 and length, so this one check lets the
    // casts to 32 bits keep their values.
    const int64_t length = text.size();
    if (length > std::numeric_limits<uint32_t>::max())
        return gitFailure(ResultError::unsupported());

    std::vector<BtRange> records;
    if (!ranges) {
        records.push_back(BtRange{0, static_cast<uint32_t>(length)});
    } else {
        // Sorting works on a copy, as the caller's list is const; the single pass below needs
        // ascending starts.
        std::vector<CharRange> sorted = *ranges;
        std::ranges::sort(sorted, {}, &CharRange::lowerBound);
        records.reserve(sorted.size());
        int64_t covered = 0;
        for (const CharRange& range : sorted) {
            // Cut to the text and past the ranges before it, so that they ascend without overlapping.
            const int64_t lower = std::clamp<int64_t>(std::max(range.lowerBound, covered), 0, length);
            // With a text of 10 units, the ranges 2 to 6 and 4 to 12 become 2 to 6 and 6 to 10. A
            // range that lies wholly inside earlier ones, or behind the text, ends up empty and is
            // skipped.
            const int64_t upper = std::clamp<int64_t>(range.upperBound, lower, length);
            if (lower == upper)
                continue;
            records.push_back(BtRange{static_cast<uint32_t>(lower), static_cast<uint32_t>(upper)});
            covered = upper;
        }
    }

    const QByteArray pathBytes = path.toUtf8();
    // The library reads the text up to its first NUL; a NUL inside it becomes another single unit, so that
    // the rest of the text is coloured and every offset stays where it was.
    QByteArray textBytes;
    if (text.contains(QChar(0))) {
        QString copy = text;
        copy.replace(QChar(0), QChar(0xFFFD));
        textBytes = copy.toUtf8();
    } else {
        textBytes = text.toUtf8();
    }
    auto filled =
        fillBtOrText<OwnedBtBuffer>(bt_syntax_highlight, pathBytes.constData(), textBytes.constData(),
                                    records.data(), static_cast<uint64_t>(records.size()));
    // The three named codes stay distinct results that a caller can test for; every other code
    // becomes a general error carrying the library's text.
    if (!filled) {
        switch (filled.error().code) {
        case BT_RESULT_NOT_FOUND:
            return gitFailure(ResultError::notFound());
        case BT_RESULT_CANCELED:
            return gitFailure(ResultError::canceled());
        case BT_RESULT_UNSUPPORTED:
            return gitFailure(ResultError::unsupported());
        default:
            return gitFailure(ResultError::btError(unexpectedBtErrorMessage(filled.error().text)));
        }
    }

    const BtBuffer& buffer = **filled;
    std::vector<SyntaxToken> tokens;
    // No tokens is a success with an empty list, not an error.
    if (!buffer.ptr || buffer.len == 0)
        return tokens;
    const auto* found = static_cast<const BtSyntaxRange*>(buffer.ptr);
    tokens.reserve(buffer.len);
    for (uint64_t index = 0; index < buffer.len; ++index) {
        const BtSyntaxRange& token = found[index];
        // The class number is tested before the cast below, so that a token's class is always one
        // of the enumerators.
        if (token.kind >= SyntaxToken::classCount || token.end < token.start)
            continue;
        tokens.push_back(
            SyntaxToken{CharRange{token.start, token.end}, static_cast<SyntaxToken::Class>(token.kind)});
    }
    return tokens;
}
