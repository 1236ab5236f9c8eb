// What every fuzz target defines: the entry that libFuzzer (and the replay in the test command) calls with
// one input, and the inputs it starts from. A target's seeds are made when it runs (by git, or by writing
// a format's bytes), so that no generated file has to be kept beside the sources; inputs that once found
// a fault are kept as fixture files (library/tests/fixtures/fuzz/<target>/) and replayed too.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Valid (or nearly valid) inputs of the target's format, the starting points of mutation.
std::vector<std::string> seeds();

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
