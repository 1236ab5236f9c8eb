#include "Extensions/Bt/PatchTokens.h"

#include "Extensions/Bt/BtCall.h"

static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderTitle) == BT_PATCH_TOKEN_DIFF_HEADER_TITLE);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderTitleSrcPath) ==
              BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderTitleDstPath) ==
              BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderIndexSrcObject) ==
              BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderIndexDstObject) ==
              BT_PATCH_TOKEN_DIFF_HEADER_INDEX_DST_OBJECT);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderIndexFileMode) ==
              BT_PATCH_TOKEN_DIFF_HEADER_INDEX_FILE_MODE);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderSimilarity) ==
              BT_PATCH_TOKEN_DIFF_HEADER_SIMILARITY);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderCopyFrom) ==
              BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderCopyTo) == BT_PATCH_TOKEN_DIFF_HEADER_COPY_TO);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderRenameFrom) ==
              BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderRenameTo) ==
              BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderDeletedFileMode) ==
              BT_PATCH_TOKEN_DIFF_HEADER_DELETED_FILE_MODE);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderNewFileMode) ==
              BT_PATCH_TOKEN_DIFF_HEADER_NEW_FILE_MODE);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderOldMode) == BT_PATCH_TOKEN_DIFF_HEADER_OLD_MODE);
static_assert(static_cast<uint8_t>(PatchTokenType::diffHeaderNewMode) == BT_PATCH_TOKEN_DIFF_HEADER_NEW_MODE);
static_assert(static_cast<uint8_t>(PatchTokenType::binaryFilesDiffer) == BT_PATCH_TOKEN_BINARY_FILES_DIFFER);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderTitle) == BT_PATCH_TOKEN_CHUNK_HEADER_TITLE);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderOldStart) ==
              BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderOldLength) ==
              BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderNewStart) ==
              BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderNewLength) ==
              BT_PATCH_TOKEN_CHUNK_HEADER_NEW_LENGTH);
static_assert(static_cast<uint8_t>(PatchTokenType::chunkHeaderContext) ==
              BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT);
static_assert(static_cast<uint8_t>(PatchTokenType::contextLine) == BT_PATCH_TOKEN_CONTEXT_LINE);
static_assert(static_cast<uint8_t>(PatchTokenType::addedLine) == BT_PATCH_TOKEN_ADDED_LINE);
static_assert(static_cast<uint8_t>(PatchTokenType::deletedLine) == BT_PATCH_TOKEN_DELETED_LINE);
static_assert(static_cast<uint8_t>(PatchTokenType::pragma) == BT_PATCH_TOKEN_PRAGMA);
static_assert(static_cast<uint8_t>(PatchTokenType::other) == BT_PATCH_TOKEN_OTHER);

GitResult<std::vector<PatchToken>> tokenizePatch(const QByteArray& text, const QByteArray& srcPrefix,
                                                 const QByteArray& dstPrefix) {
    const GitResult<OwnedBtBuffer> buffer = fillBt<OwnedBtBuffer>(
        bt_patch_tokenize, reinterpret_cast<const uint8_t*>(text.constData()),
        static_cast<uint64_t>(text.size()), reinterpret_cast<const uint8_t*>(srcPrefix.constData()),
        static_cast<uint64_t>(srcPrefix.size()), reinterpret_cast<const uint8_t*>(dstPrefix.constData()),
        static_cast<uint64_t>(dstPrefix.size()));
    if (!buffer)
        return gitFailure(buffer.error());
    const auto* records = static_cast<const BtPatchToken*>((*buffer)->ptr);
    std::vector<PatchToken> tokens;
    tokens.reserve((*buffer)->len);
    for (uint64_t i = 0; i < (*buffer)->len; ++i) {
        const BtPatchToken& record = records[i];
        if (record.token_type > BT_PATCH_TOKEN_OTHER || record.start > record.end ||
            record.end > static_cast<uint64_t>(text.size()))
            return gitFailure(ResultError::parseError(QStringLiteral("Invalid patch token")));
        tokens.push_back(
            PatchToken{static_cast<PatchTokenType>(record.token_type), record.start, record.end});
    }
    return tokens;
}
