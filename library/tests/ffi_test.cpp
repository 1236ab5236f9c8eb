/*
 * Tests the building blocks of the C interface directly, without a repository on disk. Failures
 * pass through error_to_bt_result, which picks the result code and stores the text for the calling
 * thread until it is read out. Arrays, strings and tokens handed out are returned through the
 * matching release call, and the length and capacity that go with an array belong to that
 * contract. Range conversions share a cursor between calls, so their offsets have to come in
 * ascending order.
 */
#include <cstring>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "bt.h"
#include "ffi/changed_files.h"
#include "ffi/ffi.h"

namespace {

// Stores a message as a failing entry would.
void fail_with(const std::string& message) {
    ffi::error_to_bt_result(Error(message));
}

TEST(LastError, TooSmallBufferKeepsTheMessageAndAnswersTheSizeNeeded) {
    fail_with("hello world"); // 11 bytes
    // A negative answer is the bitwise complement of the size needed: 11 bytes and the terminator
    // make 12, and ~12 is -13.
    EXPECT_EQ(bt_last_error_message(nullptr, 0), -13);
    uint8_t buffer[12];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(bt_last_error_message(buffer, 11), -13) << "one byte short of the terminator";
    EXPECT_EQ(buffer[0], 'x') << "a failed copy writes nothing";
    // The message has survived three calls that could not deliver it. On success the answer is the
    // length without the terminator.
    ASSERT_EQ(bt_last_error_message(buffer, sizeof buffer), 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "hello world");
    EXPECT_EQ(buffer[11], 0);
}

TEST(LastError, ZeroesTheRestOfTheBufferAndIsReadOnce) {
    fail_with("short");
    uint8_t buffer[12];
    // A fill other than zero tells bytes the call has cleared from bytes it never touched.
    std::memset(buffer, 0xAB, sizeof buffer);
    ASSERT_EQ(bt_last_error_message(buffer, sizeof buffer), 5);
    for (size_t i = 5; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 0) << "byte " << i;
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(bt_last_error_message(buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0xAB) << "no message: buffer untouched";
}

TEST(LastError, IsPerThreadAndReplacedByTheNextFailure) {
    fail_with("first");
    fail_with("second on main");
    std::thread([] {
        fail_with("on the other thread");
        // 19 bytes and the terminator make 20.
        EXPECT_EQ(bt_last_error_message(nullptr, 0), ~int64_t(20));
    }).join();
    // A new thread starts without a message, although the main thread still has one stored.
    std::thread([] { EXPECT_EQ(bt_last_error_message(nullptr, 0), 0); }).join();
    uint8_t buffer[64] = {};
    // The second failure has replaced the first, and neither the other thread's failure nor its
    // query has touched it.
    ASSERT_EQ(bt_last_error_message(buffer, sizeof buffer), 14);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "second on main");
}

TEST(ErrorToResult, MarkersAnywhereInTheChainChooseTheCode) {
    struct Case {
        Error error;
        BtResult code;
        std::string text;
    };
    // Contexts are written outermost first. In the last case the chain holds both markers, and
    // canceled wins over unsupported although it was added later as a context.
    Case cases[] = {
        {Error("disk on fire").context("open index"), BT_RESULT_FAILURE, "open index: disk on fire"},
        {Error::canceled().context("walk").context("status"), BT_RESULT_CANCELED, "status: walk: canceled"},
        {Error::unsupported().context("status"), BT_RESULT_UNSUPPORTED, "status: unsupported"},
        {Error::unsupported().context(Error::canceled()), BT_RESULT_CANCELED, "canceled: unsupported"},
    };
    for (auto& [error, code, text] : cases) {
        // Moves the error out of the case; the bindings are references, and code and text remain
        // usable.
        EXPECT_EQ(ffi::error_to_bt_result(std::move(error)), code) << text;
        auto stored = ffi::take_last_error();
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, text);
    }
}

