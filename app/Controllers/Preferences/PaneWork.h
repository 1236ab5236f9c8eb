#pragma once

// Work of a preference pane that waits for a child process (reading git's versions or the global identity,
// writing the identity, asking the command-line tool its version, installing it): it runs on the global
// thread pool, never on the main thread, and its result comes back to the main thread, to a pane that
// still exists. A pane that went away meanwhile gets nothing.

#include <functional>
#include <memory>
#include <utility>

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "Platform/MainThread.h"

template <typename Result>
void runPaneWork(QObject* owner, std::function<Result()> work, std::function<void(Result)> done) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        runOnMain([guard, result, done = std::move(done)] {
            if (guard)
                done(std::move(*result));
        });
    });
}
