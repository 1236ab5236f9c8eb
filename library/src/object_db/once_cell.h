#pragma once

// A value built at most once and then shared read-only by every thread. A failed build leaves the cell
// empty, so that the next caller tries again. Builders run one at a time; readers of a set cell never wait.
// Works with a type that is only declared here: the deleter is captured where the value is built.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "error.h"

template <typename T> class OnceCell {
public:
    OnceCell() = default;
    ~OnceCell() { reset(); }
    OnceCell(const OnceCell&) = delete;
    OnceCell& operator=(const OnceCell&) = delete;
    // Moving is for an owner that no other thread uses at that moment.
    OnceCell(OnceCell&& other) noexcept
        : value_(other.value_.exchange(nullptr, std::memory_order_acq_rel))
        , deleter_(std::exchange(other.deleter_, nullptr)) {}
    OnceCell& operator=(OnceCell&& other) noexcept {
        if (this != &other) {
            reset();
            value_.store(other.value_.exchange(nullptr, std::memory_order_acq_rel),
                         std::memory_order_release);
            deleter_ = std::exchange(other.deleter_, nullptr);
        }
        return *this;
    }

    // The value once set, otherwise null.
    const T* get() const { return value_.load(std::memory_order_acquire); }

    // The value, building it with build() (a callable returning Result<std::unique_ptr<T>>) when unset.
    template <typename Build> Result<const T*> get_or_try_init(Build&& build) const {
        if (const T* value = get())
            return value;
        std::lock_guard lock(mutex_);
        if (const T* value = get())
            return value;
        Result<std::unique_ptr<T>> built = std::forward<Build>(build)();
        if (!built)
            return std::unexpected(std::move(built).error());
        deleter_ = [](T* value) { delete value; };
        T* raw = built->release();
        value_.store(raw, std::memory_order_release);
        return raw;
    }

private:
    void reset() {
        if (T* value = value_.exchange(nullptr, std::memory_order_acq_rel); value && deleter_)
            deleter_(value);
        deleter_ = nullptr;
    }

    mutable std::atomic<T*> value_{nullptr};
    mutable void (*deleter_)(T*) = nullptr;
    mutable std::mutex mutex_;
};
