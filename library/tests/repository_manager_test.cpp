/*
 * Checks that a list of repositories survives being saved to a TOML file and loaded back through
 * the C interface, and that incomplete files, out-of-range values and uneven arrays are refused.
 * save() flattens a RepositoryManager into the arrays the C call takes, and from_c() rebuilds one
 * from the loaded C record, so a test can compare what went in with what came out. The tests also
 * compare the file's exact text, since two managers can be equal while the written form has
 * changed.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "settings/repository_manager.h"
#include "settings_test_support.h"

namespace {

using settings::Repository;
using settings::RepositoryManager;
using tarn::test::take_last_error;

// The result borrows the characters of the given strings, so the vector passed in must outlive it
// and stay unmodified. Passing a temporary would leave the pointers dangling.
std::vector<const char*> pointers(const std::vector<std::string>& strings) {
    std::vector<const char*> result;
    for (const auto& text : strings)
        result.push_back(text.c_str());
    return result;
}

// The C call takes one slot per repository in each of three arrays, so an absent alias is passed
// as "" and an absent opened as 0. The entry for /home/u/src/plain goes out as its path, "" and 0,
// which keeps the three lengths equal.
BtResult save(const std::string& path, const RepositoryManager& manager) {
    std::vector<std::string> paths, aliases;
    std::vector<uint32_t> opened;
    for (const auto& repository : manager.repositories) {
        paths.push_back(repository.path);
        aliases.push_back(repository.alias.value_or(""));
        opened.push_back(repository.opened.value_or(0));
    }
    // The pointers are taken only once the loop has filled the vectors: a later push_back could
    // reallocate paths or aliases and invalidate pointers already collected.
    const auto sources = pointers(manager.source_dirs), ignore = pointers(manager.ignore);
    const auto path_ptrs = pointers(paths), alias_ptrs = pointers(aliases);
    return bt_repository_manager_save(path.c_str(), sources.data(), sources.size(), manager.scan_depth,
                                      ignore.data(), ignore.size(), path_ptrs.data(), path_ptrs.size(),
                                      alias_ptrs.data(), alias_ptrs.size(), opened.data(), opened.size());
}

// The inverse of save(): a null alias and an opened of 0 become empty optionals, so a manager
// saved with std::nullopt compares equal after loading.
RepositoryManager from_c(const BtRepositoryManager& record) {
    RepositoryManager manager;
    for (uint64_t i = 0; i < record.source_dirs_len; ++i)
        manager.source_dirs.push_back(record.source_dirs[i]);
    manager.scan_depth = record.scan_depth;
    for (uint64_t i = 0; i < record.ignore_len; ++i)
        manager.ignore.push_back(record.ignore[i]);
    for (uint64_t i = 0; i < record.repositories_len; ++i) {
        const BtRepositoryEntry& entry = record.repositories[i];
        Repository repository{entry.path, std::nullopt, std::nullopt};
        // An alias that is not null is kept even when empty, so a load that returned "" for a
        // missing alias would fail the comparison with std::nullopt.
        if (entry.alias)
            repository.alias = entry.alias;
        if (entry.opened != 0)
            repository.opened = entry.opened;
        manager.repositories.push_back(std::move(repository));
    }
    return manager;
}

// The base receives the record type, its C++ counterpart, the load and free functions and from_c
// as template arguments. The tests reach the same file in two ways: as file for the C calls, and
// by the name repositories.toml for read_file and write_file.
class RepositoryListFile
    : public tarn::test::SettingsFileFixture<BtRepositoryManager, RepositoryManager,
                                             bt_repository_manager_load, bt_repository_manager_free, from_c> {
protected:
    RepositoryListFile()
        : SettingsFileFixture("repositories.toml") {}
};

// The numbers sit at the upper limits, 255 for scan_depth and 4294967295 for opened. The three
// entries cover both optional values, neither, and opened alone.
TEST_F(RepositoryListFile, EveryFieldRoundTripsInFixedOrderAndASecondSaveIsIdentical) {
    RepositoryManager manager;
    manager.source_dirs = {"/home/u/src/", "/home/u/work/"};
    manager.scan_depth = 255;
    manager.ignore = {"/home/u/src/vendor/"};
    manager.repositories = {{"/home/u/src/tarn", "Tarn \"main\"", 4294967295u},
                            {"/home/u/src/plain", std::nullopt, std::nullopt},
                            {"/home/u/work/ünï", std::nullopt, 1700000000u}};
    ASSERT_EQ(save(file, manager), BT_RESULT_SUCCESS) << take_last_error();
    const std::string first = read_file("repositories.toml");
    // This pins the key order, the blank line before each table, the escaped quotes and the
    // unescaped non-ASCII path. The second entry shows that absent values are left out, not
    // written as "" or 0.
    EXPECT_EQ(first, "source_dirs = [\"/home/u/src/\", \"/home/u/work/\"]\n"
                     "scan_depth = 255\n"
                     "ignore = [\"/home/u/src/vendor/\"]\n"
                     "\n"
                     "[[repository]]\n"
                     "path = \"/home/u/src/tarn\"\n"
                     "alias = \"Tarn \\\"main\\\"\"\n"
                     "opened = 4294967295\n"
                     "\n"
                     "[[repository]]\n"
                     "path = \"/home/u/src/plain\"\n"
                     "\n"
                     "[[repository]]\n"
                     "path = \"/home/u/work/ünï\"\n"
                     "opened = 1700000000\n");
    // A second parser confirms that the text is valid TOML with the intended meaning, not merely
    // something the library's own loader accepts.
    const auto parsed = tarn::test::parse_with_tomllib(file);
    ASSERT_EQ(parsed["repository"].size(), 3u);
    EXPECT_EQ(parsed["repository"][0]["alias"], "Tarn \"main\"");
    EXPECT_FALSE(parsed["repository"][1].contains("alias"));
    EXPECT_EQ(parsed["repository"][2]["opened"], 1700000000);

    EXPECT_EQ(load(), manager);
    ASSERT_EQ(save(file, load()), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(read_file("repositories.toml"), first);
}

TEST_F(RepositoryListFile, AnEmptyListIsWrittenAsAnEmptyArrayAndLoadsBack) {
    RepositoryManager manager;
    manager.scan_depth = 0;
    ASSERT_EQ(save(file, manager), BT_RESULT_SUCCESS) << take_last_error();
    // With no entries there is no [[repository]] table to write, yet a load fails when the key is
    // missing, so an empty array stands in for it. Likewise scan_depth = 0 must be written out,
    // because a missing key would load as 5.
    EXPECT_EQ(read_file("repositories.toml"), "source_dirs = []\n"
                                              "scan_depth = 0\n"
                                              "ignore = []\n"
                                              "repository = []\n");
    EXPECT_EQ(tarn::test::parse_with_tomllib(file)["repository"], nlohmann::ordered_json::array());
    EXPECT_EQ(load(), manager);
}

// The input leaves out scan_depth and holds an unknown key, future, which must not fail the load.
TEST_F(RepositoryListFile, OptionalKeysTakeTheirDefaultsAndZeroMeansNeverOpened) {
    write_file("repositories.toml", "source_dirs = [\"/s/\"]\n"
                                    "ignore = []\n"
                                    "future = 1\n"
                                    "[[repository]]\n"
                                    "path = \"/s/a\"\n"
                                    "opened = 0\n"
                                    "[[repository]]\n"
                                    "path = \"/s/b\"\n"
                                    "alias = \"\"\n");
    BtRepositoryManager record{};
    ASSERT_EQ(bt_repository_manager_load(file.c_str(), &record), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(record.scan_depth, 5);
    ASSERT_EQ(record.repositories_len, 2u);
    EXPECT_EQ(record.repositories[0].alias, nullptr);
    EXPECT_EQ(record.repositories[0].opened, 0u);
    // The record is released only after the last look at its entries, which belong to it.
    bt_repository_manager_free(&record);

    // Saving what was loaded normalizes the file: the default depth 5 is now written, while the
    // unknown key, opened = 0 and alias = "" disappear.
    ASSERT_EQ(save(file, load()), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(read_file("repositories.toml"), "source_dirs = [\"/s/\"]\n"
                                              "scan_depth = 5\n"
                                              "ignore = []\n"
                                              "\n"
                                              "[[repository]]\n"
                                              "path = \"/s/a\"\n"
                                              "\n"
                                              "[[repository]]\n"
                                              "path = \"/s/b\"\n");
}

// The first three cases each add the key the previous one lacked, which also fixes the order in
// which missing keys are reported. The values 256 and 4294967296 are one above what the fields
// hold, and the negative ones must be refused rather than wrapped.
TEST_F(RepositoryListFile, MissingRequiredKeysAndBadValuesFailTheLoad) {
    struct Case {
        std::string content;
        std::string message;
    };
    const Case cases[] = {
        {"", "missing field `source_dirs`"},
        {"source_dirs = []\n", "missing field `ignore`"},
        {"source_dirs = []\nignore = []\n", "missing field `repository`"},
        {"source_dirs = []\nignore = []\n[[repository]]\nalias = \"x\"\n", "missing field `path`"},
        {"source_dirs = []\nignore = []\nrepository = []\nscan_depth = 256\n", "`scan_depth`"},
        {"source_dirs = []\nignore = []\nrepository = []\nscan_depth = -1\n", "`scan_depth`"},
        {"source_dirs = []\nignore = []\n[[repository]]\npath = \"/a\"\nopened = 4294967296\n", "`opened`"},
        {"source_dirs = []\nignore = []\n[[repository]]\npath = \"/a\"\nopened = -5\n", "`opened`"},
        {"source_dirs = []\nignore = []\nrepository = [\"/a\"]\n", "`repository`"},
    };
    for (const auto& [content, message] : cases) {
        write_file("repositories.toml", content);
        const std::string text = failed_load();
        EXPECT_TRUE(text.starts_with("read '" + file + "': ")) << text;
        EXPECT_NE(text.find(message), std::string::npos) << content << " gave: " << text;
        // Messages about missing fields are compared in full. For bad values the test asks only
        // that the message name the key.
        if (message.starts_with("missing")) {
            EXPECT_EQ(text, "read '" + file + "': " + message);
        }
    }
    // The fill pattern reveals any write to the record by a failed load. The record must not be
    // passed to the free function afterwards, as its pointers are only that pattern.
    BtRepositoryManager record;
    std::memset(&record, 0x5A, sizeof record);
    std::filesystem::remove(file);
    // A missing file has a result code of its own and leaves no error message, so callers can tell
    // it from an unreadable one.
    EXPECT_EQ(bt_repository_manager_load(file.c_str(), &record), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(record.scan_depth, 0x5A);
    EXPECT_EQ(take_last_error(), "");
}

// With opened one element short, using the length of paths for all arrays would read past its end.
// The old contents show that the lengths are checked before the file is replaced.
TEST_F(RepositoryListFile, ArraysOfDifferentLengthsFailWithoutTouchingTheFile) {
    write_file("repositories.toml", "old contents");
    const char* paths[] = {"/a", "/b"};
    const char* aliases[] = {"", "B"};
    const uint32_t opened[] = {7};
    EXPECT_EQ(
        bt_repository_manager_save(file.c_str(), nullptr, 0, 5, nullptr, 0, paths, 2, aliases, 2, opened, 1),
        BT_RESULT_FAILURE);
    EXPECT_EQ(take_last_error(), "Repository arrays must have the same length: paths=2, aliases=2, opened=1");
    EXPECT_EQ(read_file("repositories.toml"), "old contents");
    // The folder listing also shows that the refused save left no additional file behind.
    EXPECT_EQ(tarn::test::folder_entries(root()), (std::vector<std::string>{"home", "repositories.toml"}));
}

} // namespace
