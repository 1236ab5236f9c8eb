#pragma once

// A weak reference to a text view: reads as none once the view is destroyed. Lets the stage bar and the
// other column of a side-by-side pair reach a text view without keeping it alive and without needing its
// complete type.

#include <QObject>
#include <QPointer>

template <typename View> class TextViewReferenceWrapper {
public:
    // view and guard are the same object, seen as its own type and as a QObject.
    void set(View* view, QObject* guard) {
        view_ = view;
        guard_ = guard;
    }
    View* get() const { return guard_.isNull() ? nullptr : view_; }

private:
    View* view_ = nullptr;
    QPointer<QObject> guard_;
};
