// Replays a fuzz target without libFuzzer, as the test command does: every seed, a fixed number of
// mutations of each (a fixed random sequence, so a failure comes back on the next run), and every file of
// the folders given (inputs that once found a fault). A fault shows as a sanitizer report or a crash.
//   <target>_replay [--mutations N] [FOLDER...]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_target.h"

namespace {

// In a buffer of exactly the input's size, as libFuzzer gives it: a string's spare capacity and final NUL
// would hide a read one byte too far.
void run(const std::string& input) {
    const auto bytes = std::make_unique<uint8_t[]>(input.size());
    std::copy(input.begin(), input.end(), bytes.get());
    LLVMFuzzerTestOneInput(bytes.get(), input.size());
}

// One random edit of the kinds that find parser faults: a changed byte, a cut, a repeated or dropped
// stretch, a boundary value written over a byte.
std::string mutate(std::string input, std::mt19937_64& random) {
    auto pick = [&](size_t bound) { return bound == 0 ? size_t(0) : size_t(random() % bound); };
    const size_t edits = 1 + pick(3);
    for (size_t edit = 0; edit < edits; ++edit) {
        const size_t at = pick(input.size() + 1);
        switch (random() % 6) {
        case 0:
            if (at < input.size())
                input[at] = static_cast<char>(input[at] ^ (1u << pick(8)));
            break;
        case 1:
            input.resize(at);
            break;
        case 2: {
            const size_t length = std::min(pick(16) + 1, input.size() - std::min(at, input.size()));
            input.insert(at, input.substr(std::min(at, input.size()), length));
            break;
        }
        case 3:
            input.erase(std::min(at, input.size()), pick(16) + 1);
            break;
        case 4: {
            static const char boundaries[] = {'\0', '\xff', '\x7f', '\x80', '\n', ' ', '0', '9'};
            if (at < input.size())
                input[at] = boundaries[pick(sizeof boundaries)];
            break;
        }
        default:
            input.insert(std::min(at, input.size()), 1, static_cast<char>(random()));
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv) {
    size_t mutations = 0;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc)
            mutations = std::strtoull(argv[++i], nullptr, 10);
        else
            folders.push_back(arg);
    }
    std::mt19937_64 random(20261227);
    size_t runs = 0;
    for (const auto& seed : fuzz::seeds()) {
        run(seed);
        ++runs;
        for (size_t i = 0; i < mutations; ++i, ++runs)
            run(mutate(seed, random));
    }
    for (const auto& folder : folders) {
        if (!std::filesystem::is_directory(folder))
            continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            run(fuzz::read_file(file.string()));
            ++runs;
        }
    }
    std::printf("%zu inputs replayed\n", runs);
    return 0;
}
