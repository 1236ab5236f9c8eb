#pragma once

// A delegate held weakly. When the delegate object is also a QObject, it is forgotten as soon as that
// object is destroyed; any other delegate must be cleared by its owner before it goes away.

#include <QObject>
#include <QPointer>

template <typename Interface> class WeakDelegate {
public:
    void set(Interface* delegate) {
        delegate_ = delegate;
        guard_ = dynamic_cast<QObject*>(delegate);
        guarded_ = guard_ != nullptr;
    }

    Interface* get() const {
        if (guarded_ && !guard_)
            return nullptr;
        return delegate_;
    }

private:
    Interface* delegate_ = nullptr;
    QPointer<QObject> guard_;
    bool guarded_ = false;
};
