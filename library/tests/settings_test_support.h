#pragma once

// Helpers shared by the settings-file tests: the thread's last error as text, an independent TOML reader
// (Python's tomllib, run as a child process) and the files beside a target.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GitFixture.h"
#include "bt.h"

namespace tarn::test {

inline std::string take_last_error() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed == 0)
        return {};
    std::vector<uint8_t> buffer(static_cast<size_t>(~needed));
    const int64_t length = bt_last_error_message(buffer.data(), buffer.size());
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length));
}

// The file as Python's tomllib reads it, converted to JSON with the keys in file order. A file tomllib
// rejects fails the test.
inline nlohmann::ordered_json parse_with_tomllib(const std::string& path) {
    const auto result = run_process({"python3", "-c",
                                     "import json, sys, tomllib\n"
                                     "with open(sys.argv[1], 'rb') as f:\n"
                                     "    print(json.dumps(tomllib.load(f)))\n",
                                     path},
                                    "");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    if (result.exit_code != 0)
        return nullptr;
    return nlohmann::ordered_json::parse(result.out);
}

// The names in a folder, sorted.
inline std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tarn::test
