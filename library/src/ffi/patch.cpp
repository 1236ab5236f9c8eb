// The patch tokenizer through the C interface.

#include "ffi/ffi.h"
#include "patch/tokenizer.h"

namespace {

// A length of 0 gives an empty view without looking at the pointer, so null is accepted there.
// Otherwise the view borrows the caller's memory and copies nothing.
std::string_view bytes_from_c(const uint8_t* bytes, uint64_t length) {
    if (length == 0)
        return {};
    return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

} // namespace

extern "C" {

BtResult bt_patch_tokenize(const uint8_t* text, uint64_t text_len, const uint8_t* src_prefix,
                           uint64_t src_prefix_len, const uint8_t* dst_prefix, uint64_t dst_prefix_len,
                           BtBuffer* out) {
    // The caller's three buffers must stay unchanged until this returns, since tokenize reads them
    // in place. *out is written only on success.
    return ffi::run_entry([&]() -> Result<void> {
        BT_ASSIGN_OR_RETURN(const std::vector<BtPatchToken> tokens,
                            patch::tokenize(bytes_from_c(text, text_len),
                                            bytes_from_c(src_prefix, src_prefix_len),
                                            bytes_from_c(dst_prefix, dst_prefix_len)));
        *out = ffi::buffer_from_vector(tokens);
        return {};
    });
}

} // extern "C"
