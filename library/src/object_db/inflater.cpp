#include "object_db/inflater.h"

#include <zlib.h>

Inflater::Inflater()
    : stream_(std::make_unique<z_stream_s>()) {}
Inflater::~Inflater() = default;
Inflater::Inflater(Inflater&&) noexcept = default;
Inflater& Inflater::operator=(Inflater&&) noexcept = default;

void Inflater::reset() {}

Result<Inflater::Step> Inflater::inflate(const uint8_t*, size_t, uint8_t*, size_t, bool) {
    return std::unexpected(Error::unsupported());
}
