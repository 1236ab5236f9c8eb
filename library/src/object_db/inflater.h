#pragma once

// The caller-owned state of reading objects: the zlib stream, and a bounded cache of the objects that
// pack delta chains were built on (object_db/delta_base_cache.h). One value serves any number of
// inflations in turn (each resets the stream); a thread that reads objects uses its own.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "error.h"

struct z_stream_s;

namespace object_db {
class DeltaBaseCache;
}

class Inflater {
public:
    // One call's outcome: how much input was consumed, how much output produced, and whether the stream's
    // end (the checksum included) was reached.
    struct Step {
        size_t consumed = 0;
        size_t produced = 0;
        bool stream_end = false;
    };

    Inflater();
    // With delta bases kept up to a limit of their own instead of a share of the process's budget: for a
    // read whose chains seldom share a base, where a full cache would only hold memory.
    explicit Inflater(size_t delta_base_limit);
    ~Inflater();
    Inflater(Inflater&&) noexcept;
    Inflater& operator=(Inflater&&) noexcept;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Starts a new stream.
    void reset();

    // Feeds input and fills output, continuing the current stream. With finish set zlib is told that no more
    // input follows. A stream that cannot make progress fails with the "status != Status::BufError"
    // condition; a corrupt stream with zlib's description.
    Result<Step> inflate(const uint8_t* input, size_t input_size, uint8_t* output, size_t output_size,
                         bool finish = false);

    // The delta bases kept for later reads through this state; made on first use.
    object_db::DeltaBaseCache& delta_bases();

    // Whether the reads through this state are one pass over a whole region of a pack (every commit of a
    // history, for a search), whose pages are wanted again by the next reads: the pack gives them back far
    // less often for such reads (see PackFile::note_entry_read).
    bool reads_in_bulk() const { return reads_in_bulk_; }
    void set_reads_in_bulk(bool bulk) { reads_in_bulk_ = bulk; }

private:
    std::unique_ptr<z_stream_s> stream_;
    std::unique_ptr<object_db::DeltaBaseCache> delta_bases_;
    // 0: the cache takes its share of the shared budget.
    size_t delta_base_limit_ = 0;
    bool reads_in_bulk_ = false;
};