TEST(Buffer, HandsOutAndReleasesArrays) {
    BtBuffer empty = ffi::buffer_from_vector(std::vector<uint32_t>{});
    // Even an empty array has a non-null pointer, so capacity and not the pointer tells whether
    // there is memory to release.
    EXPECT_NE(empty.ptr, nullptr);
    EXPECT_EQ(empty.len, 0u);
    EXPECT_EQ(empty.capacity, 0u);
    bt_buffer_free(&empty); // capacity 0: left alone (a free of the placeholder would crash)

    BtBuffer full = ffi::buffer_from_vector(std::vector<uint32_t>{7, 8, 9});
    ASSERT_EQ(full.len, 3u);
    EXPECT_EQ(static_cast<uint32_t*>(full.ptr)[2], 9u);
    bt_buffer_free(&full);
}

TEST(CancellationToken, CancelIsSeenFromAnotherThread) {
    BtCancellationToken token = bt_cancellation_token_new();
    // Taken before the cancel, yet it sees it later: the flag shares the token's state and is no
    // snapshot.
    utils::CancelFlag flag = ffi::cancel_flag_from_bt(&token);
    EXPECT_FALSE(flag.is_canceled());
    EXPECT_TRUE(flag.check());
    std::thread([&] { bt_cancellation_token_cancel(&token); }).join();
    // Canceling twice is allowed and changes nothing.
    bt_cancellation_token_cancel(&token);
    EXPECT_TRUE(flag.is_canceled());
    ASSERT_FALSE(flag.check());
    EXPECT_TRUE(flag.check().error().is_canceled());
    bt_cancellation_token_free(&token);
    // A null token gives a flag that is not canceled, which lets callers pass nullptr when they
    // need no cancellation.
    EXPECT_FALSE(ffi::cancel_flag_from_bt(nullptr).is_canceled());
}

TEST(StringToC, RefusesNulBytes) {
    auto copy = ffi::string_to_c("plain");
    ASSERT_TRUE(copy);
    EXPECT_STREQ(*copy, "plain");
    // The copy belongs to the caller and is released with std::free.
    std::free(*copy);
    // The explicit length keeps the NUL inside the view; a plain literal would end at "ab".
    // Positions count from 0.
    auto bad = ffi::string_to_c(std::string_view("ab\0c", 4));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(), "nul byte found in provided data at position: 2");
}

// A long list is made into records in pieces side by side, its paths kept in a block for each piece: each
// record has its own paths all the same, a path that a C string cannot carry fails the list at its first
// such change, and the release frees both kinds (the sanitizer's leak check sees the rest).
TEST(ChangedFileRecords, LongListsKeepEveryPathAndFailAtTheFirstBadOne) {
    using object_db::FileChange;
    const ObjectId id = ObjectId::from_hex(std::string(40, 'a')).value();
    std::vector<FileChange> changes;
    // Puts 20 renames (7, 1007, up to 19007) among the deletions, so that records with and without
    // an old path are mixed.
    for (int i = 0; i < 20000; ++i)
        if (i % 1000 == 7)
            changes.emplace_back(FileChange::Rename{fmt::format("old/{}", i), fmt::format("new/{}", i), id,
                                                    0100644, id, 0100644, 90});
        else
            changes.emplace_back(FileChange::Deleted{fmt::format("gone/{:05}", i), id, 0100644});

    // The two extra places are for the short list appended below.
    ffi::ChangedFileArray array = ffi::new_changed_file_array(changes.size() + 2);
    ASSERT_TRUE(ffi::append_changes(array, changes));
    // A short list after it is made one by one, each path a string of its own.
    ASSERT_TRUE(ffi::append_changes(array, std::span(changes).first(2)));
    ASSERT_EQ(array.len, changes.size() + 2);
    for (size_t i = 0; i < array.len; ++i) {
        // The last two records repeat the start of the list: record 20000 stands for change 0 and
        // record 20001 for change 1.
        const FileChange& change = changes[i < changes.size() ? i : i - changes.size()];
        ASSERT_STREQ(array.files[i].path, change.path().c_str()) << i;
        if (const auto* rename = change.get_if<FileChange::Rename>())
            ASSERT_STREQ(array.files[i].old_path, rename->old_path.c_str()) << i;
        else
            ASSERT_EQ(array.files[i].old_path, nullptr) << i;
    }
    ffi::release_changed_files(array.files, array.len, array.capacity);

    changes[12345] = FileChange::Deleted{std::string("bad\0path", 8), id, 0100644};
    // A second bad path further on. The expected position 3 belongs to the one at 12345, so the
    // first in list order must be reported, whichever piece finishes first.
    changes[17000] = FileChange::Deleted{std::string("later\0bad", 10), id, 0100644};
    Result<ffi::ChangedFileArray> failed = ffi::changed_files_to_bt(changes);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "nul byte found in provided data at position: 3");
}

