/*
 * Exercises UTF-8 checking, temporary-file naming and atomic saving of settings files. The save
 * tests run on real files in the fixture's folder and compare its exact listing from
 * folder_entries, so one leftover temporary file fails them. Failures are provoked through the
 * system itself: a folder in the target's place, or a limit on file size. The umask, the size
 * limit and the signal handler belong to the whole process, so they are put back before the save's
 * result is asserted.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/storage.h"
#include "settings_test_support.h"

namespace {

using tarn::test::folder_entries;

class SettingsStorage : public tarn::test::GitFixture {};

TEST(SettingsUtf8, DescribesTheFirstDecodingError) {
    struct Case {
        std::string bytes;
        std::optional<std::string> error;
    };
    // The index is where the bad sequence starts, and the byte count covers the part that was
    // still valid before the offending byte. In "\xe2\x82\x28", e2 82 begins a three-byte
    // character and 28 cannot continue it: 2 bytes from index 0. Input that ends inside a
    // character is "incomplete" instead.
    const Case cases[] = {
        {"plain ü € 😀", std::nullopt},
        {"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"\xc0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"a\xe2\x28\xa1", "invalid utf-8 sequence of 1 bytes from index 1"},
        {"\xe2\x82\x28", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xf0\x9f\x98\x28", "invalid utf-8 sequence of 3 bytes from index 0"},
        {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"}, // a surrogate
        {"xy\xf0\x9f\x98", "incomplete utf-8 byte sequence from index 2"},
        {"\xc3", "incomplete utf-8 byte sequence from index 0"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(settings::utf8_error(bytes), error) << bytes;
}

TEST(SettingsTemporaryPath, SitsBesideTheTargetWithTheProcessIdAndASequenceNumber) {
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ(settings::temporary_path("/r/.git/tarn/config.toml", 3),
              "/r/.git/tarn/config.toml." + pid + ".3.tmp");
    EXPECT_EQ(settings::temporary_path("config.toml", 0), "config.toml." + pid + ".0.tmp");
    // A last component of ".." gives no file name, so only the folder and the suffix remain: with
    // process id 42, "/r/.42.1.tmp".
    EXPECT_EQ(settings::temporary_path("/r/..", 1), "/r/." + pid + ".1.tmp");
    EXPECT_EQ(settings::temporary_path("/file", 2), "/file." + pid + ".2.tmp");
}

TEST_F(SettingsStorage, ReplacesTheFileWithTheUsualModeAndLeavesNothingBeside) {
    write_file("settings.toml", "old");
    // The expected 0644 depends on the umask, so it is fixed here rather than inherited from
    // whoever runs the tests.
    const mode_t old_mask = ::umask(022);
    const auto written = settings::write_atomically(path("settings.toml"), "new contents\n");
    ::umask(old_mask);
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(read_file("settings.toml"), "new contents\n");
    struct stat info {};
    ASSERT_EQ(::stat(path("settings.toml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(folder_entries(root()), (std::vector<std::string>{"home", "settings.toml"}));
}

// The id of a process that has ended (and been reaped), for names left by a killed save.
pid_t ended_process() {
    // The child leaves through _exit, which skips the exit handlers and output buffers it copied
    // from the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child is a zombie whose id still exists.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(SettingsStorage, ASaveRemovesTheTemporaryFilesOfEndedProcessesOnly) {
    const std::string ended = std::to_string(ended_process());
    // The parent stands in for another live process.
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> kept = {
        "settings.toml." + running + ".0.tmp", // a save of a process that still runs
        "settings.toml." + own + ".7.tmp",     // one of this process, perhaps on another thread
        "other.toml." + ended + ".0.tmp",      // another file's
        "settings.toml." + ended + ".tmp",     // not a name a save gives
        "settings.toml.x" + ended + ".0.tmp",  "settings.toml." + ended + ".0.tmp.bak",
    };
    for (const std::string& name : kept)
        write_file(name, "x");
    // Sequence numbers of one and of two digits; neither name joins the expected list below, so
    // both must be gone.
    write_file("settings.toml." + ended + ".0.tmp", "half");
    write_file("settings.toml." + ended + ".12.tmp", "half");
    std::filesystem::create_directories(path("settings.toml." + ended + ".3.tmp"));

    const auto written = settings::write_atomically(path("settings.toml"), "new\n");
    ASSERT_TRUE(written) << written.error().to_string();
    std::vector<std::string> expected = kept;
    expected.push_back("home");
    expected.push_back("settings.toml");
    // A folder of that name is nothing a save wrote.
    expected.push_back("settings.toml." + ended + ".3.tmp");
    // folder_entries answers sorted names, and the vectors are compared in order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_entries(root()), expected);
}

TEST_F(SettingsStorage, AFailedRenameRemovesTheTemporaryFile) {
    // A non-empty folder in the target's place cannot be replaced by a file.
    write_file("settings.toml/inside", "x");
    const std::string target = path("settings.toml");
    const auto written = settings::write_atomically(target, "data");
    ASSERT_FALSE(written);
    const std::string text = written.error().to_string();
    // The sequence number depends on earlier saves in this process, so the text is checked on
    // either side of it and the number itself is left open.
    EXPECT_TRUE(text.starts_with("rename '" + target + "." + std::to_string(::getpid()) + ".")) << text;
    EXPECT_NE(text.find(".tmp' onto '" + target + "': "), std::string::npos) << text;
    EXPECT_EQ(folder_entries(root()), (std::vector<std::string>{"home", "settings.toml"}));
}

TEST_F(SettingsStorage, AWriteThatFailsHalfWayKeepsTheOldFile) {
    write_file("settings.toml", "the old file");
    // Files may grow to 4 bytes only: the write of the temporary file stops part way with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = settings::write_atomically(path("settings.toml"), std::string(100, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(written);
    // The dot ending the prefix shows that the temporary file failed, not the target.
    EXPECT_TRUE(written.error().to_string().starts_with("write '" + path("settings.toml.")))
        << written.error().to_string();
    EXPECT_EQ(read_file("settings.toml"), "the old file");
    EXPECT_EQ(folder_entries(root()), (std::vector<std::string>{"home", "settings.toml"}));
}

TEST_F(SettingsStorage, ConcurrentSavesOfOnePathEachWriteAWholeFile) {
    const std::string target = path("settings.toml");
    // Length and letter both differ, so a cut or mixed file equals neither version: 200000 'b's
    // would count as torn.
    const std::string versions[] = {std::string(200000, 'a'), std::string(300000, 'b')};
    // Written before the reader starts, so its first read already finds a whole version.
    write_file("settings.toml", versions[0]);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0}, torn_reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const std::string seen = read_file("settings.toml");
            if (seen != versions[0] && seen != versions[1])
                ++torn_reads;
        }
    });
    std::vector<std::thread> writers;
    // Writers 0 and 2 save the 'a' version, 1 and 3 the 'b' version: 160 saves under one process
    // id, which the sequence number has to keep apart.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i)
                if (!settings::write_atomically(target, versions[w % 2]))
                    ++failures;
        });
    for (auto& writer : writers)
        writer.join();
    // Set only after the writers are joined, so the reader keeps checking until the last save is
    // done.
    stop = true;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn_reads.load(), 0);
    EXPECT_EQ(folder_entries(root()), (std::vector<std::string>{"home", "settings.toml"}));
}

} // namespace
