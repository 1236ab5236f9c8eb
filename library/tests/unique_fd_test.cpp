/*
 * Checks when UniqueFd closes its descriptor and when it leaves it open, by asking the system
 * about the two ends of a real pipe.
 */
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

#include "unique_fd.h"

namespace {

// Reading the descriptor's flags changes nothing and fails if the number is not open.
bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// A pipe's two ends as plain descriptors for the tests to hand over; whatever a test leaves open is closed.
class UniqueFdTest : public ::testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        read_end = ends[0];
        write_end = ends[1];
    }
    // Runs after the test's own UniqueFd objects are gone, so the check skips the ends they have
    // closed.
    void TearDown() override {
        for (const int fd : {read_end, write_end})
            if (is_open(fd))
                ::close(fd);
    }

    // Stays -1 if no pipe could be made; TearDown then finds nothing to close.
    int read_end = -1;
    int write_end = -1;
};

TEST_F(UniqueFdTest, ClosesWhatItHoldsWhenItGoes) {
    {
        const UniqueFd fd(read_end);
        EXPECT_TRUE(fd);
        EXPECT_EQ(fd.get(), read_end);
        EXPECT_TRUE(is_open(read_end));
    }
    EXPECT_FALSE(is_open(read_end));
    EXPECT_TRUE(is_open(write_end));
}

TEST_F(UniqueFdTest, AFailedOpenHoldsNothing) {
    UniqueFd empty;
    EXPECT_FALSE(empty);
    UniqueFd failed(::open("/nonexistent/folder/file", O_RDONLY | O_CLOEXEC));
    // Taking over the failed result must leave errno as open set it.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(failed);
    // Closing an empty holder counts as success.
    EXPECT_EQ(failed.close(), 0);
    failed.reset();
    EXPECT_FALSE(failed);
}

TEST_F(UniqueFdTest, MovingHandsOverOwnershipOnce) {
    UniqueFd first(read_end);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), read_end);
    // The moved-from object must no longer know the descriptor, or this would close it under
    // second.
    first.reset();
    EXPECT_TRUE(is_open(read_end));
    second.reset();
    EXPECT_FALSE(second);
    EXPECT_FALSE(is_open(read_end));
}

TEST_F(UniqueFdTest, MoveAssignmentClosesTheDescriptorItReplaces) {
    UniqueFd target(read_end);
    UniqueFd source(write_end);
    target = std::move(source);
    EXPECT_FALSE(is_open(read_end));
    EXPECT_TRUE(is_open(write_end));
    EXPECT_EQ(target.get(), write_end);
    EXPECT_FALSE(source);
}

TEST_F(UniqueFdTest, ReleaseGivesUpOwnershipWithoutClosing) {
    int released = -1;
    {
        UniqueFd fd(read_end);
        released = fd.release();
        EXPECT_FALSE(fd);
    }
    EXPECT_EQ(released, read_end);
    // The end of the scope must not close it either; TearDown does.
    EXPECT_TRUE(is_open(read_end));
}

TEST_F(UniqueFdTest, CloseAnswersWhatTheSystemAnswered) {
    UniqueFd fd(read_end);
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd);
    EXPECT_FALSE(is_open(read_end));

    // A descriptor closed behind its owner's back: the owner's close reports the failure.
    UniqueFd stale(write_end);
    ::close(write_end);
    // Cleared so that EBADF can only come from the close below.
    errno = 0;
    EXPECT_EQ(stale.close(), -1);
    EXPECT_EQ(errno, EBADF);
    // Even a failed close leaves the holder empty, so its destructor does not try the number
    // again.
    EXPECT_FALSE(stale);
}

} // namespace
