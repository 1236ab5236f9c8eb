/*
 * Pins down how a library result code and the library's last-error text become a ResultError. Most
 * tests pass a fake reader, which puts both the text and the size of each read buffer under the
 * test's control; the last two make real library calls fail in a fixture repository and let
 * toResult use its default reader. A successful read empties the error slot, so the conversion has
 * to come directly after the failed call and can't be repeated for the same failure.
 */
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Extensions/Bt/BtResultExtensions.h"
#include "GitFixture.h"

namespace {

// Stands in for the library's last-error slot: same answers as bt_last_error_message, and it records the
// buffer size of every call.
struct FakeLastError {
    // No value means that no error is recorded. That is not the same state as an empty text,
    // although the reader answers 0 for both.
    std::optional<std::string> stored;
    // One entry per call, in call order, so a test can check how many reads were made and how the
    // buffer grew.
    std::vector<uint64_t> capacities;
    // Answer "too small" on every call, whatever the buffer.
    bool alwaysTooSmall = false;

    // The returned function keeps a pointer to this object, so the fake must outlive every reader
    // made from it. An answer of zero or more is the length copied; a negative one is the bitwise
    // complement of the size needed, so a 12-byte text with a 12-byte buffer gives ~13, which is
    // -14.
    BtLastErrorReader reader() {
        return [this](uint8_t* buffer, uint64_t capacity) -> int64_t {
            capacities.push_back(capacity);
            if (!stored)
                return 0;
            const uint64_t length = stored->size();
            // The terminating zero needs a byte of its own: 11 bytes of text fit a capacity of 12,
            // while 12 bytes need 13. This return leaves the text stored, which lets a second call
            // with a larger buffer still fetch it.
            if (alwaysTooSmall || capacity < length + 1)
                return ~static_cast<int64_t>(length + 1);
            std::memcpy(buffer, stored->data(), length);
            // Capacity is greater than length here, so at least one zero follows the text.
            std::memset(buffer + length, 0, capacity - length);
            // Only a read that delivered the text uses it up.
            stored.reset();
            return static_cast<int64_t>(length);
        };
    }
};

// Starts with its own blank line. When there is no error text, the expected message therefore has
// three line breaks in a row after the heading.
const QString kSupport = "\n\nPlease contact Tarn support";

TEST(BtResultExtensionsTest, CodesWithoutTextBecomeTheirOwnCases) {
    struct Case {
        BtResult code;
        ResultError::Kind kind;
    };
    // Code 1 is absent because its message depends on the text; it is covered by the failure tests
    // below. Code 0 is accepted as well and gives the kind unknown.
    for (const Case& test : {Case{0, ResultError::Kind::unknown}, Case{2, ResultError::Kind::canceled},
                             Case{3, ResultError::Kind::notFound}, Case{4, ResultError::Kind::unsupported}}) {
        SCOPED_TRACE(test.code);
        FakeLastError slot;
        // With a text waiting, a needless read would succeed and show up in capacities, so the
        // empty list below proves that these codes never touch the slot.
        slot.stored = "must stay unread";
        EXPECT_EQ(toResult(test.code, slot.reader()).kind(), test.kind);
        EXPECT_TRUE(slot.capacities.empty());
    }
}

TEST(BtResultExtensionsTest, ShortTextsTakeOneCallLongerOnesExactlyTwo) {
    struct Case {
        std::string text;
        std::vector<uint64_t> capacities;
    };
    // The first buffer has 12 bytes. "eleven byte" has 11 characters and fits with its zero;
    // "twelve bytes" has 12, so a second call with 13 follows; 300 characters lead to 301. An
    // empty text is answered with 0 and needs no second call.
    for (const Case& test : {Case{"eleven byte", {12}}, Case{"twelve bytes", {12, 13}},
                             Case{std::string(300, 'x'), {12, 301}}, Case{"", {12}}}) {
        SCOPED_TRACE(test.text);
        FakeLastError slot;
        slot.stored = test.text;
        EXPECT_EQ(lastBtErrorMessage(slot.reader()), QString::fromStdString(test.text));
        EXPECT_EQ(slot.capacities, test.capacities);
    }
}

TEST(BtResultExtensionsTest, FailureCodesGiveTheUnexpectedErrorWithTheChainOnLines) {
    struct Case {
        BtResult code;
        std::optional<std::string> text;
        QString message;
    };
    // Each ": " between the layers of the text turns into a line break, outermost layer first. A
    // byte that is not valid UTF-8 is replaced by U+FFFD and the rest of the text survives.
    const std::vector<Case> cases = {
        {1, "discover repository: not a git repository (or any parent up to root): '/tmp/x'",
         "Unexpected error:\ndiscover repository\nnot a git repository (or any parent up to root)\n'/tmp/x'" +
             kSupport},
        {1, std::nullopt, "Unexpected error:\n" + kSupport},
        // A code the library does not define is taken as a failure.
        {5, "read index: bad signature", "Unexpected error:\nread index\nbad signature" + kSupport},
        {1, "bad \xff byte", QString("Unexpected error:\nbad ") + QChar(0xFFFD) + " byte" + kSupport},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        FakeLastError slot;
        slot.stored = test.text;
        const ResultError error = toResult(test.code, slot.reader());
        EXPECT_EQ(error.kind(), ResultError::Kind::btError);
        EXPECT_EQ(error.message(), test.message);
        // The "[bt] " prefix belongs to description() alone; message() comes without it.
        EXPECT_EQ(error.description(), "[bt] " + test.message);
    }
}

// A text that names a damaged file or object of the repository is the repository's problem: the message
// says so and what to do, without asking the user to contact Tarn support.
TEST(BtResultExtensionsTest, DamagedRepositoryTextsGiveTheirOwnMessage) {
    // Takes the place of the support sentence when the repository itself is damaged.
    const QString advice = "\n\nRepair or restore what is named above (git fsck lists the damage git finds), "
                           "or ask the repository's owner.";
    struct Case {
        std::string text;
        QString message;
    };
    // In the first three rows one layer begins with "damaged file" or "damaged object", as the
    // third, third and second layer, so its depth does not matter. In the last row the words stand
    // inside a layer that begins with "read", and the ordinary heading stays.
    const std::vector<Case> cases = {
        {"open config: open config '/r/.git/config': damaged file '/r/.git/config': not a regular file",
         "The repository is damaged:\nopen config\nopen config '/r/.git/config'\ndamaged file "
         "'/r/.git/config'\nnot a regular file" +
             advice},
        {"read references from '/r/.git': read packed-refs file at '/r/.git': damaged file "
         "'/r/.git/packed-refs': unexpected line in packed-refs: 'garbage'",
         "The repository is damaged:\nread references from '/r/.git'\nread packed-refs file at "
         "'/r/.git'\ndamaged file '/r/.git/packed-refs'\nunexpected line in packed-refs\n'garbage'" +
             advice},
        {"iter commits: damaged object 61c7: parse commit time and parents for 61c7: invalid hex value",
         "The repository is damaged:\niter commits\ndamaged object 61c7\nparse commit time and parents for "
         "61c7\ninvalid hex value" +
             advice},
        // Only a layer of its own names damage.
        {"read 'damaged file 'x'': no such file",
         "Unexpected error:\nread 'damaged file 'x''\nno such file" + kSupport},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        FakeLastError slot;
        slot.stored = test.text;
        const ResultError error = toResult(1, slot.reader());
        EXPECT_EQ(error.kind(), ResultError::Kind::btError);
        EXPECT_EQ(error.message(), test.message);
        // A damaged repository is the repository's problem, not Tarn's.
        EXPECT_EQ(error.description().contains("Please contact Tarn support"),
                  test.message.contains("Please contact Tarn support"));
    }
}

TEST(BtResultExtensionsTest, ATextThatStillDoesNotFitGivesTheFixedMessage) {
    FakeLastError slot;
    slot.stored = "a text longer than twelve bytes";
    // The 31-byte text asks for 32 bytes, and the fake refuses that size too. Reading stops after
    // the second refusal instead of looping, and the fixed message carries neither the heading nor
    // the support sentence.
    slot.alwaysTooSmall = true;
    const ResultError error = toResult(1, slot.reader());
    EXPECT_EQ(error.kind(), ResultError::Kind::btError);
    EXPECT_EQ(error.message(), "Cannot read last bt error message");
    EXPECT_EQ(slot.capacities.size(), 2u);
}

using BtResultLibraryTest = tarn::test::GitFixture;

TEST_F(BtResultLibraryTest, ALibraryFailureBecomesBtErrorWithTheLibrarysTextAndIsLogged) {
    // Has to exist before toResult runs, since the conversion is what writes the log line.
    tarn::test::LogCapture log;
    const std::string outside = path("outside");
    std::filesystem::create_directories(outside);
    BtRepoPath record{};
    const BtResult code = bt_repository_open(outside.c_str(), &record);
    ASSERT_EQ(code, BT_RESULT_FAILURE);
    // Uses the default reader, which takes the real last-error text of this thread.
    const ResultError error = toResult(code);

    const std::string libraryText =
        "discover repository: not a git repository (or any parent up to root): '" + outside + "'";
    EXPECT_EQ(error.kind(), ResultError::Kind::btError);
    EXPECT_EQ(error.description(),
              QString::fromStdString("[bt] Unexpected error:\ndiscover repository\nnot a git "
                                     "repository (or any parent up to root)\n'" +
                                     outside + "'") +
                  kSupport);
    // The text was consumed: the next read on this thread finds nothing.
    EXPECT_EQ(lastBtErrorMessage(), QString());

    const auto lines = log.linesContaining("Bt error: ");
    ASSERT_EQ(lines.size(), 1u);
    // The log keeps the library's text as one line, with its ": " separators; only the error shown
    // to the user is split.
    EXPECT_EQ(lines[0].text, "Bt error: " + libraryText);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    // The recorded source position must be the conversion function itself, not a logging helper
    // that it goes through.
    EXPECT_EQ(lines[0].function, "toResult");
    EXPECT_NE(lines[0].file.find("BtResultExtensions.cpp"), std::string::npos);
    EXPECT_GT(lines[0].line, 0);
}

// A real damaged repository, through the library: the file is named and support is not asked for.
TEST_F(BtResultLibraryTest, ADamagedRepositoryFileIsNamedAsTheRepositorysProblem) {
    const std::string repo = init_repository();
    // This line does not stop the repository from opening; the failure comes only when the
    // references are read, hence the success asserted for the open call.
    write_file("repo/.git/packed-refs", "garbage\n");
    BtRepoPath record{};
    ASSERT_EQ(bt_repository_open(repo.c_str(), &record), BT_RESULT_SUCCESS);
    BtCommitStore store = bt_commit_store_new(record.git_dir);
    BtReferences refs{};
    const BtResult code = bt_references_read(&record, 0, &store, &refs);
    ASSERT_EQ(code, BT_RESULT_FAILURE);
    // Converted before the two frees, so the text is read while bt_references_read is still the
    // last call that could have set it.
    const ResultError error = toResult(code);
    bt_commit_store_free(&store);
    bt_repo_path_free(&record);
    EXPECT_TRUE(error.description().startsWith("[bt] The repository is damaged:\n"))
        << error.description().toStdString();
    EXPECT_TRUE(error.description().contains(QString::fromStdString(
        "damaged file '" + path("repo/.git/packed-refs") + "'\nunexpected line in packed-refs\n'garbage'")))
        << error.description().toStdString();
    EXPECT_FALSE(error.description().contains("Please contact Tarn support"));
}

} // namespace
