#pragma once

// The library's syntax highlighter as the text views use it: the text and the parts of it to colour go
// in, token ranges with their class come out, in the library's order. Offsets are UTF-16 units of the
// text passed in. A path without a grammar gives notFound, which callers take as "nothing to colour".
// Callable from any thread; the library's error text is read on the calling thread.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "Models/Diff/CharRange.h"
#include "Models/GitResult.h"

struct SyntaxToken {
    // The token classes the library gives, and the theme colour each one gets.
    enum class Class : uint8_t {
        comment = 0,
        string = 1,
        keyword = 2,
        type = 3,
        command = 4,
        attribute = 5,
        variable = 6,
        value = 7,
        number = 8,
    };
    static constexpr uint8_t classCount = 9;

    CharRange range;
    Class tokenClass = Class::comment;

    friend bool operator==(const SyntaxToken&, const SyntaxToken&) = default;
};

// The tokens of ranges of text (the whole text without ranges; an empty list still asks the library,
// which then colours nothing), the grammar chosen by path. Ranges are put in ascending order and cut to
// the text first, since the library takes them so; a text longer than the record's 32-bit offsets can
// name is refused as unsupported. Tokens of a class the library does not name are dropped.
GitResult<std::vector<SyntaxToken>>
syntaxHighlightTokens(const QString& path, const QString& text,
                      const std::optional<std::vector<CharRange>>& ranges);
