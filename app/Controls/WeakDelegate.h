#pragma once

// A delegate pointer that does not keep its delegate alive: when the delegate is a QObject, the pointer
// reads as null once that object is destroyed. Owners whose children report to them still clear the
// children's delegates in their own destructors, because a QObject's guard is cleared only after its
// derived parts are gone.

#include <QObject>
#include <QPointer>

template <typename T> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(T* delegate) // NOLINT(google-explicit-constructor): assigned like a plain pointer
        : pointer_(delegate)
        , guard_(dynamic_cast<QObject*>(delegate))
        , guarded_(guard_ != nullptr) {}

    T* get() const { return guarded_ && guard_.isNull() ? nullptr : pointer_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* pointer_ = nullptr;
    QPointer<QObject> guard_;
    bool guarded_ = false;
};
