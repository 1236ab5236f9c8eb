#pragma once

// A flag shared by a job and the process it runs, with one cancel action. Canceling sets the flag and then
// runs the action present at that moment, outside the lock (so the action may take locks of its own); the
// action stays, so a second cancel runs it again. A run installs its action before it starts a child and
// removes it when the child has ended.

#include <functional>
#include <memory>
#include <mutex>

class CancelationToken {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<CancelationToken> create() { return std::make_shared<CancelationToken>(); }

    CancelationToken() = default;
    CancelationToken(const CancelationToken&) = delete;
    CancelationToken& operator=(const CancelationToken&) = delete;

    bool isCanceled() const;
    void cancel();

    Action cancelationAction() const;
    // An empty function removes the action.
    void setCancelationAction(Action action);

private:
    mutable std::mutex updateLock_;
    bool isCanceledValue_ = false;
    Action cancelationActionValue_;
};
