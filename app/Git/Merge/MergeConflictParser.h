#pragma once

// Builds the conflict model of one file from git's combined diff of it in the conflicted state, read with
// the whole file as context: each run of tokens becomes one chunk (unchanged lines, merged changes, or a
// conflict). A pure computation that keeps nothing between calls; it may run on any thread.

#include <cstddef>
#include <memory>
#include <vector>

#include <QString>

#include "Git/Merge/MergeConflict.h"
#include "Git/Merge/UnifiedMergeTokenizer.h"

struct MergeConflictParser {
    UnifiedMergeTokenizer tokenizer;

    // None when the text is not a diff this parser accepts (the reason is logged); no partial model.
    std::shared_ptr<MergeConflict> parse(const QString& filepath, const QString& input,
                                         bool noNewLineAtEndOfFile) const;

    // Each chunk parser starts at the cursor and leaves it on the last token it took.
    static std::shared_ptr<MergeConflict::Chunk> parseChunk(const std::vector<MergeToken>& tokens,
                                                            std::size_t& cursor);
    static std::shared_ptr<MergeConflict::Chunk> parseContextChunk(const std::vector<MergeToken>& tokens,
                                                                   std::size_t& cursor);
    static std::shared_ptr<MergeConflict::Chunk> parseChangeChunk(const std::vector<MergeToken>& tokens,
                                                                  std::size_t& cursor);
    static std::shared_ptr<MergeConflict::Chunk> parseConflictChunk(const std::vector<MergeToken>& tokens,
                                                                    std::size_t& cursor);
};
