#pragma once

// An unbounded channel from many senders to one receiver. It closes when the last sender is gone; the
// receiver still takes what was queued before that. A send after the receiver is gone is dropped.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace fs_monitor {

template <typename T> class Channel {
    struct Core {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<T> queue;
        size_t senders = 0;
        bool receiver_alive = true;
    };

public:
    class Sender {
    public:
        Sender() = default;
        explicit Sender(std::shared_ptr<Core> core)
            : core_(std::move(core)) {
            attach();
        }
        Sender(const Sender& other)
            : core_(other.core_) {
            attach();
        }
        Sender(Sender&& other) noexcept
            : core_(std::move(other.core_)) {}
        Sender& operator=(Sender other) noexcept {
            std::swap(core_, other.core_);
            return *this;
        }
        ~Sender() { reset(); }

        // False when the message was dropped because nobody receives any more.
        bool send(T message) const {
            if (!core_)
                return false;
            {
                std::lock_guard lock(core_->mutex);
                if (!core_->receiver_alive)
                    return false;
                core_->queue.push_back(std::move(message));
            }
            core_->ready.notify_one();
            return true;
        }

        // Gives up this sender; the channel closes with the last one.
        void reset() {
            if (!core_)
                return;
            bool closed = false;
            {
                std::lock_guard lock(core_->mutex);
                closed = --core_->senders == 0;
            }
            if (closed)
                core_->ready.notify_all();
            core_.reset();
        }

    private:
        void attach() {
            if (!core_)
                return;
            std::lock_guard lock(core_->mutex);
            ++core_->senders;
        }
        std::shared_ptr<Core> core_;
    };

    enum class Status { Message, Timeout, Closed };

    class Receiver {
    public:
        explicit Receiver(std::shared_ptr<Core> core)
            : core_(std::move(core)) {}
        Receiver(Receiver&&) noexcept = default;
        Receiver(const Receiver&) = delete;
        ~Receiver() {
            if (!core_)
                return;
            std::lock_guard lock(core_->mutex);
            core_->receiver_alive = false;
            core_->queue.clear();
        }

        // Waits until a message is queued (Message, stored in out), the deadline passes (Timeout), or the
        // channel is closed and empty (Closed).
        template <typename Clock, typename Duration>
        Status receive_until(std::chrono::time_point<Clock, Duration> deadline, std::optional<T>& out) {
            std::unique_lock lock(core_->mutex);
            if (!core_->ready.wait_until(lock, deadline,
                                         [&] { return !core_->queue.empty() || core_->senders == 0; }))
                return Status::Timeout;
            if (core_->queue.empty())
                return Status::Closed;
            out.emplace(std::move(core_->queue.front()));
            core_->queue.pop_front();
            return Status::Message;
        }

        // Takes a message that is already queued, without waiting.
        std::optional<T> try_receive() {
            std::lock_guard lock(core_->mutex);
            if (core_->queue.empty())
                return std::nullopt;
            std::optional<T> message(std::move(core_->queue.front()));
            core_->queue.pop_front();
            return message;
        }

    private:
        std::shared_ptr<Core> core_;
    };

    static std::pair<Sender, Receiver> make() {
        auto core = std::make_shared<Core>();
        return {Sender(core), Receiver(core)};
    }
};

} // namespace fs_monitor
