/*
 * Guards the flag and the action with one mutex, so a cancel racing with the installation of an
 * action still runs it.
 */
#include "Models/CancelationToken.h"

#include <utility>

bool CancelationToken::isCanceled() const {
    std::lock_guard lock(updateLock_);
    return isCanceledValue_;
}

void CancelationToken::cancel() {
    Action action;
    {
        std::lock_guard lock(updateLock_);
        isCanceledValue_ = true;
        action = cancelationActionValue_;
    }
    // The copy is called unlocked: std::mutex is not recursive, so an action that asks this token
    // isCanceled would otherwise deadlock.
    if (action)
        action();
}

CancelationToken::Action CancelationToken::cancelationAction() const {
    std::lock_guard lock(updateLock_);
    return cancelationActionValue_;
}

void CancelationToken::setCancelationAction(Action action) {
    // Declared before the lock, so the replaced action and whatever it captured are destroyed
    // after the unlock.
    Action old;
    Action lateCancel;
    {
        std::lock_guard lock(updateLock_);
        old = std::exchange(cancelationActionValue_, std::move(action));
        // A cancel that came before the work installed its action runs the action now, not never.
        if (isCanceledValue_)
            lateCancel = cancelationActionValue_;
    }
    if (lateCancel)
        lateCancel();
}
