// A mapped file gives back the memory of the pages reads brought in, and reads the same afterwards.

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "mapped_file.h"

namespace {

constexpr size_t kFileSize = size_t(8) << 20;
constexpr size_t kMegabyte = size_t(1) << 20;

// The resident bytes of the process's mapped files, as the kernel counts them.
int64_t resident_file_bytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    int64_t shared = 0;
    statm >> size >> resident >> shared;
    return shared * sysconf(_SC_PAGESIZE);
}

// Touches every page of [begin, end) of the mapping; answers the sum of the bytes read.
uint64_t read_all(const MappedFile& file, size_t begin = 0, size_t end = kFileSize) {
    uint64_t sum = 0;
    for (size_t at = begin; at < end; ++at)
        sum += file.data()[at];
    return sum;
}

class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/mapped_file_test_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        path = name;
        std::vector<uint8_t> bytes(kFileSize);
        for (size_t at = 0; at < bytes.size(); ++at)
            bytes[at] = static_cast<uint8_t>(at * 7 + at / 4096);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        expected = std::accumulate(bytes.begin(), bytes.end(), uint64_t(0));
        auto mapped = MappedFile::map(fd, bytes.size());
        close(fd);
        ASSERT_TRUE(mapped);
        file = std::move(*mapped);
    }
    void TearDown() override { unlink(path.c_str()); }

    std::string path;
    uint64_t expected = 0;
    MappedFile file;
};

TEST_F(MappedFileTest, ReleasedPagesLeaveTheProcessAndReadTheSame) {
    const int64_t before = resident_file_bytes();
    ASSERT_EQ(read_all(file), expected);
    EXPECT_GE(resident_file_bytes() - before, int64_t(6 * kMegabyte));

    file.release_pages();
    EXPECT_LT(resident_file_bytes() - before, int64_t(kMegabyte));
    EXPECT_EQ(read_all(file), expected);
}

TEST_F(MappedFileTest, ReleasingARangeKeepsThePagesAroundIt) {
    ASSERT_EQ(read_all(file), expected);
    const int64_t all = resident_file_bytes();
    file.release_pages(2 * kMegabyte, 4 * kMegabyte);
    const int64_t released = all - resident_file_bytes();
    EXPECT_GE(released, int64_t(3 * kMegabyte));
    EXPECT_LE(released, int64_t(4 * kMegabyte));
    // A range past the end, or reaching past it, is cut to the file.
    file.release_pages(kFileSize, kMegabyte);
    file.release_pages(kFileSize - kMegabyte, 4 * kMegabyte);
    EXPECT_GE(all - resident_file_bytes(), int64_t(4 * kMegabyte));
    EXPECT_EQ(read_all(file), expected);
}

} // namespace
