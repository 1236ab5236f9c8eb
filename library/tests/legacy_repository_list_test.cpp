/*
 * Writes repositories.json files by hand, reads them with read_legacy_repository_list and checks
 * what comes back. The answer has two layers: an error for a file that cannot be used, and inside
 * a success an optional that is empty when there is no file. Entries that cannot be used do not
 * fail the read; they land in the list's skipped texts.
 */
#include <gtest/gtest.h>

#include "settings/legacy_repository_list.h"
#include "settings_test_support.h"

namespace {

using settings::Repository;

class LegacyRepositoryList : public tarn::test::GitFixture {};

TEST_F(LegacyRepositoryList, AnOldListLoadsAsOneFlatListInArrayOrder) {
    write_file("repositories.json", R"({
      "version": 2,
      "repositories": [
        {"id": 1, "path": "/home/u/src/tarn/", "name": "tarn", "lastAccessTime": 1700000000.75},
        {"id": 2, "parentId": 1, "path": "/home/u/src/group/other", "name": "My other"},
        {"id": "3", "path": "/home/u/src/bad-id", "name": "bad"},
        {"id": 4, "path": "/home/u/src/no-name"},
        {"id": 5, "path": "/home/u/src/odd", "name": "odd", "parentId": "x", "lastAccessTime": "yesterday"},
        {"id": 6, "path": "/", "name": "root", "lastAccessTime": -3},
        7
      ]
    })");
    const auto read = settings::read_legacy_repository_list(path("repositories.json"));
    ASSERT_TRUE(read) << read.error().to_string();
    ASSERT_TRUE(read->has_value());
    const auto& list = **read;
    // The trailing slash is cut from the path, parentId is ignored, and a name equal to the path's
    // last part becomes nullopt, so "tarn" goes while "My other" stays. A time loses its fraction
    // (1700000000.75 gives 1700000000); text or a negative number gives nullopt without costing
    // the entry.
    const std::vector<Repository> expected = {
        {"/home/u/src/tarn", std::nullopt, 1700000000u},
        {"/home/u/src/group/other", "My other", std::nullopt},
        {"/home/u/src/odd", std::nullopt, std::nullopt},
        {"/", "root", std::nullopt},
    };
    EXPECT_EQ(list.repositories, expected);
    // Left out, in array order, are the entry with a string id, the one without a name, and the
    // bare 7.
    ASSERT_EQ(list.skipped.size(), 3u);
    EXPECT_NE(list.skipped[0].find("bad-id"), std::string::npos);
    EXPECT_EQ(list.skipped[2], "7");
}

TEST_F(LegacyRepositoryList, MissingDamagedAndOddFiles) {
    const std::string file = path("repositories.json");
    const auto missing = settings::read_legacy_repository_list(file);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());

    write_file("repositories.json", "{\"repositories\": [");
    const auto damaged = settings::read_legacy_repository_list(file);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().to_string().starts_with("failed to read json from " + file + ":\n"))
        << damaged.error().to_string();

    write_file("repositories.json", "[1, 2]");
    const auto array = settings::read_legacy_repository_list(file);
    ASSERT_FALSE(array);
    EXPECT_EQ(array.error().to_string(), "Json is not an object");

    // A repositories value of the wrong type counts as an empty list, not as an error.
    write_file("repositories.json", "{\"repositories\": {}}");
    const auto no_array = settings::read_legacy_repository_list(file);
    ASSERT_TRUE(no_array && no_array->has_value());
    EXPECT_TRUE((*no_array)->repositories.empty());
}

} // namespace
