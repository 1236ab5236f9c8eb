#pragma once

// Handing work to the main (UI) thread, where every view and controller lives.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Whether the caller runs on the application's main thread. False while no QCoreApplication exists.
bool isMainThread();

// Queues work to run on the main thread's event loop and returns at once, also when called on the main
// thread (the work then runs after the caller has returned to the loop).
void runOnMain(std::function<void()> work);

// Runs work on the main thread and waits for it: directly when already there, otherwise queued while the
// caller blocks. Returns false, without having run the work, when the application quits first: while it
// quits, the main thread waits for the pool's threads and could never serve one that waits for it.
bool runOnMainAndWait(const std::function<void()>& work);

// The same, giving back what work returns, or nothing when the application quit before it ran.
template <typename Work>
auto runOnMainAndWait(Work&& work) -> std::enable_if_t<!std::is_void_v<std::invoke_result_t<Work&>>,
                                                       std::optional<std::invoke_result_t<Work&>>> {
    std::optional<std::invoke_result_t<Work&>> result;
    runOnMainAndWait(std::function<void()>([&] { result.emplace(work()); }));
    return result;
}
