#pragma once

// Values whose destruction is slow for the caller and useless to its answer, destroyed on a thread of
// their own. Giving back a mapping costs a round of TLB shootdowns on every core that runs one of the
// process's threads, the pool's spinning workers included: tens of microseconds for each, which a quick
// answer that is ready should not wait for.

#include <memory>
#include <utility>

namespace late_release {

// Something that goes when it is deleted.
class Releasable {
public:
    virtual ~Releasable() = default;
};

// Hands the value to the release thread, which destroys it soon after; every value handed on is destroyed
// before the process ends normally.
void hand_on(std::unique_ptr<Releasable> value);

template <typename T> void release_later(T value) {
    struct Held final : Releasable {
        explicit Held(T&& held)
            : value(std::move(held)) {}
        T value;
    };
    hand_on(std::make_unique<Held>(std::move(value)));
}

} // namespace late_release
