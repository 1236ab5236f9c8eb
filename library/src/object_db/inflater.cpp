/*
 * Wraps a zlib inflate stream so that buffers of any size_t length can be passed in one call, and
 * carries the delta base cache along with it. The stream is set up once and reset between uses; if
 * setup failed, the pointer stays null and inflate reports it on each call. Input and output
 * positions are tracked per call in a Step, while the decoder's own state persists between calls
 * until the next reset.
 */
#include "object_db/inflater.h"

#include <climits>
#include <zlib.h>

#include "object_db/delta_base_cache.h"
#include "object_db/object_db.h"

namespace {

// zlib counts in unsigned int: larger buffers are fed in pieces within one logical call.
constexpr size_t kMaxChunk = UINT_MAX;

} // namespace

// make_unique zeroes the struct, which makes zlib use its default allocators and start without
// input.
Inflater::Inflater()
    : stream_(std::make_unique<z_stream_s>()) {
    // inflateInit only fails for lack of memory or a mismatched zlib; then inflate reports the broken state.
    if (inflateInit(stream_.get()) != Z_OK)
        stream_.reset();
}

Inflater::Inflater(size_t delta_base_limit)
    : Inflater() {
    delta_base_limit_ = delta_base_limit;
}

Inflater::~Inflater() {
    if (stream_)
        inflateEnd(stream_.get());
}

// The moved-from object keeps a null stream, so its destructor skips inflateEnd. The z_stream
// itself stays at its heap address, which matters because zlib's internal state points back to it.
Inflater::Inflater(Inflater&&) noexcept = default;

Inflater& Inflater::operator=(Inflater&& other) noexcept {
    if (this != &other) {
        // The unique_ptr frees only the struct; zlib's internal buffers must be released before
        // the pointer is overwritten.
        if (stream_)
            inflateEnd(stream_.get());
        stream_ = std::move(other.stream_);
        delta_bases_ = std::move(other.delta_bases_);
        delta_base_limit_ = other.delta_base_limit_;
        reads_in_bulk_ = other.reads_in_bulk_;
    }
    return *this;
}

object_db::DeltaBaseCache& Inflater::delta_bases() {
    // The limit is read only here, at the first call; later calls return the same cache.
    if (!delta_bases_)
        delta_bases_ = delta_base_limit_ == 0
                           ? std::make_unique<object_db::DeltaBaseCache>()
                           : std::make_unique<object_db::DeltaBaseCache>(delta_base_limit_);
    return *delta_bases_;
}

void Inflater::reset() {
    if (stream_)
        inflateReset(stream_.get());
}

Result<Inflater::Step> Inflater::inflate(const uint8_t* input, size_t input_size, uint8_t* output,
                                         size_t output_size, bool finish) {
    if (!stream_)
        return std::unexpected(Error("inflater could not be initialised"));
    Step step;
    z_stream& z = *stream_;
    for (;;) {
        // For 5 GiB of output the first pass offers 4294967295 bytes and the second the remaining
        // 1073741825.
        const size_t in_chunk = std::min(input_size - step.consumed, kMaxChunk);
        const size_t out_chunk = std::min(output_size - step.produced, kMaxChunk);
        z.next_in = const_cast<Bytef*>(input + step.consumed);
        z.avail_in = static_cast<uInt>(in_chunk);
        z.next_out = output + step.produced;
        z.avail_out = static_cast<uInt>(out_chunk);
        // Z_FINISH promises that no input follows, so it must wait for the piece that reaches the
        // end of the input.
        const bool last_input = in_chunk == input_size - step.consumed;
        const int status = ::inflate(&z, finish && last_input ? Z_FINISH : Z_NO_FLUSH);
        // zlib lowers the avail counters by what it used, so an unchanged pair means that the call
        // did nothing.
        const bool progress = in_chunk != z.avail_in || out_chunk != z.avail_out;
        step.consumed += in_chunk - z.avail_in;
        step.produced += out_chunk - z.avail_out;
        switch (status) {
        case Z_STREAM_END:
            step.stream_end = true;
            return step;
        case Z_OK:
            break;
        case Z_BUF_ERROR:
            // No progress possible. With Z_FINISH and a full output zlib says the same; that is not an error.
            if (progress || out_chunk == 0)
                break;
            return std::unexpected(object_db::mismatch_error("Condition failed: `status != Status::BufError`",
                                                             "BufError", "BufError"));
        case Z_NEED_DICT:
            return std::unexpected(Error("deflate stream needs a preset dictionary"));
        case Z_MEM_ERROR:
            return std::unexpected(Error("out of memory while inflating"));
        default:
            // zlib does not set msg for every failure, hence the plain text as fallback.
            return std::unexpected(Error(z.msg ? fmt::format("corrupt deflate stream: {}", z.msg)
                                               : std::string("corrupt deflate stream")));
        }
        // Another pass is needed only when a piece ran out while the caller's buffers still have
        // both input and room. A full output is returned as success, with stream_end still false.
        if (!progress || step.consumed == input_size || step.produced == output_size)
            return step;
    }
}
