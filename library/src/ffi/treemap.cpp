// The treemap layout through the C interface.

#include "treemap.h"
#include "ffi/ffi.h"

extern "C" {

BtResult bt_treemap_layout(const uint64_t* weights, uint64_t count, BtBuffer* out, double x, double y,
                           double width, double height) {
    const std::span<const uint64_t> input =
        count == 0 ? std::span<const uint64_t>()
                   : std::span<const uint64_t>(weights, static_cast<size_t>(count));
    *out = ffi::buffer_from_vector(treemap::layout(input, treemap::Rect{x, y, width, height}));
    return BT_RESULT_SUCCESS;
}

} // extern "C"
