/*
 * Saves and loads repository settings through the C interface and checks the exact file text, the
 * loaded values and the error messages. save() flattens a RepositoryConfig into the plain
 * arguments of the C call, and from_c() turns a loaded C record back into a RepositoryConfig, so a
 * round trip can be compared with one equality. The fixture ties loading, freeing and conversion
 * together behind load() and failed_load(). Failures come as a result code plus a text that
 * take_last_error() fetches, so tests check the code first and the text after it.
 */
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/repository_config.h"
#include "settings_test_support.h"

namespace {

using settings::RepositoryConfig;
using settings::RevisionSearchQuery;
using tarn::test::take_last_error;

// The result borrows from strings, which must outlive it and stay unchanged while it is in use.
std::vector<const char*> pointers(const std::vector<std::string>& strings) {
    std::vector<const char*> result;
    for (const auto& text : strings)
        result.push_back(text.c_str());
    return result;
}

// Each search is split over three parallel arrays, where one index belongs to one search, so the
// single count types.size() covers all three.
BtResult save(const std::string& path, const RepositoryConfig& config) {
    std::vector<std::string> types, scopes, searches;
    for (const auto& query : config.recent_revision_search_queries) {
        types.push_back(query.type);
        scopes.push_back(query.scope);
        searches.push_back(query.search_string);
    }
    const auto pinned = pointers(config.pinned_references);
    // These are taken only after the vectors are filled: a growing vector moves its strings, and a
    // short string may hold its text inside itself, so an earlier pointer could dangle.
    const auto type_ptrs = pointers(types), scope_ptrs = pointers(scopes), search_ptrs = pointers(searches);
    // An absent value is passed as the empty string. The pointer leads into config's own string,
    // which outlives the call.
    const auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : ""; };
    return bt_repository_config_save(
        path.c_str(), pinned.data(), pinned.size(), text(config.signing_key), config.sign_off,
        config.tab_width, config.show_bugtracker_links, config.trust_shared_commands,
        text(config.recent_remote), text(config.push_last_custom_refspec),
        text(config.lean_branching_main_branch), config.lean_branching_no_fast_forward,
        text(config.recent_new_branch_prefix), config.gitignore_suggestion_dismissed, type_ptrs.data(),
        scope_ptrs.data(), search_ptrs.data(), types.size());
}

// The record as the application sees it: an empty optional string is an absent one.
RepositoryConfig from_c(const BtRepositoryConfig& record) {
    // A null fails the test but is still handled, since EXPECT lets the lambda go on. A value set
    // to the empty string cannot be told from an absent one after a round trip.
    const auto optional = [](const char* text) {
        EXPECT_NE(text, nullptr) << "optional strings are never null";
        return text && *text ? std::optional<std::string>(text) : std::nullopt;
    };
    RepositoryConfig config;
    // The texts are copied into strings, so the result stays valid once the record is freed.
    for (uint64_t i = 0; i < record.pinned_references_len; ++i)
        config.pinned_references.push_back(record.pinned_references[i]);
    config.signing_key = optional(record.signing_key);
    config.sign_off = record.sign_off;
    config.tab_width = record.tab_width;
    config.show_bugtracker_links = record.show_bugtracker_links;
    config.trust_shared_commands = record.trust_shared_commands;
    config.recent_remote = optional(record.recent_remote);
    config.push_last_custom_refspec = optional(record.push_last_custom_refspec);
    config.lean_branching_main_branch = optional(record.lean_branching_main_branch);
    config.lean_branching_no_fast_forward = record.lean_branching_no_fast_forward;
    config.recent_new_branch_prefix = optional(record.recent_new_branch_prefix);
    config.gitignore_suggestion_dismissed = record.gitignore_suggestion_dismissed;
    for (uint64_t i = 0; i < record.recent_revision_search_queries_len; ++i) {
        const auto& query = record.recent_revision_search_queries[i];
        config.recent_revision_search_queries.push_back({query.type, query.scope, query.search_string});
    }
    return config;
}

