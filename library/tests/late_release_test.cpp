/*
 * Hands a hundred move-only values to release_later, each carrying a promise that its destructor
 * fulfils with the id of the thread it runs on. The matching futures show a value that never went
 * as a timeout, and one destroyed by the caller as an equal id.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "late_release.h"

namespace {

// Tells, when it goes, which thread destroyed it.
class Watched {
public:
    explicit Watched(std::promise<std::thread::id> gone)
        : gone_(std::make_unique<std::promise<std::thread::id>>(std::move(gone))) {}
    Watched(Watched&&) = default;
    ~Watched() {
        // Moving leaves a null pointer behind, so moved-from shells stay silent; a second
        // set_value would throw.
        if (gone_)
            gone_->set_value(std::this_thread::get_id());
    }

private:
    std::unique_ptr<std::promise<std::thread::id>> gone_;
};

TEST(LateRelease, ValuesGoSoonOnAnotherThreadAndNoneIsLost) {
    std::vector<std::future<std::thread::id>> gone;
    for (int i = 0; i < 100; ++i) {
        std::promise<std::thread::id> promise;
        gone.push_back(promise.get_future());
        late_release::release_later(Watched(std::move(promise)));
    }
    for (std::future<std::thread::id>& destroyed : gone) {
        ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_NE(destroyed.get(), std::this_thread::get_id());
    }
}

} // namespace
