/*
 * Runs the patch tokenizer through its C entry on hand-written texts, on malformed texts and on a
 * real diff made by git. tokens_of turns the returned records into owned tokens and checks their
 * ranges on the way, while the failure tests call the entry with their own buffer and then read
 * the message through last_error. The git test walks the token list once, rebuilds paths and line
 * counts for the files in the diff, and compares them with what git's numstat reports for the same
 * two commits.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "patch/tokenizer.h"

namespace {

// The title line separates its two paths by a space, and git leaves spaces inside a path unquoted,
// so the second path is found by its prefix. A prefix that is unlikely to occur in a path keeps
// "my file.txt" in one piece. The git test spells the same two strings in its diff arguments.
constexpr std::string_view kSrcPrefix = "tarnSrcPrefix/";
constexpr std::string_view kDstPrefix = "tarnDstPrefix/";

// Holds a copy of the token's text, where the C record has offsets only, so it stays usable after
// the buffer is freed and can be compared with a literal.
struct Token {
    BtPatchTokenType type;
    std::string text;
    bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Token& token) {
    return stream << static_cast<int>(token.type) << ":\"" << token.text << "\"";
}

BtResult tokenize_c(std::string_view text, BtBuffer* out) {
    return bt_patch_tokenize(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                             reinterpret_cast<const uint8_t*>(kSrcPrefix.data()), kSrcPrefix.size(),
                             reinterpret_cast<const uint8_t*>(kDstPrefix.data()), kDstPrefix.size(), out);
}

// Gives an empty string when the reported length is zero or negative; otherwise the 4096-byte
// string is cut to that length.
std::string last_error() {
    std::string message(4096, '\0');
    const int64_t length = bt_last_error_message(reinterpret_cast<uint8_t*>(message.data()), message.size());
    message.resize(length > 0 ? size_t(length) : 0);
    return message;
}

// Tokenizes through the C entry and checks what every token list must satisfy: types 0 to 26, ranges inside
// the text, in text order.
std::vector<Token> tokens_of(std::string_view text) {
    BtBuffer buffer{};
    const BtResult result = tokenize_c(text, &buffer);
    EXPECT_EQ(result, BT_RESULT_SUCCESS) << last_error();
    // An ASSERT cannot be used in a function that returns a value, so the early return is written
    // out. It keeps the loop below from reading records after a failed call.
    if (result != BT_RESULT_SUCCESS)
        return {};
    std::vector<Token> tokens;
    // The buffer's len is a number of records, not of bytes: it bounds the index below.
    const auto* records = static_cast<const BtPatchToken*>(buffer.ptr);
    uint32_t previous_start = 0;
    for (uint64_t i = 0; i < buffer.len; ++i) {
        const BtPatchToken& record = records[i];
        EXPECT_LE(record.token_type, 26);
        EXPECT_LE(record.start, record.end);
        EXPECT_LE(record.end, text.size());
        // Starts may not go back, but ranges may overlap: in "@@ -1 +1 @@\n" the title covers 0 to
        // 12, and the old start (4 to 5) and new start (7 to 8) lie inside it. Comparing a start
        // with the previous end would reject each hunk header that has fields.
        EXPECT_GE(record.start, previous_start) << "token " << i << " out of text order";
        previous_start = record.start;
        tokens.push_back({BtPatchTokenType(record.token_type),
                          std::string(text.substr(record.start, record.end - record.start))});
    }
    // The records are read up to here; the tokens own their strings, so nothing returned points
    // into the freed buffer.
    bt_buffer_free(&buffer);
    return tokens;
}

TEST(PatchTokenizer, TokenizesEachKindOfLine) {
    struct Case {
        std::string_view text;
        std::vector<Token> expected;
    };
    // Content lines lose their one-byte marker but keep the line feed, while header values lose
    // both keyword and line feed. A hunk length that is left out gives no token, yet a space after
    // the closing @@ gives a context token even when nothing follows it. The "---" and "+++" lines
    // are told by their first byte alone and come out as deleted and added lines, which the git
    // test below has to allow for.
    const Case cases[] = {
        {"", {}},
        {"diff --git tarnSrcPrefix/my file.txt tarnDstPrefix/my file.txt\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_TITLE, "git"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH, "my file.txt"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH, "my file.txt"}}},
        {"index 1234abc..DEF5678 100644\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT, "1234abc"},
          {BT_PATCH_TOKEN_DIFF_HEADER_INDEX_DST_OBJECT, "DEF5678"},
          {BT_PATCH_TOKEN_DIFF_HEADER_INDEX_FILE_MODE, "100644"}}},
        {"index 1234abc..def5678\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT, "1234abc"},
          {BT_PATCH_TOKEN_DIFF_HEADER_INDEX_DST_OBJECT, "def5678"}}},
        {"similarity index 87%\n", {{BT_PATCH_TOKEN_DIFF_HEADER_SIMILARITY, "87"}}},
        {"copy from a b\ncopy to c\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM, "a b"}, {BT_PATCH_TOKEN_DIFF_HEADER_COPY_TO, "c"}}},
        {"rename from x\nrename to y\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM, "x"}, {BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO, "y"}}},
        {"deleted file mode 100755\nnew file mode 100644\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_DELETED_FILE_MODE, "100755"},
          {BT_PATCH_TOKEN_DIFF_HEADER_NEW_FILE_MODE, "100644"}}},
        {"old mode 100644\nnew mode 100755\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_OLD_MODE, "100644"}, {BT_PATCH_TOKEN_DIFF_HEADER_NEW_MODE, "100755"}}},
        {"Binary files a and b differ\n",
         {{BT_PATCH_TOKEN_BINARY_FILES_DIFFER, "Binary files a and b differ\n"}}},
        {"@@ -1 +1 @@\n",
         {{BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, "@@ -1 +1 @@\n"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START, "1"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START, "1"}}},
        {"@@ -10,2 +11,3 @@ int main()\n",
         {{BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, "@@ -10,2 +11,3 @@ int main()\n"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START, "10"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH, "2"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START, "11"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_NEW_LENGTH, "3"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT, "int main()"}}},
        {"@@ -1 +1 @@ \n",
         {{BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, "@@ -1 +1 @@ \n"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START, "1"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START, "1"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT, ""}}},
        {" same\n+added\n-deleted\n",
         {{BT_PATCH_TOKEN_CONTEXT_LINE, "same\n"},
          {BT_PATCH_TOKEN_ADDED_LINE, "added\n"},
          {BT_PATCH_TOKEN_DELETED_LINE, "deleted\n"}}},
        {"--- tarnSrcPrefix/a.txt\n+++ tarnDstPrefix/a.txt\n",
         {{BT_PATCH_TOKEN_DELETED_LINE, "-- tarnSrcPrefix/a.txt\n"},
          {BT_PATCH_TOKEN_ADDED_LINE, "++ tarnDstPrefix/a.txt\n"}}},
        {"\\ No newline at end of file\n", {{BT_PATCH_TOKEN_PRAGMA, "No newline at end of file\n"}}},
        {"\tindented\nGIT binary patch\n@x\n",
         {{BT_PATCH_TOKEN_OTHER, "\tindented\n"},
          {BT_PATCH_TOKEN_OTHER, "GIT binary patch\n"},
          {BT_PATCH_TOKEN_OTHER, "@x\n"}}},
        {"\n+x\n", {{BT_PATCH_TOKEN_OTHER, "\n"}, {BT_PATCH_TOKEN_ADDED_LINE, "x\n"}}},
        // The last line without a line feed ends at the end of the text and keeps its last byte.
        {"rename to new name", {{BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO, "new name"}}},
        {"@@ -1 +1 @@ ctx",
         {{BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, "@@ -1 +1 @@ ctx"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START, "1"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_NEW_START, "1"},
          {BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT, "ctx"}}},
        {"+last", {{BT_PATCH_TOKEN_ADDED_LINE, "last"}}},
        // The text may end between the fields of a line.
        {"@@ -12",
         {{BT_PATCH_TOKEN_CHUNK_HEADER_TITLE, "@@ -12"}, {BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START, "12"}}},
        {"index abc", {{BT_PATCH_TOKEN_DIFF_HEADER_INDEX_SRC_OBJECT, "abc"}}},
        // Paths that git quotes keep their escapes; the quotes are not part of the tokens.
        {"diff --git \"tarnSrcPrefix/caf\\303\\251\" \"tarnDstPrefix/caf\\303\\251\"\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_TITLE, "git"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH, "caf\\303\\251"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH, "caf\\303\\251"}}},
        {"diff --git tarnSrcPrefix/a b.txt \"tarnDstPrefix/\\303\\251.txt\"\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_TITLE, "git"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH, "a b.txt"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH, "\\303\\251.txt"}}},
        {"diff --git \"tarnSrcPrefix/q\\\" tarnDstPrefix/x\" tarnDstPrefix/plain\n",
         {{BT_PATCH_TOKEN_DIFF_HEADER_TITLE, "git"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH, "q\\\" tarnDstPrefix/x"},
          {BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH, "plain"}}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(tokens_of(test.text), test.expected) << test.text;
}

TEST(PatchTokenizer, FailsWithTheFieldItCouldNotReadAndTheCaretContext) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // Whether a text may end early depends on the field: "@@ -12" is accepted above, but "@@ -1 +2
    // @@" with no line feed fails. A line marker needs at least one byte after it, so "+" fails
    // where "+last" passes. The second path must be on the title's own line, so a prefix after the
    // line feed is not found.
    const Case cases[] = {
        {" ", "read context line:"},
        {"+", "read added line:"},
        {"-", "read deleted line:"},
        {"x", "read full line:"},
        {"\\ ", "read pragma line:"},
        {"@@ -", "read hunk header eol:"},
        {"Binary files ", "read binary files differ line:"},
        {"copy from ", "read copy-from path:"},
        {"copy to ", "read copy-to path:"},
        {"rename from ", "read rename-from path:"},
        {"rename to ", "read rename-to path:"},
        {"diff --git", "read diff type:"},
        {"diff -- tarnSrcPrefix/a tarnDstPrefix/a\n", "read diff type:"},
        {"diff --git a/x b/x\n", "find src prefix:"},
        {"diff --git tarnSrcPrefix/x b/x\n", "find dst prefix:"},
        {"diff --git tarnSrcPrefix/x\ntarnDstPrefix/x\n", "find dst prefix:"},
        {"diff --git \"tarnSrcPrefix/x tarnDstPrefix/x\n", "find src path end:"},
        {"diff --git tarnSrcPrefix/x tarnDstPrefix/x", "find dst end:"},
        {"diff --git tarnSrcPrefix/x tarnDstPrefix/\n", "find dst end:"},
        {"diff --git tarnSrcPrefix/x \"tarnDstPrefix/x\" \n", "find dst end:"},
        {"index zz\n", "read src object sha:"},
        {"index abc.def\n", "read index sha separator:"},
        {"index abc..\n", "read dst object sha:"},
        {"index abc..def \n", "read index file mode:"},
        {"index abc..def 100644", "read index file mode eol:"},
        {"similarity index x\n", "read similarity index:"},
        {"similarity index 90", "read similarity index eol:"},
        {"deleted file mode \n", "read deleted file mode:"},
        {"deleted file mode 100644", "read deleted file mode eol:"},
        {"new file mode x\n", "read new file mode:"},
        {"new file mode 100644", "read new file mode eol:"},
        {"old mode \n", "read old mode:"},
        {"old mode 100644", "read old mode eol:"},
        {"new mode \n", "read new mode:"},
        {"new mode 100755", "read new mode eol:"},
        {"@@ -x\n", "read old start in hunk header:"},
        {"@@ -1,x\n", "read old length in hunk header:"},
        {"@@ -1,2 x\n", "read old-new separator in hunk header:"},
        {"@@ -1,2 +x\n", "read new start in hunk header:"},
        {"@@ -1 +2,x\n", "read new length in hunk header:"},
        {"@@ -1 +2 x\n", "read hunk header closing @@:"},
        {"@@ -1 +2 @@", "read hunk header eol:"},
        {"@@ -1 +2 @@ ", "read hunk header context:"},
    };
    for (const Case& test : cases) {
        // The made-up pointer and length show that a failed call leaves them as they were. The
        // pointer refers to no allocation, so this buffer must be neither read nor freed.
        BtBuffer untouched{reinterpret_cast<void*>(0x10), 7, 9};
        EXPECT_EQ(tokenize_c(test.text, &untouched), BT_RESULT_FAILURE) << test.text;
        EXPECT_EQ(untouched.ptr, reinterpret_cast<void*>(0x10));
        EXPECT_EQ(untouched.len, 7u);
        const std::string message = last_error();
        // Including the line feed compares the message's whole first line, so a longer text that
        // merely starts the same way does not pass.
        EXPECT_TRUE(message.starts_with(std::string(test.message) + "\n")) << test.text << " -> " << message;
    }

    BtBuffer buffer{};
    // The bad byte is at offset 11 of the text, and its line starts at 4, so the caret is indented
    // by 7. The valid first line does not save the call: one unreadable field fails the whole
    // text.
    ASSERT_EQ(tokenize_c(" ok\n@@ -1 +x\n", &buffer), BT_RESULT_FAILURE);
    EXPECT_EQ(last_error(), "read new start in hunk header:\n@@ -1 +x\n       ^");
}

TEST(PatchTokenizer, RefusesTextTooLongForItsOffsets) {
    // Only the length is looked at before the refusal, so a small buffer stands in for 4 GiB.
    const char text[] = " x\n";
    BtBuffer buffer{};
    // 2^32 is 4294967296, one more than the largest 32-bit offset.
    EXPECT_EQ(bt_patch_tokenize(reinterpret_cast<const uint8_t*>(text), uint64_t(1) << 32,
                                reinterpret_cast<const uint8_t*>(kSrcPrefix.data()), kSrcPrefix.size(),
                                reinterpret_cast<const uint8_t*>(kDstPrefix.data()), kDstPrefix.size(),
                                &buffer),
              BT_RESULT_FAILURE);
    EXPECT_THAT(last_error(), testing::HasSubstr("too large"));
}

// git's C-style quoting, as it writes paths that hold special bytes.
std::string unquote_escapes(std::string_view text) {
    std::string path;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            path += text[i];
            continue;
        }
        const char escape = text[++i];
        // Three octal digits make one byte, and a first digit of at most 3 keeps it within 255:
        // \303 is 3 * 64 + 0 * 8 + 3 = 195, the byte C3. The index is then moved to the last
        // digit, and the loop's own step leaves it.
        if (escape >= '0' && escape <= '3' && i + 2 < text.size()) {
            path += char(((escape - '0') << 6) | ((text[i + 1] - '0') << 3) | (text[i + 2] - '0'));
            i += 2;
            continue;
        }
        // The two strings are parallel: the letter's index in the first picks the byte in the
        // second, so "t" at index 5 gives the tab at index 5. A new escape must be put at the same
        // place in both.
        const std::string_view from = "abfnrtv\"\\", to = "\a\b\f\n\r\t\v\"\\";
        const size_t which = from.find(escape);
        // An escape outside the table loses its backslash and keeps its character.
        path += which == std::string_view::npos ? escape : to[which];
    }
    return path;
}

// A rename or copy line's path as written: quoted as a whole when it holds special bytes.
std::string path_as_written(std::string_view text) {
    // Title tokens come without their quotes, but the tokens of rename and copy lines still have
    // them. The size check keeps a lone quote, which is both front and back, from being taken for
    // a quoted path and making the length below wrap around.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return unquote_escapes(text.substr(1, text.size() - 2));
    return std::string(text);
}

// One file's change, filled once from the tokens and once from numstat. The comparison takes in
// all five fields, so both sides must leave the counts of a binary file at 0.
struct FileStat {
    std::string src;
    std::string dst;
    bool binary = false;
    long added = 0;
    long deleted = 0;
    bool operator==(const FileStat&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const FileStat& stat) {
    return stream << stat.src << " -> " << stat.dst << (stat.binary ? " binary" : "") << " +" << stat.added
                  << " -" << stat.deleted;
}

// The records of `git diff --numstat -z`: "<added>\t<deleted>\t<path>\0", or for a rename or copy
// "<added>\t<deleted>\t\0<src>\0<dst>\0"; a binary file has "-" for both counts.
std::vector<FileStat> parse_numstat(const std::string& text) {
    std::vector<FileStat> stats;
    size_t at = 0;
    // Returns the text up to the terminator and moves past it, so the order of the calls below is
    // the order of the fields in the record. The terminator has to be present in the rest of the
    // text.
    const auto field = [&](char end) {
        const size_t stop = text.find(end, at);
        std::string value = text.substr(at, stop - at);
        at = stop + 1;
        return value;
    };
    while (at < text.size()) {
        FileStat stat;
        const std::string added = field('\t');
        const std::string deleted = field('\t');
        // The "-" must be recognized before the conversion, since std::stol throws on text without
        // digits.
        stat.binary = added == "-";
        stat.added = stat.binary ? 0 : std::stol(added);
        stat.deleted = stat.binary ? 0 : std::stol(deleted);
        std::string path = field('\0');
        // For a rename the NUL comes right after the second tab, so
        // "1\t0\t\0rename_me.txt\0renamed.txt\0" first yields an empty path and then the two
        // names.
        if (path.empty()) {
            stat.src = field('\0');
            stat.dst = field('\0');
        } else {
            // Added and deleted files take this branch too: git's title line names the same path
            // on both sides for them, so the rebuilt record agrees.
            stat.src = stat.dst = path;
        }
        stats.push_back(stat);
    }
    return stats;
}

// A suite name of its own, because googletest does not let TEST and TEST_F share one suite with
// different fixture classes.
class PatchTokenizerOnGitDiff : public tarn::test::GitFixture {};

// The name is part of each line, so files made with different names have no line in common and
// git's similarity search does not pair them by accident.
std::string numbered_lines(const std::string& name, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += name + " line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(PatchTokenizerOnGitDiff, RebuildsPathsAndCountsThatAgreeWithNumstat) {
    const std::string repo = init_repository();
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the embedded NUL; a plain literal would end there. That
    // NUL is also what makes git treat the file as binary.
    const std::string binary_old = "PNG\0\x01\x02\x03 old"s, binary_new = "PNG\0\x04\x05\x06 new!"s;
    write_file("repo/keep.txt", numbered_lines("keep", 40));
    write_file("repo/rename_me.txt", numbered_lines("moved", 20));
    write_file("repo/plain.txt", numbered_lines("plain", 5));
    write_file("repo/copy_src.txt", numbered_lines("copied", 12));
    write_file("repo/mode.sh", "#!/bin/sh\necho mode\n");
    write_file("repo/deleted.txt", numbered_lines("gone", 3));
    write_file("repo/image.bin", binary_old);
    write_file("repo/no newline.txt", "first\nsecond");
    // This name and the next are ones git quotes: the accented letter becomes two octal escapes,
    // the tab and the double quotes become backslash escapes.
    write_file("repo/caf\xC3\xA9.txt", numbered_lines("cafe", 4));
    write_file("repo/tab\tand \"quote\".txt", numbered_lines("odd", 2));
    git(repo, {"add", "-A"});
    git(repo, {"commit", "--quiet", "-m", "first"});

    std::string keep = numbered_lines("keep", 40);
    keep.replace(keep.find("keep line 3\n"), 12, "keep line three\n");
    keep.replace(keep.find("keep line 35\n"), 13, "");
    keep += "keep line 41\n";
    write_file("repo/keep.txt", keep);
    git(repo, {"mv", "rename_me.txt", "renamed.txt"});
    write_file("repo/renamed.txt", numbered_lines("moved", 20) + "one more\n");
    git(repo, {"mv", "plain.txt", "r\xC3\xA9sum\xC3\xA9 file.txt"});
    // The source of this copy does not change in the second commit, so git considers it only with
    // --find-copies-harder.
    write_file("repo/copy_dst.txt", numbered_lines("copied", 12));
    git(repo, {"rm", "--quiet", "deleted.txt"});
    write_file("repo/image.bin", binary_new);
    write_file("repo/new image.bin", binary_new + "x");
    write_file("repo/added.txt", "brand new\n");
    write_file("repo/no newline.txt", "first\nsecond changed");
    write_file("repo/caf\xC3\xA9.txt", numbered_lines("cafe", 4) + "encore\n");
    write_file("repo/tab\tand \"quote\".txt", "odd line 1\n");
    git(repo, {"add", "-A"});
    // Runs after add -A, which could otherwise take the mode back from the file on disk. The
    // content stays the same, so this file has mode headers but no hunk, and counts of 0.
    git(repo, {"update-index", "--chmod=+x", "mode.sh"});
    git(repo, {"commit", "--quiet", "-m", "second"});

    // Shared by both git calls: with different detection options they could pair files
    // differently, and the two lists would disagree for reasons unrelated to the tokenizer.
    const std::vector<std::string> detection = {"-M", "-C", "--find-copies-harder", "HEAD~1", "HEAD"};
    std::vector<std::string> diff_args = {"diff", "--src-prefix=tarnSrcPrefix/",
                                          "--dst-prefix=tarnDstPrefix/"};
    diff_args.insert(diff_args.end(), detection.begin(), detection.end());
    // With -z numstat writes paths raw, while the diff quotes them. The expected names are
    // therefore plain bytes, and the token side has to be unquoted.
    std::vector<std::string> numstat_args = {"diff", "--numstat", "-z"};
    numstat_args.insert(numstat_args.end(), detection.begin(), detection.end());
    const std::string diff = git(repo, diff_args);
    const std::vector<FileStat> expected = parse_numstat(git(repo, numstat_args));

    const std::vector<Token> tokens = tokens_of(diff);
    // A title token appends a record, and the tokens after it, up to the next title, change the
    // last one.
    std::vector<FileStat> rebuilt;
    std::vector<BtPatchTokenType> seen;
    // Tells real changes from the "---" and "+++" lines, which have the same token types but come
    // before the file's first hunk.
    bool in_hunk = false;
    // Lines the current hunk still owes on the old and the new side, counted down from the lengths
    // in its header.
    long old_left = 0, new_left = 0;
    // Names the last record in its message, so it has to run before the next file's record is
    // appended.
    const auto check_hunk_done = [&] {
        EXPECT_EQ(old_left, 0) << "old lines missing in a hunk of " << rebuilt.back();
        EXPECT_EQ(new_left, 0) << "new lines missing in a hunk of " << rebuilt.back();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        seen.push_back(token.type);
        switch (token.type) {
        case BT_PATCH_TOKEN_DIFF_HEADER_TITLE:
            if (in_hunk)
                check_hunk_done();
            in_hunk = false;
            ASSERT_EQ(token.text, "git");
            ASSERT_LT(i + 2, tokens.size());
            ASSERT_EQ(tokens[i + 1].type, BT_PATCH_TOKEN_DIFF_HEADER_TITLE_SRC_PATH);
            ASSERT_EQ(tokens[i + 2].type, BT_PATCH_TOKEN_DIFF_HEADER_TITLE_DST_PATH);
            // An unquoted path passes through unchanged, because git quotes a path that contains a
            // backslash.
            rebuilt.push_back({unquote_escapes(tokens[i + 1].text), unquote_escapes(tokens[i + 2].text)});
            // The two path tokens are used up here, so their types do not get into seen.
            i += 2;
            break;
        case BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM:
        case BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM:
            EXPECT_EQ(path_as_written(token.text), rebuilt.back().src);
            break;
        case BT_PATCH_TOKEN_DIFF_HEADER_RENAME_TO:
        case BT_PATCH_TOKEN_DIFF_HEADER_COPY_TO:
            EXPECT_EQ(path_as_written(token.text), rebuilt.back().dst);
            break;
        case BT_PATCH_TOKEN_BINARY_FILES_DIFFER:
            rebuilt.back().binary = true;
            break;
        case BT_PATCH_TOKEN_CHUNK_HEADER_TITLE: {
            if (in_hunk)
                check_hunk_done();
            in_hunk = true;
            // A length left out of the header means 1, as in "@@ -1 +1 @@"; the loop below
            // overrides it when a length token is there.
            old_left = new_left = 1;
            // Looks ahead without moving i, so the outer loop still records these types in seen.
            // The range test relies on the hunk field types having consecutive values from old
            // start to context.
            for (size_t field = i + 1;
                 field < tokens.size() && tokens[field].type >= BT_PATCH_TOKEN_CHUNK_HEADER_OLD_START &&
                 tokens[field].type <= BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT;
                 ++field) {
                if (tokens[field].type == BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH)
                    old_left = std::stol(tokens[field].text);
                if (tokens[field].type == BT_PATCH_TOKEN_CHUNK_HEADER_NEW_LENGTH)
                    new_left = std::stol(tokens[field].text);
            }
            break;
        }
        case BT_PATCH_TOKEN_CONTEXT_LINE:
            --old_left;
            --new_left;
            break;
        case BT_PATCH_TOKEN_ADDED_LINE:
            // Without this check the "+++" line would count as an added line, and a text file with
            // one new line would show 2 where numstat says 1.
            if (in_hunk) {
                ++rebuilt.back().added;
                --new_left;
            }
            break;
        case BT_PATCH_TOKEN_DELETED_LINE:
            if (in_hunk) {
                ++rebuilt.back().deleted;
                --old_left;
            }
            break;
        case BT_PATCH_TOKEN_PRAGMA:
            // The remark belongs to the line before it, so it is not counted on either side.
            EXPECT_EQ(token.text, "No newline at end of file\n");
            break;
        default:
            break;
        }
    }
    // No title or hunk header follows the last hunk, so it is checked here.
    if (in_hunk)
        check_hunk_done();

    // The order counts as well: both git calls list the files in the same order, one record for
    // each.
    EXPECT_EQ(rebuilt, expected);
    // The fixture really holds each kind of header that matters.
    for (const BtPatchTokenType kind :
         {BT_PATCH_TOKEN_DIFF_HEADER_RENAME_FROM, BT_PATCH_TOKEN_DIFF_HEADER_COPY_FROM,
          BT_PATCH_TOKEN_DIFF_HEADER_SIMILARITY, BT_PATCH_TOKEN_DIFF_HEADER_OLD_MODE,
          BT_PATCH_TOKEN_DIFF_HEADER_NEW_MODE, BT_PATCH_TOKEN_DIFF_HEADER_NEW_FILE_MODE,
          BT_PATCH_TOKEN_DIFF_HEADER_DELETED_FILE_MODE, BT_PATCH_TOKEN_BINARY_FILES_DIFFER,
          BT_PATCH_TOKEN_PRAGMA, BT_PATCH_TOKEN_DIFF_HEADER_INDEX_FILE_MODE,
          BT_PATCH_TOKEN_CHUNK_HEADER_OLD_LENGTH, BT_PATCH_TOKEN_CHUNK_HEADER_CONTEXT})
        EXPECT_THAT(seen, testing::Contains(kind)) << "token type " << int(kind);
    const auto has_file = [&](const std::string& src, const std::string& dst) {
        return std::any_of(rebuilt.begin(), rebuilt.end(),
                           [&](const FileStat& stat) { return stat.src == src && stat.dst == dst; });
    };
    EXPECT_TRUE(has_file("plain.txt", "r\xC3\xA9sum\xC3\xA9 file.txt"));
    EXPECT_TRUE(has_file("rename_me.txt", "renamed.txt"));
    EXPECT_TRUE(has_file("copy_src.txt", "copy_dst.txt"));
    EXPECT_TRUE(has_file("caf\xC3\xA9.txt", "caf\xC3\xA9.txt"));
    EXPECT_TRUE(has_file("tab\tand \"quote\".txt", "tab\tand \"quote\".txt"));
    EXPECT_THAT(diff, testing::HasSubstr("\"tarnSrcPrefix/caf\\303\\251.txt\"")) << "git quoted the name";
    // Seven files have changed lines: keep.txt, renamed.txt, deleted.txt, added.txt, "no
    // newline.txt" and the two with quoted names. With two hunks in keep.txt that makes 8 - 7 = 1.
    // Exact renames and copies, the mode change and the binary files have counts of 0 and no hunk,
    // so they enter neither number.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), BT_PATCH_TOKEN_CHUNK_HEADER_TITLE) -
                  std::count_if(rebuilt.begin(), rebuilt.end(),
                                [](const FileStat& s) { return s.added || s.deleted; }),
              1)
        << "keep.txt has two hunks, every other changed text file one";
}

} // namespace