// The fixture receives the load function, the free function and from_c as template arguments, so
// load() in the tests below yields a RepositoryConfig and not the C record.
class RepositoryConfigFile
    : public tarn::test::SettingsFileFixture<BtRepositoryConfig, RepositoryConfig, bt_repository_config_load,
                                             bt_repository_config_free, from_c> {
protected:
    RepositoryConfigFile()
        : SettingsFileFixture("config.toml") {}
};

// Every field gets a value other than its default, so one that is lost in saving or loading shows
// up in the comparison. The repeated pinned reference shows that duplicates and their order are
// kept.
RepositoryConfig full_config() {
    RepositoryConfig config;
    config.pinned_references = {"refs/heads/main", "refs/tags/v1.0", "refs/heads/main"};
    config.signing_key = "ABC123";
    config.sign_off = true;
    // The largest 32-bit unsigned value; one more is refused in the test of damaged files.
    config.tab_width = 4294967295u;
    config.show_bugtracker_links = false;
    config.trust_shared_commands = true;
    config.recent_remote = "origin";
    config.push_last_custom_refspec = "HEAD:refs/for/main";
    config.lean_branching_main_branch = "main";
    config.lean_branching_no_fast_forward = true;
    config.recent_new_branch_prefix = "feature/ü";
    config.gitignore_suggestion_dismissed = true;
    // The quotes, the backslash, the line feed and the tab need escapes in the file, and the
    // second search keeps an empty text as a value of its own.
    config.recent_revision_search_queries = {{"message", "repository", "fix \"quoted\"\\path\nnext\ttab"},
                                             {"author", "currentBranch", ""}};
    return config;
}

