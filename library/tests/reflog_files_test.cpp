/*
 * Tests the reading of reflogs kept as plain files, from a single line up to a whole log
 * directory. Parsing one line is strict and reports the first problem it meets with an exact
 * message, whereas reading a file skips lines that do not parse and keeps the rest. A missing file
 * or directory counts as empty, and other read failures are errors. Logs written by the git
 * command serve as the reference for order and content.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/refs_db/reflog/files.h"

namespace {

namespace fs = std::filesystem;
using object_db::refs_db::reflog::ReflogEntry;
using object_db::refs_db::reflog::files::list_reflog_files;
using object_db::refs_db::reflog::files::parse_reflog_line;
using object_db::refs_db::reflog::files::read_reflog;

// As the old id of an entry, the zero id means that the reference did not exist before.
const std::string kOld = "0000000000000000000000000000000000000000";
const std::string kNew = "1234567890abcdef1234567890abcdef12345678";

// The tab that starts the message belongs to the rest, so an empty rest gives a line with no
// message part at all.
std::string line(const std::string& identity_and_time, const std::string& rest = "\tcommit: x") {
    return kOld + " " + kNew + " " + identity_and_time + rest;
}

// The marker for success differs from the expected messages, so a line that parses by mistake
// shows up as a plain mismatch.
std::string error_of(const std::string& text) {
    const auto entry = parse_reflog_line(text);
    return entry ? "<success>" : entry.error().to_string();
}

TEST(ReflogLine, ReadsEveryField) {
    const auto entry = parse_reflog_line(line("A U Thor <author@example.com> 1700000000 +0130"));
    ASSERT_TRUE(entry) << entry.error().to_string();
    EXPECT_TRUE(entry->old_id.is_zero());
    EXPECT_EQ(entry->new_id.to_hex(), kNew);
    EXPECT_EQ(entry->name, "A U Thor");
    EXPECT_EQ(entry->email, "author@example.com");
    EXPECT_EQ(entry->time, 1700000000u);
    // The zone is stored in minutes: +0130 is 1 * 60 + 30 = 90.
    EXPECT_EQ(entry->tz_offset, 90);
    EXPECT_EQ(entry->message, "commit: x");
}

// The zone is read by position: a sign, two characters of hours and two of minutes. So -0500 gives
// -300, +0100extra gives 60 with the tail ignored, and +-500 gives -300 because its hours read as
// -5.
TEST(ReflogLine, ZonesMessagesAndOddFields) {
    struct Case {
        std::string text;
        int16_t zone;
        std::string name;
        std::string message;
        uint64_t time;
    };
    // Only the first tab separates the message, so later tabs stay in it. The character before '<'
    // is dropped from the name as if it were the space, which leaves "X<a@b>" with an empty name.
    // The largest 64-bit time still parses, a leading plus is accepted, and so are upper-case hex
    // digits.
    const std::vector<Case> cases = {
        {line("A <a@b> 1 -0500"), -300, "A", "commit: x", 1},
        {line("A <a@b> 1 +0000"), 0, "A", "commit: x", 1},
        {line("A <a@b> 1 +0100extra"), 60, "A", "commit: x", 1},
        {line("A <a@b> 1 +-500"), -300, "A", "commit: x", 1},
        {line("A <a@b> 1 +0100", ""), 60, "A", "", 1},
        {line("A <a@b> 1 +0100", "\tone\ttwo"), 60, "A", "one\ttwo", 1},
        {line("A <a@b> +42 +0100"), 60, "A", "commit: x", 42},
        {line("<a@b> 1 +0100"), 60, "", "commit: x", 1},
        {line("X<a@b> 1 +0100"), 60, "", "commit: x", 1},
        {line("A <a@b> 18446744073709551615 +0100"), 60, "A", "commit: x", 18446744073709551615ull},
        {line("A <a@b> 1 +0100\r"), 60, "A", "commit: x", 1},
        {"ABCDEF7890abcdef1234567890abcdef12345678 " + kNew + " A <a@b> 1 +0100", 60, "A", "", 1},
    };
    for (const auto& c : cases) {
        const auto entry = parse_reflog_line(c.text);
        ASSERT_TRUE(entry) << c.text << ": " << entry.error().to_string();
        EXPECT_EQ(entry->tz_offset, c.zone) << c.text;
        EXPECT_EQ(entry->name, c.name) << c.text;
        EXPECT_EQ(entry->message, c.message) << c.text;
        EXPECT_EQ(entry->time, c.time) << c.text;
    }
}

TEST(ReflogLine, Errors) {
    // The cases follow the line from left to right. A line with time 1 and no zone still has a
    // space inside its message, so its error shows that the message is cut off before the space is
    // looked for. The time 18446744073709551616 is one more than fits in 64 bits. The literals
    // with \xa9 are split because the hex escape would otherwise take in the zeros after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {kOld, "reflog line too short"},
        {"g" + kOld.substr(1) + " " + kNew + " A <a@b> 1 +0000", "invalid hex value"},
        {kOld + "x" + kNew + " A <a@b> 1 +0000", "expected space after old oid"},
        {kOld + " " + kNew.substr(0, 39), "reflog line too short for new oid"},
        {kOld + " " + kNew.substr(0, 39) + "z A <a@b> 1 +0000", "invalid hex value"},
        {kOld + " " + kNew + "xA <a@b> 1 +0000", "expected space after new oid"},
        {kOld + " " + kNew + " ", "missing '<' in reflog identity"},
        {line("A a@b 1 +0000"), "missing '<' in reflog identity"},
        {line("A <a@b 1 +0000"), "missing '>' in reflog identity"},
        {line("A <", ""), "missing '>' in reflog identity"},
        {line("A <a@b>1 +0000"), "expected space after email"},
        {line("A <a@b>", ""), "expected space after email"},
        {line("A <a@b> ", ""), "missing space between timestamp and tz_offset"},
        {line("A <a@b> 1"), "missing space between timestamp and tz_offset"},
        {line("A <a@b> -1 +0000"), "invalid timestamp '-1'"},
        {line("A <a@b> + +0000"), "invalid timestamp '+'"},
        {line("A <a@b>  +0000"), "invalid timestamp ''"},
        {line("A <a@b> 18446744073709551616 +0000"), "invalid timestamp '18446744073709551616'"},
        {line("A <a@b> 1 +05"), "tz_offset too short: '+05'"},
        {line("A <a@b> 1 01000"), "tz_offset missing sign: '01000'"},
        {line("A <a@b> 1 +1x00"), "invalid tz hours in '+1x00'"},
        {line("A <a@b> 1 +01x0"), "invalid tz minutes in '+01x0'"},
        {line("A <a@b> 1 +\xc3\xa9"
              "00"),
         "invalid tz hours in '+\xc3\xa9"
         "00'"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(error_of(text), message) << text;
    // Bytes that are not valid UTF-8 cannot be quoted like the other bad zones, so only a part of
    // the message is checked.
    EXPECT_NE(error_of(line("A <a@b> 1 +00\xff\xff")).find("invalid utf-8"), std::string::npos);
}

class ReflogFiles : public tarn::test::GitFixture {};

TEST_F(ReflogFiles, MissingFileIsEmptyAndOtherFailuresAreErrors) {
    const auto missing = read_reflog(path("no-such-log"));
    ASSERT_TRUE(missing) << missing.error().to_string();
    EXPECT_TRUE(missing->empty());
    // The path exists but cannot be read as a file, so the rule for missing logs must not hide the
    // failure.
    fs::create_directories(path("a-directory"));
    EXPECT_FALSE(read_reflog(path("a-directory")));
}

// A log file grows at its end, so entries are read oldest first, while git reflog show prints the
// newest first.
std::vector<std::string> new_ids_newest_first(const std::vector<ReflogEntry>& entries) {
    std::vector<std::string> ids;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        ids.push_back(it->new_id.to_hex());
    return ids;
}

// Keeps order and duplicates, because the same id can occur in several entries and each one has to
// match git's output.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string item; std::getline(stream, item);)
        result.push_back(item);
    return result;
}

TEST_F(ReflogFiles, AgreesWithGitAndSkipsBadLines) {
    const std::string repo = init_repository();
    commit_file("repo", "a", "1", "first");
    commit_file("repo", "a", "2", "second");
    git(repo, {"checkout", "--quiet", "-b", "topic"});
    commit_file("repo", "a", "3", "third");
    git(repo, {"checkout", "--quiet", "main"});
    write_file(repo + "/a", "dirty");
    git(repo, {"stash", "--quiet"});
    // The first stash restored the file, so it has to be changed again before a second entry can
    // be made.
    write_file(repo + "/a", "dirty again");
    git(repo, {"stash", "--quiet"});

    for (const std::string ref : {"HEAD", "refs/heads/main", "refs/heads/topic", "refs/stash"}) {
        const auto entries = read_reflog(repo + "/.git/logs/" + ref);
        ASSERT_TRUE(entries) << entries.error().to_string();
        EXPECT_EQ(new_ids_newest_first(*entries), lines(git(repo, {"reflog", "show", "--format=%H", ref})))
            << ref;
    }
    const auto stash = read_reflog(repo + "/.git/logs/refs/stash");
    ASSERT_TRUE(stash);
    ASSERT_EQ(stash->size(), 2u);
    // git records the committer in a reflog, not the author. The last entry is the newest one.
    EXPECT_EQ(stash->back().name, "Carl Committer");
    EXPECT_EQ(stash->back().email, "carl@example.com");
    // An abbreviated commit id stands between the two checked ends of the message, so only the
    // ends are compared.
    EXPECT_TRUE(stash->back().message.starts_with("WIP on main: ")) << stash->back().message;
    EXPECT_TRUE(stash->back().message.ends_with(" second")) << stash->back().message;

    // A line with a bad id and a last line cut short are skipped; the others are kept.
    const std::string log = repo + "/.git/logs/refs/heads/main";
    const auto before = read_reflog(log);
    ASSERT_TRUE(before);
    // The bad id keeps its 40 characters, so it fails on its digits and not on its length. The
    // last line stops inside the time, with no zone and no newline, and the extra newlines add
    // blank lines, which must not become entries either. The temporary stream is closed at the end
    // of the statement, so the text is in the file before it is read again.
    std::ofstream(log, std::ios::app)
        << "\nzz" << kOld.substr(2) << " " << kNew << " A <a@b> 1 +0000\tbad id\n\n"
        << kOld << " " << kNew << " A <a@b> 17000";
    const auto after = read_reflog(log);
    ASSERT_TRUE(after) << after.error().to_string();
    EXPECT_EQ(*after, *before);
}

TEST_F(ReflogFiles, ListsLogsUnderRefsWithoutLockFiles) {
    const std::string repo = init_repository();
    commit_file("repo", "a", "1", "first");
    // The slash in the branch name puts its log one directory deeper, so the listing has to
    // descend and return the full name.
    git(repo, {"branch", "feature/x"});
    write_file(repo + "/.git/logs/refs/heads/main.lock", "");
    const auto files = list_reflog_files(repo + "/.git");
    ASSERT_TRUE(files) << files.error().to_string();
    std::vector<std::string> names;
    for (const auto& file : *files) {
        names.push_back(file.name);
        // The name is the path below logs, which makes it equal to the reference name. HEAD has a
        // log too, but it lies outside refs and is not listed.
        EXPECT_EQ(file.path, repo + "/.git/logs/" + file.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"refs/heads/feature/x", "refs/heads/main"}));

    // A directory without logs gives an empty list, not an error.
    const auto none = list_reflog_files(path("nothing-here"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

} // namespace
