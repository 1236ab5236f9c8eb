/*
 * Checks the editor on two levels. Some tests hand literal texts to parseDone, archivedMessage and
 * withoutCommentLines within the test process; the others start the built program through a shell
 * on files in a fresh folder, then compare its exit code and what the files hold. The last test
 * plays the rebase window itself: it listens before the program starts in a second thread,
 * collects two messages, answers, and joins the thread before it looks at results.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RebaseEditor.h"

namespace {

namespace fs = std::filesystem;

// Both ids have 40 characters, the length that parseDone cuts out and the least it accepts after
// the command. They differ so that a test can tell which commit was picked.
const std::string kA(40, 'a');
const std::string kB = "0123456789abcdef0123456789abcdef01234567";

struct DoneCase {
    const char* name;
    std::string done;
    tarn_ri::DoneList kind;
    // An empty id means that the case expects no items at all.
    std::string lastSha;
};

class ParseDoneTest : public ::testing::TestWithParam<DoneCase> {};

TEST_P(ParseDoneTest, FindsTheLastCommitInstruction) {
    const DoneCase& given = GetParam();
    const tarn_ri::ParsedDone parsed = tarn_ri::parseDone(given.done);
    // A wrong kind ends the test here, before the items are looked at.
    ASSERT_EQ(parsed.kind, given.kind);
    if (given.lastSha.empty()) {
        EXPECT_TRUE(parsed.items.empty());
        return;
    }
    // Calling back() on an empty vector is undefined, so this check has to stop the test rather
    // than only record a failure.
    ASSERT_FALSE(parsed.items.empty());
    EXPECT_EQ(parsed.items.back().sha, given.lastSha);
}

// In ShortLineSkipped the exec line has too few characters after its blank, so the r line stays
// last. LabelOnto expects none although a valid r line follows. Empty expects items with nothing
// in them, because parseDone sets that kind before it reads a line. The name of a case becomes
// part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseDoneTest,
    ::testing::Values(
        DoneCase{"LongCommand", "pick " + kA + " one\nreword " + kB + " two\n", tarn_ri::DoneList::items, kB},
        DoneCase{"ShortCommand", "p " + kA + " one\nr " + kB + " two", tarn_ri::DoneList::items, kB},
        DoneCase{"ShortLineSkipped", "r " + kB + " two\nexec make\n", tarn_ri::DoneList::items, kB},
        DoneCase{"CommentsAndBlanksAtTheEnd", "r " + kB + " x\n# note\n  \t\n\n", tarn_ri::DoneList::items,
                 kB},
        DoneCase{"FixupWithOption", "r " + kA + " one\nf -C " + kB + " two\n", tarn_ri::DoneList::items, kB},
        DoneCase{"LabelOnto", "label onto\nr " + kB + " two\n", tarn_ri::DoneList::none, ""},
        DoneCase{"Noop", "noop\n", tarn_ri::DoneList::noop, ""},
        DoneCase{"Empty", "", tarn_ri::DoneList::items, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchivedMessageTest, TakesEverythingAfterTheFirstColonOfTheMatchingRecord) {
    // The NULs are added as one-character strings because a NUL inside a literal would end it when
    // it is converted. Two of them put an empty record between the real ones.
    const std::string archive =
        kA + ":first: with: colons\n\nbody" + std::string(1, '\0') + std::string(1, '\0') + kB + ":second";
    EXPECT_EQ(tarn_ri::archivedMessage(archive, kA), "first: with: colons\n\nbody");
    EXPECT_EQ(tarn_ri::archivedMessage(archive, kB), "second");
    EXPECT_EQ(tarn_ri::archivedMessage(archive, std::string(40, 'c')), std::nullopt);
    // An id one character short must not match as a prefix.
    EXPECT_EQ(tarn_ri::archivedMessage(archive, kA.substr(0, 39)), std::nullopt);
}

class RebaseEditorProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run at the same time out of
        // each other's folders.
        root_ = fs::temp_directory_path() / ("tarn-ri-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "rebase-merge");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const fs::path& path, const std::string& content) {
        // The temporary stream is closed at the end of this statement, so the program started next
        // sees the full content.
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // The built program, run as git runs it.
    int runProgram(const fs::path& file, const std::string& environment = {}) {
        // environment holds shell assignments such as NAME='value', which apply to this one
        // command. TARN_RI_PATH must be a string literal, as it is joined to its neighbours. The
        // program's log lines are dropped.
        const std::string command = environment + " '" TARN_RI_PATH "' '" + file.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // -1 means that the shell did not exit normally, a value that no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root_;
};

TEST_F(RebaseEditorProgramTest, WritesTheArchivedMessageWithoutAddingALineFeed) {
    // The list ends with kB, so its record is the one to restore, not that of the picked kA.
    write(root_ / "rebase-merge/done", "p " + kA + " one\nreword " + kB + " two\n");
    write(root_ / "rebase-merge/tarn-message-archive", kB + ":New subject\n\nNew body");
    write(root_ / "COMMIT_EDITMSG", "git's text\n");
    EXPECT_EQ(runProgram(root_ / "COMMIT_EDITMSG"), 0);
    EXPECT_EQ(read(root_ / "COMMIT_EDITMSG"), "New subject\n\nNew body");
}

// Without a record for the commit (no list, no archive, no record in it) the message is git's, without
// the instructions and status git wrote for an editor, each line beginning with the comment character.
TEST_F(RebaseEditorProgramTest, KeepsGitsMessageWithoutItsCommentLinesWhenTheCommitHasNoRecord) {
    // A caret within a line or after a blank must survive, because only the first character of a
    // line counts. The final caret has no line feed and covers the end of the text.
    const std::string template_ = "Subject ^ kept\n\nBody\n ^ indented stays\n\n"
                                  "^ Please enter the commit message for your changes.\n"
                                  "^\n^ interactive rebase in progress; onto 1234567\n"
                                  "^ Changes to be committed:\n^\tmodified:   a.txt\n^";
    const std::string message = "Subject ^ kept\n\nBody\n ^ indented stays\n\n";
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // The template is written anew for each step, since the run before has already stripped
        // the file.
        write(root_ / "COMMIT_EDITMSG", template_);
        EXPECT_EQ(runProgram(root_ / "COMMIT_EDITMSG"), 0);
        EXPECT_EQ(read(root_ / "COMMIT_EDITMSG"), message);
    };
    // The steps add one file at a time and so must keep this order: first "done" is absent, then
    // only the archive, and at last the archive holds just another commit's record.
    check("no list");
    write(root_ / "rebase-merge/done", "r " + kB + " two\n");
    check("no archive");
    write(root_ / "rebase-merge/tarn-message-archive", kA + ":other");
    check("no record");
    EXPECT_EQ(tarn_ri::withoutCommentLines("a\n#b\n", '#'), "a\n");
    EXPECT_EQ(tarn_ri::withoutCommentLines("", '^'), "");
}

TEST_F(RebaseEditorProgramTest, AnUnknownFileIsTreatedAsAMessageAndNoopEmptiesIt) {
    write(root_ / "rebase-merge/done", "noop\n");
    write(root_ / "MERGE_MSG", "text");
    EXPECT_EQ(runProgram(root_ / "MERGE_MSG"), 0);
    EXPECT_EQ(read(root_ / "MERGE_MSG"), "");
}

TEST_F(RebaseEditorProgramTest, WithoutAWindowTheProgramFailsAndLeavesTheList) {
    write(root_ / "rebase-merge/git-rebase-todo", "p " + kA + " one\n");
    const fs::path missing = root_ / "no-such.sock";
    // The file appears as a plain file, so the connection fails at once instead of after the wait.
    write(missing, "");
    EXPECT_EQ(runProgram(root_ / "rebase-merge/git-rebase-todo", "TARN_RI_SOCKET='" + missing.string() + "'"),
              1);
    // Only a CANCEL reply makes the program write to the list, so without a connection it stays
    // byte for byte the same.
    EXPECT_EQ(read(root_ / "rebase-merge/git-rebase-todo"), "p " + kA + " one\n");
}

TEST_F(RebaseEditorProgramTest, PresentsTheSecretBeforeItsRequest) {
    const fs::path list = root_ / "rebase-merge/git-rebase-todo";
    write(list, "p " + kA + " one\n");
    const std::string socketPath = (root_ / "window.sock").string();
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct is zeroed and one byte is left over, so the path ends in a NUL.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Listening before the thread starts lets the program find the socket at its first check and
    // connect even before accept is called.
    ASSERT_EQ(::listen(listener, 1), 0);
    int status = -1;
    std::thread program(
        [&] { status = runProgram(list, "TARN_RI_SOCKET='" + socketPath + "' TARN_RI_SECRET=s3cret"); });
    const int connection = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    std::vector<std::string> messages;
    for (int index = 0; index < 2; ++index) {
        std::string message(65536, '\0');
        // One recv takes one message, so two calls give the two messages in the order they were
        // sent.
        const ssize_t received = ::recv(connection, message.data(), message.size(), 0);
        // A failed recv returns -1, which as an unsigned size would be enormous; it is stored as
        // an empty message instead.
        message.resize(static_cast<size_t>(std::max<ssize_t>(received, 0)));
        messages.push_back(message);
    }
    ::send(connection, "CANCEL", 6, MSG_NOSIGNAL);
    // status is written by the thread and may be read only after the join; by then the program has
    // also emptied the list.
    program.join();
    ::close(connection);
    ::close(listener);
    // The program makes paths absolute and normal, which leaves this one unchanged.
    EXPECT_EQ(messages, (std::vector<std::string>{"SECRET:s3cret", "EDIT_TODO:" + list.string()}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(list), "");
}

} // namespace
