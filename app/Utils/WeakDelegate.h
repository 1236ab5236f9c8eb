#pragma once

// A delegate held weakly: when the delegate is also a QObject, it reads as null once that object is
// destroyed; any other delegate must be cleared by its owner before it goes away. Owners whose children
// report to them still clear the children's delegates in their own destructors, because a QObject's guard
// is cleared only after its derived parts are gone.

#include <QObject>
#include <QPointer>

template <typename Interface> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(Interface* delegate) // NOLINT(google-explicit-constructor): assigned like a plain pointer
    {
        set(delegate);
    }

    void set(Interface* delegate) {
        delegate_ = delegate;
        guard_ = dynamic_cast<QObject*>(delegate);
        guarded_ = guard_ != nullptr;
    }

    Interface* get() const { return guarded_ && guard_.isNull() ? nullptr : delegate_; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface* delegate_ = nullptr;
    QPointer<QObject> guard_;
    bool guarded_ = false;
};
