#pragma once

// The library's tokenizer of unified-diff text (git diff's output), as the application's values.

#include <cstdint>
#include <vector>

#include <QByteArray>

#include "Models/GitResult.h"

// The kinds of token, in the library's fixed order.
enum class PatchTokenType : uint8_t {
    diffHeaderTitle,
    diffHeaderTitleSrcPath,
    diffHeaderTitleDstPath,
    diffHeaderIndexSrcObject,
    diffHeaderIndexDstObject,
    diffHeaderIndexFileMode,
    diffHeaderSimilarity,
    diffHeaderCopyFrom,
    diffHeaderCopyTo,
    diffHeaderRenameFrom,
    diffHeaderRenameTo,
    diffHeaderDeletedFileMode,
    diffHeaderNewFileMode,
    diffHeaderOldMode,
    diffHeaderNewMode,
    binaryFilesDiffer,
    chunkHeaderTitle,
    chunkHeaderOldStart,
    chunkHeaderOldLength,
    chunkHeaderNewStart,
    chunkHeaderNewLength,
    chunkHeaderContext,
    contextLine,
    addedLine,
    deletedLine,
    pragma,
    other,
};

// One token: its kind and its byte range [start, end) in the text.
struct PatchToken {
    PatchTokenType type;
    uint32_t start;
    uint32_t end;
};

// The tokens of text in text order. The prefixes are the ones given to git as --src-prefix and
// --dst-prefix; on a header line a path that git quoted keeps its escapes in the token, without the
// quotes. The text must be shorter than 4 GiB. A token of an unknown kind or outside the text fails the
// whole read as a parse error.
GitResult<std::vector<PatchToken>> tokenizePatch(const QByteArray& text, const QByteArray& srcPrefix,
                                                 const QByteArray& dstPrefix);
