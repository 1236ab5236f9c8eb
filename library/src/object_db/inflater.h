#pragma once

// The caller-owned zlib stream state. One value serves any number of inflations in turn (each resets it);
// a thread that reads objects uses its own.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "error.h"

struct z_stream_s;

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

private:
    std::unique_ptr<z_stream_s> stream_;
};
