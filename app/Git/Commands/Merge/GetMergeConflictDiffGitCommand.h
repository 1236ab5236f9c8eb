#pragma once

// Reads what the built-in merger needs of one conflicted text file: git's combined diff of it with the
// whole file as context, decoded so that every byte of the file comes back unchanged when the merged text
// is encoded again, and whether the working-tree file and each side's version end without a line feed.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct MergeConflictText {
    // UTF-8 when the whole diff is valid UTF-8; otherwise each byte is one character (ISO 8859-1), which
    // keeps a file in a single-byte encoding byte for byte.
    enum class Encoding : uint8_t { utf8, latin1 };

    QString diff;
    Encoding encoding = Encoding::utf8;
    bool noNewLineAtEndOfFile = false;
    // The local (stage 2) or the remote (stage 3) version ends without a line feed, which the diff does not
    // show; false for a side git does not hold.
    bool localEndsWithoutLineFeed = false;
    bool remoteEndsWithoutLineFeed = false;

    static MergeConflictText::Encoding encodingOf(const QByteArray& bytes);
    static QString decode(const QByteArray& bytes, Encoding encoding);
    static QByteArray encode(const QString& text, Encoding encoding);
};

namespace GetMergeConflictDiffGitCommand {

GitResult<MergeConflictText> execute(const GitModule& gitModule, const QString& path);

} // namespace GetMergeConflictDiffGitCommand
