// The C entries that every caller shares: the last error, owned arrays and cancellation tokens.

#include <atomic>

#include "ffi/ffi.h"

extern "C" {

int64_t bt_last_error_message(uint8_t* buffer, uint64_t capacity) {
    std::optional<std::string> message = ffi::take_last_error();
    if (!message)
        return 0;
    const uint64_t length = message->size();
    if (capacity < length + 1) {
        ffi::set_last_error(std::move(*message));
        return ~static_cast<int64_t>(length + 1);
    }
    std::memcpy(buffer, message->data(), length);
    // Zero the whole rest so that nothing stale follows the text.
    std::memset(buffer + length, 0, capacity - length);
    return static_cast<int64_t>(length);
}

void bt_buffer_free(BtBuffer* buffer) {
    if (buffer->capacity != 0)
        std::free(buffer->ptr);
}

BtCancellationToken bt_cancellation_token_new(void) {
    auto* flag = new uint8_t(0);
    return BtCancellationToken{flag};
}

void bt_cancellation_token_cancel(BtCancellationToken* token) {
    std::atomic_ref<uint8_t>(*token->inner).store(1, std::memory_order_seq_cst);
}

void bt_cancellation_token_free(BtCancellationToken* token) {
    delete token->inner;
    token->inner = nullptr;
}

} // extern "C"
