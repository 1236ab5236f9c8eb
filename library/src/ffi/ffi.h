#pragma once

// What every C entry point shares: turning errors into result codes and the thread's last error,
// reading string arguments, handing out strings and arrays, and the offset conversion of text ranges.

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bt.h"
#include "error.h"
#include "object_db/object_db.h"
#include "utils.h"

namespace ffi {

// Replaces the calling thread's last error.
void set_last_error(std::string message);

// Takes the calling thread's last error out of its slot, leaving it empty.
std::optional<std::string> take_last_error();

// Consumes an error: stores its formatted chain as the thread's last error and answers 2 for a chain
// that holds a CanceledError, 4 for one that holds an UnsupportedError, 1 otherwise.
BtResult error_to_bt_result(Error error);

// Runs an entry's body and reports a failure through error_to_bt_result; success is code 0.
template <typename Body> BtResult run_entry(Body&& body) {
    Result<void> outcome = std::forward<Body>(body)();
    return outcome ? BT_RESULT_SUCCESS : error_to_bt_result(std::move(outcome).error());
}

// A NUL-terminated string argument read as strict UTF-8; invalid UTF-8 fails under the context given.
Result<std::string> string_from_c(const char* text, std::string_view context);

// A library-owned NUL-terminated copy, released with std::free by the owning record's free function.
// Text holding a NUL byte fails with "nul byte found in provided data at position: <offset>".
Result<char*> string_to_c(std::string_view text);
// The failure of string_to_c for a text that a C string cannot carry (one with a NUL byte), if any.
Result<void> check_c_string(std::string_view text);
// For C strings laid out one after another in a block the caller sized: copies text and its terminating NUL
// to next, moves next past them and returns where the copy begins. The text is not checked for NUL bytes.
char* append_c_string(char*& next, std::string_view text);

Result<RepoPath> repo_path_from_bt(const BtRepoPath& path);

// The flag of a token argument; a null token is never canceled.
inline utils::CancelFlag cancel_flag_from_bt(const BtCancellationToken* token) {
    return utils::CancelFlag(token ? token->inner : nullptr);
}

// Hands out a plain array of fixed-size elements, released by bt_buffer_free (std::free).
template <typename T> BtBuffer buffer_from_vector(const std::vector<T>& elements) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (elements.empty())
        return BtBuffer{reinterpret_cast<void*>(alignof(T)), 0, 0};
    void* memory = std::malloc(elements.size() * sizeof(T));
    if (!memory)
        std::abort();
    std::memcpy(memory, elements.data(), elements.size() * sizeof(T));
    return BtBuffer{memory, elements.size(), elements.size()};
}

// A UTF-16 range of the caller as byte offsets of text, advancing the shared cursor of one list.
Result<std::pair<size_t, size_t>> range_utf16_to_utf8(std::string_view text, utils::OffsetCursor& cursor,
                                                      const BtRange& range);

// Byte offsets of text as the caller's UTF-16 range, advancing the shared cursor of one list.
Result<BtRange> range_utf8_to_utf16(std::string_view text, utils::OffsetCursor& cursor, size_t start,
                                    size_t end);

} // namespace ffi
