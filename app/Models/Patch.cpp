#include "Models/Patch.h"

// A replaced line counts on both sides: two lines deleted and three added in their place give 5.
int64_t Patch::changedLineCount() const {
    int64_t count = 0;
    for (const std::shared_ptr<const Diff>& diff : diffs_) {
        for (const Chunk& chunk : diff->chunks()) {
            for (const SubChunk& subChunk : chunk.subChunks())
                count += subChunk.deleted().size() + subChunk.added().size();
        }
    }
    return count;
}
