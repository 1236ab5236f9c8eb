#pragma once

// Helpers shared by the settings-file tests: the thread's last error as text, a settings file loaded through
// its C entries, an independent TOML reader (Python's tomllib, run as a child process) and the files beside
// a target.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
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

// A settings file named file_name in the fixture's folder, loaded through the C entries load_entry and
// free_entry into the test's own value by from_c.
template <typename Record, typename Value, BtResult (*load_entry)(const char*, Record*),
          void (*free_entry)(Record*), Value (*from_c)(const Record&)>
class SettingsFileFixture : public GitFixture {
protected:
    explicit SettingsFileFixture(std::string file_name)
        : file_name_(std::move(file_name)) {}

    void SetUp() override {
        GitFixture::SetUp();
        file = path(file_name_);
    }

    // A failed load fails the test and answers an empty value.
    Value load() {
        Record record{};
        const BtResult code = load_entry(file.c_str(), &record);
        EXPECT_EQ(code, BT_RESULT_SUCCESS) << take_last_error();
        if (code != BT_RESULT_SUCCESS)
            return {};
        Value value = from_c(record);
        free_entry(&record);
        return value;
    }

    // A load that must fail with code 1; answers its text.
    std::string failed_load() {
        Record record{};
        const BtResult code = load_entry(file.c_str(), &record);
        EXPECT_EQ(code, BT_RESULT_FAILURE);
        if (code == BT_RESULT_SUCCESS)
            free_entry(&record);
        return take_last_error();
    }

    std::string file;

private:
    std::string file_name_;
};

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
