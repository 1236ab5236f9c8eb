// Feeds GCC's -fsanitize-coverage=trace-pc callbacks to libFuzzer as 8-bit counters: each calling PC is
// hashed into a fixed table that libFuzzer registers as its coverage map. Also takes the floating-point
// comparison callbacks that GCC's trace-cmp emits and libFuzzer's runtime does not define.

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);
extern "C" void __sanitizer_cov_pcs_init(const uintptr_t* start, const uintptr_t* stop);

namespace {

constexpr size_t kSlots = size_t(1) << 16;
alignas(64) uint8_t counters[kSlots];
uintptr_t pc_table[2 * kSlots]; // (pc, flags) pairs; the slot number stands in for the pc

struct Registration {
    Registration() {
        for (size_t i = 0; i < kSlots; ++i)
            pc_table[2 * i] = i + 1;
        __sanitizer_cov_8bit_counters_init(counters, counters + kSlots);
        __sanitizer_cov_pcs_init(pc_table, pc_table + 2 * kSlots);
    }
} registration;

} // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    ++counters[(pc ^ (pc >> 16)) & (kSlots - 1)];
}

// Comparisons of floating-point values give libFuzzer nothing to steer by; they are only received.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