TEST(RepoPathFromBt, ChecksEachFieldForUtf8) {
    BtRepoPath plain{"/w", "/w/.git", nullptr};
    auto converted = ffi::repo_path_from_bt(plain);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->work_dir, "/w");
    EXPECT_FALSE(converted->worktree_git_dir);

    // An empty worktree directory is a value of its own and stays apart from a null one, which
    // converts to no value.
    BtRepoPath empty_worktree{"", "", ""};
    converted = ffi::repo_path_from_bt(empty_worktree);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->worktree_git_dir, std::optional<std::string>(""));

    const char* contexts[] = {"work_dir", "git_dir", "worktree_git_dir"};
    for (int field = 0; field < 3; ++field) {
        const char* values[3] = {"/w", "/g", "/t"};
        // One field is broken per round, and the outermost message must be the name of that field.
        values[field] = "\xff";
        auto failed = ffi::repo_path_from_bt(BtRepoPath{values[0], values[1], values[2]});
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().messages().front(), contexts[field]);
    }
}

TEST(RangeConversion, WalksUtf16AndUtf8OffsetsForward) {
    // The text has 8 bytes and 5 UTF-16 units: the first character takes 4 bytes and 2 units, a
    // and b one each, the last 2 bytes and 1 unit. The literal is in two parts because a hex
    // escape would take the following "ab" as further digits.
    const std::string text = "\xF0\x9F\x98\x80"
                             "ab\xC3\xA9"; // U+1F600, a, b, e-acute
    utils::OffsetCursor cursor;
    auto bytes = ffi::range_utf16_to_utf8(text, cursor, BtRange{0, 2});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::pair<size_t, size_t>{0, 4}));
    // Goes on with the same cursor, which is allowed because 3 lies behind the previous end 2.
    // Unit 3 is byte 5, and unit 5 is byte 8.
    bytes = ffi::range_utf16_to_utf8(text, cursor, BtRange{3, 5}); // "b", then the end of the text
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::pair<size_t, size_t>{5, 8}));

    utils::OffsetCursor split;
    // Unit 1 falls between the two halves of a surrogate pair, so it has no byte offset. The start
    // 0 is fine, and the error names the end.
    auto inside_pair = ffi::range_utf16_to_utf8(text, split, BtRange{0, 1});
    ASSERT_FALSE(inside_pair);
    EXPECT_EQ(inside_pair.error().to_string(), "decode utf16 range end to utf8");

    utils::OffsetCursor past;
    // The text ends at unit 5, so a start of 6 fails even for an empty range.
    auto beyond = ffi::range_utf16_to_utf8(text, past, BtRange{6, 6});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error().to_string(), "decode utf16 range start to utf8");

    utils::OffsetCursor back;
    // Bytes 4 to 8 are everything after the first character, which is units 2 to 5.
    auto units = ffi::range_utf8_to_utf16(text, back, 4, 8);
    ASSERT_TRUE(units);
    EXPECT_EQ(units->start, 2u);
    EXPECT_EQ(units->end, 5u);
    utils::OffsetCursor mid;
    // Byte 1 lies inside the four-byte character.
    auto mid_char = ffi::range_utf8_to_utf16(text, mid, 1, 4);
    ASSERT_FALSE(mid_char);
    EXPECT_EQ(mid_char.error().to_string(), "decode utf8 range start to utf16");

    utils::OffsetCursor unsorted;
    ASSERT_TRUE(ffi::range_utf16_to_utf8(text, unsorted, BtRange{3, 4}));
    EXPECT_FALSE(ffi::range_utf16_to_utf8(text, unsorted, BtRange{0, 1})) << "offsets before the cursor fail";
}

} // namespace
