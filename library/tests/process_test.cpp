/*
 * Runs real child processes through the C interface and compares what comes back with what the
 * child did. A Call describes the child; run_c and spawn_c turn it into C arguments and return an
 * Outcome, so a loop over kEntries can hold both entries to the same rules. Run fills one record
 * of buffers, while spawn hands lines to collect_line on other threads, which writes into the
 * Outcome that spawn_c owns. A cancellation token links a spawn to bt_process_kill, which may come
 * before it, during it (even from a line callback) or after it. The closing test calls
 * process::run and process::spawn directly, for text that a C string cannot carry.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GitFixture.h"
#include "bt.h"
#include "process.h"

namespace {

// Asks twice: the first call passes no buffer and learns the size, the second fills a buffer of
// that size and returns the length of the message. An answer of 0 to the first call means there is
// no message.
std::string take_last_error() {
    const int64_t needed = bt_last_error_message(nullptr, 0);
    if (needed == 0)
        return {};
    // The size comes back as its bitwise complement, which keeps it negative and apart from a real
    // length: -6 stands for 5 bytes, since ~(-6) is 5.
    std::vector<uint8_t> buffer(static_cast<size_t>(~needed));
    const int64_t length = bt_last_error_message(buffer.data(), buffer.size());
    return std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(length));
}

// The tests fill this by position, so the order of the fields matters. Without a cwd the library
// gets a null pointer and the child stays in the caller's directory.
struct Call {
    std::string path = "/bin/sh";
    std::optional<std::string> cwd{};
    std::vector<std::string> args{};
    // Names and values alternate in one flat list: {"A", "1", "B", "2"} sets A and B.
    std::vector<std::string> env{};
    // nullopt: a null pointer; a value (even empty): a pointer to its bytes.
    std::optional<std::string> input{};
};

// The start values are markers. spawn_c gives the library a pointer to exit_code, so a 77 that is
// still there after a failure shows that no status was written.
struct Outcome {
    BtResult code = 99;
    int32_t exit_code = 77;
    std::string out;
    std::string err;
    std::string error;
    // Filled by spawn_c alone, in the order of the callbacks across both streams; run_c leaves it
    // empty.
    std::vector<std::pair<uint8_t, std::string>> lines;
};

// The result borrows the characters of texts, which must outlive it unchanged. No null pointer
// ends the list, because the count is passed separately.
std::vector<const char*> pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> result;
    for (const auto& text : texts)
        result.push_back(text.c_str());
    return result;
}

const uint8_t* input_pointer(const Call& call) {
    return call.input ? reinterpret_cast<const uint8_t*>(call.input->data()) : nullptr;
}

Outcome run_c(const Call& call) {
    const auto args = pointers(call.args);
    const auto env = pointers(call.env);
    // Zeroed so that the null check in the failure branch can tell an untouched record from a
    // written one.
    BtProcessOutput output{};
    Outcome outcome;
    outcome.code = bt_process_run(call.path.c_str(), call.cwd ? call.cwd->c_str() : nullptr, args.data(),
                                  args.size(), env.data(), env.size(), input_pointer(call),
                                  call.input ? call.input->size() : 0, &output);
    if (outcome.code == BT_RESULT_SUCCESS) {
        outcome.exit_code = output.exit_code;
        // The bytes are copied by length before the record is freed, so NUL bytes in the output
        // survive and the Outcome owns its text.
        outcome.out.assign(reinterpret_cast<char*>(output.stdout), output.stdout_len);
        outcome.err.assign(reinterpret_cast<char*>(output.stderr), output.stderr_len);
        bt_process_output_free(&output);
    } else {
        EXPECT_EQ(output.stdout, nullptr) << "the record is written on success only";
        outcome.error = take_last_error();
    }
    return outcome;
}

// The context of one spawn, shared by the threads that deliver lines. Only the three flags are
// atomic: the Outcome behind the pointer has no lock and relies on callbacks not overlapping,
// which is the rule that inside and overlapped check.
struct Collector {
    Outcome* outcome;
    std::thread::id caller;
    std::function<void(uint8_t, const std::string&)> observe;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> on_caller_thread{false};
};

// Counts itself in on entry and out at the end. The fetch_add returns the previous count, so
// anything but 0 means that another callback is still running. The observer runs between the two
// steps, so a slow observer makes an overlap easier to catch.
void collect_line(void* context, uint8_t kind, const uint8_t* bytes, uint64_t len) {
    auto& collector = *static_cast<Collector*>(context);
    if (collector.inside.fetch_add(1) != 0)
        collector.overlapped = true;
    if (std::this_thread::get_id() == collector.caller)
        collector.on_caller_thread = true;
    // The bytes come with a length and no promise of a closing NUL, so the string is built from
    // both.
    std::string line(reinterpret_cast<const char*>(bytes), len);
    (kind == BT_PROCESS_STREAM_STDOUT ? collector.outcome->out : collector.outcome->err) += line;
    if (collector.observe)
        collector.observe(kind, line);
    // Moving the line empties it, so this has to follow the append and the observer, which both
    // still read it.
    collector.outcome->lines.emplace_back(kind, std::move(line));
    collector.inside.fetch_sub(1);
}

// The Collector and the Outcome live on this stack frame, which relies on the last callback having
// ended when bt_process_spawn returns. Text and lines gathered before a failure stay in the
// Outcome, so a test can look at what a canceled child wrote.
Outcome spawn_c(const Call& call, const BtProcessCancellationToken* token = nullptr,
                std::function<void(uint8_t, const std::string&)> observe = {}) {
    const auto args = pointers(call.args);
    const auto env = pointers(call.env);
    Outcome outcome;
    Collector collector{&outcome, std::this_thread::get_id(), std::move(observe)};
    outcome.code =
        bt_process_spawn(call.path.c_str(), call.cwd ? call.cwd->c_str() : nullptr, args.data(), args.size(),
                         env.data(), env.size(), input_pointer(call), call.input ? call.input->size() : 0,
                         &collector, collect_line, token, &outcome.exit_code);
    EXPECT_FALSE(collector.overlapped) << "callbacks ran at the same time";
    EXPECT_FALSE(collector.on_caller_thread) << "callbacks come from the reader threads";
    if (outcome.code != BT_RESULT_SUCCESS)
        outcome.error = take_last_error();
    return outcome;
}

struct Entry {
    const char* name;
    Outcome (*call)(const Call&);
    // The context that the entry puts in front of failures after the preparation.
    const char* context;
};

// Default arguments are not part of a function's type, so spawn_c itself does not fit the pointer
// in Entry; this wrapper does.
Outcome spawn_plain(const Call& call) {
    return spawn_c(call);
}

const Entry kEntries[] = {{"run", run_c, "run"}, {"spawn", spawn_plain, "run process"}};

// The script travels as one argument after -c, so the quoting inside it is read by the child shell
// alone.
Call shell(const std::string& script) {
    return Call{"/bin/sh", std::nullopt, {"-c", script}};
}

TEST(Process, RunCollectsBothStreamsAndTheExitCode) {
    const Outcome outcome = run_c(shell("printf 'out\\nput'; printf err >&2; exit 3"));
    // A nonzero status still counts as success: the result code says that the child came to its
    // own end, and exit_code carries the 3.
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.exit_code, 3);
    EXPECT_EQ(outcome.out, "out\nput");
    EXPECT_EQ(outcome.err, "err");
}

TEST(Process, SilentChildGivesUnallocatedBuffersAndFreeLeavesThemAlone) {
    BtProcessOutput output{};
    const char* args[] = {"-c", "true"};
    ASSERT_EQ(bt_process_run("/bin/sh", nullptr, args, 2, nullptr, 0, nullptr, 0, &output),
              BT_RESULT_SUCCESS);
    EXPECT_EQ(output.stdout_len, 0u);
    EXPECT_EQ(output.stdout_capacity, 0u);
    EXPECT_EQ(output.stderr_capacity, 0u);
    // A pointer that is not null can still own nothing. The capacity, not the pointer, tells
    // whether there is memory to free.
    EXPECT_NE(output.stdout, nullptr);
    bt_process_output_free(&output);

    // Capacities 0: the pointers are never handed to free (the sanitizer would report it).
    BtProcessOutput foreign{};
    foreign.stdout = reinterpret_cast<uint8_t*>(uintptr_t{0x10});
    foreign.stderr = reinterpret_cast<uint8_t*>(uintptr_t{0x20});
    bt_process_output_free(&foreign);
    EXPECT_EQ(foreign.stdout, reinterpret_cast<uint8_t*>(uintptr_t{0x10})) << "fields are not reset";
}

// The child first fills standard error far beyond a pipe buffer, then echoes its whole input: a parent that
// wrote all input before reading, or read one stream to its end before the other, would never finish.
TEST(Process, LargeDataFlowsOnAllThreeStreamsAtOnce) {
    std::string input;
    // 150000 lines of 18 bytes make 2.7 million bytes, and the running number makes a lost,
    // doubled or swapped line visible in the comparison.
    for (int i = 0; i < 150000; ++i)
        input += fmt::format("input line {:06}\n", i);
    Call call = shell("yes 'an error line' | head -n 200000 >&2; cat");
    call.input = input;
    for (const Entry& entry : kEntries) {
        const Outcome outcome = entry.call(call);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
        EXPECT_EQ(outcome.exit_code, 0) << entry.name;
        EXPECT_EQ(outcome.out.size(), input.size()) << entry.name;
        EXPECT_TRUE(outcome.out == input) << entry.name << ": standard output is the input, in order";
        // "an error line" and its line feed are 14 bytes, so this stream carries 2.8 million
        // bytes.
        EXPECT_EQ(outcome.err.size(), 200000u * 14) << entry.name;
    }
    const Outcome spawned = spawn_c(call);
    size_t stdout_lines = 0;
    for (const auto& [kind, line] : spawned.lines) {
        ASSERT_EQ(line.back(), '\n');
        ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line per callback";
        // The comparison adds 1 for a standard output line and 0 for the other stream.
        stdout_lines += kind == BT_PROCESS_STREAM_STDOUT;
    }
    EXPECT_EQ(stdout_lines, 150000u);
    // 150000 lines of echoed input plus 200000 error lines; with the count above, this fixes the
    // share of both streams.
    EXPECT_EQ(spawned.lines.size(), 350000u);
}

TEST(Process, SpawnHandsOverWholeLinesAndTheUnterminatedRest) {
    // The pause splits "a" and "b" into separate writes, so one line "ab" comes out only if the
    // reader keeps the unfinished part. The "c" has no line feed and is handed over when its
    // stream ends.
    const Outcome outcome = spawn_c(shell("printf a; sleep 0.2; printf 'b\\n'; printf c >&2"));
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    EXPECT_EQ(outcome.exit_code, 0);
    // The order between the two streams is not fixed, so the lines are compared without regard to
    // it.
    std::multiset<std::pair<uint8_t, std::string>> lines(outcome.lines.begin(), outcome.lines.end());
    const std::multiset<std::pair<uint8_t, std::string>> expected{{BT_PROCESS_STREAM_STDOUT, "ab\n"},
                                                                  {BT_PROCESS_STREAM_STDERR, "c"}};
    EXPECT_EQ(lines, expected);

    const Outcome long_line = spawn_c(shell("head -c 50000 /dev/zero | tr '\\000' x; echo; printf tail"));
    // Here the order can be checked by index, because both lines come from standard output.
    ASSERT_EQ(long_line.lines.size(), 2u) << "a line longer than the read buffer stays one line";
    EXPECT_EQ(long_line.lines[0].second, std::string(50000, 'x') + "\n");
    EXPECT_EQ(long_line.lines[1].second, "tail");
}

TEST(Process, EnvironmentPairsAddToTheInheritedOneAndLaterPairsWin) {
    // Set in the test's own environment, because that is what the child inherits. One of the two
    // is replaced through call.env, the other must arrive as it is.
    setenv("TARN_PROCESS_INHERITED", "inherited", 1);
    setenv("TARN_PROCESS_KEPT", "kept", 1);
    // ${TARN_B-unset} prints "unset" only when the variable does not exist, so a TARN_B passed on
    // with an empty value would show. The grep counts the entries named TARN_A: 1 means that the
    // later pair replaced the earlier one instead of standing beside it.
    Call call = shell("printf '%s|%s|%s|%s|' \"$TARN_A\" \"${TARN_B-unset}\" \"$TARN_PROCESS_INHERITED\" "
                      "\"$TARN_PROCESS_KEPT\"; env | grep -c '^TARN_A='");
    // Seven strings: the odd last name is ignored.
    call.env = {"TARN_A", "1", "TARN_PROCESS_INHERITED", "replaced", "TARN_A", "2", "TARN_B"};
    for (const Entry& entry : kEntries) {
        const Outcome outcome = entry.call(call);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
        EXPECT_EQ(outcome.out, "2|unset|replaced|kept|1\n") << entry.name;
    }
    unsetenv("TARN_PROCESS_INHERITED");
    unsetenv("TARN_PROCESS_KEPT");
}

TEST(Process, StandardInputIsTheNullDeviceUnlessBytesAreGiven) {
    struct Case {
        std::optional<std::string> input;
        std::string expected_prefix;
    };
    // An empty string is a valid pointer with length 0 and is treated like no input; a single byte
    // is enough to get a pipe.
    const Case cases[] = {{std::nullopt, "/dev/null"}, {std::string(), "/dev/null"}, {"x", "pipe:"}};
    for (const Entry& entry : kEntries) {
        for (const Case& c : cases) {
            // The link behind descriptor 0 names what the child really has as its standard input.
            Call call{"/bin/readlink", std::nullopt, {"/proc/self/fd/0"}};
            call.input = c.input;
            const Outcome outcome = entry.call(call);
            ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
            // rfind with position 0 looks at the start alone, which makes this a prefix test. A
            // pipe's link goes on with a number that differs from run to run.
            EXPECT_EQ(outcome.out.rfind(c.expected_prefix, 0), 0u) << entry.name << ": " << outcome.out;
        }
    }
}

class ProcessFolder : public tarn::test::GitFixture {};

TEST_F(ProcessFolder, ChildRunsInTheGivenWorkingDirectory) {
    std::filesystem::create_directories(path("sub dir"));
    for (const Entry& entry : kEntries) {
        // With -P the shell prints the directory with symbolic links resolved, so a link on the
        // way would show as a different text.
        Call call = shell("pwd -P");
        call.cwd = path("sub dir");
        const Outcome outcome = entry.call(call);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
        EXPECT_EQ(outcome.out, path("sub dir") + "\n") << entry.name;

        const Outcome inherited = entry.call(shell("pwd -P"));
        // Without a cwd the child stays where the test runs; canonical resolves links just as pwd
        // -P does.
        EXPECT_EQ(inherited.out, std::filesystem::canonical(std::filesystem::current_path()).string() + "\n");
    }
}

// The descriptors the child holds, without the one its own listing of /proc/self/fd uses.
std::set<int> listed_descriptors(const std::string& listing) {
    std::set<int> fds;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // Reads the long listing of ls, where an entry ends in "1 -> /dev/null". The heading line
        // has no arrow and is skipped.
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const std::string target = line.substr(arrow + 4);
        if (target.starts_with("/proc/") && target.ends_with("/fd"))
            continue;
        // The descriptor is the word before the arrow. In "... 10:00 1 -> pipe:[7]" the search
        // starts left of the arrow's own space, finds the space before the 1, and the cut between
        // the two gives "1".
        const size_t start = line.rfind(' ', arrow - 1) + 1;
        fds.insert(std::stoi(line.substr(start, arrow - start)));
    }
    return fds;
}

TEST(Process, ChildInheritsOnlyItsThreeStandardDescriptors) {
    // Descriptors that some other part of the application opened without O_CLOEXEC.
    const int leaked_file = open("/dev/null", O_RDONLY);
    // A plain pipe() leaves both ends inheritable, like the open above, so the child would hold
    // all three descriptors if nothing closed them.
    int leaked_pipe[2];
    ASSERT_GE(leaked_file, 0);
    ASSERT_EQ(pipe(leaked_pipe), 0);
    Call call{"/bin/ls", std::nullopt, {"-l", "/proc/self/fd"}};
    // With input given the library needs a pipe of its own for it, and a stray end of that pipe
    // would appear in the listing too.
    call.input = "unused input";
    for (const Entry& entry : kEntries) {
        const Outcome outcome = entry.call(call);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
        EXPECT_EQ(listed_descriptors(outcome.out), (std::set<int>{0, 1, 2})) << entry.name << ":\n"
                                                                             << outcome.out;
    }
    close(leaked_file);
    close(leaked_pipe[0]);
    close(leaked_pipe[1]);
}

// A blocked signal and an ignored SIGPIPE both pass through fork and exec. The test sets up one of
// each in the caller, so a library that left them alone would be caught in the child's masks.
TEST(Process, ChildLeadsANewProcessGroupWithNoSignalBlockedOrIgnored) {
    sigset_t blocked, old_mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
    struct sigaction ignore {
    }, old_action{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_action);

    for (const Entry& entry : kEntries) {
        // Prints just the hexadecimal values of the blocked and the ignored mask, in the order in
        // which the status file lists them.
        const Outcome status = entry.call(
            Call{"/bin/sed", std::nullopt, {"-n", "s/^Sig\\(Blk\\|Ign\\):\\t//p", "/proc/self/status"}});
        ASSERT_EQ(status.code, BT_RESULT_SUCCESS) << entry.name << ": " << status.error;
        std::istringstream masks(status.out);
        // Starting at 1 makes empty output fail: with nothing to read, the extraction leaves the
        // variables as they are.
        uint64_t blocked_mask = 1, ignored_mask = 1;
        masks >> std::hex >> blocked_mask >> ignored_mask;
        // SIGUSR1 is signal 10 and would show here as 0x200.
        EXPECT_EQ(blocked_mask, 0u) << entry.name;
        // Bit n - 1 stands for signal n. The C library keeps its own two internal signals (32 and 33)
        // ignored in every child it spawns; no program can use them, so only 1 to 31 are checked.
        EXPECT_EQ(ignored_mask & 0x7fffffffu, 0u) << entry.name << ": SIGPIPE stays ignored";

        // Fields 1 and 5 of /proc/self/stat: the process and its group; the command name sits in between.
        const Outcome stat = entry.call(Call{"/bin/cat", std::nullopt, {"/proc/self/stat"}});
        ASSERT_EQ(stat.code, BT_RESULT_SUCCESS) << entry.name << ": " << stat.error;
        // The command name may hold spaces and brackets, so the fields are counted from the last
        // ')'. "42 (cat) R 7 42" leaves "R 7 42": the state, the parent and the group.
        std::istringstream fields(stat.out.substr(stat.out.rfind(')') + 2));
        std::string state;
        long parent = 0, group = 0;
        fields >> state >> parent >> group;
        // A group whose number equals the process id is led by that process. That is what lets a
        // signal to the group reach the child and its descendants without touching the caller.
        EXPECT_EQ(std::to_string(group), stat.out.substr(0, stat.out.find(' '))) << entry.name;
        EXPECT_NE(group, static_cast<long>(getpgrp())) << entry.name;
    }
    // The mask and the action would otherwise stay in force for the tests that run later in this
    // process.
    sigaction(SIGPIPE, &old_action, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

// A child that stops reading its input raises SIGPIPE in the writer: the caller must survive it and get the
// child's own status, every time.
TEST(Process, ChildThatIgnoresItsInputGivesItsStatusAndTheCallerSurvives) {
    Call call = shell("exit 5");
    // 8 MiB is far more than a pipe holds, so the writer still has data left when the child exits.
    call.input = std::string(8 << 20, 'i');
    for (const Entry& entry : kEntries) {
        // Whether the write or the exit comes first is a race, so one good attempt would prove
        // little.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Outcome outcome = entry.call(call);
            ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
            EXPECT_EQ(outcome.exit_code, 5) << entry.name;
        }
    }
    // A SIGPIPE raised while it is blocked stays pending and would strike as soon as it is
    // unblocked. Surviving the call is therefore not enough; nothing may be left waiting.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE is left behind";
}

TEST(Process, ChildEndedBySignalIsAFailureNamingTheSignal) {
    struct Case {
        std::string script;
        std::string ending;
    };
    // $$ is the shell's own process id, so the child itself ends by the signal and not something
    // that it started.
    const Case cases[] = {
        {"kill -SEGV $$", "ended by signal 11 (SIGSEGV)"},
        {"kill -KILL $$", "ended by signal 9 (SIGKILL)"},
        {"kill -TERM $$", "ended by signal 15 (SIGTERM)"},
    };
    for (const Entry& entry : kEntries) {
        for (const Case& c : cases) {
            const Outcome outcome = entry.call(shell(c.script));
            EXPECT_EQ(outcome.code, BT_RESULT_FAILURE) << entry.name << ": " << c.script;
            EXPECT_EQ(outcome.error, fmt::format("{} '/bin/sh': {}", entry.context, c.ending)) << entry.name;
            // 77 is the start value from Outcome.
            EXPECT_EQ(outcome.exit_code, 77) << entry.name << ": no status is written";
        }
    }
}

// A process without a readable stat file no longer exists. Otherwise the state decides: it stands
// two characters after the last ')', so "42 (sleep) Z 1" counts as gone.
bool process_gone(pid_t pid) {
    std::ifstream stat(fmt::format("/proc/{}/stat", pid));
    std::string text;
    if (!std::getline(stat, text))
        return true;
    // A zombie waiting for its new parent to reap it has ended too.
    return text.substr(text.rfind(')') + 2, 1) == "Z";
}

TEST(Process, KillThroughTheTokenEndsTheWholeGroup) {
    // The token, the promise and the observer are declared before the future from std::async. If
    // an ASSERT returns early, that future's destructor waits for the thread, which still uses
    // them by reference.
    BtProcessCancellationToken token = bt_process_cancellation_token_new();
    std::promise<pid_t> grandchild_started;
    std::atomic<bool> told{false};
    // $! is the process id of the background sleep, printed as the first line. The exchange lets
    // one line through, because setting a promise twice throws.
    const auto observe = [&](uint8_t kind, const std::string& line) {
        if (kind == BT_PROCESS_STREAM_STDOUT && !told.exchange(true))
            grandchild_started.set_value(static_cast<pid_t>(std::stol(line)));
    };
    // The grandchild holds standard output open: the spawn can only return once it is gone as well.
    auto spawned = std::async(std::launch::async,
                              [&] { return spawn_c(shell("sleep 300 & echo $!; wait"), &token, observe); });
    auto started = grandchild_started.get_future();
    ASSERT_EQ(started.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const pid_t grandchild = started.get();
    // The later check for its end means something only if the grandchild is alive here.
    ASSERT_FALSE(process_gone(grandchild));

    // Called on the test's thread while the spawn is still blocking the other one.
    EXPECT_EQ(bt_process_kill(&token), BT_RESULT_SUCCESS) << take_last_error();
    if (spawned.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        kill(grandchild, SIGKILL); // lets the spawn return, so that the failure is reported without a hang
        FAIL() << "the grandchild outlived the kill";
    }
    const Outcome outcome = spawned.get();
    EXPECT_EQ(outcome.code, BT_RESULT_CANCELED);
    // The group is asked with SIGTERM first; the shell and its sleep take the default action.
    EXPECT_EQ(outcome.error, "run process '/bin/sh': ended by signal 15 (SIGTERM): canceled");
    EXPECT_EQ(outcome.exit_code, 77);
    // Stays 0 because SIGTERM was enough and no SIGKILL had to follow.
    EXPECT_EQ(bt_process_cancellation_token_forced(&token), 0);

    // The grandchild is not ours to wait for, and its output can close shortly before it is gone,
    // so its end is polled for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process_gone(grandchild) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(process_gone(grandchild));

    EXPECT_EQ(bt_process_kill(&token), BT_RESULT_SUCCESS) << "after the end the group is gone: not an error";
    bt_process_cancellation_token_free(&token);
    EXPECT_EQ(token.inner, nullptr);
}

// A child outlives nothing that started it: when the application dies without ending it (killed, say, so
// that no code of it runs), the system asks the child to end. The dying application is a fork of the test
// that spawns the child and is killed as soon as the child has said its process id.
TEST(Process, AChildIsAskedToEndWhenTheApplicationThatStartedItDies) {
    // Carries the child's process id from the forked application back to the test.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t application = fork();
    ASSERT_GE(application, 0);
    if (application == 0) {
        close(report[0]);
        const auto observe = [&](uint8_t kind, const std::string& line) {
            if (kind != BT_PROCESS_STREAM_STDOUT)
                return;
            const pid_t child = static_cast<pid_t>(std::stol(line));
            (void)!write(report[1], &child, sizeof child);
            // Runs on a reader thread in the middle of the spawn, and SIGKILL leaves no chance for
            // cleanup, so whatever ends the child has to come from the system.
            kill(getpid(), SIGKILL);
        };
        // exec keeps the process id that echo has just printed, so the number in the report
        // belongs to the sleep.
        spawn_c(shell("echo $$; exec sleep 300"), nullptr, observe);
        // Reached only if the spawn returned, which means that the kill never came. _exit keeps
        // the fork from running the rest of the test program.
        _exit(1);
    }
    // With this end still open in the test, the read below would wait for ever if the application
    // died without a report.
    close(report[1]);
    pid_t child = 0;
    const ssize_t got = read(report[0], &child, sizeof child);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(application, &status, 0), application);
    // Tells the planned death from the _exit(1) above.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof child));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process_gone(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(process_gone(child));
    // A failed check must not leave the sleep running for its 300 seconds.
    if (!process_gone(child))
        kill(child, SIGKILL);
}

// A shell command that runs a Perl program with its output unbuffered.
std::string perl(const std::string& program) {
    // $| = 1 sends each print out at once; standard output is a pipe here, so "ready" would
    // otherwise wait in a buffer. exec puts Perl in the shell's place, so its end is the child's
    // end. The program stands in single quotes and may hold none itself, which is why the callers
    // write qq().
    return "exec perl -e '$| = 1; " + program + "'";
}

// A child that runs script, spawned with token; the token asks it to end as soon as the child writes
// "ready" on standard output. Returns the spawn's outcome.
Outcome spawn_and_cancel_when_ready(const std::string& script, BtProcessCancellationToken& token) {
    // The kill is sent from within a line callback, so it has to work while the spawn is still
    // delivering output. Waiting for "ready" makes sure that the child's signal handling is in
    // place first.
    const auto observe = [&](uint8_t kind, const std::string& line) {
        if (kind == BT_PROCESS_STREAM_STDOUT && line == "ready\n") {
            EXPECT_EQ(bt_process_kill(&token), BT_RESULT_SUCCESS) << take_last_error();
        }
    };
    return spawn_c(shell(script), &token, observe);
}

TEST(Process, CancelAsksWithSigtermAndEscalatesToSigkillOnlyAfterTheGrace) {
    struct Case {
        const char* name;
        // Says "ready" once it is set up for the token's SIGTERM. Perl where the signal is caught: a shell's
        // child that is between fork and exec when the signal comes can lose it.
        std::string script;
        std::string error;
        uint8_t forced;
        // What the child wrote on standard error before it ended.
        std::string err;
    };
    const Case cases[] = {
        {"default action", "echo ready; exec sleep 300",
         "run process '/bin/sh': ended by signal 15 (SIGTERM): canceled", 0, ""},
        // git cleans up on SIGTERM and ends; a child that exits with a status of its own is canceled too.
        {"caught and exited",
         perl("$SIG{TERM} = sub { print STDERR qq(cleaning\\n); exit 3 }; print qq(ready\\n); sleep 300"),
         "run process '/bin/sh': exited with code 3: canceled", 0, "cleaning\n"},
        // Ignored by the shell and (inherited) by its sleep: only the SIGKILL after the grace ends them.
        {"ignored", "trap '' TERM; echo ready; sleep 300",
         "run process '/bin/sh': ended by signal 9 (SIGKILL): canceled", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new token, because a canceled one stays canceled and would start
        // nothing.
        BtProcessCancellationToken token = bt_process_cancellation_token_new();
        // The grace is in milliseconds; a tenth of a second keeps the case that ignores SIGTERM
        // short.
        bt_process_cancellation_token_set_grace(&token, 100);
        const Outcome outcome = spawn_and_cancel_when_ready(c.script, token);
        EXPECT_EQ(outcome.code, BT_RESULT_CANCELED);
        EXPECT_EQ(outcome.error, c.error);
        // "cleaning" is written after the request, so this also shows that output is still
        // delivered while a canceled child winds down.
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(bt_process_cancellation_token_forced(&token), c.forced);
        bt_process_cancellation_token_free(&token);
    }

    // Work that ends cleanly after the request was done: its status stands.
    BtProcessCancellationToken token = bt_process_cancellation_token_new();
    const Outcome finished = spawn_and_cancel_when_ready(
        perl("$SIG{TERM} = sub { exit 0 }; print qq(ready\\n); sleep 300"), token);
    // The same request with exit code 3 counted as canceled above; exit code 0 makes it a success.
    ASSERT_EQ(finished.code, BT_RESULT_SUCCESS) << finished.error;
    EXPECT_EQ(finished.exit_code, 0);
    EXPECT_EQ(bt_process_cancellation_token_forced(&token), 0);
    bt_process_cancellation_token_free(&token);
}

TEST(Process, GraceChangesReachAWatchThatIsWaiting) {
    BtProcessCancellationToken token = bt_process_cancellation_token_new();
    // One hour. If the change to 0 reached only later waits, this test would hang instead of
    // ending at once.
    bt_process_cancellation_token_set_grace(&token, 3600 * 1000);
    // The steps follow from the output: "ready" sends the SIGTERM, the child answers "ignored"
    // while the hour is already running, and that answer cuts the grace to 0, which brings the
    // SIGKILL.
    const auto observe = [&](uint8_t kind, const std::string& line) {
        if (kind != BT_PROCESS_STREAM_STDOUT)
            return;
        if (line == "ready\n") {
            EXPECT_EQ(bt_process_kill(&token), BT_RESULT_SUCCESS) << take_last_error();
        }
        // The child catches the SIGTERM and goes on; an hour's grace would keep it running that long.
        if (line == "ignored\n")
            bt_process_cancellation_token_set_grace(&token, 0);
    };
    const Outcome outcome =
        spawn_c(shell(perl("$SIG{TERM} = sub { print qq(ignored\\n) }; print qq(ready\\n); sleep 1 while 1")),
                &token, observe);
    EXPECT_EQ(outcome.code, BT_RESULT_CANCELED);
    EXPECT_EQ(outcome.error, "run process '/bin/sh': ended by signal 9 (SIGKILL): canceled");
    EXPECT_EQ(bt_process_cancellation_token_forced(&token), 1);
    bt_process_cancellation_token_free(&token);
    // A null token is accepted and counts as not forced.
    EXPECT_EQ(bt_process_cancellation_token_forced(nullptr), 0);
}

TEST(Process, StandardErrorLinesEndAtCarriageReturnsAsTheyAreWritten) {
    // The process id keeps test runs at the same time from sharing the file.
    const std::string released =
        fmt::format("{}/tarn-process-cr-{}", std::filesystem::temp_directory_path().string(), getpid());
    // A file left by an earlier run would release the child before its report was seen.
    std::filesystem::remove(released);
    // The child writes one report ended by a carriage return and waits (at most 30 s) until the caller has
    // seen it; a reader that waited for a line feed would see it only after that wait.
    const std::string script =
        "printf 'Receiving objects:  50%% (1/2)\\r' >&2; i=0; "
        "while [ ! -e '" +
        released +
        "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done; "
        "[ -e '" +
        released +
        "' ] && echo released || echo 'not released'; "
        "printf 'Receiving objects: 100%% (2/2), done.\\n' >&2; printf 'a\\rb\\r\\n' >&2; "
        "printf 'out\\rput\\r\\n'";
    // Creating the file is the answer that the child polls for. It then prints "released", or "not
    // released" if its 3000 rounds of 0.01 seconds ran out first.
    const auto observe = [&](uint8_t kind, const std::string& line) {
        if (kind == BT_PROCESS_STREAM_STDERR && line == "Receiving objects:  50% (1/2)\r")
            std::ofstream(released).put('x');
    };
    const Outcome outcome = spawn_c(shell(script), nullptr, observe);
    std::filesystem::remove(released);
    ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << outcome.error;
    // Split by stream, because the order is fixed within a stream but not between the two.
    std::vector<std::string> err;
    std::vector<std::string> out;
    for (const auto& [kind, line] : outcome.lines)
        (kind == BT_PROCESS_STREAM_STDERR ? err : out).push_back(line);
    // A carriage return ends an error line at once, without waiting to see whether a line feed
    // follows. So "b\r\n" arrives as "b\r" and a separate "\n".
    EXPECT_EQ(err, (std::vector<std::string>{"Receiving objects:  50% (1/2)\r",
                                             "Receiving objects: 100% (2/2), done.\n", "a\r", "b\r", "\n"}));
    EXPECT_EQ(out, (std::vector<std::string>{"released\n", "out\rput\r\n"}))
        << "standard output breaks at line feeds only";
}

TEST(Process, KillOutsideARunSucceedsAndAnEarlyKillStillCancels) {
    BtProcessCancellationToken finished = bt_process_cancellation_token_new();
    // This token is not canceled until the child has ended, so the run keeps its own status 4.
    const Outcome quick = spawn_c(shell("exit 4"), &finished);
    ASSERT_EQ(quick.code, BT_RESULT_SUCCESS) << quick.error;
    EXPECT_EQ(quick.exit_code, 4);
    EXPECT_EQ(bt_process_kill(&finished), BT_RESULT_SUCCESS);
    bt_process_cancellation_token_free(&finished);

    // The child would create this file, so its absence shows that no child ran.
    const std::string marker =
        fmt::format("{}/tarn-process-test-{}", std::filesystem::temp_directory_path().string(), getpid());
    BtProcessCancellationToken early = bt_process_cancellation_token_new();
    EXPECT_EQ(bt_process_kill(&early), BT_RESULT_SUCCESS) << "no child yet: nothing to signal";
    const Outcome canceled = spawn_c(shell("touch '" + marker + "'"), &early);
    EXPECT_EQ(canceled.code, BT_RESULT_CANCELED);
    // No signal or exit code stands in the message, because there was no child to have one.
    EXPECT_EQ(canceled.error, "run process '/bin/sh': canceled");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a canceled token starts nothing";
    bt_process_cancellation_token_free(&early);
}

TEST(Process, BadInputFailsWithCodeOneAndAClearMessage) {
    // Neither byte can occur in UTF-8 text.
    const std::string bad_utf8 = "\xff\xfe";
    struct Case {
        Call call;
        // "{}" stands for the entry's context.
        std::string expected;
    };
    // A missing program and a missing working directory give the same system error 2, so the
    // message has to name the folder to tell them apart. /dev/null exists but cannot be executed,
    // which gives error 13 instead.
    const Case cases[] = {
        {Call{"/nonexistent/tarn-no-such-program"}, "{} '/nonexistent/tarn-no-such-program': No such file or "
                                                    "directory (os error 2)"},
        {Call{"tarn-no-such-program-on-path"},
         "{} 'tarn-no-such-program-on-path': No such file or directory (os "
         "error 2)"},
        {Call{"/dev/null"}, "{} '/dev/null': Permission denied (os error 13)"},
        {Call{"/bin/sh", "/nonexistent/folder", {"-c", "true"}},
         "{} '/bin/sh': working directory '/nonexistent/folder': No such file or directory (os error 2)"},
        {Call{"/bin/sh", "/dev/null", {"-c", "true"}},
         "{} '/bin/sh': working directory '/dev/null': Not a directory (os error 20)"},
        {Call{"/bin/sh", std::nullopt, {"-c", "true"}, {"A=B", "c"}},
         "{} '/bin/sh': invalid environment variable name 'A=B'"},
        {Call{"/bin/sh", std::nullopt, {"-c", "true"}, {"", "c"}},
         "{} '/bin/sh': invalid environment variable name ''"},
        {Call{"/bin/sh" + bad_utf8}, "create str from path ptr: invalid utf-8 sequence"},
        {Call{"/bin/sh", std::nullopt, {}, {bad_utf8, "v"}},
         "create str from env key ptr: invalid utf-8 sequence"},
        {Call{"/bin/sh", std::nullopt, {}, {"K", bad_utf8}},
         "create str from env value ptr: invalid utf-8 sequence"},
    };
    for (const Entry& entry : kEntries) {
        for (const Case& c : cases) {
            const Outcome outcome = entry.call(c.call);
            EXPECT_EQ(outcome.code, BT_RESULT_FAILURE) << entry.name << ": " << c.expected;
            // The pattern comes from the table at run time, so fmt::runtime turns off the
            // compile-time check. The messages about UTF-8 have no "{}", and the extra argument is
            // then ignored.
            EXPECT_EQ(outcome.error, fmt::format(fmt::runtime(c.expected), entry.context)) << entry.name;
        }
    }
}

// File names need not be UTF-8: arguments and the working directory reach the child as their bytes.
TEST(Process, ArgumentsAndWorkingDirectoryArriveAsBytes) {
    // Holds bytes that do not form valid UTF-8, so a conversion on the way would change or refuse
    // them. The program path and the environment do have to be UTF-8, as the cases above show.
    const std::string name = "bad\xff\xfe\xed\xb2\x80name";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tarn-process-" + name);
    std::filesystem::create_directories(folder);
    // The argument after the script becomes $0, so "sh" fills that place and the name arrives as
    // $1.
    const Call call{"/bin/sh", folder.string(), {"-c", "printf '%s|' \"$1\"; pwd -P", "sh", name}};
    for (const Entry& entry : kEntries) {
        const Outcome outcome = entry.call(call);
        ASSERT_EQ(outcome.code, BT_RESULT_SUCCESS) << entry.name << ": " << outcome.error;
        EXPECT_EQ(outcome.out, name + "|" + std::filesystem::canonical(folder).string() + "\n") << entry.name;
    }
    std::filesystem::remove_all(folder);
}

// A C string cannot hold a NUL byte; the library's own callers can, and such text is refused before anything
// starts rather than cut short.
TEST(Process, TextWithNulBytesIsRefused) {
    struct Case {
        // A Command is built directly, because a Call goes through c_str() and would be cut at the
        // first NUL byte.
        process::Command command;
        std::string expected;
    };
    // The explicit lengths carry the text past the NUL byte: "true" is 4 bytes, the NUL 1 and the
    // rest 10, which makes 15. Positions count from 0, so the byte is at 4, while arguments count
    // from 1, so the script after "-c" is argument 2.
    const Case cases[] = {
        {{"/bin/sh", std::nullopt, {"-c", std::string("true\0; rm -rf x", 15)}},
         "argument 2 holds a nul byte at position 4"},
        {{std::string("/bin/sh\0x", 9), std::nullopt, {}}, "program path holds a nul byte"},
        {{"/bin/sh", std::string("/tmp\0x", 6), {}}, "working directory holds a nul byte"},
        {{"/bin/sh", std::nullopt, {}, {{std::string("A\0B", 3), "v"}}},
         "invalid environment variable name 'A\\0B'"},
        {{"/bin/sh", std::nullopt, {}, {{"A", std::string("v\0w", 3)}}},
         "value of environment variable 'A' holds a nul byte"},
    };
    for (const Case& c : cases) {
        const Result<process::Output> ran = process::run(c.command);
        ASSERT_FALSE(ran);
        // The program is formatted with its full length, so in the second case the expected text
        // holds the NUL byte as well.
        EXPECT_EQ(ran.error().to_string(), fmt::format("run '{}': {}", c.command.program, c.expected));
        const Result<int> spawned = process::spawn(c.command, {}, nullptr);
        ASSERT_FALSE(spawned);
        EXPECT_EQ(spawned.error().to_string(),
                  fmt::format("run process '{}': {}", c.command.program, c.expected));
    }
}

} // namespace
