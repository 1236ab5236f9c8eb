/*
 * Pins down the helpers from utils.h: reading files by path, by name in an open folder and from a
 * descriptor, and handling paths, ASCII case, UTF-8 and printable text. The file tests build their
 * input in the fixture's folder, read it back and compare the bytes, or the errno and error text
 * when the read must fail. The text tests need no folder and mostly run tables of cases, with a
 * trace or streamed message to tell which case failed. A result is asserted before it is
 * dereferenced, so a failed read ends the test with its error text.
 */
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "error.h"
#include "unique_fd.h"
#include "utils.h"

namespace {

// Bytes of every value, NUL included, in a pattern that shows a lost or repeated chunk.
std::string patterned(size_t size) {
    // The i / 251 term breaks the 256-byte period that i * 7 alone would have. Byte 0 is 0 and
    // byte 4096 is 16 (28672 + 16, low eight bits), so a page read twice or skipped does not
    // compare equal.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class ReadFileTest : public tarn::test::GitFixture {};

TEST_F(ReadFileTest, ReadsWholeFilesOfEverySize) {
    // Around the sizes where the buffer grows: empty, below and at a page, above a read's chunk.
    for (const size_t size :
         {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{65539}, size_t{300000}}) {
        SCOPED_TRACE(size);
        const std::string content = patterned(size);
        write_file("file", content);
        // Starts at 0, so the check below catches a successful read that leaves a stray errno
        // behind.
        int error_number = 0;
        const auto read = utils::read_file(path("file"), &error_number);
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(*read, content);
        EXPECT_EQ(error_number, 0);
    }
}

TEST_F(ReadFileTest, TellsAMissingFileFromAnUnreadableOne) {
    // One write serves two cases: "folder/inside" is a regular file used as if it were a folder,
    // and "folder" is a real folder used as if it were a file.
    write_file("folder/inside", "x");
    struct Case {
        const char* name;
        std::string path;
        int expected_errno;
    };
    // On Linux a plain read-only open of a folder succeeds and it is read() that gives EISDIR, so
    // the third case needs more than a check of the open.
    for (const Case& c :
         {Case{"missing", path("absent"), ENOENT}, Case{"below a file", path("folder/inside/below"), ENOTDIR},
          Case{"a folder", path("folder"), EISDIR}}) {
        SCOPED_TRACE(c.name);
        int error_number = 0;
        const auto read = utils::read_file(c.path, &error_number);
        ASSERT_FALSE(read);
        EXPECT_EQ(error_number, c.expected_errno);
        // Compared with the text built from the same errno, so the test does not depend on the
        // system's wording.
        EXPECT_EQ(read.error().to_string(), Error::from_errno(c.expected_errno).to_string());
    }
}

TEST_F(ReadFileTest, NeverWaitsOnAFifoAndReadsTheNullDevice) {
    // Nobody opens the writing end. A blocking read-only open would wait for a writer, and the
    // test would then hang rather than fail.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    int error_number = 0;
    const auto fifo = utils::read_file(path("fifo"), &error_number);
    ASSERT_FALSE(fifo);
    EXPECT_EQ(error_number, EINVAL);
    EXPECT_EQ(fifo.error().to_string(), "not a regular file");
    // The null device is no regular file either, yet it must read as empty, so the refusal above
    // cannot cover everything that is not a regular file. This call also leaves out the errno
    // argument.
    const auto null_device = utils::read_file("/dev/null");
    ASSERT_TRUE(null_device) << null_device.error().to_string();
    EXPECT_EQ(*null_device, "");
}

TEST_F(ReadFileTest, ReadsANameInAnOpenFolder) {
    write_file("folder/sub/name", "inside the folder");
    // Placed beside the folder, not in it: the absolute path finds it, while the bare name looked
    // up in the folder must not.
    write_file("elsewhere", "absolute");
    const UniqueFd folder(::open(path("folder").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);

    const auto inside = utils::read_file_at(folder.get(), "sub/name");
    ASSERT_TRUE(inside) << inside.error().to_string();
    EXPECT_EQ(*inside, "inside the folder");
    // An absolute name does not depend on the folder.
    const auto absolute = utils::read_file_at(folder.get(), path("elsewhere").c_str());
    ASSERT_TRUE(absolute) << absolute.error().to_string();
    EXPECT_EQ(*absolute, "absolute");

    int error_number = 0;
    // The file exists one level up, so ENOENT shows that the name is resolved against the
    // descriptor alone.
    EXPECT_FALSE(utils::read_file_at(folder.get(), "elsewhere", &error_number));
    EXPECT_EQ(error_number, ENOENT);
}

TEST_F(ReadFileTest, ReadsAnOpenFileFromWhereItStandsAndLeavesItOpen) {
    const std::string content = patterned(10000);
    write_file("file", content);
    const UniqueFd fd(::open(path("file").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    // Moves the descriptor's offset past three bytes. The read must continue from there and give
    // the remaining 9997, not rewind to the start.
    ASSERT_EQ(::lseek(fd.get(), 3, SEEK_SET), 3);
    const auto rest = utils::read_to_end(fd.get());
    ASSERT_TRUE(rest) << rest.error().to_string();
    EXPECT_EQ(*rest, content.substr(3));
    // F_GETFD gives -1 on a closed descriptor. The caller's UniqueFd still owns this one and
    // closes it at the end of the test.
    EXPECT_NE(::fcntl(fd.get(), F_GETFD), -1);
}

TEST_F(ReadFileTest, ReadsAPipeWhoseLengthIsUnknown) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    // Less than a pipe holds, so that it is all written before anything is read; more than one read's
    // first buffer.
    const std::string content = patterned(9000);
    ASSERT_EQ(::write(write_end.get(), content.data(), content.size()), static_cast<ssize_t>(content.size()));
    // A pipe reports its end only once the last writing descriptor is closed. With this one still
    // open, the read below would block for good, as the same thread holds both ends.
    write_end.reset();
    const auto read = utils::read_to_end(read_end.get());
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(*read, content);
}

TEST(JoinPath, AddsOneSeparatorBetweenFolderAndName) {
    struct Case {
        const char* directory;
        const char* name;
        const char* joined;
    };
    // An empty folder adds no separator, since "/c" would turn a relative name into an absolute
    // one. An empty name still gets one, so "a" and "" give "a/".
    for (const Case& c : {Case{"/a/b", "c", "/a/b/c"}, Case{"/a/b/", "c", "/a/b/c"}, Case{"/", "c", "/c"},
                          Case{"", "c", "c"}, Case{"a", "b/c", "a/b/c"}, Case{"a", "", "a/"}}) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
        EXPECT_EQ(utils::join_path(c.directory, c.name), c.joined);
    }
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    // Bytes next to the letters, and bytes above ASCII (here the two of an upper-case A with grave), stay.
    const std::string mixed = "@AZ[`az{09 \xC3\x80";
    // '@' and '[' border the capitals, '`' and '{' the small letters. A range one too wide would
    // turn '@' (0x40) into '`' (0x60) or '[' (0x5B) into '{' (0x7B).
    EXPECT_EQ(utils::ascii_lowered(mixed), "@az[`az{09 \xC3\x80");
    EXPECT_EQ(utils::ascii_lower('Q'), 'q');
    EXPECT_EQ(utils::ascii_lower('q'), 'q');
    // 0xC3 is a capital letter in Latin-1, so folding by such a locale would change it and break
    // the UTF-8 sequence it leads.
    EXPECT_EQ(utils::ascii_lower('\xC3'), '\xC3');
    EXPECT_TRUE(utils::has_upper_ascii("abC"));
    EXPECT_FALSE(utils::has_upper_ascii("abc@[ \xC3\x80"));
    EXPECT_FALSE(utils::has_upper_ascii(""));
}

TEST(AsciiCase, EqualityIgnoresAsciiCaseOnly) {
    struct Case {
        std::string left;
        std::string right;
        bool equal;
    };
    // The last three pairs differ only by 0x20, the distance between a capital and its small
    // letter. A comparison that ignores that bit without checking for a letter would call them
    // equal.
    for (const Case& c : {Case{"Core", "core", true}, Case{"INCLUDEIF", "includeIf", true},
                          Case{"", "", true}, Case{"core", "cores", false}, Case{"a@", "a`", false},
                          Case{"[", "{", false}, Case{"\xC3\x80", "\xC3\xA0", false}}) {
        SCOPED_TRACE(c.left + " / " + c.right);
        EXPECT_EQ(utils::equals_ignore_ascii_case(c.left, c.right), c.equal);
        // Asked both ways round, so folding only one side is noticed.
        EXPECT_EQ(utils::equals_ignore_ascii_case(c.right, c.left), c.equal);
    }
}

TEST(Utf8CharLength, FollowsTheLeadByte) {
    for (const std::string text : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(text.size());
        // The cast matters where char is signed: 0xC3 would otherwise be negative.
        EXPECT_EQ(utils::utf8_char_length(static_cast<unsigned char>(text[0])), text.size());
    }
}

} // namespace

namespace {

// Runs of ASCII of every length before, between and after the sequences, so that each lands on every
// position of the eight-byte steps through ASCII.
TEST(Utf8Validity, FindsABadSequenceWhereverItLies) {
    struct Case {
        std::string_view sequence;
        bool valid;
    };
    // The bad ones are a lead byte without its continuation, a continuation without a lead, an
    // overlong form, a surrogate and a byte UTF-8 never uses. The lone 0xC3 must fail at the end
    // of the text as well as before a 'b'.
    for (const Case sequence : {Case{"\xC3\xA9", true}, Case{"\xE2\x82\xAC", true},
                                Case{"\xF0\x9F\x98\x80", true}, Case{"\xC3", false}, Case{"\x80", false},
                                Case{"\xC0\xAF", false}, Case{"\xED\xA0\x80", false}, Case{"\xFF", false}})
        for (size_t before = 0; before < 20; ++before)
            for (size_t after = 0; after < 12; ++after) {
                const std::string text =
                    std::string(before, 'a') + std::string(sequence.sequence) + std::string(after, 'b');
                EXPECT_EQ(utils::is_valid_utf8(text), sequence.valid) << before << " + " << after;
            }
    // No sequence at all: twelve full steps of eight bytes and a rest of four.
    EXPECT_TRUE(utils::is_valid_utf8(std::string(100, 'x')));
}

TEST(PrintableBytes, KeepsTextAndShowsEveryOtherByteAsItsValue) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // The NUL case gives its length (3 + 1 + 4 = 8), as a plain literal would end at the NUL. The
    // backslash is shown as a value too, so that text spelling out "\x00" cannot be mistaken for a
    // real zero byte.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"tab\tline\nreturn\r", "tab\\x09line\\x0areturn\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\x5cslash"},
        {"bad \xff lead", "bad \\xff lead"},
        {"cut \xc3", "cut \\xc3"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"", ""},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(utils::printable_bytes(bytes), shown) << shown;
        // Holds for the malformed inputs too, since their bad bytes come out as ASCII escapes.
        EXPECT_TRUE(utils::is_valid_utf8(utils::printable_bytes(bytes))) << shown;
    }
    // Without a limit argument 200 bytes of this text are kept. The dots come on top of the limit,
    // so the result is 203 bytes long.
    EXPECT_EQ(utils::printable_bytes(std::string(300, 'a')), std::string(200, 'a') + "...");
    EXPECT_EQ(utils::printable_bytes("abcdef", 3), "abc...");
}

} // namespace