TEST_F(RepositoryConfigFile, EveryFieldRoundTripsInFixedOrderAndASecondSaveIsIdentical) {
    const RepositoryConfig config = full_config();
    ASSERT_EQ(save(file, config), BT_RESULT_SUCCESS) << take_last_error();
    const std::string first = read_file("config.toml");
    // The searches have to come last: in TOML, a plain key after a double-bracket header would
    // belong to that table and no longer to the whole file.
    EXPECT_EQ(first, "pinned_references = [\"refs/heads/main\", \"refs/tags/v1.0\", \"refs/heads/main\"]\n"
                     "signing_key = \"ABC123\"\n"
                     "sign_off = true\n"
                     "tab_width = 4294967295\n"
                     "show_bugtracker_links = false\n"
                     "trust_shared_commands = true\n"
                     "recent_remote = \"origin\"\n"
                     "push_last_custom_refspec = \"HEAD:refs/for/main\"\n"
                     "lean_branching_main_branch = \"main\"\n"
                     "lean_branching_no_fast_forward = true\n"
                     "recent_new_branch_prefix = \"feature/ü\"\n"
                     "gitignore_suggestion_dismissed = true\n"
                     "\n"
                     "[[recent_revision_search_queries]]\n"
                     "type = \"message\"\n"
                     "scope = \"repository\"\n"
                     "search_string = \"fix \\\"quoted\\\"\\\\path\\nnext\\ttab\"\n"
                     "\n"
                     "[[recent_revision_search_queries]]\n"
                     "type = \"author\"\n"
                     "scope = \"currentBranch\"\n"
                     "search_string = \"\"\n");

    // Reading the file with another parser catches a mistake that saving and loading have in
    // common and that a round trip would hide.
    const auto parsed = tarn::test::parse_with_tomllib(file);
    EXPECT_EQ(parsed["tab_width"], 4294967295u);
    EXPECT_EQ(parsed["recent_new_branch_prefix"], "feature/ü");
    EXPECT_EQ(parsed["recent_revision_search_queries"][0]["search_string"],
              "fix \"quoted\"\\path\nnext\ttab");
    EXPECT_EQ(parsed["recent_revision_search_queries"][1]["scope"], "currentBranch");
    EXPECT_EQ(parsed["pinned_references"].size(), 3u);

    const RepositoryConfig loaded = load();
    EXPECT_EQ(loaded, config);
    // The loaded values are saved this time, not the original ones, so the same bytes show that a
    // load and save cycle changes nothing.
    ASSERT_EQ(save(file, loaded), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(read_file("config.toml"), first);
}

TEST_F(RepositoryConfigFile, AbsentValuesWriteNoLinesAndZeroSearchesWriteAnEmptyArray) {
    RepositoryConfig config;
    // The default is 4, so the line written for 0 shows that zero counts as a value and not as an
    // absent one.
    config.tab_width = 0;
    ASSERT_EQ(save(file, config), BT_RESULT_SUCCESS) << take_last_error();
    // The five optional strings leave no line. With no search there is no table header to write
    // either, so the key appears as a plain empty array.
    EXPECT_EQ(read_file("config.toml"), "pinned_references = []\n"
                                        "sign_off = false\n"
                                        "tab_width = 0\n"
                                        "show_bugtracker_links = true\n"
                                        "trust_shared_commands = false\n"
                                        "lean_branching_no_fast_forward = false\n"
                                        "gitignore_suggestion_dismissed = false\n"
                                        "recent_revision_search_queries = []\n");
    EXPECT_EQ(tarn::test::parse_with_tomllib(file)["recent_revision_search_queries"],
              nlohmann::ordered_json::array());
    EXPECT_EQ(load(), config);
}

TEST_F(RepositoryConfigFile, AnEmptyFileLoadsTheDefaults) {
    write_file("config.toml", "");
    // The record starts zeroed, so the tab width of 4 and the flag of 1 expected below can only
    // come from the load.
    BtRepositoryConfig record{};
    ASSERT_EQ(bt_repository_config_load(file.c_str(), &record), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(record.pinned_references_len, 0u);
    EXPECT_EQ(record.recent_revision_search_queries_len, 0u);
    for (const char* text : {record.signing_key, record.recent_remote, record.push_last_custom_refspec,
                             record.lean_branching_main_branch, record.recent_new_branch_prefix}) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(record.tab_width, 4u);
    EXPECT_EQ(record.show_bugtracker_links, 1);
    EXPECT_EQ(record.sign_off + record.trust_shared_commands + record.lean_branching_no_fast_forward +
                  record.gitignore_suggestion_dismissed,
              0);
    // The record was filled by a direct call and not through load(), so it is freed here by hand.
    bt_repository_config_free(&record);
}

TEST_F(RepositoryConfigFile, AMissingFileIsCodeThreeWithNoTextAndAnUntouchedRecord) {
    BtRepositoryConfig record;
    // A nonzero fill also reveals fields that are overwritten with zero. The record never receives
    // loaded pointers, so it must not be passed to the free function.
    std::memset(&record, 0x5A, sizeof record);
    BtRepositoryConfig before;
    std::memcpy(&before, &record, sizeof record);
    EXPECT_EQ(bt_repository_config_load(file.c_str(), &record), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    // The code alone reports a missing file, whereas damaged files leave a text.
    EXPECT_EQ(take_last_error(), "");
}

TEST_F(RepositoryConfigFile, ValuesThatLoadAsWritten) {
    // The 0 and the false must not give way to the defaults 4 and true. Unknown keys are skipped
    // both at the top level and inside a search, and a missing scope loads as empty text.
    write_file("config.toml", "tab_width = 0\n"
                              "show_bugtracker_links = false\n"
                              "later_version_key = { nested = 1 }\n"
                              "[[recent_revision_search_queries]]\n"
                              "type = \"anything\"\n"
                              "search_string = \"x\"\n"
                              "unknown = true\n");
    const RepositoryConfig loaded = load();
    EXPECT_EQ(loaded.tab_width, 0u);
    EXPECT_FALSE(loaded.show_bugtracker_links);
    ASSERT_EQ(loaded.recent_revision_search_queries.size(), 1u);
    EXPECT_EQ(loaded.recent_revision_search_queries[0], (RevisionSearchQuery{"anything", "", "x"}));

    ASSERT_EQ(save(file, loaded), BT_RESULT_SUCCESS) << take_last_error();
    const std::string saved = read_file("config.toml");
    // Keys that the load skipped are not carried along, so saving a loaded file drops them.
    EXPECT_EQ(saved.find("later_version_key"), std::string::npos);
    EXPECT_EQ(saved.find("unknown"), std::string::npos);
    EXPECT_EQ(load(), loaded);
}

TEST_F(RepositoryConfigFile, DamagedFilesFailUnderTheReadContext) {
    struct Case {
        std::string content;
        std::string message_part;
    };
    // The tab widths lie one step outside the range 0 to 4294967295 at either end, or are not
    // integers. A key given twice is reported at its second line. The byte indexes count from the
    // start of the file: the opening quote is at 14, so the bad byte after the letter a is at 16,
    // and the cut sequence, two bytes of three, starts at 15.
    const Case cases[] = {
        {"tab_width = -1\n", "`tab_width`"},
        {"tab_width = 4294967296\n", "`tab_width`"},
        {"tab_width = 4.0\n", "`tab_width`"},
        {"sign_off = \"yes\"\n", "`sign_off`"},
        {"pinned_references = [\"a\", 1]\n", "`pinned_references`"},
        {"recent_revision_search_queries = [1]\n", "`recent_revision_search_queries`"},
        {"[[recent_revision_search_queries]]\nscope = 3\n", "`scope`"},
        {"sign_off = \n", "TOML parse error at line 1"},
        {"sign_off = true\nsign_off = false\n", "TOML parse error at line 2"},
        {"signing_key = \"a\xff\"\n", "invalid utf-8 sequence of 1 bytes from index 16"},
        {"signing_key = \"\xe2\x82", "incomplete utf-8 byte sequence from index 15"},
    };
    for (const auto& [content, message_part] : cases) {
        write_file("config.toml", content);
        const std::string text = failed_load();
        // Type errors, syntax errors and bad encoding all come with the same leading context that
        // names the file.
        EXPECT_TRUE(text.starts_with("read '" + file + "': ")) << text;
        EXPECT_NE(text.find(message_part), std::string::npos) << content << " gave: " << text;
    }
}

TEST_F(RepositoryConfigFile, APathThatIsNotUtf8IsRefused) {
    // The byte C3 opens a two-byte sequence, but the parenthesis after it cannot continue one. The
    // bad byte follows the root, a slash and the letter c, hence the index root().size() + 2.
    const std::string bad = root() + "/c\xC3(onfig.toml";
    BtRepositoryConfig record{};
    // The path itself is refused, so the result is a plain failure and not NOT_FOUND, although
    // this test creates no such file.
    EXPECT_EQ(bt_repository_config_load(bad.c_str(), &record), BT_RESULT_FAILURE);
    const std::string expected = "create str from path ptr: invalid utf-8 sequence of 1 bytes from index " +
                                 std::to_string(root().size() + 2);
    EXPECT_EQ(take_last_error(), expected);
    // Saving reports the same text, without the context that other save errors put in front.
    EXPECT_EQ(save(bad, RepositoryConfig{}), BT_RESULT_FAILURE);
    EXPECT_EQ(take_last_error(), expected);
}

TEST_F(RepositoryConfigFile, ASaveIntoAMissingFolderFailsWithTheWriteContextAndCreatesNothing) {
    const std::string target = path("missing/config.toml");
    EXPECT_EQ(save(target, full_config()), BT_RESULT_FAILURE);
    const std::string text = take_last_error();
    // The error names a temporary file beside the target, whose name holds the process id. What
    // stands between the id and the ending is left open, so only the start and the end of the
    // message are compared.
    const std::string prefix = "save repository config to '" + target + "': write '" + target + "." +
                               std::to_string(::getpid()) + ".";
    EXPECT_TRUE(text.starts_with(prefix)) << text;
    EXPECT_TRUE(text.ends_with(".tmp': No such file or directory (os error 2)")) << text;
    // The folder must not appear as a side effect of the failed save.
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

} // namespace
