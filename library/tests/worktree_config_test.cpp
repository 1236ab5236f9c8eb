/*
 * Checks the C functions that save and load a worktree's settings as TOML, both through round
 * trips and against the exact text of the file. save() flattens a WorktreeConfig into the
 * pointers, lengths and flags the C entry takes, and from_c() copies a loaded C record back into a
 * WorktreeConfig, so the tests can compare whole values. The fixture is given the load and free
 * functions together with from_c, and supplies the file's path and load(). Much of the care goes
 * into the expanded sidebar rows, where an absent list and an empty one mean different things.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "settings/worktree_config.h"
#include "settings_test_support.h"

namespace {

using settings::WorktreeConfig;
using tarn::test::take_last_error;

// The result borrows from strings: its pointers hold only while that vector lives unchanged. Never
// pass a temporary and keep the result. There is no closing null pointer, so the length has to
// travel beside the array.
std::vector<const char*> pointers(const std::vector<std::string>& strings) {
    std::vector<const char*> result;
    for (const auto& text : strings)
        result.push_back(text.c_str());
    return result;
}

// Saves through the C entry; expanded_arguments stands in for the array when the presence flag is 0.
BtResult save(const std::string& path, const WorktreeConfig& config,
              const std::vector<std::string>& expanded_arguments = {}) {
    const auto filter = pointers(config.filter_references);
    const auto hidden = pointers(config.hidden_references);
    const auto toggled = pointers(config.collapse_toggled_shas);
    // Kept in a named local because value_or returns a new vector. Pointers taken from that
    // temporary directly would dangle before the save below runs.
    const std::vector<std::string> expanded_strings =
        config.expanded_sidebar_items.value_or(expanded_arguments);
    const auto expanded = pointers(expanded_strings);
    // The presence flag goes separately from the rows, since a length of 0 cannot tell "no list"
    // from "an empty list". With the flag at 0 the rows are still passed, which lets a test prove
    // that they are ignored.
    return bt_worktree_config_save(path.c_str(), config.draft_message.c_str(), config.hide_stashes,
                                   config.hide_tags, config.hide_untracked_files, filter.data(),
                                   filter.size(), hidden.data(), hidden.size(), config.collapse_all_mode,
                                   toggled.data(), toggled.size(), config.expanded_sidebar_items.has_value(),
                                   expanded.data(), expanded.size());
}

// Copies each string, so the result outlives the C record. With len 0 the array is not touched and
// may be null.
std::vector<std::string> list(char** strings, uint64_t len) {
    std::vector<std::string> result;
    for (uint64_t i = 0; i < len; ++i)
        result.push_back(strings[i]);
    return result;
}

WorktreeConfig from_c(const BtWorktreeConfig& record) {
    WorktreeConfig config;
    // Holds for a file without the key as well: an absent draft arrives as an empty string, not as
    // null.
    EXPECT_NE(record.draft_message, nullptr);
    config.draft_message = record.draft_message;
    config.hide_stashes = record.hide_stashes;
    config.hide_tags = record.hide_tags;
    config.hide_untracked_files = record.hide_untracked_files;
    config.filter_references = list(record.filter_references, record.filter_references_len);
    config.hidden_references = list(record.hidden_references, record.hidden_references_len);
    config.collapse_all_mode = record.collapse_all_mode;
    config.collapse_toggled_shas = list(record.collapse_toggled_shas, record.collapse_toggled_shas_len);
    if (record.has_expanded_sidebar_items)
        config.expanded_sidebar_items =
            list(record.expanded_sidebar_items, record.expanded_sidebar_items_len);
    else {
        // The config keeps its nullopt on this path, so rows left in a record marked as having
        // none would go unnoticed without these checks.
        EXPECT_EQ(record.expanded_sidebar_items, nullptr);
        EXPECT_EQ(record.expanded_sidebar_items_len, 0u);
        EXPECT_EQ(record.expanded_sidebar_items_capacity, 0u);
    }
    return config;
}

// Binds the shared fixture to this record type. from_c must copy everything it returns, because
// the strings in the record belong to the C side and go away with the free function.
class WorktreeConfigFile
    : public tarn::test::SettingsFileFixture<BtWorktreeConfig, WorktreeConfig, bt_worktree_config_load,
                                             bt_worktree_config_free, from_c> {
protected:
    WorktreeConfigFile()
        : SettingsFileFixture("worktree-config.toml") {}
};

TEST_F(WorktreeConfigFile, EveryFieldRoundTripsInFixedOrderAndASecondSaveIsIdentical) {
    WorktreeConfig config;
    // Holds what a TOML basic string has to escape: quotes, a backslash, line feeds, a carriage
    // return, DEL and another control byte.
    config.draft_message = "Subject \"quoted\"\n\nBody line\r\nwith a \\ and a \x7f and \x01.";
    config.hide_stashes = true;
    // False between two true flags, so exchanging it with either neighbour in the long argument
    // list changes the file.
    config.hide_tags = false;
    config.hide_untracked_files = true;
    config.filter_references = {"refs/heads/main", "refs/remotes/origin/main"};
    config.hidden_references = {"refs/tags/old"};
    config.collapse_all_mode = true;
    config.collapse_toggled_shas = {"0123456789abcdef0123456789abcdef01234567"};
    config.expanded_sidebar_items = std::vector<std::string>{"Branches/feature", "Remotes/origin"};
    ASSERT_EQ(save(file, config), BT_RESULT_SUCCESS) << take_last_error();
    const std::string first = read_file("worktree-config.toml");
    EXPECT_EQ(first, "draft_message = \"Subject \\\"quoted\\\"\\n\\nBody line\\r\\nwith a \\\\ and a \\u007F "
                     "and \\u0001.\"\n"
                     "hide_stashes = true\n"
                     "hide_tags = false\n"
                     "hide_untracked_files = true\n"
                     "filter_references = [\"refs/heads/main\", \"refs/remotes/origin/main\"]\n"
                     "hidden_references = [\"refs/tags/old\"]\n"
                     "collapse_all_mode = true\n"
                     "collapse_toggled_shas = [\"0123456789abcdef0123456789abcdef01234567\"]\n"
                     "expanded_sidebar_items = [\"Branches/feature\", \"Remotes/origin\"]\n");

    // A second, independent TOML reader shows that the file is valid TOML, not merely something
    // that load() and save() agree on.
    const auto parsed = tarn::test::parse_with_tomllib(file);
    EXPECT_EQ(parsed["draft_message"], config.draft_message);
    EXPECT_EQ(parsed["expanded_sidebar_items"][1], "Remotes/origin");

    EXPECT_EQ(load(), config);
    // Loading and saving without a change must give the same bytes, so an untouched config never
    // alters its file.
    ASSERT_EQ(save(file, load()), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(read_file("worktree-config.toml"), first);
}

TEST_F(WorktreeConfigFile, AbsentAndEmptyExpandedRowsDiffer) {
    WorktreeConfig config;
    // The config has no expanded rows, so the flag is 0 and "ignored/row" must not reach the file.
    // The other lists are written as [] when empty, but this key is left out altogether.
    ASSERT_EQ(save(file, config, {"ignored/row"}), BT_RESULT_SUCCESS) << take_last_error();
    EXPECT_EQ(read_file("worktree-config.toml"), "draft_message = \"\"\n"
                                                 "hide_stashes = false\n"
                                                 "hide_tags = false\n"
                                                 "hide_untracked_files = false\n"
                                                 "filter_references = []\n"
                                                 "hidden_references = []\n"
                                                 "collapse_all_mode = false\n"
                                                 "collapse_toggled_shas = []\n");
    EXPECT_EQ(tarn::test::parse_with_tomllib(file)["draft_message"], "");
    EXPECT_EQ(load(), config);

    // Only this key is present, so the load also has to fill in the others. The empty list must
    // come back as a present value with no rows.
    write_file("worktree-config.toml", "expanded_sidebar_items = []\n");
    const WorktreeConfig empty_rows = load();
    ASSERT_TRUE(empty_rows.expanded_sidebar_items.has_value());
    EXPECT_TRUE(empty_rows.expanded_sidebar_items->empty());
    ASSERT_EQ(save(file, empty_rows), BT_RESULT_SUCCESS) << take_last_error();
    // The leading line feed in the expected ending ties the key to the start of a line, and the
    // ending itself shows that it is written last.
    EXPECT_TRUE(read_file("worktree-config.toml").ends_with("\nexpanded_sidebar_items = []\n"));
}

TEST_F(WorktreeConfigFile, AnEmptyFileLoadsTheDefaults) {
    // An empty file is valid TOML with no keys. It loads successfully, unlike a missing file,
    // which has a result code of its own.
    write_file("worktree-config.toml", "");
    EXPECT_EQ(load(), WorktreeConfig{});
}

TEST_F(WorktreeConfigFile, MissingAndDamagedFiles) {
    BtWorktreeConfig record;
    // Filler that no load would produce: finding 0x5A in hide_tags afterwards shows that the field
    // was left alone. The record's pointers are filler too, so it must not be given to the free
    // function.
    std::memset(&record, 0x5A, sizeof record);
    // Has to come before the first write_file, while the file does not exist yet. A missing file
    // is an ordinary outcome and leaves no error message.
    EXPECT_EQ(bt_worktree_config_load(file.c_str(), &record), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(record.hide_tags, 0x5A);
    EXPECT_EQ(take_last_error(), "");

    // A number for a flag, a string for a list, broken syntax, and a NUL written as an escape. The
    // last is a legal TOML escape, but a NUL-terminated C string would end at it and lose the
    // rest.
    for (const std::string content :
         {"hide_tags = 1\n", "expanded_sidebar_items = \"a\"\n", "draft_message = \"unterminated\n",
          "draft_message = \"nul \\u0000\"\n"}) {
        write_file("worktree-config.toml", content);
        BtWorktreeConfig damaged{};
        EXPECT_EQ(bt_worktree_config_load(file.c_str(), &damaged), BT_RESULT_FAILURE) << content;
        const std::string text = take_last_error();
        // Only the start is compared: it must name the file, while the reason after it differs
        // from case to case.
        EXPECT_TRUE(text.starts_with("read '" + file + "': ")) << text;
    }
}

} // namespace
