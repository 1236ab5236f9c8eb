#pragma once

// Classifies the lines of git's combined diff of a conflicted file (a header, hunk headers beginning with
// "@@@", body lines with one column character per side, and the conflict markers git wrote into the file,
// which show as lines beginning with "++") into a flat list of tokens for the conflict parser. It keeps no
// state between calls.

#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "Git/Merge/MergeConflict.h"
#include "Models/Diff/CharRange.h"

struct MergeTokenType {
    // In declaration order.
    enum class Kind : uint8_t {
        context,
        conflictStart,
        baseStart,
        conflictEnd,
        other,
        baseEnd,
        conflictSeparator
    };

    Kind kind = Kind::other;
    // context: the kinds given by the first and the second column character.
    ContextType remote = ContextType::none;
    ContextType local = ContextType::none;
    // context: the line after its two column characters, with its terminator; conflictStart and
    // conflictEnd: the label after the marker, with the terminator (not trimmed); baseStart: the label,
    // trimmed; other: the whole line.
    QString string;

    // The case name with its payload, for messages: conflictEnd(remoteName: "topic\n").
    QString description() const;

    friend bool operator==(const MergeTokenType&, const MergeTokenType&) = default;
};

struct MergeToken {
    MergeTokenType type;
    // The whole line in the input, through its line feed (or the end of the input).
    CharRange range;
};

struct UnifiedMergeTokenizer {
    // The tokens in input order; empty for an empty input; none when a line cannot be read (a marker line
    // that ends the input before its tenth character).
    std::optional<std::vector<MergeToken>> tokenize(const QString& input) const;

    // From position, through the next line feed, or to the end of the text.
    static CharRange lineRange(QStringView text, int64_t from);
    // The label of a marker line: the text from its tenth character to the end of the line.
    static std::optional<QString> parseChunkDelimiter(const QString& input, CharRange range);
    // The same, trimmed.
    static std::optional<QString> parseBaseSha(const QString& input, CharRange range);
    // At least two characters, each of the first two " ", "+" or "-".
    static bool isContextLine(QStringView line);
    // " " none, "+" add, "-" remove; only for characters isContextLine accepted.
    static ContextType changeType(QChar character);
};
