#pragma once

// Work that waits (a child process, a request to a server) for a view or a controller: it runs on the
// global thread pool, never on the main thread, and its result comes back on the main thread to an owner
// that still exists; an owner that went away meanwhile gets nothing. The pool's threads end with the
// application, so no work outlives it.

#include <functional>
#include <memory>
#include <utility>

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "Platform/MainThread.h"

template <typename Result>
void runInBackground(QObject* owner, std::function<Result()> work, std::function<void(Result)> done) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        runOnMain([guard, result, done = std::move(done)] {
            if (guard)
                done(std::move(*result));
        });
    });
}
