// In the libFuzzer build: when TARN_FUZZ_SEEDS names a folder, the target writes its seeds there before
// fuzzing starts (library/fuzz/run points it at the corpus), so a new corpus starts from valid inputs.

#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("TARN_FUZZ_SEEDS");
    if (!folder || !*folder)
        return 0;
    int number = 0;
    for (const auto& seed : fuzz::seeds())
        fuzz::write_file(std::string(folder) + "/seed-" + std::to_string(number++), seed);
    return 0;
}
